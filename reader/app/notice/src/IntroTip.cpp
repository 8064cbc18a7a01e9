/*
 * Animates small popups that grow in and shrink out, and decides from counts in the settings file
 * whether each may still appear. An IntroTipSet owns the three tips; Offer spends one count,
 * builds the window and calls Show, and OnInput hides what is up. Within a tip, Show and Hide
 * start a TipAnimation run and arm the frame timer, and OnFrame makes one Step, draws it through
 * ApplyFrame and closes the window when a hiding run ends. The layout must supply the panel found
 * in OnLayoutCreated, or Show and Hide do nothing.
 */
#include "app/IntroTip.h"

#include <algorithm>
#include <cstdio>

#include "app/ReaderPaths.h"
#include "kit/Guard.h"

namespace {

// The frame timer's key for tips: frames of other effects never reach a tip.
constexpr int kTipFrameKey = 0x7117;
// From 0.5 the scale passes 1.1 on the 18th frame and is cut to it; three more frames bring it
// back to 1.0. A showing run thus takes 21 frames, about 315 ms at 15 ms each.
constexpr float kScaleStep = 0.035f;
constexpr float kGrownScale = 1.1f;

IntroTipSet* g_tips = nullptr;

}  // namespace

void TipAnimation::StartShow() {
  scale = 0.5f;
  alpha = 80;
  counter = 0;
  showing = true;
  hiding = false;
  growing = true;
}

// Starts from full size and opacity even when it interrupts a showing run, and clears showing
// because Step looks at that flag first.
void TipAnimation::StartHide() {
  hiding = true;
  showing = false;
  counter = 0;
  progress = 0;
  alpha = 255;
  scale = 1.0f;
}

bool TipAnimation::Step() {
  if (showing) {
    // Alpha uses the counter before it is raised: 0 on the first frame, 17 on the second, and 255
    // from the 16th on.
    alpha = std::min(counter * 255 / 30, 255);
    counter += 2;
    if (growing) {
      scale += kScaleStep;
      if (scale >= kGrownScale) {
        scale = kGrownScale;
        growing = false;
      }
    } else {
      scale = std::max(scale - kScaleStep, 1.0f);
    }
    // The run ends once the tip has grown past its size, settled back at 1.0 and faded in
    // whole: a scale of 1.0 on the way up is no end.
    if (counter >= 30 && !growing && scale <= 1.0f) {
      alpha = 255;
      showing = false;
    }
    return showing;
  }
  if (hiding) {
    alpha = std::max(255 - counter * 255 / 30, 0);
    counter += 3;
    scale = 1.0f - static_cast<float>(progress) / 60.0f;
    progress += 3;
    // Both counts start at 0 and rise by 3, so counter ends the run first, on the 10th frame. That
    // frame has alpha 26 and scale 0.55, so the tip never shrinks to nothing; closing the window
    // removes the rest.
    if (counter >= 30 || progress >= 60) hiding = false;
    return hiding;
  }
  return false;
}

IntroTip::IntroTip() = default;

IntroTip::~IntroTip() {
  StopFrameTimer(&m_timer);
  Destroy();
}

void IntroTip::ResetState() {
  m_animation = TipAnimation();
  m_position = POINT{};
}

void IntroTip::OnLayoutCreated() {
  ResetState();
  m_panel = dynamic_cast<CBkPanel*>(FindChildById(kPanelId));
  if (CBkWnd* close = FindChildById(kCloseId)) close->SetNotify(this);
}

int IntroTip::OnNotify(const BkNotifyRecord* record) {
  if (record && record->code == 514 && record->sender && record->sender->GetID() == kCloseId) {
    Hide();
    return 1;
  }
  return 0;
}

void IntroTip::Show(int x, int y) {
  if (!m_panel || !m_hWnd) return;
  m_animation.StartShow();
  m_position = POINT{x, y};
  ApplyFrame();
  StartFrameTimer(&m_timer, m_hWnd, kShowFrameMs, kTipFrameKey);
}

void IntroTip::Hide() {
  if (!m_panel || !m_hWnd) return;
  m_animation.StartHide();
  ApplyFrame();
  StartFrameTimer(&m_timer, m_hWnd, kHideFrameMs, kTipFrameKey);
}

bool IntroTip::IsShown() const {
  // A tip that is fading out counts as not shown, so further input does not restart its run.
  return m_hWnd && ::IsWindowVisible(m_hWnd) && !m_animation.hiding;
}

bool IntroTip::IsOnCloseButton(POINT screen) const {
  if (!m_hWnd || !::IsWindowVisible(m_hWnd)) return false;
  CBkWnd* close = const_cast<IntroTip*>(this)->FindChildById(kCloseId);
  if (!close || !close->IsVisibleEx(TRUE)) return false;
  RECT rect{};
  close->GetRect(&rect);
  // The button's rectangle is in client coordinates, so the screen point is converted before the
  // test.
  POINT client = screen;
  ::ScreenToClient(m_hWnd, &client);
  return ::PtInRect(&rect, client) != FALSE;
}

