// What the main window's recent lists (MainRecentList) ask of the window they lie in: the start
// page's controls, the owner of their rows' notifications, the reading history and the open
// road. The main window implements it; the lists never see the window's own class.
#pragma once

#include <vector>

#include "ZQRecords.h"

class CBkWnd;
class INotify;
struct IZQCommonDAO;

class IRecentListHost {
 public:
  // A control of the window by id (kMainRecentList, kMainEmptyHistory, kMainClearHistory);
  // null when the layout has none.
  virtual CBkWnd* Control(int id) = 0;
  // Where the list's rows send their notifications (the window's command dispatch).
  virtual INotify* RecentRowOwner() = 0;
  // Up to *count history records newest first (all of them for 0); nothing without a list of
  // open books.
  virtual void ReadRecentHistory(int* count, std::vector<COpenHistoryVesp>* out) = 0;
  // The history store; false without one.
  virtual bool RecentHistoryStore(IZQCommonDAO** out) = 0;
  // The window's one open road; the open result.
  virtual int OpenDocument(const wchar_t* path, int entry) = 0;

 protected:
  ~IRecentListHost() = default;
};
