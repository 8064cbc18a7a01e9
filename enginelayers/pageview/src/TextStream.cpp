/*
 * Flattens a DOM subtree into a list of units, one per character or BR, and turns ranges of that
 * list back into text. BuildStream runs a Walker that recurses in document order; a block edge
 * only sets a pending flag, which Emit turns into at most one null-node unit. Units hold a node
 * pointer and an index, not the character itself, so a list must not be used after the tree or its
 * text has changed.
 */
#include "TextStream.h"

#include "CssValues.h"
#include "Layout.h"
#include "pageview/PageElement.h"

namespace pv::detail {

// The first display value known here decides; any other value, such as none, is passed over and in
// the end the tag decides.
bool IsBlockElement(const Node& node) {
  if (node.kind != Node::Kind::kElement) return false;
  const auto& e = static_cast<const CElement&>(node);
  for (const auto& d : e.Style().Declarations()) {
    if (d.first == L"display") {
      std::wstring v = Lower(d.second);
      if (v == L"inline") return false;
      if (v == L"block" || v == L"inline-block") return true;
    }
  }
  return !IsInlineTag(e.Tag());
}

bool IsBreak(const Unit& u) {
  if (!u.node || u.node->kind == Node::Kind::kElement) return true;
  // The cast is valid only because null nodes and elements have already returned above.
  return static_cast<const TextNode*>(u.node)->text[static_cast<size_t>(u.index)] == L'\n';
}

namespace {

class Walker {
 public:
  Walker(std::vector<Unit>& units, unsigned stamp) : m_units(units), m_stamp(stamp) {}

  void Visit(Node& n) {
    if (n.kind == Node::Kind::kText) {
      auto& t = static_cast<TextNode&>(n);
      Open(t);
      for (size_t i = 0; i < t.text.size(); ++i) Emit(Unit{&t, static_cast<int>(i)});
      Close(t);
      return;
    }
    auto& e = static_cast<CElement&>(n);
    if (e.Tag() == L"BR") {
      Open(e);
      Emit(Unit{&e, 0});
      Close(e);
      return;
    }
    bool block = IsBlockElement(e);
    if (block) m_pending = true;
    Open(e);
    for (const auto& c : e.Children()) Visit(*c);
    Close(e);
    if (block) m_pending = true;
  }

 private:
  // With a stamp, a node waits in m_open until the next emitted unit fixes its begin, so a break
  // inserted ahead of its content stays outside its range.
  void Open(Node& n) {
    if (!m_stamp) return;
    n.streamStamp = m_stamp;
    n.streamBegin = -1;
    m_open.push_back(&n);
  }
  void Close(Node& n) {
    if (!m_stamp) return;
    n.streamEnd = static_cast<int>(m_units.size());
    // Nothing was emitted inside: the node gets an empty range and must leave m_open, or the next
    // Emit would move its begin past its end.
    if (n.streamBegin < 0) {
      n.streamBegin = n.streamEnd;
      for (size_t i = m_open.size(); i-- > 0;) {
        if (m_open[i] == &n) {
          m_open.erase(m_open.begin() + static_cast<long>(i));
          break;
        }
      }
    }
  }
  // For two divs holding a and b the units are a, break, b, and the second div begins at 2. A
  // pending edge at the very start or end adds nothing, nor does one that follows a break.
  void Emit(const Unit& u) {
    if (m_pending && !m_units.empty() && !IsBreak(m_units.back())) {
      m_units.push_back(Unit{nullptr, 0});
    }
    m_pending = false;
    if (!m_open.empty()) {
      int at = static_cast<int>(m_units.size());
      for (Node* o : m_open) o->streamBegin = at;
      m_open.clear();
    }
    m_units.push_back(u);
  }

  std::vector<Unit>& m_units;
  unsigned m_stamp;
  bool m_pending = false;
  std::vector<Node*> m_open;
};

}  // namespace

void BuildStream(Node& root, std::vector<Unit>& units, unsigned stamp) {
  Walker w(units, stamp);
  w.Visit(root);
}

std::wstring StreamText(const std::vector<Unit>& units, int begin, int end, bool asCrLf) {
  std::wstring out;
  if (begin < 0) begin = 0;
  if (end > static_cast<int>(units.size())) end = static_cast<int>(units.size());
  for (int i = begin; i < end; ++i) {
    const Unit& u = units[static_cast<size_t>(i)];
    if (IsBreak(u)) {
      if (asCrLf) out += L'\r';
      out += L'\n';
    } else {
      out += static_cast<const TextNode*>(u.node)->text[static_cast<size_t>(u.index)];
    }
  }
  return out;
}

}  // namespace pv::detail
