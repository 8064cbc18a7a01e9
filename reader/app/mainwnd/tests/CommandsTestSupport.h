// A recording main window and document for the command layer: every operation the commands
// ask for is written as one line ("Open 8", "Record Print ToolBar 0 1"), in order.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "app/MainCommands.h"
#include "bk/BkPanel.h"

// A page or zoom edit: a real EDIT window behind a plain control.
class CRecordedEdit : public CBkDiv {
 public:
  // The window is a child of parent and is created without WS_VISIBLE, so nothing appears on the
  // screen.
  explicit CRecordedEdit(HWND parent);
  ~CRecordedEdit() override;
  HWND GetRealHwnd() override { return m_window; }
  void SetText(const wchar_t* text) override { ::SetWindowTextW(m_window, text); }
  std::wstring Text() const;
  // Packs the start into the low word and the end into the high word. With "120" fully selected
  // they are 0 and 3; a caret at its end gives 3 and 3.
  DWORD Selection() const { return static_cast<DWORD>(::SendMessageW(m_window, EM_GETSEL, 0, 0)); }

 private:
  HWND m_window = nullptr;
};

// Questions are answered from the public fields, which a test sets beforehand; operations add a
// line to the log. The log is the host's, so lines of both stand in one order.
class CRecordedDocument : public ICommandDocument {
 public:
  // The log is borrowed and must outlive the document.
  explicit CRecordedDocument(std::vector<std::wstring>* log) : m_log(log) {}
  bool IsFullScreen() override { return fullScreen; }
  bool IsPdf() override { return pdf; }
  bool IsTxt() override { return !pdf; }
  int PageMode() override { return pageMode; }
  int FitType() override { return fitType; }
  int ReadingColour() override { return colour; }
  int Zoom() override { return zoom; }
  int FitZoom() override { return fitZoom; }
  std::vector<int> ZoomList() override { return zooms; }
  void ShowPrint() override { Log(L"Print"); }
  void EnterFullScreen() override { Log(L"EnterFullScreen"); }
  void ToggleSearch() override { Log(L"ToggleSearch"); }
  void PrevPage() override { Log(L"PrevPage"); }
  void NextPage() override { Log(L"NextPage"); }
  // Really changes the mode, so a caller that asks afterwards sees the new one: 1 becomes 3, and 3
  // becomes 1.
  void TogglePageMode() override {
    pageMode = pageMode == 3 ? 1 : 3;
    Log(L"TogglePageMode");
  }
  // Only logged: fitType keeps the value the test gave it, and SetZoom below leaves zoom alone in
  // the same way.
  void SetFitType(int type) override { Log(L"SetFitType " + std::to_wstring(type)); }
  void SetZoom(int percent) override { Log(L"DocSetZoom " + std::to_wstring(percent)); }
  void FitTo(int mode, int type) override {
    Log(L"FitTo " + std::to_wstring(mode) + L" " + std::to_wstring(type));
  }
  void SaveAsText() override { Log(L"SaveAsText"); }
  // Answers with the page reached, without moving currentPage. With the values below, 0 gives 7,
  // 12 gives 12 and 999 gives 120.
  int GotoPage(int page) override {
    Log(L"GotoPage " + std::to_wstring(page));
    return page == 0 || page > lastPage ? (page == 0 ? currentPage : lastPage) : page;
  }
  void ShowFloatBar(bool show) override { Log(show ? L"FloatBar 1" : L"FloatBar 0"); }

  bool fullScreen = false;
  bool pdf = false;
  int pageMode = 1;
  int fitType = 1;
  int colour = 1;
  int zoom = 100;
  int fitZoom = 0;
  int currentPage = 7;
  int lastPage = 120;
  // Ascending, with the limits for a typed zoom at its two ends, 50 and 400.
  std::vector<int> zooms{50, 75, 100, 125, 150, 200, 300, 400};

 private:
  void Log(const std::wstring& line) { m_log->push_back(line); }
  std::vector<std::wstring>* m_log;
};

// Stands in for the main window: it logs what the commands ask for and answers their questions
// from fields. Only the mouse mode and the tab menu index are changed by the calls themselves.
class CRecordedHost : public IMainCommandHost {
 public:
  CRecordedHost();
  ~CRecordedHost();

