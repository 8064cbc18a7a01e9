// The controller through the library's exports: start-up, the operations' results, devices,
// filters, indents, sequence numbers, entry times, plug-ins and TrakV.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "ControllerTestSupport.h"

using namespace trak_test;

namespace {

// FILETIME counts ticks of 100 ns from 1601, so the offset to 1970 comes off first and division by
// 10,000,000 leaves Unix seconds, with the fraction dropped.
ULONGLONG UnixNow() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  // The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
  ULONGLONG t = ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
  return (t - 116444736000000000ULL) / 10000000ULL;
}

// The hidden window of this process (other test processes have theirs).
HWND OwnMonitorWindow() {
  // HWND_MESSAGE makes the search cover message-only windows. Passing the last hit back as the
  // starting point moves on to the next match, so a foreign process's window is skipped, not found
  // again forever.
  for (HWND w = nullptr;
       (w = FindWindowExW(HWND_MESSAGE, w, L"zvtrak_monitor", L"zvtrak_monitor_wnd")) != nullptr;) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == GetCurrentProcessId()) return w;
  }
  return nullptr;
}

// Packs its arguments into the va_list that TrakV takes, so a test can choose the class and tag,
// which its TrakLog calls do not pass.
void Trak(LogClass cls, const wchar_t* tag, const wchar_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  TrakV(cls, tag, fmt, args);
  va_end(args);
}

}  // namespace

// Walks one controller through its states: refused before Init, refused again after Uninit, then
// started twice more with the monitor on. The first block relies on the controller not being
// initialised when the test begins.
TEST(TrakController, RefusesCallsOutsideItsLifetime) {
  TempFolder folder;
  ILogController* c = Controller();
  wl::CComRef<ILogOutputDevice> d;
  wl::CBstr v;
  EXPECT_EQ(LogEntry(32, L"", L"x"), ZVTRAK_E_NOT_INIT);
  EXPECT_EQ(c->AddIndent(1), ZVTRAK_E_NOT_INIT);
  EXPECT_EQ(AddDevice(L"f", 2, L""), ZVTRAK_E_NOT_INIT);
  EXPECT_EQ(c->GetDevice(B(L"memory"), d.Receive()), ZVTRAK_E_NOT_INIT);
  // Null is a legal argument here and stands for all devices, so the answer is the missing Init
  // and not E_INVALIDARG.
  EXPECT_EQ(c->RemoveDevice(nullptr), ZVTRAK_E_NOT_INIT);
  EXPECT_EQ(SetConfig(L"memory", L""), ZVTRAK_E_NOT_INIT);
  EXPECT_EQ(c->QueryDeviceInfo(B(L"file"), B(L"path"), v.Receive()), ZVTRAK_E_NOT_INIT);
  EXPECT_EQ(c->Uninit(), ZVTRAK_E_NOT_INIT);
  // Argument checks come first.
  EXPECT_EQ(c->Log(32, nullptr, B(L"x")), E_INVALIDARG);
  EXPECT_EQ(c->GetDevice(nullptr, d.Receive()), E_INVALIDARG);

  EXPECT_EQ(c->Init(nullptr, 10, FALSE), E_INVALIDARG);
  ASSERT_EQ(InitIn(folder.Path()), S_OK);
  // The refused second Init leaves the first one running, which is why the Uninit after it still
  // succeeds.
  EXPECT_EQ(InitIn(folder.Path()), ZVTRAK_E_ALREADY_INIT);
  EXPECT_EQ(c->Uninit(), S_OK);
  EXPECT_EQ(LogEntry(32, L"", L"x"), ZVTRAK_E_NOT_INIT);
  // Init again after Uninit is allowed and starts afresh, with its monitor.
  EXPECT_EQ(InitIn(folder.Path(), 10, TRUE), S_OK);
  EXPECT_TRUE(HasDevice(L"memory"));
  EXPECT_NE(OwnMonitorWindow(), nullptr);
  // QuitLog has to end the session as fully as Uninit: the monitor window is gone when it returns
  // and the next Init is accepted.
  QuitLog();
  EXPECT_EQ(OwnMonitorWindow(), nullptr);
  EXPECT_EQ(InitIn(folder.Path(), 10, TRUE), S_OK);
  EXPECT_NE(OwnMonitorWindow(), nullptr);
  QuitLog();
  EXPECT_EQ(LogEntry(32, L"", L"x"), ZVTRAK_E_NOT_INIT);
}

