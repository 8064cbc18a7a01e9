// The bookmark-name tip ("book_mark_tip.xml": text 10206, close button 10207): opaque for
// 1.25 s, then fades out on window timer 2000 (every 50 ms) and hides. One instance for the
// program; many view and panel operations hide it first (the floating window's own Hide).
#pragma once

#include "bk/BkTypes.h"
#include "ctl/BkFloatingWindow.h"

// The ticks of the tip apart from any window.
struct MarkTipFade {
  enum Result { kNothing = 0, kRedraw = 1, kDone = 2 };
  static constexpr int kOpaqueTicks = 25;
  static constexpr int kStep = 15;

  int counter = 0;
  int alpha = 255;

  void Start() {
    counter = 0;
    alpha = 255;
  }
  Result Tick();
};

class BookMarkTip : public CBkFloatingWindow, public INotify {
 public:
  enum { kTextId = 10206, kCloseId = 10207, kTimerId = 2000, kTickMs = 50 };

  BookMarkTip();
  ~BookMarkTip() override;
  static BookMarkTip* Instance();

  // Shows `text` with the tip's bottom-left corner at (x, y) (screen) under `parent`.
  void Show(const wchar_t* text, HWND parent, int x, int y);

  const MarkTipFade& Fade() const { return m_fade; }

  void OnLayoutCreated() override;
  int OnNotify(const BkNotifyRecord* record) override;
  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD dwMsgMapID = 0) override;
  // One tick of timer 2000 (tests drive it directly).
  void OnTick();

 private:
  MarkTipFade m_fade;
};
