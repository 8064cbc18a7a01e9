// Full screen for one reading view: its page panel moves into the full-screen window and back,
// the floating aids follow the window that holds the panel, and the full-screen tool bar rises
// from the bottom of the page. The view owns one and is its host (IFullScreenHost); the other
// parts hear of the bar through IFloatBarState. UI thread only.
#pragma once

#include <windows.h>

#include <memory>

#include "app/BookViewFloatBar.h"

class BookBiz;
class BookToolbarUI;
class IBookViewPanel;
class IFloatingAids;
class IFullScreenHost;

class BookViewFullScreen : public IFloatBarState {
 public:
  BookViewFullScreen(IBookViewPanel& panel, IFullScreenHost& host, IFloatingAids& aids,
                     BookBiz* book);
  virtual ~BookViewFullScreen();
  BookViewFullScreen(const BookViewFullScreen&) = delete;
  BookViewFullScreen& operator=(const BookViewFullScreen&) = delete;

  // Without the full-screen window (or its layout) the view stays where it is.
  void Enter();
  void Leave();
  bool IsOn() const { return m_on; }
  // The page panel's host window: the full-screen window in full screen, else the main window.
  HWND PagePanelHost();
  // The engine's window, the search box and the arrows go to the page panel's host window.
  void MoveFloatingAids();
  // The view is going: a view in full screen takes its page panel back first (the full-screen
  // window must not keep a view that is gone), and the bar goes.
  void Release();

  // ---- The tool bar.
  // The strip at the bottom of the page that calls the bar up (not while it shows).
  bool IsInFloatBarZone(POINT screenPoint);
  bool IsOverFloatBar(POINT screenPoint) override;
  void SendFloatBarAway() override;
  void ShowFloatBar();
  void HideFloatBar(bool animated);
  // The bar's state (BookToolbarFade::State; hidden without a bar).
  int FloatBarState();
  // The bar's window exists and it is fading in or shown.
  bool IsFloatBarFadingInOrShown();
  HWND FloatBarPageEdit() override;
  bool IsFloatBarWindow(HWND window) override;
  // The bar's zoom buttons follow the zoom limits; its page and count the document.
  void UpdateFloatBarZoom();
  void UpdateFloatBarPage();
  // Only the count and the turn buttons (the typed page is left alone).
  void RefreshFloatBarPage();
  BookToolbarUI* FloatBar() const { return m_floatBar.get(); }

 private:
  IBookViewPanel& m_panel;
  IFullScreenHost& m_host;
  IFloatingAids& m_aids;
  BookBiz* m_book;
  std::unique_ptr<BookToolbarUI> m_floatBar;
  bool m_on = false;
};
