/*
 * Turns an element tree into positioned boxes and lines of text. Run starts Block on the body;
 * Block recurses through block children and gathers inline content, with Collect's help, into a
 * list that Lines breaks into LineBox records. Results go two ways: into the tree (element boxes,
 * each character's x and line index) and into this object's lines and extents. Computed styles are
 * not stored: ComputeStyle rebuilds one from the parent's style at each visit. The stamp given to
 * Run marks what this pass reached, and Lines has to place text before InlineBox can read it.
 */
#include "Layout.h"

#include <algorithm>
#include <map>

#include "CssValues.h"
#include "FontCache.h"
#include "ImageCache.h"
#include "pageview/PageDocument.h"

namespace pv::detail {

namespace {

// Compared letter for letter, so tags must come in upper case. A tag outside the list starts as a
// block; a display declaration can still change either kind.
const wchar_t* const kInlineTags[] = {
    L"SPAN", L"FONT", L"B",   L"I",     L"U",    L"EM",  L"STRONG", L"A",    L"SMALL",
    L"BIG",  L"SUB",  L"SUP", L"LABEL", L"NOBR", L"S",   L"STRIKE", L"CODE", L"TT",
    L"ABBR", L"CITE", L"Q",   L"KBD",   L"VAR",  L"DFN", L"IMG",    L"BR"};

// Expands a shorthand of one to four lengths. With top 1, right 2 and bottom 3 given, left copies
// right, so out becomes {2, 1, 2, 3}.
void FourSides(const std::wstring& value, int out[4]) {
  // CSS order top, right, bottom, left; ours left, top, right, bottom.
  std::vector<std::wstring> v = SplitValues(value);
  int n[4] = {0, 0, 0, 0};
  size_t count = std::min<size_t>(v.size(), 4);
  for (size_t i = 0; i < count; ++i) {
    // A part that is no length counts as 0 but keeps its place, so the parts after it still go to
    // the right sides.
    if (!ParseLength(v[i], n[i])) n[i] = 0;
  }
  int top = n[0], right = n[0], bottom = n[0], left = n[0];
  if (count >= 2) right = left = n[1];
  if (count >= 3) bottom = n[2];
  if (count >= 4) left = n[3];
  // An empty value leaves the sides as they were.
  if (count == 0) return;
  out[0] = left;
  out[1] = top;
  out[2] = right;
  out[3] = bottom;
}

// The shorthand first drops colour, picture and repeat, so it also undoes longhand background
// declarations that stand before it. Words it does not know are skipped.
void Background(const std::wstring& value, Computed& c) {
  c.hasBack = false;
  c.image.clear();
  c.repeat = true;
  for (const auto& part : SplitValues(value)) {
    std::wstring lower = Lower(part);
    COLORREF col;
    std::wstring path;
    // The path and the colour are parsed from the part as written; the lower-case copy serves only
    // the keyword tests.
    if (ParseUrl(part, path)) {
      c.image = path;
    } else if (lower == L"none" || lower == L"transparent") {
      // nothing
    } else if (lower == L"no-repeat") {
      c.repeat = false;
    } else if (lower == L"repeat" || lower == L"repeat-x" || lower == L"repeat-y") {
      c.repeat = true;
    } else if (ParseColor(part, col)) {
      c.hasBack = true;
      c.back = col;
    }
  }
}

}  // namespace

bool IsInlineTag(const std::wstring& tag) {
  for (auto t : kInlineTags) {
    if (tag == t) return true;
  }
  return false;
}

namespace {

// One CSS property: how its value sets the computed style. A value the property cannot take
// leaves what the property had (inherited or default), unless the table says otherwise.
typedef void (*ApplyProperty)(const std::wstring& value, Computed& c);

// kSide follows the order of Computed::pad: 0 left, 1 top, 2 right, 3 bottom. A negative length
// becomes 0, and a value that is no length keeps the earlier padding.
template <int kSide>
void ApplyPadding(const std::wstring& v, Computed& c) {
  int px = 0;
  if (ParseLength(v, px)) c.pad[kSide] = std::max(0, px);
}

// Unlike padding, a margin may be negative, and a value that is no length resets it to 0.
template <int kSide>
void ApplyMargin(const std::wstring& v, Computed& c) {
  int px = 0;
  c.margin[kSide] = ParseLength(v, px) ? px : 0;
}

// A negative or unreadable value cancels an earlier width, and Block then fills the room it is
// given.
void ApplyWidth(const std::wstring& v, Computed& c) {
  int px = 0;
  c.hasWidth = ParseLength(v, px) && px >= 0;
  c.width = c.hasWidth ? px : 0;
}

void ApplyHeight(const std::wstring& v, Computed& c) {
  int px = 0;
  c.hasHeight = ParseLength(v, px) && px >= 0;
  c.height = c.hasHeight ? px : 0;
}

void ApplyFontSize(const std::wstring& v, Computed& c) {
  int px = 0;
  if (ParseLength(v, px) && px > 0) c.fontSize = px;
}

// "normal" is the font's own height; a length is the line's height in pixels.
void ApplyLineHeight(const std::wstring& v, Computed& c) {
  // 0 in lineHeight stands for "normal", so a length of 0 must not be stored; it is ignored and
  // the inherited height stays.
  int px = 0;
  if (Lower(Trim(v)) == L"normal")
    c.lineHeight = 0;
  else if (ParseLength(v, px) && px > 0)
    c.lineHeight = px;
}

void ApplyColor(const std::wstring& v, Computed& c) {
  COLORREF col;
  if (ParseColor(v, col)) c.color = col;
}

// Any other word, "justify" included, gives left and so replaces an inherited centre or right.
void ApplyTextAlign(const std::wstring& v, Computed& c) {
  const std::wstring a = Lower(v);
  c.align = a == L"center" ? 1 : (a == L"right" ? 2 : 0);
}

// Any word besides "none" and "inline" makes a block, so "inline-block" or "table" stacks like a
// DIV. An empty value keeps the tag's default.
void ApplyDisplay(const std::wstring& v, Computed& c) {
  const std::wstring a = Lower(v);
  if (a == L"none")
    c.display = Computed::Display::kNone;
  else if (a == L"inline")
    c.display = Computed::Display::kInline;
  else if (!a.empty())
    c.display = Computed::Display::kBlock;
}

// Words other than these two, such as "fixed", leave the box in the normal flow.
void ApplyPosition(const std::wstring& v, Computed& c) {
  const std::wstring a = Lower(v);
  c.position = a == L"absolute"   ? Computed::Position::kAbsolute
               : a == L"relative" ? Computed::Position::kRelative
                                  : Computed::Position::kStatic;
}

// Only "hidden" clips; "auto" and "scroll" count as visible, so such a box grows with its content.
void ApplyOverflow(const std::wstring& v, Computed& c) { c.overflowHidden = Lower(v) == L"hidden"; }

// The member pointer lets one template serve both left and top. Negative offsets are kept.
template <int Computed::*kField>
void ApplyOffset(const std::wstring& v, Computed& c) {
  int px = 0;
  c.*kField = ParseLength(v, px) ? px : 0;
}

void ApplyBackgroundRepeat(const std::wstring& v, Computed& c) {
  c.repeat = Lower(v) != L"no-repeat";
}

// A value that is no colour, such as "transparent", takes away a colour set earlier.
void ApplyBackgroundColor(const std::wstring& v, Computed& c) {
  COLORREF col;
  c.hasBack = ParseColor(v, col);
  if (c.hasBack) c.back = col;
}

void ApplyBackgroundImage(const std::wstring& v, Computed& c) {
  std::wstring path;
  c.image = ParseUrl(v, path) ? path : std::wstring();
}

void ApplyZoom(const std::wstring& v, Computed& c) {
  int z = 100;
  if (ParseZoom(v, z)) c.zoom = z;
}

// Entries are plain function pointers, so a lambda here must not capture anything. A new property
// needs only a row, its name in lower case.
const struct {
  const wchar_t* name;
  ApplyProperty apply;
} kProperties[] = {
    {L"width", ApplyWidth},
    {L"height", ApplyHeight},
    {L"padding", [](const std::wstring& v, Computed& c) { FourSides(v, c.pad); }},
    {L"padding-left", ApplyPadding<0>},
    {L"padding-top", ApplyPadding<1>},
    {L"padding-right", ApplyPadding<2>},
    {L"padding-bottom", ApplyPadding<3>},
    {L"margin", [](const std::wstring& v, Computed& c) { FourSides(v, c.margin); }},
    {L"margin-left", ApplyMargin<0>},
    {L"margin-top", ApplyMargin<1>},
    {L"margin-right", ApplyMargin<2>},
    {L"margin-bottom", ApplyMargin<3>},
    {L"font-size", ApplyFontSize},
    {L"font-family", [](const std::wstring& v, Computed& c) { c.fontFamily = v; }},
    {L"line-height", ApplyLineHeight},
    {L"color", ApplyColor},
    {L"text-align", ApplyTextAlign},
    {L"cursor", [](const std::wstring& v, Computed& c) { c.cursor = Lower(v); }},
    {L"display", ApplyDisplay},
    {L"overflow", ApplyOverflow},
    {L"position", ApplyPosition},
    {L"left", ApplyOffset<&Computed::left>},
    {L"top", ApplyOffset<&Computed::top>},
    {L"background", Background},
    {L"background-color", ApplyBackgroundColor},
    {L"background-image", ApplyBackgroundImage},
    {L"background-repeat", ApplyBackgroundRepeat},
    {L"zoom", ApplyZoom},
};

// The rule of a property name (lower-case CSS form); null for a property without effect.
ApplyProperty FindProperty(const std::wstring& name) {
  // Built once, at the first lookup; C++ makes that initialization thread-safe, and afterwards the
  // map is only read.
  static const std::map<std::wstring, ApplyProperty> byName = [] {
    std::map<std::wstring, ApplyProperty> m;
    for (const auto& p : kProperties) m.emplace(p.name, p.apply);
    return m;
  }();
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

}  // namespace

// c is wiped before parent is read, so the two must be different objects. Only the six fields
// copied below inherit; the rest start from the defaults.
void ComputeStyle(const CElement& e, const Computed& parent, Computed& c) {
  c = Computed();
  c.fontSize = parent.fontSize;
  c.fontFamily = parent.fontFamily;
  c.lineHeight = parent.lineHeight;
  c.color = parent.color;
  c.align = parent.align;
  c.cursor = parent.cursor;
  if (IsInlineTag(e.Tag())) c.display = Computed::Display::kInline;
  // Declarations apply in their stored order, so the later one wins where two set the same field.
  for (const auto& d : e.Style().Declarations())
    if (ApplyProperty apply = FindProperty(d.first)) apply(d.second, c);
  // A BR stays inline whatever its declarations say.
  if (e.Tag() == L"BR") c.display = Computed::Display::kInline;
}

// Content inside a box with hidden overflow must not make the page scrollable, so it is not
// counted. Only right and bottom edges matter; parts left of or above 0 add nothing.
void Layout::Grow(const RECT& r) {
  if (m_clipDepth > 0) return;
  extentWidth = std::max<int>(extentWidth, r.right);
  extentHeight = std::max<int>(extentHeight, r.bottom);
}

// Resets this element only. Its descendants are not visited, so their stamps and text stay those
// of an earlier pass.
void Layout::Hide(CElement& e) {
  e.layoutStamp = stamp;
  e.box = CElement::Box();
}

// Sizes are in unzoomed page pixels. The height is only recorded here, as no box depends on it.
// Without a body the result is an empty white page at 100 percent.
void Layout::Run(CDocument& doc, int vw, int vh, unsigned newStamp) {
  m_doc = &doc;
  m_fonts = &doc.Fonts();
  lines.clear();
  extentWidth = extentHeight = 0;
  viewportWidth = vw;
  viewportHeight = vh;
  stamp = newStamp;
  m_clipDepth = 0;
  ElementPtr body = doc.GetBody();
  canvas = RGB(255, 255, 255);
  zoom = 100;
  if (!body) return;
  doc.Units();  // stream places first: lines record stream positions
  Computed root;
  root.fontFamily = kDefaultFontFamily;
  // The body's style is needed here for the page's zoom and canvas colour; Block computes it again
  // for the box itself.
  Computed bodyStyle;
  ComputeStyle(*body, root, bodyStyle);
  zoom = bodyStyle.zoom;
  if (bodyStyle.hasBack) canvas = bodyStyle.back;
  // With no positioned ancestor, absolute boxes are placed from the page's top left corner, across
  // the viewport's width.
  Block(*body, root, 0, 0, std::max(0, vw), Origin{0, 0, std::max(0, vw)});
}

// x and y are where the margin box begins, cbWidth the room it may fill. The result is the height
// it takes in the parent's flow, margins included: 0 for a hidden or absolute box. Margins add up
// and do not collapse, so two blocks with 10 px margins stand 20 px apart.
int Layout::Block(CElement& e, const Computed& parent, int x, int y, int cbWidth,
                  Origin positioned) {
  Computed cs;
  ComputeStyle(e, parent, cs);
  if (cs.display == Computed::Display::kNone) {
    Hide(e);
    return 0;
  }
  e.layoutStamp = stamp;
  e.box = CElement::Box();
  e.box.shown = true;
  e.box.cursor = cs.cursor;
  const int mL = cs.margin[0], mT = cs.margin[1], mR = cs.margin[2], mB = cs.margin[3];
  bool absolute = cs.position == Computed::Position::kAbsolute;
  if (absolute) {
    // The flow position passed in is dropped. In a positioned ancestor 800 wide, left 100 with
    // side margins of 10 gives x 110 from its edge, 700 of room and an automatic width of 680.
    x = positioned.x + cs.left + mL;
    y = positioned.y + cs.top + mT;
    cbWidth = std::max(0, positioned.width - cs.left);
  } else {
    x += mL;
    y += mT;
    // A relative offset moves the box and its content, but the returned height ignores it, so the
    // siblings stay where they were.
    if (cs.position == Computed::Position::kRelative) {
      x += cs.left;
      y += cs.top;
    }
  }
  int bw = cs.hasWidth ? cs.width : std::max(0, cbWidth - mL - mR);
  int cw = std::max(0, bw - cs.pad[0] - cs.pad[2]);
  // A positioned box becomes the origin for absolute descendants, measured from its outer edge
  // with the padding inside; other boxes pass on the one they got.
  Origin childOrigin = cs.position != Computed::Position::kStatic ? Origin{x, y, bw} : positioned;
  e.box.positioned = cs.position != Computed::Position::kStatic;
  e.box.clips = cs.overflowHidden;
  e.box.back = cs.hasBack;
  e.box.backColor = cs.back;
  e.box.image = cs.image;
  // The picture is made ready off this thread for the paint that follows the layout.
  if (!cs.image.empty()) m_doc->Images().Warm(cs.image, m_doc->GetZoomPercent());
  e.box.repeat = cs.repeat;

  if (cs.overflowHidden) ++m_clipDepth;
  const int cx = x + cs.pad[0];
  int cy = y + cs.pad[1];
  std::vector<Inline> items;
  std::vector<CElement*> inlines;
  // Places the inline content gathered so far and moves cy below it. Lines must run first, because
  // InlineBox reads the positions it writes.
  auto flush = [&] {
    if (!items.empty()) Lines(items, e, cs, cx, cy, cw);
    items.clear();
    for (CElement* in : inlines) InlineBox(*in);
    inlines.clear();
  };
  int strut = m_fonts->Get(cs.fontFamily.empty() ? kDefaultFontFamily : cs.fontFamily, cs.fontSize);
  for (const auto& child : e.Children()) {
    if (child->kind == Node::Kind::kText) {
      items.push_back(Inline{child.get(), strut, cs.lineHeight, cs.color});
      continue;
    }
    auto& c = static_cast<CElement&>(*child);
    // Tested before any style is computed, so a BR breaks the line even when it is declared
    // hidden.
    if (c.Tag() == L"BR") {
      c.layoutStamp = stamp;
      c.box = CElement::Box();
      c.box.shown = true;
      items.push_back(Inline{&c, strut, cs.lineHeight, cs.color});
      continue;
    }
    Computed ccs;
    ComputeStyle(c, cs, ccs);
    if (ccs.display == Computed::Display::kNone) {
      Hide(c);
    } else if (ccs.position == Computed::Position::kAbsolute) {
      // No flush here: the text before and after an absolute child stays in one run. The child's
      // lines therefore enter the list ahead of that run, so the list is not strictly in document
      // order.
      Block(c, cs, cx, cy, cw, childOrigin);
    } else if (ccs.display == Computed::Display::kInline) {
      Collect(c, cs, items, inlines);
    } else {
      // Pending text has to take its height first, or the block would be laid over it.
      flush();
      cy += Block(c, cs, cx, cy, cw, childOrigin);
    }
  }
  flush();
  int contentH = cy - (y + cs.pad[1]);
  int bh = cs.pad[1] + contentH + cs.pad[3];
  // With a height of 50 and 80 of padding and content, the box is 80 high, or 50 when overflow is
  // hidden.
  if (cs.hasHeight) bh = cs.overflowHidden ? cs.height : std::max(cs.height, bh);
  // Lowered before Grow, so the clipping box itself counts towards the extent unless an outer box
  // clips it.
  if (cs.overflowHidden) --m_clipDepth;
  e.box.rect = RECT{x, y, x + bw, y + bh};
  Grow(e.box.rect);
  if (absolute) return 0;
  return bh + mT + mB;
}

// Flattens an inline element into the block's run. Anything nested in it that is not hidden is
// treated as inline too, whatever its display or position says.
void Layout::Collect(CElement& e, const Computed& parent, std::vector<Inline>& items,
                     std::vector<CElement*>& inlines) {
  Computed cs;
  ComputeStyle(e, parent, cs);
  if (cs.display == Computed::Display::kNone) {
    Hide(e);
    return;
  }
  e.layoutStamp = stamp;
  e.box = CElement::Box();
  e.box.shown = true;
  e.box.cursor = cs.cursor;
  e.box.back = cs.hasBack;
  e.box.backColor = cs.back;
  // Its rectangle is not known yet; flush fills it in once the lines exist.
  inlines.push_back(&e);
  int font = m_fonts->Get(cs.fontFamily.empty() ? kDefaultFontFamily : cs.fontFamily, cs.fontSize);
  for (const auto& child : e.Children()) {
    if (child->kind == Node::Kind::kText) {
      items.push_back(Inline{child.get(), font, cs.lineHeight, cs.color});
      continue;
    }
    auto& c = static_cast<CElement&>(*child);
    if (c.Tag() == L"BR") {
      c.layoutStamp = stamp;
      c.box = CElement::Box();
      c.box.shown = true;
      items.push_back(Inline{&c, font, cs.lineHeight, cs.color});
    } else {
      Collect(c, cs, items, inlines);
    }
  }
}

// An inline element's box: the lines its text touches.
void Layout::InlineBox(CElement& e) {
  RECT r{0, 0, 0, 0};
  bool any = false;
  std::vector<const Node*> stack{&e};
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    if (n->kind == Node::Kind::kText) {
      auto* t = static_cast<const TextNode*>(n);
      // Text under a hidden descendant was not placed in this pass, and its line indexes could
      // point into an older list.
      if (t->measuredLayout != stamp) continue;
      for (size_t i = 0; i < t->text.size(); ++i) {
        if (t->line[i] < 0) continue;
        const LineBox& l = lines[static_cast<size_t>(t->line[i])];
        RECT c{t->x[i], l.top, t->x[i] + t->advance[i], l.top + l.height};
        if (!any) {
          r = c;
          any = true;
        } else {
          // UnionRect passes over an empty rectangle, so a later character of no width does not
          // stretch the box.
          UnionRect(&r, &r, &c);
        }
      }
    } else {
      for (const auto& c : static_cast<const CElement*>(n)->Children()) stack.push_back(c.get());
    }
  }
  e.box.rect = r;
}

// Breaks one run into lines and advances y past them. While a line is open, each character's x
// counts from the line's start; end adds the block's x and the alignment shift once the line's
// width is known.
void Layout::Lines(std::vector<Inline>& items, CElement& block, const Computed& cs, int x, int& y,
                   int width) {
  const int strut =
      m_fonts->Get(cs.fontFamily.empty() ? kDefaultFontFamily : cs.fontFamily, cs.fontSize);
  LineBox cur;
  int lx = 0;
  bool hasChar = false;
  int hanging = 0;  // closing marks past the line's end
  const ILineRule* rule = m_doc->LineRule();
  CElement* endingBr = nullptr;
  // A line is as tall as its line-height says ("normal": the font's own height); the font's
  // cell sits in the middle of it.
  auto metrics = [&](int font, int lineHeight, int& lh, int& base) {
    // With a line height of 20, ascent 12 and descent 4, the baseline is (20 - 16) / 2 + 12 = 14.
    // A line height below the cell's height gives a negative half-gap and lifts the baseline.
    const FontEntry& f = m_fonts->Entry(font);
    lh = lineHeight > 0 ? lineHeight : f.normalLineHeight;
    base = (lh - (f.ascent + f.descent)) / 2 + f.ascent;
  };
  auto start = [&] {
    cur = LineBox();
    cur.block = &block;
    cur.left = x;
    cur.right = x + width;
    lx = 0;
    hasChar = false;
    hanging = 0;
    endingBr = nullptr;
  };
  auto end = [&](int breakUnit) {
    int lh, base;
    metrics(strut, cs.lineHeight, lh, base);
    // The block's own font sets the least height, so a line holding just a break still takes room.
    int height = lh, baseline = base;
    for (const auto& f : cur.frags) {
      metrics(f.font, f.lineHeight, lh, base);
      height = std::max(height, lh);
      baseline = std::max(baseline, base);
    }
    // A big font on a low line can put the baseline below it: ascent 30 and descent 10 on a height
    // of 10 give 15, cut to 10.
    if (baseline > height) baseline = height;
    int avail = width - lx;
    int shift = cs.align == 1 ? avail / 2 : (cs.align == 2 ? avail : 0);
    // Hanging marks or one very wide character can exceed the width; such a line starts at the
    // left edge.
    if (shift < 0) shift = 0;
    const int index = static_cast<int>(lines.size());
    cur.top = y;
    cur.height = height;
    cur.baseline = baseline;
    cur.textRight = x + shift + lx;
    cur.breakUnit = breakUnit;
    for (const auto& f : cur.frags) {
      for (int k = f.begin; k < f.end; ++k) {
        f.node->x[static_cast<size_t>(k)] += x + shift;
        f.node->line[static_cast<size_t>(k)] = index;
      }
      int first = f.node->streamBegin + f.begin;
      int stop = f.node->streamBegin + f.end;
      // A newline is no part of the line's range. For "ab\n" at stream position 10 the range is
      // [10, 12) and breakUnit is 12.
      if (f.end > f.begin && f.node->text[static_cast<size_t>(f.end - 1)] == L'\n') --stop;
      if (cur.firstUnit < 0 || first < cur.firstUnit) cur.firstUnit = first;
      if (stop > cur.endUnit) cur.endUnit = stop;
    }
    if (endingBr) {
      endingBr->brLine = index;
      endingBr->brX = x + shift + lx;
    }
    RECT r{x, y, std::max(x + width, cur.textRight), y + height};
    Grow(r);
    y += height;
    block.box.lines.push_back(index);
    // The index was taken before this push, so it matches the line's place. The moved-from cur
    // must be refilled by start before it is used again.
    lines.push_back(std::move(cur));
    start();
  };
  start();
  for (const Inline& item : items) {
    if (item.node->kind == Node::Kind::kElement) {  // <br>
      endingBr = static_cast<CElement*>(item.node);
      end(item.node->streamBegin);
      continue;
    }
    auto* t = static_cast<TextNode*>(item.node);
    const size_t n = t->text.size();
    // Widths stay with the node between layouts, so a new viewport width only breaks the lines
    // again without measuring.
    if (t->measuredFont != item.font || t->advance.size() != n) {
      m_fonts->Measure(item.font, t->text, t->advance);
      t->measuredFont = item.font;
    }
    t->measuredLayout = stamp;
    t->line.assign(n, -1);
    t->x.assign(n, 0);
    int begin = 0;
    auto close = [&](int stop) {
      if (stop > begin)
        cur.frags.push_back(Fragment{t, begin, stop, item.font, item.lineHeight, item.color});
      begin = stop;
    };
    for (size_t i = 0; i < n; ++i) {
      wchar_t c = t->text[i];
      // The newline belongs to the line it ends, so its fragment is closed before end gives the
      // characters their final positions.
      if (c == L'\n') {
        t->x[i] = lx;
        close(static_cast<int>(i) + 1);
        end(t->streamBegin + static_cast<int>(i));
        continue;
      }
      int w = t->advance[i];
      size_t span = 1;
      // A surrogate pair is one character, and a line must not break between its halves.
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && t->text[i + 1] >= 0xDC00 &&
          t->text[i + 1] <= 0xDFFF) {
        w += t->advance[i + 1];
        span = 2;
      }
      // As the split: a line ends before the character that would make it the width or
      // wider, unless the host's rule lets that one hang past the end.
      if (hasChar && lx + w >= width) {
        if (rule && hanging < rule->MaxHanging() && rule->Hangs(c)) {
          ++hanging;
        } else {
          close(static_cast<int>(i));
          end(-1);
        }
      }
      t->x[i] = lx;
      if (span == 2) t->x[i + 1] = lx + t->advance[i];
      lx += w;
      hasChar = true;
      i += span - 1;
    }
    // The line stays open across nodes, so it can hold fragments of several; each node must close
    // its own before the next begins.
    close(static_cast<int>(n));
  }
  // After a final break nothing is open, so a trailing BR or newline adds no empty line.
  if (hasChar) end(-1);
}

}  // namespace pv::detail
