#pragma once
// A text range over a document's text stream. The stream is the document's text in order:
// each character is one position; a line break (a '\n' of the text or a <br>) and a boundary
// between two blocks that both hold text are one position each, read back as "\r\n" by
// GetText. So moves count a break as one character, and the length of GetText with every
// '\r' removed is the number of positions the range spans.
//
// A range keeps its ends tied to the text they point into; when that text is replaced, the
// end stays in the element that held it (at the same offset, or at its end when the new
// text is shorter); when that element is gone too, at the same stream position (clamped).
#include <windows.h>

#include <memory>
#include <vector>

#include "WString.h"
#include "pageview/PageNode.h"

namespace pv {

class CDocument;
class CElement;
class CTextRange;
using ElementPtr = std::shared_ptr<CElement>;
using RangePtr = std::shared_ptr<CTextRange>;

enum class EndPoints { kStartToStart, kStartToEnd, kEndToStart, kEndToEnd };
// findText flags.
enum : int { kFindMatchCase = 4 };

namespace detail {
struct RangeEnd {
  std::weak_ptr<Node> leaf;   // the text (or <br>) the end points into
  int leafOffset = 0;
  std::weak_ptr<Node> container;  // the element that held it
  int containerOffset = 0;
  int position = 0;  // stream position when last resolved
};
}  // namespace detail

class CTextRange {
 public:
  explicit CTextRange(CDocument* doc);
  CTextRange(const CTextRange&) = delete;
  CTextRange& operator=(const CTextRange&) = delete;

  // Placement.
  HRESULT MoveToElementText(const ElementPtr& element);
  // A zoomed client point of the document window; the range collapses before the character
  // under the point (at the end of the line when right of its text, on the nearest line when
  // between lines). E_FAIL when the document has no text or no layout.
  HRESULT MoveToPoint(POINT client);
  RangePtr Duplicate() const;
  void Collapse(bool toStart = true);
  // Unit "character": a collapsed range grows to cover the character after it; false at the
  // end of the stream and before a break. A wider range is left as it is (true).
  bool Expand(const wchar_t* unit = L"character");
  // Moves by characters; the count actually moved (clamped to the stream). An end moved past
  // the other end pulls it along.
  int MoveStart(const wchar_t* unit, int count);
  int MoveEnd(const wchar_t* unit, int count);
  // -1, 0 or 1: this range's point against the other's (kStartToEnd: this start against the
  // other's end). Ranges of different documents compare as 0.
  int CompareEndPoints(EndPoints how, const CTextRange& other) const;
  // kEndToStart: this end goes to the other's start. An end moved past the other end pulls it.
  void SetEndPoint(EndPoints how, const CTextRange& other);

  CWString GetText() const;
  bool IsCollapsed() const;

  // Searches the range (or, when collapsed, from its point to the end of the document, or to
  // its start backwards) for text; count < 0 searches backwards (the last match first). The
  // magnitude of count is not used. On success the range covers the match.
  bool FindText(const wchar_t* text, int count = 0, int flags = 0);

  // Makes this the document's selection; the view's OnSelectStart may refuse it (false).
  bool Select();

  // Zoomed client rectangles of the document window: one per line the range touches (a
  // collapsed range gives one empty rectangle at its point); none without a layout.
  std::vector<RECT> GetClientRects() const;
  RECT GetBoundingClientRect() const;

  // Background colour of the text ("#92b7dd"); an empty colour removes it. Character counts
  // do not change. S_OK, E_INVALIDARG for a colour that cannot be read.
  HRESULT SetBackColor(const wchar_t* colour);
  // execCommand("BackColor", false, value) in the form the views write it.
  HRESULT ExecCommand(const wchar_t* command, const wchar_t* value);

  // ---- for the layer itself ----
  CDocument* Document() const;
  int StartPosition() const;
  int EndPosition() const;
  void SetPositions(int start, int end);

 private:
  std::shared_ptr<detail::DocLink> m_link;  // the document's link (keeps "document gone" detectable)
  detail::RangeEnd m_start;
  detail::RangeEnd m_end;
};

}  // namespace pv