  HWND MainWindow() override { return window; }
  INotify* Notifier() override { return nullptr; }
  CBkWnd* FindControl(int id) override;
  CBkTabControl* TabStrip() override { return strip; }
  ICommandDocument* CurrentDocument() override { return hasDocument ? &document : nullptr; }
  CBkMenu* ToolbarMenu(int) override { return nullptr; }
  // Exists for the commands only while the document's flag is set, although the window is there
  // from the start.
  HWND FullScreenWindow() override { return document.fullScreen ? fullScreenWindow : nullptr; }
  void ShowOpenDialog(int entry) override { Log(L"Open " + std::to_wstring(entry)); }
  void OpenMenuRecentEntry(int index, int entry) override {
    Log(L"Recent " + std::to_wstring(index) + L" " + std::to_wstring(entry));
  }
  void OnCloseButton() override { Log(L"CloseButton"); }
  void OnMaximizeButton() override { Log(L"Maximize"); }
  void OnMinimizeButton() override { Log(L"Minimize"); }
  void ShowMainMenu() override { Log(L"MainMenu"); }
  void OpenTitleMenu(int index) override { Log(L"TitleMenu " + std::to_wstring(index)); }
  int OnTabChanged(const BkNotifyRecord&) override {
    Log(L"TabChanged");
    return 1;
  }
  int ShowTabMenu() override {
    Log(L"TabMenu");
    return 1;
  }
  void CloseCurrentTab() override { Log(L"CloseCurrentTab"); }
  bool CloseTab(int index) override {
    Log(L"CloseTab " + std::to_wstring(index));
    return true;
  }
  void UpdateDocumentControls(int count) override {
    Log(L"UpdateDocumentControls " + std::to_wstring(count));
  }
  void OpenRecentItem() override { Log(L"OpenRecentItem"); }
  void ClearHistory() override { Log(L"ClearHistory"); }
  void RemoveRecentItem() override { Log(L"RemoveRecentItem"); }
  void ShowMoreDocuments() override { Log(L"MoreDocuments"); }
  void Exit() override { Log(L"Exit"); }
  void ShowAbout() override { Log(L"About"); }
  // Names the owner in the log, so a test can tell the main window from the full-screen one;
  // another window gives "?".
  void ShowSettingsDialog(HWND owner) override {
    Log(owner == window ? L"Settings main" : owner == fullScreenWindow ? L"Settings full" : L"Settings ?");
  }
  void StartUpdateCheck() override { Log(L"UpdateCheck"); }
  void StartSnapshot() override { Log(L"Snapshot"); }
  // The return value is the test's to choose through shellAnswer, so a failed start can be played
  // without starting a program.
  int OpenWebAddress(const wchar_t* address) override {
    Log(std::wstring(L"Web ") + address);
    return shellAnswer;
  }
  void ShowNoMailClient() override { Log(L"NoMailClient"); }
  void HideToTray() override { Log(L"HideToTray"); }
  int MainMenuShown() override { return menuShown; }
  // Asks count first, because operator[] alone would add an entry for an unknown key.
  int HotkeyCommand(UINT key) override { return keyCommands.count(key) ? keyCommands[key] : 0; }
  // The host's own address serves as the timer id, so OnPageTimer can turn the id back into the
  // host whose counter it raises.
  UINT_PTR PageTimerId() override { return reinterpret_cast<UINT_PTR>(this); }
  TIMERPROC PageTimerProc() override { return &CRecordedHost::OnPageTimer; }
  int TabMenuIndex() override { return tabMenuIndex; }
  void SetTabMenuIndex(int index) override { tabMenuIndex = index; }
  int MouseMode() override { return mouseMode; }
  void SetMouseMode(int mode) override {
    mouseMode = mode;
    Log(L"MouseMode " + std::to_wstring(mode));
  }
  void ToggleMouseMode() override {
    // Changed before the line is written, so a record made after the call sees the new mode: 1
    // becomes 2, and 2 becomes 1.
    mouseMode = mouseMode == 2 ? 1 : 2;
    Log(L"ToggleMouseMode");
  }
  void RefitCurrent() override { Log(L"Refit"); }
  void ZoomIn() override { Log(L"ZoomIn"); }
  void ZoomOut() override { Log(L"ZoomOut"); }
  void SetZoom(int percent) override { Log(L"SetZoom " + std::to_wstring(percent)); }
  void SetReadingColour(int scheme) override { Log(L"Colour " + std::to_wstring(scheme)); }
  void LeaveFullScreen() override { Log(L"LeaveFullScreen"); }
  // The two closing digits are full screen and PDF, in that order: "0 1" is a PDF in the main
  // window.
  void ReportClientFunction(const wchar_t* func, const wchar_t* click, bool fullScreen,
                            bool isPdf) override {
    Log(std::wstring(L"Record ") + func + L" " + click + (fullScreen ? L" 1" : L" 0") +
        (isPdf ? L" 1" : L" 0"));
  }

  static void CALLBACK OnPageTimer(HWND, UINT, UINT_PTR id, DWORD);
  void Log(const std::wstring& line) { log.push_back(line); }

  // Declared before document, which holds its address: members are destroyed in reverse order, so
  // the log outlives its user.
  std::vector<std::wstring> log;
  CRecordedDocument document{&log};
  bool hasDocument = true;
  HWND window = nullptr;
  HWND fullScreenWindow = nullptr;
  CBkTabControl* strip = nullptr;
  CRecordedEdit* pageEdit = nullptr;
  CRecordedEdit* zoomEdit = nullptr;
  int shellAnswer = 0;
  // Nonzero by default, which lets the title menu hot keys work; a test sets 0 to see them do
  // nothing.
  int menuShown = 1;
  int mouseMode = 1;
  int tabMenuIndex = -1;
  int timerRuns = 0;
  std::map<UINT, int> keyCommands;
};
