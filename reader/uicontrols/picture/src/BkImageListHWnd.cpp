/*
 * Draws a row of skins from left to right, each starting where the natural width of the one before
 * it ends. Layout attributes give the image count and two pair lists, which fill one map of skins
 * and one of sub numbers under numbered keys. Load lets the base class go first, writes default
 * entries up to the count and then parses the lists once more. Painting walks the numbers from 0
 * and looks each one up in both maps.
 */
#include "ctl/BkImageListHWnd.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "bk/BkPools.h"
#include "bk/BkStyle.h"
#include "glint/Xml.h"

namespace {

// Joins prefix and number, so Key("skin", 2) gives "skin2", the spelling the layout's lists must
// use for an entry to be found.
std::string Key(const char* prefix, int i) {
  char key[32];
  std::snprintf(key, sizeof key, "%s%d", prefix, i);
  return key;
}

// A null on either side makes the result false, even when both are null. The last comparison holds
// only if both strings end together, so "skin" does not match "skinlist".
bool EqualsNoCase(const char* a, const char* b) {
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  }
  return *a == *b;
}

}  // namespace

CBkImageListHWnd::~CBkImageListHWnd() = default;

HRESULT CBkImageListHWnd::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT hr = CBkWnd::SetAttribute(name, value, loading);
  // E_FAIL means that the base class did not take the attribute; any other answer is final.
  if (hr != E_FAIL) return hr;
  if (!value) value = "";
  if (IsAttributeName("skin", name)) {
    m_sizeSkin = FindSkin(value);
  } else if (IsAttributeName("imagecount", name)) {
    // The clamp bounds the loops in Load and PaintContent; a negative number becomes 0.
    m_count = std::min(std::max(BkStrToInt(value), 0), kMaxImages);
  } else if (IsAttributeName("skinlist", name)) {
    m_skinList = value;
    ParseSkinList(value);
  } else if (IsAttributeName("sublist", name)) {
    m_subList = value;
    ParseSubList(value);
  } else {
    return E_FAIL;
  }
  return 1;
}

void CBkImageListHWnd::ParseSkinList(const char* text) {
  // Pairs add or overwrite entries; keys that the text does not name keep their old value.
  ForEachPair(text, [this](const std::string& key, const std::string& value) {
    m_skins[key] = FindSkin(value.c_str());
  });
}

void CBkImageListHWnd::ParseSubList(const char* text) {
  ForEachPair(text, [this](const std::string& key, const std::string& value) {
    m_subs[key] = BkStrToInt(value.c_str());
  });
}

int CBkImageListHWnd::Load(Glint::IXmlElement* element) {
  int loaded = CBkWnd::Load(element);
  if (!loaded) return loaded;
  for (int i = 0; i < m_count; ++i) {
    m_skins[Key("skin", i)] = nullptr;
    m_subs[Key("sub", i)] = -1;
  }
  // The lists again, now that the entries are cleared: they win over the defaults above.
  for (Glint::IXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
    if (EqualsNoCase(a->Name(), "skinlist")) {
      ParseSkinList(a->Value());
    } else if (EqualsNoCase(a->Name(), "sublist")) {
      ParseSubList(a->Value());
    }
  }
  return loaded;
}

CBkSkinBase* CBkImageListHWnd::SkinOf(const std::string& key) const {
  auto it = m_skins.find(key);
  return it == m_skins.end() ? nullptr : it->second;
}

int CBkImageListHWnd::SubOf(const std::string& key) const {
  auto it = m_subs.find(key);
  return it == m_subs.end() ? -1 : it->second;
}

int CBkImageListHWnd::CalcSize(SIZE* size) {
  int result = CBkWnd::CalcSize(size);
  // This skin only lends its size and is not painted. A natural width or height of 0 leaves the
  // base class's figure.
  if (size && m_sizeSkin) {
    SIZE natural{};
    m_sizeSkin->GetSize(&natural);
    if (natural.cx) size->cx = natural.cx;
    if (natural.cy) size->cy = natural.cy;
  }
  return result;
}

void CBkImageListHWnd::PaintContent(HDC dc) {
  RECT work = m_rect;
  for (int i = 0; i < m_count; ++i) {
    CBkSkinBase* skin = SkinOf(Key("skin", i));
    // A missing skin takes no room: the next one moves up into its place.
    if (!skin) continue;
    skin->Draw(dc, work.left, work.top, work.right, work.bottom,
               static_cast<uint32_t>(SubOf(Key("sub", i))));
    SIZE natural{};
    skin->GetSize(&natural);
    // Only the left edge moves. From left 10, natural widths of 20 and 30 put the skins at 10 and
    // 30 and a third at 60, each given all the space up to the right edge.
    work.left += natural.cx;
  }
}

void CBkImageListHWnd::Reset() {
  CBkWnd::Reset();
  m_sizeSkin = nullptr;
  m_count = 0;
  m_skinList.clear();
  m_subList.clear();
  // A recycled strip must not draw the entries of its last layout.
  m_skins.clear();
  m_subs.clear();
}
