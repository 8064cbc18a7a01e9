/*
 * Runs a floating bar of page, zoom and leave controls for a book shown full screen. CreateUnder
 * builds the window, FadeInAt places it and lends it an owner, and timer frames then drive
 * OnFrame, which applies the fade's alpha and visibility. Clicks and typed page numbers arrive in
 * OnNotify and are passed to that owner, with a report sent for each action. Hide drops the owner
 * at once, so m_owner also decides whether late clicks, timers and posted messages still act.
 */
#include "app/BookToolbarUI.h"

#include <cwchar>
#include <string>

#include "app/BookBiz.h"
#include "app/VespReport.h"
#include "ctl/BkEdit.h"
#include "kit/Guard.h"

namespace {

// The bar's frames come with key 0; frames of other effects never reach it.
constexpr int kBarFrameKey = 0;
// Leaving full screen destroys this window with the full-screen window: it is posted, so the
// click that asked for it has left the bar's controls first.
constexpr UINT kLeaveMessage = WM_APP + 0x160;

// The decimal number at the start of the text; 0 when there is none.
int ParsePage(const wchar_t* text) {
  if (!text) return 0;
  while (*text == L' ' || *text == L'\t') ++text;
  long value = 0;
  for (; *text >= L'0' && *text <= L'9'; ++text) {
    // value is at most 0x7FFFFFF (134217727) before another digit is added, so the result is at
    // most 1342177279 and fits a 32-bit long.
    value = value * 10 + (*text - L'0');
    if (value > 0x7FFFFFF) break;  // far beyond any book; the view clamps it
  }
  return static_cast<int>(value);
}

}  // namespace

BookToolbarUI::BookToolbarUI() = default;

BookToolbarUI::~BookToolbarUI() {
  // Stopping the typed-page timer needs a live m_hWnd, so Destroy comes last.
  StopFrameTimer(&m_timer);
  KillTypedPageTimer();
  Destroy();
}

HWND BookToolbarUI::CreateUnder(HWND parent) {
  if (m_hWnd && ::IsWindow(m_hWnd)) Destroy();
  m_hWnd = nullptr;
  // A new window starts from a fresh fade, not from where the former window's fade stood.
  m_fade = BookToolbarFade();
  return CreateFromXml(L"book_toolbar.xml", parent);
}

void BookToolbarUI::OnLayoutCreated() {
  // Relies on the ids from kPrevId to kPageEditId being consecutive; a control that the layout
  // leaves out is skipped.
  for (int id = kPrevId; id <= kPageEditId; ++id) {
    if (CBkWnd* control = FindChildById(id)) control->SetNotify(this);
  }
}

void BookToolbarUI::FadeInAt(IFloatBarOwner* owner, const RECT& rect) {
  m_owner = owner;
  if (!m_hWnd) return;
  // The bar is moved while hidden; OnFrame shows it once a fade step calls for it to be visible.
  CBkFloatingWindow::Hide();
  RECT bar{};
  ::GetWindowRect(m_hWnd, &bar);
  const int width = bar.right - bar.left;
  const int height = bar.bottom - bar.top;
  const int x = rect.left + (rect.right - rect.left - width) / 2;
  // Centres the bar, with an odd pixel going above it: in a rect from 0 to 100, a bar 41 high gets
  // y = 100 - 41 - 29 = 30, leaving 30 above and 29 below.
  const int y = rect.bottom - height - (rect.bottom - rect.top - height) / 2;
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_fade.FadeIn();
  StartFrameTimer(&m_timer, m_hWnd, BookToolbarFade::kFrameMs, kBarFrameKey);
}

// The fade decides between a timed fade-out, carried on by OnFrame, and hiding at once. The owner
// goes first in either case, so a click on a bar that is still fading out reaches nobody.
void BookToolbarUI::Hide(bool animated) {
  m_owner = nullptr;
  switch (m_fade.Hide(animated)) {
    case BookToolbarFade::kStartTimer:
      if (m_hWnd) StartFrameTimer(&m_timer, m_hWnd, BookToolbarFade::kFrameMs, kBarFrameKey);
      break;
    case BookToolbarFade::kIdle:
      m_alpha = 0;
      CBkFloatingWindow::Hide();  // the window and its layered companion
      break;
    case BookToolbarFade::kHideWindow:
      CBkFloatingWindow::Hide();
      break;
    case BookToolbarFade::kKeep:
      break;
  }
}

int BookToolbarUI::OnFrame() {
  if (!m_hWnd) {
    m_fade.running = false;
    return 0;
  }
  const BookToolbarFade::Frame frame = m_fade.Step();
  if (frame.apply) {
    m_alpha = frame.alpha;
    const bool visible = ::IsWindowVisible(m_hWnd) != FALSE;
    // Show and Hide are called only when the window's state differs from the frame's; a frame that
    // changes just the alpha only repaints.
    if (frame.visible && !visible)
      CBkFloatingWindow::Show(true);
    else if (!frame.visible && visible)
      CBkFloatingWindow::Hide();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
  }
  return frame.answer;
}

