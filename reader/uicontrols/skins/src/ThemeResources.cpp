// The theme directory and the loaders of "skin.xml", "style.xml" and "string.xml".
#include "ctl/ThemeResources.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "bk/BkPools.h"
#include "bk/BkStyle.h"
#include "bk/Services.h"
#include "ctl/ColorSkins.h"
#include "ctl/FrameSkins.h"
#include "ctl/HolderSkins.h"
#include "ctl/ImageSkins.h"
#include "ctl/SkinAttributes.h"
#include "glint/TinyXml.h"
#include "glint/Utils.h"

namespace {

// A function-local static is built on first use, so it is ready even for a caller that runs during
// static initialisation.
std::wstring& ThemeDirectory() {
  static std::wstring directory;
  return directory;
}

std::map<int, std::wstring>& StringTable() {
  static std::map<int, std::wstring> table;
  return table;
}

// A whole decimal number, optionally signed; false for anything else.
bool ParseWholeInt(const char* text, int* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  // The number must end where the text ends, so "12px" is refused.
  if (!end || *end || end == text) return false;
  *out = static_cast<int>(value);
  return true;
}

// Gives every skin class a creator of the same signature, which the tag table can hold as a plain
// function pointer.
template <class T>
CBkSkinBase* Make() {
  return new T;
}

}  // namespace

std::wstring GetModuleDirectory() {
  wchar_t path[MAX_PATH + 1] = {};
  DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  // A result of MAX_PATH means that the path was cut off, so it counts as failure.
  if (n == 0 || n >= MAX_PATH) return std::wstring();
  std::wstring full(path, n);
  size_t slash = full.find_last_of(L'\\');
  // The trailing backslash is kept here, whereas SetThemeDirectory strips it.
  return slash == std::wstring::npos ? std::wstring() : full.substr(0, slash + 1);
}

// Trailing separators go because ThemePath adds its own.
void SetThemeDirectory(const std::wstring& directory) {
  std::wstring d = directory;
  while (!d.empty() && (d.back() == L'\\' || d.back() == L'/')) d.pop_back();
  ThemeDirectory() = d;
}

std::wstring GetThemeDirectory() { return ThemeDirectory(); }

std::wstring ThemePath(const std::wstring& name) { return ThemeDirectory() + L"\\" + name; }

// The match is case-sensitive and an unknown tag gives null. The caller owns the new skin until it
// hands it to a pool.
CBkSkinBase* CreateSkinByTag(const char* tag) {
  if (!tag) return nullptr;
  static const struct {
    const char* tag;
    CBkSkinBase* (*make)();
  } kKinds[] = {
      {"imglst", &Make<CBkImageSkin>},        {"color", &Make<CBkSkinColor>},
      {"gradation", &Make<CBkSkinGradation>}, {"png", &Make<CBkPngSkin>},
      {"gif", &Make<CBkGifSkin>},             {"button", &Make<CBkSkinButton>},
      {"edit", &Make<CBkSkinEdit>},           {"background", &Make<CBkSkinBackground>},
      {"tile", &Make<CBkSkinTile>},           {"bgborder", &Make<CBkSkinBgBorder>},
      {"progress", &Make<CBkProgressSkin>},   {"scroll", &Make<CBkSkinScroll>},
      {"slider", &Make<CBkSkinSlider>},
  };
  for (const auto& k : kKinds)
    if (!std::strcmp(k.tag, tag)) return k.make();
  return nullptr;
}

void LoadSkinsFromElement(Glint::IXmlElement* root, CBkSkinPool& pool) {
  if (!root || !IsAttributeName("skins", root->Name())) return;
  for (Glint::IXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const char* name = e->Attribute("name");
    const char* tag = e->Name();
    // Checked before a skin is created, so a nameless element leaves no object to delete.
    if (!name || !tag) continue;
    CBkSkinBase* skin = CreateSkinByTag(tag);
    if (!skin) continue;
    // Both calls have to come before the insertion, after which the pointer may already be
    // deleted.
    skin->Load(e);
    skin->OnLoaded();
    // The first definition of a name wins; the pool releases and deletes a later one.
    pool.Insert(name, skin);
  }
}

// The pool is emptied before the file is opened, so a failed load leaves no skins. A file with
// another root element still returns 1, with nothing added.
int LoadBkSkinXml() {
  CBkSkinPool& pool = GetSkinPool();
  pool.Clear();
  Glint::XmlWrap wrap;
  Glint::IXml* xml = wrap.GetXml();
  if (!xml || !xml->LoadFile(ThemePath(L"skin.xml"))) return 0;
  LoadSkinsFromElement(xml->RootElement(), pool);
  return 1;
}

int LoadBkStyleXml() {
  BkStylePool& pool = BkStylePool::Instance();
  pool.RemoveAll();
  // The style with the empty name is put back at once, so it exists even if the file cannot be
  // loaded.
  pool.GetOrAdd(std::string());
  Glint::XmlWrap wrap;
  Glint::IXml* xml = wrap.GetXml();
  if (!xml || !xml->LoadFile(ThemePath(L"style.xml"))) return 0;
  Glint::IXmlElement* root = xml->RootElement();
  if (root && IsAttributeName("style", root->Name())) {
    for (Glint::IXmlElement* e = root->FirstChildElement("class"); e;
         e = e->NextSiblingElement("class")) {
      const char* name = e->Attribute("name");
      // A second class of a name adds to the first.
      if (name) pool.GetOrAdd(name).Load(e);
    }
  }
  return 1;
}

// Adds to the strings already present; a repeated id takes the later text. ClearBkStrings is the
// way to start afresh. Unlike the other two loaders, this one returns 0 for a wrong root element.
int LoadBkStringXml() {
  Glint::XmlWrap wrap;
  Glint::IXml* xml = wrap.GetXml();
  if (!xml || !xml->LoadFile(ThemePath(L"string.xml"))) return 0;
  Glint::IXmlElement* root = xml->RootElement();
  if (!root || !IsAttributeName("string", root->Name())) return 0;
  std::map<int, std::wstring>& table = StringTable();
  for (Glint::IXmlElement* e = root->FirstChildElement("s"); e; e = e->NextSiblingElement("s")) {
    int id = 0;
    // A missing or malformed id skips this string only, and loading goes on.
    if (!ParseWholeInt(e->Attribute("id"), &id)) continue;
    const char* text = e->GetText();
    table[id] = text ? Glint::Utf8ToWide(text) : std::wstring();
  }
  return 1;
}

// An unknown id gives an empty string, and the lookup also adds that empty entry to the table.
std::wstring GetBkString(int id) { return StringTable()[id]; }

void ClearBkStrings() { StringTable().clear(); }
