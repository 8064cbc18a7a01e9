/*
 * Edits the element tree and answers questions about an element's text, position and scrolling.
 * Changes to an element inside the document's tree are reported to the document, which updates its
 * id index and marks stream and layout stale; outside the tree they stay local until the element
 * is attached. Parents own their children through shared pointers, while the way back is a plain
 * pointer that each edit must keep right. Geometry getters first bring the layout up to date, so
 * reading one after a change can cost a full layout.
 */
#include "pageview/PageElement.h"

#include "HtmlParser.h"
#include "Layout.h"
#include "TextStream.h"
#include "pageview/PageDocument.h"

namespace pv {

using detail::Node;
using detail::TextNode;

namespace {

// Tags are kept in upper case, which the comparisons with "BR" in this code rely on.
std::wstring UpperTag(const wchar_t* tag) {
  std::wstring t = tag ? tag : L"";
  for (auto& c : t) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return t;
}

// "\r\n" and "\r" become '\n'.
std::wstring NormalizeBreaks(const wchar_t* text) {
  std::wstring out;
  if (!text) return out;
  for (const wchar_t* p = text; *p; ++p) {
    if (*p == L'\r') {
      out += L'\n';
      // Skips the second half of a pair, so "a\r\r\nb" becomes "a\n\nb": two breaks, not three.
      if (p[1] == L'\n') ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

CElement::CElement(std::shared_ptr<detail::DocLink> link, const wchar_t* tag)
    : Node(Kind::kElement, std::move(link)), m_tag(UpperTag(tag)), m_style(this) {}

// Someone else may still hold a child, so its plain parent pointer is cleared before it would
// dangle.
CElement::~CElement() {
  for (auto& c : m_children) {
    if (c->parent == this) c->parent = nullptr;
  }
}

void CElement::SetId(const wchar_t* id) {
  std::wstring old = m_id;
  m_id = id ? id : L"";
  if (old == m_id) return;
  // Outside the tree the id is only stored; Attach enters it in the index later.
  if (inTree) {
    if (CDocument* d = Doc()) d->IdChanged(*this, old);
  }
}

void CElement::StyleChanged() {
  if (!inTree) return;
  if (CDocument* d = Doc()) d->StyleChanged();
}

HRESULT CElement::AppendChild(const ElementPtr& child) {
  // Both must share one link, so a node cannot move between documents.
  if (!child || child->link != link) return E_INVALIDARG;
  // Walks up from this element to refuse a child that is the element itself or one of its
  // ancestors, which would close a loop.
  for (const CElement* a = this; a; a = a->parent) {
    if (a == child.get()) return E_INVALIDARG;
  }
  if (m_tag == L"BR") return E_INVALIDARG;
  CDocument* d = Doc();
  if (CElement* old = child->parent) {
    // The child leaves the index before it moves; otherwise the Attach below would enter its ids a
    // second time.
    if (child->inTree && d) d->Detach(*child);
    auto& kids = old->m_children;
    for (size_t i = 0; i < kids.size(); ++i) {
      if (kids[i].get() == child.get()) {
        kids.erase(kids.begin() + static_cast<long>(i));
        break;
      }
    }
  }
  child->parent = this;
  m_children.push_back(child);
  if (inTree && d) {
    d->Attach(*child);
    d->TreeChanged();
  }
  return S_OK;
}

HRESULT CElement::RemoveNode(bool withChildren) {
  CElement* p = parent;
  // An element without a parent, such as the body, is left as it is and counts as success.
  if (!p) return S_OK;
  CDocument* d = Doc();
  bool wasInTree = inTree;
  // Erasing the parent's entry may drop the last other reference to this element.
  std::shared_ptr<Node> self = shared_from_this();  // alive through the change
  auto& kids = p->m_children;
  size_t at = 0;
  while (at < kids.size() && kids[at].get() != this) ++at;
  if (at == kids.size()) return E_UNEXPECTED;
  // Takes the whole subtree out, children included, so those that stay in the document are
  // attached again below.
  if (wasInTree && d) d->Detach(*this);
  kids.erase(kids.begin() + static_cast<long>(at));
  parent = nullptr;
  if (!withChildren) {
    std::vector<std::shared_ptr<Node>> moved;
    moved.swap(m_children);
    for (auto& c : moved) c->parent = p;
    // The children take the element's own place in order: with c and d inside X, the list a, X, b
    // becomes a, c, d, b.
    kids.insert(kids.begin() + static_cast<long>(at), moved.begin(), moved.end());
    if (wasInTree && d) {
      for (auto& c : moved) d->Attach(*c);
    }
  }
  if (wasInTree && d) d->TreeChanged();
  return S_OK;
}

ElementPtr CElement::GetParentElement() const {
  return parent ? parent->Self() : nullptr;
}

std::vector<ElementPtr> CElement::GetChildElements() const {
  std::vector<ElementPtr> out;
  for (const auto& c : m_children) {
    if (c->kind == Kind::kElement) out.push_back(std::static_pointer_cast<CElement>(c));
  }
  return out;
}

CWString CElement::GetInnerText() const {
  std::wstring text;
  CDocument* d = Doc();
  // An element in the current stream reads its own slice of it. Otherwise a private stream is
  // built with stamp 0, which the document's own builds skip.
  if (d && inTree && d->IsCurrent(*this)) {
    text = detail::StreamText(d->Units(), streamBegin, streamEnd, true);
  } else {
    std::vector<detail::Unit> units;
    detail::BuildStream(const_cast<CElement&>(*this), units, 0);
    // A detached element's own block edges are not part of its text.
    size_t b = 0, e = units.size();
    while (b < e && !units[b].node) ++b;
    while (e > b && !units[e - 1].node) --e;
    std::vector<detail::Unit> inner(units.begin() + static_cast<long>(b),
                                    units.begin() + static_cast<long>(e));
    text = detail::StreamText(inner, 0, static_cast<int>(inner.size()), true);
  }
  // The length is passed explicitly, so the text is not measured by its terminator.
  return CWString(text.c_str(), static_cast<int>(text.size()));
}

namespace {

// Swaps in a new child list. Old children are detached before new ones are attached, so an id
// found in both ends up with the new element. The old list keeps its nodes alive until the
// function returns, and the document hears of one change, however many nodes are involved.
void ReplaceChildren(CElement& e, std::vector<std::shared_ptr<Node>> nodes) {
  CDocument* d = e.Doc();
  auto& kids = e.Children();
  std::vector<std::shared_ptr<Node>> old;
  old.swap(kids);
  for (auto& c : old) {
    if (e.inTree && d) d->Detach(*c);
    c->parent = nullptr;
  }
  for (auto& n : nodes) {
    n->parent = &e;
    kids.push_back(n);
    if (e.inTree && d) d->Attach(*n);
  }
  if (e.inTree && d) d->TreeChanged();
}

}  // namespace

void CElement::SetInnerText(const wchar_t* text) {
  if (m_tag == L"BR") return;
  std::vector<std::shared_ptr<Node>> nodes;
  // Breaks are reduced to '\n' first because the stream counts each as one position.
  std::wstring t = NormalizeBreaks(text);
  // Null or empty text leaves the element with no children, not with an empty text node.
  if (!t.empty()) {
    auto node = std::make_shared<TextNode>(link);
    node->text = std::move(t);
    nodes.push_back(node);
  }
  ReplaceChildren(*this, std::move(nodes));
}

void CElement::SetInnerHTML(const wchar_t* html) {
  if (m_tag == L"BR") return;
  ReplaceChildren(*this, detail::ParseFragment(html ? html : L"", link));
}

namespace {

bool LaidOut(const CElement& e, CDocument*& d) {
  // Set before any test, so a caller may use d whenever this returns true.
  d = e.Doc();
  if (!d || !e.inTree) return false;
  d->EnsureLayout();
  // The stamp shows whether the latest layout reached this element; without that test an old box
  // could be read as current.
  return e.layoutStamp == d->LayoutStamp() && e.box.shown;
}

}  // namespace

// Finds the nearest positioned ancestor, or the body when there is none. The body itself has no
// parent and gives null.
ElementPtr CElement::GetOffsetParent() const {
  CDocument* d = Doc();
  if (!d || !inTree || !parent) return nullptr;
  d->EnsureLayout();
  for (CElement* a = parent; a; a = a->parent) {
    if (!a->parent) return a->Self();  // the body
    if (a->layoutStamp == d->LayoutStamp() && a->box.positioned) return a->Self();
  }
  return nullptr;
}

int CElement::GetOffsetLeft() const {
  CDocument* d;
  if (!LaidOut(*this, d) || !parent) return 0;
  ElementPtr op = GetOffsetParent();
  // Boxes are in document coordinates, so a positioned parent's edge is subtracted: 130 inside a
  // parent at 100 gives 30. When the offset parent is the body, the base is 0.
  int base = (op && op->parent && op->layoutStamp == d->LayoutStamp()) ? op->box.rect.left : 0;
  return box.rect.left - base;
}

int CElement::GetOffsetTop() const {
  CDocument* d;
  if (!LaidOut(*this, d) || !parent) return 0;
  ElementPtr op = GetOffsetParent();
  int base = (op && op->parent && op->layoutStamp == d->LayoutStamp()) ? op->box.rect.top : 0;
  return box.rect.top - base;
}

int CElement::GetOffsetWidth() const {
  CDocument* d;
  if (!LaidOut(*this, d)) return 0;
  return box.rect.right - box.rect.left;
}

int CElement::GetOffsetHeight() const {
  CDocument* d;
  if (!LaidOut(*this, d)) return 0;
  return box.rect.bottom - box.rect.top;
}

int CElement::GetScrollLeft() const {
  CDocument* d = Doc();
  // In the tree only the body lacks a parent, so this test limits scrolling to the body; other
  // elements report 0.
  if (!d || parent || !inTree) return 0;
  return d->ScrollX();
}

int CElement::GetScrollTop() const {
  CDocument* d = Doc();
  if (!d || parent || !inTree) return 0;
  return d->ScrollY();
}

void CElement::SetScrollLeft(int x) {
  CDocument* d = Doc();
  if (!d || parent || !inTree) return;
  // The other axis is passed on as it stands, and SetScroll clamps both to the layout's limits.
  d->SetScroll(x, d->ScrollY());
}

void CElement::SetScrollTop(int y) {
  CDocument* d = Doc();
  if (!d || parent || !inTree) return;
  d->SetScroll(d->ScrollX(), y);
}

}  // namespace pv
