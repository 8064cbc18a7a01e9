/*
 * Turns detected headings into tree items and a matching table of offsets and ids. The overload
 * that takes text runs the detector and passes its offsets and titles to the other, which fills
 * both outputs in one pass, so that an entry of the table has the same id as the item appended
 * with it.
 */
#include "document/ChapterList.h"

#include <string>

#include "ZVPtr.h"
#include "ZvTrakLog.h"
#include "txtchapters/ChapterExtractor.h"

bool BuildChapterList(const CWString& text, IChapterOwner* owner, WeakRefBlock* alive,
                      IZVTree* tree, std::vector<TxtHeading>* headings) {
  TrakLog(L"Begin extracting cagetory. [%d]", static_cast<int>(GetTickCount()));
  std::vector<uint32_t> offsets;
  std::vector<std::wstring> titles;
  if (!tree || !CChapterExtractor().Extract(text.GetString(), static_cast<size_t>(text.GetLength()),
                                            offsets, titles))
    return false;
  TrakLog(L"End extracting cagetory. [%d]", static_cast<int>(GetTickCount()));
  return BuildChapterList(offsets, titles, owner, alive, tree, headings);
}

bool BuildChapterList(const std::vector<uint32_t>& offsets, const std::vector<std::wstring>& titles,
                      IChapterOwner* owner, WeakRefBlock* alive, IZVTree* tree,
                      std::vector<TxtHeading>* headings) {
  if (!tree) return false;
  std::vector<TxtHeading> built;
  built.reserve(offsets.size());
  // The shorter list sets the count: an offset without a title gets no item.
  for (size_t i = 0; i < offsets.size() && i < titles.size(); ++i) {
    CZQTxtCategoryImpl* item = nullptr;
    CZVObject<CZQTxtCategoryImpl>::Create(&item);
    if (!item) break;
    CZVPtr<CZQTxtCategoryImpl> held(item);
    wchar_t number[16];
    // The offset travels as decimal text, which the item's GoTo parses back with _wtoi.
    _itow(static_cast<int>(offsets[i]), number, 10);
    CWString position(number);
    const CWString id = HeadingId(i);
    item->SetTexts(CWString(titles[i].data(), static_cast<int>(titles[i].size())), position, id);
    item->SetOwner(owner, alive);
    tree->AppendChild(item, ZV_TREE_ROOT);
    built.push_back(TxtHeading{static_cast<int>(offsets[i]), id});
  }
  // Swapped in at the end, so the caller's earlier table is replaced as a whole.
  if (headings) headings->swap(built);
  TrakLog(L"End generating category list. [%d]", static_cast<int>(GetTickCount()));
  return true;
}
