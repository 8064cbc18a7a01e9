/*
 * Charges time to window messages through a stack of open frames. Sent messages enter and leave by
 * a pair of hooks on the thread, retrieved ones by Dispatch, so both kinds nest in the same stack.
 * Leave closes the innermost frame and adds its own time to the row of its class and message. Rows
 * and TotalMs therefore see only messages that have been closed.
 */
#include "zvbench/MessageProfile.h"

#include <algorithm>
#include <cstdio>

#include "zvbench/BenchClock.h"

namespace zvbench {

namespace {

// Hook procedures get no context argument, so they find their profile here. Null means that no
// profile is started, and the hooks then only pass the call on.
CMessageProfile* s_profile = nullptr;

std::string ClassOf(HWND window) {
  char name[96] = {};
  if (!window || !::GetClassNameA(window, name, sizeof(name))) return "(no window)";
  return name;
}

}  // namespace

std::string MessageName(UINT message) {
  switch (message) {
// #m takes the argument's spelling before it is expanded, so the text is "WM_PAINT" and not the
// number behind it.
#define ZV_NAME(m) \
  case m:          \
    return #m;
    ZV_NAME(WM_CREATE) ZV_NAME(WM_NCCREATE) ZV_NAME(WM_DESTROY) ZV_NAME(WM_NCDESTROY)
    ZV_NAME(WM_SIZE) ZV_NAME(WM_MOVE) ZV_NAME(WM_PAINT) ZV_NAME(WM_NCPAINT)
    ZV_NAME(WM_ERASEBKGND) ZV_NAME(WM_SHOWWINDOW) ZV_NAME(WM_WINDOWPOSCHANGING)
    ZV_NAME(WM_WINDOWPOSCHANGED) ZV_NAME(WM_NCCALCSIZE) ZV_NAME(WM_TIMER)
    ZV_NAME(WM_NOTIFY) ZV_NAME(WM_SETCURSOR) ZV_NAME(WM_NCHITTEST) ZV_NAME(WM_MOUSEMOVE)
    ZV_NAME(WM_ACTIVATE) ZV_NAME(WM_NCACTIVATE) ZV_NAME(WM_ACTIVATEAPP)
    ZV_NAME(WM_SETFOCUS) ZV_NAME(WM_KILLFOCUS) ZV_NAME(WM_GETMINMAXINFO)
    ZV_NAME(WM_STYLECHANGING) ZV_NAME(WM_STYLECHANGED) ZV_NAME(WM_SETFONT)
    ZV_NAME(WM_GETTEXT) ZV_NAME(WM_SETTEXT) ZV_NAME(WM_COPYDATA) ZV_NAME(WM_PRINTCLIENT)
    ZV_NAME(WM_PRINT) ZV_NAME(WM_USER) ZV_NAME(WM_PARENTNOTIFY) ZV_NAME(WM_CHILDACTIVATE)
    ZV_NAME(WM_GETICON) ZV_NAME(WM_IME_SETCONTEXT) ZV_NAME(WM_IME_NOTIFY)
    ZV_NAME(WM_SYNCPAINT) ZV_NAME(WM_CLOSE) ZV_NAME(WM_COMMAND) ZV_NAME(WM_INITDIALOG)
    ZV_NAME(WM_CTLCOLORDLG) ZV_NAME(WM_GETDLGCODE) ZV_NAME(WM_MOUSEACTIVATE)
#undef ZV_NAME
    default:
      break;
  }
  char text[24];
  std::snprintf(text, sizeof(text), "msg %u", message);
  return text;
}

CMessageProfile::~CMessageProfile() { Stop(); }

bool CMessageProfile::Start() {
  // Another profile that is started keeps its place and this one is refused. Starting the same one
  // again is allowed and sets only the hooks it lacks.
  if (s_profile && s_profile != this) return false;
  s_profile = this;
  const DWORD thread = ::GetCurrentThreadId();
  if (!m_call) m_call = ::SetWindowsHookExW(WH_CALLWNDPROC, &OnCall, nullptr, thread);
  if (!m_return) m_return = ::SetWindowsHookExW(WH_CALLWNDPROCRET, &OnReturn, nullptr, thread);
  return m_call && m_return;
}

void CMessageProfile::Stop() {
  // The hooks go first so that no new message enters; frames still open are then closed from the
  // innermost outwards, and their time so far is counted.
  if (m_call) ::UnhookWindowsHookEx(m_call);
  if (m_return) ::UnhookWindowsHookEx(m_return);
  m_call = m_return = nullptr;
  while (!m_stack.empty()) Leave();
  if (s_profile == this) s_profile = nullptr;
}

LRESULT CMessageProfile::Dispatch(const MSG& msg) {
  // DispatchMessageW calls the window procedure without passing the sent-message hooks, so the
  // message is entered by hand and is not counted twice. What its handler sends does pass the
  // hooks and nests inside this frame.
  Enter(msg.hwnd, msg.message);
  const LRESULT result = ::DispatchMessageW(&msg);
  Leave();
  return result;
}

LRESULT CALLBACK CMessageProfile::OnCall(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && s_profile) {
    const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    s_profile->Enter(sent->hwnd, sent->message);
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK CMessageProfile::OnReturn(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && s_profile) s_profile->Leave();
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void CMessageProfile::Enter(HWND window, UINT message) {
  Frame frame;
  frame.key = ClassOf(window) + " " + MessageName(message);
  frame.start = Now();
  m_stack.push_back(frame);
}

void CMessageProfile::Leave() {
  // A message already under way when the hooks were set returns without having entered; there is
  // no frame for it to close.
  if (m_stack.empty()) return;
  const Frame frame = m_stack.back();
  m_stack.pop_back();
  const double inside = Now() - frame.start;
  Row& row = m_rows[frame.key];
  row.what = frame.key;
  row.count += 1;
  // A message of 10 ms with 4 ms nested adds 6 to its row, while its parent's nested time grows by
  // the full 10, since the 4 lie within them.
  row.ms += std::max(0.0, inside - frame.nested);
  if (!m_stack.empty()) m_stack.back().nested += inside;
}

std::vector<CMessageProfile::Row> CMessageProfile::Rows(double minMs) const {
  std::vector<Row> rows;
  Row others;
  others.what = "(others)";
  for (const auto& entry : m_rows) {
    if (entry.second.ms >= minMs) {
      rows.push_back(entry.second);
    } else {
      others.count += entry.second.count;
      others.ms += entry.second.ms;
    }
  }
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.ms > b.ms; });
  // Added after the sort, so it stands last even when its sum exceeds a row above it.
  if (others.count) rows.push_back(others);
  return rows;
}

double CMessageProfile::TotalMs() const {
  double total = 0;
  for (const auto& entry : m_rows) total += entry.second.ms;
  return total;
}

// Open frames stay on the stack: a message under way now is still counted when it leaves, with its
// time from before the clearing.
void CMessageProfile::Clear() { m_rows.clear(); }

}  // namespace zvbench
