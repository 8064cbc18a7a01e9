#pragma once
// The skin pool and the toolkit's default font.
#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "kit/Gdi.h"

class CBkSkinBase;

class CBkSkinPool {
 public:
  CBkSkinPool() = default;
  ~CBkSkinPool() { Clear(); }
  CBkSkinPool(const CBkSkinPool&) = delete;
  CBkSkinPool& operator=(const CBkSkinPool&) = delete;

  // Takes the skin; the first skin of a name stays and a later one is released and deleted.
  // True when it was stored.
  bool Insert(const std::string& name, CBkSkinBase* skin);
  CBkSkinBase* Find(const std::string& name) const;
  // Every skin's release hook, then deletion; the pool is emptied.
  void Clear();
  size_t Count() const { return m_skins.size(); }

 private:
  std::map<std::string, std::unique_ptr<CBkSkinBase>> m_skins;
};

CBkSkinPool& GetSkinPool();
// Null when missing.
CBkSkinBase* FindSkin(const char* name);
void ClearSkinPool();

class BkFontPool {
 public:
  static BkFontPool& Instance();
  // The default font: the GUI font's LOGFONT with height -11, face "Tahoma", antialiased.
  HFONT GetDefaultFont(bool bold = false);

 private:
  BkFontPool() = default;
  LOGFONTW m_logFont{};
  bool m_haveLogFont = false;
  std::map<int, kit::CFont> m_fonts;
};
