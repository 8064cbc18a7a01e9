/*
 * Turns filter text into a tree of filters and matches that tree against the set of tags of an
 * entry. Parsing goes down three levels, from groups split at whitespace to alternatives split at
 * ";" to terms joined by "+" and "-", and each level folds its results into one filter or null.
 * Matching walks the tree from the root, and the tree owns its nodes.
 */
#include "LogFilter.h"

#include <utility>

LogTagSet BuildTagSet(const wchar_t* tag) {
  LogTagSet set;
  if (!tag) return set;
  std::wstring piece;
  for (const wchar_t* p = tag;; ++p) {
    // The terminating null also ends a piece, so the last tag is stored before the loop stops:
    // "a;;b" gives a and b.
    if (*p == L';' || *p == 0) {
      if (!piece.empty()) set.insert(piece);
      piece.clear();
      if (*p == 0) break;
    } else {
      piece += *p;
    }
  }
  return set;
}

bool CCompositor::Add(std::unique_ptr<CLogFilter>&& child) {
  if (!child) return false;
  m_children.push_back(std::move(child));
  return true;
}

void CCompositor::Clear() { m_children.clear(); }

std::unique_ptr<CLogFilter> CCompositor::PopFront() {
  if (m_children.empty()) return nullptr;
  std::unique_ptr<CLogFilter> first = std::move(m_children.front());
  m_children.erase(m_children.begin());
  return first;
}

bool CAndFilter::Match(const LogTagSet& tags) const {
  // Without children this matches everything, whereas COrFilter matches nothing.
  for (const std::unique_ptr<CLogFilter>& c : m_children)
    if (!c->Match(tags)) return false;
  return true;
}

bool COrFilter::Match(const LogTagSet& tags) const {
  for (const std::unique_ptr<CLogFilter>& c : m_children)
    if (c->Match(tags)) return true;
  return false;
}

bool CNotFilter::Add(std::unique_ptr<CLogFilter>&& child) {
  if (!m_children.empty()) return false;
  return CCompositor::Add(std::move(child));
}

bool CNotFilter::Match(const LogTagSet& tags) const {
  // Without a child this matches nothing rather than everything.
  return !m_children.empty() && !m_children.front()->Match(tags);
}

namespace {

typedef std::unique_ptr<CLogFilter> FilterPtr;

// A combination of one member is that member; of none, nothing.
template <class Combination>
FilterPtr Combine(std::vector<FilterPtr>& members) {
  if (members.empty()) return nullptr;
  // The member is moved out, so the caller's vector holds a null pointer afterwards.
  if (members.size() == 1) return std::move(members.front());
  auto combined = std::make_unique<Combination>();
  for (FilterPtr& m : members) combined->Add(std::move(m));
  return combined;
}

// Cuts at runs of the separators, skipping empty pieces.
std::vector<std::wstring> Split(const std::wstring& text, const wchar_t* separators) {
  std::vector<std::wstring> pieces;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t start = text.find_first_not_of(separators, pos);
    if (start == std::wstring::npos) break;
    size_t end = text.find_first_of(separators, start);
    if (end == std::wstring::npos) end = text.size();
    pieces.push_back(text.substr(start, end - start));
    pos = end;
  }
  return pieces;
}

// Terms joined by "+" (and) and "-" (and not).
FilterPtr BuildAlternative(const std::wstring& alt) {
  std::vector<FilterPtr> terms;
  size_t pos = 0;
  while (pos < alt.size()) {
    size_t start = alt.find_first_not_of(L"+-", pos);
    // Operators with no tag after them are dropped, so "a+" is just a.
    if (start == std::wstring::npos) break;
    std::wstring run = alt.substr(pos, start - pos);
    size_t end = alt.find_first_of(L"+-", start);
    if (end == std::wstring::npos) end = alt.size();
    // Only the first two characters of the run count. "a-b" and "a+-b" both negate b, as does a
    // leading "-b"; a leading "+-b" does not, and "--b" negates once.
    bool negated =
        (!run.empty() && run[0] == L'-') || (!terms.empty() && run.size() > 1 && run[1] == L'-');
    FilterPtr term = std::make_unique<CTagFilter>(alt.substr(start, end - start));
    if (negated) {
      auto n = std::make_unique<CNotFilter>();
      n->Add(std::move(term));
      term = std::move(n);
    }
    terms.push_back(std::move(term));
    pos = end;
  }
  return Combine<CAndFilter>(terms);
}

FilterPtr BuildGroup(const std::wstring& group) {
  std::vector<FilterPtr> alternatives;
  // An alternative made only of operators yields null and is skipped, so it doesn't widen or
  // narrow the group.
  for (const std::wstring& alt : Split(group, L";"))
    if (FilterPtr f = BuildAlternative(alt)) alternatives.push_back(std::move(f));
  return Combine<COrFilter>(alternatives);
}

}  // namespace

// "a;b c-d" passes entries that have a or b, and also have c but not d.
std::unique_ptr<CLogFilter> BuildTagFilter(const std::wstring& value) {
  std::vector<FilterPtr> groups;
  for (const std::wstring& group : Split(value, L" \t\r\n"))
    if (FilterPtr f = BuildGroup(group)) groups.push_back(std::move(f));
  return Combine<CAndFilter>(groups);
}
