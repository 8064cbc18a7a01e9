#pragma once
// The node base shared by elements and text (internal to the layer; hosts use CElement).
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace pv {

class CDocument;
class CElement;

namespace detail {

// Shared by a document and every node it made; cleared when the document goes away, so that
// nodes a host still holds turn inert instead of reaching a dead document.
struct DocLink {
  CDocument* doc = nullptr;
};

struct Node : std::enable_shared_from_this<Node> {
  enum class Kind { kElement, kText };
  Node(Kind k, std::shared_ptr<DocLink> l) : kind(k), link(std::move(l)) {}
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  CDocument* Doc() const { return link ? link->doc : nullptr; }

  const Kind kind;
  std::shared_ptr<DocLink> link;
  CElement* parent = nullptr;
  bool inTree = false;        // below the document's body (or the body itself)

  // Place in the document's text stream, valid while streamStamp is the document's.
  unsigned streamStamp = 0;
  int streamBegin = 0;
  int streamEnd = 0;
};

// A run of text. '\n' in the text is a line break (the text is stored with "\r\n" and "\r"
// already turned into '\n').
struct TextNode : Node {
  explicit TextNode(std::shared_ptr<DocLink> l) : Node(Kind::kText, std::move(l)) {}
  std::wstring text;
  std::vector<COLORREF> back;  // highlight colour per character (empty: none anywhere)

  // Measurement cache: advances of each character in the font named by measuredFont.
  std::vector<int> advance;
  int measuredFont = -1;
  unsigned measuredLayout = 0;  // layout pass that last placed this text
  // Placement (per character): line index, x in document pixels.
  std::vector<int> line;
  std::vector<int> x;
};

// One position of a document's text stream: a character of a text node (a '\n' there is a
// break), a <br> (node is the element, index 0), or a break between two blocks (node null).
struct Unit {
  Node* node = nullptr;
  int index = 0;
};

}  // namespace detail
}  // namespace pv
