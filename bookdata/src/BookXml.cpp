/*
 * Converts a book record to its XML text and back through a rapidxml tree. Writing checks each
 * value before printing the tree; reading collects all eight values before it touches the record.
 * The id, extra and info members are not part of the XML, so a read leaves them as they were.
 */
#include "BookXml.h"

#include "XmlText.h"
#include "ZQTextUtil.h"

using namespace rapidxml;

bool WriteBookXml(const CBookVesp& record, CWString& text) {
  xml_document<wchar_t> doc;
  CWString size;
  size.Format(L"%d", record.size);

  xml_node<wchar_t>* book = doc.allocate_node(node_element, L"book");
  doc.append_node(book);
  xml_node<wchar_t>* meta = doc.allocate_node(node_element, L"meta");
  meta->append_attribute(doc.allocate_attribute(L"version", L"1.0"));
  book->append_node(meta);
  xml_node<wchar_t>* data = doc.allocate_node(node_element, L"data");
  book->append_node(data);
  xml_node<wchar_t>* item = doc.allocate_node(node_element, L"item");
  data->append_node(item);

  // The table refers to the strings without copying them, and rapidxml attributes keep only
  // pointers, so record and size must stay unchanged until PrintXml has run.
  const struct {
    const wchar_t* name;
    const CWString& value;
  } attributes[] = {
      {L"name", record.name},
      {L"local_path", record.local_path},
      {L"date", record.date},
      {L"size", size},
      {L"cover_path", record.cover_path},
      {L"progress", record.progress},
      {L"extend_info", record.extend_info},
      {L"book_mark", record.book_mark},
  };
  for (const auto& a : attributes) {
    // Returning here leaves text untouched, since it is assigned only after the whole tree is
    // built.
    if (!XmlCanCarry(a.value)) return false;
    item->append_attribute(
        doc.allocate_attribute(a.name, a.value.GetString(), 0, a.value.GetLength()));
  }
  text = PrintXml(doc);
  return true;
}

bool ReadBookXml(const CWString& text, CBookVesp& record) {
  // Declared before doc so that it is destroyed after it: rapidxml nodes point into the characters
  // they were parsed from.
  std::vector<char> bytes;
  xml_document<char> doc;
  if (!ParseXmlText(text, bytes, doc)) return false;
  xml_node<char>* book = doc.first_node("book");
  if (!book || !book->first_node("meta")) return false;
  xml_node<char>* data = book->first_node("data");
  xml_node<char>* item = data ? data->first_node("item") : nullptr;
  if (!item) return false;

  CWString values[8];
  // The order must match the assignments from values[0] to values[7] below.
  static const char* const kNames[8] = {"name",       "local_path", "date",        "size",
                                        "cover_path", "progress",   "extend_info", "book_mark"};
  for (int i = 0; i < 8; ++i) {
    if (!XmlAttribute(item, kNames[i], values[i]) || !XmlCanCarry(values[i])) return false;
  }
  record.name = values[0];
  record.local_path = values[1];
  record.date = values[2];
  // Malformed sizes are tolerated: "12kb" gives 12 and "abc" gives 0.
  record.size = LeadingDecimal(values[3]);
  record.cover_path = values[4];
  record.progress = values[5];
  record.extend_info = values[6];
  record.book_mark = values[7];
  return true;
}
