// The smallest view the document side needs, for benchmarks that time the document without the
// reader's own view: a shown popup window the engine's page lives in, recording the first page
// shown and the page changes.
#pragma once

#include <windows.h>

#include "app/BookViewPort.h"

namespace zvbench {

class CRecordingBookView : public IBookView {
 public:
  CRecordingBookView(const wchar_t* title, const RECT& place);
  ~CRecordingBookView() override;

  // The engine reported its open statistics: the first page is shown.
  bool FirstPageShown() const { return m_shown; }
  int PageChanges() const { return m_pageChanges; }

  HWND ViewWindow() override { return m_window; }
  bool IsActive() override { return true; }
  bool IsFullScreen() override { return false; }
  bool GetScrollBarState(bool, int*, int*, int*) override { return false; }
  void UpdateZoomControls(int, bool) override {}
  void UpdatePageControls() override { ++m_pageChanges; }
  void UpdatePageModeControls() override {}
  void UpdateMouseButtons() override {}
  void UpdatePdfTools() override {}
  void UpdateArrows(bool) override {}
  void UpdateArrowSkins() override {}
  void ApplyMouseMode(int) override {}
  void OnExtentChanged(bool, int, int) override {}
  void SyncScrollBars(int, int) override {}
  void ShowSearchResult(int, int) override {}
  void ShowContextMenu(int, int) override {}
  void SetOpenStatistics(int, int) override { m_shown = true; }
  bool AskPassword(CWString*) override { return false; }
  void ShowWrongPassword() override {}
  void HideAndResetSearch() override {}
  void ShowTip(const wchar_t*) override {}
  void OpenPrintDialog() override {}
  void LeaveFullScreen() override {}
  void GotoPage(int) override {}
  void Attach(CBkWnd*, CBkWnd*) override {}
  void StartReadingClock(int) override {}
  void SetActive(bool) override {}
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
  void PrevPage() override {}
  void NextPage() override {}
  void EnterFullScreen() override {}
  void ToggleSearch() override {}
  void ExportText() override {}
  void ShowFloatBar(bool) override {}

 private:
  HWND m_window = nullptr;
  bool m_shown = false;
  int m_pageChanges = 0;
};

// Every book opened from now on gets a recording view: a popup titled `title` at `place`.
void UseRecordingViews(const wchar_t* title, const RECT& place);

// The view of the book opened last while it lives; null before the first and after it closed.
CRecordingBookView* LastRecordingView();

}  // namespace zvbench
