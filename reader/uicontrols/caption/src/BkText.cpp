#include "ctl/BkText.h"

#include <cmath>
#include <memory>

#include "CaptionLook.h"
#include "CaptionRaster.h"
#include "bk/BkPools.h"
#include "ctl/CaptionText.h"
#include "ctl/ThemeResources.h"
#include "glint/Utils.h"
#include "glint/Xml.h"
#include "kit/Gdi.h"
#include "kit/Guard.h"

namespace {

CBkText::StringLookup& Lookup() {
  static CBkText::StringLookup lookup = [](int id) { return GetBkString(id); };
  return lookup;
}

}  // namespace

CBkText::StringLookup CBkText::SetStringLookup(StringLookup lookup) {
  StringLookup old = Lookup();
  Lookup() = std::move(lookup);
  return old;
}

CBkText::CBkText(const CBkText& o)
    : CBkWnd(o),
      m_caption(o.m_caption),
      m_textOption(o.m_textOption),
      m_tooltipWhenOver(o.m_tooltipWhenOver),
      m_cachedCaption(o.m_cachedCaption) {}

CBkText::CBkText() = default;
CBkText::~CBkText() = default;

int CBkText::Load(Glint::IXmlElement* element) {
  if (!element) return 1;
  kit::GuardedRun([&] {
    if (!CBkWnd::Load(element)) return;
    const char* text = element->GetText();
    m_caption = ExpandStringPlaceholders(Glint::Utf8ToWide(text ? text : ""), Lookup());
  });
  return 1;
}

HRESULT CBkText::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkWnd::SetAttribute(name, value, loading);
  if (base >= 0) return base;
  if (IsAttributeName("tooltip_when_over", name)) {
    m_tooltipWhenOver = BkStrToInt(value ? value : "");
    return 1;
  }
  return E_FAIL;
}

void CBkText::Tell(UINT code, int x, int y, intptr_t data) {
  if (!m_owner) return;
  BkNotifyRecord r{code, x, y, this, data, 0};
  m_owner->OnNotify(&r);
}

int CBkText::OnRButtonUp(UINT, int x, int y, int real) {
  if (real) Tell(WM_RBUTTONUP, x, y);
  return 0;
}

int CBkText::CalcSize(SIZE* size) {
  // Only a top-left corner given: the control is as large as its caption and margins.
  if (!size || m_pos.count != 2) return CBkWnd::CalcSize(size);
  RECT box{};
  MeasureText(&box);
  size->cx = 2 * m_style.xMargin + (box.right - box.left);
  size->cy = 2 * m_style.yMargin + (box.bottom - box.top);
  return 1;
}

void CBkText::DrawCaptionText(HDC dc, const RECT& r, Gdiplus::Font* font, COLORREF c) {
  BkTextFormat f = DecodeTextMode(m_style.textmode);
  Gdiplus::StringFormat format(f.flags);
  format.SetAlignment(f.align);
  format.SetLineAlignment(f.lineAlign);
  format.SetTrimming(f.trimming);
  format.SetHotkeyPrefix(f.hotkey);
  Gdiplus::SolidBrush brush(Gdiplus::Color(0xFE, GetRValue(c), GetGValue(c), GetBValue(c)));
  Gdiplus::Graphics g(dc);
  Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(r.left), static_cast<Gdiplus::REAL>(r.top),
                        static_cast<Gdiplus::REAL>(r.right - r.left),
                        static_cast<Gdiplus::REAL>(r.bottom - r.top));
  g.DrawString(m_caption.c_str(), static_cast<INT>(m_caption.size()), font, layout, &format,
               &brush);
}

void CBkText::DrawCaption(HDC dc) {
  if (!dc || m_caption.empty()) return;
  kit::GuardedRun([&] {
    CCaptionLook look(*this, dc);
    if (!look.HasFont()) return;
    RECT r = m_rect;
    r.left += m_style.xMargin;
    r.right -= m_style.xMargin;
    r.top += m_style.yMargin;
    r.bottom -= m_style.yMargin;
    if (m_cachedCaption) {
      if (!m_raster) m_raster.reset(new CCaptionRaster());
      CCaptionRaster::Key key;
      key.text = m_caption;
      key.font = look.FontKey();
      key.textmode = m_style.textmode;
      key.layout = RECT{r.left - m_rect.left, r.top - m_rect.top, r.right - m_rect.left,
                        r.bottom - m_rect.top};
      key.size = SIZE{m_rect.right - m_rect.left, m_rect.bottom - m_rect.top};
      bool painted = m_raster->Paint(
          dc, POINT{m_rect.left, m_rect.top}, key, look.Color(), [&](HDC into, COLORREF white) {
            if (Gdiplus::Font* font = look.Font()) DrawCaptionText(into, key.layout, font, white);
          });
      if (painted) return;
    }
    if (Gdiplus::Font* font = look.Font()) DrawCaptionText(dc, r, font, look.Color());
  });
}

