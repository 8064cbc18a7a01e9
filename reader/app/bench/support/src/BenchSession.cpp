/*
 * Prepares a process to use the reader's document modules outside the reader, and writes generated
 * books to disk. The session's constructor redirects the program and configuration folders before
 * it registers the modules; its destructor only shuts GDI+ down, leaving the redirections and the
 * registration as they are. WriteNovel uses nothing of the session.
 */
#include "zvbench/BenchSession.h"

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <cstdio>

#include "app/ReaderPaths.h"
#include "kit/Handles.h"
#include "zvtests/ProgramModules.h"
#include "zvtextgen/NovelText.h"

namespace zvbench {

std::wstring ProgramFolder() {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring tests = self;
  tests = tests.substr(0, tests.find_last_of(L'\\'));
  // The second cut at a backslash: C:\b\tests\x.exe gave C:\b\tests above, which gives C:\b here,
  // so the result is C:\b\program.
  return tests.substr(0, tests.find_last_of(L'\\')) + L"\\program";
}

std::wstring TempPath(const std::wstring& name) {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + name;
}

CBenchSession::CBenchSession(const wchar_t* name) : m_program(ProgramFolder()) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  // The member stays 0 when start-up fails, which tells the destructor that there is nothing to
  // shut down.
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok) m_gdiplus = token;
  OverrideProgramFolder(m_program.c_str());
  const std::wstring conf = TempPath(std::wstring(name) + L"_conf");
  ::CreateDirectoryW(conf.c_str(), nullptr);
  OverrideConfDir(conf.c_str());
  m_ready = RegisterProgramModules({L"ZQDataVesp.dll", L"ZQTxtVesp.dll", L"ZQFrameVesp.dll"}) !=
            nullptr;
  if (!m_ready) std::printf("the program's modules cannot be loaded\n");
}

CBenchSession::~CBenchSession() {
  if (m_gdiplus) Gdiplus::GdiplusShutdown(m_gdiplus);
}

std::wstring WriteNovel(const std::wstring& path, uint64_t bytes, BookEncoding encoding,
                        uint32_t chapters) {
  zvtextgen::Options o;
  o.targetBytes = bytes;
  if (chapters) o.chapters = chapters;
  std::string text;
  if (encoding == BookEncoding::Gbk) {
    o.sizeUnit = zvtextgen::SizeUnit::Gbk;
    if (!zvtextgen::ToGbk(zvtextgen::Generate(o).text, text)) return std::wstring();
  } else {
    o.sizeUnit = zvtextgen::SizeUnit::Utf8;
    text = zvtextgen::ToUtf8(zvtextgen::Generate(o).text);
    // The mark's three bytes come on top of the size asked of the generator.
    if (encoding == BookEncoding::Utf8WithMark) text = "\xEF\xBB\xBF" + text;
  }
  kit::CFileHandle file(
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  if (!file || !::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written,
                            nullptr) ||
      written != text.size() || !file.Close())
    return std::wstring();
  return path;
}

}  // namespace zvbench
