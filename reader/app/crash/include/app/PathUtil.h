// Path helpers: splitting a path, the document-type tests, and folder creation.
#pragma once

#include "WString.h"
// Folder creation (CreateDirectoryPath) is the data library's shared helper: one definition
// for the whole program, rooted paths ("\\server\share", "\\?\") kept where they belong.
#include "ZQFileUtil.h"
// The name is what follows the last "\". False (nothing written) for an empty name or a name
// that starts with "." and has no further "." (".profile"). Otherwise folder = the text before
// the last "\" without trailing "\", title = the name up to its last "." without trailing ".",
// extension = the part after the last ".", lower-cased. Each output is optional.
bool SplitPath(const wchar_t* path, CWString* folder, CWString* title, CWString* extension);
bool IsPdfPath(const wchar_t* path);
bool IsTxtPath(const wchar_t* path);
// doc, docx, ppt, pptx, txt, pdf, epub, chm.
bool IsSupportedDocument(const wchar_t* path);