void CBkText::SetCachedCaption(bool cached) {
  m_cachedCaption = cached;
  if (!cached) m_raster.reset();
}

void CBkText::OnShowChanged(BOOL visible) {
  CBkWnd::OnShowChanged(visible);
  // A hidden caption keeps no picture: a long list holds pictures for its shown rows only.
  if (!visible && m_raster) m_raster->Clear();
}

void CBkText::PaintContent(HDC dc) { DrawCaption(dc); }

int CBkText::MeasureText(RECT* out) {
  CCaptionMeasure measure;
  return MeasureText(out, measure);
}

int CBkText::MeasureText(RECT* out, CCaptionMeasure& measure) {
  if (!out) return 0;
  *out = RECT{m_rect.left, m_rect.top, m_rect.left, m_rect.top};
  if (m_caption.empty()) return 1;
  return kit::Guarded(0, [&] {
    HWND host = m_host && ::IsWindow(m_host) ? m_host : nullptr;
    Gdiplus::Graphics* g = measure.SurfaceFor(host);
    if (!g) {
      // A measure of another host's captions: this one on its own.
      if (measure.m_host == host) return 0;
      CCaptionMeasure own;
      return MeasureText(out, own);
    }
    CCaptionLook look(*this, measure.m_dc->Get());
    if (!look.Font()) return 0;
    BkTextFormat f = DecodeTextMode(m_style.textmode);
    Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    format.SetAlignment(f.align);
    format.SetLineAlignment(f.lineAlign);
    format.SetTrimming(Gdiplus::StringTrimmingNone);
    format.SetHotkeyPrefix(f.hotkey);
    Gdiplus::RectF box;
    if (g->MeasureString(m_caption.c_str(), static_cast<INT>(m_caption.size()), look.Font(),
                         Gdiplus::RectF(0, 0, 0, 0), &format, &box) != Gdiplus::Ok)
      return 0;
    // Rounded up: a box cut to whole pixels below the measured one has no room for the last
    // character, which the drawing then leaves out.
    out->right = m_rect.left + static_cast<int>(std::ceil(box.Width));
    out->bottom = m_rect.top + static_cast<int>(std::ceil(box.Height));
    return 1;
  });
}

CCaptionMeasure::CCaptionMeasure() = default;
CCaptionMeasure::~CCaptionMeasure() {
  m_graphics.reset();  // before the context it draws on
  m_dc.reset();
}

Gdiplus::Graphics* CCaptionMeasure::SurfaceFor(HWND host) {
  if (!m_started) {
    m_started = true;
    m_host = host;
    m_dc.reset(new kit::CClientDC(host));
    if (*m_dc) {
      m_graphics.reset(new Gdiplus::Graphics(m_dc->Get()));
      if (m_graphics->GetLastStatus() != Gdiplus::Ok) m_graphics.reset();
    }
  }
  return host == m_host ? m_graphics.get() : nullptr;
}

void CBkText::Reset() {
  CBkWnd::Reset();
  SetCachedCaption(false);
  m_caption.clear();
  m_textOption = 0;
  m_tooltipWhenOver = 0;
}

int CBkText::ShouldShowToolTip() {
  if (!m_tooltipWhenOver) return 1;
  int width = m_rect.right - m_rect.left;
  if (width <= 0) return 0;
  RECT box{};
  MeasureText(&box);
  return box.right - box.left > width ? 1 : 0;
}

BOOL CBkText::HasToolTip() { return m_toolTipText.empty() ? FALSE : ShouldShowToolTip(); }

void CBkText::SetTextColor(COLORREF color) {
  m_style.crtext = color;
  Redraw();
}

void CBkText::SetTextOption(int option) {
  m_textOption = option;
  Invalidate();  // the area it leaves
  ApplyPos();
  Redraw();
}

IBkWnd* CBkText::Clone() {
  return kit::Guarded<IBkWnd*>(nullptr, [&] { return new CBkText(*this); });
}

void CBkText::SetText(const wchar_t* text) {
  if (!text || m_caption == text) return;
  if (!kit::GuardedRun([&] { m_caption = text; })) return;
  // The size may follow the caption: the old area is repainted too.
  Invalidate();
  ApplyPos();
  Redraw();
}
