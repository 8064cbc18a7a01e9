// Each device gets the entries in the order of their numbers, one call at a time, while a
// device that takes its time holds up no other thread that logs or sets devices up.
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

// Records what it gets and whether two calls ever overlapped; the first Write can be held
// until the test lets it go.
class CRecordingDevice : public wl::CComRoot, public wl::CDispatchStub<ILogOutputDevice> {
  WL_BEGIN_COM_MAP(CRecordingDevice)
  WL_COM_INTERFACE_IID(IID_ILogOutputDevice, ILogOutputDevice)
  WL_COM_INTERFACE_IID(IID_IDispatch, ILogOutputDevice)
  WL_END_COM_MAP()

 public:
  kit::CHandle m_entered{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  kit::CHandle m_release{CreateEventW(nullptr, TRUE, TRUE, nullptr)};  // set: nothing held
  std::vector<ULONGLONG> m_seqs;
  std::vector<std::wstring> m_texts;
  std::atomic<int> m_overlaps{0};

  HRESULT STDMETHODCALLTYPE GetName(BSTR* name) override {
    *name = SysAllocString(L"recording");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Open(BSTR) override { return Call([] {}); }
  HRESULT STDMETHODCALLTYPE Close() override { return Call([] {}); }
  HRESULT STDMETHODCALLTYPE Write(ULONGLONG seq, ULONGLONG, ULONG, ULONG, LogClass, BSTR,
                                  BSTR text) override {
    return Call([&] {
      m_seqs.push_back(seq);
      m_texts.emplace_back(text, SysStringLen(text));
      SetEvent(m_entered.Get());
      WaitForSingleObject(m_release.Get(), kHangGuardMs);
      SwitchToThread();  // gives another caller the chance to come in
    });
  }
  HRESULT STDMETHODCALLTYPE Flush() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Configure(BSTR) override { return Call([] {}); }
  HRESULT STDMETHODCALLTYPE SetHistoryMgr(ILogHistoryMgr*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE QueryInfo(BSTR, BSTR*) override { return E_NOTIMPL; }

 private:
  template <class F>
  HRESULT Call(F f) {
    if (InterlockedIncrement(&m_inside) != 1) ++m_overlaps;
    f();
    InterlockedDecrement(&m_inside);
    return S_OK;
  }
  LONG m_inside = 0;
};

typedef wl::CComInstance<CRecordingDevice> CRecording;

wl::CComRef<CRecording> NewRecording() {
  CRecording* raw = nullptr;
  wl::CComRef<CRecording> device;
  if (CRecording::CreateInstance(&raw) == S_OK) device.Attach(raw);
  return device;
}

// The texts of the lines of a plain log file, oldest first.
std::vector<std::wstring> FileTexts(const std::wstring& path) {
  std::vector<unsigned char> bytes = ReadBytes(path);
  std::wstring all(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
  std::vector<std::wstring> texts;
  for (size_t at = 1; at < all.size();) {  // after the byte order mark
    size_t end = all.find(L"\r\n", at);
    if (end == std::wstring::npos) break;
    const std::wstring line = all.substr(at, end - at);
    texts.push_back(line.substr(line.find(L"} ") + 2));
    at = end + 2;
  }
  return texts;
}

}  // namespace

TEST(TrakController, ASlowDeviceHoldsUpNoOtherThreadThatLogs) {
  TempFolder folder;
  ASSERT_EQ(InitIn(folder.Path(), 50), S_OK);
  wl::CComRef<CRecording> slow = NewRecording();
  ASSERT_TRUE(slow);
  ResetEvent(slow->m_release.Get());
  ASSERT_EQ(Controller()->AddDeviceObject(B(L"slow"), slow, B(L"tag_filter:slow")), S_OK);

  std::atomic<bool> heldReturned(false);
  std::thread held([&] {
    LogEntry(32, L"slow", L"held");
    heldReturned = true;
  });
  ASSERT_EQ(WaitForSingleObject(slow->m_entered.Get(), kHangGuardMs), WAIT_OBJECT_0);

  // While the slow device keeps its writer, another thread logs to it and to the others, and
  // sets devices up.
  kit::CHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  HRESULT logged = E_FAIL, handedOn = E_FAIL, configured = E_FAIL, added = E_FAIL;
  bool found = false;
  std::thread other([&] {
    logged = LogEntry(32, L"", L"free");
    handedOn = LogEntry(32, L"slow", L"after");
    configured = SetConfig(L"memory", L"buf_size:60");
    added = AddDevice(L"debugger", ZVTRAK_DEVICE_DEBUGOUTPUT, L"");
    found = HasDevice(L"slow");
    SetEvent(done.Get());
  });
  const DWORD finished = WaitForSingleObject(done.Get(), kHangGuardMs);
  const bool stillHeld = !heldReturned;
  SetEvent(slow->m_release.Get());
  held.join();
  other.join();

  EXPECT_EQ(finished, WAIT_OBJECT_0);
  EXPECT_TRUE(stillHeld);
  EXPECT_EQ(logged, S_OK);
  EXPECT_EQ(handedOn, S_OK);
  EXPECT_EQ(configured, S_OK);
  EXPECT_EQ(added, S_OK);
  EXPECT_TRUE(found);
  EXPECT_EQ(MemoryTexts(), (std::vector<std::wstring>{L"held", L"free", L"after"}));
  // The thread that kept the device wrote the entry handed on to it, after its own.
  EXPECT_EQ(slow->m_texts, (std::vector<std::wstring>{L"held", L"after"}));
  EXPECT_EQ(Controller()->Uninit(), S_OK);
}

// Many threads at once: every device, the file and the memory too, gets every entry in the
// order of its number, and no two calls into one device overlap.
TEST(TrakController, EveryDeviceGetsTheEntriesInTheirOrderOneCallAtATime) {
  TempFolder folder;
  ASSERT_EQ(InitIn(folder.Path(), 5000), S_OK);
  const std::wstring path = folder.File(L"order.log");
  ASSERT_EQ(AddDevice(L"file", ZVTRAK_DEVICE_FILE, L"path:`" + path + L"`"), S_OK);
  wl::CComRef<CRecording> recording = NewRecording();
  ASSERT_TRUE(recording);
  ASSERT_EQ(Controller()->AddDeviceObject(B(L"recording"), recording, B(L"")), S_OK);

  const int kThreads = 6, kEach = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) TrakLog(L"%d:%d", t, i);
    });
  // A configuration string applied meanwhile is one call among the writes.
  for (int i = 0; i < 20; ++i) SetConfig(L"recording", L"x:" + std::to_wstring(i));
  for (auto& t : threads) t.join();

