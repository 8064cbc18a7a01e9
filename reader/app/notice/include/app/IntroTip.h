// The first-run tips: three small animated popups that point once at opening documents, the
// reading background and navigation. Each tip grows in while fading in and shrinks out while
// fading out, paced by a frame timer; the section "Intro" of the settings file counts how many
// more times each is shown.
#pragma once

#include <memory>

#include "bk/BkTypes.h"
#include "ctl/BkFloatingWindow.h"
#include "effects/FrameTimer.h"

// The frames of a tip, apart from any window: Show and Hide start a run, Step makes one frame
// and answers whether another follows.
struct TipAnimation {
  bool showing = false;
  bool hiding = false;
  bool growing = false;
  int counter = 0;
  int progress = 0;
  int alpha = 0;
  float scale = 1.0f;

  void StartShow();
  void StartHide();
  bool Step();
};

class IntroTip : public CBkFloatingWindow, public INotify {
 public:
  IntroTip();
  ~IntroTip() override;

  void OnLayoutCreated() override;
  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD dwMsgMapID = 0) override;
  int OnNotify(const BkNotifyRecord* record) override;

  // Only with its panel: grows in at (x, y) (screen) / shrinks out and closes.
  void Show(int x, int y);
  void Hide();
  bool IsShown() const;
  // Whether the screen point lies on the close button.
  bool IsOnCloseButton(POINT screen) const;
  const TipAnimation& Animation() const { return m_animation; }
  CBkPanel* Panel() const { return m_panel; }

  enum { kPanelId = 2201, kCloseId = 2202 };
  static constexpr int kShowFrameMs = 15;
  static constexpr int kHideFrameMs = 10;

 private:
  void ResetState();
  void ApplyFrame();
  int OnFrame();

  TipAnimation m_animation;
  POINT m_position{};
  CBkPanel* m_panel = nullptr;
  FrameTimer m_timer;
};

class IntroTipSet {
 public:
  IntroTipSet();
  ~IntroTipSet();
  IntroTipSet(const IntroTipSet&) = delete;
  IntroTipSet& operator=(const IntroTipSet&) = delete;
  static IntroTipSet* Instance();

  void OfferOpenDoc(HWND owner, int x, int y);
  void OfferReadBackground(HWND owner, int x, int y);
  void OfferNavigation(HWND owner, int x, int y);
  // A key press or a click (screen point) of the main window.
  void OnInput(int x, int y);

  IntroTip& OpenDocTip() { return m_openDoc; }
  IntroTip& ReadBackgroundTip() { return m_readBackground; }
  IntroTip& NavigationTip() { return m_navigation; }

 private:
  void Offer(IntroTip& tip, const wchar_t* key, const wchar_t* layout, HWND owner, int x, int y);

  IntroTip m_openDoc;
  IntroTip m_readBackground;
  IntroTip m_navigation;
};
