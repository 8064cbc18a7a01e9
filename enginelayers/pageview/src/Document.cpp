/*
 * Holds a page's element tree and derives from it, on demand, the text stream, a lower-cased copy
 * of it and the layout. A change to the tree or a style only clears valid flags and tells the
 * host; Units, StreamTextLower and EnsureLayout rebuild what is stale when next asked. The layout
 * is built after the stream, and both carry stamps that are written into nodes, so a node that the
 * last build did not reach can be recognised. The id index follows the tree through Attach and
 * Detach, and scroll positions are clamped against the current layout.
 */
#include "pageview/PageDocument.h"

#include <algorithm>

#include "CssValues.h"
#include "DocHost.h"
#include "FontCache.h"
#include "ImageCache.h"
#include "Layout.h"
#include "TextStream.h"

namespace pv {

using detail::Node;

CDocument::CDocument()
    : m_link(std::make_shared<detail::DocLink>()),
      m_layout(std::make_unique<detail::Layout>()),
      m_fonts(std::make_unique<detail::FontCache>()),
      m_images(std::make_unique<detail::ImageCache>()) {
  // Elements reach the document through this link, so it is set before the body is created and
  // attached.
  m_link->doc = this;
  auto body = std::make_shared<CElement>(m_link, L"BODY");
  SetBody(body);
  m_selection = std::make_unique<CTextRange>(this);
}

CDocument::~CDocument() {
  m_selection.reset();
  // Elements can outlive the document. They share the link, and the null tells them that it is
  // gone.
  m_link->doc = nullptr;
}

void CDocument::SetBody(const ElementPtr& body) {
  if (m_body) Detach(*m_body);
  m_body = body;
  // The old body is detached first; clearing the index then leaves only what Attach enters for the
  // new one.
  m_ids.clear();
  if (m_body) Attach(*m_body);
  TreeChanged();
}

void CDocument::SetLineRule(const ILineRule* rule) {
  if (rule == m_lineRule) return;
  m_lineRule = rule;
  // Only the layout depends on the rule; the stream stays valid.
  m_layoutValid = false;
}

// Ids need not be unique: the index can hold several elements under one, and entries that have
// expired or left the tree are passed over.
ElementPtr CDocument::GetElementById(const wchar_t* id) const {
  if (!id) return nullptr;
  auto range = m_ids.equal_range(id);
  ElementPtr best;
  for (auto it = range.first; it != range.second; ++it) {
    ElementPtr e = it->second.lock();
    if (!e || !e->inTree) continue;
    if (!best) {
      best = e;
      continue;
    }
    // Several: the first in document order.
    auto& self = const_cast<CDocument&>(*this);
    // The stream must be current before streamBegin values are compared, since an edit can leave
    // old positions in the nodes.
    self.Units();
    if (e->streamBegin < best->streamBegin) best = e;
  }
  return best;
}

std::vector<ElementPtr> CDocument::GetElementsByTagName(const wchar_t* tag) const {
  std::wstring t = tag ? tag : L"";
  // Element tags are stored in upper case, so the argument is folded the same way.
  for (auto& c : t) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  std::vector<ElementPtr> out;
  std::vector<CElement*> stack{m_body.get()};
  while (!stack.empty()) {
    CElement* e = stack.back();
    stack.pop_back();
    if (!e) continue;
    if (e->Tag() == t || t == L"*") out.push_back(e->Self());
    auto& kids = e->Children();
    // Pushed last to first, so that the first child is popped first and the results come in
    // document order. The body itself can match.
    for (size_t i = kids.size(); i-- > 0;) {
      if (kids[i]->kind == Node::Kind::kElement) stack.push_back(static_cast<CElement*>(kids[i].get()));
    }
  }
  return out;
}

ElementPtr CDocument::CreateElement(const wchar_t* tag) {
  if (!tag || !*tag) return nullptr;
  // The new element shares the link, which AppendChild requires, but stays outside the tree and
  // the id index until it is appended.
  return std::make_shared<CElement>(m_link, tag);
}

RangePtr CDocument::CreateBodyTextRange() {
  auto r = std::make_shared<CTextRange>(this);
  r->MoveToElementText(m_body);
  return r;
}

RangePtr CDocument::CreateSelectionRange() {
  auto r = std::make_shared<CTextRange>(this);
  int s = 0, e = 0;
  if (SelectionRange(s, e)) r->SetPositions(s, e);
  return r;
}

bool CDocument::HasSelection() const {
  int s, e;
  return const_cast<CDocument*>(this)->SelectionRange(s, e);
}

void CDocument::EmptySelection() {
  int s, e;
  // With nothing selected there is nothing to clear, and no repaint is asked for.
  if (!SelectionRange(s, e)) return;
  m_selection->SetPositions(0, 0);
  PaintChanged();
}

bool CDocument::SelectionRange(int& start, int& end) {
  start = m_selection->StartPosition();
  end = m_selection->EndPosition();
  return end > start;
}

void CDocument::SetSelection(int start, int end) {
  m_selection->SetPositions(start, end);
  PaintChanged();
}

// The last readable zoom declaration on the body wins; an unreadable one leaves the value before
// it in force. The result is at least 1, which EnsureLayout relies on when dividing.
int CDocument::GetZoomPercent() const {
  if (!m_body) return 100;
  int z = 100;
  for (const auto& d : m_body->Style().Declarations()) {
    if (d.first == L"zoom") {
      int v;
      if (detail::ParseZoom(d.second, v)) z = v;
    }
  }
  return z;
}

double CDocument::Zoom() const { return GetZoomPercent() / 100.0; }

// Marks a subtree as part of the document and enters its ids. An explicit stack keeps deep nesting
// off the call stack. A subtree already attached must be detached first, or its ids would be
// entered twice.
void CDocument::Attach(Node& node) {
  std::vector<Node*> stack{&node};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    n->inTree = true;
    if (n->kind == Node::Kind::kElement) {
      auto* e = static_cast<CElement*>(n);
      if (!e->Id().empty()) m_ids.emplace(e->Id(), e->Self());
      for (auto& c : e->Children()) stack.push_back(c.get());
    }
  }
}

