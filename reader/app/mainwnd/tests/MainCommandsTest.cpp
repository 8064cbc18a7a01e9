// The main window's command layer against a recording window and document: what each control,
// menu command and hot key runs, the usage record that goes with it and when, the typed page
// and zoom, drops, the settings dialog's owner and the web-page addresses.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandsTestSupport.h"
#include "TestSupport.h"
#include "app/ReaderPaths.h"
#include "app/ReaderUI.h"
#include "bk/Services.h"

namespace {

// A sender with an id, optionally inside another control.
class CSender : public CBkDiv {
 public:
  // The parent is borrowed and must outlive the sender. Without one the sender stands alone, so
  // its id is all the commands can go by.
  explicit CSender(int id, IBkWnd* parent = nullptr) : m_parent(parent) { SetID(id); }
  IBkWnd* GetParent() override { return m_parent; }

 private:
  IBkWnd* m_parent;
};

using Lines = std::vector<std::wstring>;

// Puts the log into one string, so a single comparison checks the lines, their number and their
// order. An empty log gives an empty string.
std::wstring Join(const Lines& lines) {
  std::wstring all;
  for (const std::wstring& line : lines) all += (all.empty() ? L"" : L" | ") + line;
  return all;
}

// Sends one notification the way a control would. The sender and the record live on the stack, so
// they are valid only until OnNotify returns.
int Notify(MainCommands& commands, int id, uint32_t code, intptr_t data = 0) {
  CSender sender(id);
  BkNotifyRecord record{code, 0, 0, &sender, data, 0};
  return commands.OnNotify(&record);
}

}  // namespace

TEST(MainCommands, ControlsRunTheirCommandWithTheRecordBeforeOrAfter) {
  // A row is one notification and the whole log expected from it. Where a record is due, its place
  // before or after the command is part of the expectation.
  struct Row {
    int id;
    uint32_t code;
    const wchar_t* expected;
  } rows[] = {
      {1006, 514, L"CloseButton"},
      {1007, 514, L"Maximize"},
      {1008, 514, L"Minimize"},
      {1009, 514, L"MainMenu"},
      {1031, 515, L"CloseCurrentTab"},
      {1031, 514, L"MoreDocuments"},
      {1032, 514, L"CloseCurrentTab"},
      {1034, 514, L"MoreDocuments"},
      {1046, 514, L"Open 1"},
      {1047, 513, L"OpenRecentItem"},
      {1048, 514, L"Web https://folianvesp.zorvo.com/help/"},
      {1049, 514, L"Web https://folianvesp.zorvo.com/"},
      {1050, 514, L"Web https://folianvesp.zorvo.com/"},
      {1051, 514, L"UpdateCheck"},
      {1052, 514, L"ClearHistory"},
      {1053, 514, L"RemoveRecentItem"},
      {3001, 514, L"Open 8"},
      {3002, 514, L"Record Print ToolBar 0 1 | Print"},
      {3003, 514, L"Record SelectHand ToolBar 0 1 | MouseMode 1"},
      {3004, 514, L"Record SelectText ToolBar 0 1 | MouseMode 2"},
      {3005, 514, L"Refit"},
      {3007, 514, L"Record FullScreen ToolBar 0 1 | EnterFullScreen"},
      {3008, 514, L"Record TextSearch ToolBar 0 1 | ToggleSearch"},
      {3009, 514, L"Record Snapshot ToolBar 0 1 | Snapshot"},
      {3012, 514, L"TogglePageMode | Record PageMode1 ToolBar 0 1"},
      {3030, 514, L"PrevPage | Record PrePage ToolBar 0 1"},
      {3031, 514, L"NextPage | Record NextPage ToolBar 0 1"},
      {3034, 514, L"Record Enlarge ToolBar 0 1 | ZoomIn"},
      {3035, 514, L"Record Narrow ToolBar 0 1 | ZoomOut"},
      {10601, 514, L"TitleMenu 0"},
      {10604, 514, L"TitleMenu 3"},
      // Codes a control does not take do nothing.
      {3002, 513, L""},
      {1006, 515, L""},
      {9999, 514, L""},
  };
  // Drops a settings directory that another test may have set: the help and product rows expect
  // the built-in addresses, and those are used when the settings name no other.
  OverrideConfDir(nullptr);
  for (const Row& row : rows) {
    // A new host for each row keeps the log free of lines from the row before.
    CRecordedHost host;
    // Makes the records in the table end in "0 1": not full screen, but a PDF.
    host.document.pdf = true;
    MainCommands commands(&host);
    // The answer is 0 for handled and ignored notifications alike, so only the log tells them
    // apart.
    EXPECT_EQ(0, Notify(commands, row.id, row.code)) << row.id;
    EXPECT_EQ(row.expected, Join(host.log)) << row.id << " " << row.code;
  }
}

