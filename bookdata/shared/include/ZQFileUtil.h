// Folder, path and whole-file helpers of the data stores (and of the modules that share them).
#pragma once

#include <vector>

#include "WString.h"
#include "ZVPtr.h"
#include "ZVValues.h"

// Creates every folder level of a path ('\' and '/' both separate; empty pieces are skipped).
// A drive ("C:"), root ("\") or UNC / device prefix ("\\server\share", "\\?\") is kept as the
// start of the path. Failures (existing folders, the drive root) are ignored.
void CreateDirectoryPath(const wchar_t* path);
// The prefixes CreateDirectoryPath creates, in order, each ending with '\'.
std::vector<CWString> DirectoryPathPrefixes(const wchar_t* path);

// The folder part of a path up to and including its last '\'. A path without '\' gives the
// empty folder; a path that ends with '\' (or is empty) gives nothing: false, folder unchanged.
bool GetParentFolder(const wchar_t* path, CWString& folder);

// Writes FF FE and the buffer's bytes as the whole file, creating the folders. The bytes go to
// a temporary file in the same folder, which replaces the file only after every byte was
// written and flushed; on any failure the previous file stays as it was. False for a null
// buffer.
bool WriteUnicodeFile(IZVBuffer* bytes, const wchar_t* path);
// The same for the text's UTF-16LE units (false for an empty text, as StringToBuffer gives no
// buffer then). It makes no component object, so the stores write from any thread with it.
bool WriteUnicodeText(const CWString& text, const wchar_t* path);

// Reads a whole file into out (replacing its content). False when out is null, the path is
// missing or a folder, the file cannot be opened or is 4 GiB or larger, or fewer bytes arrive.
bool ReadFileToBuffer(const wchar_t* path, IZVBuffer* out);

// A new buffer object (class 4) with the text's UTF-16LE units, no terminator; empty for an
// empty text (and when no buffer can be made).
CZVPtr<IZVBuffer> StringToBuffer(const CWString& text);
