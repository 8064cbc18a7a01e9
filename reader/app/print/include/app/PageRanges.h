// Typed page ranges ("1,3,5-17", "-5", "18-") and the small automaton that reads them.
#pragma once

#include <windows.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "ZQDocTypes.h"

// A finite automaton over integer states and inputs. Next only looks the transition up; the
// caller moves the automaton with SetCurrentState.
class CStateAutoTransMgr {
 public:
  CStateAutoTransMgr() = default;
  virtual ~CStateAutoTransMgr() = default;

  void AddState(int state);
  void AddTransition(int from, int input, int to);
  // Ignored unless the state was added.
  void SetCurrentState(int state);
  int GetCurrentState() const { return m_current; }
  // The target of (current state, input) in *next and true; 0 and false without one.
  bool Next(int input, int* next) const;

 private:
  std::set<int> m_states;
  std::map<std::pair<int, int>, int> m_transitions;
  int m_current = 0;
};

// A list of page ranges: count and a capacity that doubles from 1 as ranges are appended. Its
// array is what IZQReadController::Print reads.
class CPageRangeList {
 public:
  CPageRangeList() = default;
  CPageRangeList(const CPageRangeList&) = delete;
  CPageRangeList& operator=(const CPageRangeList&) = delete;

  // False when the array cannot grow (the list is left as it was).
  bool Append(int first, int last);
  // Frees the array.
  void Clear();
  int Count() const { return static_cast<int>(m_ranges.size()); }
  int Capacity() const { return static_cast<int>(m_ranges.capacity()); }
  const ZQPageRange* Data() const { return m_ranges.data(); }
  const ZQPageRange& operator[](int index) const { return m_ranges[index]; }

 private:
  std::vector<ZQPageRange> m_ranges;
};

// Reads typed ranges against a page count. A text it cannot read to its end, a range outside
// 1..pageCount, a reversed range or no range at all fail: *out then holds {1, pageCount}.
bool ParsePageRanges(const wchar_t* text, int pageCount, CPageRangeList* out);
