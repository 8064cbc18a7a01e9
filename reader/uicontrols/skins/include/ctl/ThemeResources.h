#pragma once
// The control layer's theme files: the theme directory, "skin.xml" into the skin pool,
// "style.xml" into the style pool, "string.xml" into the string table.
#include <windows.h>

#include <string>

class CBkSkinPool;
class CBkSkinBase;
namespace Glint {
class IXmlElement;
}

// The program file's folder with its trailing backslash; empty when there is none.
std::wstring GetModuleDirectory();
// The theme folder, without a trailing backslash (one given is dropped). Empty until set.
void SetThemeDirectory(const std::wstring& directory);
std::wstring GetThemeDirectory();
// The theme directory joined with a relative name ("<dir>\<name>"): the key the theme archive
// holds the file under, and its path on disk.
std::wstring ThemePath(const std::wstring& name);

// Empties the skin pool, then fills it from "skin.xml" of the theme directory (archive first,
// then the folder): 1, or 0 when the file cannot be read or parsed (the pool stays empty).
int LoadBkSkinXml();
// The skins of a "skins" root into the pool, in document order; the first of a name stays.
void LoadSkinsFromElement(Glint::IXmlElement* root, CBkSkinPool& pool);
// A new skin of the kind the element name names (13 kinds), or null.
CBkSkinBase* CreateSkinByTag(const char* tag);

// Empties the style pool, makes the unnamed default style again, then reads "style.xml" of the
// theme directory: 1 once the file was read (whatever its root), 0 when it cannot be.
int LoadBkStyleXml();

// Adds "string.xml" of the theme directory to the string table (root "string", children "s"
// with a decimal "id"): 1, or 0 when the file cannot be read or its root is another.
int LoadBkStringXml();
// The text of that id; an unknown id is added with an empty text, which is answered.
std::wstring GetBkString(int id);
// Empties the string table (shut-down, tests).
void ClearBkStrings();
