// The settings dialog in FolianVesp.exe started as its README starts it on the sample book:
// opened from the main menu, it saves the default-reader choice for .txt and the menu bar's
// setting, its "-apply" run of Confora.exe takes .txt in the registry (the former default kept
// aside), a second opening reads the choice back, and undoing it gives .txt back. The test
// leaves the settings file and the registry as it found them.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AcceptanceSupport.h"
#include "WindowShot.h"
#include "kit/Handles.h"

namespace {

using namespace acceptance;

// The main window (main.xml): the main menu button sits 148 px from the title row's right end.
constexpr int kMenuButtonFromRight = 1 + 148 - 12;
constexpr int kMenuButtonY = 1 + 2 + 12;
// The main menu (menu_main.xml): 4 px of margin, rows of 28 px, separators of 9 px; "设置..." is
// the sixth entry after two separators.
constexpr POINT kSettingsItem = {60, 4 + 4 * 28 + 2 * 9 + 14};
constexpr SIZE kMenuMinSize = {120, 4 + 9 * 28 + 3 * 9};
// The settings dialog (globalsettingdlg.xml, 520 x 476; its general page from y 66, content
// inset 15, 13): the circles of the closing action's two radios, the .txt box's square, OK.
constexpr SIZE kDialogSize = {520, 476};
constexpr POINT kCloseToTray = {1 + 15 + 16 + 7, 66 + 13 + 82 + 11};
constexpr POINT kCloseExits = {1 + 15 + 16 + 188 + 7, 66 + 13 + 82 + 11};
constexpr POINT kTxtBox = {1 + 15 + 16 + 7, 66 + 13 + 222 + 11};
constexpr POINT kOkButton = {520 - 248 + 36, 476 - 42 + 13};
// The update row: the circle of "有新版本时提醒我" (manual) and the "立即检查" button.
constexpr POINT kManualUpdate = {1 + 15 + 16 + 188 + 7, 66 + 13 + 282 + 11};
constexpr POINT kCheckNow = {520 - 1 - 15 - 44, 66 + 13 + 293};
// What the update library shows when the user asks and nothing is newer.
const wchar_t kUpToDateText[] = L"当前已是最新版本。";
// A place of the title row where the pointer hovers nothing (hovered controls are drawn tinted).
constexpr POINT kRestingPlace = {260, 18};

const wchar_t kTxtProgId[] = L"FolianVesp.txt";
const wchar_t kBackupValue[] = L"FolianVesp.bak";
const wchar_t kPdfOpenWith[] = L".pdf\\OpenWithList";
// The former default the test gives .txt when the prefix has none (Wine's own type key).
const wchar_t kFormerTxtDefault[] = L"txtfile";

std::wstring SettingsFile() {
  wchar_t appData[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
  return std::wstring(appData) + L"\\Zorvo\\FolianVesp\\conf\\zvreader.ini";
}

bool ReadBytes(const std::wstring& path, std::string* bytes) {
  kit::CFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file.Valid()) return false;
  bytes->clear();
  char buffer[16384];
  DWORD got = 0;
  while (::ReadFile(file.Get(), buffer, sizeof(buffer), &got, nullptr) && got > 0)
    bytes->append(buffer, got);
  return true;
}

// A value of the settings file's general section as the reader wrote it; -1 when absent.
int StoredSetting(const wchar_t* key) {
  return static_cast<int>(
      GetPrivateProfileIntW(L"Global_Setting", key, -1, SettingsFile().c_str()));
}

// A text value of a registry key; false when the key or the value is absent.
bool RegText(HKEY root, const std::wstring& key, const wchar_t* value, std::wstring* text) {
  kit::CRegKey opened;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, opened.Receive()) != ERROR_SUCCESS) return false;
  wchar_t data[1024] = {};
  DWORD size = sizeof(data) - sizeof(wchar_t), type = 0;
  if (RegQueryValueExW(opened.Get(), value, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
          ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return false;
  *text = data;
  return true;
}

bool RegKeyExists(HKEY root, const std::wstring& key) {
  kit::CRegKey opened;
  return RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, opened.Receive()) == ERROR_SUCCESS;
}

