#include "app/PageRanges.h"

#include <cwctype>
#include <exception>
#include <string>

void CStateAutoTransMgr::AddState(int state) { m_states.insert(state); }

void CStateAutoTransMgr::AddTransition(int from, int input, int to) {
  m_transitions[std::make_pair(from, input)] = to;
}

void CStateAutoTransMgr::SetCurrentState(int state) {
  if (m_states.count(state)) m_current = state;
}

bool CStateAutoTransMgr::Next(int input, int* next) const {
  const auto found = m_transitions.find(std::make_pair(m_current, input));
  const bool known = found != m_transitions.end();
  if (next) *next = known ? found->second : 0;
  return known;
}

bool CPageRangeList::Append(int first, int last) {
  try {
    // Grown by doubling here, not by the vector's own rule, so the capacity is the same on
    // every standard library.
    if (m_ranges.size() == m_ranges.capacity())
      m_ranges.reserve(m_ranges.empty() ? 1 : m_ranges.capacity() * 2);
  } catch (const std::exception&) {
    return false;  // bad_alloc or length_error: the list stays as it was
  }
  m_ranges.push_back(ZQPageRange{first, last});
  return true;
}

void CPageRangeList::Clear() { std::vector<ZQPageRange>().swap(m_ranges); }

namespace {

enum : int { kExpectNumber = 0, kInNumber = 1, kAfterDash = 2 };
enum : int { kInputDigit = 0, kInputDash = 1, kInputComma = 2 };

void BuildRangeAutomaton(CStateAutoTransMgr* automaton) {
  automaton->AddState(kExpectNumber);
  automaton->AddState(kInNumber);
  automaton->AddState(kAfterDash);
  automaton->AddTransition(kExpectNumber, kInputDigit, kInNumber);
  automaton->AddTransition(kExpectNumber, kInputDash, kAfterDash);
  automaton->AddTransition(kInNumber, kInputDigit, kInNumber);
  automaton->AddTransition(kInNumber, kInputDash, kAfterDash);
  automaton->AddTransition(kInNumber, kInputComma, kExpectNumber);
  automaton->AddTransition(kAfterDash, kInputDigit, kInNumber);
  automaton->AddTransition(kAfterDash, kInputComma, kExpectNumber);
  automaton->SetCurrentState(kExpectNumber);
}

bool Fallback(int pageCount, CPageRangeList* out) {
  out->Clear();
  out->Append(1, pageCount);
  return false;
}

}  // namespace

bool ParsePageRanges(const wchar_t* text, int pageCount, CPageRangeList* out) {
  if (!out) return false;
  out->Clear();
  CStateAutoTransMgr automaton;
  BuildRangeAutomaton(&automaton);
  std::wstring walk = text ? text : L"";
  walk += L',';
  // Numbers are capped just past the page count: anything larger is refused below, and the
  // value can never overflow.
  const long long cap = static_cast<long long>(pageCount > 0 ? pageCount : 0) + 1;
  long long num = 0, start = 0, end = 0;
  bool startGiven = false;  // a written first page 0 must fail, not become the last page
  bool readToEnd = true;
  for (size_t i = 0; i < walk.size(); ++i) {
    const wchar_t c = walk[i];
    if (c == L' ') continue;
    int input;
    int digit = 0;
    if (c == L'-') {
      input = kInputDash;
    } else if (c == L',') {
      input = kInputComma;
    } else if (c >= L'0' && c <= L'9') {
      input = kInputDigit;
      digit = c - L'0';
    } else {
      readToEnd = false;  // a character the ranges never hold (a full-width comma, a letter)
      break;
    }
    const int previous = automaton.GetCurrentState();
    int next = 0;
    if (!automaton.Next(input, &next)) {
      // Refusing the comma appended above only means the text ended on one of its own.
      readToEnd = i + 1 == walk.size();
      break;
    }
    automaton.SetCurrentState(next);
    if (previous == kExpectNumber && next == kAfterDash) {
      start = 1;  // a range written without a first page starts at page 1
      startGiven = true;
    } else if ((previous == kExpectNumber || previous == kAfterDash) && next == kInNumber) {
      num = digit;
    } else if (previous == kInNumber && next == kInNumber) {
      num = num * 10 + digit;
      if (num > cap) num = cap;
    } else if (previous == kInNumber && next == kAfterDash) {
      start = num;
      startGiven = true;
      num = 0;
    } else if (previous == kInNumber && next == kExpectNumber) {
      end = num;
      if (!startGiven) start = num;
      num = 0;
      out->Append(static_cast<int>(start), static_cast<int>(end));
      start = end = 0;
      startGiven = false;
    } else if (previous == kAfterDash && next == kExpectNumber) {
      end = pageCount;  // a range written without a last page ends at the last page
      out->Append(static_cast<int>(start), static_cast<int>(end));
      start = end = 0;
      startGiven = false;
    }
  }
  if (!readToEnd || out->Count() == 0) return Fallback(pageCount, out);
  for (int i = 0; i < out->Count(); ++i) {
    const ZQPageRange& r = (*out)[i];
    if (r.from < 1 || r.from > pageCount || r.to < 1 || r.to > pageCount || r.from > r.to)
      return Fallback(pageCount, out);
  }
  return true;
}
