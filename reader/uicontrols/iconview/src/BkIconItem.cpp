/*
 * One cell of the icon body, which reports hover, leave, double click and custom painting to
 * m_owner; the body then adds the item's index. Focus passes up to the parent, and the check state
 * passes down to children that accept it.
 */
#include "ctl/BkIconView.h"

#include "bk/BkStyle.h"

HRESULT CBkIconItem::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkDiv::SetAttribute(name, value, loading);
  if (base != E_FAIL) return base;
  if (IsAttributeName(name, "customdraw")) {
    m_customDraw = BkStrToInt(value);
    return 1;
  }
  return E_FAIL;
}

void CBkIconItem::Tell(uint32_t code, int x, int y) {
  if (!m_owner) return;
  BkNotifyRecord r{code, x, y, this, 0, 0};
  m_owner->OnNotify(&r);
}

int CBkIconItem::OnLButtonDblClk(UINT flags, int x, int y) {
  POINT point{x, y};
  // A double click on the item's bare margin is not reported.
  if (ChildFromPoint(&point, TRUE)) Tell(BKN_ICON_DBLCLK, x, y);
  return CBkDiv::OnLButtonDblClk(flags, x, y);
}

void CBkIconItem::PaintContent(HDC dc) {
  CBkDiv::PaintContent(dc);
  // The owner is told after the base has painted, so its drawing lands on top.
  if (m_customDraw) Tell(BKN_ICON_CUSTOMDRAW, 0, 0);
}

void CBkIconItem::Reset() {
  CBkDiv::Reset();
  m_customDraw = 0;
}

CBkWnd* CBkIconItem::SetFocusChild(CBkWnd*) {
  m_focused = 1;
  if (CBkWnd* parent = GetParentWnd()) parent->SetFocusChild(this);
  return this;
}

void CBkIconItem::OnChildMouseEnter(CBkWnd*, POINT) { Tell(BKN_ICON_HOVER, 0, 0); }

void CBkIconItem::OnChildMouseLeave(CBkWnd*, POINT) { Tell(BKN_ICON_LEAVE, 0, 0); }

void CBkIconItem::SetCheck(BOOL check) {
  CBkDiv::SetCheck(check);
  Redraw();
  for (CBkWnd* c : m_children)
    if (c && c->GetAcceptParent()) c->SetCheck(check);
}
