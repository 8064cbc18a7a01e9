/*
 * Reads stored page ends out of an XML record and writes new ones back into it. Read and
 * ReadPending pull the data attribute out with DataOf, cut it up with Between and fill the two
 * tables through ParseIntList. Save goes the other way: it formats the new table, carries over the
 * other mode's table and lets Write replace the pageinfo node. The record is held as text and
 * parsed afresh for each of these steps, and the content key decides whether its tables count.
 */
#include "view/PageInfoRecord.h"

#include <rapidxml/rapidxml.hpp>
#include <rapidxml/rapidxml_print.hpp>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

namespace {

typedef rapidxml::xml_document<wchar_t> XmlDoc;
typedef rapidxml::xml_node<wchar_t> XmlNode;

// Parses a copy of text into doc (whose strings point into buffer); false on a parse error.
bool ParseCopy(const CWString& text, std::vector<wchar_t>& buffer, XmlDoc& doc) {
  // rapidxml parses in place and writes into its input, which must end in a null, so it gets a
  // private copy.
  buffer.assign(text.GetString(), text.GetString() + text.GetLength());
  buffer.push_back(L'\0');
  try {
    doc.parse<0>(buffer.data());
  } catch (const rapidxml::parse_error&) {
    return false;
  }
  return true;
}

// The text between the first open and the first close after it; found tells whether both
// were there.
CWString Between(const CWString& text, wchar_t open, wchar_t close, bool* found) {
  // For "(k){5,9}[9]" with braces this gives "5,9"; for "{}" it gives an empty text with found
  // true.
  int from = text.Find(open);
  int to = from < 0 ? -1 : text.Find(close, from + 1);
  *found = from >= 0 && to > from;
  if (!*found) return CWString();
  return text.Mid(from + 1, to - from - 1);
}

// The table must not be empty: the closing bracket is written in place of the comma after the last
// value, so an empty one would stay open. Both callers check this first.
CWString FormatTable(const std::vector<int>& table, wchar_t open, wchar_t close) {
  CWString part(open);
  for (size_t i = 0; i < table.size(); ++i) {
    wchar_t number[16];
    _itow(table[i], number, 10);
    part += number;
    part += i + 1 < table.size() ? L',' : close;
  }
  return part;
}

}  // namespace

const wchar_t CPageInfoRecord::kEmptyRecord[] = L"<fileinfo ></fileinfo >";

void ParseIntList(const CWString& text, std::vector<int>& table) {
  std::wstring field;
  for (int i = 0, n = text.GetLength(); i < n; ++i) {
    wchar_t c = text.GetString()[i];
    if (c == L',') {
      table.push_back(_wtol(field.c_str()));
      field.clear();
    } else {
      field.push_back(c);
    }
  }
  if (!field.empty()) table.push_back(_wtol(field.c_str()));
}

// The data attribute of the first "pageinfo" of the first "fileinfo"; false when text does
// not parse.
static bool DataOf(const CWString& text, CWString* out) {
  out->Empty();
  std::vector<wchar_t> buffer;
  std::unique_ptr<XmlDoc> doc(new XmlDoc);  // the parser's pool is too big for the stack
  if (!ParseCopy(text, buffer, *doc)) return false;
  XmlNode* root = doc->first_node(L"fileinfo");
  XmlNode* info = root ? root->first_node(L"pageinfo") : nullptr;
  rapidxml::xml_attribute<wchar_t>* data = info ? info->first_attribute(L"data") : nullptr;
  // A missing node or attribute still returns true with out empty; false is kept for text that
  // does not parse.
  if (data) *out = CWString(data->value(), static_cast<int>(data->value_size()));
  return true;
}

CWString CPageInfoRecord::KeptData() const {
  CWString data;
  if (!m_record.IsEmpty()) DataOf(m_record, &data);
  return data;
}

int CPageInfoRecord::Read(const CWString& text, const CWString& key) {
  if (text.IsEmpty()) return 1;
  m_record = text;
  CWString data;
  // A record that does not parse is dropped, so that the next Write starts from the empty one
  // instead of failing on it.
  if (!DataOf(m_record, &data)) m_record.Empty();
  if (data.IsEmpty()) return 0;
  bool found = false;
  CWString storedKey = Between(data, L'(', L')', &found);
  if (found && storedKey.Compare(key) == 0) {
    CWString part = Between(data, L'{', L'}', &found);
    if (found) ParseIntList(part, m_single);
    part = Between(data, L'[', L']', &found);
    if (found) ParseIntList(part, m_double);
  } else {
    // Tables of another version of the file: none of them may be adopted.
    m_single.clear();
    m_double.clear();
  }
  // {0} marks a table with nothing stored, the form Usable lets through.
  if (m_single.empty()) m_single.push_back(0);
  if (m_double.empty()) m_double.push_back(0);
  return 0;
}

