/*
 * Shows a short message in a window that fades in, waits, fades out and closes itself. Show
 * replaces any earlier window and starts both the WindowFade run and the frame timer; each frame
 * message comes to OnFrame, which applies what Step asks and hands its answer back to the timer.
 * An answer of 0 idles the timer, so code that needs more frames must arm it again.
 */
#include "app/BookTipUI.h"

#include "ctl/BkText.h"
#include "kit/Guard.h"

namespace {

// The tip's frames come with key 0; frames of other effects never reach it.
constexpr int kTipFrameKey = 0;
BookTipUI* g_tip = nullptr;

}  // namespace

BookTipUI::BookTipUI() {
  if (!g_tip) g_tip = this;
}

BookTipUI::~BookTipUI() {
  if (g_tip == this) g_tip = nullptr;
  StopFrameTimer(&m_timer);
  Destroy();
}

BookTipUI* BookTipUI::Instance() { return g_tip; }

void BookTipUI::DestroyTip() {
  // The timer's next frame finds no window, is answered 0 and the timer idles.
  if (m_hWnd) Destroy();
}

void BookTipUI::HideNow() {
  m_alpha = 0;
  CBkFloatingWindow::Hide();
}

void BookTipUI::Show(const RECT& rect, HWND parent, const wchar_t* text) {
  // The old tip goes before the parent is checked, so a call with a bad parent still clears the
  // screen.
  DestroyTip();
  if (!parent || !::IsWindow(parent)) return;
  if (!CreateFromXml(L"book_tip.xml", parent)) return;
  if (CBkWnd* label = FindChildById(kTextId)) label->SetText(text ? text : L"");
  // The window stays hidden until the fade shows it: frame 0 has alpha 0 and is not visible, frame
  // 1 has alpha 17 and is.
  CBkFloatingWindow::Hide();
  ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOACTIVATE | SWP_NOZORDER);
  m_fade.Start();
  StartFrameTimer(&m_timer, m_hWnd, BookTipFade::kFrameMs, kTipFrameKey);
}

void BookTipUI::FitText(int maxWidth) {
  if (!m_hWnd) return;
  auto* label = dynamic_cast<CBkText*>(FindChildById(kTextId));
  if (!label) return;
  RECT extent{};
  if (!label->MeasureText(&extent)) return;
  RECT window{};
  ::GetWindowRect(m_hWnd, &window);
  const int width = window.right - window.left;
  const RECT& box = label->Rect();
  // The window less the label's box is what the frame keeps around the text.
  const int frame = width - (box.right - box.left);
  int wanted = extent.right - extent.left + frame;
  // The cap comes before the comparison, so a maxWidth below the present width leaves the window
  // alone. With a window of 300, a label of 280 and a text of 400, wanted is 420; a cap of 400
  // makes it 400, and left moves back by 50.
  if (wanted > maxWidth) wanted = maxWidth;
  if (wanted <= width) return;
  const int left = window.left - (wanted - width) / 2;
  ::SetWindowPos(m_hWnd, nullptr, left, window.top, wanted, window.bottom - window.top,
                 SWP_NOACTIVATE | SWP_NOZORDER);
}

void BookTipUI::SetText(const wchar_t* text) {
  if (!m_hWnd) return;
  if (CBkWnd* label = FindChildById(kTextId)) label->SetText(text ? text : L"");
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
  StartFrameTimer(&m_timer, m_hWnd, BookTipFade::kFrameMs, kTipFrameKey);
}

void BookTipUI::Hide() {
  m_fade.direction = 0;
  m_fade.state = BookTipFade::kFadingOut;
  if (m_hWnd) {
    // With level -1 a further Step answers 0 and applies nothing, until Start sets the level
    // again.
    m_fade.level = -1;
    HideNow();
    DestroyTip();
  }
  m_fade.state = BookTipFade::kHidden;
}

std::wstring BookTipUI::Text() {
  CBkWnd* label = m_hWnd ? FindChildById(kTextId) : nullptr;
  const wchar_t* text = label ? label->GetText() : nullptr;
  return text ? text : L"";
}

int BookTipUI::OnFrame() {
  if (!m_hWnd) return 0;
  const BookTipFade::Frame frame = m_fade.Step();
  // Frames of the shown period have apply false and leave the window untouched; they only count
  // down the 1200 ms, 60 frames in all.
  if (frame.apply) {
    m_alpha = frame.alpha;
    const bool visible = ::IsWindowVisible(m_hWnd) != FALSE;
    if (frame.visible && !visible)
      CBkFloatingWindow::Show(true);
    else if (!frame.visible && visible)
      CBkFloatingWindow::Hide();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
  }
  if (frame.destroy) {
    // Posted: the window goes once this frame's answer is back with the timer.
    CBkFloatingWindow::Hide();
    Close();
  }
  return frame.answer;
}

BOOL BookTipUI::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                     LRESULT& lResult, DWORD dwMsgMapID) {
  if (dwMsgMapID == 0 && uMsg == MessageEffectFrame && lParam == kTipFrameKey) {
    // Set first, so a frame that ends without an answer counts as 0 and stops the timer.
    lResult = 0;
    kit::GuardedRun([&] { lResult = OnFrame(); });
    return TRUE;
  }
  return CBkFloatingWindow::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}
