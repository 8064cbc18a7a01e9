// What one reading view keeps of its book search: the options of the last Find, the snapshot of
// the layout's pages the run walks, and the hits it found.
//
// Threads: the UI thread fills the options and the snapshot only while no run exists (the
// searcher stops the old run first); the run's task thread appends hits while the UI thread
// reads them, so the hit list is guarded by its own lock and read by copy.
#pragma once

#include <windows.h>

#include <vector>

#include "WString.h"
#include "kit/Handles.h"
#include "pages/TxtSearchHit.h"
#include "winlayer/CritSec.h"

class SearchState {
 public:
  SearchState() = default;
  SearchState(const SearchState&) = delete;
  SearchState& operator=(const SearchState&) = delete;

  // Options of the current search (UI thread, while no run exists).
  CWString searchText;
  int active = 0;
  int matchCase = 0;
  int startPage = -1;  // 1-based; -1 for the current page
  int continueFromLastHit = 0;
  // The layout's pages, each a list of line ends (Snapshot).
  std::vector<std::vector<int>> pages;
  // The running task's stop event (not owned).
  HANDLE stopEvent = nullptr;

  void ClearHits();
  void AppendHit(const SearchHit& hit);
  // Appends and tells whether the list now holds exactly one hit.
  bool AppendHitIsFirst(const SearchHit& hit);
  int HitCount() const;
  // A copy of hit i (1-based); the empty record (page 0, empty text) outside the list.
  SearchHit GetHit(int i) const;
  std::vector<SearchHit> CopyHits() const;

  // The wake event: made by a run that waits for the layout, closed at the run's end; Wake()
  // sets it while it exists and does nothing otherwise (the view calls it when the layout
  // completes, whether or not a run waits).
  HANDLE OpenWake();
  void CloseWake();
  void Wake();

 private:
  mutable wl::CCritSec m_lock;
  std::vector<SearchHit> m_hits;
  kit::CHandle m_wake;
};
