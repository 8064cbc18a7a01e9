/*
 * Draws progress as a bar or a ring: background first, then the done part, then an optional
 * centred percent text. Fraction turns value and bounds into a share from 0 to 1, which sets the
 * size of the done part and the number in the text. Skins take precedence over the style's
 * colours, and with neither a position skin nor a hover colour no done part appears.
 */
#include "ctl/BkProgress.h"

#include <objidl.h>

#include <gdiplus.h>

#include <cstdio>
#include <cwchar>
#include <memory>

#include "bk/AlphaFill.h"
#include "bk/BkPools.h"
#include "bk/BkStyle.h"
#include "glint/Resources.h"

HRESULT CBkProgress::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT hr = CBkWnd::SetAttribute(name, value, loading);
  if (hr != E_FAIL) return hr;
  if (!value) value = "";
  if (IsAttributeName("type", name)) {
    if (IsAttributeName("binding", value)) {
      m_type = kBinding;
    } else if (IsAttributeName("ring", value)) {
      m_type = kRing;
    } else {
      return E_FAIL;
    }
  } else if (IsAttributeName("bgskin", name)) {
    m_bgSkin = FindSkin(value);
  } else if (IsAttributeName("posskin", name)) {
    m_posSkin = FindSkin(value);
  } else if (IsAttributeName("min", name)) {
    m_min = static_cast<unsigned>(BkStrToInt(value));
  } else if (IsAttributeName("max", name)) {
    m_max = static_cast<unsigned>(BkStrToInt(value));
  } else if (IsAttributeName("value", name)) {
    double v = 0;
    // Text that does not start with a number keeps the old value, yet the attribute still counts
    // as handled.
    if (std::sscanf(value, "%lf", &v) == 1) m_value = v;
  } else if (IsAttributeName("showpercent", name)) {
    m_showPercent = BkStrToInt(value);
  } else if (IsAttributeName("fractional", name)) {
    m_fractional = BkStrToInt(value);
  } else {
    return E_FAIL;
  }
  return 1;
}

int CBkProgress::CalcSize(SIZE* size) {
  int result = CBkWnd::CalcSize(size);
  if (size && m_bgSkin) {
    SIZE natural{};
    m_bgSkin->GetSize(&natural);
    // A drawn skin has no natural size: the layout's height stays.
    if (natural.cy) size->cy = natural.cy;
  }
  return result;
}

double CBkProgress::Fraction() {
  // Equal bounds, as after Reset, would divide by zero; the value is left alone here.
  if (m_max == m_min) return 0.0;
  // The clamp is written back to the member: with bounds 0 and 50, a value of 70 is 50 from the
  // first paint on.
  if (m_value < static_cast<double>(m_min)) m_value = m_min;
  if (m_value > static_cast<double>(m_max)) m_value = m_max;
  // The bounds are subtracted as unsigned. With min 100 and max 0 the value ends up as 0, and -100
  // over 4294967196 is a tiny negative number, which the next check turns into 0.
  double fraction = (m_value - m_min) / static_cast<double>(m_max - m_min);
  // Bounds given the wrong way round by a layout still draw inside the control.
  if (fraction < 0) fraction = 0;
  if (fraction > 1) fraction = 1;
  return fraction;
}

std::wstring CBkProgress::PercentText(double fraction) const {
  wchar_t text[64];
  if (m_fractional) {
    std::swprintf(text, 64, L"%.1lf%%", fraction * 100);
  } else {
    // The cast cuts off and does not round: 0.996 gives "99%", while the fractional form gives
    // "99.6%".
    std::swprintf(text, 64, L"%d%%", static_cast<int>(fraction * 100));
  }
  return text;
}

void CBkProgress::PaintContent(HDC dc) {
  const RECT& r = m_rect;
  if (m_bgSkin) {
    // A ring skin takes the angle in degrees as its last argument, and the background is the full
    // circle.
    m_bgSkin->Draw(dc, r.left, r.top, r.right, r.bottom, m_type == kRing ? 360 : 0);
  } else {
    FillAlphaRect(dc, r, 255, m_style.crbg == kBkNoColor ? RGB(255, 255, 255) : m_style.crbg);
  }
  // This must come before the done part is drawn, because it clamps m_value, which the bar
  // compares with the maximum below.
  double fraction = Fraction();
  if (m_posSkin) {
    if (m_type == kRing) {
      // A quarter done gives 90 degrees.
      m_posSkin->Draw(dc, r.left, r.top, r.right, r.bottom,
                      static_cast<uint32_t>(static_cast<int>(fraction * 360)));
    } else {
      // At 0.25 a control 200 pixels wide gets a bar of 50. The skin is drawn into the shortened
      // rectangle, and its last argument turns to 1 once the value reaches the maximum.
      int right = r.left + static_cast<int>((r.right - r.left) * fraction);
      m_posSkin->Draw(dc, r.left, r.top, right, r.bottom,
                      m_value == static_cast<double>(m_max) ? 1 : 0);
    }
  } else if (m_style.crbghover != kBkNoColor) {
    RECT done = r;
    ::InflateRect(&done, -2, -2);
    // The share is taken from the inset width, so even a full bar leaves two pixels of background
    // on each side.
    done.right = done.left + static_cast<int>((done.right - done.left) * fraction);
    if (done.right > done.left && done.bottom > done.top)
      FillAlphaRect(dc, done, 255, m_style.crbghover);
  }
  if (!m_showPercent) return;
  std::wstring text = PercentText(fraction);
  COLORREF c = m_style.crtext == kBkNoColor ? RGB(255, 255, 255) : m_style.crtext;
  Gdiplus::Graphics graphics(dc);
  Gdiplus::SolidBrush brush(Gdiplus::Color(254, GetRValue(c), GetGValue(c), GetBValue(c)));
  Gdiplus::StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentCenter);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  Gdiplus::RectF box(static_cast<Gdiplus::REAL>(r.left), static_cast<Gdiplus::REAL>(r.top),
                     static_cast<Gdiplus::REAL>(r.right - r.left),
                     static_cast<Gdiplus::REAL>(r.bottom - r.top));
  Gdiplus::Font* font = nullptr;
  if (!m_style.font.empty()) {
    Glint::Font* glintFont = Glint::FindFont(m_style.font);
    if (glintFont) font = static_cast<Gdiplus::Font*>(glintFont->GetNative());
  }
  // Declared outside the block so that the fallback font lives until DrawString; a font found by
  // name is used without being owned.
  std::unique_ptr<Gdiplus::Font> fallback;
  if (!font) {
    fallback.reset(new Gdiplus::Font(dc, BkFontPool::Instance().GetDefaultFont()));
    font = fallback.get();
  }
  graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), font, box, &format, &brush);
}

void CBkProgress::Reset() {
  CBkWnd::Reset();
  m_type = kBinding;
  m_min = m_max = 0;
  m_value = 0.0;
  m_showPercent = m_fractional = 0;
  m_bgSkin = m_posSkin = nullptr;
}

void CBkProgress::SetPos(double value) {
  m_value = value;
  Redraw();
}

void CBkProgress::SetRange(unsigned a, unsigned b) {
  // Sorted here, so SetRange(100, 0) means the same as SetRange(0, 100).
  m_min = a < b ? a : b;
  m_max = a < b ? b : a;
  Redraw();
}

void CBkProgress::SetShowPercent(int show) {
  m_showPercent = show;
  Redraw();
}
