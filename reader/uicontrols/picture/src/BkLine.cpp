/*
 * Draws a horizontal line along the top edge of the control's rectangle, in the style's background
 * colour or in white if that is unset. Attributes set the pen width and the dash style.
 */
#include "ctl/BkLine.h"

#include <objidl.h>

#include <gdiplus.h>

#include "bk/BkStyle.h"

namespace {

// The order must match Gdiplus::DashStyle, from solid 0 to dash-dot-dot 4, because PaintContent
// casts the index to it.
const char* const kDashNames[] = {"solid", "dash", "dot", "dashdot", "dashdotdot"};

}  // namespace

HRESULT CBkLine::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT hr = CBkWnd::SetAttribute(name, value, loading);
  if (hr != E_FAIL) return hr;
  if (!value) value = "";
  if (IsAttributeName("size", name)) {
    m_width = BkStrToInt(value);
    return 1;
  }
  // An unknown word falls through to E_FAIL and leaves the dash style as it was.
  if (IsAttributeName("style", name)) {
    for (int i = 0; i < 5; ++i) {
      if (IsAttributeName(kDashNames[i], value)) {
        m_dash = i;
        return 1;
      }
    }
  }
  return E_FAIL;
}

void CBkLine::PaintContent(HDC dc) {
  COLORREF c = m_style.crbg == kBkNoColor ? RGB(255, 255, 255) : m_style.crbg;
  Gdiplus::Graphics graphics(dc);
  Gdiplus::Pen pen(Gdiplus::Color(254, GetRValue(c), GetGValue(c), GetBValue(c)),
                   static_cast<Gdiplus::REAL>(m_width));
  pen.SetDashStyle(static_cast<Gdiplus::DashStyle>(m_dash));
  graphics.DrawLine(&pen, static_cast<INT>(m_rect.left), static_cast<INT>(m_rect.top),
                    static_cast<INT>(m_rect.right), static_cast<INT>(m_rect.top));
}

void CBkLine::Reset() {
  CBkWnd::Reset();
  m_dash = 0;
  m_width = 1;
}