  // Once every thread that logged has returned, every entry has been written.
  const std::vector<std::wstring> memory = MemoryTexts();
  ASSERT_EQ(memory.size(), size_t(kThreads * kEach));
  EXPECT_EQ(recording->m_texts, memory);
  EXPECT_EQ(recording->m_overlaps, 0);
  for (size_t i = 1; i < recording->m_seqs.size(); ++i)
    ASSERT_LT(recording->m_seqs[i - 1], recording->m_seqs[i]) << i;
  EXPECT_EQ(Info(L"file", L"path"), path);  // flushes the file
  EXPECT_EQ(FileTexts(path), memory);
  EXPECT_EQ(Controller()->Uninit(), S_OK);
}

// Removing a device (here at Uninit) writes what was handed on to it before it is closed.
TEST(TrakController, ARemovedDeviceGetsWhatWasHandedOnBeforeItCloses) {
  TempFolder folder;
  ASSERT_EQ(InitIn(folder.Path(), 50), S_OK);
  wl::CComRef<CRecording> slow = NewRecording();
  ASSERT_TRUE(slow);
  ResetEvent(slow->m_release.Get());
  ASSERT_EQ(Controller()->AddDeviceObject(B(L"slow"), slow, B(L"")), S_OK);
  std::thread held([&] { LogEntry(32, L"", L"held"); });
  ASSERT_EQ(WaitForSingleObject(slow->m_entered.Get(), kHangGuardMs), WAIT_OBJECT_0);
  EXPECT_EQ(LogEntry(32, L"", L"handed on"), S_OK);
  std::thread ender([&] { EXPECT_EQ(Controller()->Uninit(), S_OK); });
  Sleep(50);
  SetEvent(slow->m_release.Get());
  held.join();
  ender.join();
  EXPECT_EQ(slow->m_texts, (std::vector<std::wstring>{L"held", L"handed on"}));
  EXPECT_EQ(slow->m_overlaps, 0);
}

