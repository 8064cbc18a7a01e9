// The floating aids of one reading view: the page-turn arrows beside the page, the search box
// at the page panel's top right, and the short message tips over the view. The view owns one
// and makes it with itself; the aids' windows are made when first shown and float over the
// window that holds the page panel (the full-screen window in full screen). It reads the page
// panel through IBookViewPanel and answers the other parts through IFloatingAids. UI thread
// only.
#pragma once

#include <windows.h>

#include <memory>

#include "app/BookViewFloatingAids.h"

// Posted to the view's window: the arrows whose making was deferred are made.
constexpr UINT kBookViewArrowsDue = WM_APP + 0x170;

class BookArrow;
class BookArrowLeft;
class BookArrowRight;
class BookBiz;
class CBookSearchWin;
class IBookViewPanel;
class INotify;
struct IZQFrame;

class BookViewAids : public IFloatingAids {
 public:
  // The search box reports to `searchSink`.
  BookViewAids(IBookViewPanel& panel, INotify* searchSink, BookBiz* book, IZQFrame* frame);
  virtual ~BookViewAids();
  BookViewAids(const BookViewAids&) = delete;
  BookViewAids& operator=(const BookViewAids&) = delete;

  // ---- Arrows: shown in two-page mode where the spread can turn that way.
  // A new arrow shows whatever the turn test says; the next update hides one that cannot turn.
  void UpdateArrows(bool show);
  // Beside the page, as high as it (less the search box while that shows).
  void PositionArrows();
  // The plain pair on reading background 1, the white pair on the others.
  void UpdateArrowSkins();
  // The arrows' windows go under `owner` (kept, not made again).
  void MoveArrowsUnder(HWND owner);
  bool IsOverShownArrow(POINT screenPoint) override;
  void ReturnArrowsTo(HWND owner) override;
  // From here until a step posted to the view's window, arrows an update would make are made
  // in that step (an open's attach: its window thread has the tab, the first paints and the
  // page to do first).
  void DeferArrowMaking();
  // The posted steps: the arrows as the last update wanted them, in the reading background's
  // style; each window made in a step and placed and shown in the step after it (its first show
  // costs about as much as its making), the other arrow in the steps after those.
  void MakeDeferredArrows();

  // ---- Search box.
  // Shows the box (or gives its edit the focus when it shows already).
  void ToggleSearch();
  // Keeps a showing box at the page panel's top right.
  void RepositionSearchBox();
  // Shown again where it was open, or hidden (remembering it was open); reset on request.
  void ShowSearchBox(bool show, bool reset);
  void ShowSearchResult(int current, int total);
  bool IsSearchBoxShowing();
  bool IsSearchBoxFocused() override;
  void CloseSearchBox() override;
  // A box marked open is made again under `owner` with its text and counts.
  void MoveSearchBoxUnder(HWND owner);
  bool IsAidWindow(HWND window) override;

  void FollowPagePanel(HWND owner) override;

  // ---- Tips: the program's tip window centred over the view or the page panel.
  // A tip still on screen stays; with replaceText it takes the new text (the zoom tip).
  void ShowViewTip(const wchar_t* text, int width, bool replaceText);
  void ShowPageTip(const wchar_t* text) { ShowViewTip(text, 150, false); }
  void ShowTip(const wchar_t* text) { ShowViewTip(text, 240, false); }
  void ShowPanelTip(const wchar_t* text, int width) override;
  void HideTips() override;

  CBookSearchWin* SearchBox() const { return m_searchBox.get(); }
  BookArrowLeft* LeftArrow() const { return m_leftArrow.get(); }
  BookArrowRight* RightArrow() const { return m_rightArrow.get(); }

 private:
  // The window the aids float over: the page panel's host, else the main window.
  HWND Owner();
  // An update making at most that many arrows' windows; one it leaves is made later. A window
  // made while `showMade` is false waits hidden in m_madeUnshown for the next step.
  void UpdateArrows(bool show, int makeAtMost, bool showMade = true);

  IBookViewPanel& m_panel;
  BookBiz* m_book;
  IZQFrame* m_frame;
  // Declared in the reverse of their destruction: the search box goes first, then the arrows
  // (each takes its window with it).
  std::unique_ptr<BookArrowRight> m_rightArrow;
  std::unique_ptr<BookArrowLeft> m_leftArrow;
  std::unique_ptr<CBookSearchWin> m_searchBox;
  bool m_searchBoxShown = false;
  bool m_deferMaking = false;
  bool m_madeLater = false;  // an update wanted arrows while their making was deferred
  bool m_lastShow = false;   // what the last update asked for
  BookArrow* m_madeUnshown = nullptr;  // made by the last step, placed and shown by the next
};
