/*
 * Turns the outline of an open PDF into a tree of plain nodes, each with a title, a page number
 * and its kids. ReadOutline hands the top list to Reader, which walks it depth first and calls
 * Title and DestinationPage for each item. One set of seen object numbers and one item count serve
 * the whole walk, so loops and size are checked across all levels.
 */
#include "library/OutlineTree.h"

#include <set>

#include "Link.h"
#include "Outline.h"
#include "PDFDoc.h"
#include "goo/GooString.h"
#include "kit/Guard.h"

namespace pdfengine {
namespace {

std::wstring Title(const OutlineItem* item) {
  std::wstring text;
  const Unicode* u = item->getTitle();
  const int n = item->getTitleLength();
  // The limit counts UTF-16 units before each character, so a pair added at 511 ends at 513.
  for (int i = 0; u && i < n && text.size() < 512; ++i) {
    Unicode c = u[i];
    if (c < 0x20 || c == 0x7F) c = L' ';  // line breaks and controls in titles show as blanks
    if (c >= 0x10000 && c <= 0x10FFFF) {
      // Splits into a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D and 0xDE00. Lone
      // surrogates and values above 0x10FFFF are dropped.
      c -= 0x10000;
      text += static_cast<wchar_t>(0xD800 + (c >> 10));
      text += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
    } else if (c < 0x10000 && (c < 0xD800 || c > 0xDFFF)) {
      text += static_cast<wchar_t>(c);
    }
  }
  return text;
}

int DestinationPage(PDFDoc* doc, const OutlineItem* item) {
  const LinkAction* action = item->getAction();
  if (!action || action->getKind() != actionGoTo) return 0;
  const LinkGoTo* go = static_cast<const LinkGoTo*>(action);
  // Owns a looked-up destination until the return, since dest merely points into it.
  std::unique_ptr<LinkDest> named;
  const LinkDest* dest = go->getDest();
  if (!dest && go->getNamedDest()) {
    named = doc->findDest(go->getNamedDest());
    dest = named.get();
  }
  if (!dest || !dest->isOk()) return 0;
  int page = dest->isPageRef() ? doc->findPage(dest->getPageRef()) : dest->getPageNum();
  // Pages count from 1, so 0 can mean that the item leads nowhere in this document.
  return page >= 1 && page <= doc->getNumPages() ? page : 0;
}

struct Reader {
  PDFDoc* doc;
  std::set<int> seen;  // object numbers already read: an item met twice is a loop
  int items = 0;

  void Read(const std::vector<OutlineItem*>* list, int depth, std::vector<OutlineNode>* out) {
    if (!list || depth >= kOutlineMaxDepth) return;
    for (OutlineItem* item : *list) {
      if (!item || items >= kOutlineMaxItems) return;
      // Recorded before the kids are read, so a descendant that points back here is skipped.
      if (!seen.insert(item->getRefNum()).second) continue;
      ++items;
      OutlineNode node;
      node.title = Title(item);
      node.page = DestinationPage(doc, item);
      if (item->hasKids()) {
        // Kids are loaded on opening, so this must come before getKids.
        item->open();
        Read(item->getKids(), depth + 1, &node.kids);
      }
      out->push_back(std::move(node));
    }
  }
};

}  // namespace

std::vector<OutlineNode> ReadOutline(PDFDoc* doc) {
  std::vector<OutlineNode> nodes;
  if (!doc) return nodes;
  kit::GuardedRun([&] {
    Outline* outline = doc->getOutline();
    if (!outline) return;
    Reader reader{doc, {}, 0};
    reader.Read(outline->getItems(), 0, &nodes);
  });
  return nodes;
}

}  // namespace pdfengine