TEST(MainCommands, RecordsNeedADocumentAndCarryItsFullScreenAndPdfFlags) {
  CRecordedHost host;
  host.hasDocument = false;
  MainCommands commands(&host);
  Notify(commands, 3034, 514);
  Notify(commands, 3002, 514);
  EXPECT_EQ(L"ZoomIn", Join(host.log));  // no record, and print needs the document

  host.log.clear();
  host.hasDocument = true;
  host.document.fullScreen = true;
  // Mode 3 is toggled to 1 before the record is made, so it reads PageMode0. The flags are 1 0
  // because full screen is on and pdf keeps its default, false.
  host.document.pageMode = 3;
  Notify(commands, 3012, 514);
  EXPECT_EQ(L"TogglePageMode | Record PageMode0 ToolBar 1 0", Join(host.log));
}

TEST(MainCommands, AButtonDownOpensARecentEntryOnlyFromTheRecentListAndItsRows) {
  CRecordedHost host;
  MainCommands commands(&host);
  // The row sits two levels below the list and has no id of its own, so the command has to climb
  // through the parents to recognise it. The stray sender has the same id but no parent.
  CSender list(1047);
  CSender body(0, &list);
  CSender row(0, &body);
  CSender toolButton(3002);
  CSender stray(0);
  struct Case {
    IBkWnd* sender;
    const wchar_t* expected;
  } cases[] = {{&row, L"OpenRecentItem"}, {&list, L"OpenRecentItem"}, {&toolButton, L""},
               {&stray, L""}, {nullptr, L""}};
  // The log is emptied for each case because they share one host. The last case has no sender at
  // all and must pass without effect.
  for (const Case& c : cases) {
    host.log.clear();
    BkNotifyRecord record{513, 0, 0, c.sender, 0, 0};
    commands.OnNotify(&record);
    EXPECT_EQ(c.expected, Join(host.log));
  }
}

