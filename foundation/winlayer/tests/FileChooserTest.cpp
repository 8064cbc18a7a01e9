/*
 * Runs CFileChooser against the system's real file dialog, and checks its result parsing without
 * one. DoModal blocks the test's thread, so a Player window on the same thread acts as the user:
 * the dialog's own message loop delivers the timer ticks, and each tick tries the current step. A
 * step may therefore run many times and must return quickly, answering false until the dialog is
 * in the state it waits for. TempFolder supplies known files and removes them afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "winlayer/FileChooser.h"
#include "winlayer/WindowObject.h"

namespace {

// A private folder with a.txt and b.txt.
class TempFolder {
 public:
  TempFolder() {
    wchar_t base[MAX_PATH];
    ::GetTempPathW(MAX_PATH, base);
    wchar_t name[MAX_PATH + 40];
    // Process id and tick count keep the folders of different runs apart.
    _snwprintf(name, MAX_PATH + 40, L"%swl-files-%lu-%lu", base, ::GetCurrentProcessId(),
               ::GetTickCount());
    path = name;
    ::CreateDirectoryW(path.c_str(), nullptr);
    for (const wchar_t* file : {L"a.txt", L"b.txt"}) {
      HANDLE h = ::CreateFileW((path + L"\\" + file).c_str(), GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, 0, nullptr);
      ::CloseHandle(h);
    }
  }
  ~TempFolder() {
    // report.txt is normally absent, and deleting a missing file merely fails. The folder can only
    // be removed once it is empty.
    for (const wchar_t* file : {L"a.txt", L"b.txt", L"report.txt"})
      ::DeleteFileW((path + L"\\" + file).c_str());
    ::RemoveDirectoryW(path.c_str());
  }
  std::wstring path;
};

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(::towlower(c));
  while (!s.empty() && s.back() == L'\\') s.pop_back();
  return s;
}

// Plays the user: each tick of its timer runs the current step against the dialog window
// (null while none is up); a step answers true when it is done.
class Player : public wl::CWindowObject {
 public:
  typedef std::function<bool(HWND dialog)> Step;
  wl::CFileChooser* chooser = nullptr;
  std::vector<Step> steps;
  // Index of the step being tried; it equals steps.size() once all are done.
  size_t next = 0;
  DWORD started = 0;
  bool timedOut = false;

  WL_BEGIN_MSG_MAP(Player)
    WL_MESSAGE_HANDLER(WM_TIMER, OnTimer)
  WL_END_MSG_MAP()

  LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&) {
    // Ends the dialog after 20 seconds, so that a step that never succeeds cannot hang the test in
    // DoModal. The unsigned difference stays right when the tick count wraps around.
    if (::GetTickCount() - started > 20000) {
      timedOut = true;
      chooser->Cancel();
      return 0;
    }
    // At most one step is completed per tick, and a step that answers false is tried again on the
    // next one.
    if (next < steps.size() && steps[next](chooser->GetDialogWindow())) ++next;
    return 0;
  }

  INT_PTR Play(wl::CFileChooser& c) {
    chooser = &c;
    // A message-only window is never shown but still receives its timer messages.
    Create(HWND_MESSAGE);
    // OnTimer measures its limit from here, so this is set before the timer starts.
    started = ::GetTickCount();
    ::SetTimer(m_hWnd, 1, 50, nullptr);
    INT_PTR result = c.DoModal();
    // The timer belongs to the window and ends with it.
    Destroy();
    return result;
  }
};

// Enters the name and presses OK, or answers false while no dialog is up. The click is posted, not
// sent: a sent click could open the overwrite prompt inside this call, and the step would not
// finish until the prompt had closed.
bool TypeNameAndAccept(HWND dialog, const wchar_t* name) {
  if (!dialog) return false;
  // The name field is edt1 in older explorer dialogs, the combo box cmb13 in newer ones.
  ::SendMessageW(dialog, CDM_SETCONTROLTEXT, ::GetDlgItem(dialog, edt1) ? edt1 : cmb13,
                 reinterpret_cast<LPARAM>(name));
  ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
  return true;
}

TEST(FileChooser, RunningDialogCanBeCancelledFromOutside) {
  wl::CFileChooser chooser(wl::CFileChooser::kOpen, nullptr, nullptr,
                           OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                           L"Text (*.txt)\0*.txt\0\0");
  // With no dialog running there is nothing to cancel.
  EXPECT_FALSE(chooser.Cancel());
  Player player;
  HWND seen = nullptr;
  player.steps.push_back([&](HWND dialog) {
    // The window exists before it is shown, so the step waits for both.
    if (!dialog || !::IsWindowVisible(dialog)) return false;
    seen = dialog;
    wchar_t cls[32] = {};
    ::GetClassNameW(seen, cls, 32);
    // This is the class name Windows gives its dialog boxes.
    EXPECT_STREQ(cls, L"#32770");
    return chooser.Cancel();
  });
  EXPECT_EQ(player.Play(chooser), IDCANCEL);
  EXPECT_FALSE(player.timedOut);
  ASSERT_NE(seen, nullptr);
  EXPECT_FALSE(::IsWindow(seen));
  EXPECT_EQ(chooser.GetDialogWindow(), nullptr);
  // A cancelled dialog is not an error, so the code stays 0.
  EXPECT_EQ(chooser.GetError(), 0u);
  EXPECT_TRUE(chooser.GetPaths().empty());
}

TEST(FileChooser, OpenGivesBothResultFormsAsPaths) {
  TempFolder folder;
  struct Case {
    const wchar_t* typed;
    std::vector<std::wstring> names;
  } cases[] = {
      {L"\"a.txt\" \"b.txt\"", {L"a.txt", L"b.txt"}},  // folder and names
      {L"b.txt", {L"b.txt"}},                           // one full path
  };
  // Two names come back from the dialog as a folder followed by names, a single one as a full
  // path. The chooser must give the same kind of folder, names and paths for both.
  for (const Case& c : cases) {
    wl::CFileChooser chooser(wl::CFileChooser::kOpen, nullptr, nullptr,
                             OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                             L"Text (*.txt)\0*.txt\0All\0*.*\0\0");
    chooser.SetInitialFolder(folder.path.c_str());
    Player player;
    player.steps.push_back([&](HWND dialog) { return TypeNameAndAccept(dialog, c.typed); });
    ASSERT_EQ(player.Play(chooser), IDOK) << chooser.GetError();
    EXPECT_EQ(Lower(chooser.GetFolder()), Lower(folder.path));
    EXPECT_EQ(chooser.GetFileNames(), c.names);
    std::vector<std::wstring> paths = chooser.GetPaths();
    ASSERT_EQ(paths.size(), c.names.size());
    for (size_t i = 0; i < paths.size(); ++i)
      EXPECT_EQ(Lower(paths[i]), Lower(folder.path + L"\\" + c.names[i]));
    // Filters are numbered from 1, and the steps leave the first one selected.
    EXPECT_EQ(chooser.GetFilterIndex(), 1u);
  }
}

TEST(FileChooser, SaveAddsTheDefaultExtensionAndOffersTheFilters) {
  TempFolder folder;
  wl::CFileChooser chooser(wl::CFileChooser::kSave, L"txt", L"report",
                           OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                           L"Text (*.txt)\0*.txt\0All files\0*.*\0\0");
  chooser.SetInitialFolder(folder.path.c_str());
  Player player;
  LRESULT filterCount = -1;
  player.steps.push_back([&](HWND dialog) {
    if (!dialog) return false;
    // Read before the name is accepted, while the dialog and its filter box still exist.
    filterCount = ::SendDlgItemMessageW(dialog, cmb1, CB_GETCOUNT, 0, 0);
    return TypeNameAndAccept(dialog, L"report");
  });
  ASSERT_EQ(player.Play(chooser), IDOK);
  // Each filter is a pair of label and pattern, so the four strings make two entries.
  EXPECT_EQ(filterCount, 2);
  EXPECT_EQ(Lower(chooser.GetPath()), Lower(folder.path + L"\\report.txt"));
}

struct PromptSearch {
  HWND owner;
  HWND found;
};

// Looks for a visible dialog box owned by s->owner. The file dialog has the same window class, so
// the owner is what tells the prompt apart. Returning FALSE ends the enumeration at the first
// match.
BOOL CALLBACK FindPrompt(HWND hwnd, LPARAM param) {
  auto* s = reinterpret_cast<PromptSearch*>(param);
  wchar_t cls[32] = {};
  ::GetClassNameW(hwnd, cls, 32);
  if (hwnd != s->owner && ::GetWindow(hwnd, GW_OWNER) == s->owner &&
      std::wstring(cls) == L"#32770" && ::IsWindowVisible(hwnd)) {
    s->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

TEST(FileChooser, SaveOverAnExistingFileAsksFirst) {
  TempFolder folder;
  wl::CFileChooser chooser(wl::CFileChooser::kSave, L"txt", nullptr,
                           OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                           L"Text (*.txt)\0*.txt\0\0");
  chooser.SetInitialFolder(folder.path.c_str());
  Player player;
  bool asked = false;
  // The folder already contains a.txt, so accepting this name must bring up the prompt.
  player.steps.push_back([&](HWND dialog) { return TypeNameAndAccept(dialog, L"a.txt"); });
  player.steps.push_back([&](HWND dialog) {
    PromptSearch s = {dialog, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindPrompt, reinterpret_cast<LPARAM>(&s));
    // The prompt appears some time after the posted click, so the step repeats until it is found.
    if (!s.found) return false;
    asked = true;
    ::PostMessageW(s.found, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);  // keep the file
    return true;
  });
  player.steps.push_back([&](HWND dialog) {
    PromptSearch s = {dialog, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindPrompt, reinterpret_cast<LPARAM>(&s));
    // Cancel is tried only once the prompt is gone; until then the file dialog is still waiting
    // for its answer.
    return !s.found && chooser.Cancel();
  });
  // Answering No returns to the file dialog instead of closing it, so the result comes from the
  // later Cancel.
  EXPECT_EQ(player.Play(chooser), IDCANCEL);
  EXPECT_FALSE(player.timedOut);
  EXPECT_TRUE(asked);
}

TEST(FileChooser, ParsesBothResultForms) {
  struct Case {
    // Built with an explicit length, because a plain literal would end at the first NUL. The first
    // case has 13 characters of path and 2 NULs, which makes 15.
    std::wstring buffer;  // with its NULs
    bool multi;
    std::wstring folder;
    std::vector<std::wstring> names;
  } cases[] = {
      {std::wstring(L"C:\\docs\\a.txt\0\0", 15), true, L"C:\\docs", {L"a.txt"}},
      {std::wstring(L"C:\\docs\0a.txt\0b c.txt\0\0", 23), true, L"C:\\docs", {L"a.txt", L"b c.txt"}},
      {std::wstring(L"C:\\a.txt\0\0", 10), true, L"C:\\", {L"a.txt"}},
      // Without multiple selection what follows the first path is left-over text.
      {std::wstring(L"C:\\d\\x.txt\0old\0\0", 16), false, L"C:\\d", {L"x.txt"}},
      {std::wstring(L"\0\0", 2), true, L"", {}},
  };
  // With multiple selection, a lone text is a full path to be split, while a text followed by
  // others is the folder of those names. A file in the root keeps the backslash in its folder,
  // since C: alone would mean the drive's current folder.
  for (const Case& c : cases) {
    std::wstring folder;
    std::vector<std::wstring> names;
    wl::CFileChooser::ParseResult(c.buffer.data(), c.buffer.size(), c.multi, &folder, &names);
    EXPECT_EQ(folder, c.folder);
    EXPECT_EQ(names, c.names);
  }
  // A root already ends in a backslash, so no second one may be added.
  EXPECT_EQ(wl::CFileChooser::JoinPath(L"C:\\", L"a.txt"), L"C:\\a.txt");
  EXPECT_EQ(wl::CFileChooser::JoinPath(L"C:\\docs", L"a.txt"), L"C:\\docs\\a.txt");
}

}  // namespace
