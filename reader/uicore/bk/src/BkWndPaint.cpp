// How one control paints itself: clipping, the private cache, background, focus frame.
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include "bk/AlphaFill.h"
#include "bk/BkPools.h"
#include "bk/BkWnd.h"

namespace {

Gdiplus::Color Argb(int alpha, COLORREF color) {
  return Gdiplus::Color(static_cast<BYTE>(alpha & 0xFF), GetRValue(color), GetGValue(color),
                        GetBValue(color));
}

}  // namespace

BOOL CBkWnd::HasStateVisuals() {
  if (!m_style.skin.empty()) {
    CBkSkinBase* skin = FindSkin(m_style.skin.c_str());
    if (skin && !skin->IsSingleState()) return TRUE;
  }
  return m_style.crhover != kBkNoColor || !m_style.hoverfont.empty() ||
         m_style.crbghover != kBkNoColor;
}

int CBkWnd::Paint(HDC* given) {
  if (!given || !*given) return 0;
  HDC dc = *given;
  // The clip test in logical coordinates, the ones the rectangle is in, so a DC with a moved
  // viewport skips exactly the controls outside what it repaints.
  if (!::RectVisible(dc, &m_rect)) return 0;

  bool own = m_style.ownDC != 0;
  if (own && m_moved) {
    if (m_cache.Prepare(m_rect, dc, false)) m_dirty = 1;
  }
  if (own && !m_moved && m_dirty) {
    if (m_cache.Prepare(m_rect, dc, true)) m_dirty = 1;
  }
  HDC target = own && m_cache.Dc() ? m_cache.Dc() : dc;

  if (m_moved || m_dirty || !own) {
    // The cache is ours alone: start it from no clip, not from the last paint's rectangle.
    if (target != dc) ::SelectClipRgn(target, nullptr);
    if (m_style.round >= 1) {
      // The region is in device units of the target.
      POINT origin{0, 0};
      ::GetViewportOrgEx(target, &origin);
      kit::CRegion round(::CreateRoundRectRgn(
          m_rect.left + origin.x, m_rect.top + origin.y, m_rect.right + 1 + origin.x,
          m_rect.bottom + 1 + origin.y, m_style.round, m_style.round));
      ::ExtSelectClipRgn(target, round.Get(), RGN_AND);
    } else {
      ::IntersectClipRect(target, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    }
    if (m_effects && !m_effects->Empty()) {
      m_effects->PaintAll(m_host, &target);
      if (!m_effects->AnyPaintState()) m_effects->SetPaintStateAll(1);
    } else {
      DrawBackground(&target);
      PaintContent(target);
      DrawFocus(&target);
    }
  }
  if (own && target != dc) {
    ::BitBlt(dc, m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top,
             target, m_rect.left, m_rect.top, SRCCOPY);
  }
  m_moved = 0;
  m_dirty = 0;
  return 1;
}

void CBkWnd::DrawBackground(HDC* dc) {
  if (!dc || !*dc) return;
  if (!m_style.skin.empty()) {
    CBkSkinBase* skin = FindSkin(m_style.skin.c_str());
    if (!skin) return;  // an unknown skin draws nothing, not even the colour
    int h = m_skinHeight ? m_skinHeight : m_rect.bottom - m_rect.top;
    skin->Draw(*dc, m_rect.left, m_rect.top - m_skinOffsetY, m_rect.right, m_rect.top + h,
               SkinState());
    return;
  }
  COLORREF color = m_style.crbg;
  if ((m_state & BKS_HOVER) && m_style.crbghover != kBkNoColor) color = m_style.crbghover;
  if (color == kBkNoColor) return;
  // Only the part the DC can show: the blend costs by the area it is asked for.
  RECT clip, area;
  if (::GetClipBox(*dc, &clip) == NULLREGION || !::IntersectRect(&area, &m_rect, &clip)) return;
  FillAlphaRect(*dc, area, static_cast<BYTE>(m_style.alpha & 0xFF), color);
}

void CBkWnd::DrawFocus(HDC* dc) {
  if (!dc || !*dc || m_taborder <= 0 || !m_focused || !m_focus || !m_tabOrder) return;
  if (m_tabOrder->GetCurrent() != static_cast<IBkWnd*>(this)) return;
  RECT r = m_rect;
  ::InflateRect(&r, -1, -1);
  COLORREF color =
      m_style.crbgcheck != kBkNoColor ? m_style.crbgcheck : m_tabOrder->GetFocusColor();
  Gdiplus::Graphics g(*dc);
  Gdiplus::Pen pen(Argb(255, color), 1.0f);
  pen.SetDashStyle(Gdiplus::DashStyleDot);
  g.DrawRectangle(&pen, static_cast<INT>(r.left), static_cast<INT>(r.top),
                  static_cast<INT>(r.right - r.left - 1), static_cast<INT>(r.bottom - r.top - 1));
}

void CBkWnd::DrawDisabledOverlay(HDC* dc) {
  HWND real = GetRealHwnd();
  if (!dc || !*dc || !real || !::IsWindow(real) || ::IsWindowEnabled(real)) return;
  RECT client;
  ::GetClientRect(real, &client);
  kit::CRegion saved(::CreateRectRgn(0, 0, 0, 0));
  int had = ::GetClipRgn(*dc, saved.Get());
  ::IntersectClipRect(*dc, client.left, client.top, client.right, client.bottom);
  {
    Gdiplus::Graphics g(*dc);
    Gdiplus::SolidBrush brush(Gdiplus::Color(0x80, 0, 0, 0));
    g.FillRectangle(&brush, static_cast<INT>(client.left), static_cast<INT>(client.top),
                    static_cast<INT>(client.right - client.left),
                    static_cast<INT>(client.bottom - client.top));
  }
  ::SelectClipRgn(*dc, had == 1 ? saved.Get() : nullptr);
}