void CDocument::Detach(Node& node) {
  std::vector<Node*> stack{&node};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    n->inTree = false;
    if (n->kind == Node::Kind::kElement) {
      auto* e = static_cast<CElement*>(n);
      if (!e->Id().empty()) {
        auto range = m_ids.equal_range(e->Id());
        for (auto it = range.first; it != range.second;) {
          auto locked = it->second.lock();
          // Other elements may share the id, so only this element's entry goes, along with any
          // that have expired.
          if (!locked || locked.get() == e) {
            it = m_ids.erase(it);
          } else {
            ++it;
          }
        }
      }
      for (auto& c : e->Children()) stack.push_back(c.get());
    }
  }
}

// The element already carries its new id when this runs, so the old one is passed in to find the
// entry to remove.
void CDocument::IdChanged(CElement& element, const std::wstring& oldId) {
  if (!oldId.empty()) {
    auto range = m_ids.equal_range(oldId);
    for (auto it = range.first; it != range.second;) {
      auto locked = it->second.lock();
      if (!locked || locked.get() == &element) {
        it = m_ids.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (!element.Id().empty()) m_ids.emplace(element.Id(), element.Self());
}

void CDocument::TreeChanged() {
  m_streamValid = false;
  m_lowerValid = false;
  m_layoutValid = false;
  if (m_host) m_host->Changed(true);
}

void CDocument::TextChanged() { TreeChanged(); }

void CDocument::StyleChanged() {
  m_layoutValid = false;
  // A display or tag change can move block edges in the stream.
  m_streamValid = false;
  m_lowerValid = false;
  if (m_host) m_host->Changed(true);
}

void CDocument::PaintChanged() {
  if (m_host) m_host->Changed(false);
}

void CDocument::BuildStream() {
  m_units.clear();
  ++m_streamStamp;
  // Stamp 0 is skipped on wraparound because GetInnerText builds private streams with it; such a
  // node must not pass IsCurrent.
  if (m_streamStamp == 0) ++m_streamStamp;
  if (m_body) detail::BuildStream(*m_body, m_units, m_streamStamp);
  m_streamText = detail::StreamText(m_units, 0, static_cast<int>(m_units.size()), false);
  m_lowerValid = false;
  m_streamValid = true;
}

const std::vector<detail::Unit>& CDocument::Units() {
  if (!m_streamValid) BuildStream();
  return m_units;
}

const std::wstring& CDocument::StreamText() {
  Units();
  return m_streamText;
}

const std::wstring& CDocument::StreamTextLower() {
  Units();
  if (!m_lowerValid) {
    m_streamLower = m_streamText;
    // The text is lowered in place and keeps its length, so an offset found in the copy fits the
    // original stream too.
    if (!m_streamLower.empty()) {
      ::CharLowerBuffW(&m_streamLower[0], static_cast<DWORD>(m_streamLower.size()));
    }
    m_lowerValid = true;
  }
  return m_streamLower;
}

bool CDocument::IsCurrent(const Node& node) {
  // Brings the stream up to date first; otherwise the stamp compared below could belong to an
  // outdated build.
  Units();
  return node.inTree && node.Doc() == this && node.streamStamp == m_streamStamp;
}

detail::Layout& CDocument::EnsureLayout() {
  SIZE vp{0, 0};
  if (m_host) vp = m_host->Viewport();
  int z = GetZoomPercent();
  // The host gives device pixels, while layout works in unzoomed ones: 1200 wide at 150% lays out
  // at 800. The long long factor keeps the product from overflowing.
  if (Refresh(static_cast<int>(vp.cx * 100LL / z), static_cast<int>(vp.cy * 100LL / z))) {
    ClampTo(*m_layout);
  }
  return *m_layout;
}

// Lays out for a size given by the caller and, unlike the overload above, leaves the scroll
// position alone.
detail::Layout& CDocument::EnsureLayout(int vw, int vh) {
  Refresh(vw, vh);
  return *m_layout;
}

bool CDocument::Refresh(int vw, int vh) {
  if (m_layoutValid && m_layout->viewportWidth == vw && m_layout->viewportHeight == vh) {
    return false;
  }
  Units();
  unsigned stamp = m_layout->stamp + 1;
  if (stamp == 0) stamp = 1;
  // Set before Run, so that an invalidation made while it works is not overwritten afterwards.
  m_layoutValid = true;
  m_layout->Run(*this, vw, vh, stamp);
  return true;
}

unsigned CDocument::LayoutStamp() const { return m_layout->stamp; }

void CDocument::ClampScroll() { ClampTo(EnsureLayout()); }

// Takes the layout as an argument because EnsureLayout calls it; asking for the layout here would
// go round in a circle. With an extent of 1000 and a viewport of 600 the limit is 400, so a scroll
// of 450 drops to 400. Content smaller than the viewport gives 0.
void CDocument::ClampTo(const detail::Layout& l) {
  int maxX = std::max(0, l.extentWidth - std::max(0, l.viewportWidth));
  int maxY = std::max(0, l.extentHeight - std::max(0, l.viewportHeight));
  int x = std::clamp(m_scrollX, 0, maxX);
  int y = std::clamp(m_scrollY, 0, maxY);
  if (x != m_scrollX || y != m_scrollY) {
    m_scrollX = x;
    m_scrollY = y;
    if (m_host) {
      m_host->ScrollChanged();
      m_host->Changed(false);
    }
  }
}

void CDocument::SetScroll(int x, int y) {
  // Comes first, as a rebuild can change the limits and clamp the stored position that is compared
  // below.
  detail::Layout& l = EnsureLayout();
  int maxX = std::max(0, l.extentWidth - std::max(0, l.viewportWidth));
  int maxY = std::max(0, l.extentHeight - std::max(0, l.viewportHeight));
  x = std::clamp(x, 0, maxX);
  y = std::clamp(y, 0, maxY);
  if (x == m_scrollX && y == m_scrollY) return;
  m_scrollX = x;
  m_scrollY = y;
  if (m_host) {
    m_host->ScrollChanged();
    m_host->Changed(false);
  }
}

}  // namespace pv
