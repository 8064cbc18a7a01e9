/*
 * Converts between a bookmark list and its stored text, using a narrow-character tree to read and
 * a wide-character tree to write. Reading adds to the list it is given; writing builds bookmark,
 * meta and data, the three elements reading demands, even for a null list.
 */
#include "BookmarkXml.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <vector>

#include "CZQBookMarkImpl.h"
#include "XmlText.h"
#include "ZVPtr.h"

bool ReadBookmarkXml(const CWString& text, IZVList* list) {
  if (!list) return false;
  // RapidXML nodes point into the text they were parsed from, so bytes is declared before doc and
  // outlives it.
  std::vector<char> bytes;
  // The parser's node pool is too big for the stack.
  auto doc = std::make_unique<rapidxml::xml_document<char>>();
  if (!ParseXmlText(text, bytes, *doc)) return false;
  const rapidxml::xml_node<char>* root = doc->first_node("bookmark");
  if (!root || !root->first_node("meta")) return false;
  const rapidxml::xml_node<char>* data = root->first_node("data");
  if (!data) return false;
  for (const rapidxml::xml_node<char>* node = data->first_node("item"); node;
       node = node->next_sibling()) {
    if (node->type() != rapidxml::node_element) continue;
    CWString label, position;
    if (!XmlAttribute(node, "lable", label) || !XmlAttribute(node, "position", position))
      continue;
    CZVPtr<IZQDocumentBookmark> bookmark =
        CZQBookMarkImpl::Make(label.GetString(), position.GetString());
    if (!bookmark) {
      // An item short of an attribute is skipped above, but a failed creation empties the list,
      // including whatever it held before the call.
      list->RemoveAll();
      return false;
    }
    list->Add(bookmark.p);
  }
  return true;
}

CWString WriteBookmarkXml(IZVList* list) {
  rapidxml::xml_document<wchar_t> doc;
  auto* root = doc.allocate_node(rapidxml::node_element, L"bookmark");
  doc.append_node(root);
  auto* meta = doc.allocate_node(rapidxml::node_element, L"meta");
  meta->append_attribute(doc.allocate_attribute(L"version", L"1.0"));
  root->append_node(meta);
  auto* data = doc.allocate_node(rapidxml::node_element, L"data");
  root->append_node(data);
  const unsigned count = list ? list->GetCount() : 0;
  for (unsigned i = 0; i < count; ++i) {
    CZVPtr<IZVInterface> element;
    if (FAILED(list->GetAt(i, element.Receive())) || !element) continue;
    CZVPtr<IZQDocumentBookmark> bookmark;
    bookmark.QueryFrom(element.p);
    if (!bookmark) continue;
    auto* item = doc.allocate_node(rapidxml::node_element, L"item");
    // The tree keeps pointers to attribute text, so allocate_string copies the label into the
    // document's pool, where it lasts until PrintXml has run.
    item->append_attribute(doc.allocate_attribute(L"lable", doc.allocate_string(bookmark->GetLabel())));
    item->append_attribute(
        doc.allocate_attribute(L"position", doc.allocate_string(bookmark->GetPosition())));
    data->append_node(item);
  }
  return PrintXml(doc);
}
