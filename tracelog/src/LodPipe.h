// The pipe device: a client of the log receiver's named pipe "\\.\pipe\zv_log_receiver".
#pragma once

#include <string>
#include <vector>

#include "DeviceBase.h"

class CLODPipe : public wl::CComRoot, public CLogDeviceDispatch {
  ZVTRAK_DEVICE_COM_MAP(CLODPipe)

 public:
  typedef ULONGLONG (*Clock)();  // Unix seconds
  static const wchar_t kPipeName[];
  static const DWORD kWriteTimeoutMs = 1000;
  static const ULONGLONG kRetrySeconds = 10;

  explicit CLODPipe(Clock clock = nullptr);
  ~CLODPipe();

  HRESULT STDMETHODCALLTYPE GetName(BSTR* name) override;
  HRESULT STDMETHODCALLTYPE Open(BSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE Write(ULONGLONG seq, ULONGLONG time, ULONG msec, ULONG tid,
                                  LogClass cls, BSTR tag, BSTR text) override;
  HRESULT STDMETHODCALLTYPE Flush() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Configure(BSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetHistoryMgr(ILogHistoryMgr*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE QueryInfo(BSTR, BSTR*) override { return E_NOTIMPL; }

 private:
  bool Connect();
  bool Send(const std::vector<unsigned char>& bytes);
  void Disconnect();

  Clock m_clock;
  kit::CFileHandle m_pipe;
  kit::CHandle m_writeDone;  // event of the overlapped writes
  ULONGLONG m_lastAttempt = 0;
};

// Whether the process at the server end of a pipe runs as the same user as this process.
bool PipeServerIsCurrentUser(HANDLE pipe);
// Whether a process runs as the same user as this one; false when that cannot be told.
bool ProcessRunsAsCurrentUser(ULONG pid);
