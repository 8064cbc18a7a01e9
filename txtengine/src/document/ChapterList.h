// The chapter list of a text: the detector's headings as top-level items of a tree, and the
// view's heading table that matches positions to items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZVCom.h"
#include "document/TxtCategory.h"
#include "view/Headings.h"

// Appends one CZQTxtCategoryImpl per heading of text to tree (the tree holds the only
// reference) and fills headings to match; false (nothing appended) when the detector fails.
bool BuildChapterList(const CWString& text, IChapterOwner* owner, WeakRefBlock* alive,
                      IZVTree* tree, std::vector<TxtHeading>* headings);
// The same from headings already found (offsets and titles in text order).
bool BuildChapterList(const std::vector<uint32_t>& offsets, const std::vector<std::wstring>& titles,
                      IChapterOwner* owner, WeakRefBlock* alive, IZVTree* tree,
                      std::vector<TxtHeading>* headings);
