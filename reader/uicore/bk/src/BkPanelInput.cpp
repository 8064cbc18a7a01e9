// Mouse routing of containers: hover, press, release and capture.
#include <cstring>

#include "bk/BkPanel.h"

namespace {

// One mouse event on its way down a tree, shared by the containers it passes. The
// outermost container call opens it; nested calls see what happened below them.
struct MouseEvent {
  int depth = 0;
  // Press: some control below already took the press and the capture was decided for it.
  bool pressTaken = false;
  // Move: the capture control got this move already at the root.
  CBkWnd* moveDelivered = nullptr;
  // Release: the capture control at the root and whether routing gave it the release.
  CBkWnd* upCapture = nullptr;
  bool upDelivered = false;
};
thread_local MouseEvent t_event;

// Opened by every container call. The outermost call, and every root (a modal loop run from a
// handler starts a new event in another window), start a fresh record; nested calls share it.
class EventScope {
 public:
  explicit EventScope(bool root) : m_fresh(root || t_event.depth == 0) {
    if (m_fresh) {
      m_saved = t_event;
      t_event = MouseEvent{};
    }
    ++t_event.depth;
  }
  ~EventScope() {
    --t_event.depth;
    if (m_fresh) t_event = m_saved;
  }
  bool Fresh() const { return m_fresh; }

 private:
  bool m_fresh;
  MouseEvent m_saved;
};

// A control marked "background" that is no container (a button's caption laid over it) is
// picture only: the pointer passes through it to the control beneath.
bool PassesMouse(CBkWnd* c) { return c->IsBackground() && !c->IsContainer(); }

}  // namespace

int CBkPanel::OnMouseMove(UINT flags, int x, int y) {
  if (Unavailable()) return 1;
  EventScope scope(m_parentKey == 0);
  if (m_parentKey == 0) {
    // The capture control follows the pointer wherever it is, once per move.
    if (CBkWnd* capture = GetHostCapture(this)) {
      if (capture != this) {
        t_event.moveDelivered = capture;
        capture->OnMouseMove(flags, x, y);
      }
    }
  }
  CBkWnd* found = nullptr;
  CBkWnd* old = nullptr;
  for (CBkWnd* c : m_children) {
    if (!c || !c->IsVisibleEx(TRUE) || (c->GetState() & BKS_DISABLED)) continue;
    if (c->HitTest(x, y) && !PassesMouse(c)) {
      found = c;
      break;
    }
    if (c == m_hover) old = c;
  }
  OnHitTestHook(x, y, &found, &old);
  if (found) {
    if (found != m_hover && !old) old = m_hover;
    if (found != t_event.moveDelivered) found->OnMouseMove(flags, x, y);
  }
  POINT pt{x, y};
  if (old) {
    OnChildMouseLeave(old, pt);
    old->OnMouseLeave();
  }
  if (found && found != m_hover) {
    OnChildMouseEnter(found, pt);
    found->OnMouseEnter();
  }
  m_hover = found;
  return 1;
}

int CBkPanel::OnMouseLeave() {
  CBkWnd* hover = m_hover;
  if (hover && (!hover->IsVisibleEx(TRUE) || (hover->GetState() & BKS_DISABLED))) hover = nullptr;
  if (hover) OnBeforeMouseLeave(&hover);
  if (!hover) return 0;
  hover->OnMouseLeave();
  m_hover = nullptr;
  return 1;
}

int CBkPanel::OnLButtonDown(UINT flags, int x, int y) {
  if (Unavailable()) return 0;
  EventScope scope(m_parentKey == 0);
  for (CBkWnd* c : m_children) {
    if (!IsEligible(c, x, y) || PassesMouse(c)) continue;
    if (m_trackPressed) m_pressed = c;
    if (c->OnLButtonDown(flags, x, y) != 0) continue;  // the next child may try
    // Taken. The deepest container that saw it decides the capture; the ones above keep it.
    if (!t_event.pressTaken) {
      t_event.pressTaken = true;
      bool textOnBackground = IsBackground() && std::strcmp(c->GetClass(), "text") == 0;
      if (!c->IsBackground() && !textOnBackground) SetHostCapture(this, c);
    }
    return 0;  // a taken press ends the search in every ancestor
  }
  if (GetHostCapture(this) || !IsBackground()) return 1;
  // A press on the window background that no child took moves the window.
  if (m_dropTarget) m_dropTarget->Disarm();
  if (m_host && ::IsWindow(m_host))
    ::PostMessageW(m_host, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(x, y));
  t_event.pressTaken = true;
  return 0;
}

int CBkPanel::OnLButtonUp(UINT flags, int x, int y, int real) {
  if (Unavailable()) return 0;
  bool root = m_parentKey == 0;
  EventScope scope(root);
  if (root) t_event.upCapture = GetHostCapture(this);
  int result = 1;
  for (CBkWnd* c : m_children) {
    if (!IsEligible(c, x, y) || PassesMouse(c)) continue;
    if (c == t_event.upCapture) t_event.upDelivered = true;
    if (c->OnLButtonUp(flags, x, y, real) == 0) {
      if (GetHostCapture(this) == c) SetHostCapture(this, nullptr);
      result = m_clickDoneSub ? 0 : 1;
      break;
    }
    if (m_eventBreak) break;
  }
  if (root) {
    // The pressed control always gets its release, wherever the pointer is, and the capture
    // ends with it.
    if (CBkWnd* capture = GetHostCapture(this)) {
      if (capture != this && !(capture == t_event.upCapture && t_event.upDelivered))
        capture->OnLButtonUp(flags, x, y, real);
      SetHostCapture(this, nullptr);
    }
  }
  return result;
}

int CBkPanel::OnLButtonDblClk(UINT flags, int x, int y) {
  if (Unavailable()) return 0;
  bool allBackground = true;
  bool tried = false;
  for (CBkWnd* c : m_children) {
    if (!IsEligible(c, x, y)) continue;
    tried = true;
    if (!c->IsBackground()) allBackground = false;
    if (c->OnLButtonDblClk(flags, x, y) == 0) break;
  }
  if (!m_children.empty() && tried && !allBackground) return 1;
  if (IsBackground()) {
    if (m_host && ::IsWindow(m_host))
      ::PostMessageW(m_host, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(x, y));
    return 0;
  }
  return 1;
}

int CBkPanel::OnRButtonDown(UINT flags, int x, int y) {
  SetHostCapture(this, nullptr);
  if (Unavailable()) return 0;
  for (CBkWnd* c : m_children) {
    if (!IsEligible(c, x, y) || PassesMouse(c)) continue;
    if (m_trackPressed) m_pressed = c;
    if (c->OnRButtonDown(flags, x, y) == 0) break;
  }
  return 1;
}

int CBkPanel::OnRButtonUp(UINT flags, int x, int y, int real) {
  if (Unavailable()) return 0;
  for (CBkWnd* c : m_children) {
    if (IsEligible(c, x, y) && c->OnRButtonUp(flags, x, y, real) == 0) return 0;
  }
  return 1;
}

int CBkPanel::OnMouseWheel(UINT flags, int delta, int x, int y) {
  if (Unavailable()) return 0;
  for (CBkWnd* c : m_children) {
    if (IsEligible(c, x, y) && c->OnMouseWheel(flags, delta, x, y) == 0) break;
  }
  return 1;
}