bool ConforaRunning() {
  kit::CHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.Valid() || snapshot.Get() == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
       more = Process32NextW(snapshot.Get(), &entry))
    if (_wcsicmp(entry.szExeFile, L"Confora.exe") == 0) return true;
  return false;
}

// Confora.exe from the program folder with one verb; its exit code, or STILL_ACTIVE.
DWORD RunConfora(const wchar_t* verb) {
  const std::wstring program = ProgramFolder() + L"\\Confora.exe";
  std::wstring line = L"\"" + program + L"\" " + verb;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info))
    return STILL_ACTIVE;
  kit::CHandle thread(info.hThread);
  return WaitExit(kit::CHandle(info.hProcess), 30000);
}

// What the registry says of .txt, as Confora writes it.
struct TxtAssociation {
  std::wstring defaultValue;  // HKCR\.txt's default
  bool hasBackup = false;
  std::wstring backup;        // its "FolianVesp.bak"
  bool progIdKey = false;     // HKCR\FolianVesp.txt
  std::wstring openCommand;   // HKCR\FolianVesp.txt\shell\open\command
};

TxtAssociation ReadTxtAssociation() {
  TxtAssociation a;
  RegText(HKEY_CLASSES_ROOT, L".txt", nullptr, &a.defaultValue);
  a.hasBackup = RegText(HKEY_CLASSES_ROOT, L".txt", kBackupValue, &a.backup);
  a.progIdKey = RegKeyExists(HKEY_CLASSES_ROOT, kTxtProgId);
  RegText(HKEY_CLASSES_ROOT, std::wstring(kTxtProgId) + L"\\shell\\open\\command", nullptr,
          &a.openCommand);
  return a;
}

// Pixels of a capture around a point differing from another capture's.
size_t DifferingAround(const testshot::Picture& a, const testshot::Picture& b, POINT at, int r) {
  size_t n = 0;
  for (int y = at.y - r; y <= at.y + r; ++y)
    for (int x = at.x - r; x <= at.x + r; ++x)
      if (a.At(x, y) != b.At(x, y)) ++n;
  return n;
}

class SettingsRoad : public CReaderLogFixture {
 protected:
  void SetUp() override {
    CReaderLogFixture::SetUp();
    if (HasFatalFailure()) return;
    m_settingsKept = ReadBytes(SettingsFile(), &m_settings);
    // .txt gets a former default for Confora to keep aside when the prefix gives it none.
    m_txtKeyExisted = RegKeyExists(HKEY_CLASSES_ROOT, L".txt");
    m_pdfOpenWithExisted = RegKeyExists(HKEY_CLASSES_ROOT, kPdfOpenWith);
    std::wstring former;
    if (!RegText(HKEY_CLASSES_ROOT, L".txt", nullptr, &former) || former.empty()) {
      ASSERT_EQ(ERROR_SUCCESS,
                RegSetValueW(HKEY_CLASSES_ROOT, L".txt", REG_SZ, kFormerTxtDefault,
                             static_cast<DWORD>(wcslen(kFormerTxtDefault) * sizeof(wchar_t))));
      m_seededTxtDefault = true;
    }
    m_former = ReadTxtAssociation().defaultValue;
    ASSERT_NE(kTxtProgId, m_former) << "the test starts with .txt not the reader's";
  }

