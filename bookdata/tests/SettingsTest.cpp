// The settings manager through the factory, on the real per-user "zvreader.ini" (the tests
// hold the appdata lock, move any existing file aside and restore it afterwards).
#include <gtest/gtest.h>

#include <shlobj.h>

#include "CZQConfMgrImpl.h"
#include "DataPaths.h"
#include "DataTestSupport.h"
#include "SettingsTable.h"
#include "ZQConfMgr.h"
#include "winlayer/WindowObject.h"

namespace {

// Drives the settings manager, created under id 1025, on the ini file in the user's application
// data folder. SetUp moves an existing file aside and TearDown brings it back, so a test starts
// without a file and sees defaults until it writes. Written values are read back through the
// manager and, past it, through the platform's profile functions in IniValue. Changes are
// announced by posted messages, which ListenerWindow collects in g_arrivals. They arrive only when
// Pump runs, so tests clear the list, write, pump and then compare.
std::wstring ConfDir() {
  wchar_t appData[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
  return std::wstring(appData) + L"\\Zorvo\\FolianVesp\\conf";
}

std::wstring IniPath() { return ConfDir() + L"\\zvreader.ini"; }

std::wstring IniValue(const wchar_t* section, const wchar_t* key) {
  wchar_t value[300] = {};
  // The "<absent>" default tells a missing key from an empty value. 300 characters leave room for
  // more than the 259 the manager keeps, so this buffer does not hide a longer value.
  GetPrivateProfileStringW(section, key, L"<absent>", value, 300, IniPath().c_str());
  return value;
}

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(LoadDataModule(), nullptr);
    m_saved = IniPath() + L".saved-by-test";
    if (FileExists(IniPath())) {
      ASSERT_TRUE(MoveFileExW(IniPath().c_str(), m_saved.c_str(), MOVEFILE_REPLACE_EXISTING));
    }
    // Requested only after the old file is out of the way, so the user's own values cannot reach a
    // test.
    ASSERT_EQ(conf.CreateInstance(1025), S_OK);
  }
  void TearDown() override {
    conf.Release();
    DeleteFileW(IniPath().c_str());
    // One test puts a folder where the file belongs. Of these two calls the one that does not fit
    // simply fails, and a folder left behind would block moving the saved file back.
    RemoveDirectoryW(IniPath().c_str());
    if (FileExists(m_saved))
      MoveFileExW(m_saved.c_str(), IniPath().c_str(), MOVEFILE_REPLACE_EXISTING);
  }

  // A failed read can look like an empty value in the returned text. Tests that must tell them
  // apart pass ok.
  std::wstring Text(WORD group, WORD index, BOOL* ok = nullptr) {
    CZVString s;
    BOOL r = conf->GetString(group, index, s.p);
    if (ok) *ok = r;
    return s.c_str();
  }

  CZVPtr<IZQConfMgr> conf;
  std::wstring m_saved;
};

// What a registered window received, in arrival order across windows.
struct Arrival {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Arrival> g_arrivals;

class ListenerWindow : public wl::CWindowObject {
 public:
  WL_BEGIN_MSG_MAP(ListenerWindow)
  WL_MESSAGE_HANDLER(MessageSettingChanged, OnSettingChanged)
  WL_END_MSG_MAP()