// A device held up while 12,000 entries come for it: once 10,000 wait, the threads that log
// wait for room instead of dropping entries; let go, the device gets every entry in order.
TEST(TrakController, AFullQueueHoldsUpTheThreadsThatLogAndLosesNoEntry) {
  TempFolder folder;
  ASSERT_EQ(InitIn(folder.Path(), 50), S_OK);
  wl::CComRef<CRecording> slow = NewRecording();
  ASSERT_TRUE(slow);
  ResetEvent(slow->m_release.Get());
  ASSERT_EQ(Controller()->AddDeviceObject(B(L"slow"), slow, B(L"")), S_OK);
  std::thread held([&] { LogEntry(32, L"", L"held"); });
  ASSERT_EQ(WaitForSingleObject(slow->m_entered.Get(), kHangGuardMs), WAIT_OBJECT_0);

  const int kThreads = 4, kEach = 3000;
  std::atomic<int> returned{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &returned] {
      for (int i = 0; i < kEach; ++i) {
        LogEntry(32, L"", (std::to_wstring(t) + L":" + std::to_wstring(i)).c_str());
        ++returned;
      }
    });
  const DWORD start = GetTickCount();
  while (returned < 10000 && GetTickCount() - start < kHangGuardMs) Sleep(10);
  Sleep(300);
  const int whileFull = returned;
  SetEvent(slow->m_release.Get());
  held.join();
  for (auto& t : threads) t.join();

  EXPECT_EQ(whileFull, 10000) << "the calls that returned while the device held its writer";
  ASSERT_EQ(slow->m_texts.size(), size_t(1 + kThreads * kEach));
  EXPECT_EQ(slow->m_overlaps, 0);
  for (size_t i = 1; i < slow->m_seqs.size(); ++i) ASSERT_LT(slow->m_seqs[i - 1], slow->m_seqs[i]) << i;
  std::vector<int> next(kThreads, 0);
  for (size_t i = 1; i < slow->m_texts.size(); ++i) {
    const std::wstring& text = slow->m_texts[i];
    const int t = _wtoi(text.c_str());
    ASSERT_EQ(text, std::to_wstring(t) + L":" + std::to_wstring(next[t]++)) << i;
  }
  EXPECT_EQ(Controller()->Uninit(), S_OK);
}

// Eight threads logging 2,000 lines each at once into the file device: every line is in the
// file.
TEST(TrakController, EightThreadsLoggingAtOnceLoseNoLineOfTheFile) {
  TempFolder folder;
  ASSERT_EQ(InitIn(folder.Path(), 50), S_OK);
  const std::wstring path = folder.File(L"busy.log");
  ASSERT_EQ(AddDevice(L"file", ZVTRAK_DEVICE_FILE, L"path:`" + path + L"`"), S_OK);
  const int kThreads = 8, kEach = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) TrakLog(L"%d:%d", t, i);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(Info(L"file", L"path"), path);  // flushes the file
  const std::vector<std::wstring> texts = FileTexts(path);
  EXPECT_EQ(texts.size(), size_t(kThreads * kEach));
  std::vector<int> next(kThreads, 0);
  for (const std::wstring& text : texts) {
    const int t = _wtoi(text.c_str());
    ASSERT_TRUE(t >= 0 && t < kThreads) << text;
    ASSERT_EQ(text, std::to_wstring(t) + L":" + std::to_wstring(next[t]++));
  }
  EXPECT_EQ(Controller()->Uninit(), S_OK);
}
