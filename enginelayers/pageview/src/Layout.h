#pragma once
// Layout of a page document in the old browser's quirks semantics that the views rely on:
// block boxes stacked in document order; width and height include the padding; a height is a
// minimum that grows with the content unless overflow is hidden; absolutely positioned boxes
// sit at left/top of their nearest positioned ancestor (else the body) and take no room.
// Inline content breaks into lines before any character that would make the line as wide as
// the content or wider, as the page split does (blanks kept), and at line breaks; every line
// is as tall as the line-height its style states (the tallest on the line), "normal" being
// the font's own height.
#include <windows.h>

#include <string>
#include <vector>

#include "pageview/PageElement.h"

namespace pv {
class CDocument;
namespace detail {

class FontCache;

// The computed style of an element.
struct Computed {
  // inherited
  int fontSize = 16;
  std::wstring fontFamily;
  int lineHeight = 0;  // px; 0 for "normal", the font's own height
  COLORREF color = RGB(0, 0, 0);
  int align = 0;  // 0 left, 1 centre, 2 right
  std::wstring cursor;
  // own
  enum class Display { kBlock, kInline, kNone } display = Display::kBlock;
  bool hasWidth = false, hasHeight = false;
  int width = 0, height = 0;
  int pad[4] = {0, 0, 0, 0};     // left, top, right, bottom
  int margin[4] = {0, 0, 0, 0};  // left, top, right, bottom
  bool overflowHidden = false;
  enum class Position { kStatic, kRelative, kAbsolute } position = Position::kStatic;
  int left = 0, top = 0;
  bool hasBack = false;
  COLORREF back = RGB(255, 255, 255);
  std::wstring image;
  bool repeat = true;
  int zoom = 100;
};

// The style of an element from its declarations, inheriting from parent.
void ComputeStyle(const CElement& e, const Computed& parent, Computed& out);
bool IsInlineTag(const std::wstring& upperTag);

struct Fragment {
  TextNode* node = nullptr;
  int begin = 0, end = 0;  // characters of the node on this line
  int font = 0;
  int lineHeight = 0;  // as in Computed
  COLORREF color = 0;
};

struct LineBox {
  int top = 0, height = 0, baseline = 0;  // baseline: from top
  int left = 0, right = 0;                // content box of the block
  int textRight = 0;                      // end of the last character
  CElement* block = nullptr;
  std::vector<Fragment> frags;
  int firstUnit = -1, endUnit = -1;  // stream positions of its characters [first, end)
  int breakUnit = -1;                // the <br> or '\n' that ended it
};

class Layout {
 public:
  void Run(CDocument& doc, int viewportWidth, int viewportHeight, unsigned stamp);

  std::vector<LineBox> lines;
  int extentWidth = 0, extentHeight = 0;  // of everything laid out
  int viewportWidth = -1, viewportHeight = -1;
  unsigned stamp = 0;
  COLORREF canvas = RGB(255, 255, 255);
  int zoom = 100;

 private:
  struct Inline {
    Node* node;  // text node or <br>
    int font;
    int lineHeight;
    COLORREF color;
  };
  struct Origin {
    int x, y, width;
  };
  int Block(CElement& e, const Computed& parent, int x, int y, int cbWidth, Origin positioned);
  void Lines(std::vector<Inline>& items, CElement& block, const Computed& cs, int x, int& y,
             int width);
  void Collect(CElement& e, const Computed& cs, std::vector<Inline>& items,
               std::vector<CElement*>& inlines);
  void Hide(CElement& e);
  void InlineBox(CElement& e);
  void Grow(const RECT& r);

  CDocument* m_doc = nullptr;
  FontCache* m_fonts = nullptr;
  int m_clipDepth = 0;
};

}  // namespace detail
}  // namespace pv
