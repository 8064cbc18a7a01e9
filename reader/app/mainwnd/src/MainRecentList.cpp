/*
 * Shows the history of opened documents in the start page list and in a menu, and opens or removes
 * entries. A refresh reads the history, gives the first kRecentShown records to the list and
 * m_shown, and keeps the rest in m_reserve, so a removed row can be replaced without reading
 * again. List rows carry the record id, which m_shown turns back into a path. The menu works from
 * its own copy, m_menuRecords, filled by FillRecentSubmenu before OpenMenuRecentEntry can resolve
 * an index.
 */
#include "app/MainRecentList.h"

#include <stdio.h>

#include <algorithm>

#include "ZQDAO.h"
#include "ZVPtr.h"
#include "app/MainLayoutIds.h"
#include "app/MainMenuItems.h"
#include "app/OpenEntries.h"
#include "app/OpenResults.h"
#include "app/RecentListHost.h"
#include "app/VespReport.h"
#include "ctl/BkList.h"
#include "ctl/BkMenu.h"
#include "ctl/BkText.h"

MainRecentList::MainRecentList(IRecentListHost& host) : m_host(host) {}

void MainRecentList::AddRow(const COpenHistoryVesp& record) {
  IBkList* list = dynamic_cast<IBkList*>(m_host.Control(kMainRecentList));
  if (!list) return;
  const int row = list->AddRow();
  if (row < 0) return;
  if (CBkText* text = dynamic_cast<CBkText*>(list->GetItem(row, 0, 0))) {
    text->SetText(record.name);
    CBkWnd::SetToolTipText(text, record.local_path);
  }
  // The id is stored rather than an index, because row numbers shift when a row above is deleted
  // while ids stay valid for m_shown and the store.
  list->SetRowData(row, record.id);
  if (CBkList* bkList = dynamic_cast<CBkList*>(list)) {
    if (CBkWnd* rowControl = bkList->GetRow(row))
      rowControl->SetNotify(m_host.RecentRowOwner());
  }
}

void MainRecentList::UpdateEmptyHint() {
  CBkWnd* hint = m_host.Control(kMainEmptyHistory);
  CBkWnd* clear = m_host.Control(kMainClearHistory);
  IBkList* list = dynamic_cast<IBkList*>(m_host.Control(kMainRecentList));
  if (!hint || !clear) return;
  // The list itself is counted when it exists; m_shown stands in for it otherwise.
  const bool empty = list ? list->GetRowCount() == 0 : m_shown.empty();
  hint->SetVisible(empty ? TRUE : FALSE, TRUE);
  clear->SetDisable(empty ? TRUE : FALSE);
}

void MainRecentList::RefreshRecentList() {
  m_shown.clear();
  m_reserve.clear();
  int count = 0;
  m_host.ReadRecentHistory(&count, &m_reserve);
  IBkList* list = dynamic_cast<IBkList*>(m_host.Control(kMainRecentList));
  if (list) list->DeleteAllRows();
  // With fewer records than kRecentShown, all of them are shown and m_reserve ends up empty.
  const size_t shown = std::min(m_reserve.size(), static_cast<size_t>(kRecentShown));
  for (size_t i = 0; i < shown; ++i) AddRow(m_reserve[i]);
  // Copying must come before the erase below, which destroys the shown records at the front of
  // m_reserve.
  m_shown.assign(m_reserve.begin(), m_reserve.begin() + shown);
  m_reserve.erase(m_reserve.begin(), m_reserve.begin() + shown);
  CBkWnd* hint = m_host.Control(kMainEmptyHistory);
  CBkWnd* clear = m_host.Control(kMainClearHistory);
  if (hint && clear) {
    const bool empty = m_shown.empty();
    hint->SetVisible(empty ? TRUE : FALSE, TRUE);
    clear->SetDisable(empty ? TRUE : FALSE);
  }
}

IBkList* MainRecentList::Selected(int* row, int* id) {
  IBkList* list = dynamic_cast<IBkList*>(m_host.Control(kMainRecentList));
  if (!list) return nullptr;
  *row = list->GetLastSelected();
  if (*row < 0) return nullptr;
  *id = list->GetRowData(*row);
  return list;
}