TEST(MainCommands, MenuCommandsRunTheirItemsAndAnswerForTheirMenu) {
  // The answer tells whether the menu was recognised, not whether the item did anything: 10008 in
  // menu 2001 logs nothing and still gives 1, while menu 3333 gives 0. Unknown items in the fit
  // and background menus fall back to the first choice: 1099 acts like 1071, and 1070 like 1061.
  struct Row {
    int menu;
    int item;
    int answer;
    const wchar_t* expected;
  } rows[] = {
      {2001, 1001, 1, L"Open 3"},
      {2001, 1003, 1, L"Record Print Menu 0 0 | Print"},
      {2001, 1004, 1, L"Settings main"},
      {2001, 1005, 1, L"Web https://folianvesp.zorvo.com/"},
      {2001, 1006, 1, L"About"},
      {2001, 1007, 1, L"Web https://folianvesp.zorvo.com/help/"},
      {2001, 1008, 1, L"Web https://bbs.zorvo.com/folianvesp/"},
      {2001, 1009, 1, L"UpdateCheck"},
      {2001, 1010, 1, L"Exit"},
      {2001, 1011, 1, L"Record Pdf2Txt Menu 0 0 | SaveAsText"},
      {2001, 10000, 1, L"Recent 0 4"},
      {2001, 10007, 1, L"Recent 7 4"},
      {2001, 10008, 1, L""},  // outside the recent range
      {2002, 1012, 1, L"EnterFullScreen"},
      {2002, 1013, 1, L"ToggleSearch"},
      {2002, 1014, 1, L"Record Snapshot Menu 0 0 | Snapshot"},
      {2002, 1015, 1, L"Record Print Menu 0 0 | Print"},
      {2003, 1071, 1, L"SetFitType 1 | Record WidthFit ToolBar 0 0"},
      {2003, 1072, 1, L"SetFitType 2 | Record PageFit ToolBar 0 0"},
      {2003, 1099, 1, L"SetFitType 1 | Record WidthFit ToolBar 0 0"},
      {2004, 1041, 1, L"DocSetZoom 100"},
      {2004, 1042, 1, L"FitTo 3 2"},
      {2004, 1043, 1, L"FitTo 2 1"},
      {2005, 1061, 1, L"Colour 1 | Record ReadGround1 ToolBar 0 0"},
      {2005, 1063, 1, L"Colour 3 | Record ReadGround3 ToolBar 0 0"},
      {2005, 1065, 1, L"Colour 5 | Record ReadGround5 ToolBar 0 0"},
      {2005, 1070, 1, L"Colour 1 | Record ReadGround1 ToolBar 0 0"},
      {2008, 1083, 0, L""},  // no strip: nothing to close
      {10610, 10003, 1, L"Recent 3 6"},
      {10610, 10611, 1, L"Open 5"},
      {10610, 10612, 1, L"Record Print Menu 0 0 | Print"},
      {10610, 10614, 1, L"Exit"},
      {10610, 10615, 1, L"Record Pdf2Txt Menu 0 0 | SaveAsText"},
      // The View menu's background records name its own order of the schemes.
      {10620, 1061, 1, L"Colour 1 | Record ReadGround1 FileMenu 0 0"},
      {10620, 1062, 1, L"Colour 2 | Record ReadGround5 FileMenu 0 0"},
      {10620, 1063, 1, L"Colour 3 | Record ReadGround2 FileMenu 0 0"},
      {10620, 1064, 1, L"Colour 4 | Record ReadGround3 FileMenu 0 0"},
      {10620, 1065, 1, L"Colour 5 | Record ReadGround4 FileMenu 0 0"},
      {10620, 10621, 1, L"EnterFullScreen | Record FullScreen FileMenu 0 0"},
      {10620, 10622, 1, L"TogglePageMode | Record PageMode1 FileMenu 0 0"},
      {10630, 10631, 1, L"ToggleMouseMode | Record SelectText FileMenu 0 0"},
      {10630, 10632, 1, L"Snapshot | Record Snapshot FileMenu 0 0"},
      {10630, 10633, 1, L"ToggleSearch | Record TextSearch FileMenu 0 0"},
      {10630, 10635, 1, L"ZoomIn | Record Enlarge FileMenu 0 0"},
      {10630, 10636, 1, L"ZoomOut | Record Narrow FileMenu 0 0"},
      {10630, 10637, 1, L"Settings main"},
      {10640, 10641, 1, L"UpdateCheck"},
      {10640, 10642, 1, L"Web https://folianvesp.zorvo.com/help/"},
      {10640, 10643, 1, L"Web https://folianvesp.zorvo.com/"},
      {10640, 10644, 1, L"Web https://bbs.zorvo.com/folianvesp/"},
      {10640, 10645, 1, L"About"},
      {3333, 1001, 0, L""},  // not a menu of the window
  };
  for (const Row& row : rows) {
    // The host starts with a document that is neither a PDF nor in full screen, hence the "0 0" at
    // the end of the records.
    CRecordedHost host;
    MainCommands commands(&host);
    EXPECT_EQ(row.answer, Notify(commands, row.menu, kCodeMenuCommand, row.item))
        << row.menu << " " << row.item;
    EXPECT_EQ(row.expected, Join(host.log)) << row.menu << " " << row.item;
  }
}

