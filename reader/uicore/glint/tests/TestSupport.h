#pragma once
// Shared fixtures of the base library's tests: a temporary folder, files written into it, and
// a started library with GDI+.
#include <windows.h>

#include <string>
#include <vector>

#include "glint/Glint.h"

namespace glinttest {

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::wstring& Path() const { return m_path; }
  // Writes path (relative, "\"-separated; folders made as needed) and answers the full path.
  std::wstring Write(const std::wstring& relative, const std::string& bytes) const;

 private:
  std::wstring m_path;
};

// GDI+ and the library started for one test, shut down in order at the end.
class GlintSession {
 public:
  explicit GlintSession(const char* backEnd = "GDI");
  ~GlintSession();

 private:
  Glint::UIGdi m_ui;
  Glint::Library m_library;
};

std::string ReadBytes(const std::wstring& path);
// A JPEG of a flat picture (every pixel `pixel`), made with the project's libjpeg. `in` is the
// layout of `pixel` (JCS_RGB 2, JCS_GRAYSCALE 1, JCS_CMYK 4), `stored` the file's colour space.
std::string EncodeJpeg(int width, int height, int components, int in, int stored,
                       const std::vector<unsigned char>& pixel, bool adobe = true);
// The folder of the running test program.
std::wstring ProgramFolder();
// The folder the theme script wrote into the build tree.
std::wstring GeneratedFolder();

}  // namespace glinttest