void MainRecentList::OpenRecentItem() {
  int row = -1, id = 0;
  if (!Selected(&row, &id)) return;
  auto it = std::find_if(m_shown.begin(), m_shown.end(),
                         [id](const COpenHistoryVesp& r) { return r.id == id; });
  if (it == m_shown.end()) return;
  // A local string keeps the argument independent of m_shown, whose elements RefreshRecentList
  // destroys.
  const CWString path = it->local_path;
  // A document that is no longer found loses its record; other open failures leave the history as
  // it is.
  if (m_host.OpenDocument(path, kOpenEntryWelRecord) == ZQ_OPEN_NOT_FOUND) {
    CZVPtr<IZQCommonDAO> store;
    if (m_host.RecentHistoryStore(store.Receive()) && store) {
      store->DeleteRecord(id);
      store->Flush();
    }
    RefreshRecentList();
  }
}

void MainRecentList::RemoveRecentItem() {
  int row = -1, id = 0;
  IBkList* list = Selected(&row, &id);
  if (!list) return;
  CZVPtr<IZQCommonDAO> store;
  // The row and m_shown change only after the store has deleted the record, so a failed delete
  // leaves list and history agreeing.
  if (m_host.RecentHistoryStore(store.Receive()) && store && store->DeleteRecord(id)) {
    store->Flush();
    list->DeleteRow(row);
    m_shown.erase(std::remove_if(m_shown.begin(), m_shown.end(),
                                 [id](const COpenHistoryVesp& r) { return r.id == id; }),
                  m_shown.end());
    // The next hidden record moves up to the end of both the list and m_shown, which keeps their
    // order the same.
    if (!m_reserve.empty()) {
      AddRow(m_reserve.front());
      m_shown.push_back(m_reserve.front());
      m_reserve.erase(m_reserve.begin());
    }
  }
  UpdateEmptyHint();
}

void MainRecentList::ClearHistory() {
  CZVPtr<IZQCommonDAO> store;
  if (m_host.RecentHistoryStore(store.Receive()) && store) {
    store->DeleteAll();
    store->Flush();
  }
  RefreshRecentList();
  VespReport::Instance().ReportClearHistory();
}

void MainRecentList::FillRecentSubmenu(CBkMenuBody* body) {
  if (!body) return;
  m_menuRecords.clear();
  int count = kRecentShown;
  m_host.ReadRecentHistory(&count, &m_menuRecords);
  if (m_menuRecords.size() > static_cast<size_t>(kRecentShown)) m_menuRecords.resize(kRecentShown);
  for (size_t i = 0; i < m_menuRecords.size(); ++i) {
    // Ids run in record order: the third record has i = 2, the id kRecentMenuFirstId + 2 and a
    // text starting with "3.".
    int at = AppendMenuItem(body, kRecentMenuFirstId + static_cast<int>(i));
    CBkWnd* item = at >= 0 ? body->GetChildAt(at) : nullptr;
    if (!item) continue;
    wchar_t text[600];
    swprintf(text, 600, L"%d. %ls", static_cast<int>(i) + 1, m_menuRecords[i].name.GetString());
    if (CBkPanel* panel = dynamic_cast<CBkPanel*>(item)) {
      if (CBkWnd* label = panel->GetChildAt(0)) label->SetText(text);
    }
    CBkWnd::SetToolTipText(item, m_menuRecords[i].local_path);
  }
  // An empty history still yields one blank, disabled item, so the submenu is not left without
  // rows.
  if (m_menuRecords.empty()) {
    int at = AppendMenuItem(body, kRecentMenuFirstId);
    if (CBkWnd* item = at >= 0 ? body->GetChildAt(at) : nullptr) {
      if (CBkPanel* panel = dynamic_cast<CBkPanel*>(item)) {
        if (CBkWnd* label = panel->GetChildAt(0)) label->SetText(L"");
      }
      item->SetDisable(TRUE);
    }
  }
}

int MainRecentList::OpenMenuRecentEntry(int index, int entry) {
  if (index < 0 || index >= static_cast<int>(m_menuRecords.size())) return 0;
  const CWString path = m_menuRecords[static_cast<size_t>(index)].local_path;
  return m_host.OpenDocument(path, entry);
}
