// Shared set-up of the data library's tests: the component base loaded by name with
// ZQDataVesp.dll registered from the program folder, value objects, temporary folders, files.
#pragma once

#include <string>
#include <vector>

#include "WString.h"
#include "ZVCom.h"
#include "kit/Handles.h"
#include "zvtests/LogCapture.h"

typedef std::vector<BYTE> Bytes;

// The factory of ZVComBase.dll, with the component base itself and ZQDataVesp.dll of the
// program folder registered (once per process), as a program does it.
IZVFactory* LoadDataModule();
// Full path of ZQDataVesp.dll beside ZVComBase.dll.
std::wstring DataModulePath();

CZVPtr<IZVBuffer> NewBuffer(const Bytes& bytes);
Bytes BufferBytes(IZVBuffer* buffer);
CZVPtr<IZVString> NewString(const wchar_t* text);

// Little-endian byte forms for building blobs by hand.
Bytes Le32(unsigned value);
Bytes Utf16Le(const std::wstring& text);
Bytes Concat(std::initializer_list<Bytes> parts);
// A literal's bytes, embedded zeros included (the terminator left out).
template <size_t N>
Bytes B(const char (&text)[N]) {
  return Bytes(text, text + N - 1);
}

// A buffer whose Alloc always fails, as when memory runs out; its content stays `bytes`.
class FailingBuffer : public IZVBuffer {
 public:
  explicit FailingBuffer(const Bytes& bytes = Bytes()) : m_bytes(bytes) {}
  unsigned GetID() override { return 4; }
  LONG AddRef() override { return 1; }
  LONG Release() override { return 1; }
  HRESULT QueryInterface(unsigned, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  BYTE* Alloc(unsigned) override { return nullptr; }
  BYTE* GetData() override { return m_bytes.empty() ? nullptr : m_bytes.data(); }
  unsigned GetSize() override { return static_cast<unsigned>(m_bytes.size()); }

 private:
  Bytes m_bytes;
};

// A fresh folder for one test (unique per process and object), removed with its content.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::wstring& Path() const { return m_path; }  // ends with a backslash
  std::wstring operator/(const std::wstring& name) const { return m_path + name; }

 private:
  std::wstring m_path;
};

void RemoveTree(const std::wstring& folder);
bool FileExists(const std::wstring& path);
bool FolderExists(const std::wstring& path);
Bytes ReadBytes(const std::wstring& path);
void WriteBytes(const std::wstring& path, const Bytes& bytes);
// Names of the entries of a folder ("." and ".." left out), sorted.
std::vector<std::wstring> ListFolder(const std::wstring& folder);

// A file of the golden folder (bookdata/tests/golden).
std::wstring GoldenPath(const wchar_t* name);

// The log set up on a temporary folder of its own for the object's life (the folder goes
// after the log has ended).
struct LogFolder {
  TempFolder dir;
};
class LogCapture : private LogFolder, public zvtests::LogCapture {
 public:
  LogCapture() : zvtests::LogCapture(dir.Path(), 200) {}
};

// Holds a file open for reading without delete sharing, so that it cannot be replaced.
class FileLock {
 public:
  explicit FileLock(const std::wstring& path);
  bool IsHeld() const { return m_file.Valid(); }

 private:
  kit::CFileHandle m_file;
};
