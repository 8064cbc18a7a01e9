#include "LodFile.h"

#include <string.h>

#include <algorithm>

#include "ConfigString.h"
#include "Minidump.h"
#include "PathText.h"
#include "SelfLog.h"
#include "TimeText.h"
#include "winlayer/Bstr.h"

const char CLODFile::kDefaultKey[9] = "zvTRAK42";

namespace {

const unsigned char kBom[2] = {0xFF, 0xFE};
const unsigned char kLineBreak[4] = {0x0D, 0x00, 0x0A, 0x00};
const size_t kMaxPrefix = 1023;

const ULONG kChunkHeader = 4;
// Eight printable ASCII characters.
bool ReadKey(const std::wstring& text, unsigned char key[8]) {
  if (text.size() != 8) return false;
  for (wchar_t c : text)
    if (c < 0x20 || c > 0x7E) return false;
  for (int i = 0; i < 8; ++i) key[i] = (unsigned char)text[i];
  return true;
}

}  // namespace

CLODFile::CLODFile() : m_scratch(512), m_blanks(512, L' ') {
  memcpy(m_key, kDefaultKey, 8);
  SelfLog(L"CLODFile::CLODFile");
}

CLODFile::~CLODFile() {
  SelfLog(L"CLODFile::~CLODFile");
  CloseFile();
}

