/*
 * Holds a caption, measures and draws it with GDI+, and reports clicks to the owner. Layout and
 * drawing are tied together: when just a corner is positioned, CalcSize takes the size from
 * MeasureText, and DrawCaption later draws into that rectangle less the margins. Changing the text
 * therefore repaints the old area, applies the position again and redraws. Many captions can share
 * one measuring surface, which is bound to the first host window it serves, and MeasureWidest also
 * joins captions of like font and format into one call. Drawing can go through a kept picture
 * instead of straight to the device context.
 */
#include "ctl/BkText.h"

#include <algorithm>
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

// Captions measured together as one text of lines: GDI+ takes longer a line the more lines a
// text has, and a call costs about as much as a few lines.
constexpr int kLinesPerMeasure = 8;

// GDI+'s box of a caption's text as it is measured: unbounded, trailing blanks counted (at the
// end of every line), the textmode's alignment and hot-key prefix.
bool MeasureCaption(Gdiplus::Graphics& g, Gdiplus::Font* font, UINT textmode,
                    const std::wstring& text, Gdiplus::RectF* box) {
  BkTextFormat f = DecodeTextMode(textmode);
  Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
  format.SetAlignment(f.align);
  format.SetLineAlignment(f.lineAlign);
  format.SetTrimming(Gdiplus::StringTrimmingNone);
  format.SetHotkeyPrefix(f.hotkey);
  // The zero-sized layout rectangle leaves the text unbounded, so it breaks at its own line breaks
  // and not at a width.
  return g.MeasureString(text.c_str(), static_cast<INT>(text.size()), font,
                         Gdiplus::RectF(0, 0, 0, 0), &format, box) == Gdiplus::Ok;
}

}  // namespace

CBkText::StringLookup CBkText::SetStringLookup(StringLookup lookup) {
  StringLookup old = Lookup();
  Lookup() = std::move(lookup);
  return old;
}

// The kept picture is not copied: the copy takes over the setting and makes its own picture at its
// first cached paint.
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
    // When the base load fails, the caption stays as it was.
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
  // The record lives on the stack, so the pointer the owner gets is good for the length of the
  // call and no longer.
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
  // The margin counts on both sides: a caption 50 wide with an x margin of 3 gives 56. DrawCaption
  // takes the same margins off again.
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
      // Kept relative to the control's corner, so that moving or scrolling the control leaves the
      // key unchanged. A control at 10,200 of 100 by 20 with margins of 2 gives the layout
      // 2,2,98,18 wherever it stands.
      key.layout = RECT{r.left - m_rect.left, r.top - m_rect.top, r.right - m_rect.left,
                        r.bottom - m_rect.top};
      key.size = SIZE{m_rect.right - m_rect.left, m_rect.bottom - m_rect.top};
      // The painter gets a device context and colour from the raster and draws with the
      // control-relative layout from the key, not with r. The font is asked for inside it, so a
      // paint that does not call it does without one.
      bool painted = m_raster->Paint(
          dc, POINT{m_rect.left, m_rect.top}, key, look.Color(), [&](HDC into, COLORREF white) {
            if (Gdiplus::Font* font = look.Font()) DrawCaptionText(into, key.layout, font, white);
          });
      if (painted) return;
    }
    // Reached without caching, and also when the raster could not paint, so the caption is then
    // drawn directly.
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
  // An empty caption counts as measured: the box keeps zero size and the result is 1.
  if (m_caption.empty()) return 1;
  return kit::Guarded(0, [&] {
    HWND host = m_host && ::IsWindow(m_host) ? m_host : nullptr;
    Gdiplus::Graphics* g = measure.SurfaceFor(host);
    if (!g) {
      // A measure of another host's captions: this one on its own.
      if (measure.m_host == host) return 0;
      // The fresh measure binds itself to this caption's host. If it has no surface either, the
      // nested call ends at the host test above, so the recursion goes one level deep.
      CCaptionMeasure own;
      return MeasureText(out, own);
    }
    CCaptionLook look(*this, measure.m_dc->Get());
    if (!look.Font()) return 0;
    Gdiplus::RectF box;
    if (!MeasureCaption(*g, look.Font(), m_style.textmode, m_caption, &box)) return 0;
    // Rounded up: a box cut to whole pixels below the measured one has no room for the last
    // character, which the drawing then leaves out.
    out->right = m_rect.left + static_cast<int>(std::ceil(box.Width));
    out->bottom = m_rect.top + static_cast<int>(std::ceil(box.Height));
    return 1;
  });
}