  LRESULT OnSettingChanged(UINT message, WPARAM wParam, LPARAM lParam, BOOL&) {
    // Both listeners append to the same list, so each entry carries the window that received it.
    // This is what lets a test check the order between windows.
    g_arrivals.push_back({m_hWnd, message, wParam, lParam});
    return 0;
  }
};

// Dispatches what is queued for this thread's windows.
void Pump() {
  // Returns as soon as the queue is empty instead of waiting. The handlers run inside this call,
  // on the test's own thread, so g_arrivals needs no lock.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

}  // namespace

TEST_F(Settings, EveryDefaultFromAMissingFile) {
  struct Row {
    WORD group, index;
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
  };
  // Listed in the order of the table, not of the ids: {1, 22} comes after {2, 30}, and {3, 45}
  // after {3, 50}. The loop below compares row i with table row i, so moving a row in the table
  // means moving it here.
  const Row rows[] = {
      {1, 5, L"Global_Setting", L"action_onclose", L"1"},
      {1, 6, L"Global_Setting", L"action_record_pos", L"0"},
      {1, 7, L"Global_Setting", L"action_onmin", L"1"},
      {1, 8, L"Global_Setting", L"action_auto_update", L"0"},
      {1, 10, L"Global_Setting", L"tip_subscribe", L"1"},
      {1, 11, L"Global_Setting", L"tip_recommend", L"1"},
      {1, 12, L"Global_Setting", L"tip_task", L"1"},
      {1, 13, L"Global_Setting", L"tip_wlc", L"1"},
      {1, 14, L"Global_Setting", L"fa_pdf", L"1"},
      {1, 15, L"Global_Setting", L"fa_txt", L"0"},
      {1, 19, L"Global_Setting", L"fa_epub", L"1"},
      {1, 20, L"Global_Setting", L"fa_chm", L"0"},
      {2, 21, L"Reading_Setting", L"read_style", L"0"},
      {2, 26, L"Reading_Setting", L"copy_tip", L"1"},
      {2, 27, L"Reading_Setting", L"reading_bk_color_default", L"1"},
      {2, 28, L"Reading_Setting", L"reading_bk_color", L"F1F1F1"},
      {2, 29, L"Reading_Setting", L"reading_bk_font_color", L"000000"},
      {2, 30, L"Reading_Setting", L"reading_bk_border_color", L"BFB1AB"},
      {1, 22, L"First_Close", L"first_close", L"0"},
      {1, 23, L"Global_Setting", L"window_pos", L"0, 0, 0, 0"},
      {1, 25, L"Global_Setting", L"main_menu_show", L"0"},
      {1, 24, L"Global_Setting", L"main_win_zoomed", L"0"},
      {3, 35, L"Default_Hotkey", L"readbkg", L"51,1,0,0,69,0"},
      {3, 36, L"Default_Hotkey", L"navgtexpnd", L"52,0,0,0,115,0"},
      {3, 37, L"Default_Hotkey", L"narrow", L"53,1,0,0, 189,0"},
      {3, 38, L"Default_Hotkey", L"enlarge", L"54,1,0,0,187,0"},
      {3, 39, L"Default_Hotkey", L"findtext", L"55,1,0,0,70,0"},
      {3, 40, L"Default_Hotkey", L"autosize", L"56,1,0,0,48,0"},
      {3, 41, L"Default_Hotkey", L"readlsize", L"57,1,0,0,49,0"},
      {3, 42, L"Default_Hotkey", L"widthsize", L"58,1,0,0,50,0"},
      {3, 43, L"Default_Hotkey", L"selectarrow", L"59,0,0,1,54,0"},
      {3, 44, L"Default_Hotkey", L"handarrow", L"60,0,0,1,51,0"},
      {3, 46, L"Default_Hotkey", L"bookmode", L"61,0, 0,0,116,0"},
      {3, 47, L"Default_Hotkey", L"fullscreen", L"62,0, 0,0,122,0"},
      {3, 48, L"Default_Hotkey", L"addbookmark", L"63,0, 1,1,76,0"},
      {3, 49, L"Default_Hotkey", L"clockwiserotate", L"88,1, 1,0,187,0"},
      {3, 50, L"Default_Hotkey", L"anticlockwise", L"89,1, 1,0,189,0"},
      {3, 45, L"Default_Hotkey", L"snapshot", L"200,0,1,1,88,0"},
      {3, 51, L"Default_Hotkey", L"bosskey", L"201,0, 0,1,66,1"},
  };
  ASSERT_EQ(sizeof rows / sizeof rows[0], 39u);
  ASSERT_FALSE(FileExists(IniPath()));
  for (size_t i = 0; i < 39; ++i) {
    const Row& r = rows[i];
    // The table itself: row i holds this setting.
    EXPECT_EQ(SettingsTable[i].id, ZQSettingId(r.group, r.index)) << i;
    EXPECT_STREQ(SettingsTable[i].section, r.section) << i;
    EXPECT_STREQ(SettingsTable[i].key, r.key) << i;
    BOOL ok = FALSE;
    EXPECT_EQ(Text(r.group, r.index, &ok), r.value) << r.key;
    EXPECT_TRUE(ok) << r.key;
    // A value that is no default, so a call that answers true without storing anything would show.
    int value = -99;
    EXPECT_TRUE(conf->GetInt(r.group, r.index, &value)) << r.key;
    // The number of a setting is the leading integer of its text: "51,1,0,0,69,0" reads as 51, and
    // "F1F1F1" as 0.
    EXPECT_EQ(value, _wtoi(r.value)) << r.key;
    CZVString d;
    EXPECT_TRUE(conf->GetDefaultString(r.group, r.index, d.p));
    EXPECT_STREQ(d.c_str(), r.value);
  }
  // The table has spare rows after the 39 settings, and id 0 marks them as unused.
  for (int i = 39; i < kSettingRowCount; ++i) EXPECT_EQ(SettingsTable[i].id, 0u) << i;
  EXPECT_FALSE(FileExists(IniPath())) << "reading creates no file";
  EXPECT_TRUE(FolderExists(ConfDir()));
}

TEST_F(Settings, IdsWithoutARowFailAndTouchNothing) {
  // Group and index must match together: {1, 21} and {2, 22} fail although 21 exists in group 2
  // and 22 in group 1. {0, 0} has the id of the spare rows and must not find one of them.
  const WORD ids[][2] = {{1, 1},  {1, 2},  {1, 9},  {1, 16}, {1, 21},
                         {2, 22}, {3, 31}, {3, 34}, {0, 0},  {4, 5}};
  for (const auto& id : ids) {
    int value = -99;
    EXPECT_FALSE(conf->GetInt(id[0], id[1], &value));
    EXPECT_EQ(value, -99);
    CZVString s;
    // Marker text and the -99 above show that a failed read leaves the caller's variable alone.
    s->SetString(L"kept");
    EXPECT_FALSE(conf->GetString(id[0], id[1], s.p));
    EXPECT_FALSE(conf->GetDefaultString(id[0], id[1], s.p));
    EXPECT_STREQ(s.c_str(), L"kept");
    EXPECT_FALSE(conf->GetDefaultInt(id[0], id[1], &value));
    EXPECT_FALSE(conf->SetInt(id[0], id[1], 1));
    EXPECT_FALSE(conf->SetString(id[0], id[1], s.p));
  }
  EXPECT_FALSE(FileExists(IniPath()));
  // Only the low 16 bits of group and index form the id.
  EXPECT_EQ(FindSettingRow(0x10001, 5), FindSettingRow(1, 5));
  // 0x70005 is cut to 5, and group 1 goes into the upper half: 0x10005.
  EXPECT_EQ(FindSettingRow(1, 0x70005)->id, 0x10005u);
  EXPECT_EQ(FindSettingRow(0, 0), nullptr);
}

TEST_F(Settings, WritesAreReadBackAndDefaultsStay) {
  EXPECT_TRUE(conf->SetInt(1, 25, 1));
  EXPECT_EQ(IniValue(L"Global_Setting", L"main_menu_show"), L"1");
  EXPECT_TRUE(conf->SetInt(1, 5, -3));
  int value = 0;
  EXPECT_TRUE(conf->GetInt(1, 5, &value));
  EXPECT_EQ(value, -3);
  EXPECT_TRUE(conf->SetString(3, 51, NewString(L"201,1,1,1,66,1").p));
  EXPECT_EQ(IniValue(L"Default_Hotkey", L"bosskey"), L"201,1,1,1,66,1");
  EXPECT_EQ(Text(3, 51), L"201,1,1,1,66,1");
  CZVString d;
  EXPECT_TRUE(conf->GetDefaultString(3, 51, d.p));
  // The default comes from the table, so the write just made to the same setting does not change
  // it.
  EXPECT_STREQ(d.c_str(), L"201,0, 0,1,66,1");
  EXPECT_TRUE(conf->GetDefaultInt(2, 28, &value));
  // The default is "F1F1F1", which has no leading digits.
  EXPECT_EQ(value, 0);
  // Values are cut to 259 characters.
  EXPECT_TRUE(conf->SetString(1, 23, NewString(std::wstring(300, L'7').c_str()).p));
  // 300 characters go in and the write still answers true, so the cut is not reported to the
  // caller.
  EXPECT_EQ(Text(1, 23), std::wstring(259, L'7'));
  EXPECT_TRUE(conf->GetInt(1, 23, &value));
  // 259 sevens do not fit an int, and the number stops at the largest one instead of wrapping.
  EXPECT_EQ(value, INT_MAX);
  EXPECT_FALSE(conf->SetString(1, 23, nullptr));
}

TEST_F(Settings, TheManagerIsOneObject) {
  CZVPtr<IZQConfMgr> second;
  ASSERT_EQ(second.CreateInstance(1025), S_OK);
  // Every request in this test gets the same manager, so listeners added through one pointer also
  // hear of writes made through the other.
  EXPECT_EQ(second.p, conf.p);
  EXPECT_EQ(conf->GetID(), 1025u);
}

TEST_F(Settings, ChangesArePostedToEveryListenerInOrder) {
  ListenerWindow first, second, unlisted;
  // Message-only windows are never shown but still receive posted messages, which is all a
  // listener needs.
  ASSERT_NE(first.Create(HWND_MESSAGE), nullptr);
  ASSERT_NE(second.Create(HWND_MESSAGE), nullptr);
  ASSERT_NE(unlisted.Create(HWND_MESSAGE), nullptr);
  EXPECT_TRUE(conf->AddListener(first.m_hWnd));
  EXPECT_TRUE(conf->AddListener(second.m_hWnd));
  // A second entry for the same window would post to it twice and push the count below above 6.
  EXPECT_TRUE(conf->AddListener(first.m_hWnd)) << "listed once";
  EXPECT_TRUE(conf->RemoveListener(unlisted.m_hWnd)) << "not listed: still 1";

  g_arrivals.clear();
  EXPECT_TRUE(conf->SetInt(1, 25, 1));
  EXPECT_TRUE(conf->SetInt(1, 25, 1)) << "an unchanged value is broadcast too";
  EXPECT_TRUE(conf->SetString(2, 28, NewString(L"FFFFFF").p));
  EXPECT_FALSE(conf->SetInt(1, 2, 1)) << "no row: nothing posted";
  Pump();
  const HWND a = first.m_hWnd, b = second.m_hWnd;
  // lParam carries the setting's id, group in the upper half and index in the lower: 0x10019 is
  // group 1, index 25, and 0x2001C is group 2, index 28.
  const LPARAM expected[] = {0x10019, 0x10019, 0x2001C};
  // Three accepted writes times two listeners. The refused write and the unlisted window add
  // nothing.
  ASSERT_EQ(g_arrivals.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    // One write reaches both windows, in the order they were added, before the next write's
    // messages: even entries belong to the first window, odd ones to the second.
    EXPECT_EQ(g_arrivals[i].window, i % 2 ? b : a) << i;
    EXPECT_EQ(g_arrivals[i].message, 3124u);
    EXPECT_EQ(g_arrivals[i].wParam, 0x4000Du);
    EXPECT_EQ(g_arrivals[i].lParam, expected[i / 2]) << i;
  }

  EXPECT_TRUE(conf->RemoveListener(a));
  g_arrivals.clear();
  conf->SetInt(1, 24, 1);
  Pump();
  // Only the window still listed hears of the write, so removing one listener leaves the other in
  // place.
  ASSERT_EQ(g_arrivals.size(), 1u);
  EXPECT_EQ(g_arrivals[0].window, b);
  EXPECT_EQ(g_arrivals[0].lParam, 0x10018);
  first.Destroy();
  second.Destroy();
  unlisted.Destroy();
}

TEST_F(Settings, AFailedWriteAnswersFalseAndIsStillBroadcast) {
  ListenerWindow window;
  ASSERT_NE(window.Create(HWND_MESSAGE), nullptr);
  conf->AddListener(window.m_hWnd);
  // A folder in place of the ini file: the platform cannot write it.
  ASSERT_TRUE(CreateDirectoryW(IniPath().c_str(), nullptr));
  g_arrivals.clear();
  EXPECT_FALSE(conf->SetInt(1, 25, 1));
  EXPECT_FALSE(conf->SetString(1, 25, NewString(L"1").p));
  Pump();
  // One message for each of the two failed writes. A broadcast therefore does not prove a new
  // value, and a listener has to read the setting again.
  EXPECT_EQ(g_arrivals.size(), 2u);
  int value = -1;
  EXPECT_TRUE(conf->GetInt(1, 25, &value));
  EXPECT_EQ(value, 0) << "the setting keeps reading as before";
  RemoveDirectoryW(IniPath().c_str());
  conf->RemoveListener(window.m_hWnd);
  window.Destroy();
}

// The platform answers a write into a file that keeps nothing (here one that takes no bytes,
// as a full disk does) as done, and its cache answers the value: the manager reads the file.
TEST_F(Settings, AWriteTheFileDoesNotKeepAnswersFalseAndIsStillBroadcast) {
  ListenerWindow window;
  ASSERT_NE(window.Create(HWND_MESSAGE), nullptr);
  // Set before the manager is created and lifted only after it is released, so this manager works
  // on the one path throughout. It is the test's own object, apart from the conf of the fixture.
  OverrideSettingsIniPath(L"Z:\\dev\\full");
  CZQConfMgrImpl* created = nullptr;
  CZVObject<CZQConfMgrImpl>::Create(&created);
  CZVPtr<IZQConfMgr> full(created);
  ASSERT_TRUE(full);
  full->AddListener(window.m_hWnd);
  g_arrivals.clear();
  EXPECT_FALSE(full->SetInt(1, 25, 1));
  EXPECT_FALSE(full->SetString(1, 23, NewString(L"1, 2, 3, 4").p));
  Pump();
  EXPECT_EQ(g_arrivals.size(), 2u);
  int value = -1;
  EXPECT_TRUE(full->GetInt(1, 25, &value));
  // The default, not the 1 that was written: the value must not survive in memory when the file
  // did not keep it.
  EXPECT_EQ(value, 0);
  full->RemoveListener(window.m_hWnd);
  full.Release();
  OverrideSettingsIniPath(nullptr);
  window.Destroy();
}

TEST_F(Settings, AValueWithALineBreakOrNulIsRefusedAndReachesNoOtherKey) {
  ListenerWindow window;
  ASSERT_NE(window.Create(HWND_MESSAGE), nullptr);
  conf->AddListener(window.m_hWnd);
  // A known value to fall back on, so a refused write can be seen to leave the old text and not
  // the default.
  ASSERT_TRUE(conf->SetString(1, 23, NewString(L"1, 2, 3, 4").p));
  // Written as they are, the first three would end the line and start a first_close entry, the
  // first one even in its own section. The explicit length of 6 keeps the zero and the "tail"
  // behind it, which a plain C string would lose.
  const std::wstring refused[] = {L"0\r\n[First_Close]\r\nfirst_close=1", L"0\nfirst_close=1",
                                  L"0\rfirst_close=1", std::wstring(L"0\0tail", 6)};
  // Takes out the message of the successful write above. Left in the queue, it would make the
  // final count 5.
  Pump();
  g_arrivals.clear();
  for (const std::wstring& value : refused) {
    CZVPtr<IZVString> text = NewString(L"");
    // Copied by length into the string's own buffer, so the value with the zero inside arrives
    // whole.
    memcpy(text->GetBufferSetLength(static_cast<int>(value.size())), value.data(),
           value.size() * sizeof(wchar_t));
    text->ReleaseBufferSetLength(static_cast<int>(value.size()));
    EXPECT_FALSE(conf->SetString(1, 23, text.p)) << value.size();
    EXPECT_EQ(Text(1, 23), L"1, 2, 3, 4");
    // Read past the manager, which would answer the default "0" here and so hide whether the key
    // was written.
    EXPECT_EQ(IniValue(L"First_Close", L"first_close"), L"<absent>");
  }
  Pump();
  EXPECT_EQ(g_arrivals.size(), 4u) << "broadcast as every write of a known setting";
  conf->RemoveListener(window.m_hWnd);
  window.Destroy();
}