TEST(TrakController, ChecksItsArguments) {
  TempFolder folder;
  ASSERT_EQ(InitIn(folder.Path()), S_OK);
  ILogController* c = Controller();
  wl::CComRef<ILogOutputDevice> d;
  wl::CBstr v;
  EXPECT_EQ(c->Log(32, nullptr, B(L"x")), E_INVALIDARG);
  EXPECT_EQ(c->Log(32, B(L""), nullptr), E_INVALIDARG);
  // One value above and one below the type numbers used in the rest of this test, both refused as
  // arguments.
  EXPECT_EQ(AddDevice(L"x", 5, L""), E_INVALIDARG);
  EXPECT_EQ(AddDevice(L"x", -1, L""), E_INVALIDARG);
  EXPECT_EQ(c->AddDevice(nullptr, 2, B(L"")), E_INVALIDARG);
  EXPECT_EQ(c->AddDevice(B(L"x"), 2, nullptr), E_INVALIDARG);
  EXPECT_EQ(c->AddDeviceObject(B(L"x"), nullptr, B(L"")), E_INVALIDARG);
  EXPECT_EQ(c->GetDevice(B(L"x"), nullptr), E_INVALIDARG);
  EXPECT_EQ(c->GetDevice(B(L"x"), d.Receive()), ZVTRAK_E_NO_DEVICE);
  EXPECT_EQ(c->RemoveDevice(B(L"x")), ZVTRAK_E_NO_DEVICE);
  EXPECT_EQ(c->SetDeviceConfig(nullptr, B(L"")), E_INVALIDARG);
  EXPECT_EQ(c->SetDeviceConfig(B(L"x"), nullptr), E_INVALIDARG);
  EXPECT_EQ(SetConfig(L"x", L""), ZVTRAK_E_NO_DEVICE);
  EXPECT_EQ(c->QueryDeviceInfo(nullptr, B(L"k"), v.Receive()), E_INVALIDARG);
  EXPECT_EQ(c->QueryDeviceInfo(B(L"memory"), B(L"k"), nullptr), E_INVALIDARG);
  EXPECT_EQ(c->QueryDeviceInfo(B(L"x"), B(L"k"), v.Receive()), ZVTRAK_E_NO_DEVICE);
  // The device exists and the arguments are valid, so this answer comes from a key the device does
  // not serve. It must stay distinct from ZVTRAK_E_NO_DEVICE.
  EXPECT_EQ(c->QueryDeviceInfo(B(L"memory"), B(L"k"), v.Receive()), E_NOTIMPL);
  // Names are unique; the device of Init is "memory".
  EXPECT_EQ(AddDevice(L"memory", 4, L""), ZVTRAK_E_DEVICE_EXISTS);
  EXPECT_EQ(AddDevice(L"dbg", 2, L""), S_OK);
  // Another type does not help: the name alone decides whether a device exists.
  EXPECT_EQ(AddDevice(L"dbg", 1, L""), ZVTRAK_E_DEVICE_EXISTS);
  // A file device without a path cannot open and is not added.
  EXPECT_TRUE(FAILED(AddDevice(L"file", 0, L"enable:true")));
  EXPECT_FALSE(HasDevice(L"file"));
  // The controller answers its own interfaces.
  wl::CComRef<IDispatch> dispatch;
  EXPECT_EQ(c->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.Receive())), S_OK);
  // Starts at a value other than the expected one, so the zero below proves that the call wrote
  // it.
  UINT count = 9;
  EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
}

