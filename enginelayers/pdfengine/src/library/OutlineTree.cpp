/*
 * Turns the library's outline into plain nodes that no longer depend on the document. ReadOutline
 * starts a Reader under the guard, and the Reader goes depth first, taking each item's title and
 * destination before its kids. The set of seen items and the item count are shared by all levels,
 * so the limits hold for the whole tree.
 */
#include "library/OutlineTree.h"

#include <set>

#include "Link.h"
#include "Outline.h"
#include "PDFDoc.h"
#include "Page.h"
#include "goo/GooString.h"
#include "kit/Guard.h"

namespace pdfengine {
namespace {

std::wstring Title(const OutlineItem* item) {
  std::wstring text;
  const Unicode* u = item->getTitle();
  const int n = item->getTitleLength();
  // The limit counts UTF-16 units and is checked before each character, so a final surrogate pair
  // can make it 513.
  for (int i = 0; u && i < n && text.size() < 512; ++i) {
    Unicode c = u[i];
    if (c < 0x20 || c == 0x7F) c = L' ';  // line breaks and controls in titles show as blanks
    if (c >= 0x10000 && c <= 0x10FFFF) {
      // Splits the character into a surrogate pair: 0x1F600 becomes 0xF600, then 0xD83D and
      // 0xDE00.
      c -= 0x10000;
      text += static_cast<wchar_t>(0xD800 + (c >> 10));
      text += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
    } else if (c < 0x10000 && (c < 0xD800 || c > 0xDFFF)) {
      // Lone surrogates and values above 0x10FFFF match neither branch and are dropped.
      text += static_cast<wchar_t>(c);
    }
  }
  return text;
}

// The destination's place down the page as it stands (its own turn), from the top or left the
// destination names, in ten-thousandths; 0 where it names none.
int PlaceOnPage(PDFDoc* doc, int page, const LinkDest* dest) {
  const bool top = dest->getChangeTop() && (dest->getKind() == destXYZ ||
      dest->getKind() == destFitH || dest->getKind() == destFitBH || dest->getKind() == destFitR);
  const bool left = dest->getChangeLeft() && (dest->getKind() == destXYZ ||
      dest->getKind() == destFitV || dest->getKind() == destFitBV || dest->getKind() == destFitR);
  Page* p = doc->getPage(page);
  if (!p || !p->getCropBox()) return 0;
  const PDFRectangle& box = *p->getCropBox();
  const int turn = ((p->getRotate() % 360) + 360) % 360;
  // PDF coordinates grow upwards, so the distance from the top is y2 minus the destination's top:
  // 600 in a box from 0 to 800 gives 0.25, stored as 2500. On a page turned by 90 the left edge is
  // shown at the top, so the left value counts instead.
  double from = -1;
  if ((turn == 0 || turn == 180) && top && box.y2 > box.y1)
    from = (turn == 0 ? box.y2 - dest->getTop() : dest->getTop() - box.y1) / (box.y2 - box.y1);
  else if ((turn == 90 || turn == 270) && left && box.x2 > box.x1)
    from = (turn == 90 ? dest->getLeft() - box.x1 : box.x2 - dest->getLeft()) / (box.x2 - box.x1);
  if (!(from > 0)) return 0;  // also NaN
  return from >= 1 ? 9999 : static_cast<int>(from * 10000);
}

void ReadDestination(PDFDoc* doc, const OutlineItem* item, OutlineNode* node) {
  const LinkAction* action = item->getAction();
  if (!action || action->getKind() != actionGoTo) return;
  const LinkGoTo* go = static_cast<const LinkGoTo*>(action);
  // Owns a destination looked up by name until the end of the function; one held by the action
  // itself is only borrowed.
  std::unique_ptr<LinkDest> named;
  const LinkDest* dest = go->getDest();
  if (!dest && go->getNamedDest()) {
    named = doc->findDest(go->getNamedDest());
    dest = named.get();
  }
  if (!dest || !dest->isOk()) return;
  int page = dest->isPageRef() ? doc->findPage(dest->getPageRef()) : dest->getPageNum();
  // Leaving here keeps page and place at 0, so the item stays in the outline as a title without a
  // target.
  if (page < 1 || page > doc->getNumPages()) return;
  node->page = page;
  node->place = PlaceOnPage(doc, page, dest);
}

struct Reader {
  PDFDoc* doc;
  std::set<int> seen;  // object numbers already read: an item met twice is a loop
  int items = 0;

  void Read(const std::vector<OutlineItem*>* list, int depth, std::vector<OutlineNode>* out) {
    if (!list || depth >= kOutlineMaxDepth) return;
    for (OutlineItem* item : *list) {
      if (!item || items >= kOutlineMaxItems) return;
      // A repeated item is skipped with its kids, and its siblings still follow.
      if (!seen.insert(item->getRefNum()).second) continue;
      ++items;
      OutlineNode node;
      node.title = Title(item);
      ReadDestination(doc, item, &node);
      if (item->hasKids()) {
        // The library loads the kids on opening the item, so this must come before getKids.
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