  // Whatever happened: the reader ends, Confora gives every association back, .txt and the
  // settings file are as they were.
  void TearDown() override {
    const kit::CHandle& reader = m_run.Process();
    if (reader.Valid() && WaitExit(reader, 0) == STILL_ACTIVE && !m_run.Exit() &&
        WaitExit(reader, 0) == STILL_ACTIVE)
      TerminateProcess(reader.Get(), 1);
    WaitFor([] { return !ConforaRunning(); }, 20000);
    EXPECT_EQ(0u, RunConfora(L"-uninstall"));
    // Saving gives .pdf back, which lists the reader under Open With; -uninstall takes the
    // entry out but leaves the list's key.
    if (!m_pdfOpenWithExisted) RegDeleteKeyW(HKEY_CLASSES_ROOT, kPdfOpenWith);
    if (!m_txtKeyExisted) {
      RegDeleteTreeW(HKEY_CLASSES_ROOT, L".txt");
    } else if (m_seededTxtDefault) {
      kit::CRegKey txt;
      if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L".txt", 0, KEY_SET_VALUE, txt.Receive()) == ERROR_SUCCESS)
        RegDeleteValueW(txt.Get(), nullptr);
    }
    if (m_settingsKept) {
      WriteFile(SettingsFile(), m_settings);
    } else {
      DeleteFileW(SettingsFile().c_str());
    }
    CReaderLogFixture::TearDown();
  }

  void OpenSampleBook() {
    ASSERT_TRUE(m_run.Start(ProgramFolder() + L"\\data\\sample-book.txt", L"sample-book"))
        << "a main window titled by the sample book";
    m_pid = m_run.Pid();
    m_main = m_run.Main();
    ASSERT_TRUE(Logged(L"#End:TraceOpenBook_UI_After_Open", 30000));
    Front(m_main);
    ASSERT_TRUE(WaitFor([&] { return m_run.Page() > 0; }, 20000)) << "the tool bar shows the page";
    ASSERT_TRUE(WaitFor([&] { return ColoursInMiddle(m_run.Capture()) > 8; }, 20000))
        << "the first page shows text";
    Pump(1000);
  }

  POINT InWindow(HWND window, POINT p) const {
    RECT r{};
    GetWindowRect(window, &r);
    return POINT{r.left + p.x, r.top + p.y};
  }

  // A visible top-level window of the reader not among `known`, at least `size` large: tool
  // tips come and go meanwhile, and the page-turn arrows (narrow windows as high as the view)
  // are made again when the menu bar changes the view's height.
  HWND NewWindow(const std::vector<HWND>& known, SIZE size) const {
    for (HWND w : WindowsOf(m_pid)) {
      RECT r{};
      GetWindowRect(w, &r);
      if (r.right - r.left >= size.cx && r.bottom - r.top >= size.cy &&
          std::find(known.begin(), known.end(), w) == known.end())
        return w;
    }
    return nullptr;
  }

  // The main menu button, then "设置..." in the menu it opens: the settings dialog, owned by the
  // main window.
  HWND OpenSettings(const wchar_t* shotName) {
    Front(m_main);
    RECT client{};
    GetClientRect(m_main, &client);
    POINT button{client.right - kMenuButtonFromRight, kMenuButtonY};
    ClientToScreen(m_main, &button);
    // The first run of a prefix shows first-run tips after the open: the reading background's
    // lies over the button, and a click there sends the tip away instead. (The tips are listed
    // below the main window, though they show above it.)
    const auto buttonUncovered = [&] {
      for (HWND w : WindowsOf(m_pid)) {
        RECT r{};
        GetWindowRect(w, &r);
        if (w != m_main && PtInRect(&r, button)) return false;
      }
      return true;
    };
    for (int attempt = 0; attempt < 3 && !buttonUncovered(); ++attempt) {
      Click(button);
      WaitFor(buttonUncovered, 3000);
    }
    EXPECT_TRUE(buttonUncovered()) << "nothing lies over the main menu button";
    const std::vector<HWND> before = WindowsOf(m_pid);
    Click(button);
    HWND menu = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (menu = NewWindow(before, kMenuMinSize)) != nullptr; }, 10000))
        << "the main menu button opens the main menu";
    if (!menu) return nullptr;
    Pump(300);
    testshot::SaveBmp(testshot::CaptureScreenOf(menu), testshot::TestsFolderFile(shotName));
    Click(InWindow(menu, kSettingsItem));
    HWND dialog = nullptr;
    EXPECT_TRUE(WaitFor(
        [&] {
          for (HWND w : WindowsOf(m_pid)) {
            RECT r{};
            GetWindowRect(w, &r);
            if (r.right - r.left == kDialogSize.cx && r.bottom - r.top == kDialogSize.cy) dialog = w;
          }
          return dialog != nullptr;
        },
        10000))
        << "the menu's settings entry opens the settings dialog";
    if (!dialog) return nullptr;
    EXPECT_EQ(L"设置", TitleOf(dialog));
    EXPECT_EQ(m_main, GetWindow(dialog, GW_OWNER)) << "the dialog belongs to the main window";
    EXPECT_FALSE(IsWindowEnabled(m_main)) << "the dialog is modal";
    Front(dialog);
    Pump(500);
    return dialog;
  }

  // The dialog as it shows with the pointer resting away from its controls.
  testshot::Picture Rested(HWND dialog) {
    MoveMouse(InWindow(dialog, kRestingPlace));
    Pump(300);
    return testshot::CaptureScreenOf(dialog);
  }

  // OK ends the dialog.
  void PressOk(HWND dialog) {
    Click(InWindow(dialog, kOkButton));
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 10000))
        << "OK ends the dialog";
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(m_main) != FALSE; }, 5000));
  }

  // Confora's "-apply" has run when the registry shows the wanted state and no copy runs on.
  bool WaitApplied(bool taken) {
    return WaitFor(
        [&] {
          const TxtAssociation a = ReadTxtAssociation();
          const bool done = taken ? a.defaultValue == kTxtProgId && a.hasBackup
                                  : a.defaultValue == m_former && !a.progIdKey;
          return done && !ConforaRunning();
        },
        30000);
  }

  CRunningReader m_run;
  DWORD m_pid = 0;
  HWND m_main = nullptr;
  std::string m_settings;
  bool m_settingsKept = false;
  bool m_txtKeyExisted = false;
  bool m_pdfOpenWithExisted = false;
  bool m_seededTxtDefault = false;
  std::wstring m_former;
};

