/*
 * Lets tests drive the log controller with ordinary strings and read results back as strings,
 * vectors or result codes. Those helpers keep no state and fetch the controller for each call, so
 * they act on whatever session the last Init started. Single values come from QueryDeviceInfo;
 * stored entries come from the history interface of the device named "memory", copied under its
 * lock.
 */
#include "ControllerTestSupport.h"

namespace trak_test {

ILogController* Controller() {
  ILogController* c = nullptr;
  GetLogController(&c);
  return c;
}

HRESULT InitIn(const std::wstring& folder, ULONG memBufSize, BOOL monitor) {
  return Controller()->Init(B(folder.c_str()), memBufSize, monitor);
}

HRESULT AddDevice(const wchar_t* name, LONG type, const std::wstring& config) {
  return Controller()->AddDevice(B(name), type, B(config.c_str()));
}

HRESULT SetConfig(const wchar_t* name, const std::wstring& config) {
  return Controller()->SetDeviceConfig(B(name), B(config.c_str()));
}

std::wstring Info(const wchar_t* device, const wchar_t* key) {
  wl::CBstr v;
  // Failure and a null answer both become "", so a test cannot tell them from an empty value.
  if (FAILED(Controller()->QueryDeviceInfo(B(device), B(key), v.Receive())) || v.IsNull())
    return L"";
  return std::wstring(v.Get(), v.Length());
}

bool HasDevice(const std::wstring& nameOrPath) {
  wl::CComRef<ILogOutputDevice> d;
  return Controller()->GetDevice(B(nameOrPath.c_str()), d.Receive()) == S_OK && d;
}

HRESULT LogEntry(LogClass cls, const wchar_t* tag, const wchar_t* text) {
  wl::CBstr t(tag), x(text);
  return Controller()->Log(cls, t, x);
}

namespace {

// Null when the device is absent or lacks the interface; the list functions then return an empty
// vector.
wl::CComRef<ILogHistoryMgr> Memory() {
  wl::CComRef<ILogOutputDevice> d;
  wl::CComRef<ILogHistoryMgr> h;
  if (Controller()->GetDevice(B(L"memory"), d.Receive()) == S_OK)
    d.QueryInterface(IID_ILogHistoryMgr, h);
  return h;
}

}  // namespace

std::vector<std::wstring> MemoryTexts() {
  std::vector<std::wstring> out;
  wl::CComRef<ILogHistoryMgr> h = Memory();
  if (!h) return out;
  // Held from the count to the last item, or another thread's entry could shift the indices in
  // between.
  h->Lock();
  ULONG n = 0;
  h->GetCount(&n);
  for (ULONG i = 0; i < n; ++i) {
    wl::CBstr text;
    h->GetItem(i, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, text.Receive());
    out.emplace_back(text.Get(), text.Length());
  }
  h->Unlock();
  return out;
}

std::vector<ULONGLONG> MemorySeqs() {
  std::vector<ULONGLONG> out;
  wl::CComRef<ILogHistoryMgr> h = Memory();
  if (!h) return out;
  h->Lock();
  ULONG n = 0;
  h->GetCount(&n);
  for (ULONG i = 0; i < n; ++i) {
    ULONGLONG seq = 0;
    h->GetItem(i, &seq, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    out.push_back(seq);
  }
  h->Unlock();
  return out;
}

std::wstring FixturePath() { return BesideProgram(L"trak_fixture_device.dll"); }
std::wstring NoDeviceFixturePath() { return BesideProgram(L"trak_nodevice_fixture.dll"); }

// FALSE lets the copy replace an existing target.
bool CopyFixture(const std::wstring& from, const std::wstring& to) {
  return CopyFileW(from.c_str(), to.c_str(), FALSE) != FALSE;
}

wl::CComRef<ILogOutputDevice> FixtureDevice() {
  wl::CComRef<ILogOutputDevice> d;
  // The module stays loaded, because the returned object's code lives in it.
  HMODULE m = LoadLibraryW(FixturePath().c_str());
  if (!m) return d;
  auto get = reinterpret_cast<PFN_GetLogOutputDevice>(
      reinterpret_cast<void*>(GetProcAddress(m, "GetLogOutputDevice")));
  if (get) get(d.Receive());
  return d;
}

}  // namespace trak_test
