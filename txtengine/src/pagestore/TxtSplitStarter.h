// The split starter: turns a store's wish for pages into a split request.
// Implemented by the page layouts (they fill a SplitRequest with their geometry and hand it to
// their CSplitPageStrategyHandler); called by the page stores' BeginLayout, SplitBlock and
// ContinueSplit.
#pragma once

#include "WString.h"

class ITxtSplitStarter {
 public:
  // Splits textOrPath (a file when fromFile) whose first character is the document's
  // baseOffset; lastBlock when it runs to the end of the document.
  virtual void FireSplitPage(const CWString& textOrPath, int baseOffset, bool fromFile,
                             bool lastBlock) = 0;

 protected:
  ~ITxtSplitStarter() = default;
};