// A module's TrakLog reaches a UTF-16 file as a tagged, timed line.
TEST(TrakController, ModulesLogTimedLinesIntoTheFile) {
  TempFolder folder;
  ASSERT_EQ(InitIn(folder.Path(), 5000, TRUE), S_OK);
  const std::wstring logDir = folder.File(L"log");
  // The backticks quote the path within the configuration string. The macros are filled in by the
  // device, so the test cannot know the final name and asks for it through Info below.
  ASSERT_EQ(AddDevice(L"file", 0, L"enable:true path:`" + logDir + L"\\reader_${T}_${PF}.trak`"),
            S_OK);
  // The two readings enclose the calls, so the stamp of the first line must be one of the seconds
  // from before to after.
  const ULONGLONG before = UnixNow();
  TrakLog(L"%s打开[%d]", L"文档", 42);
  Trak(32, nullptr, L"null tag: %d", 1);  // logs nothing
  Trak(16, L"net;io", L"%s", L"tagged");
  const ULONGLONG after = UnixNow();
  const std::wstring path = Info(L"file", L"path");
  // The 8 is the length of "\reader_", so the comparison covers the folder and the fixed start of
  // the file name.
  ASSERT_EQ(path.compare(0, logDir.size() + 8, logDir + L"\\reader_"), 0) << path;
  // The expected ending has 30 characters: the program's name from ${PF} with the underscore
  // before it, and ".trak".
  EXPECT_EQ(path.substr(path.size() - 30), L"_tracelog_controller_test.trak") << path;

  // The device is still open here, so the lines must already have reached the file and the file
  // must allow a second reader.
  std::vector<unsigned char> bytes = ReadBytes(path);
  std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
  ASSERT_GE(text.size(), 1u);
  EXPECT_EQ(text[0], 0xFEFF);
  // Two lines: "YYYY-MM-DD HH:MM:SS.mmm 32 [tid] {tag...} text\r\n".
  const std::wstring tid = Hex(GetCurrentThreadId(), 4);
  std::vector<std::wstring> lines;
  // Starts at 1 to step over the byte order mark. A last line without CR LF fails the test instead
  // of being taken as a line.
  for (size_t pos = 1; pos < text.size();) {
    size_t end = text.find(L"\r\n", pos);
    ASSERT_NE(end, std::wstring::npos);
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  ASSERT_EQ(lines.size(), 2u);
  // The stamp takes 23 characters: 19 for date and time, 4 for the point and milliseconds. TrakLog
  // gives class 32 and an empty tag, which is padded to 16 blanks; "net;io" below gets 10 blanks
  // after its 6 characters.
  EXPECT_EQ(lines[0].substr(23), L" 32 [" + tid + L"] {                } 文档打开[42]");
  EXPECT_EQ(lines[1].substr(23), L" 16 [" + tid + L"] {net;io          } tagged");
  // The stamp is the wall clock's local time (not boot time plus a tick count).
  bool matches = false;
  // Tries each second of the interval, since the clock may turn over between the first reading and
  // the log call. Only the 19 characters up to the seconds are compared.
  for (ULONGLONG t = before; t <= after && !matches; ++t)
    matches = lines[0].compare(0, 19, LocalStamp(t)) == 0;
  EXPECT_TRUE(matches) << lines[0];
}

TEST(TrakController, StampsEntriesWithTheWallClock) {
  TempFolder folder;
  ASSERT_EQ(InitIn(folder.Path()), S_OK);
  // The fixture is used because it answers last_time and last_msec, the raw values that the
  // controller passed to Write.
  wl::CComRef<ILogOutputDevice> fixture = FixtureDevice();
  ASSERT_TRUE(fixture);
  ASSERT_EQ(Controller()->AddDeviceObject(B(L"fx"), fixture, B(L"")), S_OK);
  FILETIME ft1, ft2;
  GetSystemTimeAsFileTime(&ft1);
  LogEntry(32, L"", L"x");
  GetSystemTimeAsFileTime(&ft2);
  auto ms = [](const FILETIME& f) {
    return ((((ULONGLONG)f.dwHighDateTime << 32) | f.dwLowDateTime) - 116444736000000000ULL) /
           10000ULL;
  };
  // Joins seconds and milliseconds into one number: 1700000000 and 7 give 1700000000007, the unit
  // that the ms helper returns.
  const ULONGLONG stamp =
      std::stoull(Info(L"fx", L"last_time")) * 1000 + std::stoul(Info(L"fx", L"last_msec"));
  EXPECT_GE(stamp + 20, ms(ft1));  // the precise clock may run a little ahead of the coarse one
  EXPECT_LE(stamp, ms(ft2) + 20);
}

TEST(TrakController, NumbersEveryAcceptedEntry) {
  TempFolder folder;
  ASSERT_EQ(InitIn(folder.Path(), 10), S_OK);
  LogEntry(32, L"", L"a");
  // Disabled, the memory device takes nothing, and the entry still counts; enabled again,
  // its ring comes back with its size.
  ASSERT_EQ(SetConfig(L"memory", L"enable:false"), S_OK);
  LogEntry(32, L"", L"b");
  // Disabling also drops what was stored, so "a" is gone as well and the list is empty, not {1}.
  EXPECT_TRUE(MemorySeqs().empty());
  ASSERT_EQ(SetConfig(L"memory", L"enable:true"), S_OK);
  LogEntry(32, L"", L"c");
  LogEntry(32, L"", L"d");
  // "a" and "b" used up 1 and 2 although neither is held any more, so the numbering does not
  // depend on what a device keeps.
  EXPECT_EQ(MemorySeqs(), (std::vector<ULONGLONG>{3, 4}));
  EXPECT_EQ(MemoryTexts(), (std::vector<std::wstring>{L"c", L"d"}));
}

TEST(TrakController, IndentsEachThreadOnItsOwn) {
  TempFolder folder;
  ASSERT_EQ(InitIn(folder.Path()), S_OK);
  // The indent belongs to the calling thread and applies to entries logged through Log as well as
  // through TrakLog.
  TrakAddIndent(3);
  LogEntry(32, L"", L"abc");
  // A new thread starts without an indent, whatever the thread that created it has set.
  std::thread other([] { LogEntry(32, L"", L"other"); });
  other.join();
  TrakAddIndent(-5);  // -2: no blanks
  LogEntry(32, L"", L"abc");
  // The negative value is kept, not cut to zero: -2 + 2 gives 0 and no blanks. With cutting,
  // "zero" would come out with two.
  TrakAddIndent(2);
  TrakLog(L"%s", L"zero");
  EXPECT_EQ(MemoryTexts(), (std::vector<std::wstring>{L"   abc", L"other", L"abc", L"zero"}));
}

TEST(TrakController, FormatsLongTextsWhole) {
  TempFolder folder;
  DebugCapture capture;
  // The file has to be there before Init, which reads self_log from it; without that line the
  // count of messages below would be zero.
  WriteIni(folder.File(L"zvtrak.ini"), {L"self_log=1"});
  ASSERT_EQ(InitIn(folder.Path()), S_OK);
  const std::wstring big(5000, L'y');
  TrakLog(L"%s|%d|%s", big.c_str(), 7, L"end");
  TrakLog(L"%s", std::wstring(1023, L'z').c_str());  // fits the stack buffer with its terminator
  std::vector<std::wstring> texts = MemoryTexts();
  ASSERT_EQ(texts.size(), 2u);
  // The text has 5000 + 6 = 5006 characters, and the terminator makes the 5007 named in the
  // message below.
  EXPECT_EQ(texts[0], big + L"|7|end");
  EXPECT_EQ(texts[1].size(), 1023u);
  EXPECT_EQ(capture.Count(L"所需日志缓冲区[5007]超过预设大小[1024]，从堆上分配"), 1u);
  // Counting without the number shows that the second text took no heap buffer: 1023 characters
  // and the terminator fill the 1024 exactly.
  EXPECT_EQ(capture.Count(L"所需日志缓冲区"), 1u);
  TrakV(32, L"", nullptr, nullptr);  // a null format does nothing
  EXPECT_EQ(MemoryTexts().size(), 2u);
}

TEST(TrakController, GivesEachDeviceWhatItsFilterPasses) {
  TempFolder folder;
  ASSERT_EQ(InitIn(folder.Path(), 50), S_OK);
  wl::CComRef<ILogOutputDevice> a = FixtureDevice(), b = FixtureDevice(), n = FixtureDevice();
  // Of the entries 1 (no tag), 2 (net) and 3 (net;debug), "a" takes 2 and 3, "b" takes 1 and 2,
  // and "n" takes all three. A filter that names a wanted tag therefore drops untagged entries,
  // while one that only excludes lets them through.
  ASSERT_EQ(Controller()->AddDeviceObject(B(L"a"), a, B(L"tag_filter:net")), S_OK);
  ASSERT_EQ(Controller()->AddDeviceObject(B(L"b"), b, B(L"tag_filter:-debug")), S_OK);
  ASSERT_EQ(Controller()->AddDeviceObject(B(L"n"), n, B(L"")), S_OK);
  LogEntry(32, L"", L"1");
  LogEntry(32, L"net", L"2");
  LogEntry(32, L"net;debug", L"3");
  EXPECT_EQ(Info(L"a", L"writes"), L"2");
  EXPECT_EQ(Info(L"b", L"writes"), L"2");
  EXPECT_EQ(Info(L"n", L"writes"), L"3");
  // An empty tag_filter value removes the filter; a configuration without it keeps it.
  SetConfig(L"b", L"x:1");
  LogEntry(32, L"debug", L"4");
  EXPECT_EQ(Info(L"b", L"writes"), L"2");
  SetConfig(L"b", L"tag_filter:''");
  LogEntry(32, L"debug", L"5");
  EXPECT_EQ(Info(L"b", L"writes"), L"3");
  // The device receives the whole configuration string, including the filter setting that the
  // controller applies.
  EXPECT_EQ(Info(L"b", L"last_config"), L"tag_filter:''");
}

// A value a device cannot apply is ignored: Init goes on, devices are added, and the device
// stays as it was.
TEST(TrakController, GoesOnPastSettingsADeviceCannotApply) {
  // Each bad size goes through three routes: the settings file at Init, the default string of
  // AddDevice, and SetDeviceConfig on a running device.
  for (const wchar_t* size : {L"-1", L"4000000000", L"30000000"}) {
    TempFolder folder;
    WriteIni(folder.File(L"zvtrak.ini"), {std::wstring(L"ld_memory=buf_size:") + size});
    ASSERT_EQ(InitIn(folder.Path(), 50), S_OK) << size;
    EXPECT_EQ(LogEntry(32, L"", L"a"), S_OK);
    const std::wstring huge = std::wstring(L"buf_size:") + size;
    EXPECT_EQ(AddDevice(L"second", ZVTRAK_DEVICE_MEMORY, huge), S_OK) << size;
    EXPECT_TRUE(HasDevice(L"second")) << size;
    EXPECT_EQ(SetConfig(L"memory", huge), S_OK) << size;
    EXPECT_TRUE(HasDevice(L"memory")) << size;
    EXPECT_EQ(LogEntry(32, L"", L"b"), S_OK);
    // "a" was stored before the refused change, so finding it here shows that the ring was neither
    // resized nor emptied.
    EXPECT_EQ(MemoryTexts(), (std::vector<std::wstring>{L"a", L"b"})) << size;
    // Needed in each round, since the next Init would otherwise answer ZVTRAK_E_ALREADY_INIT.
    EXPECT_EQ(Controller()->Uninit(), S_OK);
  }
}

TEST(TrakController, OpensAndClosesDevicesAsTheyAreEnabled) {
  TempFolder folder;
  // A key is "ld_" followed by the device's name, so the first line waits for a device that is
  // only added later.
  WriteIni(folder.File(L"zvtrak.ini"), {L"ld_fx=enable:false", L"ld_memory=buf_size:7"});
  ASSERT_EQ(InitIn(folder.Path()), S_OK);
  wl::CComRef<ILogOutputDevice> fx = FixtureDevice();
  ASSERT_EQ(Controller()->AddDeviceObject(B(L"fx"), fx, B(L"enable:true")), S_OK);
  // The file's line comes after the default string: added, but not opened.
  EXPECT_EQ(Info(L"fx", L"opens"), L"0");
  // One Configure for the default string and one for the file's line. Opening waits for both, or
  // the device would be opened by the first and closed by the second.
  EXPECT_EQ(Info(L"fx", L"configures"), L"2");
  EXPECT_EQ(Info(L"fx", L"history"), L"1");  // devices added after "memory" get its history
  LogEntry(32, L"", L"unseen");
  EXPECT_EQ(Info(L"fx", L"writes"), L"0");
  ASSERT_EQ(SetConfig(L"fx", L"enable:true"), S_OK);
  EXPECT_EQ(Info(L"fx", L"opens"), L"1");
  LogEntry(32, L"", L"seen");
  EXPECT_EQ(Info(L"fx", L"writes"), L"1");
  ASSERT_EQ(SetConfig(L"fx", L"enable:0"), S_OK);
  EXPECT_EQ(Info(L"fx", L"closes"), L"1");
  SetConfig(L"fx", L"enable:0");  // no change, no second Close
  EXPECT_EQ(Info(L"fx", L"closes"), L"1");
  // The memory device took its size from the file: six entries.
  for (int i = 0; i < 10; ++i) LogEntry(32, L"", L"m");
  // Ten entries overrun the ring, so the count shows its capacity: one less than the buf_size of
  // 7, not a size derived from the 100 that InitIn passes.
  EXPECT_EQ(MemoryTexts().size(), 6u);
}

TEST(TrakController, RemovesDevices) {
  TempFolder folder;
  ASSERT_EQ(InitIn(folder.Path()), S_OK);
  wl::CComRef<ILogOutputDevice> a = FixtureDevice(), b = FixtureDevice(), c = FixtureDevice();
  // "a" stands before "b" in the list on purpose: taking it out in the middle of a delivery must
  // not make the loop miss its neighbour.
  ASSERT_EQ(Controller()->AddDeviceObject(B(L"a"), a, B(L"fail_write:1")), S_OK);
  ASSERT_EQ(Controller()->AddDeviceObject(B(L"b"), b, B(L"")), S_OK);
  // A device that answers Write with 0x81090006 is closed and removed; the next still writes.
  LogEntry(32, L"", L"x");
  EXPECT_FALSE(HasDevice(L"a"));
  {
    wl::CBstr v;
    // The controller no longer knows "a", so the test asks the object itself, which its own
    // reference has kept alive.
    EXPECT_EQ(a->QueryInfo(B(L"closes"), v.Receive()), S_OK);
    EXPECT_STREQ(v.Get(), L"1");
  }
  EXPECT_EQ(Info(L"b", L"writes"), L"1");
  EXPECT_EQ(Controller()->RemoveDevice(B(L"b")), S_OK);
  EXPECT_EQ(Controller()->RemoveDevice(B(L"b")), ZVTRAK_E_NO_DEVICE);
  ASSERT_EQ(Controller()->AddDeviceObject(B(L"c"), c, B(L"")), S_OK);
  // Null removes whatever is left, here "memory" and "c". On an empty list the same call reports
  // ZVTRAK_E_NO_DEVICE.
  EXPECT_EQ(Controller()->RemoveDevice(nullptr), S_OK);
  EXPECT_FALSE(HasDevice(L"memory"));
  EXPECT_FALSE(HasDevice(L"c"));
  EXPECT_EQ(Controller()->RemoveDevice(nullptr), ZVTRAK_E_NO_DEVICE);
  EXPECT_EQ(LogEntry(32, L"", L"nowhere"), S_OK);  // no device takes it
}

TEST(TrakController, DropsADeviceThatCannotOpen) {
  TempFolder folder;
  ASSERT_EQ(InitIn(folder.Path()), S_OK);
  wl::CComRef<ILogOutputDevice> fx = FixtureDevice();
  // The device's own error code comes back to the caller unchanged.
  EXPECT_EQ(Controller()->AddDeviceObject(B(L"fx"), fx, B(L"fail_open:1")), E_ACCESSDENIED);
  EXPECT_FALSE(HasDevice(L"fx"));
  // Release returns the count that remains, so this pair reads it without changing it. One means
  // that fx is the only holder.
  fx->AddRef();
  EXPECT_EQ(fx->Release(), 1u);  // the controller kept no reference
}

TEST(TrakController, LoadsPluginsAtInit) {
  TempFolder folder;
  DebugCapture capture;
  // The settings line is found by the name that the plug-in gives itself, not by its file name.
  WriteIni(folder.File(L"zvtrak.ini"), {L"self_log=1", L"ld_plugin_log_a=x:1"});
  const std::wstring a = folder.File(L"log_a.dll"), anon = folder.File(L"log_x_anon.dll"),
                     none = folder.File(L"log_none.dll");
  // Copies under different paths load as separate modules, so each can be looked up and unloaded
  // by its own path below.
  ASSERT_TRUE(CopyFixture(FixturePath(), a));
  ASSERT_TRUE(CopyFixture(FixturePath(), anon));
  ASSERT_TRUE(CopyFixture(NoDeviceFixturePath(), none));
  // A folder whose name looks like a plug-in must not disturb the scan or make Init fail.
  CreateDirectoryW(folder.File(L"log_dir.dll").c_str(), nullptr);
  ASSERT_EQ(InitIn(folder.Path()), S_OK);
  EXPECT_TRUE(HasDevice(L"plugin_log_a"));
  EXPECT_TRUE(HasDevice(a));  // found by library path too
  EXPECT_EQ(Info(L"plugin_log_a", L"last_config"), L"x:1");
  EXPECT_EQ(Info(L"plugin_log_a", L"history"), L"1");
  EXPECT_TRUE(HasDevice(L"anon"));  // GetName failed: the name comes from the file name
  EXPECT_FALSE(HasDevice(none));
  // GetModuleHandleW finds only modules loaded in this process and adds no reference, so null
  // proves the unload.
  EXPECT_EQ(GetModuleHandleW(none.c_str()), nullptr);  // unloaded again
  EXPECT_TRUE(capture.Contains(L"从文件[" + a + L"]加载日志设备成功"));
  EXPECT_TRUE(capture.Contains(L"从文件[" + none + L"]加载日志设备失败: 0x81090003"));
  // A name equal to a plug-in's library path is taken.
  EXPECT_EQ(AddDevice(a.c_str(), 2, L""), ZVTRAK_E_DEVICE_EXISTS);
  // Removing by path unloads the library.
  EXPECT_EQ(Controller()->RemoveDevice(B(a.c_str())), S_OK);
  // Holds only while nobody else has a reference to the device or the module; the test keeps none
  // of its own.
  EXPECT_EQ(GetModuleHandleW(a.c_str()), nullptr);
  Controller()->Uninit();  // unloads the others, so the folder can go
  EXPECT_EQ(GetModuleHandleW(anon.c_str()), nullptr);
}

// Fixes the wording and order of the self-log over a whole session, with other lines allowed in
// between.
TEST(TrakController, SelfLogsItsStartAndEnd) {
  TempFolder folder;
  DebugCapture capture;
  WriteIni(folder.File(L"zvtrak.ini"), {L"self_log=1"});
  ASSERT_EQ(InitIn(folder.Path(), 100, TRUE), S_OK);
  ASSERT_EQ(AddDevice(L"dbg", 2, L"a:1"), S_OK);
  ASSERT_EQ(SetConfig(L"dbg", L"enable:false"), S_OK);
  // Without this pause Uninit could come before the thread waits, and its lines might be missing
  // or out of place.
  PumpFor(200);  // the monitor thread reaches its wait
  ASSERT_EQ(Controller()->Uninit(), S_OK);
  // Entries are compared as beginnings of lines, which is why the system start time stands without
  // its value. The closing line of "dbg" is expected twice: once when it is disabled and once when
  // it is removed.
  const wchar_t* expected[] = {
      L"[zvtrak2] 日志系统初始化\n",
      L"[zvtrak2] CLODMemory::CLODMemory\n",
      L"[zvtrak2] 添加日志设备：memory\n",
      L"[zvtrak2] 为日志设备[memory]加载默认配置: [buf_size:100]\n",
      L"[zvtrak2] 为日志设备[memory]加载配置文件中的配置: []\n",
      L"[zvtrak2] 打开日志设备[memory]\n",
      L"[zvtrak2] 扫描第三方DLL\n",
      L"[zvtrak2] 消息窗口创建成功\n",
      L"[zvtrak2] 监视线程已启动\n",
      L"[zvtrak2] 系统启动时间: ",
      L"[zvtrak2] CLODDebugOutput::CLODDebugOutput\n",
      L"[zvtrak2] 添加日志设备：dbg\n",
      L"[zvtrak2] 为日志设备[dbg]加载默认配置: [a:1]\n",
      L"[zvtrak2] 为日志设备[dbg]加载配置文件中的配置: []\n",
      L"[zvtrak2] 打开日志设备[dbg]\n",
      L"[zvtrak2] 为日志设备[dbg]加载新的配置: [enable:false]\n",
      L"[zvtrak2] 关闭日志设备[dbg]\n",
      L"[zvtrak2] 日志系统注销\n",
      L"[zvtrak2] 清除所有日志设备\n",
      L"[zvtrak2] 关闭日志设备[memory]\n",
      L"[zvtrak2] 移除日志设备[memory]\n",
      L"[zvtrak2] 关闭日志设备[dbg]\n",
      L"[zvtrak2] 移除日志设备[dbg]\n",
      L"[zvtrak2] CLODDebugOutput::~CLODDebugOutput\n",
      L"[zvtrak2] 关闭监控线程\n",
      L"[zvtrak2] 收到退出信号，监视线程退出\n",
      L"[zvtrak2] 关闭窗口\n",
  };
  // In this order (the monitor thread's first line may come a little later).
  std::vector<std::wstring> lines = capture.Lines();
  // Index of the first line not yet used up. Each search starts there, so a line that came too
  // early counts as missing and a repeated text needs a second line.
  size_t at = 0;
  for (const wchar_t* e : expected) {
    std::wstring want = e;
    auto it = std::find_if(lines.begin() + at, lines.end(), [&](const std::wstring& l) {
      return l.compare(0, want.size(), want) == 0;
    });
    // This line is only looked for anywhere. Skipping the update of the position matters: a late
    // line would move it past others that are still to be matched.
    if (want.find(L"监视线程已启动") != std::wstring::npos) {
      EXPECT_TRUE(capture.Contains(want));
      continue;
    }
    ASSERT_NE(it, lines.end()) << "missing or out of order: " << want;
    at = it - lines.begin() + 1;
  }
  // The destructor's line is counted apart from the list, so its place is left open and only a
  // second or missing destruction fails.
  EXPECT_EQ(capture.Count(L"CLODMemory::~CLODMemory"), 1u);
}

TEST(TrakController, StaysQuietAndUnmonitoredWhenTheFileSaysSo) {
  TempFolder folder;
  DebugCapture capture;
  ASSERT_EQ(InitIn(folder.Path(), 100, TRUE), S_OK);
  // The capture has been running since before Init, so this covers the whole start.
  EXPECT_TRUE(capture.Lines().empty());  // no self_log: nothing
  EXPECT_NE(OwnMonitorWindow(), nullptr);
  Controller()->Uninit();
  EXPECT_EQ(OwnMonitorWindow(), nullptr);

  TempFolder other;
  // The file's setting outweighs the TRUE that is passed to Init. self_log is on only so that the
  // reason can be seen in the capture.
  WriteIni(other.File(L"zvtrak.ini"), {L"self_log=1", L"monitor_config_change=0"});
  ASSERT_EQ(InitIn(other.Path(), 100, TRUE), S_OK);
  EXPECT_TRUE(capture.Contains(L"日志配置文件中显式指定了不监视目录"));
  EXPECT_FALSE(capture.Contains(L"消息窗口创建成功"));
  EXPECT_EQ(OwnMonitorWindow(), nullptr);
}

TEST(TrakController, ExpandsAndCreatesTheLogFolder) {
  TempFolder folder;
  // Has to be set before Init, which expands the variable. Neither "a" nor "b" exists yet, so two
  // levels must be created.
  SetEnvironmentVariableW(L"TRAK_TEST_ROOT", folder.Path().c_str());
  ASSERT_EQ(Controller()->Init(B(L"%TRAK_TEST_ROOT%\\a\\b"), 10, TRUE), S_OK);
  EXPECT_TRUE(FileExists(folder.File(L"a\\b")));
  HWND w = OwnMonitorWindow();
  EXPECT_NE(w, nullptr);
  EXPECT_FALSE(IsWindowVisible(w));
}

TEST(TrakController, NumbersEntriesOfManyThreadsOnce) {
  TempFolder folder;
  // The ring has to hold all 4 * 200 = 800 entries, or the oldest would be overwritten and the
  // first number would not be 1.
  ASSERT_EQ(InitIn(folder.Path(), 1000), S_OK);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) TrakLog(L"%d:%d", t, i);
    });
  for (auto& t : threads) t.join();
  std::vector<ULONGLONG> seqs = MemorySeqs();
  ASSERT_EQ(seqs.size(), 800u);
  // Position i must hold number i + 1, which is stricter than having no duplicates: taking a
  // number and storing the entry must not be interleaved between threads, or two neighbours could
  // be swapped.
  for (size_t i = 0; i < seqs.size(); ++i) ASSERT_EQ(seqs[i], i + 1);
}

