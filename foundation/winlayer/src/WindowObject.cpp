/*
 * Gives a window object its public operations, while BindingTable does the work of creating,
 * subclassing and releasing and keeps m_hWnd and m_binding in step. The object is tied to one
 * window at a time.
 */
#include "winlayer/WindowObject.h"

#include "BindingTable.h"

namespace wl {

// Only the tie is cut: a window that is still alive goes on with its previous procedure.
CWindowObject::~CWindowObject() { detail::BindingTable::Release(this); }

WNDPROC CWindowObject::GetWindowProc() const {
  return m_binding ? detail::BindingTable::LevelProc(m_binding->level) : nullptr;
}

void CWindowObject::OnFinalMessage(HWND) {}

CWindowClass& CWindowObject::GetWindowClass() {
  static CWindowClass defaultClass;
  return defaultClass;
}

HWND CWindowObject::Create(HWND parent, const RECT* rect, const wchar_t* title, DWORD style,
                           DWORD exStyle, UINT_PTR idOrMenu, void* createParam) {
  return detail::BindingTable::Create(this, parent, rect, title, style, exStyle, idOrMenu,
                                      createParam);
}

BOOL CWindowObject::SubclassWindow(HWND hWnd) {
  return detail::BindingTable::Subclass(this, hWnd);
}

HWND CWindowObject::UnsubclassWindow() { return detail::BindingTable::Release(this); }

LRESULT CWindowObject::CallDefault(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // prevProc is what ran before this object was bound, so the call does not come back to the
  // object's own handlers.
  if (m_binding)
    return ::CallWindowProcW(m_binding->prevProc, m_binding->hwnd, uMsg, wParam, lParam);
  return m_hWnd ? ::DefWindowProcW(m_hWnd, uMsg, wParam, lParam) : 0;
}

LRESULT CWindowObject::CallDefault() {
  // Dispatch sets m_currentMsg only while a handler runs; outside one there is nothing to repeat.
  if (!m_currentMsg) return 0;
  return CallDefault(m_currentMsg->message, m_currentMsg->wParam, m_currentMsg->lParam);
}

}  // namespace wl
