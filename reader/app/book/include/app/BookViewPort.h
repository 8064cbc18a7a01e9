// What a document's business object and the list of open documents ask of the document's
// reading view. The view (BookUI) implements it; the business object owns it through this
// interface, so the document side never depends on the window side's headers.
#pragma once

#include <windows.h>

#include "WString.h"

class BookBiz;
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
};

// Makes the view of a document: BookBiz::Init calls it for (main window, book, frame). The
// program sets the maker that builds BookUI; tests set one of their own. Without a maker a book
// has no view.
using BookViewMaker = IBookView* (*)(HWND mainWindow, BookBiz* book, IZQFrame* frame);
void SetBookViewMaker(BookViewMaker maker);
BookViewMaker GetBookViewMaker();