TEST(MainCommands, TheForumTellsOnlyAMissingProgram) {
  // The page is asked for in all three cases and gives one line. Only the answer 31 adds a second,
  // the message that no program was found; 5 is a failure too but stays silent.
  for (int answer : {0, 31, 5}) {
    CRecordedHost host;
    host.shellAnswer = answer;
    MainCommands commands(&host);
    commands.OnMenuCommand(10640, 10644);
    EXPECT_EQ(answer == 31 ? 2u : 1u, host.log.size()) << answer;
  }
}

TEST(MainCommands, ZoomEntriesSetTheirValueOrFitWidthAtTheFitZoom) {
  CRecordedHost host;
  // Matches the fourth entry of the zoom list, so choosing that entry must fit the width instead
  // of setting a fixed zoom.
  host.document.fitZoom = 125;
  MainCommands commands(&host);
  // Items count from 1020 into the list: 1020 is entry 0 with 50, 1023 is entry 3 with 125, and
  // 1030 would be entry 10 of a list of eight, so it does nothing.
  commands.OnMenuCommand(2004, 1020);  // 50
  commands.OnMenuCommand(2004, 1023);  // 125: the fit zoom
  commands.OnMenuCommand(2004, 1030);  // past the list
  EXPECT_EQ(L"SetZoom 50 | FitTo 2 1", Join(host.log));
}

TEST(MainCommands, TypedPageGoesThereAndShowsThePageReached) {
  // An empty edit counts as page 0, for which the document answers with its current page, 7. A
  // page past the end shows the last one, 120.
  struct Row {
    const wchar_t* typed;
    const wchar_t* shown;
    const wchar_t* goTo;
    bool allSelected;
  } rows[] = {
      {L"", L"7", L"GotoPage 0", true},
      {L"0", L"7", L"GotoPage 0", true},
      {L"12", L"12", L"GotoPage 12", false},
      {L"999", L"120", L"GotoPage 999", false},
  };
  for (const Row& row : rows) {
    CRecordedHost host;
    MainCommands commands(&host);
    host.pageEdit->SetText(row.typed);
    Notify(commands, 3032, kCodeEditEnter);
    // GotoPage comes before the record, and both appear even when the page typed was out of range.
    EXPECT_EQ(std::wstring(row.goTo) + L" | Record ChoosePage ToolBar 0 0", Join(host.log));
    EXPECT_EQ(row.shown, host.pageEdit->Text()) << row.typed;
    DWORD selection = host.pageEdit->Selection();
    int length = static_cast<int>(host.pageEdit->Text().size());
    // After an empty or zero entry the number is selected whole, ready to be typed over. Otherwise
    // the caret stands behind it: for "12" both ends of the selection are 2.
    if (row.allSelected) {
      EXPECT_EQ(0, LOWORD(selection));
      EXPECT_EQ(length, HIWORD(selection));
    } else {
      EXPECT_EQ(length, LOWORD(selection)) << row.typed;
      EXPECT_EQ(length, HIWORD(selection)) << row.typed;
    }
  }
}

TEST(MainCommands, TypingIntoThePageEditRestartsTheTimerWhichRunsOnce) {
  CRecordedHost host;
  MainCommands commands(&host);
  // Two changes in quick succession use the same timer id, so the second restarts the waiting
  // timer instead of adding another.
  Notify(commands, 3032, kCodeEditChanged);
  Notify(commands, 3032, kCodeEditChanged);
  // A limit of three seconds, so a timer that fails to fire ends the test with a failed check
  // instead of hanging it.
  DWORD end = ::GetTickCount() + 3000;
  MSG msg;
  // The timer procedure is called from DispatchMessage, so the test must pump messages itself.
  // Subtracting the ticks unsigned and reading the difference as signed keeps the limit right when
  // the tick count wraps.
  while (host.timerRuns == 0 && static_cast<int>(end - ::GetTickCount()) > 0) {
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    ::Sleep(10);
  }
  EXPECT_EQ(1, host.timerRuns);
}

