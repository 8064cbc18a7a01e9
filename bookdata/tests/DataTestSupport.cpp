/*
 * Loads and registers the component modules, then gives the tests helpers to build buffers,
 * strings and byte sequences and to look at files on disk. The fixtures call LoadDataModule in
 * SetUp, before they create a value object. File checks go straight to the Win32 API and not
 * through the library under test, so they show what is really on disk. Helpers that return a value
 * report trouble with EXPECT or an empty result, since gtest's ASSERT macros need a void function.
 */
#include "DataTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ZvTrak.h"
#include "kit/Handles.h"
#include "winlayer/Bstr.h"
#include "winlayer/ComRef.h"

IZVFactory* LoadDataModule() {
  HMODULE base = LoadLibraryW(L"ZVComBase.dll");
  if (!base) return nullptr;
  // The export is a variable that holds the factory pointer, not a function, so the address found
  // is read once more.
  auto slot = reinterpret_cast<IZVFactory**>(GetProcAddress(base, "ZVFACTORY"));
  IZVFactory* factory = slot ? *slot : nullptr;
  static bool s_registered = false;
  if (factory && !s_registered) {
    // The component base's own value classes, then the data library, each by its file.
    wchar_t basePath[MAX_PATH] = {};
    GetModuleFileNameW(base, basePath, MAX_PATH);
    factory->RegisterModules(basePath, nullptr);
    factory->RegisterModules(DataModulePath().c_str(), nullptr);
    s_registered = true;
  }
  return factory;
}

std::wstring DataModulePath() {
  wchar_t buf[MAX_PATH] = {};
  // Needs the base already loaded: for a null handle GetModuleFileNameW names the running program
  // instead.
  GetModuleFileNameW(GetModuleHandleW(L"ZVComBase.dll"), buf, MAX_PATH);
  std::wstring base(buf);
  return base.substr(0, base.find_last_of(L'\\') + 1) + L"ZQDataVesp.dll";
}

CZVPtr<IZVBuffer> NewBuffer(const Bytes& bytes) {
  CZVPtr<IZVBuffer> buffer;
  EXPECT_EQ(buffer.CreateInstance(4), S_OK);
  if (buffer) {
    BYTE* data = buffer->Alloc(static_cast<unsigned>(bytes.size()));
    // Skipped for no bytes, as data() of an empty vector may be null.
    if (!bytes.empty()) memcpy(data, bytes.data(), bytes.size());
  }
  return buffer;
}

Bytes BufferBytes(IZVBuffer* buffer) {
  // A null buffer, one without data and one of size zero all come back empty; a test that must
  // tell them apart has to ask the buffer itself.
  if (!buffer || !buffer->GetData()) return Bytes();
  return Bytes(buffer->GetData(), buffer->GetData() + buffer->GetSize());
}

CZVPtr<IZVString> NewString(const wchar_t* text) {
  CZVString s;
  EXPECT_TRUE(s.p != nullptr);
  if (s.p) s->SetString(text);
  return s;
}

Bytes Le32(unsigned value) {
  // 0x12345678 becomes 78 56 34 12.
  return Bytes{static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
               static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
}

Bytes Utf16Le(const std::wstring& text) {
  Bytes bytes;
  for (wchar_t c : text) {
    bytes.push_back(static_cast<BYTE>(c));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TempFolder::TempFolder() {
  static int counter = 0;
  wchar_t tmp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, tmp);
  wchar_t name[64];
  _snwprintf(name, 63, L"zqdata-%lu-%d\\", GetCurrentProcessId(), ++counter);
  // _snwprintf writes no terminator when the text fills the limit, so the last slot is closed by
  // hand.
  name[63] = 0;
  m_path = std::wstring(tmp) + name;
  // Process ids are reused, so a folder left by a run that ended early may carry this name.
  RemoveTree(m_path);
  CreateDirectoryW(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder() { RemoveTree(m_path); }

void RemoveTree(const std::wstring& folder) {
  std::wstring base = folder;
  if (!base.empty() && base.back() != L'\\') base += L'\\';
  WIN32_FIND_DATAW fd;
  kit::CFindHandle find(FindFirstFileW((base + L"*").c_str(), &fd));
  if (find) {
    do {
      std::wstring name = fd.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring path = base + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        // DeleteFileW refuses a read-only file, so the attribute is cleared first.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(find.Get(), &fd));
    // An open search handle keeps the folder in use, so it is closed before the folder is removed.
    find.Reset();
  }
  RemoveDirectoryW(base.c_str());
}

bool FileExists(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

Bytes ReadBytes(const std::wstring& path) {
  Bytes bytes;
  // Full sharing lets the file be read beside a handle open for writing. A file that can't be
  // opened gives the same result as an empty one.
  kit::CFileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
  if (!file) return bytes;
  DWORD size = GetFileSize(file.Get(), nullptr);
  bytes.resize(size);
  DWORD read = 0;
  if (size) ReadFile(file.Get(), bytes.data(), size, &read, nullptr);
  // Cuts the vector to what ReadFile delivered, so a failed read leaves no zero padding.
  bytes.resize(read);
  return bytes;
}

void WriteBytes(const std::wstring& path, const Bytes& bytes) {
  kit::CFileHandle file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  ASSERT_TRUE(file) << "cannot write the fixture file";
  DWORD written = 0;
  if (!bytes.empty())
    WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::vector<std::wstring> ListFolder(const std::wstring& folder) {
  std::vector<std::wstring> names;
  std::wstring base = folder;
  if (!base.empty() && base.back() != L'\\') base += L'\\';
  WIN32_FIND_DATAW fd;
  kit::CFindHandle find(FindFirstFileW((base + L"*").c_str(), &fd));
  if (find) {
    do {
      std::wstring name = fd.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find.Get(), &fd));
  }
  // The search order depends on the file system; sorting lets tests compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::wstring GoldenPath(const wchar_t* name) {
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring path(exe);
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"bookdata-golden\\" + name;
}

// Others may still open the file for reading, but a write, delete or rename is refused until the
// handle closes. OPEN_EXISTING creates nothing, so a missing file leaves the lock not held.
FileLock::FileLock(const std::wstring& path)
    : m_file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                         nullptr)) {}

