/*
 * Converts the reading history between records and XML text. Writing builds a wide-character
 * rapidxml tree and prints it; reading parses to a narrow tree and copies the attributes out. Both
 * directions apply XmlCanCarry to the text fields, so what is written can be read back.
 */
#include "HistoryXml.h"

#include "XmlText.h"
#include "ZQTextUtil.h"

using namespace rapidxml;

// SaveRecord asks this before storing, because a single unfit record makes WriteHistoryXml refuse
// the whole list.
bool HistoryRecordStorable(const COpenHistoryVesp& record) {
  // size is a number, written with "%d".
  return XmlCanCarry(record.name) && XmlCanCarry(record.local_path) && XmlCanCarry(record.date) &&
         XmlCanCarry(record.cover_path) && XmlCanCarry(record.progress);
}

bool WriteHistoryXml(const std::vector<COpenHistoryVesp>& records, CWString& text) {
  xml_document<wchar_t> doc;
  // rapidxml keeps pointers to names and values instead of copies. The number texts therefore live
  // here until PrintXml is done, in a vector sized up front so that they never move.
  std::vector<CWString> sizes(records.size());

  xml_node<wchar_t>* history = doc.allocate_node(node_element, L"history");
  doc.append_node(history);
  xml_node<wchar_t>* meta = doc.allocate_node(node_element, L"meta");
  meta->append_attribute(doc.allocate_attribute(L"version", L"1.0"));
  history->append_node(meta);
  xml_node<wchar_t>* data = doc.allocate_node(node_element, L"data");
  history->append_node(data);

  for (size_t i = 0; i < records.size(); ++i) {
    const COpenHistoryVesp& r = records[i];
    if (!HistoryRecordStorable(r)) return false;
    sizes[i].Format(L"%d", r.size);
    xml_node<wchar_t>* item = doc.allocate_node(node_element, L"item");
    const struct {
      const wchar_t* name;
      const CWString& value;
    } attributes[] = {
        {L"name", r.name},   {L"local_path", r.local_path}, {L"date", r.date},
        {L"size", sizes[i]}, {L"cover_path", r.cover_path}, {L"progress", r.progress},
    };
    for (const auto& a : attributes) {
      item->append_attribute(
          doc.allocate_attribute(a.name, a.value.GetString(), 0, a.value.GetLength()));
    }
    data->append_node(item);
  }
  text = PrintXml(doc);
  return true;
}

bool ReadHistoryXml(const CWString& text, std::vector<COpenHistoryVesp>& records, int* skipped) {
  // Declared before doc so that it is destroyed after it: rapidxml nodes point into the text they
  // were parsed from.
  std::vector<char> bytes;
  xml_document<char> doc;
  if (!ParseXmlText(text, bytes, doc)) return false;
  xml_node<char>* history = doc.first_node("history");
  if (!history || !history->first_node("meta")) return false;
  xml_node<char>* data = history->first_node("data");
  if (!data) return false;

  static const char* const kNames[6] = {"name", "local_path", "date",
                                        "size", "cover_path", "progress"};
  // Child elements are taken whatever their name; comments and other non-element nodes are passed
  // over without being counted as skipped.
  for (xml_node<char>* item = data->first_node(); item; item = item->next_sibling()) {
    if (item->type() != node_element) continue;
    CWString values[6];
    bool complete = true;
    // Stops at the first missing or unfit attribute. The positions in values follow kNames, so the
    // two must change together with the assignments below.
    for (int i = 0; i < 6 && complete; ++i) {
      complete = XmlAttribute(item, kNames[i], values[i]) && XmlCanCarry(values[i]);
    }
    if (!complete) {
      // One damaged item costs only itself.
      if (skipped) ++*skipped;
      continue;
    }
    COpenHistoryVesp record;
    record.name = values[0];
    record.local_path = values[1];
    record.date = values[2];
    record.size = LeadingDecimal(values[3]);
    record.cover_path = values[4];
    record.progress = values[5];
    records.push_back(std::move(record));
  }
  return true;
}