TEST(MainCommands, TypedZoomIsClampedToTheZoomList) {
  // Only the ends of the list count: 130 is not an entry but lies between 50 and 400 and is kept.
  // An empty edit counts as zero and is raised to 50.
  struct Row {
    const wchar_t* typed;
    const wchar_t* expected;
  } rows[] = {{L"10", L"SetZoom 50"}, {L"", L"SetZoom 50"}, {L"130", L"SetZoom 130"},
              {L"5000", L"SetZoom 400"}};
  for (const Row& row : rows) {
    CRecordedHost host;
    MainCommands commands(&host);
    host.zoomEdit->SetText(row.typed);
    Notify(commands, 3037, kCodeEditEnter);
    EXPECT_EQ(std::wstring(row.expected) + L" | Record Zoom ToolBar 0 0", Join(host.log));
  }
}

TEST(MainCommands, HotkeysRunTheirCommandAndSayWhetherTheKeyWasTaken) {
  // consumed is apart from what was done. Open and the settings take the key even when nothing
  // runs; the title menus 230 to 233 run and still answer 0. In full screen the float bar is put
  // away while the settings are up and brought back afterwards.
  struct Row {
    int command;
    bool hasDocument;
    bool fullScreen;
    int menuShown;
    int consumed;
    const wchar_t* expected;
  } rows[] = {
      {1, true, false, 1, 1, L"Open 9"},
      {1, false, false, 1, 1, L""},
      {1, true, true, 1, 1, L""},
      {2, true, false, 1, 1, L"Settings main"},
      {2, true, true, 1, 1, L"FloatBar 0 | Settings full | FloatBar 1"},
      {3, true, false, 1, 1, L""},
      {201, true, false, 1, 1, L""},
      {4, true, false, 1, 1, L"CloseButton"},
      {68, true, false, 1, 1, L"CloseCurrentTab"},
      {86, true, false, 1, 1, L"CloseCurrentTab"},
      {230, true, false, 1, 0, L"TitleMenu 0"},
      {233, true, false, 1, 0, L"TitleMenu 3"},
      {231, true, false, 0, 0, L""},
      {20, true, false, 1, 0, L""},  // the reading view's
      {0, true, false, 1, 0, L""},
  };
  for (const Row& row : rows) {
    CRecordedHost host;
    host.hasDocument = row.hasDocument;
    host.document.fullScreen = row.fullScreen;
    host.menuShown = row.menuShown;
    // The same key is bound to a different command in each row, so the rows test the command
    // numbers and not the key table.
    host.keyCommands['K'] = row.command;
    MainCommands commands(&host);
    EXPECT_EQ(row.consumed, commands.ExecuteHotkey('K')) << row.command;
    EXPECT_EQ(row.expected, Join(host.log)) << row.command;
  }
}

TEST(MainCommands, TheSettingsDialogNeedsAnEnabledOwner) {
  CRecordedHost host;
  MainCommands commands(&host);
  ::EnableWindow(host.window, FALSE);
  // A disabled main window means the request must be dropped.
  commands.ShowSettingsDialog();
  host.document.fullScreen = true;
  ::EnableWindow(host.fullScreenWindow, FALSE);
  // Now the full-screen window is the owner and is disabled as well. The empty log also shows that
  // the float bar was not touched.
  commands.ShowSettingsDialog();
  EXPECT_EQ(L"", Join(host.log));
}

TEST(MainCommands, GlobalHotkeysSnapshotAndTheBossKeyLeavesFullScreenAndHides) {
  // Every row answers 1, even id 202, which does nothing. The boss key leaves full screen before
  // it hides the window, and skips that step when there is none.
  struct Row {
    int id;
    bool fullScreen;
    const wchar_t* expected;
  } rows[] = {
      {200, false, L"Snapshot | Record Snapshot ShortCut 0 0"},
      {201, false, L"HideToTray"},
      {201, true, L"LeaveFullScreen | HideToTray"},
      {202, false, L""},
  };
  for (const Row& row : rows) {
    CRecordedHost host;
    host.document.fullScreen = row.fullScreen;
    MainCommands commands(&host);
    EXPECT_EQ(1, commands.OnGlobalHotkey(row.id));
    EXPECT_EQ(row.expected, Join(host.log)) << row.id;
  }
}