int CPageInfoRecord::ReadPending(const CWString& text) {
  if (text.IsEmpty()) return 1;
  CWString data;
  bool found = false;
  if (DataOf(text, &data)) m_pendingKey = Between(data, L'(', L')', &found);
  if (!found) m_pendingKey.Empty();
  m_pending = true;
  // The record's own key is passed back in, so the comparison in Read succeeds whenever a key was
  // found.
  return Read(text, m_pendingKey);
}

// Settles a pending read once; later calls return true. An empty key confirms nothing. The record
// text stays, since Save compares its key again before reusing a part of it.
bool CPageInfoRecord::Confirm(const CWString& key) {
  if (!m_pending) return true;
  m_pending = false;
  if (!key.IsEmpty() && m_pendingKey.Compare(key) == 0) return true;
  m_single.assign(1, 0);
  m_double.assign(1, 0);
  return false;
}

bool CPageInfoRecord::Save(const std::vector<int>& ends, bool doubleView, const CWString& key) {
  if (ends.empty()) return false;
  std::vector<int>& own = doubleView ? m_double : m_single;
  if (ends.size() == own.size()) return false;
  CWString keyPart = L"(";
  keyPart += key;
  keyPart += L')';
  // The other mode's part survives only when the kept record belongs to this very file.
  CWString otherPart;
  CWString keptData = KeptData();
  bool found = false;
  CWString keptKey = Between(keptData, L'(', L')', &found);
  if (found && keptKey.Compare(key) == 0) {
    wchar_t open = doubleView ? L'{' : L'[';
    wchar_t close = doubleView ? L'}' : L']';
    CWString kept = Between(keptData, open, close, &found);
    // Printed again from its values, so stray brackets of a damaged record never end up
    // inside the other table.
    std::vector<int> values;
    if (found) ParseIntList(kept, values);
    if (!values.empty()) otherPart = FormatTable(values, open, close);
  }
  CWString ownPart = doubleView ? FormatTable(ends, L'[', L']') : FormatTable(ends, L'{', L'}');
  // Singles come before doubles whichever mode is saved: with "(k){10,20}[20]" kept, saving the
  // double ends 12, 20 under k gives "(k){10,20}[12,20]".
  CWString data = keyPart;
  data += doubleView ? otherPart : ownPart;
  data += doubleView ? ownPart : otherPart;
  own = ends;
  Write(data);
  return true;
}

void CPageInfoRecord::Write(const CWString& data) {
  if (m_record.IsEmpty()) m_record = kEmptyRecord;
  std::vector<wchar_t> buffer;
  std::unique_ptr<XmlDoc> owned(new XmlDoc);
  XmlDoc& doc = *owned;
  // This and the root check below leave the kept record untouched when it cannot be edited.
  if (!ParseCopy(m_record, buffer, doc)) return;
  XmlNode* root = doc.first_node();
  if (!root || !root->name_size() || std::wstring(root->name(), root->name_size()) != L"fileinfo")
    return;
  if (XmlNode* old = root->first_node(L"pageinfo")) root->remove_node(old);
  XmlNode* info = doc.allocate_node(rapidxml::node_element, L"pageinfo");
  // The attribute stores a pointer, not a copy, so the text goes into the document's pool, with
  // its terminator, and lives until printing is done.
  const wchar_t* value = doc.allocate_string(data.GetString(), data.GetLength() + 1);
  info->append_attribute(doc.allocate_attribute(L"data", value, 0, data.GetLength()));
  root->append_node(info);
  std::wstring printed;
  rapidxml::print(std::back_inserter(printed), doc, 0);
  m_record = CWString(printed.data(), static_cast<int>(printed.size()));
}

// For a text of 100 characters {40,100} is usable, while {40,40} and {40,101} both come back as
// {0}. One bad entry discards the whole table.
std::vector<int> CPageInfoRecord::Usable(const std::vector<int>& table, int textLength) {
  bool sane = !table.empty();
  for (size_t i = 0; sane && i < table.size(); ++i) {
    if (table[i] < 0 || table[i] > textLength) sane = false;
    if (i > 0 && table[i] <= table[i - 1]) sane = false;
  }
  if (table.size() == 1 && table[0] == 0) sane = true;  // the "none stored" marker
  return sane ? table : std::vector<int>(1, 0);
}
