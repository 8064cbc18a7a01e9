#include "LodFile.h"

#include <string.h>

#include <algorithm>

#include "ConfigString.h"
#include "Minidump.h"
#include "PathText.h"
#include "SelfLog.h"
#include "TimeText.h"

const char CLODFile::kDefaultKey[9] = "zvTRAK42";

namespace {

const unsigned char kBom[2] = {0xFF, 0xFE};
const unsigned char kLineBreak[4] = {0x0D, 0x00, 0x0A, 0x00};
const size_t kMaxPrefix = 1023;

HRESULT LastErrorResult() {
  DWORD e = GetLastError();
  return e ? HRESULT_FROM_WIN32(e) : S_OK;
}

// Eight printable ASCII characters.
bool ReadKey(const std::wstring& text, unsigned char key[8]) {
  if (text.size() != 8) return false;
  for (wchar_t c : text)
    if (c < 0x20 || c > 0x7E) return false;
  for (int i = 0; i < 8; ++i) key[i] = (unsigned char)text[i];
  return true;
}

}  // namespace

CLODFile::CLODFile() : scratch_(512), blanks_(512, L' ') {
  memcpy(key_, kDefaultKey, 8);
  SelfLog(L"CLODFile::CLODFile");
}

CLODFile::~CLODFile() {
  SelfLog(L"CLODFile::~CLODFile");
  CloseFile();
  if (history_) history_->Release();
}

HRESULT CLODFile::GetName(BSTR* name) {
  if (!name) return E_POINTER;
  *name = SysAllocString(L"file");
  return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT CLODFile::Open(BSTR config) {
  return DeviceGuard([&]() -> HRESULT {
    SelfLog(L"CLODFile::Open");
    if (config) Configure(config);
    return OpenFile();
  });
}

HRESULT CLODFile::Close() {
  SelfLog(L"CLODFile::Close");
  CloseFile();
  return S_OK;
}

void CLODFile::CloseFile() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
}

HRESULT CLODFile::Flush() {
  if (file_ == INVALID_HANDLE_VALUE) return ZVTRAK_E_NOT_OPEN;
  FlushFileBuffers(file_);
  return S_OK;
}

HRESULT CLODFile::SetHistoryMgr(ILogHistoryMgr* history) {
  if (!history) return E_INVALIDARG;
  if (history == history_) return S_OK;
  history->AddRef();
  if (history_) history_->Release();
  history_ = history;
  return S_OK;
}

HRESULT CLODFile::QueryInfo(BSTR key, BSTR* value) {
  return DeviceGuard([&]() -> HRESULT {
    if (!key || wcscmp(key, L"path") != 0) return E_NOTIMPL;
    if (!value) return E_POINTER;
    *value = SysAllocStringLen(path_.data(), (UINT)path_.size());
    if (!*value) return E_OUTOFMEMORY;
    Flush();
    return S_OK;
  });
}