TEST(MainCommands, DropsPostTheFilesButNotTheFolders) {
  glinttest::TempFolder folder;
  const std::wstring file = folder.Path() + L"\\a.txt";
  const std::wstring sub = folder.Path() + L"\\sub";
  ::CloseHandle(::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  ::CreateDirectoryW(sub.c_str(), nullptr);
  // The missing file is passed on like a real one: only an existing folder is filtered out, and
  // the open itself reports what cannot be found. Nothing is posted when no file remains or when
  // the drag began inside the program.
  struct Case {
    BkFileList files;
    int internal;
    std::vector<std::wstring> posted;  // empty: nothing posted
  } cases[] = {
      {{file, sub, folder.Path() + L"\\missing.txt"}, 0, {file, folder.Path() + L"\\missing.txt"}},
      {{sub}, 0, {}},
      {{file}, 1, {}},
  };
  for (Case& c : cases) {
    CRecordedHost host;
    MainCommands commands(&host);
    BkDragRecord drag{};
    drag.internalDrag = c.internal;
    // The record only points to the file list, which belongs to the case and stays alive during
    // the call.
    drag.files = &c.files;
    CSender area(1004);
    BkNotifyRecord record{kCodeFilesDropped, 0, 0, &area, reinterpret_cast<intptr_t>(&drag), 0};
    EXPECT_EQ(0, commands.OnNotify(&record));
    MSG msg{};
    // Both filter bounds are the same message, so other messages in the queue cannot be mistaken
    // for it. PM_REMOVE keeps it from reaching the next case.
    bool posted = ::PeekMessageW(&msg, host.window, MessageOpenFiles, MessageOpenFiles, PM_REMOVE);
    EXPECT_EQ(!c.posted.empty(), posted);
    if (posted) {
      // Taking the list passes its ownership to the test, which frees it at the end of the block.
      std::unique_ptr<DroppedPathList> list = TakeOpenDroppedFiles(msg.lParam);
      EXPECT_EQ(kOpenFilesDropped, msg.wParam);
      // Stops the test here on null, since the next check reads through the pointer.
      ASSERT_NE(nullptr, list);
      EXPECT_EQ(c.posted, *list);
    }
  }
  CRecordedHost host;
  MainCommands commands(&host);
  // A drop record without drag data must be ignored and not read through its null pointer.
  BkNotifyRecord none{kCodeFilesDropped, 0, 0, nullptr, 0, 0};
  EXPECT_EQ(0, commands.OnDropFiles(none));
}

TEST(WebPages, OnlyWebAddressesFromTheSettingsFileAreOpened) {
  struct Row {
    const wchar_t* value;
    bool web;
  } rows[] = {
      {L"https://example.org/help", true},
      {L"HTTP://example.org", true},
      {L"http://", false},
      {L"https:///path", false},
      {L"file:///C:/windows/system32/calc.exe", false},
      {L"C:\\windows\\notepad.exe", false},
      {L"calc", false},
      {L"javascript:alert(1)", false},
      {L"http://example.org/a b", false},
      {L"http://example.org/\"x", false},
      {L"", false},
  };
  for (const Row& row : rows) EXPECT_EQ(row.web, IsWebAddress(row.value)) << row.value;
  EXPECT_FALSE(IsWebAddress(nullptr));

  glinttest::TempFolder conf;
  OverrideConfDir(conf.Path().c_str());
  // The new folder has no settings file yet, so the built-in page is the answer.
  EXPECT_EQ(kDefaultProductPage, ProductPageAddress());
  ::WritePrivateProfileStringW(L"URL", L"Product", L"C:\\windows\\notepad.exe", GetReaderIniPath());
  ::WritePrivateProfileStringW(L"URL", L"Help", L"https://example.org/help", GetReaderIniPath());
  // The setting is now there but names a program, so the fallback is used; the help address beside
  // it is accepted as written.
  EXPECT_EQ(kDefaultProductPage, ProductPageAddress());
  EXPECT_EQ(L"https://example.org/help", HelpPageAddress());
  // Taken back before conf goes out of scope, so later tests do not read their settings from this
  // temporary folder.
  OverrideConfDir(nullptr);
}