void BookToolbarUI::KillTypedPageTimer() {
  if (m_hWnd && ::IsWindow(m_hWnd)) ::KillTimer(m_hWnd, TypedPageTimerId());
}

void BookToolbarUI::Report(const wchar_t* func) {
  // The action being reported may itself have hidden the bar and cleared m_owner; the report still
  // goes out, marked as not a PDF.
  BookBiz* book = m_owner ? m_owner->GetBook() : nullptr;
  VespReport::Instance().ReportClientFunction(func, L"FloatBar", true, book && book->IsPdf());
}

void BookToolbarUI::GoToTypedPage() {
  // Return can come while the wait after the last keystroke is still running. Ending it first
  // avoids a second jump to the same number, and a Windows timer would otherwise go on firing.
  KillTypedPageTimer();
  if (!m_owner || !m_hWnd) return;
  CBkEdit* edit = dynamic_cast<CBkEdit*>(FindChildById(kPageEditId));
  const int typed = edit ? ParsePage(edit->GetEditText()) : 0;
  IFloatBarOwner* owner = m_owner;
  const int reached = owner->GotoPageNumber(typed);
  Report(L"ChoosePage");
  // The jump ran the owner's code, so the window is checked again before the edit is touched.
  if (!edit || !m_hWnd) return;
  // The box is corrected when the owner stopped short of the number: 500 typed and 320 reached
  // shows 320. Text without a leading number parses as 0 and is replaced by the page reached.
  if (reached < typed || typed == 0) {
    wchar_t text[16];
    swprintf(text, 16, L"%d", reached);
    edit->SetText(text);
  }
  if (edit->m_hWnd && ::IsWindow(edit->m_hWnd)) {
    // An empty selection at the end puts the caret after the last digit, so further typing
    // appends.
    const int end = ::GetWindowTextLengthW(edit->m_hWnd);
    ::SendMessageW(edit->m_hWnd, EM_SETSEL, end, end);
    ::SendMessageW(edit->m_hWnd, EM_SCROLLCARET, 0, 0);
  }
}

int BookToolbarUI::OnNotify(const BkNotifyRecord* record) {
  if (!record || !record->sender || !m_owner) return 0;
  const int id = record->sender->GetID();
  IFloatBarOwner* owner = m_owner;
  // Setting the timer again under the same id restarts the wait, so typing 1, 2, 5 quickly gives
  // one jump to 125, without stops at 1 and 12. Return jumps without waiting.
  if (id == kPageEditId) {
    if (record->code == BKN_EDIT_RETURN) {
      GoToTypedPage();
    } else if (record->code == BKN_EDIT_CHANGE && m_hWnd) {
      ::SetTimer(m_hWnd, TypedPageTimerId(), kTypedPageMs, nullptr);
    }
    return 0;
  }
  if (record->code != WM_LBUTTONUP) return 0;
  switch (id) {
    case kPrevId:
      owner->PrevPage();
      Report(L"PrePage");
      break;
    case kNextId:
      owner->NextPage();
      Report(L"NextPage");
      break;
    case kZoomInId:
      owner->ZoomIn();
      Report(L"Enlarge");
      break;
    case kZoomOutId:
      owner->ZoomOut();
      Report(L"Narrow");
      break;
    case kLeaveId:
      Report(L"ExitScreen");
      if (m_hWnd) ::PostMessageW(m_hWnd, kLeaveMessage, 0, 0);
      break;
    default:
      break;
  }
  return 0;
}

BOOL BookToolbarUI::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                         LRESULT& lResult, DWORD dwMsgMapID) {
  if (dwMsgMapID == 0 && uMsg == MessageEffectFrame && lParam == kBarFrameKey) {
    // Set beforehand so that the message has an answer even if OnFrame does not complete.
    lResult = 0;
    kit::GuardedRun([&] { lResult = OnFrame(); });
    return TRUE;
  }
  if (dwMsgMapID == 0 && uMsg == kLeaveMessage) {
    lResult = 0;
    // The owner is forgotten when the bar was hidden meanwhile: then nothing is left to leave.
    if (IFloatBarOwner* owner = m_owner) kit::GuardedRun([owner] { owner->LeaveFullScreen(); });
    return TRUE;
  }
  if (dwMsgMapID == 0 && uMsg == WM_TIMER && wParam == TypedPageTimerId()) {
    lResult = 0;
    kit::GuardedRun([&] { GoToTypedPage(); });
    return TRUE;
  }
  return CBkFloatingWindow::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}
