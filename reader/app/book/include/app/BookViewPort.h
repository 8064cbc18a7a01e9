// What a document's business object, the list of open documents and the main window ask of
// the document's reading view. The view (BookUI) implements it; the business object owns it
// through this interface, so neither the document side nor the main window depends on the
// view's headers.
#pragma once

#include <windows.h>

#include <memory>

#include "WString.h"

class BookBiz;
class CBkWnd;
struct IZQFrame;

class IBookView {
 public:
  virtual ~IBookView() = default;

  // The view's own window (BookView), 0 while it has none.
  virtual HWND ViewWindow() = 0;
  // The view's active flag: 1 while its tab is the current one.
  virtual bool IsActive() = 0;
  virtual bool IsFullScreen() = 0;
  // Scroll bar state of the view: vertical or horizontal; false when the bar is missing.
  virtual bool GetScrollBarState(bool vertical, int* pos, int* minimum, int* maximum) = 0;

  // Control updates after a change of the document's state.
  virtual void UpdateZoomControls(int fitType, bool showZoomTip) = 0;
  virtual void UpdatePageControls() = 0;
  virtual void UpdatePageModeControls() = 0;
  virtual void UpdateMouseButtons() = 0;
  virtual void UpdatePdfTools() = 0;
  virtual void UpdateArrows(bool show) = 0;
  virtual void UpdateArrowSkins() = 0;
  virtual void ApplyMouseMode(int mode) = 0;

  // Notifications of the engine, forwarded.
  virtual void OnExtentChanged(bool singlePage, int width, int height) = 0;
  virtual void SyncScrollBars(int x, int y) = 0;
  virtual void ShowSearchResult(int current, int total) = 0;
  virtual void ShowContextMenu(int x, int y) = 0;
  virtual void SetOpenStatistics(int openMs, int fileSize) = 0;
  // The password box: true with the text in *password for OK, false for cancel. The caller
  // wipes the text after use.
  virtual bool AskPassword(CWString* password) = 0;
  virtual void ShowWrongPassword() = 0;

  // A visible search window is hidden (the view remembers it was open) and its search reset.
  virtual void HideAndResetSearch() = 0;
  virtual void ShowTip(const wchar_t* text) = 0;
  virtual void OpenPrintDialog() = 0;
  virtual void LeaveFullScreen() = 0;
  virtual void GotoPage(int page) = 0;

  // ---- The main window's side: the tab the view lives in.
  // The view goes onto its tab's page panel beside the main tool area (once, after the open);
  // the reading clock counts from the open with its entry.
  virtual void Attach(CBkWnd* pagePanel, CBkWnd* mainToolArea) = 0;
  virtual void StartReadingClock(int openEntry) = 0;
  // The tab shown or left: the tool bar follows the document, its windows show or hide.
  virtual void SetActive(bool active) = 0;
  // The main window changed size, or the document's extent changed the scroll bars.
  virtual void OnViewResized() = 0;
  virtual void RelayoutScrollBars() = 0;
  // The first-run tip of the navigation panel beside its open button.
  virtual void ShowNavigationTip() = 0;

  // Input the main window's message filter passes on (screen coordinates); non-zero when the
  // view took it.
  virtual int OnKeyCommand(UINT virtualKey) = 0;
  virtual int OnMouseEvent(POINT screenPoint, UINT keyFlags) = 0;
  virtual int OnButtonDown(POINT screenPoint) = 0;
  virtual int OnButtonUp(POINT screenPoint) = 0;
  // The middle button went up: a running auto-scroll ends.
  virtual void EndAutoScroll() = 0;
  virtual int OnMouseWheel(int delta) = 0;
  // The wheel belongs to something else (outside the view, a menu of the view up).
  virtual bool IsWheelForOthers() = 0;

  // Commands of the main window's tool bar, menus and hot keys on the current document.
  virtual void PrevPage() = 0;  // with the first-page tip at the start
  virtual void NextPage() = 0;  // with the last-page tip at the end
  virtual void EnterFullScreen() = 0;
  virtual void ToggleSearch() = 0;
  virtual void ExportText() = 0;
  // The full-screen tool bar: shown, or hidden at once.
  virtual void ShowFloatBar(bool show) = 0;
};

// Makes the view of a document: BookBiz::Init calls it for (main window, book, frame). The
// program sets the maker that builds BookUI; tests set one of their own. Without a maker a book
// has no view.
using BookViewMaker = std::unique_ptr<IBookView> (*)(HWND mainWindow, BookBiz* book, IZQFrame* frame);
void SetBookViewMaker(BookViewMaker maker);
BookViewMaker GetBookViewMaker();
