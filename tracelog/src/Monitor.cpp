#include "Monitor.h"

#include <memory>
#include <vector>

#include "LogController.h"
#include "SelfLog.h"
#include "kit/Guard.h"

namespace {

// Process-wide, set by Uninit before it signals the quit event.
volatile LONG g_quitFlag = 0;

const DWORD kWatchBufferSize = 65536;
const DWORD kPluginSettleMs = 2000;
// How long Start waits for its thread to begin (one started under the loader lock cannot).
const DWORD kStartWaitMs = 5000;

struct MonitorJob {
  HWND window;
  CLogController* controller;
  std::wstring configPath;
  std::wstring logFolder;
  kit::CHandle quitEvent;  // the thread's own handle of the event
  kit::CHandle started;    // the thread's own handle of the event it sets as it begins
};

// One directory watch: a directory handle, its event and buffer, and the read in flight.
class DirectoryWatch {
 public:
  DirectoryWatch() : m_buffer(kWatchBufferSize) {}
  ~DirectoryWatch() {
    // The read in flight writes into m_buffer: it is cancelled and waited for first.
    if (m_pending) {
      CancelIoEx(m_dir.Get(), &m_ov);
      DWORD n;
      GetOverlappedResult(m_dir.Get(), &m_ov, &n, TRUE);
    }
  }
  bool Open(const std::wstring& folder, DWORD filter) {
    m_filter = filter;
    m_event.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    m_dir.Reset(CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
    return m_event && m_dir && QueueRead();
  }
  // Queues the next change read into the buffer; its completion signals Event().
  bool QueueRead() {
    m_ov = OVERLAPPED();
    m_ov.hEvent = m_event.Get();
    ResetEvent(m_event.Get());
    m_pending = ReadDirectoryChangesW(m_dir.Get(), m_buffer.data(), kWatchBufferSize, FALSE,
                                      m_filter, nullptr, &m_ov, nullptr) != FALSE;
    return m_pending;
  }
  HANDLE Event() const { return m_event.Get(); }
  // Calls f(action, name) for every record of the completed read.
  template <class F>
  void Walk(F f) {
    DWORD bytes = 0;
    const BOOL done = GetOverlappedResult(m_dir.Get(), &m_ov, &bytes, FALSE);
    m_pending = false;
    if (!done || bytes == 0) return;
    const BYTE* p = m_buffer.data();
    for (;;) {
      const FILE_NOTIFY_INFORMATION* r = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(p);
      if (!f(r->Action, std::wstring(r->FileName, r->FileNameLength / sizeof(wchar_t)))) break;
      if (r->NextEntryOffset == 0) break;
      p += r->NextEntryOffset;
      if (p >= m_buffer.data() + bytes) break;
    }
  }

 private:
  kit::CFileHandle m_dir;
  kit::CHandle m_event;
  DWORD m_filter = 0;
  OVERLAPPED m_ov = {};
  bool m_pending = false;
  std::vector<BYTE> m_buffer;
};

bool EndsWithNoCase(const std::wstring& s, const wchar_t* tail) {
  size_t n = wcslen(tail);
  return s.size() >= n && _wcsicmp(s.c_str() + s.size() - n, tail) == 0;
}

// Waits before acting on a new file, so that it is written completely; a quit request cuts the
// wait short (false then).
bool Settle(HANDLE quitEvent) {
  WaitForSingleObject(quitEvent, kPluginSettleMs);
  return g_quitFlag == 0;
}

void PostPath(const MonitorJob& job, UINT message, const std::wstring& path) {
  std::wstring* copy = new (std::nothrow) std::wstring(path);
  if (!copy) return;
  if (!PostMessageW(job.window, message, reinterpret_cast<WPARAM>(job.controller),
                    reinterpret_cast<LPARAM>(copy)))
    delete copy;
}

DWORD RunMonitor(const MonitorJob& job) {
  SelfLog(L"监视线程已启动");
  size_t cut = job.configPath.find_last_of(L'\\');
  if (cut == std::wstring::npos) cut = job.configPath.find_last_of(L'/');
  if (cut == std::wstring::npos) return 1;
  const std::wstring configFolder = job.configPath.substr(0, cut);
  const std::wstring configName = job.configPath.substr(cut + 1);

  DirectoryWatch a, b;
  a.Open(configFolder, FILE_NOTIFY_CHANGE_LAST_WRITE);
  b.Open(job.logFolder, FILE_NOTIFY_CHANGE_FILE_NAME);
  HANDLE events[3] = {a.Event(), b.Event(), job.quitEvent.Get()};
  for (;;) {
    if (g_quitFlag != 0) {
      SelfLog(L"收到退出信号，监视线程退出");
      break;
    }
    DWORD w = WaitForMultipleObjects(3, events, FALSE, INFINITE);
    if (w == WAIT_OBJECT_0) {
      a.Walk([&](DWORD, const std::wstring& name) {
        if (_wcsicmp(name.c_str(), configName.c_str()) != 0) return true;
        SelfLog(L"检测到日志配置文件发生变化");
        PostMessageW(job.window, MessageLogConfigChanged, reinterpret_cast<WPARAM>(job.controller),
                     0);
        return false;
      });
      a.QueueRead();
    } else if (w == WAIT_OBJECT_0 + 1) {
      b.Walk([&](DWORD action, const std::wstring& name) {
        if (action != FILE_ACTION_ADDED && action != FILE_ACTION_MODIFIED &&
            action != FILE_ACTION_RENAMED_NEW_NAME)
          return true;
        if (name.compare(0, 4, L"log_") != 0) return true;
        if (EndsWithNoCase(name, L".dll")) {
          SelfLog(L"检测到新的LOD -- %s", name.c_str());
          if (!Settle(job.quitEvent.Get())) return false;
          PostPath(job, MessageLogPluginAdded, job.logFolder + L"\\" + name);
        } else if (EndsWithNoCase(name, L".dll.close")) {
          SelfLog(L"检测到LOD卸载请求 -- %s", name.c_str());
          if (!Settle(job.quitEvent.Get())) return false;
          DeleteFileW((job.logFolder + L"\\" + name).c_str());
          PostPath(job, MessageLogPluginRemoved,
                   job.logFolder + L"\\" + name.substr(0, name.size() - 6));
        }
        return true;
      });
      b.QueueRead();
    } else if (w == WAIT_OBJECT_0 + 2) {
      continue;  // the quit flag is set before the event
    } else {
      SelfLog(L"等待事件失败，监视线程退出");
      break;
    }
  }
  return 0;
}

DWORD WINAPI MonitorThread(void* param) {
  std::unique_ptr<MonitorJob> job(static_cast<MonitorJob*>(param));
  SetEvent(job->started.Get());
  return kit::Guarded<DWORD>(2, [&] { return RunMonitor(*job); });
}

}  // namespace

wl::CWindowClass& CMonitorWindow::GetWindowClass() {
  static wl::CWindowClass cls(L"zvtrak_monitor", 0,
                              static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), nullptr,
                              GetModuleHandleW(nullptr));
  return cls;
}