// A system message box of the reader's showing `text` (one of its static texts), or null.
HWND BoxSaying(DWORD pid, const wchar_t* text) {
  for (HWND w : WindowsOf(pid)) {
    wchar_t name[32] = {};
    GetClassNameW(w, name, 32);
    if (std::wstring(name) != L"#32770") continue;
    for (HWND child = FindWindowExW(w, nullptr, L"Static", nullptr); child;
         child = FindWindowExW(w, child, L"Static", nullptr))
      if (TextOf(child) == text) return w;
  }
  return nullptr;
}

// "立即检查" asks the update library from the real program, and a changed update mode reaches
// the update window when the dialog saves it.
TEST_F(SettingsRoad, CheckNowAndTheUpdateModeReachTheUpdateWindow) {
  ASSERT_NO_FATAL_FAILURE(OpenSampleBook());
  HWND dialog = OpenSettings(L"acceptance-settings-menu-update.bmp");
  ASSERT_NE(nullptr, dialog);
  Click(InWindow(dialog, kCheckNow));
  HWND box = nullptr;
  EXPECT_TRUE(WaitFor([&] { return (box = BoxSaying(m_pid, kUpToDateText)) != nullptr; }, 10000))
      << "the update library's answer to a check the user asked for";
  if (box) {
    testshot::SaveBmp(testshot::CaptureScreenOf(box),
                      testshot::TestsFolderFile(L"acceptance-settings-check-now.bmp"));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }, 10000));
  }
  Front(dialog);
  const size_t mark = LogMark();
  Click(InWindow(dialog, kManualUpdate));
  PressOk(dialog);
  EXPECT_TRUE(LoggedAfter(mark, L"OnReviseUpdateMode", 10000))
      << "the saved mode is posted to the update window";
  EXPECT_EQ(1, StoredSetting(L"action_auto_update"));
  EXPECT_TRUE(m_run.Exit());
}