// Draws the present animation state: the scale goes to the panel as text, for example "1.065", and
// alpha to the window. The position is set again on each frame, and SWP_SHOWWINDOW is what makes a
// new tip visible. On the last frame of a run both flags are already false, which turns need-scale
// off.
void IntroTip::ApplyFrame() {
  char scale[32];
  std::snprintf(scale, sizeof(scale), "%g", static_cast<double>(m_animation.scale));
  const bool animating = m_animation.showing || m_animation.hiding;
  m_panel->SetAttribute("need-scale", animating ? "1" : "0", 0);
  m_panel->SetAttribute("scale-x", scale, 0);
  m_panel->SetAttribute("scale-y", scale, 0);
  m_alpha = m_animation.alpha;
  ::SetWindowPos(m_hWnd, nullptr, m_position.x, m_position.y, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
  ::UpdateWindow(m_hWnd);
}

int IntroTip::OnFrame() {
  if (!m_panel || !m_hWnd) return 0;
  // Read before Step, which clears hiding on the last frame; without it the end of a showing run
  // would look the same and close the tip.
  const bool wasHiding = m_animation.hiding;
  const bool more = m_animation.Step();
  ApplyFrame();
  if (!more && wasHiding) {
    // Posted: the window goes once this frame's answer is back with the timer.
    Close();
    // Comes after ApplyFrame, since it zeroes the position and would make the frame jump to (0,
    // 0).
    ResetState();
  }
  return more ? 1 : 0;
}

BOOL IntroTip::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                    LRESULT& lResult, DWORD dwMsgMapID) {
  if (dwMsgMapID == 0 && uMsg == MessageEffectFrame && lParam == kTipFrameKey) {
    lResult = 0;
    kit::GuardedRun([&] { lResult = OnFrame(); });
    return TRUE;
  }
  return CBkFloatingWindow::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}

// --- the set ---------------------------------------------------------------------------------

namespace {

const wchar_t kSection[] = L"Intro";

int ReadKey(const wchar_t* key, int fallback) {
  return static_cast<int>(::GetPrivateProfileIntW(kSection, key, fallback, GetReaderIniPath()));
}

bool WriteKey(const wchar_t* key, int value) {
  wchar_t text[16];
  std::swprintf(text, 16, L"%d", value);
  return ::WritePrivateProfileStringW(kSection, key, text, GetReaderIniPath()) != FALSE;
}

}  // namespace

IntroTipSet::IntroTipSet() {
  // The newest set takes the slot, and the destructor clears it only if no later set has taken it
  // since.
  g_tips = this;
  // The first run: every tip is shown once.
  if (ReadKey(L"ShowTip", -1) == -1) {
    // ShowTip marks that the counts were written. While it is present they are not refilled, so a
    // count that has reached 0 stays there.
    for (const wchar_t* key : {L"ShowTip", L"OpenDoc", L"ReadBackground", L"Navigation"})
      WriteKey(key, 1);
  }
}

IntroTipSet::~IntroTipSet() {
  if (g_tips == this) g_tips = nullptr;
}

IntroTipSet* IntroTipSet::Instance() { return g_tips; }

void IntroTipSet::Offer(IntroTip& tip, const wchar_t* key, const wchar_t* layout, HWND owner,
                        int x, int y) {
  // A missing key reads as 0 and shows nothing. A count of 1 is written back as 0 before the
  // window is built, so a failed creation uses up the showing as well.
  const int left = ReadKey(key, 0);
  if (left < 1) return;
  WriteKey(key, left - 1);
  if (!tip.CreateFromXml(layout, owner)) return;
  tip.Show(x, y);
}

void IntroTipSet::OfferOpenDoc(HWND owner, int x, int y) {
  Offer(m_openDoc, L"OpenDoc", L"introtip_opendoc.xml", owner, x, y);
}

void IntroTipSet::OfferReadBackground(HWND owner, int x, int y) {
  Offer(m_readBackground, L"ReadBackground", L"introtip_readbackground.xml", owner, x, y);
}

void IntroTipSet::OfferNavigation(HWND owner, int x, int y) {
  Offer(m_navigation, L"Navigation", L"introtip_navigation.xml", owner, x, y);
}

void IntroTipSet::OnInput(int x, int y) {
  const POINT point{x, y};
  // A close button hides its own tip (its click does): the others stay.
  if (m_readBackground.IsShown() && m_readBackground.IsOnCloseButton(point)) return;
  if (m_navigation.IsShown() && m_navigation.IsOnCloseButton(point)) return;
  for (IntroTip* tip : {&m_openDoc, &m_readBackground, &m_navigation})
    if (tip->IsShown()) tip->Hide();
}