bool CMonitorWindow::CreateHidden() {
  if (!GetWindowClass().Register()) {
    SelfLog(L"消息窗口类创建失败");
    return false;
  }
  RECT rc = {0, 0, 100, 100};
  if (!Create(HWND_MESSAGE, &rc, L"zvtrak_monitor_wnd", 0, 0)) {
    SelfLog(L"消息窗口创建失败");
    return false;
  }
  ShowWindow(m_hWnd, SW_HIDE);
  SelfLog(L"消息窗口创建成功");
  return true;
}

LRESULT CMonitorWindow::OnConfigChanged(UINT, WPARAM, LPARAM, BOOL&) {
  m_controller->ReloadConfig();
  return 0;
}

LRESULT CMonitorWindow::OnPluginAdded(UINT, WPARAM, LPARAM lParam, BOOL&) {
  std::unique_ptr<std::wstring> path(reinterpret_cast<std::wstring*>(lParam));
  if (path) m_controller->LoadPluginWhileRunning(*path);
  return 0;
}

LRESULT CMonitorWindow::OnPluginRemoved(UINT, WPARAM, LPARAM lParam, BOOL&) {
  std::unique_ptr<std::wstring> path(reinterpret_cast<std::wstring*>(lParam));
  if (path) m_controller->RemovePluginWhileRunning(*path);
  return 0;
}

bool CLogMonitor::Start(HWND window, CLogController* controller, const std::wstring& configPath,
                        const std::wstring& logFolder) {
  if (!m_quitEvent) m_quitEvent.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  if (!m_quitEvent) return false;
  ResetEvent(m_quitEvent.Get());
  InterlockedExchange(&g_quitFlag, 0);
  kit::CHandle started(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!started) return false;
  std::unique_ptr<MonitorJob> job(new (std::nothrow) MonitorJob{
      window, controller, configPath, logFolder, kit::CHandle(), kit::CHandle()});
  if (!job) return false;
  if (!DuplicateHandle(GetCurrentProcess(), m_quitEvent.Get(), GetCurrentProcess(),
                       job->quitEvent.Receive(), 0, FALSE, DUPLICATE_SAME_ACCESS) ||
      !DuplicateHandle(GetCurrentProcess(), started.Get(), GetCurrentProcess(),
                       job->started.Receive(), 0, FALSE, DUPLICATE_SAME_ACCESS))
    return false;
  m_thread.Reset(CreateThread(nullptr, 0, MonitorThread, job.get(), 0, nullptr));
  if (!m_thread) return false;
  job.release();
  // Init returns once the thread runs: a process that ends while one of its threads is still
  // starting dies under Wine before its libraries hear of the end, losing what is queued.
  const HANDLE begun[2] = {started.Get(), m_thread.Get()};
  if (WaitForMultipleObjects(2, begun, FALSE, kStartWaitMs) == WAIT_TIMEOUT)
    SelfLog(L"监视线程启动超时");
  return true;
}

void CLogMonitor::SignalQuit() {
  InterlockedExchange(&g_quitFlag, 1);
  if (m_quitEvent) SetEvent(m_quitEvent.Get());
}

void CLogMonitor::Stop() {
  if (!m_thread) return;
  SelfLog(L"关闭监控线程");
  SignalQuit();
  if (WaitForSingleObject(m_thread.Get(), 5000) == WAIT_TIMEOUT) SelfLog(L"监控线程等待超时");
  m_thread.Reset();
}
