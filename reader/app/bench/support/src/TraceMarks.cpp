/*
 * Collects timing marks by adding a log device to the process's log controller. Start readies the
 * controller and registers the device, log writes then append marks under a lock, Take hands them
 * over and empties the store, and Stop removes the device. The device pointer m_marks is valid
 * only while m_device holds its reference.
 */
#include "zvbench/TraceMarks.h"

#include "ZvTrak.h"
#include "winlayer/Bstr.h"
#include "winlayer/ComObject.h"
#include "winlayer/ComRef.h"
#include "winlayer/CritSec.h"
#include "winlayer/DispatchStub.h"
#include "zvbench/BenchClock.h"

namespace zvbench {

namespace {

const wchar_t kDeviceName[] = L"zvbench_marks";

}  // namespace

// A log device that keeps only the timing marks, stamped when they are written.
class CMarkDevice : public wl::CComRoot, public wl::CDispatchStub<ILogOutputDevice> {
 public:
  WL_BEGIN_COM_MAP(CMarkDevice)
    WL_COM_INTERFACE_IID(IID_ILogOutputDevice, ILogOutputDevice)
    WL_COM_INTERFACE_IID(IID_IDispatch, ILogOutputDevice)
  WL_END_COM_MAP()

  void SetUiThread(DWORD thread) { m_uiThread = thread; }

  STDMETHOD(GetName)(BSTR* name) override {
    if (!name) return E_POINTER;
    *name = SysAllocString(kDeviceName);
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHOD(Open)(BSTR) override { return S_OK; }
  STDMETHOD(Close)() override { return S_OK; }
  STDMETHOD(Write)(ULONGLONG, ULONGLONG, ULONG, ULONG tid, LogClass, BSTR, BSTR text) override {
    // The time is read before the filtering and the lock, so waiting for another thread doesn't
    // shift the stamp.
    const double at = Now();
    if (!text) return S_OK;
    const wchar_t* t = text;
    while (*t == L' ') ++t;  // the thread's indent
    // After the indent is skipped, only text starting with one of these two prefixes is kept;
    // other log lines still report success.
    if (wcsncmp(t, L"#Start:", 7) != 0 && wcsncmp(t, L"#End:", 5) != 0) return S_OK;
    CTraceMarks::Mark mark;
    mark.at = at;
    mark.text = t;
    mark.uiThread = tid == m_uiThread;
    wl::CCritSecLock lock(m_lock);
    m_marks.push_back(mark);
    return S_OK;
  }
  STDMETHOD(Flush)() override { return S_OK; }
  STDMETHOD(Configure)(BSTR) override { return S_OK; }
  STDMETHOD(SetHistoryMgr)(ILogHistoryMgr*) override { return S_OK; }
  STDMETHOD(QueryInfo)(BSTR, BSTR* value) override {
    if (value) *value = nullptr;
    return E_NOTIMPL;
  }

  std::vector<CTraceMarks::Mark> Take() {
    std::vector<CTraceMarks::Mark> marks;
    wl::CCritSecLock lock(m_lock);
    // Swapping under the lock empties the store in one step, so a mark written meanwhile lands
    // either in this batch or in the next.
    marks.swap(m_marks);
    return marks;
  }

 private:
  DWORD m_uiThread = 0;
  wl::CCritSec m_lock;
  std::vector<CTraceMarks::Mark> m_marks;
};

CTraceMarks::~CTraceMarks() { Stop(); }

bool CTraceMarks::Start(const std::wstring& folder) {
  if (m_device) return true;
  ILogController* controller = nullptr;
  if (FAILED(GetLogController(&controller)) || !controller) return false;
  wl::CBstr dir(folder.c_str());
  const HRESULT init = controller->Init(dir, 16, FALSE);
  // A controller that someone else has already initialised is usable too, but m_initialised then
  // stays false, so Stop won't uninitialise it for its other users.
  if (FAILED(init) && init != ZVTRAK_E_ALREADY_INIT) return false;
  m_initialised = SUCCEEDED(init);
  wl::CComInstance<CMarkDevice>* device = nullptr;
  if (FAILED(wl::CComInstance<CMarkDevice>::CreateInstance(&device))) {
    Stop();
    return false;
  }
  m_device.Attach(device);
  m_marks = device;
  // The thread calling Start counts as the UI thread. This is set before the device is registered,
  // so the first write already compares against the right id.
  m_marks->SetUiThread(GetCurrentThreadId());
  wl::CBstr name(kDeviceName), config(L"");
  if (FAILED(controller->AddDeviceObject(name, m_device, config))) {
    // m_device is already set here, so Stop also asks for the removal of a device that was not
    // added, then drops the reference.
    Stop();
    return false;
  }
  return true;
}

void CTraceMarks::Stop() {
  ILogController* controller = nullptr;
  if (SUCCEEDED(GetLogController(&controller)) && controller) {
    if (m_device) {
      wl::CBstr name(kDeviceName);
      controller->RemoveDevice(name);
    }
    if (m_initialised) controller->Uninit();
  }
  m_initialised = false;
  // Cleared before the reference goes, because the release may destroy the device. Take then
  // returns an empty list, and a second Stop finds nothing to remove.
  m_marks = nullptr;
  m_device.Release();
}

std::vector<CTraceMarks::Mark> CTraceMarks::Take() {
  return m_marks ? m_marks->Take() : std::vector<Mark>();
}

}  // namespace zvbench
