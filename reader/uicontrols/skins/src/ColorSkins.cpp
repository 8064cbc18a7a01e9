// The colour skins: "color", "gradation" and "edit".
#include "ctl/ColorSkins.h"

#include <objidl.h>

#include <gdiplus.h>

#include "ctl/SkinDrawing.h"
#include "kit/Gdi.h"
#include "kit/Handles.h"

namespace {

// Paints rectangles with flat colours and gradients, and keeps the colour sets of edit boxes.
// Attribute setters store parsed values in members and answer E_FAIL for a name or word they don't
// take; drawing later reads those members, so attributes have to be set first. The two drawing
// classes also describe what they paint to RecordSkinDraw. The edit class draws nothing here and
// hands out its stored colours by look. The sizes reported are zero, since these skins fill
// whatever rectangle the caller passes.
Gdiplus::Color WithAlpha(COLORREF c, int alpha) {
  // The clamp has to come before the cast: as a BYTE, 256 would wrap to 0 and make an opaque
  // colour transparent.
  if (alpha < 0) alpha = 0;
  if (alpha > 255) alpha = 255;
  return Gdiplus::Color(static_cast<BYTE>(alpha), GetRValue(c), GetGValue(c), GetBValue(c));
}

SIZE NoSize() { return SIZE{0, 0}; }

}  // namespace

// --- color ----------------------------------------------------------------------------------

BOOL CBkSkinColor::IsClass(const char* tag) { return IsAttributeName("color", tag); }

HRESULT CBkSkinColor::SetAttribute(const char* name, const char* value, int) {
  if (TakeSkinInt("border_width", name, value, &m_borderWidth) ||
      TakeSkinColor("border", name, value, &m_border) ||
      TakeSkinColor("bgup", name, value, &m_bgUp) ||
      TakeSkinColor("bguphover", name, value, &m_bgUpHover) ||
      TakeSkinColor("bguppush", name, value, &m_bgUpPush) ||
      TakeSkinColor("bgupdisable", name, value, &m_bgUpDisable) ||
      TakeSkinColor("bgdown", name, value, &m_bgDown) ||
      TakeSkinColor("bgdownhover", name, value, &m_bgDownHover) ||
      TakeSkinColor("bgdownpush", name, value, &m_bgDownPush) ||
      TakeSkinColor("bgdowndisable", name, value, &m_bgDownDisable) ||
      TakeSkinInt("alpha-up", name, value, &m_alphaUp) ||
      TakeSkinInt("alpha-down", name, value, &m_alphaDown))
    return S_OK;
  return E_FAIL;
}

// The first matching flag wins, so the order is the precedence: a checked item that is also
// disabled keeps the pushed colour, and a disabled one ignores pressed and hover.
COLORREF CBkSkinColor::TopColor(uint32_t state) const {
  if (state & BKSKIN_CHECKED) return m_bgUpPush;
  if (state & BKSKIN_DISABLED) return m_bgUpDisable;
  if (state & BKSKIN_PRESSED) return m_bgUpPush;
  if (state & BKSKIN_HOVER) return m_bgUpHover;
  return m_bgUp;
}

// Has to test the flags in the same order as TopColor, or one gradient would mix the ends of two
// different states.
COLORREF CBkSkinColor::BottomColor(uint32_t state) const {
  if (state & BKSKIN_CHECKED) return m_bgDownPush;
  if (state & BKSKIN_DISABLED) return m_bgDownDisable;
  if (state & BKSKIN_PRESSED) return m_bgDownPush;
  if (state & BKSKIN_HOVER) return m_bgDownHover;
  return m_bgDown;
}

