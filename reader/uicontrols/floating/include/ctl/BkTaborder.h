#pragma once
// The keyboard focus order of one top-level window (a dialog, a floating window or a menu):
// the controls with a tab order of 1 or more, ascending (equal values keep the order they were
// added in), the controls that accept Enter, the default accept control and the colour of the
// focus frame. It does not own its controls.
#include <windows.h>

#include <vector>

#include "bk/IBkWnd.h"
#include "bk/Services.h"

class CBkTaborder : public IBkTaborder {
 public:
  CBkTaborder() = default;
  ~CBkTaborder() override = default;
  CBkTaborder(const CBkTaborder&) = delete;
  CBkTaborder& operator=(const CBkTaborder&) = delete;

  // A control with a tab order below 1, or one already in the order, is not added.
  void Add(IBkWnd* control) override;
  void Clear() override;
  void SetCurrent(IBkWnd* control, int focus) override { MoveTo(control, focus != 0); }
  void SetCurrentByOrder(int order, int focus) override { MoveToOrder(order, focus != 0); }
  IBkWnd* GetCurrent() override;
  void Prev() override { Step(-1); }
  void Next() override { Step(1); }
  void SetFocusColor(COLORREF color) override { m_focusColor = color; }
  COLORREF GetFocusColor() override { return m_focusColor; }
  IBkWnd* GetDefault() override { return m_default; }
  // The control when it accepts Enter, else the first accept control (null without one).
  IBkWnd* SetDefault(IBkWnd* control) override;
  // Out of both lists; no current control when it was the current one, no default when it was
  // the default.
  void Remove(IBkWnd* control) override;

  // The forms that answer: the control made current (and focused when asked) when it is
  // eligible, null otherwise (current moves all the same).
  IBkWnd* MoveTo(IBkWnd* control, bool focus);
  IBkWnd* MoveToOrder(int order, bool focus);
  // The previous (-1) or next (1) eligible control, wrapping, focused; null when there is none.
  IBkWnd* Step(int direction);
  void AddAccept(IBkWnd* control);
  void ClearAccept();

  int GetCurrentIndex() const { return m_current; }
  const std::vector<IBkWnd*>& Order() const { return m_order; }
  const std::vector<IBkWnd*>& AcceptList() const { return m_accept; }
  // Not disabled and visible, ancestors included.
  static bool IsEligible(IBkWnd* control);

 private:
  int m_current = -1;
  std::vector<IBkWnd*> m_order;
  COLORREF m_focusColor = 0x00FF0000;
  IBkWnd* m_default = nullptr;
  std::vector<IBkWnd*> m_accept;
};
