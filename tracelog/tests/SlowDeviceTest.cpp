// Each device is written under its own lock: a device that takes its time holds up only the
// threads that write to it, not the others that log or set devices up.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ControllerTestSupport.h"
#include "kit/Handles.h"
#include "winlayer/ComObject.h"
#include "winlayer/DispatchStub.h"

using namespace trak_test;

namespace {

const DWORD kHangGuardMs = 10000;  // only ends a test that would otherwise hang

// Holds every writer inside Write until it is let go.
class CGateDevice : public wl::CComRoot, public wl::CDispatchStub<ILogOutputDevice> {
  WL_BEGIN_COM_MAP(CGateDevice)
  WL_COM_INTERFACE_IID(IID_ILogOutputDevice, ILogOutputDevice)
  WL_COM_INTERFACE_IID(IID_IDispatch, ILogOutputDevice)
  WL_END_COM_MAP()

 public:
  kit::CHandle m_entered{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  kit::CHandle m_release{CreateEventW(nullptr, TRUE, FALSE, nullptr)};

  HRESULT STDMETHODCALLTYPE GetName(BSTR* name) override {
    *name = SysAllocString(L"gate");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Open(BSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Close() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Write(ULONGLONG, ULONGLONG, ULONG, ULONG, LogClass, BSTR,
                                  BSTR) override {
    SetEvent(m_entered.Get());
    WaitForSingleObject(m_release.Get(), kHangGuardMs);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Flush() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Configure(BSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetHistoryMgr(ILogHistoryMgr*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE QueryInfo(BSTR, BSTR*) override { return E_NOTIMPL; }
};

}  // namespace

TEST(TrakController, ASlowDeviceHoldsUpOnlyTheThreadsThatWriteToIt) {
  TempFolder folder;
  ASSERT_EQ(InitIn(folder.Path(), 50), S_OK);
  wl::CComInstance<CGateDevice>* raw = nullptr;
  ASSERT_EQ(wl::CComInstance<CGateDevice>::CreateInstance(&raw), S_OK);
  wl::CComRef<wl::CComInstance<CGateDevice>> gate;
  gate.Attach(raw);
  ASSERT_EQ(Controller()->AddDeviceObject(B(L"slow"), gate, B(L"tag_filter:slow")), S_OK);

  std::atomic<bool> heldReturned(false);
  std::thread held([&] {
    LogEntry(32, L"slow", L"held");
    heldReturned = true;
  });
  ASSERT_EQ(WaitForSingleObject(gate->m_entered.Get(), kHangGuardMs), WAIT_OBJECT_0);

  // While the slow device keeps its writer, another thread logs and sets devices up.
  kit::CHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  HRESULT logged = E_FAIL, configured = E_FAIL, added = E_FAIL;
  bool found = false;
  std::thread other([&] {
    logged = LogEntry(32, L"", L"free");
    configured = SetConfig(L"memory", L"buf_size:60");
    added = AddDevice(L"debugger", ZVTRAK_DEVICE_DEBUGOUTPUT, L"");
    found = HasDevice(L"slow");
    SetEvent(done.Get());
  });
  const DWORD finished = WaitForSingleObject(done.Get(), kHangGuardMs);
  const bool stillHeld = !heldReturned;
  SetEvent(gate->m_release.Get());
  held.join();
  other.join();

  EXPECT_EQ(finished, WAIT_OBJECT_0);
  EXPECT_TRUE(stillHeld);
  EXPECT_EQ(logged, S_OK);
  EXPECT_EQ(configured, S_OK);
  EXPECT_EQ(added, S_OK);
  EXPECT_TRUE(found);
  EXPECT_EQ(MemoryTexts(), (std::vector<std::wstring>{L"held", L"free"}));
  EXPECT_EQ(Controller()->Uninit(), S_OK);
}
