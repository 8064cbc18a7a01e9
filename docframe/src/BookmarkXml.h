// The bookmark list as the XML text stored in the book record:
//   <bookmark>
//   	<meta version="1.0"/>
//   	<data>
//   		<item lable="..." position="..."/>
//   	</data>
//   </bookmark>
// printed by RapidXML with its default flags (tabs, a line feed after every node). "lable" is
// the attribute's name in every stored file.
#pragma once

#include "WString.h"
#include "ZVValues.h"

// Appends a bookmark to list for every node from data's first "item" on that carries both a
// "lable" and a "position"; false (list emptied again) when the text is not XML or lacks
// bookmark, meta or data.
bool ReadBookmarkXml(const CWString& text, IZVList* list);
// The text for the list's bookmarks in index order (elements that are not bookmarks are left
// out); an empty list gives an empty data element.
CWString WriteBookmarkXml(IZVList* list);
