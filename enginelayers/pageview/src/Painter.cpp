/*
 * Paints a laid-out document into a device context, starting at the body and walking down the
 * element tree. Each element draws its background colour, then its picture, then its own text
 * lines, then its child elements, so nested content lands on top. Layout coordinates pass through
 * one pair of conversions that apply scroll, zoom and the view's origin. Elements whose stamp
 * differs from the layout's are skipped together with everything below them. The text and advance
 * buffers are members so that successive runs reuse their storage.
 */
#include "Painter.h"

#include <algorithm>
#include <cmath>

#include "FontCache.h"
#include "ImageCache.h"
#include "kit/Gdi.h"

namespace pv::detail {

namespace {

class Painter {
 public:
  Painter(CDocument& doc, const Layout& layout, HDC dc, const PaintParams& p)
      : m_doc(doc), m_layout(layout), m_dc(dc), m_p(p) {
    if (p.selection) m_hasSelection = doc.SelectionRange(m_selStart, m_selEnd);
  }

  // The saved DC state undoes the clip, background mode and text alignment on return. Baseline
  // alignment must be set before any text is drawn, because Glyphs passes a baseline as y, not a
  // top edge.
  void Run() {
    kit::CSavedDC saved(m_dc);
    ::IntersectClipRect(m_dc, m_p.bounds.left, m_p.bounds.top, m_p.bounds.right, m_p.bounds.bottom);
    Fill(m_p.bounds, m_layout.canvas);
    ::SetBkMode(m_dc, TRANSPARENT);
    ::SetTextAlign(m_dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    if (ElementPtr body = m_doc.GetBody()) Element(*body);
  }

 private:
  // With bounds.left 100, scrollX 10 and scale 1.5, x = 21 gives 11 * 1.5 = 16.5, rounded to 17,
  // so 117. Edges are converted rather than widths, so boxes that share a layout edge share a
  // device edge too.
  int DX(double x) const {
    return m_p.bounds.left + static_cast<int>(std::lround((x - m_p.scrollX) * m_p.scale));
  }
  int DY(double y) const {
    return m_p.bounds.top + static_cast<int>(std::lround((y - m_p.scrollY) * m_p.scale));
  }
  RECT Device(const RECT& r) const {
    return RECT{DX(r.left), DY(r.top), DX(r.right), DY(r.bottom)};
  }

  // ETO_OPAQUE with no characters fills the rectangle in the background colour, which needs no
  // brush.
  void Fill(const RECT& r, COLORREF c) {
    COLORREF old = ::SetBkColor(m_dc, c);
    ::ExtTextOutW(m_dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    ::SetBkColor(m_dc, old);
  }

  // The clip box is the bounding box of the clip region, so this may accept something a complex
  // region hides; it serves only to skip work.
  bool Visible(const RECT& r) {
    RECT clip;
    if (::GetClipBox(m_dc, &clip) == NULLREGION) return false;
    RECT x;
    return ::IntersectRect(&x, &r, &clip) != 0;
  }

  void Image(const CElement::Box& box, const RECT& dev) {
    const detail::Image* img = m_doc.Images().Get(box.image);
    if (!img || img->width <= 0 || img->height <= 0) return;
    const SIZE painted = PaintedImageSize(img->width, img->height, m_p.scale);
    const int tw = painted.cx, th = painted.cy;
    // A zoomed picture is stretched once and copied from then on.
    HBITMAP scaled = tw == img->width && th == img->height ? nullptr : img->ScaledTo(tw, th);
    kit::CMemoryDC mem(m_dc);
    kit::CSelect sel(mem.Get(), scaled ? scaled : img->bitmap.Get());
    kit::CSavedDC saved(m_dc);
    ::IntersectClipRect(m_dc, dev.left, dev.top, dev.right, dev.bottom);
    RECT clip;
    ::GetClipBox(m_dc, &clip);
    // Without repeat the step is larger than the box and the loops also break after one copy.
    // Tiles start at the box's top left corner, not at the clip's.
    int stepX = box.repeat ? tw : (dev.right - dev.left + tw);
    int stepY = box.repeat ? th : (dev.bottom - dev.top + th);
    ::SetStretchBltMode(m_dc, HALFTONE);
    for (int y = dev.top; y < dev.bottom && y < clip.bottom; y += stepY) {
      if (y + th <= clip.top) continue;
      for (int x = dev.left; x < dev.right && x < clip.right; x += stepX) {
        // Tiles wholly before the clip are passed over: with tw 20, dev.left 0 and clip.left 50,
        // those at 0 and 20 are skipped and the one at 40 is drawn.
        if (x + tw <= clip.left) continue;
        if (scaled || (tw == img->width && th == img->height)) {
          ::BitBlt(m_dc, x, y, tw, th, mem.Get(), 0, 0, SRCCOPY);
        } else {
          ::StretchBlt(m_dc, x, y, tw, th, mem.Get(), 0, 0, img->width, img->height, SRCCOPY);
        }
        if (!box.repeat) break;
      }
      if (!box.repeat) break;
    }
  }

  void Element(const CElement& e) {
    if (e.layoutStamp != m_layout.stamp || !e.box.shown) return;
    RECT dev = Device(e.box.rect);
    bool inlineBox = !e.box.lines.empty() ? false : true;
    (void)inlineBox;
    // The visibility test guards only the background, since lines and children may reach outside
    // the element's own box. An element without a parent draws none here; Run has already filled
    // the view with the canvas colour.
    if (e.parent && (e.box.back || !e.box.image.empty()) && Visible(dev)) {
      if (e.box.back) Fill(dev, e.box.backColor);
      if (!e.box.image.empty()) Image(e.box, dev);
    }
    // Declared outside the if so that the clip lasts through the lines and children and ends when
    // the method returns. The element's own background is drawn before it.
    std::unique_ptr<kit::CSavedDC> clip;
    if (e.box.clips) {
      clip = std::make_unique<kit::CSavedDC>(m_dc);
      ::IntersectClipRect(m_dc, dev.left, dev.top, dev.right, dev.bottom);
    }
    for (int index : e.box.lines) Line(m_layout.lines[static_cast<size_t>(index)]);
    for (const auto& c : e.Children()) {
      if (c->kind == Node::Kind::kElement) Element(static_cast<const CElement&>(*c));
    }
  }

  // The index k counts within the node's text while the selection is in stream positions, so
  // streamBegin is added. The end position is excluded.
  bool Selected(const TextNode* t, int k) const {
    if (!m_hasSelection) return false;
    int p = t->streamBegin + k;
    return p >= m_selStart && p < m_selEnd;
  }

  void Line(const LineBox& l) {
    // Text can run past the line box, so the wider of the two right edges decides whether the line
    // is visible.
    RECT lineDev{DX(l.left), DY(l.top), DX(std::max(l.right, l.textRight)), DY(l.top + l.height)};
    if (!Visible(lineDev)) return;
    const int top = DY(l.top), bottom = DY(l.top + l.height);
    const int baseline = DY(l.top + l.baseline);
    for (const Fragment& f : l.frags) {
      const TextNode* t = f.node;
      // Backgrounds: highlights, then the selection over them.
      for (int k = f.begin; k < f.end;) {
        size_t i = static_cast<size_t>(k);
        COLORREF c = t->back.empty() ? CLR_INVALID : t->back[i];
        bool sel = Selected(t, k);
        if (c == CLR_INVALID && !sel) {
          ++k;
          continue;
        }
        // The run grows while both the highlight colour and the selected state stay the same, so
        // one Fill covers it.
        int j = k + 1;
        while (j < f.end) {
          size_t jj = static_cast<size_t>(j);
          COLORREF cj = t->back.empty() ? CLR_INVALID : t->back[jj];
          if (cj != c || Selected(t, j) != sel) break;
          ++j;
        }
        int x0 = t->x[i];
        // A newline adds no width, so a run that ends in one stops at the newline's x.
        int x1 = t->x[static_cast<size_t>(j - 1)] + (t->text[static_cast<size_t>(j - 1)] == L'\n'
                                                         ? 0
                                                         : t->advance[static_cast<size_t>(j - 1)]);
        RECT r{DX(x0), top, DX(x1), bottom};
        Fill(r, sel ? ::GetSysColor(COLOR_HIGHLIGHT) : c);
        k = j;
      }
      // Glyphs, in runs of one colour.
      const FontEntry& fe = m_doc.Fonts().Entry(f.font);
      // The font is picked at its device size, so an entry of size 12 at scale 1.25 is drawn with
      // a 15 pixel font.
      int devSize = static_cast<int>(std::lround(fe.size * m_p.scale));
      HFONT font = m_doc.Fonts().Scaled(f.font, devSize);
      kit::CSelect sel(m_dc, font);
      for (int k = f.begin; k < f.end;) {
        bool s = Selected(t, k);
        int j = k;
        while (j < f.end && Selected(t, j) == s) ++j;
        Glyphs(t, k, j, baseline, s ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : f.color);
        k = j;
      }
    }
  }

  void Glyphs(const TextNode* t, int begin, int end, int baseline, COLORREF colour) {
    m_text.clear();
    m_dx.clear();
    int firstX = 0;
    for (int k = begin; k < end; ++k) {
      size_t i = static_cast<size_t>(k);
      wchar_t c = t->text[i];
      if (c == L'\n') continue;
      if (m_text.empty()) firstX = DX(t->x[i]);
      m_text += c == L'\t' ? L' ' : c;
      // Each advance is the difference of two rounded positions, so rounding errors don't pile up.
      // At scale 1.5 with advances of 5 from 0, the edges 0, 8, 15, 23 give 8, 7, 8; rounding each
      // 7.5 alone would end at 24.
      m_dx.push_back(DX(t->x[i] + t->advance[i]) - DX(t->x[i]));
    }
    if (m_text.empty()) return;
    ::SetTextColor(m_dc, colour);
    ::ExtTextOutW(m_dc, firstX, baseline, 0, nullptr, m_text.c_str(),
                  static_cast<UINT>(m_text.size()), m_dx.data());
  }

  CDocument& m_doc;
  const Layout& m_layout;
  HDC m_dc;
  PaintParams m_p;
  bool m_hasSelection = false;
  int m_selStart = 0, m_selEnd = 0;
  std::wstring m_text;
  std::vector<int> m_dx;
};

}  // namespace

void PaintDocument(CDocument& doc, const Layout& layout, HDC dc, const PaintParams& params) {
  Painter(doc, layout, dc, params).Run();
}

}  // namespace pv::detail