HRESULT CLODFile::GetName(BSTR* name) {
  if (!name) return E_POINTER;
  *name = SysAllocString(L"file");
  return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT CLODFile::Open(BSTR config) {
  return kit::GuardedHr([&]() -> HRESULT {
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
  m_file.Reset();
  m_oldEnd = 0;
}

HRESULT CLODFile::Flush() {
  if (!m_file) return ZVTRAK_E_NOT_OPEN;
  FlushFileBuffers(m_file.Get());
  return S_OK;
}

HRESULT CLODFile::SetHistoryMgr(ILogHistoryMgr* history) {
  if (!history) return E_INVALIDARG;
  m_history = history;
  return S_OK;
}

HRESULT CLODFile::QueryInfo(BSTR key, BSTR* value) {
  return kit::GuardedHr([&]() -> HRESULT {
    if (!key || wcscmp(key, L"path") != 0) return E_NOTIMPL;
    if (!value) return E_POINTER;
    *value = SysAllocStringLen(m_path.data(), (UINT)m_path.size());
    if (!*value) return E_OUTOFMEMORY;
    Flush();
    return S_OK;
  });
}

HRESULT CLODFile::Configure(BSTR config) {
  return kit::GuardedHr([&]() -> HRESULT {
    if (!config) return E_INVALIDARG;
    const std::wstring oldPath = m_path;
    const bool oldEncrypt = m_encrypt;
    const bool oldShare = m_shareRead;
    CConfigMap map = CConfigMap::Parse(config);
    map.GetBool(L"rewind", m_rewind);
    map.GetBool(L"share_read", m_shareRead);
    map.GetUnsigned(L"outlvl", m_outLevel);
    map.GetUnsigned(L"dmplvl", m_dumpLevel);
    map.GetUnsigned(L"dmplogcount", m_dumpLogCount);
    map.GetUnsigned(L"dmpfilecount", m_dumpFileCount);
    map.GetUnsigned(L"dmpfileglobalcount", m_dumpFileGlobalCount);
    map.GetUnsigned(L"alignmode", m_alignMode);
    map.GetUnsigned(L"tagwidth", m_tagWidth);
    std::wstring path = m_path;
    map.GetString(L"path", path);
    m_path = ExpandPathMacros(path, oldPath);
    map.GetUnsigned(L"maxsize", m_maxSize);
    // The key and the format are fixed once scrambling is on, so a file never mixes them.
    if (!m_encrypt) {
      std::wstring key;
      if (map.GetString(L"encrypt_key", key)) ReadKey(key, m_key);
      map.GetBool(L"encrypt", m_encrypt);
    }
    if (m_file && (m_path != oldPath || m_shareRead != oldShare || m_encrypt != oldEncrypt)) {
      CloseFile();
      if (m_path != oldPath)
        MoveFileExW(oldPath.c_str(), m_path.c_str(),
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
  if (FAILED(Seek(0))) return false;
  if (!ReadFile(m_file.Get(), head, sizeof(head), &read, nullptr)) return false;
  if (!m_encrypt) return read >= 2 && head[0] == kBom[0] && head[1] == kBom[1];
  return read == 6 && head[0] == 2 && head[1] == 0 && head[2] == 0 && head[3] == 0 &&
         head[4] == (kBom[0] ^ m_key[0]) && head[5] == (kBom[1] ^ m_key[1]);
}

HRESULT CLODFile::Seek(ULONGLONG offset) {
  LARGE_INTEGER to;
  to.QuadPart = (LONGLONG)offset;
  return SetFilePointerEx(m_file.Get(), to, nullptr, FILE_BEGIN) ? S_OK
                                                                 : kit::HResultFromLastError();
}

HRESULT CLODFile::OpenFile() {
  Close();
  std::wstring folder = FolderOf(m_path);
  if (!folder.empty()) CreateFolderTree(folder);
  if (m_path.empty()) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  m_file.Reset(CreateFileW(m_path.c_str(), GENERIC_READ | GENERIC_WRITE,
                           m_shareRead ? FILE_SHARE_READ : 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!m_file) return kit::HResultFromLastError();
  LARGE_INTEGER zero = {}, end = {};
  if (!SetFilePointerEx(m_file.Get(), zero, &end, FILE_END)) {
    HRESULT hr = kit::HResultFromLastError();
    CloseFile();
    return hr;
  }
  m_byteCount = (ULONGLONG)end.QuadPart;
  if (m_byteCount > 2 && HeadMatchesFormat()) return Seek(m_byteCount);
  // Too short to hold a line, or another format: begin the file anew.
  return BeginAnew();
}

// An empty file with the byte order mark.
HRESULT CLODFile::BeginAnew() {
  HRESULT hr = Seek(0);
  if (FAILED(hr)) return hr;
  if (!SetEndOfFile(m_file.Get())) return kit::HResultFromLastError();
  m_byteCount = 0;
  m_oldEnd = 0;
  return WriteChunk(reinterpret_cast<const wchar_t*>(kBom), 1, false);
}

// Back to the start at the size limit. The file keeps its length: the older lines beyond the
// write position are the older half of the log's ring and stay until they are overwritten.
HRESULT CLODFile::Rewind() {
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(m_file.Get(), &size)) return kit::HResultFromLastError();
  HRESULT hr = Seek(0);
  if (FAILED(hr)) return hr;
  m_byteCount = 0;
  m_oldEnd = (ULONGLONG)size.QuadPart;
  m_nextOldChunk = 0;
  m_oldPhase = 0;
  m_cutOldTail = false;
  return WriteChunk(reinterpret_cast<const wchar_t*>(kBom), 1, false);
}

bool CLODFile::ReadOldLength(ULONGLONG at, ULONG& length) {
  unsigned char b[kChunkHeader];
  DWORD read = 0;
  if (at + kChunkHeader > m_oldEnd || FAILED(Seek(at))) return false;
  if (!ReadFile(m_file.Get(), b, kChunkHeader, &read, nullptr) || read != kChunkHeader)
    return false;
  length = b[0] | (b[1] << 8) | (b[2] << 16) | ((ULONG)b[3] << 24);
  // Chunks hold whole UTF-16 characters and end inside the older content.
  return length % 2 == 0 && length <= m_oldEnd - at - kChunkHeader;
}

// Before a chunk overwrites [write position, writeEnd) of older scrambled content: follows the
// older chunk lengths while their headers are still there to read.
void CLODFile::SkipOldChunks(ULONGLONG writeEnd) {
  while (m_nextOldChunk < writeEnd && m_nextOldChunk < m_oldEnd) {
    ULONG length = 0;
    if (!ReadOldLength(m_nextOldChunk, length)) {
      m_cutOldTail = true;
      return;
    }
    m_oldPhase = m_nextOldChunk + kChunkHeader;
    m_nextOldChunk = m_oldPhase + length;
  }
}

// After a chunk ended inside an older one: the older bytes up to the next boundary become a
// chunk of their own (their text, scrambled from its start again), so that a reader still finds
// every later chunk. With no room for a length there, the next older chunk is taken in; its
// length bytes read as one blank.
HRESULT CLODFile::MendTornChunk() {
  const ULONGLONG at = m_byteCount;
  if (m_cutOldTail) {
    m_oldEnd = 0;
    return SetEndOfFile(m_file.Get()) ? S_OK : kit::HResultFromLastError();
  }
  if (at >= m_oldEnd || at >= m_nextOldChunk) return S_OK;
  ULONGLONG end = m_nextOldChunk;
  ULONGLONG secondPhase = 0;  // data start of a chunk taken in, 0 for none
  if (end - at < kChunkHeader) {
    ULONG length = 0;
    if (end >= m_oldEnd || !ReadOldLength(end, length)) {
      m_oldEnd = 0;
      HRESULT hr = Seek(at);
      if (SUCCEEDED(hr) && !SetEndOfFile(m_file.Get())) hr = kit::HResultFromLastError();
      return hr;
    }
    secondPhase = end + kChunkHeader;
    end = secondPhase + length;
  }
  const ULONGLONG dataStart = at + kChunkHeader;
  const ULONG length = (ULONG)(end - dataStart);
  std::vector<unsigned char> chunk(kChunkHeader + length);
  DWORD read = 0;
  HRESULT hr = Seek(dataStart);
  if (FAILED(hr)) return hr;
  if (!ReadFile(m_file.Get(), chunk.data() + kChunkHeader, length, &read, nullptr) ||
      read != length)
    return kit::HResultFromLastError();
  for (ULONG i = 0; i < length; ++i) {
    const ULONGLONG x = dataStart + i;
    unsigned char plain;
    if (secondPhase && x < secondPhase && x >= m_nextOldChunk)
      plain = (i % 2 == 0) ? ' ' : 0;  // a length of the chunk taken in
    else if (secondPhase && x >= secondPhase)
      plain = chunk[kChunkHeader + i] ^ m_key[(x - secondPhase) % 8];
    else
      plain = chunk[kChunkHeader + i] ^ m_key[(x - m_oldPhase) % 8];
    chunk[kChunkHeader + i] = plain ^ m_key[i % 8];
  }
  for (ULONG b = 0; b < kChunkHeader; ++b) chunk[b] = (unsigned char)(length >> (8 * b));
  hr = Seek(at);
  DWORD written = 0;
  if (SUCCEEDED(hr) &&
      (!WriteFile(m_file.Get(), chunk.data(), (DWORD)chunk.size(), &written, nullptr) ||
       written != chunk.size()))
    hr = kit::HResultFromLastError();
  m_nextOldChunk = end;
  m_oldPhase = dataStart;
  HRESULT back = Seek(at);
  return FAILED(hr) ? hr : back;
}

HRESULT CLODFile::WriteBytes(const void* data, DWORD size) {
  DWORD written = 0;
  BOOL ok = WriteFile(m_file.Get(), data, size, &written, nullptr);
  m_byteCount += written;
  if (!ok) return kit::HResultFromLastError();
  if (written != size) return HRESULT_FROM_WIN32(ERROR_HANDLE_DISK_FULL);
  return S_OK;
}

HRESULT CLODFile::WriteChunk(const wchar_t* chars, size_t count, bool lineBreak) {
  const size_t dataSize = count * sizeof(wchar_t) + (lineBreak ? sizeof(kLineBreak) : 0);
  const size_t header = m_encrypt ? kChunkHeader : 0;
  const size_t need = header + dataSize;
  if (need > 0x7FFFFFF0u) return E_OUTOFMEMORY;
  if (m_scratch.size() < need) m_scratch.resize(need * 2);
  unsigned char* out = m_scratch.data();
  memcpy(out + header, chars, count * sizeof(wchar_t));
  if (lineBreak) memcpy(out + header + count * sizeof(wchar_t), kLineBreak, sizeof(kLineBreak));
  if (m_encrypt) {
    const ULONG len = (ULONG)dataSize;
    out[0] = (unsigned char)len;
    out[1] = (unsigned char)(len >> 8);
    out[2] = (unsigned char)(len >> 16);
    out[3] = (unsigned char)(len >> 24);
    for (size_t i = 0; i < dataSize; ++i) out[header + i] ^= m_key[i % 8];
  }
  // Plain text stays readable wherever it is torn; chunks need their lengths mended.
  const bool overOld = m_encrypt && m_byteCount < m_oldEnd;
  if (overOld) {
    SkipOldChunks(m_byteCount + need);
    HRESULT hr = Seek(m_byteCount);
    if (FAILED(hr)) return hr;
  }
  HRESULT hr = WriteBytes(out, (DWORD)need);
  if (overOld && SUCCEEDED(hr)) hr = MendTornChunk();
  return hr;
}

// The first failure of its writes, S_OK when all went through.
HRESULT CLODFile::WriteEntry(ULONGLONG time, ULONG msec, ULONG tid, LogClass cls,
                             const wchar_t* tag, const wchar_t* text) {
  if (m_alignMode != 1 && m_alignMode != 2) return S_OK;
  if (!text || !*text) return S_OK;
  SYSTEMTIME t = LocalTimeOf(time);
  const int width = (int)std::min<ULONG>(m_tagWidth, kMaxPrefix);
  std::wstring prefix =
      Format(L"%04u-%02u-%02u %02u:%02u:%02u.%03d %02u [%04x] {%-*s} ", t.wYear, t.wMonth, t.wDay,
             t.wHour, t.wMinute, t.wSecond, (int)msec, cls, tid, width, tag ? tag : L"");
  if (prefix.size() > kMaxPrefix) prefix.resize(kMaxPrefix);
  if (m_alignMode == 2 && m_blanks.size() < prefix.size()) m_blanks.assign(prefix.size() * 2, L' ');
  HRESULT result = S_OK;
  auto keep = [&](HRESULT hr) {
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  };
  bool first = true;
  const wchar_t* line = text;
  for (;;) {
    const wchar_t* end = line;
    while (*end && *end != L'\r' && *end != L'\n') ++end;
    if (first || m_alignMode == 1)
      keep(WriteChunk(prefix.data(), prefix.size(), false));
    else
      keep(WriteChunk(m_blanks.data(), prefix.size(), false));
    keep(WriteChunk(line, end - line, true));
    first = false;
    while (*end == L'\r' || *end == L'\n') ++end;
    if (!*end) break;
    line = end;
  }
  return result;
}

// The memory device is written by other threads too: its ring is read under its lock. It may
// already hold entries stamped after the current one, so the entries that precede the current
// one are found by their numbers.
HRESULT CLODFile::WriteHistory(ULONGLONG seq) {
  HRESULT result = S_OK;
  m_history->Lock();
  kit::GuardedRun([&] {
    ULONG count = 0;
    if (FAILED(m_history->GetCount(&count))) return;
    ULONG before = count;  // entries older than the current one
    while (before > 0) {
      ULONGLONG itemSeq = 0;
      if (FAILED(m_history->GetItem(before - 1, &itemSeq, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr)) ||
          itemSeq < seq)
        break;
      --before;
    }
    const ULONG n = before + 1;  // with the current one
    if (n <= 1) return;
    ULONG k = std::min(m_dumpLogCount, std::min((ULONG)(seq - m_lastDumpSeq), n));
    for (ULONG i = n - k; k > 1 && i < before; ++i) {
      ULONGLONG time = 0;
      ULONG msec = 0, tid = 0;
      LogClass cls = 0;
      wl::CBstr tag, text;
      if (SUCCEEDED(m_history->GetItem(i, nullptr, &time, &msec, &tid, &cls, tag.Receive(),
                                       text.Receive())))
        if (FAILED(WriteEntry(time, msec, tid, cls, tag, text)) && SUCCEEDED(result))
          result = E_FAIL;
    }
    m_lastDumpSeq = seq;
  });
  m_history->Unlock();
  return result;
}

HRESULT CLODFile::Write(ULONGLONG seq, ULONGLONG time, ULONG msec, ULONG tid, LogClass cls,
                        BSTR tag, BSTR text) {
  return kit::GuardedHr([&]() -> HRESULT {
    if (!tag || !text) return E_INVALIDARG;
    if (cls < m_outLevel) return S_FALSE;
    if (!m_file) return ZVTRAK_E_NOT_OPEN;
    if (m_maxSize != 0 && m_byteCount >= m_maxSize) {
      if (!m_rewind) return ZVTRAK_E_FILE_FULL;
      HRESULT hr = Rewind();
      if (FAILED(hr)) return hr;
    }
    if (cls < m_dumpLevel) return WriteEntry(time, msec, tid, cls, tag, text);
    HRESULT result = S_OK;
    if (m_history && m_outLevel > 0) result = WriteHistory(seq);
    HRESULT hr = WriteEntry(time, msec, tid, cls, tag, text);
    if (SUCCEEDED(result)) result = hr;
    if (m_dumpsWritten < m_dumpFileCount) {
      ++m_dumpsWritten;
      std::wstring dump = WriteMinidump(m_dumpFileGlobalCount);
      hr = WriteEntry(time, msec, tid, cls, L"bull;log",
                      Format(L"minidump文件被保存在[%s]", dump.c_str()).c_str());
      if (SUCCEEDED(result)) result = hr;
    }
    return result;
  });
}
