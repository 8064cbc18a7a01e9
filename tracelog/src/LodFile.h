// The file device: entries as UTF-16LE text lines, optionally scrambled, with a size limit,
// history dumps and minidumps.
#pragma once

#include <string>
#include <vector>

#include "DeviceBase.h"
#include "winlayer/ComRef.h"

class CLODFile : public wl::CComRoot, public CLogDeviceDispatch {
  ZVTRAK_DEVICE_COM_MAP(CLODFile)

 public:
  CLODFile();
  ~CLODFile();

  HRESULT STDMETHODCALLTYPE GetName(BSTR* name) override;
  HRESULT STDMETHODCALLTYPE Open(BSTR config) override;
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE Write(ULONGLONG seq, ULONGLONG time, ULONG msec, ULONG tid,
                                  LogClass cls, BSTR tag, BSTR text) override;
  HRESULT STDMETHODCALLTYPE Flush() override;
  HRESULT STDMETHODCALLTYPE Configure(BSTR config) override;
  HRESULT STDMETHODCALLTYPE SetHistoryMgr(ILogHistoryMgr* history) override;
  HRESULT STDMETHODCALLTYPE QueryInfo(BSTR key, BSTR* value) override;

  // The built-in default of the scrambling key (setting encrypt_key).
  static const char kDefaultKey[9];

 private:
  HRESULT OpenFile();
  void CloseFile();
  HRESULT BeginAnew();
  HRESULT Rewind();
  HRESULT WriteEntry(ULONGLONG time, ULONG msec, ULONG tid, LogClass cls, const wchar_t* tag,
                     const wchar_t* text);
  HRESULT WriteChunk(const wchar_t* chars, size_t count, bool lineBreak);
  HRESULT WriteBytes(const void* data, DWORD size);
  bool HeadMatchesFormat();
  HRESULT WriteHistory(ULONGLONG seq);
  // Scrambled files over older content (after a rewind).
  void SkipOldChunks(ULONGLONG writeEnd);
  bool ReadOldLength(ULONGLONG at, ULONG& length);
  HRESULT MendTornChunk();
  HRESULT Seek(ULONGLONG offset);

  // Settings.
  std::wstring m_path;
  bool m_encrypt = false;
  ULONG m_maxSize = 0;
  bool m_rewind = false;
  bool m_shareRead = true;
  ULONG m_outLevel = 0;
  ULONG m_dumpLevel = 0xFFFFFFFFu;
  ULONG m_dumpLogCount = 0;
  ULONG m_dumpFileCount = 0;
  ULONG m_dumpFileGlobalCount = 0;
  ULONG m_alignMode = 2;
  ULONG m_tagWidth = 16;
  unsigned char m_key[8];

  // State.
  kit::CFileHandle m_file;
  ULONGLONG m_byteCount = 0;  // the write position
  std::vector<unsigned char> m_scratch;
  std::wstring m_blanks;
  wl::CComRef<ILogHistoryMgr> m_history;
  ULONGLONG m_lastDumpSeq = 0;
  ULONG m_dumpsWritten = 0;

  // After a rewind the older content from the write position to m_oldEnd stays. In a scrambled
  // file m_nextOldChunk is the first older chunk boundary at or after the write position, and
  // m_oldPhase the data start whose key phase the older bytes before that boundary carry.
  ULONGLONG m_oldEnd = 0;
  ULONGLONG m_nextOldChunk = 0;
  ULONGLONG m_oldPhase = 0;
  bool m_cutOldTail = false;  // the older chunks cannot be followed: cut them off
};
