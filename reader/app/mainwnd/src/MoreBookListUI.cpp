/*
 * Pops up a list of the open tabs' titles under a button and switches to the tab whose row is
 * chosen. ShowMoreDocumentsList creates the window when needed, refills it from the tab strip at
 * each opening and leaves size and place to ShowAt. Row numbers equal tab indexes, and OnNotify
 * relies on that when it selects the tab.
 */
#include "app/MoreBookListUI.h"

#include <algorithm>

#include "app/MainLayoutIds.h"
#include "ctl/BkList.h"
#include "ctl/BkTabControl.h"

const wchar_t MoreBookListUI::kLayout[] = L"more_book_list.xml";

namespace {

constexpr int kMarkCell = 1;

}  // namespace

MoreBookListUI::~MoreBookListUI() { Destroy(); }

void MoreBookListUI::OnLayoutCreated() {
  m_list = dynamic_cast<CBkList*>(FindChildById(kListId));
  if (m_list) m_list->SetNotify(this);
}

int MoreBookListUI::OnNotify(const BkNotifyRecord* record) {
  if (!record || record->code != BKN_LIST_SELCHANGED || !m_list) return 0;
  // A notification without a sender is accepted; one from a different control is not.
  if (record->sender && record->sender->GetID() != kListId) return 0;
  int row = m_list->GetLastSelected();
  if (row >= 0 && m_strip && row < m_strip->GetItemCount()) m_strip->SetCurSel(row);
  if (m_onChosen) m_onChosen();
  Show(false);
  return 1;
}

void MoreBookListUI::Clear() {
  if (m_list) m_list->DeleteAllRows();
}

void MoreBookListUI::AddItem(const wchar_t* title) {
  if (!m_list) return;
  int row = m_list->AddRow();
  if (row >= 0) m_list->SetItemText(row, 0, 0, title ? title : L"");
}

void MoreBookListUI::ShowAt(POINT point, int current) {
  if (!m_hWnd) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // The point is the popup's top right corner: with point.x = 900 and a width of 200, the window
  // starts at 700.
  const int width = client.right - client.left;
  int height = kMaxHeight;
  if (m_list) {
    CBkListBody* body = m_list->GetBody();
    int content = body ? body->GetContentHeight() : m_list->GetTotalHeight();
    // The window fits its rows plus kExtraHeight but never grows beyond kMaxHeight.
    height = std::min(content + kExtraHeight, kMaxHeight);
  }
  ::SetWindowPos(m_hWnd, nullptr, point.x - width, point.y, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  if (m_list) {
    m_list->ClearSelection();
    for (int row = 0; row < m_list->GetRowCount(); ++row)
      if (IBkWnd* mark = m_list->GetItem(row, kMarkCell, 0))
        mark->SetVisible(row == current ? TRUE : FALSE, TRUE);
    if (current >= 0 && current < m_list->GetRowCount()) m_list->EnsureVisible(current);
  }
  Show(true);
  ::SetActiveWindow(m_hWnd);
  ::SetFocus(m_hWnd);
}

bool ShowMoreDocumentsList(MoreBookListUI* list, HWND mainWindow, CBkWnd* button,
                           CBkTabControl* strip) {
  if (!list || !button || !strip || !mainWindow) return false;
  // IsWindow also catches a handle whose window has been destroyed since the last opening.
  if (!list->m_hWnd || !::IsWindow(list->m_hWnd)) {
    if (!list->CreateFromXml(MoreBookListUI::kLayout, mainWindow)) return false;
  }
  list->SetTabControl(strip);
  list->Clear();
  for (int i = 0; i < strip->GetItemCount(); ++i) {
    CBkTabItem* tab = strip->GetItem(i);
    CBkWnd* title = tab ? tab->FindChildById(kMainTabTitle) : nullptr;
    const wchar_t* text = title ? title->GetText() : nullptr;
    // A tab without a title still gets a row, otherwise later rows would select the wrong tab.
    list->AddItem(text ? text : L"");
  }
  RECT r{};
  button->GetRect(&r);
  POINT corner{r.right, r.bottom};
  ::ClientToScreen(mainWindow, &corner);
  list->ShowAt(corner, strip->GetCurSel());
  return true;
}
