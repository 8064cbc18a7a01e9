/*
 * Exercises the update window against an update library whose test functions count its calls and
 * send its notifications. Time comes from a fake clock and most ticks are sent directly as
 * WM_TIMER messages, so the half-hour rules are checked without waiting. The fixture builds a real
 * main window with the update window under it, in the order the program has to keep: object, mode,
 * window. Timers are checked twice over, through the object's own record and by asking Windows to
 * kill them.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <utility>
#include <vector>

#include "ZQConfMgr.h"
#include "app/AutoUpdate.h"
#include "zvaucommon/AuCommon.h"

namespace {

// Shared by the tests and not reset between them, so expectations use differences from the current
// value and not fixed times.
DWORD g_now = 100000;
DWORD FakeClock() { return g_now; }

AU::TestCallRecord Calls() {
  AU::TestCallRecord calls = {};
  AU::TestGetCalls(&calls);
  return calls;
}

// Delivers what is already queued and returns as soon as the queue is empty; it never waits for a
// message.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// The settings manager as the update mode reads it: one integer, or a failed read.
struct FakeSettings : IZQConfMgr {
  FakeSettings(BOOL answer, int value) : answer(answer), value(value) {}
  BOOL answer;
  int value;
  DWORD askedFor = 0;
  unsigned GetID() override { return kInterfaceId; }
  // The counts are constant because the fakes live on the stack and must not be deleted by a
  // release.
  LONG AddRef() override { return 1; }
  LONG Release() override { return 1; }
  HRESULT QueryInterface(unsigned, void**) override { return E_NOINTERFACE; }
  BOOL GetInt(WORD group, WORD index, int* out) override {
    askedFor = ZQSettingId(group, index);
    // A failed read leaves the output alone, so the fallback value must come from the code under
    // test.
    if (answer) *out = value;
    return answer;
  }
  BOOL GetString(WORD, WORD, IZVString*) override { return FALSE; }
  BOOL SetInt(WORD, WORD, int) override { return FALSE; }
  BOOL SetString(WORD, WORD, IZVString*) override { return FALSE; }
  BOOL GetDefaultString(WORD, WORD, IZVString*) override { return FALSE; }
  BOOL GetDefaultInt(WORD, WORD, int*) override { return FALSE; }
  BOOL AddListener(HWND) override { return FALSE; }
  BOOL RemoveListener(HWND) override { return FALSE; }
};

// The main window's side of the relay: which update messages arrived, in order.
class MainWindowProbe : public wl::CWindowObject {
 public:
  std::vector<UINT> received;

  WL_BEGIN_MSG_MAP(MainWindowProbe)
    WL_MESSAGE_RANGE_HANDLER(MessageUpdateNotify0, MessageUpdateNotify2, OnUpdateNotify)
  WL_END_MSG_MAP()

 private:
  LRESULT OnUpdateNotify(UINT message, WPARAM, LPARAM, BOOL&) {
    received.push_back(message);
    return 0;
  }
};

class UpdateWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AU::TestShowUpToDateBox(false);
    // The library's counters outlive a single test; without this the exact counts expected below
    // would include earlier calls.
    AU::TestResetCalls();
    RECT rect = {0, 0, 400, 300};
    ASSERT_TRUE(m_main.Create(nullptr, &rect, L"main", WS_OVERLAPPEDWINDOW));
  }
  void TearDown() override {
    // The windows go first: destroying the main window destroys the update window, whose OnDestroy
    // still runs on the m_update object.
    if (m_main.m_hWnd) DestroyWindow(m_main.m_hWnd);
    m_update.reset();
  }
  // The start-up's order: the update object, the mode, then its window under the main window.
  HWND Start(int mode) {
    m_update = std::make_unique<AutoUpdate>(FakeClock);
    // A local is enough, because ApplyUpdateMode reads the setting during the call and keeps no
    // pointer to it.
    FakeSettings settings(TRUE, mode);
    m_update->ApplyUpdateMode(&settings);
    m_window = m_update->CreateUpdateWindow(m_main.m_hWnd);
    // Taken before the window is hidden, since hiding clears WS_VISIBLE from the style.
    m_style = m_window ? GetWindowLongW(m_window, GWL_STYLE) : 0;
    if (m_window) ShowWindow(m_window, SW_HIDE);
    return m_window;
  }
  // Sent and not posted, so OnTimer has finished when this returns.
  void Tick(WPARAM id = AutoUpdate::kCheckTimerId) { SendMessageW(m_window, WM_TIMER, id, 0); }

  MainWindowProbe m_main;
  std::unique_ptr<AutoUpdate> m_update;
  HWND m_window = nullptr;
  LONG m_style = 0;
};

}  // namespace

TEST(UpdateMode, TheSettingDecidesAndAutomaticModeInstallsAPendingUpdate) {
  struct Row {
    const char* name;
    bool haveSettings;
    BOOL readOk;
    int value;
    bool manual;
  } rows[] = {{"automatic", true, TRUE, 0, false},   {"manual", true, TRUE, 1, true},
              {"any non-zero", true, TRUE, -4, true}, {"failed read", true, FALSE, 1, false},
              {"no manager", false, FALSE, 0, false}};
  // The failed-read row carries the value 1 on purpose: had it been used, the mode would be
  // manual.
  for (const Row& row : rows) {
    AU::TestResetCalls();
    AutoUpdate update;
    FakeSettings settings(row.readOk, row.value);
    update.ApplyUpdateMode(row.haveSettings ? &settings : nullptr);
    EXPECT_EQ(update.IsManual(), row.manual) << row.name;
    // A pending update is installed exactly once in automatic mode and not at all in manual mode.
    EXPECT_EQ(Calls().installCalls, row.manual ? 0 : 1) << row.name;
    if (row.haveSettings) {
      // Group 1 in the high word and index 8 in the low word make 0x10008.
      EXPECT_EQ(settings.askedFor, 0x10008u) << row.name;
    }
    EXPECT_EQ(AutoUpdate::Instance(), &update);
  }
  // The last row's object is gone by now, and its destructor cleared the global pointer.
  EXPECT_EQ(AutoUpdate::Instance(), nullptr);

  // Without the component base loaded there is no settings manager: automatic.
  AU::TestResetCalls();
  AutoUpdate update;
  update.CheckUpdateMode();
  EXPECT_FALSE(update.IsManual());
  EXPECT_EQ(Calls().installCalls, 1);
}

TEST_F(UpdateWindowTest, AutomaticStartHandsTheLibraryTheWindowAndArmsTheFirstCheck) {
  ASSERT_TRUE(Start(0));
  EXPECT_EQ(GetParent(m_window), m_main.m_hWnd);
  // The sum of WS_CHILD 0x40000000, WS_VISIBLE 0x10000000, WS_CLIPSIBLINGS 0x04000000 and
  // WS_CLIPCHILDREN 0x02000000.
  EXPECT_EQ(static_cast<DWORD>(m_style), 0x56000000u);
  wchar_t name[64] = {};
  GetWindowTextW(m_window, name, 64);
  EXPECT_STREQ(name, L"AUTO_UPDATE_WND_NAME");

  const AU::TestCallRecord calls = Calls();
  EXPECT_EQ(calls.installCalls, 1);
  EXPECT_EQ(calls.initCalls, 1);
  EXPECT_EQ(calls.window, m_window);
  EXPECT_STREQ(calls.moduleId, L"Vespmainmodule");
  EXPECT_STREQ(calls.version, L"" ZV_TEST_FILE_VERSION);
  EXPECT_STREQ(calls.extra, L"");
  // The ids match as long as the library gives none of them as 0, which the window would store as
  // the largest UINT instead.
  for (int type = 0; type < 3; ++type)
    EXPECT_EQ(m_update->GetNotificationId(type),
              AU::GetAutoUpdateMessageID(static_cast<AU::AuNotifyType>(type)));

  EXPECT_EQ(m_update->GetTimerId(), AutoUpdate::kCheckTimerId);
  EXPECT_EQ(m_update->GetTimerInterval(), 30000u);
  EXPECT_TRUE(m_update->IsFirstCheckPending());
  // The fake clock has not moved since creation, so the stored time equals it exactly.
  EXPECT_EQ(m_update->GetLastCheck(), g_now);
  EXPECT_EQ(calls.automaticChecks, 0);  // the first check waits for the timer
}

TEST_F(UpdateWindowTest, ManualStartRunsNoTimerAndOnlyUserChecks) {
  ASSERT_TRUE(Start(1));
  EXPECT_EQ(Calls().installCalls, 0);
  EXPECT_EQ(Calls().initCalls, 1);
  EXPECT_EQ(m_update->GetTimerId(), 0u);
  // KillTimer fails when the window has no such timer, which shows that none was armed and not
  // merely that the recorded id is 0.
  EXPECT_FALSE(KillTimer(m_window, AutoUpdate::kCheckTimerId));
  // A stray tick neither checks nor brings automatic checks back.
  Tick();
  EXPECT_EQ(m_update->GetTimerId(), 0u);
  EXPECT_FALSE(KillTimer(m_window, AutoUpdate::kCheckTimerId));

  // A check asked for by the user must leave the automatic schedule alone, both its timer and its
  // last-check time.
  const DWORD lastCheck = m_update->GetLastCheck();
  AutoUpdate::StartUserCheck();
  EXPECT_EQ(Calls().userChecks, 1);
  EXPECT_EQ(Calls().automaticChecks, 0);
  EXPECT_EQ(m_update->GetTimerId(), 0u);
  EXPECT_EQ(m_update->GetLastCheck(), lastCheck);
}

TEST_F(UpdateWindowTest, TicksCheckFirstThenOnlyAfterMoreThanTwentyMinutes) {
  // Leaves 1,048,576 ms before the wrap, so the third row, 1,199,999 ms in, already lies beyond
  // it.
  g_now = 0xFFF00000;  // the tick count wraps during the test
  ASSERT_TRUE(Start(0));
  struct Row {
    DWORD advance;
    int checks;  // automatic checks so far
  } rows[] = {{0, 1},           // the first check is pending
              {600000, 1},      // 10 minutes after it
              {599999, 1},      // 1,199,999 ms after it
              {1, 2},           // 20 minutes: checks (across the wrap)
              {1800000, 3},     // the regular 30-minute tick
              {1199999, 3}};
  // The clock advances row by row, and a tick that checks nothing keeps the old last-check time.
  // The gaps therefore add up: 600,000 + 599,999 + 1 gives the 1,200,000 ms at which the second
  // check happens.
  for (const Row& row : rows) {
    g_now += row.advance;
    Tick();
    EXPECT_EQ(Calls().automaticChecks, row.checks) << row.advance;
    EXPECT_FALSE(m_update->IsFirstCheckPending());
    EXPECT_EQ(m_update->GetTimerId(), AutoUpdate::kCheckTimerId) << row.advance;
    // Each tick re-arms the half-hour interval whether or not it checked; the 30-second one is for
    // the first tick alone.
    EXPECT_EQ(m_update->GetTimerInterval(), 1800000u) << row.advance;
  }
  EXPECT_EQ(Calls().userChecks, 0);
  EXPECT_TRUE(KillTimer(m_window, AutoUpdate::kCheckTimerId));
}

TEST_F(UpdateWindowTest, AForeignTimerLeavesTheCheckTimerRunning) {
  ASSERT_TRUE(Start(0));
  // A real timer of another id on the update window fires a few times.
  ASSERT_TRUE(SetTimer(m_window, 77, 10, nullptr));
  // 150 ms leaves room for several 10 ms ticks while staying far below the 30 seconds of the check
  // timer.
  const DWORD until = GetTickCount() + 150;
  while (GetTickCount() < until) {
    Pump();
    Sleep(5);
  }
  KillTimer(m_window, 77);
  // A sent tick with yet another id takes the same path without depending on real time.
  Tick(78);
  EXPECT_EQ(m_update->GetTimerId(), AutoUpdate::kCheckTimerId);
  EXPECT_EQ(m_update->GetTimerInterval(), 30000u);
  EXPECT_TRUE(m_update->IsFirstCheckPending());
  EXPECT_EQ(Calls().automaticChecks, 0);
  EXPECT_TRUE(KillTimer(m_window, AutoUpdate::kCheckTimerId));  // it was still running
}

TEST_F(UpdateWindowTest, RevisedModeStartsOrStopsTheHalfHourTimer) {
  ASSERT_TRUE(Start(1));
  EXPECT_EQ(SendMessageW(m_window, MessageReviseUpdateMode, 0, 0), 1);
  EXPECT_FALSE(m_update->IsManual());
  EXPECT_EQ(m_update->GetTimerId(), AutoUpdate::kCheckTimerId);
  EXPECT_EQ(m_update->GetTimerInterval(), 1800000u);
  // The manual start also left the first check pending, so this tick would check even without the
  // advance.
  g_now += 1800000;
  Tick();  // the next tick checks
  EXPECT_EQ(Calls().automaticChecks, 1);

  EXPECT_EQ(SendMessageW(m_window, MessageReviseUpdateMode, 1, 0), 1);
  EXPECT_TRUE(m_update->IsManual());
  EXPECT_EQ(m_update->GetTimerId(), 0u);
  EXPECT_FALSE(KillTimer(m_window, AutoUpdate::kCheckTimerId));

  // Every save of the settings re-arms the timer while checks are automatic.
  EXPECT_EQ(SendMessageW(m_window, MessageReviseUpdateMode, 0, 0), 1);
  EXPECT_EQ(SendMessageW(m_window, MessageReviseUpdateMode, 0, 0), 1);
  EXPECT_EQ(m_update->GetTimerInterval(), 1800000u);
  EXPECT_TRUE(KillTimer(m_window, AutoUpdate::kCheckTimerId));
  EXPECT_EQ(Calls().installCalls, 0);  // installing is the start-up's alone
}

TEST_F(UpdateWindowTest, NotificationsAreRelayedToTheMainWindow) {
  ASSERT_TRUE(Start(0));
  // Clears messages left over from creating the windows, so that only relayed ones are recorded
  // below.
  Pump();
  m_main.received.clear();
  EXPECT_EQ(AU::TestSendNotification(AU::AuNotifyUpdateFound), 0);
  EXPECT_EQ(AU::TestSendNotification(AU::AuNotifyUpdateReady), 0);
  // Nothing can have arrived yet, because posted messages wait for the next Pump.
  EXPECT_TRUE(m_main.received.empty());  // both are posted
  EXPECT_EQ(AU::TestSendNotification(AU::AuNotifyExitToInstall), 0);
  // The exit is sent: it arrives before the library's call returns, ahead of the posted two.
  EXPECT_EQ(m_main.received, std::vector<UINT>{MessageUpdateNotify2});
  Pump();
  EXPECT_EQ(m_main.received, (std::vector<UINT>{MessageUpdateNotify2, MessageUpdateNotify0,
                                                MessageUpdateNotify1}));
}

TEST_F(UpdateWindowTest, DestroyingTheMainWindowUninitialisesTheLibraryAndStopsTheTimer) {
  ASSERT_TRUE(Start(0));
  // Windows destroys child windows with their parent, so OnDestroy runs without the update window
  // being named here.
  DestroyWindow(m_main.m_hWnd);
  EXPECT_FALSE(IsWindow(m_window));
  EXPECT_EQ(Calls().uninitCalls, 1);
  EXPECT_EQ(Calls().window, nullptr);
  EXPECT_EQ(m_update->GetTimerId(), 0u);
  m_update.reset();
  EXPECT_EQ(AutoUpdate::Instance(), nullptr);
}
