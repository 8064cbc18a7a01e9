#pragma once
// Message maps: one virtual dispatch per object,
//   ProcessWindowMessage(hwnd, message, wParam, lParam, result, map id) -> handled,
// written with the WL_ macros below. Handlers have the form
//   LRESULT OnSomething(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
// `handled` is the object's handled flag: it is set before each handler runs, a handler clears
// it (or calls SetMsgHandled(FALSE)) to let the message go on to the next entry and finally to
// the previous window procedure. Each ProcessWindowMessage saves the flag on entry and
// restores it on exit, so a message sent from inside a handler does not disturb the outer one.
#include <windows.h>

namespace wl {

class CMsgMap {
 public:
  virtual BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                    LRESULT& lResult, DWORD dwMsgMapID) = 0;

  BOOL IsMsgHandled() const { return m_msgHandled; }
  void SetMsgHandled(BOOL handled) { m_msgHandled = handled; }

 protected:
  ~CMsgMap() = default;
  BOOL m_msgHandled = TRUE;
};

// Keeps the handled flag of an outer dispatch across a nested one.
class CHandledFlagSave {
 public:
  explicit CHandledFlagSave(BOOL& flag) : m_flag(flag), m_saved(flag) {}
  ~CHandledFlagSave() { m_flag = m_saved; }
  CHandledFlagSave(const CHandledFlagSave&) = delete;
  CHandledFlagSave& operator=(const CHandledFlagSave&) = delete;

 private:
  BOOL& m_flag;
  BOOL m_saved;
};

// Reflected messages: a parent sends a child's notification back to the child as
// message + kReflectBase (the platform's OCM_ numbering: OCM_COMMAND is 0x2111).
constexpr UINT kReflectBase = 0x2000;
constexpr UINT Reflected(UINT message) { return kReflectBase + message; }
// True for the reflected form of a message that reflection sends.
bool IsReflectedMessage(UINT message);

// Sends a child's notification back to the child that caused it (WM_COMMAND, WM_NOTIFY,
// WM_CTLCOLOR*, WM_DRAWITEM, WM_MEASUREITEM, WM_COMPAREITEM, WM_DELETEITEM, WM_VKEYTOITEM,
// WM_CHARTOITEM, WM_HSCROLL, WM_VSCROLL, WM_PARENTNOTIFY) and returns the child's answer.
// handled is cleared for other messages and when no child window can be found.
LRESULT ReflectNotifications(HWND parent, UINT uMsg, WPARAM wParam, LPARAM lParam,
                             BOOL& handled);
// Answers a reflected message with DefWindowProcW of the message it reflects; false for
// other messages.
BOOL DefaultReflectionHandler(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                              LRESULT& lResult);

}  // namespace wl

#define WL_BEGIN_MSG_MAP(theClass)                                                        \
 public:                                                                                  \
  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,           \
                            LRESULT& lResult, DWORD dwMsgMapID = 0) override {            \
    ::wl::CHandledFlagSave wlHandledSave_(this->m_msgHandled);                            \
    (void)hWnd;                                                                           \
    (void)uMsg;                                                                           \
    (void)wParam;                                                                         \
    (void)lParam;                                                                         \
    (void)lResult;                                                                        \
    switch (dwMsgMapID) {                                                                 \
      case 0:

#define WL_MESSAGE_HANDLER(msg, func)                                       \
  if (uMsg == (msg)) {                                                      \
    this->m_msgHandled = TRUE;                                              \
    lResult = func(uMsg, wParam, lParam, this->m_msgHandled);               \
    if (this->m_msgHandled) return TRUE;                                    \
  }

#define WL_MESSAGE_RANGE_HANDLER(msgFirst, msgLast, func)                   \
  if (uMsg >= (msgFirst) && uMsg <= (msgLast)) {                            \
    this->m_msgHandled = TRUE;                                              \
    lResult = func(uMsg, wParam, lParam, this->m_msgHandled);               \
    if (this->m_msgHandled) return TRUE;                                    \
  }

// WM_COMMAND from one control or menu id:
//   LRESULT OnCommand(WORD notifyCode, WORD id, HWND control, BOOL& handled);
#define WL_COMMAND_ID_HANDLER(id, func)                                                 \
  if (uMsg == WM_COMMAND && LOWORD(wParam) == (id)) {                                   \
    this->m_msgHandled = TRUE;                                                          \
    lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam),      \
                   this->m_msgHandled);                                                 \
    if (this->m_msgHandled) return TRUE;                                                \
  }

// WM_NOTIFY with one notification code:
//   LRESULT OnNotify(int controlId, LPNMHDR header, BOOL& handled);
#define WL_NOTIFY_CODE_HANDLER(notifyCode, func)                                        \
  if (uMsg == WM_NOTIFY &&                                                              \
      reinterpret_cast<LPNMHDR>(lParam)->code == static_cast<UINT>(notifyCode)) {       \
    this->m_msgHandled = TRUE;                                                          \
    lResult = func(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam),         \
                   this->m_msgHandled);                                                 \
    if (this->m_msgHandled) return TRUE;                                                \
  }

// The base class's map, with the same map id.
#define WL_CHAIN_MSG_MAP(theBase)                                                          \
  {                                                                                        \
    if (theBase::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID))    \
      return TRUE;                                                                         \
  }

// The base class's map under another map id.
#define WL_CHAIN_MSG_MAP_ALT(theBase, msgMapID)                                            \
  {                                                                                        \
    if (theBase::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, msgMapID))      \
      return TRUE;                                                                         \
  }

// A member object's map (map id 0).
#define WL_CHAIN_MSG_MAP_MEMBER(theMember)                                                 \
  {                                                                                        \
    if ((theMember).ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, 0))          \
      return TRUE;                                                                         \
  }

// Starts the entries of an alternate map (for example a subclassed child window, map 1).
#define WL_ALT_MSG_MAP(msgMapID) \
  break;                         \
  case msgMapID:

#define WL_REFLECT_NOTIFICATIONS()                                                         \
  {                                                                                        \
    this->m_msgHandled = TRUE;                                                             \
    lResult = ::wl::ReflectNotifications(hWnd, uMsg, wParam, lParam, this->m_msgHandled);  \
    if (this->m_msgHandled) return TRUE;                                                   \
  }

#define WL_DEFAULT_REFLECTION_HANDLER()                                                    \
  {                                                                                        \
    if (::wl::DefaultReflectionHandler(hWnd, uMsg, wParam, lParam, lResult)) return TRUE;  \
  }

#define WL_END_MSG_MAP() \
  break;                 \
  default:               \
    break;               \
  }                      \
  return FALSE;          \
  }
