/*
 * Keeps two lists sorted by tab order, one for moving the focus and one for choosing the default,
 * plus an index into the first. Add feeds both; MoveTo and Step move the index and focus only an
 * eligible control. The lists hold bare pointers that later calls dereference, so a control must
 * go through Remove, or the lists be cleared, before it is destroyed.
 */
#include "ctl/BkTaborder.h"

#include <algorithm>

namespace {

// Before the first entry with a larger tab order: equal values keep their arrival order.
void InsertByOrder(std::vector<IBkWnd*>& list, IBkWnd* control) {
  // The binary search needs a sorted list, so a tab order must not change while its control is
  // listed. Adding a 2 to 1, 2, 3 puts it just before the 3.
  auto at = std::upper_bound(list.begin(), list.end(), control, [](IBkWnd* a, IBkWnd* b) {
    return a->GetTabOrder() < b->GetTabOrder();
  });
  list.insert(at, control);
}

bool Contains(const std::vector<IBkWnd*>& list, IBkWnd* control) {
  return std::find(list.begin(), list.end(), control) != list.end();
}

}  // namespace

bool CBkTaborder::IsEligible(IBkWnd* control) {
  return control && !control->IsDisabled() && control->IsVisible();
}

void CBkTaborder::Add(IBkWnd* control) {
  if (!control || control->GetTabOrder() < 1 || Contains(m_order, control)) return;
  AddAccept(control);
  InsertByOrder(m_order, control);
}

void CBkTaborder::Clear() {
  m_order.clear();
  m_current = -1;
  ClearAccept();
}

IBkWnd* CBkTaborder::GetCurrent() {
  if (m_current < 0 || m_current >= static_cast<int>(m_order.size())) return nullptr;
  return m_order[static_cast<size_t>(m_current)];
}

IBkWnd* CBkTaborder::MoveTo(IBkWnd* control, bool focus) {
  auto it = std::find(m_order.begin(), m_order.end(), control);
  if (!control || it == m_order.end()) return nullptr;
  // The index moves even to a disabled or hidden control, so the next Step continues from there.
  m_current = static_cast<int>(it - m_order.begin());
  if (!IsEligible(control)) return nullptr;
  if (focus) control->SetFocus();
  return control;
}

IBkWnd* CBkTaborder::MoveToOrder(int order, bool focus) {
  for (IBkWnd* c : m_order)
    if (c->GetTabOrder() == order) return MoveTo(c, focus);
  return nullptr;
}

IBkWnd* CBkTaborder::Step(int direction) {
  int n = static_cast<int>(m_order.size());
  if (n == 0) return nullptr;
  int step = direction < 0 ? -1 : 1;
  bool hadCurrent = m_current >= 0 && m_current < n;
  int start = m_current;
  if (!hadCurrent) {
    // The starting end is tested here because the loop below stops on reaching it without looking
    // at it.
    start = step > 0 ? 0 : n - 1;
    IBkWnd* first = m_order[static_cast<size_t>(start)];
    if (IsEligible(first)) {
      m_current = start;
      first->SetFocus();
      return first;
    }
  }
  // Adding n keeps the remainder from going negative: with four entries, stepping back from 0
  // gives (0 - 1 + 4) % 4 = 3.
  for (int i = (start + step + n) % n; i != start; i = (i + step + n) % n) {
    IBkWnd* c = m_order[static_cast<size_t>(i)];
    if (IsEligible(c)) {
      m_current = i;
      c->SetFocus();
      return c;
    }
  }
  if (!hadCurrent) return nullptr;
  // Round without another: the current control keeps the focus when it still may.
  IBkWnd* current = m_order[static_cast<size_t>(m_current)];
  if (!IsEligible(current)) return nullptr;
  current->SetFocus();
  return current;
}

void CBkTaborder::Remove(IBkWnd* control) {
  if (!control) return;
  auto it = std::find(m_order.begin(), m_order.end(), control);
  if (it != m_order.end()) {
    const int index = static_cast<int>(it - m_order.begin());
    m_order.erase(it);
    // Keeps the index on the same control: with 3 current, removing entry 1 makes it 2.
    if (m_current == index)
      m_current = -1;
    else if (m_current > index)
      --m_current;
  }
  m_accept.erase(std::remove(m_accept.begin(), m_accept.end(), control), m_accept.end());
  // Checked apart from the lists, since SetDefault also takes a control that is in neither.
  if (m_default == control) m_default = nullptr;
}

void CBkTaborder::AddAccept(IBkWnd* control) {
  if (!control || !control->GetAccept() || Contains(m_accept, control)) return;
  InsertByOrder(m_accept, control);
}

void CBkTaborder::ClearAccept() {
  m_accept.clear();
  m_default = nullptr;
}

IBkWnd* CBkTaborder::SetDefault(IBkWnd* control) {
  if (control && control->GetAccept())
    m_default = control;
  else
    m_default = m_accept.empty() ? nullptr : m_accept.front();
  return m_default;
}
