#include "glint/Theme.h"

#include <gdiplus.h>

#include "glint/Image.h"
#include "glint/Render.h"
#include "glint/Utils.h"
#include "glint/ZipResMgr.h"
#include "kit/Guard.h"

namespace Glint {

UIGdi::UIGdi() { Singleton<UI>::SetInstance(this); }

UIGdi::~UIGdi() {
  Shutdown();
  Singleton<UI>::ClearInstance(this);
}

bool UIGdi::Startup() {
  if (m_token) return true;
  Gdiplus::GdiplusStartupInput input;  // version 1, no debug callback, nothing suppressed
  return Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
}

void UIGdi::Shutdown() {
  if (!m_token) return;
  // The registries hold GDI+ fonts and bitmaps: they go before GDI+ itself, also when the
  // main run forgot GlintShutdown.
  if (GlintIsStarted()) GlintShutdown();
  Gdiplus::GdiplusShutdown(m_token);
  m_token = 0;
}

bool UIGdi::Init(const char* fontBackEnd, const char* colorBackEnd, const char* textureBackEnd,
                 const char* fourthBackEnd, Library* instance) {
  Startup();
  return GlintStartup(fontBackEnd, colorBackEnd, textureBackEnd, fourthBackEnd, instance);
}

void LoadThemeResources(const std::wstring& root, const std::wstring& name) {
  std::wstring folder = root + L"\\" + name + L"\\";
  // Later files name the ids of earlier ones: colours before renders, renders before styles.
  LoadStringXml(folder + L"string.xml");
  LoadFontXml(folder + L"font.xml");
  LoadColorXml(folder + L"color.xml");
  LoadImagesXml(folder + L"images.xml");
  LoadRenderXml(folder + L"render.xml");
  LoadStyleXml(folder + L"style.xml");
}

bool LoadGlintTheme(const std::wstring& root, const std::wstring& name) {
  // Out of memory on a damaged or huge file is a failed load, never an exception.
  return kit::Guarded(false, [&] {
    GlintConfig* config = GlintConfig::Instance();
    ZipResMgr* archive = ZipResMgr::Instance();
    if (!config || !archive) return false;
    config->themeFolder = WideToUtf8(root + L"\\" + name + L"\\");
    archive->SetRootPath(root);
    archive->LoadArchive(name + L".zip");
    LoadThemeResources(root, name);
    return true;
  });
}

}  // namespace Glint
