// The full-screen window ("fullscreen.xml"): it takes a reading view's page panel into its
// container 1035 over the whole monitor, passes keys, mouse and wheel to the view from its
// message filter and calls the view's tool bar up and away (timer 1, 300 ms). One for the
// program, made by the main window.
#pragma once

#include <windows.h>

#include "app/FullScreenView.h"
#include "dialog/BkDialog.h"

class FullScreenReadUI : public CBkDialog {
 public:
  enum { kContainerId = 1035 };
  static constexpr UINT_PTR kTimerId = 1;
  static constexpr UINT kTimerMs = 300;
  // The cursor must move more than this (in x or y) between ticks to call the bar up.
  static constexpr int kMoveSlack = 14;
  // The bar goes after the cursor has stayed off it this long.
  static constexpr DWORD kIdleHideMs = 2000;

  FullScreenReadUI();
  ~FullScreenReadUI() override;
  // The program's full-screen window, while one exists.
  static FullScreenReadUI* Instance();

  // Takes `content` (the view's page panel) over the monitor of `owner`; the timer id, or 0
  // when nothing was taken (no view, no content, no owner window, no window made).
  UINT_PTR Enter(IFullScreenView* view, CBkWnd* content, HWND owner);
  // Gives the content back to the container it came from, destroys the window and focuses
  // `focus` when it is a window.
  void Leave(HWND focus);

  bool IsActive() const { return m_active; }
  IFullScreenView* View() const { return m_view; }
  CBkWnd* Content() const { return m_content; }
  DWORD IdleTick() const { return m_idleTick; }
  bool LeftButtonDown() const { return m_leftButton; }

  // The timer step (tests call it with the cursor position and the time of their own).
  void OnTimer();
  void TimerStep(POINT cursor, DWORD now);

  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD dwMsgMapID = 0) override;
  // Keys, mouse and wheel of the thread's loop for the view; true when consumed.
  BOOL PreTranslateMessage(MSG* msg) override;
  int Release() override;

 private:
  // Puts the content back where it came from, with its windowed position.
  void GiveContentBack(BOOL redraw);
  BOOL FilterMessage(const MSG& msg);

  IFullScreenView* m_view = nullptr;
  CBkWnd* m_content = nullptr;
  CBkWnd* m_contentParent = nullptr;
  int m_contentIndex = -1;
  bool m_active = false;
  DWORD m_idleTick = 0;  // -1: no hide pending, 0: none yet
  POINT m_lastCursor = {0, 0};
  bool m_leftButton = false;
};