void CBkSkinColor::Draw(HDC dc, int L, int T, int R, int B, uint32_t state) {
  if (!dc || !SkinRectUsable(L, T, R, B)) return;
  int wr = R - L, hr = B - T;
  // GDI+ can't build a linear gradient brush over an empty rectangle, so this check comes before
  // the brush.
  if (wr <= 0 || hr <= 0) return;
  Gdiplus::Graphics g(dc);
  COLORREF top = TopColor(state), bottom = BottomColor(state);
  SkinDrawCall call{};
  call.op = SkinDrawOp::kGradient;
  call.x = L, call.y = T, call.w = wr, call.h = hr;
  call.color = top, call.color2 = bottom, call.value = 1;
  call.alpha = m_alphaUp, call.alpha2 = m_alphaDown;
  RecordSkinDraw(call);
  Gdiplus::Rect rect(L, T, wr, hr);
  // The brush spans the same rectangle as the fill, so the gradient runs exactly once. Each end
  // has its own opacity: 255 above and 0 below fades the fill out toward the bottom.
  Gdiplus::LinearGradientBrush brush(rect, WithAlpha(top, m_alphaUp),
                                     WithAlpha(bottom, m_alphaDown),
                                     Gdiplus::LinearGradientModeVertical);
  brush.SetWrapMode(Gdiplus::WrapModeTile);
  g.FillRectangle(&brush, rect);
  // The outline goes on after the fill and is opaque, whatever the two alpha attributes say.
  if (m_borderWidth > 0) {
    SkinDrawCall outline{};
    outline.op = SkinDrawOp::kOutline;
    outline.x = L, outline.y = T, outline.w = wr, outline.h = hr;
    outline.color = m_border, outline.value = m_borderWidth;
    RecordSkinDraw(outline);
    Gdiplus::Pen pen(WithAlpha(m_border, 255), static_cast<Gdiplus::REAL>(m_borderWidth));
    g.DrawRectangle(&pen, L, T, wr, hr);
  }
}

void CBkSkinColor::GetSize(SIZE* out) {
  if (out) *out = NoSize();
}

// --- gradation ------------------------------------------------------------------------------

BOOL CBkSkinGradation::IsClass(const char* tag) { return IsAttributeName("gradation", tag); }

// An unknown direction word fails and leaves the current direction as it was.
HRESULT CBkSkinGradation::SetAttribute(const char* name, const char* value, int) {
  if (TakeSkinColor("from", name, value, &m_from) || TakeSkinColor("to", name, value, &m_to) ||
      TakeSkinInt("size", name, value, &m_size))
    return S_OK;
  if (IsAttributeName("direction", name)) {
    if (IsAttributeName("horz", value)) {
      m_vertical = false;
    } else if (IsAttributeName("vert", value)) {
      m_vertical = true;
    } else {
      return E_FAIL;
    }
    return S_OK;
  }
  return E_FAIL;
}

