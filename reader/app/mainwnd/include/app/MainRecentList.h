// The main window's lists of recently read documents, both read from the reading history: the
// start page's list (kMainRecentList, at most 8 rows, with the rest of the history kept in
// reserve to move up when a row is removed, its hint kMainEmptyHistory and its clear button
// kMainClearHistory) and the recent submenus of the main and file menus (kRecentMenuFirstId +
// i). Part of the main window, which it reaches only through IRecentListHost; UI thread only.
#pragma once

#include <vector>

#include "ZQRecords.h"

class CBkMenuBody;
class IBkList;
class IRecentListHost;

// The recent lists (start page, menus) show at most this many records.
constexpr int kRecentShown = 8;

class MainRecentList {
 public:
  explicit MainRecentList(IRecentListHost& host);

  // ---- The start page's list.
  // Read again from the history: the first 8 records as rows, the others in reserve.
  void RefreshRecentList();
  // Opens the selected row's document (the "WelRecord" entry); a file gone from the disk drops
  // its record and the list is read again.
  void OpenRecentItem();
  // Deletes the selected row's record; the reserve's first record becomes the new last row.
  void RemoveRecentItem();
  // Deletes every record, reads the list again and reports it.
  void ClearHistory();

  // ---- The menus' recent submenus.
  // The menu body gets an item per record (at most 8), or one empty disabled item.
  void FillRecentSubmenu(CBkMenuBody* body);
  // The record of the menus' item (index 0-7) opened with the entry; 0 for no such record.
  int OpenMenuRecentEntry(int index, int entry);

  const std::vector<COpenHistoryVesp>& Shown() const { return m_shown; }
  const std::vector<COpenHistoryVesp>& Reserve() const { return m_reserve; }
  const std::vector<COpenHistoryVesp>& MenuRecords() const { return m_menuRecords; }

 private:
  void AddRow(const COpenHistoryVesp& record);
  void UpdateEmptyHint();
  // The start page's list with its selected row and that row's record id; null when there is
  // no list or no selected row.
  IBkList* Selected(int* row, int* id);

  IRecentListHost& m_host;
  std::vector<COpenHistoryVesp> m_shown;
  std::vector<COpenHistoryVesp> m_reserve;
  std::vector<COpenHistoryVesp> m_menuRecords;
};
