/*
 * Implements a text range as two ends in the document's stream of units, where each unit is a
 * character, a line break element or a block edge. An end is stored as an anchor to a node, not as
 * a bare number, and is turned back into a position on every read. The moving, searching and
 * end-setting methods work on positions and store the result through SetPositions. Point lookup
 * and rectangles need a current layout, so they ask for one first and then convert between
 * document and client coordinates.
 */
#include "pageview/TextRange.h"

#include <algorithm>
#include <cmath>

#include "CssValues.h"
#include "DocHost.h"
#include "Geometry.h"
#include "Layout.h"
#include "TextStream.h"
#include "pageview/PageDocument.h"

namespace pv {

using detail::Node;
using detail::TextNode;
using detail::Unit;

namespace detail {

int ViewTransform::ToClientX(int x) const {
  return static_cast<int>(std::lround((x - scrollX) * scale));
}
int ViewTransform::ToClientY(int y) const {
  return static_cast<int>(std::lround((y - scrollY) * scale));
}

ViewTransform ClientTransform(CDocument& doc) {
  ViewTransform t;
  t.scale = doc.Zoom();
  t.scrollX = doc.ScrollX();
  t.scrollY = doc.ScrollY();
  return t;
}

// Gives the line, left edge and width of the unit at p, or false when it has no place in this
// layout. The outputs are written only on success, so callers must not read them after false.
bool UnitGeometry(CDocument& doc, const Layout& layout, int p, int& line, int& x, int& width) {
  const auto& units = doc.Units();
  const int n = static_cast<int>(units.size());
  if (p < 0 || p >= n) return false;
  const Unit& u = units[static_cast<size_t>(p)];
  if (!u.node) {
    // A block edge: where the text before it ends, else where the text after it starts.
    int l, ux, w;
    if (p > 0 && UnitGeometry(doc, layout, p - 1, l, ux, w)) {
      line = l;
      x = ux + w;
      width = 0;
      return true;
    }
    if (p + 1 < n && UnitGeometry(doc, layout, p + 1, l, ux, w)) {
      line = l;
      x = ux;
      width = 0;
      return true;
    }
    return false;
  }
  if (u.node->kind == Node::Kind::kElement) {
    auto* br = static_cast<const CElement*>(u.node);
    // The stamp shows whether the stored line and x belong to this layout; values left from
    // another one must not index its lines.
    if (br->layoutStamp != layout.stamp || br->brLine < 0) return false;
    line = br->brLine;
    x = br->brX;
    width = 0;
    return true;
  }
  auto* t = static_cast<const TextNode*>(u.node);
  if (t->measuredLayout != layout.stamp) return false;
  size_t i = static_cast<size_t>(u.index);
  if (i >= t->line.size() || t->line[i] < 0) return false;
  line = t->line[i];
  x = t->x[i];
  // A newline has a place but no width, as in the painter.
  width = t->text[i] == L'\n' ? 0 : t->advance[i];
  return true;
}

}  // namespace detail

namespace {

// A range holds a link instead of the document itself, so the result can be null and callers check
// for it.
CDocument* DocOf(const std::shared_ptr<detail::DocLink>& link) {
  return link ? link->doc : nullptr;
}

// Ties stream position p to the text it points into.
void Anchor(CDocument& doc, int p, detail::RangeEnd& end) {
  const auto& units = doc.Units();
  const int n = static_cast<int>(units.size());
  p = std::clamp(p, 0, n);
  end = detail::RangeEnd();
  end.position = p;
  const Node* leaf = nullptr;
  // An end prefers the unit that follows it, so it sticks to the text after p.
  if (p < n && units[static_cast<size_t>(p)].node) {
    leaf = units[static_cast<size_t>(p)].node;
    end.leafOffset = units[static_cast<size_t>(p)].index;
  } else if (p == n && p > 0 && units[static_cast<size_t>(p - 1)].node) {
    // At the very end of the stream there is no following unit, so the end is tied just past the
    // last one: if that has index 2, the leaf offset is 3.
    leaf = units[static_cast<size_t>(p - 1)].node;
    end.leafOffset = units[static_cast<size_t>(p - 1)].index + 1;
  }
  if (leaf) end.leaf = const_cast<Node*>(leaf)->shared_from_this();
  // The innermost element around p.
  const Node* probe = leaf;
  // A block edge has no node, so the nearest earlier unit with one serves as the starting point
  // for finding the container.
  if (!probe) {
    for (int k = p - 1; k >= 0 && !probe; --k) probe = units[static_cast<size_t>(k)].node;
  }
  const CElement* c = probe ? probe->parent : nullptr;
  if (probe && probe->kind == Node::Kind::kElement && static_cast<const CElement*>(probe)->Tag() != L"BR") {
    c = static_cast<const CElement*>(probe);
  }
  while (c && !(c->streamBegin <= p && p <= c->streamEnd)) c = c->parent;
  if (!c) c = doc.GetBody().get();
  if (c) {
    end.container = const_cast<CElement*>(c)->shared_from_this();
    // The offset from the container's start is a second way back to p, used by Resolve when the
    // leaf is no longer current.
    end.containerOffset = p - c->streamBegin;
  }
}

// Tries the leaf, then the container, then the plain position, and takes the first that still
// holds. Offsets are clamped to the node's present length: offset 5 in a text now 3 long resolves
// to its end.
int Resolve(CDocument& doc, const detail::RangeEnd& end) {
  const int n = static_cast<int>(doc.Units().size());
  if (auto leaf = end.leaf.lock()) {
    if (doc.IsCurrent(*leaf)) {
      int len = leaf->streamEnd - leaf->streamBegin;
      return leaf->streamBegin + std::clamp(end.leafOffset, 0, len);
    }
  }
  if (auto c = end.container.lock()) {
    if (doc.IsCurrent(*c)) {
      int len = c->streamEnd - c->streamBegin;
      return c->streamBegin + std::clamp(end.containerOffset, 0, len);
    }
  }
  return std::clamp(end.position, 0, n);
}

// Both a CR LF pair and a lone CR become one newline, so "a\r\nb" is searched as three characters.
std::wstring NormalizeNeedle(const wchar_t* text) {
  std::wstring out;
  for (const wchar_t* p = text; p && *p; ++p) {
    if (*p == L'\r') {
      out += L'\n';
      if (p[1] == L'\n') ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

CTextRange::CTextRange(CDocument* doc) : m_link(doc ? doc->Link() : nullptr) {}

CDocument* CTextRange::Document() const { return DocOf(m_link); }

int CTextRange::StartPosition() const {
  CDocument* d = Document();
  return d ? Resolve(*d, m_start) : 0;
}

int CTextRange::EndPosition() const {
  CDocument* d = Document();
  if (!d) return 0;
  // The two ends are resolved separately and could cross after the document changes; taking the
  // larger keeps the end from falling before the start.
  return std::max(Resolve(*d, m_start), Resolve(*d, m_end));
}

void CTextRange::SetPositions(int start, int end) {
  CDocument* d = Document();
  if (!d) return;
  if (end < start) end = start;
  Anchor(*d, start, m_start);
  Anchor(*d, end, m_end);
}

// The element must belong to this range's document, be in its tree and be current, since its
// stream bounds are used as they stand.
HRESULT CTextRange::MoveToElementText(const ElementPtr& element) {
  CDocument* d = Document();
  if (!d || !element || element->Doc() != d || !element->inTree) return E_INVALIDARG;
  if (!d->IsCurrent(*element)) return E_INVALIDARG;
  SetPositions(element->streamBegin, element->streamEnd);
  return S_OK;
}

// Finds the nearest shown line first, then the character in it, and collapses the range there.
// With no usable line the range is left as it was.
HRESULT CTextRange::MoveToPoint(POINT client) {
  CDocument* d = Document();
  if (!d) return E_FAIL;
  const detail::Layout& layout = d->EnsureLayout();
  if (layout.lines.empty()) return E_FAIL;
  detail::ViewTransform t = detail::ClientTransform(*d);
  const double px = t.ToDocX(client.x), py = t.ToDocY(client.y);
  const detail::LineBox* best = nullptr;
  double bestDist = 0;
  for (const auto& l : layout.lines) {
    if (!l.block || l.block->layoutStamp != layout.stamp || !l.block->box.shown) continue;
    // The distance is zero inside the line. For top 20 and height 10, a point at 30 is already
    // below and counts as 30 - 29 = 1.
    double dy = py < l.top ? l.top - py : (py >= l.top + l.height ? py - (l.top + l.height - 1) : 0);
    double right = std::max(l.right, l.textRight);
    double dx = px < l.left ? l.left - px : (px >= right ? px - right : 0);
    double dist = dx * dx + dy * dy * 4;  // rows first
    if (!best || dist < bestDist) {
      best = &l;
      bestDist = dist;
    }
  }
  if (!best) return E_FAIL;
  int pos = -1;
  for (const auto& f : best->frags) {
    for (int k = f.begin; k < f.end && pos < 0; ++k) {
      size_t i = static_cast<size_t>(k);
      if (f.node->text[i] == L'\n') continue;
      // The first character whose right edge lies beyond the point is taken, so a point left of
      // the line gives its first character.
      if (px < f.node->x[i] + f.node->advance[i]) pos = f.node->streamBegin + k;
    }
    if (pos >= 0) break;
  }
  if (pos < 0) {
    // A point past the last character falls to the line's end unit, or to its break unit when
    // there is no end unit.
    pos = best->endUnit >= 0 ? best->endUnit : best->breakUnit;
    if (pos < 0) return E_FAIL;
  }
  SetPositions(pos, pos);
  return S_OK;
}

RangePtr CTextRange::Duplicate() const {
  auto r = std::make_shared<CTextRange>(Document());
  // The anchors are copied rather than the positions, so the duplicate is tied to the same nodes.
  r->m_start = m_start;
  r->m_end = m_end;
  return r;
}

void CTextRange::Collapse(bool toStart) {
  int s = StartPosition(), e = EndPosition();
  if (toStart) {
    SetPositions(s, s);
  } else {
    SetPositions(e, e);
  }
}

bool CTextRange::IsCollapsed() const { return StartPosition() == EndPosition(); }

// Widens an empty range to the character after it. A null unit means character, the one unit
// accepted. A range that already holds something is left alone and reported as success; at the
// stream's end or before a break it fails.
bool CTextRange::Expand(const wchar_t* unit) {
  CDocument* d = Document();
  if (!d || (unit && _wcsicmp(unit, L"character") != 0)) return false;
  int s = StartPosition(), e = EndPosition();
  if (e > s) return true;
  const auto& units = d->Units();
  if (s >= static_cast<int>(units.size()) || detail::IsBreak(units[static_cast<size_t>(s)])) {
    return false;
  }
  SetPositions(s, s + 1);
  return true;
}

int CTextRange::MoveStart(const wchar_t* unit, int count) {
  CDocument* d = Document();
  if (!d || (unit && _wcsicmp(unit, L"character") != 0)) return 0;
  const int n = static_cast<int>(d->Units().size());
  int s = StartPosition(), e = EndPosition();
  // The sum is made in 64 bits so that a huge count can't overflow before it is clamped to the
  // stream.
  long long target = static_cast<long long>(s) + count;
  int ns = static_cast<int>(std::clamp<long long>(target, 0, n));
  // A start moved past the end takes the end along, leaving an empty range.
  if (ns > e) e = ns;
  SetPositions(ns, e);
  // Returns the distance really moved: from 3 with a count of -5 the start stops at 0 and the
  // result is -3.
  return ns - s;
}

int CTextRange::MoveEnd(const wchar_t* unit, int count) {
  CDocument* d = Document();
  if (!d || (unit && _wcsicmp(unit, L"character") != 0)) return 0;
  const int n = static_cast<int>(d->Units().size());
  int s = StartPosition(), e = EndPosition();
  long long target = static_cast<long long>(e) + count;
  int ne = static_cast<int>(std::clamp<long long>(target, 0, n));
  // The mirror of MoveStart: an end moved before the start pulls the start back with it.
  if (ne < s) s = ne;
  SetPositions(s, ne);
  return ne - e;
}

// The first half of the constant's name picks this range's end and the second half the other's.
// Zero means equal positions, but also comes back for ranges of different documents.
int CTextRange::CompareEndPoints(EndPoints how, const CTextRange& other) const {
  if (Document() != other.Document() || !Document()) return 0;
  int a = (how == EndPoints::kStartToStart || how == EndPoints::kStartToEnd) ? StartPosition()
                                                                              : EndPosition();
  int b = (how == EndPoints::kStartToStart || how == EndPoints::kEndToStart)
              ? other.StartPosition()
              : other.EndPosition();
  return a < b ? -1 : (a > b ? 1 : 0);
}

// The end that isn't set gives way when the two would cross: moving the start of 2..5 to 8 gives
// 8..8.
void CTextRange::SetEndPoint(EndPoints how, const CTextRange& other) {
  if (Document() != other.Document() || !Document()) return;
  int p = (how == EndPoints::kStartToStart || how == EndPoints::kEndToStart)
              ? other.StartPosition()
              : other.EndPosition();
  int s = StartPosition(), e = EndPosition();
  if (how == EndPoints::kStartToStart || how == EndPoints::kStartToEnd) {
    s = p;
    if (e < s) e = s;
  } else {
    e = p;
    if (s > e) s = e;
  }
  SetPositions(s, e);
}

CWString CTextRange::GetText() const {
  CDocument* d = Document();
  if (!d) return CWString();
  std::wstring t = detail::StreamText(d->Units(), StartPosition(), EndPosition(), true);
  return CWString(t.c_str(), static_cast<int>(t.size()));
}

// Only the sign of count matters: negative searches backwards. An empty range searches from its
// position to the end or start of the stream; any other range searches only inside itself. A match
// becomes the new range, and a failed search leaves it unchanged.
bool CTextRange::FindText(const wchar_t* text, int count, int flags) {
  CDocument* d = Document();
  if (!d) return false;
  std::wstring needle = NormalizeNeedle(text);
  if (needle.empty()) return false;
  const bool matchCase = (flags & kFindMatchCase) != 0;
  // A match's index is used directly as a stream position, so both texts must hold exactly one
  // character for each unit.
  const std::wstring& hay = matchCase ? d->StreamText() : d->StreamTextLower();
  if (!matchCase) ::CharLowerBuffW(&needle[0], static_cast<DWORD>(needle.size()));
  const int n = static_cast<int>(hay.size());
  int s = StartPosition(), e = EndPosition();
  int from = s, to = e;
  if (s == e) {
    if (count < 0) {
      from = 0;
      to = s;
    } else {
      from = s;
      to = n;
    }
  }
  const int len = static_cast<int>(needle.size());
  // This also keeps to - len from going negative before the cast to size_t below.
  if (to - from < len) return false;
  size_t at;
  if (count < 0) {
    // Starting at to - len makes the match end by to: with to 10 and a length of 3, the latest
    // start is 7.
    at = hay.rfind(needle, static_cast<size_t>(to - len));
    if (at == std::wstring::npos || static_cast<int>(at) < from) return false;
  } else {
    at = hay.find(needle, static_cast<size_t>(from));
    if (at == std::wstring::npos || static_cast<int>(at) + len > to) return false;
  }
  SetPositions(static_cast<int>(at), static_cast<int>(at) + len);
  return true;
}

bool CTextRange::Select() {
  CDocument* d = Document();
  if (!d) return false;
  // The host may refuse the selection, so it is asked before anything changes.
  if (d->Host() && !d->Host()->SelectStart()) return false;
  d->SetSelection(StartPosition(), EndPosition());
  return true;
}

std::vector<RECT> CTextRange::GetClientRects() const {
  std::vector<RECT> out;
  CDocument* d = Document();
  if (!d) return out;
  // The layout must be brought up to date before the units are measured, because UnitGeometry
  // rejects nodes with another stamp.
  const detail::Layout& layout = d->EnsureLayout();
  detail::ViewTransform t = detail::ClientTransform(*d);
  int s = StartPosition(), e = EndPosition();
  auto toClient = [&](int line, int x0, int x1) {
    const detail::LineBox& l = layout.lines[static_cast<size_t>(line)];
    return RECT{t.ToClientX(x0), t.ToClientY(l.top), t.ToClientX(x1), t.ToClientY(l.top + l.height)};
  };
  int line, x, w;
  if (s == e) {
    // An empty range gives one rectangle of no width, at the left edge of the unit at s or,
    // failing that, at the right edge of the unit before it.
    if (detail::UnitGeometry(*d, layout, s, line, x, w) ||
        (s > 0 && detail::UnitGeometry(*d, layout, s - 1, line, x, w) && ((x += w), true))) {
      out.push_back(toClient(line, x, x));
    }
    return out;
  }
  int curLine = -1, x0 = 0, x1 = 0;
  for (int p = s; p < e; ++p) {
    if (!detail::UnitGeometry(*d, layout, p, line, x, w)) continue;
    // Units on the same line merge into one rectangle, which is emitted when the line changes.
    // Units with no geometry are skipped and don't break the run.
    if (line != curLine) {
      if (curLine >= 0) out.push_back(toClient(curLine, x0, x1));
      curLine = line;
      x0 = x;
      x1 = x + w;
    } else {
      x0 = std::min(x0, x);
      x1 = std::max(x1, x + w);
    }
  }
  // The last line has no following change to emit it, so it is added here.
  if (curLine >= 0) out.push_back(toClient(curLine, x0, x1));
  return out;
}

RECT CTextRange::GetBoundingClientRect() const {
  RECT r{0, 0, 0, 0};
  bool any = false;
  for (const RECT& c : GetClientRects()) {
    // The first rectangle replaces the zero one instead of joining it, or the result would always
    // stretch to the client origin. A range with no rectangles returns all zeros.
    if (!any) {
      r = c;
      any = true;
    } else {
      r.left = std::min(r.left, c.left);
      r.top = std::min(r.top, c.top);
      r.right = std::max(r.right, c.right);
      r.bottom = std::max(r.bottom, c.bottom);
    }
  }
  return r;
}

HRESULT CTextRange::SetBackColor(const wchar_t* colour) {
  CDocument* d = Document();
  if (!d) return E_FAIL;
  COLORREF c = CLR_INVALID;
  std::wstring v = detail::Trim(colour ? colour : L"");
  // A colour that can't be parsed is refused before any text is touched. An empty value keeps
  // CLR_INVALID, which removes the highlight.
  if (!v.empty() && !detail::ParseColor(v, c)) return E_INVALIDARG;
  const auto& units = d->Units();
  int s = StartPosition(), e = EndPosition();
  for (int p = s; p < e; ++p) {
    const Unit& u = units[static_cast<size_t>(p)];
    if (!u.node || u.node->kind != Node::Kind::kText) continue;
    auto* t = static_cast<TextNode*>(u.node);
    // Texts without highlights carry no colour array. It is created at the first real colour, one
    // entry per character, and clearing never needs to create it.
    if (t->back.empty()) {
      if (c == CLR_INVALID) continue;
      t->back.assign(t->text.size(), CLR_INVALID);
    }
    t->back[static_cast<size_t>(u.index)] = c;
  }
  d->PaintChanged();
  return S_OK;
}

// BackColor, in any letter case, is the one command handled.
HRESULT CTextRange::ExecCommand(const wchar_t* command, const wchar_t* value) {
  if (!command || _wcsicmp(command, L"BackColor") != 0) return E_NOTIMPL;
  return SetBackColor(value);
}

}  // namespace pv