TEST_F(SettingsRoad, TheDialogSavesAndConforaTakesAndGivesBackTxt) {
  ASSERT_NO_FATAL_FAILURE(OpenSampleBook());
  const int closing = StoredSetting(L"action_onclose");
  ASSERT_TRUE(closing == -1 || closing == 1) << "closing the window exits, as by default";

  // First opening: .txt is not the reader's, closing exits; the .txt box and the radio of
  // closing to the tray are clicked, then OK.
  HWND dialog = OpenSettings(L"acceptance-settings-menu.bmp");
  ASSERT_NE(nullptr, dialog);
  const testshot::Picture clear = Rested(dialog);
  testshot::SaveBmp(clear, testshot::TestsFolderFile(L"acceptance-settings-first.bmp"));
  Click(InWindow(dialog, kTxtBox));
  Click(InWindow(dialog, kCloseToTray));
  const testshot::Picture chosen = Rested(dialog);
  testshot::SaveBmp(chosen, testshot::TestsFolderFile(L"acceptance-settings-chosen.bmp"));
  EXPECT_GT(DifferingAround(clear, chosen, kTxtBox, 7), 10u) << "a click checks the .txt box";
  EXPECT_GT(DifferingAround(clear, chosen, kCloseToTray, 7), 10u) << "and selects the radio";
  EXPECT_GT(DifferingAround(clear, chosen, kCloseExits, 7), 10u) << "away from the other one";
  PressOk(dialog);

  ASSERT_TRUE(WaitApplied(true)) << "Confora's -apply takes .txt";
  const TxtAssociation taken = ReadTxtAssociation();
  EXPECT_EQ(m_former, taken.backup) << "the former default is kept aside";
  EXPECT_TRUE(taken.progIdKey);
  EXPECT_NE(std::wstring::npos, taken.openCommand.find(L"FolianVesp.exe\" \"%1\""))
      << taken.openCommand;
  EXPECT_EQ(1, StoredSetting(L"fa_txt"));
  EXPECT_EQ(0, StoredSetting(L"fa_pdf"));
  EXPECT_EQ(0, StoredSetting(L"action_onclose"));

  // Second opening: the controls read back what was saved and what Confora wrote; both choices
  // are undone, then OK.
  dialog = OpenSettings(L"acceptance-settings-menu-again.bmp");
  ASSERT_NE(nullptr, dialog);
  const testshot::Picture again = Rested(dialog);
  testshot::SaveBmp(again, testshot::TestsFolderFile(L"acceptance-settings-second.bmp"));
  EXPECT_EQ(0u, DifferingAround(chosen, again, kTxtBox, 7)) << "the .txt box reads back checked";
  EXPECT_EQ(0u, DifferingAround(chosen, again, kCloseToTray, 7)) << "and the radio selected";
  Click(InWindow(dialog, kTxtBox));
  Click(InWindow(dialog, kCloseExits));
  const testshot::Picture undone = Rested(dialog);
  EXPECT_EQ(0u, DifferingAround(clear, undone, kTxtBox, 7)) << "the .txt box clears";
  EXPECT_EQ(0u, DifferingAround(clear, undone, kCloseExits, 7)) << "the former radio again";
  PressOk(dialog);

  ASSERT_TRUE(WaitApplied(false)) << "Confora's -apply gives .txt back";
  EXPECT_FALSE(ReadTxtAssociation().hasBackup);
  EXPECT_EQ(0, StoredSetting(L"fa_txt"));
  EXPECT_EQ(1, StoredSetting(L"action_onclose"));

  // The tray's Exit ends the reader cleanly.
  const bool clean = m_run.Exit();
  EXPECT_TRUE(clean) << "the reader ends with code 0, not 0x" << std::hex
                     << WaitExit(m_run.Process(), 0);
}

}  // namespace
