// The transient message tip of the reading view ("book_tip.xml", text 1067): fades in over 16
// frames of 20 ms, stays 1200 ms, fades out and is destroyed. One instance for the program;
// each new message destroys the tip shown before, so only the latest shows.
#pragma once

#include <string>

#include "bk/BkTypes.h"
#include "ctl/BkFloatingWindow.h"
#include "app/WindowFade.h"
#include "effects/FrameTimer.h"

// A tip's fade is the floating windows' one fade (its run: Start).
using BookTipFade = WindowFade;

class BookTipUI : public CBkFloatingWindow {
 public:
  enum { kTextId = 1067 };

  BookTipUI();
  ~BookTipUI() override;
  // The program's tip, while one exists.
  static BookTipUI* Instance();

  // Shows `text` in a new tip placed at `rect` (screen) under `parent`; the tip shown before
  // goes either way, and nothing shows when `parent` is no window.
  void Show(const RECT& rect, HWND parent, const wchar_t* text);
  // Widens a live tip about its middle so that its text shows whole, to at most `maxWidth`
  // (never narrower than it is).
  void FitText(int maxWidth);
  // Replaces the text of a live tip and re-arms its timer; the fade goes on as it was.
  void SetText(const wchar_t* text);
  // Cuts the tip short: hidden and destroyed at once.
  void Hide();

  const BookTipFade& Fade() const { return m_fade; }
  std::wstring Text();

  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD dwMsgMapID = 0) override;
  // One frame, as the frame timer asks for it (tests drive it directly).
  int OnFrame();

 private:
  void DestroyTip();
  // Hides the window and its layered companion, keeping the object.
  void HideNow();

  BookTipFade m_fade;
  FrameTimer m_timer;
};