// Works in two layers: a flat fill with the end colour, then the gradient on top. Without an end
// colour nothing is painted, and without a start colour the flat fill is the whole result.
void CBkSkinGradation::Draw(HDC dc, int L, int T, int R, int B, uint32_t) {
  if (!dc || !SkinRectUsable(L, T, R, B)) return;
  // -1 is no colour: the rest of the rectangle is left alone, and a gradient needs both ends.
  if (m_to != kSkinNoColor) {
    SkinDrawCall fill{};
    fill.op = SkinDrawOp::kColorFill;
    fill.x = L, fill.y = T, fill.w = R - L, fill.h = B - T;
    fill.color = m_to, fill.alpha = 255;
    RecordSkinDraw(fill);
    RECT r{L, T, R, B};
    kit::CBrush brush(::CreateSolidBrush(m_to));
    ::FillRect(dc, &r, brush.Get());
  }
  if (m_from == kSkinNoColor || m_to == kSkinNoColor) return;
  if (m_vertical ? B < T : R < L) return;
  // The clip is needed because the gradient's length may exceed the rectangle: a size of 200 in a
  // rectangle 100 high would otherwise paint 100 rows below it.
  kit::CSavedDC saved(dc);
  ::IntersectClipRect(dc, L, T, R, B);
  // A positive size limits the gradient's length. With size 20 in a rectangle 100 high, the
  // colours run over the first 20 rows and the other 80 show the flat end colour painted before.
  int extent = m_size > 0 ? m_size : (m_vertical ? B - T : R - L);
  TRIVERTEX v[2] = {};
  v[0].x = L;
  v[0].y = T;
  v[1].x = m_vertical ? R : L + extent;
  v[1].y = m_vertical ? T + extent : B;
  COLORREF ends[2] = {m_from, m_to};
  for (int i = 0; i < 2; ++i) {
    // TRIVERTEX channels are 16 bits wide, so the 8-bit value moves to the high byte: 0xFF becomes
    // 0xFF00.
    v[i].Red = static_cast<COLOR16>(GetRValue(ends[i]) << 8);
    v[i].Green = static_cast<COLOR16>(GetGValue(ends[i]) << 8);
    v[i].Blue = static_cast<COLOR16>(GetBValue(ends[i]) << 8);
    v[i].Alpha = 0xFF00;
  }
  SkinDrawCall call{};
  call.op = SkinDrawOp::kGradient;
  call.x = L, call.y = T, call.w = v[1].x - L, call.h = v[1].y - T;
  call.color = m_from, call.color2 = m_to, call.value = m_vertical ? 1 : 0;
  call.alpha = call.alpha2 = 255;
  // Looked up at every draw; without the library the gradient is skipped.
  kit::CLibrary library(::LoadLibraryW(L"msimg32.dll"));
  if (!library) return;
  typedef BOOL(WINAPI * GradientFillFn)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);
  auto fill = reinterpret_cast<GradientFillFn>(
      reinterpret_cast<void*>(::GetProcAddress(library.Get(), "GradientFill")));
  if (!fill) return;
  // Recorded after both lookups, so a skipped gradient leaves no record.
  RecordSkinDraw(call);
  // The two numbers are indexes into v: the upper left corner first, then the lower right.
  GRADIENT_RECT rect{0, 1};
  fill(dc, v, 2, &rect, 1, m_vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

void CBkSkinGradation::GetSize(SIZE* out) {
  if (out) *out = NoSize();
}

// --- edit -----------------------------------------------------------------------------------

BOOL CBkSkinEdit::IsClass(const char* tag) { return IsAttributeName("edit", tag); }

// Builds the fifteen attribute names from a prefix and a look's suffix and tries them in turn.
// "texthover" is matched at look 1 and lands in m_colors[1].text.
HRESULT CBkSkinEdit::SetAttribute(const char* name, const char* value, int) {
  // The three tables run in step, and their position is the index into m_colors. The last entry
  // has a different word in each: "bgselect", "textdefault" and "bordershadow" all belong to
  // m_colors[4].
  static const char* const kLooks[] = {"", "hover", "readonly", "disable", "select"};
  static const char* const kTextLooks[] = {"", "hover", "readonly", "disable", "default"};
  static const char* const kBorderLooks[] = {"", "hover", "readonly", "disable", "shadow"};
  for (int look = 0; look < 5; ++look) {
    BkEditColors& c = m_colors[look];
    std::string bg = std::string("bg") + kLooks[look];
    std::string border = std::string("border") + kBorderLooks[look];
    std::string text = std::string("text") + kTextLooks[look];
    if (TakeSkinColor(bg.c_str(), name, value, &c.background) ||
        TakeSkinColor(border.c_str(), name, value, &c.border) ||
        TakeSkinColor(text.c_str(), name, value, &c.text))
      return S_OK;
  }
  return E_FAIL;
}

// An index outside 0 to 4 falls back to the normal look, so the reference returned is to an
// existing entry. It points into this skin and is valid as long as the skin is.
const BkEditColors& CBkSkinEdit::Colors(int look) const {
  return m_colors[look >= 0 && look < 5 ? look : kEditNormal];
}

void CBkSkinEdit::GetSize(SIZE* out) {
  if (out) *out = NoSize();
}
