#pragma once
// The installed theme of the build's program folder, started as the reader starts it.
#include <string>

#include "TestSupport.h"

namespace themetest {

// The build's program folder ("..\program" beside the tests folder).
std::wstring ProgramFolder();
// "<program>\themes\default".
std::wstring ThemeFolder();

// The base library's theme and the control layer's files and effects, as the reader loads
// them at start-up; everything is shut down again at the end.
class ThemeSession {
 public:
  explicit ThemeSession(const std::wstring& root = ProgramFolder() + L"\\themes");
  ~ThemeSession();
  int ControlLayerResult() const { return m_layer; }
  int EffectsResult() const { return m_effects; }

 private:
  glinttest::GlintSession m_glint;
  int m_layer = 0;
  int m_effects = 0;
};

}  // namespace themetest
