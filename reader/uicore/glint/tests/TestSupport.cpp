/*
 * Gives the tests their surroundings: folders on disk that last as long as their owner, a started
 * library, whole files as strings and JPEGs encoded in memory. A test makes a TempFolder, fills it
 * through Write and hands the returned full paths to the loaders. GlintSession must outlive
 * whatever uses the library, since its destructor shuts everything down.
 */
#include "TestSupport.h"

#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include "kit/Handles.h"

namespace glinttest {

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  wchar_t base[MAX_PATH];
  ::GetTempPathW(MAX_PATH, base);
  wchar_t name[64];
  // The process id keeps parallel test programs apart, and the counter keeps two folders apart
  // that one process makes within the same tick.
  std::swprintf(name, 64, L"glint-%lu-%d-%lu", ::GetCurrentProcessId(), ++counter,
                ::GetTickCount());
  m_path = std::wstring(base) + name;
  ::CreateDirectoryW(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder() {
  // The shell reads pFrom as a list of names ended by an empty one, so it needs two nulls: the one
  // appended here and the one c_str() adds.
  std::wstring from = m_path + L'\0';
  SHFILEOPSTRUCTW op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NO_UI;
  ::SHFileOperationW(&op);
}

std::wstring TempFolder::Write(const std::wstring& relative, const std::string& bytes) const {
  std::wstring full = m_path + L"\\" + relative;
  // Starts behind m_path, so only separators in `relative` count: "theme\images.xml" makes the
  // folder "theme", a plain name makes none. A folder that already exists merely fails to be made
  // again.
  for (size_t at = m_path.size() + 1; (at = full.find(L'\\', at)) != std::wstring::npos; ++at)
    ::CreateDirectoryW(full.substr(0, at).c_str(), nullptr);
  kit::CFileHandle file(::CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (file && !bytes.empty())
    ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  return full;
}

GlintSession::GlintSession(const char* backEnd) {
  m_ui.Init(backEnd, backEnd, backEnd, backEnd, &m_library);
}

GlintSession::~GlintSession() {
  // Before the back end goes, because the fonts and bitmaps in the registries need GDI+ to be
  // freed.
  Glint::GlintShutdown();
  m_ui.Shutdown();
}

std::string ReadBytes(const std::wstring& path) {
  std::string bytes;
  kit::CFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return bytes;
  DWORD size = ::GetFileSize(file.Get(), nullptr);
  bytes.resize(size);
  DWORD read = 0;
  if (size) ::ReadFile(file.Get(), &bytes[0], size, &read, nullptr);
  // Cut to what was really read, so a failed read gives an empty string, as a failed open does.
  bytes.resize(read);
  return bytes;
}

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L"\\/"));
}

// A JPEG of a flat picture, made with the project's libjpeg.
std::string EncodeJpeg(int width, int height, int components, int in, int stored,
                       const std::vector<unsigned char>& pixel, bool adobe) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  info.in_color_space = static_cast<J_COLOR_SPACE>(in);
  jpeg_set_defaults(&info);
  // Keep this order: the defaults are derived from in_color_space, this call overrides the stored
  // space they chose, and it also sets the Adobe flag that the next line replaces.
  jpeg_set_colorspace(&info, static_cast<J_COLOR_SPACE>(stored));
  info.write_Adobe_marker = adobe ? TRUE : FALSE;
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row;
  for (int x = 0; x < width; ++x) row.insert(row.end(), pixel.begin(), pixel.end());
  while (info.next_scanline < info.image_height) {
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  std::string bytes(reinterpret_cast<char*>(out), size);
  jpeg_destroy_compress(&info);
  // jpeg_mem_dest allocates this buffer with malloc and leaves it to the caller;
  // jpeg_destroy_compress does not free it.
  std::free(out);
  return bytes;
}

std::wstring GeneratedFolder() { return ProgramFolder() + L"\\glinttheme"; }

}  // namespace glinttest
