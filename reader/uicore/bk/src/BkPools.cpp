#include "bk/BkPools.h"

#include <cwchar>

#include "bk/Services.h"

bool CBkSkinPool::Insert(const std::string& name, CBkSkinBase* skin) {
  std::unique_ptr<CBkSkinBase> owned(skin);
  if (!owned) return false;
  if (m_skins.count(name)) {
    owned->OnRelease();
    return false;
  }
  m_skins.emplace(name, std::move(owned));
  return true;
}

CBkSkinBase* CBkSkinPool::Find(const std::string& name) const {
  auto it = m_skins.find(name);
  return it == m_skins.end() ? nullptr : it->second.get();
}

void CBkSkinPool::Clear() {
  for (auto& entry : m_skins) entry.second->OnRelease();
  m_skins.clear();
}

CBkSkinPool& GetSkinPool() {
  static CBkSkinPool pool;
  return pool;
}

CBkSkinBase* FindSkin(const char* name) { return name ? GetSkinPool().Find(name) : nullptr; }

void ClearSkinPool() { GetSkinPool().Clear(); }

BkFontPool& BkFontPool::Instance() {
  static BkFontPool pool;
  return pool;
}

HFONT BkFontPool::GetDefaultFont(bool bold) {
  if (!m_haveLogFont) {
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(m_logFont), &m_logFont);
    m_logFont.lfHeight = -11;
    std::wcsncpy(m_logFont.lfFaceName, L"Tahoma", LF_FACESIZE - 1);
    m_logFont.lfQuality = ANTIALIASED_QUALITY;
    m_haveLogFont = true;
    m_fonts[0].Reset(::CreateFontIndirectW(&m_logFont));
  }
  int key = bold ? 1 : 0;
  kit::CFont& font = m_fonts[key];
  if (!font) {
    LOGFONTW lf = m_logFont;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = FALSE;
    lf.lfUnderline = FALSE;
    font.Reset(::CreateFontIndirectW(&lf));
  }
  return font.Get();
}