HRESULT CLODFile::Configure(BSTR config) {
  return DeviceGuard([&]() -> HRESULT {
    if (!config) return E_INVALIDARG;
    const std::wstring oldPath = path_;
    const bool oldEncrypt = encrypt_;
    const bool oldShare = shareRead_;
    CConfigMap map = CConfigMap::Parse(config);
    map.GetBool(L"rewind", rewind_);
    map.GetBool(L"share_read", shareRead_);
    map.GetUnsigned(L"outlvl", outLevel_);
    map.GetUnsigned(L"dmplvl", dumpLevel_);
    map.GetUnsigned(L"dmplogcount", dumpLogCount_);
    map.GetUnsigned(L"dmpfilecount", dumpFileCount_);
    map.GetUnsigned(L"dmpfileglobalcount", dumpFileGlobalCount_);
    map.GetUnsigned(L"alignmode", alignMode_);
    map.GetUnsigned(L"tagwidth", tagWidth_);
    std::wstring path = path_;
    map.GetString(L"path", path);
    path_ = ExpandPathMacros(path, oldPath);
    map.GetUnsigned(L"maxsize", maxSize_);
    // The key and the format are fixed once scrambling is on, so a file never mixes them.
    if (!encrypt_) {
      std::wstring key;
      if (map.GetString(L"encrypt_key", key)) ReadKey(key, key_);
      map.GetBool(L"encrypt", encrypt_);
    }
    if (file_ != INVALID_HANDLE_VALUE &&
        (path_ != oldPath || shareRead_ != oldShare || encrypt_ != oldEncrypt)) {
      CloseFile();
      if (path_ != oldPath)
        MoveFileExW(oldPath.c_str(), path_.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
      return OpenFile();
    }
    return S_OK;
  });
}

// Whether the file's first bytes are the byte order mark of the current format, so that a file
// is only continued in the format (and with the key) it was begun in.
bool CLODFile::HeadMatchesFormat() {
  unsigned char head[6] = {};
  DWORD read = 0;
  LARGE_INTEGER zero = {};
  if (!SetFilePointerEx(file_, zero, nullptr, FILE_BEGIN)) return false;
  if (!ReadFile(file_, head, sizeof(head), &read, nullptr)) return false;
  if (!encrypt_) return read >= 2 && head[0] == kBom[0] && head[1] == kBom[1];
  return read == 6 && head[0] == 2 && head[1] == 0 && head[2] == 0 && head[3] == 0 &&
         head[4] == (kBom[0] ^ key_[0]) && head[5] == (kBom[1] ^ key_[1]);
}

HRESULT CLODFile::OpenFile() {
  Close();
  std::wstring folder = FolderOf(path_);
  if (!folder.empty()) CreateFolderTree(folder);
  if (path_.empty()) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  HANDLE h = CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE,
                         shareRead_ ? FILE_SHARE_READ : 0, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    HRESULT hr = LastErrorResult();
    return FAILED(hr) ? hr : E_FAIL;
  }
  file_ = h;
  LARGE_INTEGER zero = {}, end = {};
  if (!SetFilePointerEx(file_, zero, &end, FILE_END)) {
    HRESULT hr = LastErrorResult();
    CloseFile();
    return FAILED(hr) ? hr : E_FAIL;
  }
  byteCount_ = (ULONGLONG)end.QuadPart;
  if (byteCount_ > 2 && HeadMatchesFormat()) {
    SetFilePointerEx(file_, zero, nullptr, FILE_END);
    return S_OK;
  }
  // Too short to hold a line, or another format: begin the file anew.
  return Rewind();
}

// Back to the start with a new byte order mark; nothing of the old content stays behind the
// write position, so no reader meets a torn tail.
HRESULT CLODFile::Rewind() {
  LARGE_INTEGER zero = {};
  if (!SetFilePointerEx(file_, zero, nullptr, FILE_BEGIN) || !SetEndOfFile(file_))
    return LastErrorResult();
  byteCount_ = 0;
  return WriteChunk(reinterpret_cast<const wchar_t*>(kBom), 1, false);
}

HRESULT CLODFile::WriteBytes(const void* data, DWORD size) {
  DWORD written = 0;
  BOOL ok = WriteFile(file_, data, size, &written, nullptr);
  byteCount_ += written;
  if (!ok) return LastErrorResult();
  return S_OK;
}

HRESULT CLODFile::WriteChunk(const wchar_t* chars, size_t count, bool lineBreak) {
  const size_t dataSize = count * sizeof(wchar_t) + (lineBreak ? sizeof(kLineBreak) : 0);
  const size_t header = encrypt_ ? 4 : 0;
  const size_t need = header + dataSize;
  if (need > 0x7FFFFFF0u) return E_OUTOFMEMORY;
  if (scratch_.size() < need) scratch_.resize(need * 2);
  unsigned char* out = scratch_.data();
  memcpy(out + header, chars, count * sizeof(wchar_t));
  if (lineBreak) memcpy(out + header + count * sizeof(wchar_t), kLineBreak, sizeof(kLineBreak));
  if (encrypt_) {
    const ULONG len = (ULONG)dataSize;
    out[0] = (unsigned char)len;
    out[1] = (unsigned char)(len >> 8);
    out[2] = (unsigned char)(len >> 16);
    out[3] = (unsigned char)(len >> 24);
    for (size_t i = 0; i < dataSize; ++i) out[header + i] ^= key_[i % 8];
  }
  return WriteBytes(out, (DWORD)need);
}