int CBkText::MeasureWidest(const std::vector<CBkText*>& captions, CCaptionMeasure& measure) {
  // A text of lines is as wide as its widest line.
  struct Group {
    // Together with the textmode this decides whether captions may share a call. It is compared as
    // an address.
    const void* font;
    UINT textmode;
    // The look of the group's first caption; its font measures all the lines of the group.
    std::unique_ptr<CCaptionLook> look;
    std::wstring lines;
    int count;
  };
  std::vector<Group> groups;
  int widest = 0;
  // Measures the collected lines, raises widest if they exceed it and empties the group. Font,
  // textmode and look stay, so the group can be filled again.
  auto measureLines = [&](Group& group) {
    Gdiplus::Font* font = group.look->Font();
    Gdiplus::RectF box;
    if (font && measure.m_graphics && group.count > 0 &&
        MeasureCaption(*measure.m_graphics, font, group.textmode, group.lines, &box))
      widest = std::max(widest, static_cast<int>(std::ceil(box.Width)));
    group.lines.clear();
    group.count = 0;
  };
  kit::GuardedRun([&] {
    for (CBkText* text : captions) {
      if (!text || text->m_caption.empty()) continue;
      HWND host = text->m_host && ::IsWindow(text->m_host) ? text->m_host : nullptr;
      // Breaks, tabs and hot-key marks would read otherwise among other lines: alone.
      if (!measure.SurfaceFor(host) ||
          text->m_caption.find_first_of(L"\r\n\t&") != std::wstring::npos) {
        // A caption that cannot be measured leaves the box empty and adds a width of 0.
        RECT box{};
        text->MeasureText(&box, measure);
        widest = std::max(widest, static_cast<int>(box.right - box.left));
        continue;
      }
      auto look = std::make_unique<CCaptionLook>(*text, measure.m_dc->Get());
      const void* font = look->FontKey();
      const UINT mode = text->m_style.textmode;
      auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
        return g.font == font && g.textmode == mode;
      });
      if (it == groups.end()) {
        // The look moves into the group, which needs its font later, when the lines are measured.
        groups.push_back(Group{font, mode, std::move(look), text->m_caption, 1});
        continue;
      }
      // Twenty captions of one font and textmode take three calls: the ninth caption measures the
      // first eight, the seventeenth the next eight, and the loop at the end the last four.
      if (it->count == kLinesPerMeasure) measureLines(*it);
      // After a measure the count is 0 and the text empty; a break then would put an empty line in
      // front.
      if (it->count > 0) it->lines += L'\n';
      it->lines += text->m_caption;
      ++it->count;
    }
    // Groups that were not full, or filled up with the last caption, are still waiting here.
    for (Group& group : groups) measureLines(group);
  });
  return widest;
}

CCaptionMeasure::CCaptionMeasure() = default;
CCaptionMeasure::~CCaptionMeasure() {
  m_graphics.reset();  // before the context it draws on
  m_dc.reset();
}

Gdiplus::Graphics* CCaptionMeasure::SurfaceFor(HWND host) {
  // A separate flag is needed because a null host is valid and means the screen. It is set before
  // the attempt, so a failure is remembered and later calls for this host get null without trying
  // again.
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
  // A control without width has no room to compare with, so no tip is shown and nothing is
  // measured.
  if (width <= 0) return 0;
  RECT box{};
  MeasureText(&box);
  // A caption exactly as wide as the control counts as fitting: 80 in 80 gives 0, 81 in 80 gives
  // 1.
  return box.right - box.left > width ? 1 : 0;
}

// The text is tested first, which spares a control without a tip the measuring.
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

// The text is taken as it is; unlike in Load, placeholders are not replaced. Setting the caption
// it already has ends early, without a new layout or repaint.
void CBkText::SetText(const wchar_t* text) {
  if (!text || m_caption == text) return;
  if (!kit::GuardedRun([&] { m_caption = text; })) return;
  // The size may follow the caption: the old area is repainted too.
  Invalidate();
  ApplyPos();
  Redraw();
}
