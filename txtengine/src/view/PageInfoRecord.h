// The page-info record: the text the frame keeps as a book's extend_info so that a reopened
// book adopts its page ends instead of splitting again. An XML document, root "fileinfo",
// one child "pageinfo" whose attribute "data" reads (key){single ends}[double ends].
#pragma once

#include <vector>

#include "WString.h"

// Appends one _wtol value per comma-separated field: "5,,7" gives 5, 0, 7; a trailing comma
// adds nothing.
void ParseIntList(const CWString& text, std::vector<int>& table);

class CPageInfoRecord {
 public:
  // The record before its first write.
  static const wchar_t kEmptyRecord[];

  // Takes a stored record for the book whose content key is key: 1 (nothing changed) for an
  // empty text, else 0. Tables load only under a matching key; a table left empty becomes {0}.
  int Read(const CWString& text, const CWString& key);
  // Read before the content key is known: the tables load under whatever key the record
  // names, until Confirm says whether it is the text's.
  int ReadPending(const CWString& text);
  // The content key is known: pending tables of another key become {0}, as Read makes them.
  // True when the tables stay (or none was pending).
  bool Confirm(const CWString& key);
  bool IsPending() const { return m_pending; }
  // Stores ends as the table of one mode (doubleView) under key when their count differs from
  // the table kept for that mode; false when nothing was written.
  bool Save(const std::vector<int>& ends, bool doubleView, const CWString& key);

  const CWString& Text() const { return m_record; }
  std::vector<int>& SingleTable() { return m_single; }
  std::vector<int>& DoubleTable() { return m_double; }

  // A stored table the text of textLength characters can use: ascending non-negative ends
  // none past the text; {0} (split again) otherwise.
  static std::vector<int> Usable(const std::vector<int>& table, int textLength);

 private:
  // The data attribute of the kept record; empty when it has none or does not parse.
  CWString KeptData() const;
  void Write(const CWString& data);

  CWString m_record;
  bool m_pending = false;
  CWString m_pendingKey;  // the key the pending record names
  std::vector<int> m_single;
  std::vector<int> m_double;
};
