// Where the reading view's search runs: the searcher (a later part of the engine) is plugged
// in here. It reports to the view window with MessageSearchFirstHit and MessageSearchProgress.
#pragma once

#include <windows.h>

#include "WString.h"
#include "pages/TxtSearchHit.h"

class CTxtPageHandlerBase;

class ITxtSearcher {
 public:
  virtual ~ITxtSearcher() = default;
  // Starts a run over the handler's book from startPage (1-based).
  virtual void Start(CTxtPageHandlerBase* handler, HWND view, const CWString& text,
                     bool matchCase, int startPage, bool layoutComplete) = 0;
  // The whole book has been split (a waiting run may go on).
  virtual void OnLayoutComplete() {}
  virtual void Stop() = 0;
  virtual int HitCount() const = 0;
  // Hit number index (1-based), null when there is none.
  virtual const SearchHit* GetHit(int index) const = 0;
};
