// The window thread's side of a search: the hits the worker found so far, in the order found
// (from the start page on, wrapping), the one on show, and when the reader hears the count.
// A new search drops the hits of the one before; hits of an older run that were still on
// their way are told apart by the run's generation.
#pragma once

#include <string>
#include <vector>

#include "text/TextWorker.h"

namespace pdfengine {

class PdfSearch {
 public:
  struct Hit {
    int page = 0;  // 0-based
    int start = 0;
    int end = 0;
    std::wstring text;  // the units [start, end) of the page's text, as the worker found them
  };

  // A new run; its generation goes with the query to the worker.
  int Begin();
  // No run and no hits.
  void End();
  bool Active() const { return m_active; }
  int Generation() const { return m_generation; }

  struct Taken {
    bool firstHit = false;  // the list has just got its first hit
    bool report = false;    // the count is due (every 50 pages searched, and at the end)
  };
  Taken Take(const TextWorker::Results& results);

  int Count() const { return static_cast<int>(m_hits.size()); }
  int Current() const { return m_current; }  // 1-based, 0 before the first step
  bool Finished() const { return m_finished; }
  // One hit on from the current one, after the last the first (before the first the last);
  // false without hits. wrapped tells whether it went round.
  bool Step(bool forward, bool* wrapped = nullptr);
  // The hit on show, or null (none yet, or hidden by a click elsewhere).
  const Hit* Shown() const;
  void Hide() { m_shown = false; }

 private:
  void Reset(bool active);

  bool m_active = false;
  int m_generation = 0;
  std::vector<Hit> m_hits;
  int m_current = 0;
  bool m_shown = false;
  int m_searched = 0;
  bool m_finished = false;
};

}  // namespace pdfengine
