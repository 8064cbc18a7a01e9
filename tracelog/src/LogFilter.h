// Tag filters: a small boolean expression over an entry's tags that decides which entries a
// device receives.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

// The non-empty pieces of an entry's tag text cut at ";".
typedef std::set<std::wstring> LogTagSet;
LogTagSet BuildTagSet(const wchar_t* tag);

class CLogFilter {
 public:
  virtual bool Match(const LogTagSet& tags) const = 0;
  virtual ~CLogFilter() {}
};

// Owns its children.
class CCompositor {
 public:
  // False for a null child; a child refused stays the caller's (it is not moved from).
  virtual bool Add(std::unique_ptr<CLogFilter>&& child);
  virtual void Clear();
  virtual size_t Count() const { return m_children.size(); }
  // Removes and hands back the first child; null when empty.
  virtual std::unique_ptr<CLogFilter> PopFront();
  virtual ~CCompositor() = default;

 protected:
  std::vector<std::unique_ptr<CLogFilter>> m_children;
};

class CAndFilter : public CLogFilter, public CCompositor {
 public:
  bool Match(const LogTagSet& tags) const override;
};

class COrFilter : public CLogFilter, public CCompositor {
 public:
  bool Match(const LogTagSet& tags) const override;
};

// Holds at most one child.
class CNotFilter : public CLogFilter, public CCompositor {
 public:
  bool Add(std::unique_ptr<CLogFilter>&& child) override;
  bool Match(const LogTagSet& tags) const override;
};

class CTagFilter : public CLogFilter {
 public:
  explicit CTagFilter(std::wstring tag) : m_tag(std::move(tag)) {}
  bool Match(const LogTagSet& tags) const override { return tags.count(m_tag) != 0; }

 private:
  std::wstring m_tag;
};

// The filter of a tag_filter value; null (every entry passes) when it holds no term.
std::unique_ptr<CLogFilter> BuildTagFilter(const std::wstring& value);
