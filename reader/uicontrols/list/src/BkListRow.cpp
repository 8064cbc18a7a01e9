/*
 * Runs one row of a list: sets it up from the settings its list body holds, follows column width
 * changes and reports hovering over its cells to the owner. m_body must be set before Load for the
 * hover button and column widths to apply, and Reset drops it. Mouse enter and leave then recolour
 * the captions and show or hide that button.
 */
#include "ctl/BkList.h"

#include <algorithm>

#include "ctl/BkText.h"
#include "glint/Xml.h"

namespace {

// Visits the control itself, then its children depth first, so captions nested in cells are
// reached too.
template <class F>
void ForEachText(CBkWnd* control, const F& apply) {
  if (!control) return;
  if (auto* text = dynamic_cast<CBkText*>(control)) apply(text);
  if (!control->IsContainer()) return;
  auto* panel = static_cast<CBkPanel*>(control);
  for (int i = 0; i < panel->GetChildCount(); ++i) ForEachText(panel->GetChildAt(i), apply);
}

}  // namespace

CBkListRow::CBkListRow() { m_clickDoneSub = true; }

void CBkListRow::Reset() {
  CBkDivH::Reset();
  m_clickDoneSub = true;
  m_body = nullptr;
  m_hoverButton = nullptr;
}

int CBkListRow::Release() {
  // The button lies among the children the base class is about to release.
  m_hoverButton = nullptr;
  return CBkDivH::Release();
}

int CBkListRow::Load(Glint::IXmlElement* element) {
  if (!CBkDivH::Load(element)) return 0;
  // Rows repaint at every scroll step: their captions keep what they drew.
  ForEachText(this, [](CBkText* t) { t->SetCachedCaption(true); });
  if (m_body && m_body->GetHoverButtonId() != -1) {
    m_hoverButton = FindChildById(m_body->GetHoverButtonId());
    if (m_hoverButton) m_hoverButton->SetVisible(FALSE, FALSE);
  }
  if (m_body) {
    // A row loaded after a column was resized takes the widths the body keeps; a negative one
    // leaves the cell as loaded.
    const std::vector<int>& widths = m_body->ColumnWidths();
    for (size_t c = 0; c < widths.size(); ++c)
      if (widths[c] >= 0) SetCellWidth(static_cast<int>(c), widths[c]);
  }
  return 1;
}

void CBkListRow::SetCellWidth(int column, int width) {
  CBkWnd* cell = GetChildAt(column);
  if (!cell) return;
  BkPosRecord& pos = cell->PosRecord();
  if (pos.count != 1 || pos.item[0].farEdge) return;
  pos.item[0].value = std::max(width, 0);
  LayoutFrom(cell);  // the cells after it follow its edge
}

void CBkListRow::ApplyTextColor(COLORREF color) {
  ForEachText(this, [color](CBkText* t) { t->SetTextColor(color); });
}

void CBkListRow::ApplyTextOption(int value) {
  ForEachText(this, [value](CBkText* t) { t->SetTextOption(value); });
}

void CBkListRow::Tell(uint32_t code, intptr_t data) {
  if (!m_owner) return;
  BkNotifyRecord r{code, 0, 0, this, data, 0};
  m_owner->OnNotify(&r);
}

int CBkListRow::OnMouseEnter() {
  if (!m_hoverParent) {
    m_state |= BKS_HOVER;
    Redraw();
  }
  if (m_body) {
    COLORREF color = IsChecked() ? m_body->TextSel() : m_body->TextHover();
    if (color) ApplyTextColor(color);
  }
  if (m_hoverButton) m_hoverButton->SetVisible(TRUE, TRUE);
  return 1;
}

int CBkListRow::OnMouseLeave() {
  if (!m_hoverParent) {
    m_state &= ~BKS_HOVER;
    Redraw();
  }
  int result = CBkDivH::OnMouseLeave();
  if (m_body) {
    COLORREF color = IsChecked() ? m_body->TextSel() : m_body->TextNormal();
    if (color) ApplyTextColor(color);
  }
  if (m_hoverButton) m_hoverButton->SetVisible(FALSE, TRUE);
  return result;
}

void CBkListRow::OnChildMouseEnter(CBkWnd* child, POINT) {
  int column = IndexOfChild(child);
  int element = 0;
  if (child && child->IsContainer()) {
    CBkWnd* hover = static_cast<CBkPanel*>(child)->GetHoverChild();
    int index = hover ? static_cast<CBkPanel*>(child)->IndexOfChild(hover) : -1;
    element = index < 0 ? 0 : index;
  }
  // Element in the upper 16 bits, cell in the lower: element 1 of cell 2 is 0x00010002. With no
  // element hovered the upper half is 0.
  Tell(BKN_LIST_ITEMHOVER, (element & 0xFFFF) << 16 | (column & 0xFFFF));
}

void CBkListRow::OnChildMouseLeave(CBkWnd* child, POINT) {
  // Unlike the enter report, this carries the cell index alone.
  Tell(BKN_LIST_ITEMLEAVE, IndexOfChild(child));
}
