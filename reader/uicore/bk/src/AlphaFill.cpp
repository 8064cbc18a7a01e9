#include "bk/AlphaFill.h"

#include <objidl.h>

#include <gdiplus.h>

#include <vector>

#include "kit/Gdi.h"

namespace {

// The DIB section selected into the DC when it is 32-bit and the DC maps logical units to
// pixels by a plain offset.
bool DirectTarget(HDC dc, DIBSECTION* out, POINT* offset) {
  if (::GetMapMode(dc) != MM_TEXT || ::GetGraphicsMode(dc) != GM_COMPATIBLE) return false;
  HGDIOBJ bitmap = ::GetCurrentObject(dc, OBJ_BITMAP);
  if (!bitmap || ::GetObjectW(bitmap, sizeof(*out), out) != sizeof(*out)) return false;
  if (out->dsBm.bmBitsPixel != 32 || !out->dsBm.bmBits) return false;
  POINT viewport{0, 0}, window{0, 0};
  ::GetViewportOrgEx(dc, &viewport);
  ::GetWindowOrgEx(dc, &window);
  offset->x = viewport.x - window.x;
  offset->y = viewport.y - window.y;
  return true;
}

// Source over for one span: two channels per multiply (red with blue, alpha with green), each
// divided by 255 with rounding.
void BlendSpan(DWORD* row, int count, DWORD a, DWORD r, DWORD g, DWORD b) {
  if (a == 255) {
    const DWORD solid = 0xFF000000u | (r << 16) | (g << 8) | b;
    for (int i = 0; i < count; ++i) row[i] = solid;
    return;
  }
  const DWORD inv = 255 - a;
  const DWORD rbSource = ((r << 16) | b) * a + 0x00800080u;
  const DWORD agSource = ((0xFFu << 16) | g) * a + 0x00800080u;
  for (int i = 0; i < count; ++i) {
    const DWORD d = row[i];
    DWORD rb = (d & 0x00FF00FFu) * inv + rbSource;
    DWORD ag = ((d >> 8) & 0x00FF00FFu) * inv + agSource;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    ag = ((ag + ((ag >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    row[i] = rb | (ag << 8);
  }
}

}  // namespace

void FillAlphaRectGdiplus(HDC dc, const RECT& rect, BYTE alpha, COLORREF color) {
  Gdiplus::Graphics g(dc);
  Gdiplus::SolidBrush brush(
      Gdiplus::Color(alpha, GetRValue(color), GetGValue(color), GetBValue(color)));
  g.FillRectangle(&brush, static_cast<INT>(rect.left), static_cast<INT>(rect.top),
                  static_cast<INT>(rect.right - rect.left),
                  static_cast<INT>(rect.bottom - rect.top));
}

void FillAlphaRect(HDC dc, const RECT& rect, BYTE alpha, COLORREF color) {
  if (!dc || ::IsRectEmpty(&rect)) return;
  DIBSECTION dib{};
  POINT offset{};
  if (!DirectTarget(dc, &dib, &offset)) {
    FillAlphaRectGdiplus(dc, rect, alpha, color);
    return;
  }
  const int width = dib.dsBm.bmWidth;
  const int height = dib.dsBm.bmHeight;
  RECT device{rect.left + offset.x, rect.top + offset.y, rect.right + offset.x,
              rect.bottom + offset.y};
  RECT bounds{0, 0, width, height};
  if (!::IntersectRect(&device, &device, &bounds)) return;

  // The parts of the clip region (device units) the rectangle meets.
  std::vector<RECT> parts;
  kit::CRegion clip(::CreateRectRgn(0, 0, 0, 0));
  if (::GetClipRgn(dc, clip.Get()) == 1) {
    kit::CRegion target(::CreateRectRgnIndirect(&device));
    ::CombineRgn(target.Get(), target.Get(), clip.Get(), RGN_AND);
    DWORD size = ::GetRegionData(target.Get(), 0, nullptr);
    if (size == 0) return;
    std::vector<BYTE> data(size);
    RGNDATA* rd = reinterpret_cast<RGNDATA*>(data.data());
    if (::GetRegionData(target.Get(), size, rd) != size) return;
    const RECT* r = reinterpret_cast<const RECT*>(rd->Buffer);
    parts.assign(r, r + rd->rdh.nCount);
  } else {
    parts.push_back(device);
  }
  ::GdiFlush();
  DWORD* bits = static_cast<DWORD*>(dib.dsBm.bmBits);
  bool bottomUp = dib.dsBmih.biHeight > 0;
  DWORD a = alpha, r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  for (const RECT& p : parts) {
    for (int y = p.top; y < p.bottom; ++y) {
      int row = bottomUp ? height - 1 - y : y;
      BlendSpan(bits + static_cast<size_t>(row) * static_cast<size_t>(width) + p.left,
                p.right - p.left, a, r, g, b);
    }
  }
}
