#pragma once
// The graphics back end and the theme loader.
#include <windows.h>

#include <string>

#include "glint/Resources.h"
#include "glint/Singleton.h"

namespace Glint {

class UI {
 public:
  virtual ~UI() = default;
  virtual bool Startup() = 0;
  virtual void Shutdown() = 0;
};

// The GDI+ back end, one per process.
class UIGdi : public UI, public Singleton<UI> {
 public:
  UIGdi();
  ~UIGdi() override;
  bool Startup() override;
  void Shutdown() override;
  // Startup (its result ignored), then GlintStartup with the four names and `instance`.
  bool Init(const char* fontBackEnd, const char* colorBackEnd, const char* textureBackEnd,
            const char* fourthBackEnd, Library* instance);
  bool Started() const { return m_token != 0; }

 private:
  ULONG_PTR m_token = 0;
};

// Loads "<root>\<name>\" from its archive "<root>\<name>.zip" and its folder: string.xml,
// font.xml, color.xml, images.xml, render.xml, style.xml, in this order.
bool LoadGlintTheme(const std::wstring& root, const std::wstring& name);
void LoadThemeResources(const std::wstring& root, const std::wstring& name);

}  // namespace Glint