namespace {

// The message box of this process with the given title, or null.
HWND FindOwnDialog(const wchar_t* title) {
  for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, L"#32770", title)) != nullptr;) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == GetCurrentProcessId()) return w;
  }
  return nullptr;
}

// 0xFFFF is the identifier of a message box's text control. The buffer is larger than the longest
// report, so a length of 1023 comes from the report and not from this call.
std::wstring StaticText(HWND dialog) {
  wchar_t buf[2048] = {};
  GetDlgItemTextW(dialog, 0xFFFF, buf, 2048);
  return buf;
}

}  // namespace

TEST(TrakController, DebugReportAsksWhetherToDebug) {
  // The call blocks until the box is answered, so it runs on a thread of its own while the test
  // finds the box and presses the button.
  std::thread asker([] { ZvDebugReport(L"reader.cpp", 12, L"p != 0"); });
  HWND box = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (box = FindOwnDialog(L"出错啦")) != nullptr; }, 20000));
  // The box can be found before its text is set. A timeout is not checked here, since the
  // comparison that follows would then fail.
  PumpUntil([&] { return !StaticText(box).empty(); }, 5000);
  EXPECT_EQ(StaticText(box), L"源文件：reader.cpp\n行　号：12\n表达式：p != 0\n\n\n是否调试？");
  EXPECT_NE(GetDlgItem(box, IDYES), nullptr);
  EXPECT_NE(GetDlgItem(box, IDNO), nullptr);
  EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
  // Posting the button's command acts like a click and returns at once; the box's own thread
  // handles it, which lets the join finish.
  PostMessageW(box, WM_COMMAND, IDNO, 0);  // No: no break into the debugger
  asker.join();

  // A long report is cut to 1023 characters.
  const std::wstring expr(3000, L'e');
  // The first box is gone after the join, so the search by title can only find this one. The
  // lambda refers to expr, which must outlive the thread.
  std::thread longer([&] { ZvDebugReport(L"f", 1, expr.c_str()); });
  ASSERT_TRUE(PumpUntil([&] { return (box = FindOwnDialog(L"出错啦")) != nullptr; }, 20000));
  PumpUntil([&] { return !StaticText(box).empty(); }, 5000);
  EXPECT_EQ(StaticText(box).size(), 1023u);
  PostMessageW(box, WM_COMMAND, IDNO, 0);
  longer.join();
}
