// What a page layout asks the split for, and how the results come back to it.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "WString.h"
#include "content/TextArrival.h"
#include "splitcore/PageAssembler.h"

// Copied by value into the split task. Offsets are 0-based indexes into the whole decoded
// text; a line or page end is the index of its last character.
struct SplitRequest {
  int lineWidth = 0;           // px: a line ends before the character that would reach it
  int pageHeight = 0;          // px: lines per page = page height / line height (at least 1)
  int fontSize = 0;            // px: the font is made with height minus this value
  LOGFONTW font = {};          // only its face name is used
  int baseOffset = 0;          // document offset of the text's first character
  HWND replyWindow = nullptr;  // set by the split-program strategy to its result window
  CWString path;               // when not empty the text is loaded from this file
  CWString text;               // the text when the path is empty
  int mode = 1;                // 1 from the layouts; other values always use the split program
  int lineHeight = 1;          // px
  bool lastBlock = true;       // the text runs to the end of the document
  // Characters of the whole document when known, else -1: page ends from the split program
  // beyond it are refused when it reads the file itself.
  int documentLength = -1;
  // The view's text while it still arrives (then text is empty): the split reads it as it
  // comes, from baseOffset on, and ends with it.
  std::shared_ptr<CTextArrival> arrival;
  int arrivalGeneration = 0;

  int LinesPerPage() const { return splitcore::LinesPerPage(pageHeight, lineHeight); }
};

using splitcore::PageBatch;

// The split results, on the UI thread. The vectors stay the caller's; they are freed after the
// call.
class ISplitPageCallback {
 public:
  // Page ends from the split program (one or more calls, appended in order).
  virtual void OnNotifyLayoutResult(std::vector<int>* pageEnds) = 0;
  // A batch of pages from the engine's split; final on the last batch.
  virtual void OnNotifyLineBaseResult(PageBatch* batch, bool final) = 0;
  // The split program has ended on its own: every page end it had has arrived.
  virtual void OnNotifyLayoutFinished() {}

 protected:
  ~ISplitPageCallback() = default;
};
