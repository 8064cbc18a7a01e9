/*
 * Starts the theme layers a test draws with and takes them down again. One root folder feeds the
 * base theme, the control layer and the effects, in that order; the destructor clears the shared
 * pools.
 */
#include "ThemeSupport.h"

#include "bk/BkStyle.h"
#include "ctl/ControlLayer.h"
#include "ctl/ThemeResources.h"
#include "effects/EffectRegistry.h"
#include "glint/TinyXml.h"

namespace themetest {

std::wstring ProgramFolder() {
  std::wstring tests = glinttest::ProgramFolder();
  // The last folder is swapped for "program": C:\out\tests gives C:\out\program.
  size_t cut = tests.find_last_of(L'\\');
  return (cut == std::wstring::npos ? tests : tests.substr(0, cut)) + L"\\program";
}

std::wstring ThemeFolder() { return ProgramFolder() + L"\\themes\\default"; }

ThemeSession::ThemeSession(const std::wstring& root) {
  Glint::LoadGlintTheme(root, L"default");
  m_layer = StartControlLayer(root + L"\\default");
  Glint::TinyXml xml;
  m_effects = EffectXmlLoader(&xml, root + L"\\default");
}

ThemeSession::~ThemeSession() {
  BkEffect::Instance().Clear();
  ShutdownControlLayer();
  SetThemeDirectory(std::wstring());
  ClearBkStrings();
  BkStylePool::Instance().RemoveAll();
}

}  // namespace themetest