HRESULT CLODFile::WriteEntry(ULONGLONG time, ULONG msec, ULONG tid, LogClass cls,
                             const wchar_t* tag, const wchar_t* text) {
  if (alignMode_ != 1 && alignMode_ != 2) return S_OK;
  if (!text || !*text) return S_OK;
  SYSTEMTIME t = LocalTimeOf(time);
  const int width = (int)std::min<ULONG>(tagWidth_, kMaxPrefix);
  std::wstring prefix = Format(L"%04u-%02u-%02u %02u:%02u:%02u.%03d %02u [%04x] {%-*s} ",
                               t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond,
                               (int)msec, cls, tid, width, tag ? tag : L"");
  if (prefix.size() > kMaxPrefix) prefix.resize(kMaxPrefix);
  if (alignMode_ == 2 && blanks_.size() < prefix.size()) blanks_.assign(prefix.size() * 2, L' ');
  bool first = true;
  const wchar_t* line = text;
  for (;;) {
    const wchar_t* end = line;
    while (*end && *end != L'\r' && *end != L'\n') ++end;
    if (first || alignMode_ == 1)
      WriteChunk(prefix.data(), prefix.size(), false);
    else
      WriteChunk(blanks_.data(), prefix.size(), false);
    WriteChunk(line, end - line, true);
    first = false;
    while (*end == L'\r' || *end == L'\n') ++end;
    if (!*end) break;
    line = end;
  }
  return S_OK;
}

void CLODFile::WriteHistory(ULONGLONG seq) {
  ULONG n = 0;
  if (FAILED(history_->GetCount(&n)) || n <= 1) return;
  ULONG k = std::min(dumpLogCount_, std::min((ULONG)(seq - lastDumpSeq_), n));
  for (ULONG i = n - k; k > 1 && i + 1 < n; ++i) {
    ULONGLONG time = 0;
    ULONG msec = 0, tid = 0;
    LogClass cls = 0;
    BSTR tag = nullptr, text = nullptr;
    if (SUCCEEDED(history_->GetItem(i, nullptr, &time, &msec, &tid, &cls, &tag, &text)))
      WriteEntry(time, msec, tid, cls, tag, text);
    SysFreeString(tag);
    SysFreeString(text);
  }
  lastDumpSeq_ = seq;
}

HRESULT CLODFile::Write(ULONGLONG seq, ULONGLONG time, ULONG msec, ULONG tid, LogClass cls,
                        BSTR tag, BSTR text) {
  return DeviceGuard([&]() -> HRESULT {
    if (!tag || !text) return E_INVALIDARG;
    if (cls < outLevel_) return S_FALSE;
    if (file_ == INVALID_HANDLE_VALUE) return ZVTRAK_E_NOT_OPEN;
    if (maxSize_ != 0 && byteCount_ >= maxSize_) {
      if (!rewind_) return ZVTRAK_E_FILE_FULL;
      Rewind();
    }
    if (cls < dumpLevel_) {
      WriteEntry(time, msec, tid, cls, tag, text);
      return S_OK;
    }
    if (history_ && outLevel_ > 0) WriteHistory(seq);
    WriteEntry(time, msec, tid, cls, tag, text);
    if (dumpsWritten_ < dumpFileCount_) {
      ++dumpsWritten_;
      std::wstring dump = WriteMinidump(dumpFileGlobalCount_);
      WriteEntry(time, msec, tid, cls, L"bull;log",
                 Format(L"minidump文件被保存在[%s]", dump.c_str()).c_str());
    }
    return S_OK;
  });
}
