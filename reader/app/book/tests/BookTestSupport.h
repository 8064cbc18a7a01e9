// Shared set-up of the book tests: the component base with the data library and the fake frame
// module registered, settings over a file of the test's own, a clean reading history, a view
// double that records what the document side asks of it, and small files.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "FakeFrameControl.h"
#include "SettingsTestSupport.h"
#include "ZQRecords.h"
#include "app/BookViewPort.h"
#include "app/SettingBiz.h"

// Registers ZVComBase, ZQDataVesp.dll and the fake frame (once); the fake's script back to a
// document of 10 pages that opens; the history emptied; GDI+ started.
FakeFrameControl& SetUpFakeFrame();
// The calls the fake received since the last reset, as "Name;Name;...".
std::string FakeCalls();
void ClearFakeCalls();

// A view double: a plain window of the given client size, scroll bars of its own, scripted
// answers, and a line per call.
class CTestView : public IBookView {
 public:
  // With a book, page turns go to it as the main window's commands would turn them.
  explicit CTestView(int width = 800, int height = 600, BookBiz* book = nullptr);
  ~CTestView() override;

  HWND ViewWindow() override { return m_window; }
  bool IsActive() override { return active; }
  bool IsFullScreen() override { return fullScreen; }
  bool GetScrollBarState(bool vertical, int* pos, int* minimum, int* maximum) override;
  void UpdateZoomControls(int fitType, bool showZoomTip) override;
  void UpdatePageControls() override { Log(L"UpdatePageControls"); }
  void UpdatePageModeControls() override { Log(L"UpdatePageModeControls"); }
  void UpdateMouseButtons() override { Log(L"UpdateMouseButtons"); }
  void UpdatePdfTools() override { Log(L"UpdatePdfTools"); }
  void UpdateArrows(bool show) override { Log(show ? L"UpdateArrows(1)" : L"UpdateArrows(0)"); }
  void UpdateArrowSkins() override { Log(L"UpdateArrowSkins"); }
  void ApplyMouseMode(int mode) override;
  void OnExtentChanged(bool singlePage, int width, int height) override;
  void SyncScrollBars(int x, int y) override;
  void ShowSearchResult(int current, int total) override;
  void ShowContextMenu(int, int) override { Log(L"ShowContextMenu"); }
  void SetOpenStatistics(int openMs, int fileSize) override;
  bool AskPassword(CWString* password) override;
  void ShowWrongPassword() override { Log(L"ShowWrongPassword"); }
  void HideAndResetSearch() override { Log(L"HideAndResetSearch"); }
  void ShowTip(const wchar_t* text) override;
  void OpenPrintDialog() override { Log(L"OpenPrintDialog"); }
  void LeaveFullScreen() override;
  void GotoPage(int page) override;
  void Attach(CBkWnd*, CBkWnd*) override { Log(L"Attach"); }
  void StartReadingClock(int) override {}
  void SetActive(bool on) override;
  void OnViewResized() override {}
  void RelayoutScrollBars() override {}
  void ShowNavigationTip() override {}
  int OnKeyCommand(UINT) override { return 0; }
  int OnMouseEvent(POINT, UINT) override { return 0; }
  int OnButtonDown(POINT) override { return 0; }
  int OnButtonUp(POINT) override { return 0; }
  void EndAutoScroll() override {}
  int OnMouseWheel(int) override { return 0; }
  bool IsWheelForOthers() override { return false; }
  void PrevPage() override;
  void NextPage() override;
  void EnterFullScreen() override { Log(L"EnterFullScreen"); }
  void ToggleSearch() override { Log(L"ToggleSearch"); }
  void ExportText() override { Log(L"ExportText"); }
  void ShowFloatBar(bool show) override { Log(show ? L"ShowFloatBar(1)" : L"ShowFloatBar(0)"); }

  std::wstring Calls() const;
  bool Called(const wchar_t* line) const;

  bool active = true;
  bool fullScreen = false;
  int vPos = 0, vMin = 0, vMax = 0;
  int hPos = 0, hMin = 0, hMax = 0;
  const wchar_t* passwordAnswer = nullptr;  // null: the box is cancelled
  int statisticsMs = -1;
  int statisticsSize = -1;
  std::vector<std::wstring> log;

 private:
  void Log(const std::wstring& line) { log.push_back(line); }
  HWND m_window = nullptr;
  BookBiz* m_book = nullptr;
};

// Tests make views through this maker: the last one made is kept here, the book deletes it.
std::unique_ptr<IBookView> MakeTestView(HWND mainWindow, BookBiz* book, IZQFrame* frame);
extern CTestView* g_lastView;
// Run inside every view's AskPassword while set (what arrives while a password box is up).
extern std::function<void()> g_duringAskPassword;

// A file of the given bytes in a temporary folder of the test (made once per process).
std::wstring TestFolder();
std::wstring WriteTestFile(const wchar_t* name, const std::string& bytes);
std::string ReadFileBytes(const std::wstring& path);

// History records straight in the store.
void SaveHistory(const wchar_t* path, const wchar_t* progress);
bool FindHistory(const wchar_t* path, COpenHistoryVesp* out);

// The process's settings over a file of the test's own.
class CTestSettingBiz {
 public:
  CTestSettingBiz() : biz(settings.Conf()) {}
  CTestSettings settings;
  CSettingBiz biz;
};
