#pragma once
// Moves and visibility changes shared by the flow containers.
#include <windows.h>

#include <vector>

#include "bk/BkWnd.h"

namespace divlayout {

// Moves the child's top-left corner to (x, y); it sizes itself from the available size.
inline void MoveChild(CBkWnd* child, int x, int y, int availWidth, int availHeight) {
  WINDOWPOS wp{};
  wp.x = x;
  wp.y = y;
  wp.cx = availWidth;
  wp.cy = availHeight;
  child->Move(&wp);
}

inline bool OwnHidden(CBkWnd* child) { return !child->IsVisibleEx(FALSE); }

// Shows or hides the child (with a redraw) when its own flag says otherwise.
inline void ShowChild(CBkWnd* child, bool show) {
  if (OwnHidden(child) == !show) return;
  child->SetVisible(show ? TRUE : FALSE, TRUE);
}

inline void HideFrom(const std::vector<CBkWnd*>& children, size_t first) {
  for (size_t i = first; i < children.size(); ++i)
    if (children[i]) ShowChild(children[i], false);
}

// The index of the child and the child before it (null for the first); -1 when not a child.
inline int Preceding(const std::vector<CBkWnd*>& children, CBkWnd* child, CBkWnd** before) {
  *before = nullptr;
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i] != child) continue;
    for (size_t j = i; j > 0 && !*before; --j) *before = children[j - 1];
    return static_cast<int>(i);
  }
  return -1;
}

inline HRESULT LayoutFrom(CBkWnd* self, const std::vector<CBkWnd*>& children, CBkWnd* child) {
  CBkWnd* before = nullptr;
  int index = child ? Preceding(children, child, &before) : -1;
  if (index < 0) return E_FAIL;
  // LayoutChild may not change the list, but a copy costs little and keeps the walk safe.
  std::vector<CBkWnd*> list(children.begin() + index, children.end());
  for (CBkWnd* c : list)
    if (c) self->LayoutChild(c);
  return S_OK;
}

}  // namespace divlayout
