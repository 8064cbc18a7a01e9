// The file device: entries as UTF-16LE text lines, optionally scrambled, with a size limit,
// history dumps and minidumps.
#pragma once

#include <string>
#include <vector>

#include "DeviceBase.h"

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
  HRESULT Rewind();
  HRESULT WriteEntry(ULONGLONG time, ULONG msec, ULONG tid, LogClass cls, const wchar_t* tag,
                     const wchar_t* text);
  HRESULT WriteChunk(const wchar_t* chars, size_t count, bool lineBreak);
  HRESULT WriteBytes(const void* data, DWORD size);
  bool HeadMatchesFormat();
  void WriteHistory(ULONGLONG seq);

  // Settings.
  std::wstring path_;
  bool encrypt_ = false;
  ULONG maxSize_ = 0;
  bool rewind_ = false;
  bool shareRead_ = true;
  ULONG outLevel_ = 0;
  ULONG dumpLevel_ = 0xFFFFFFFFu;
  ULONG dumpLogCount_ = 0;
  ULONG dumpFileCount_ = 0;
  ULONG dumpFileGlobalCount_ = 0;
  ULONG alignMode_ = 2;
  ULONG tagWidth_ = 16;
  unsigned char key_[8];

  // State.
  HANDLE file_ = INVALID_HANDLE_VALUE;
  ULONGLONG byteCount_ = 0;
  std::vector<unsigned char> scratch_;
  std::wstring blanks_;
  ILogHistoryMgr* history_ = nullptr;
  ULONGLONG lastDumpSeq_ = 0;
  ULONG dumpsWritten_ = 0;
};
