// The tool bar of full-screen reading ("book_toolbar.xml"): 1056 previous page, 1057 next page,
// 1058 zoom in, 1059 zoom out, 1060 leave full screen, 1061 the page-number edit, 1062 the page
// count. The view creates it under the full-screen window, centres it low over the page and
// fades it in; it fades out when the mouse leaves it alone.
#pragma once

#include "app/FullScreenView.h"
#include "app/WindowFade.h"
#include "bk/BkTypes.h"
#include "ctl/BkFloatingWindow.h"
#include "effects/FrameTimer.h"

// The bar's fade is the floating windows' one fade (FadeIn, Hide).
using BookToolbarFade = WindowFade;

class BookToolbarUI : public CBkFloatingWindow, public INotify {
 public:
  enum {
    kPrevId = 1056, kNextId = 1057, kZoomInId = 1058, kZoomOutId = 1059, kLeaveId = 1060,
    kPageEditId = 1061, kPageCountId = 1062
  };
  // The typed page is gone to this long after the last change of the edit.
  static constexpr UINT kTypedPageMs = 500;

  BookToolbarUI();
  ~BookToolbarUI() override;

  // Creates the bar's window under `parent` (the page panel's host window); null on failure.
  HWND CreateUnder(HWND parent);
  // Keeps `owner` for the buttons, centres the hidden bar in `rect` (screen) and fades it in
  // from level 0.
  void FadeInAt(IFloatBarOwner* owner, const RECT& rect);
  // Forgets the owner and fades the bar out (animated) or hides it at once.
  void Hide(bool animated);

  int State() const { return m_fade.state; }
  int Level() const { return m_fade.level; }
  int Direction() const { return m_fade.direction; }
  const BookToolbarFade& Fade() const { return m_fade; }
  IFloatBarOwner* Owner() const { return m_owner; }

  // One frame, as the frame timer asks for it (tests drive it directly).
  int OnFrame();
  // Goes to the page typed in 1061 and shows the page reached when it differs.
  void GoToTypedPage();

  void OnLayoutCreated() override;
  int OnNotify(const BkNotifyRecord* record) override;
  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD dwMsgMapID = 0) override;

 private:
  UINT_PTR TypedPageTimerId() const { return reinterpret_cast<UINT_PTR>(this); }
  void KillTypedPageTimer();
  void Report(const wchar_t* func);

  IFloatBarOwner* m_owner = nullptr;
  BookToolbarFade m_fade;
  FrameTimer m_timer;
};
