// The list of open documents: it creates, opens, closes and deletes their business objects,
// keeps the mouse tool shared by all of them and writes the reading history of each open.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "ZQRecords.h"
#include "WString.h"
#include "app/OpenResults.h"

class BookBiz;
class CPrintDlg;
class CSettingBiz;
class IPrintDocument;

// Mouse modes shared by every document.
enum : int { kMouseHand = 1, kMouseTextSelect = 2 };

// What the list needs of the main window that owns it. Until one is set, the current-book
// operations do nothing.
class IBookListOwner {
 public:
  virtual ~IBookListOwner() = default;
  // The book of the current tab, null when none.
  virtual BookBiz* CurrentBook() = 0;
  // The main window's close-button action.
  virtual void RunCloseButtonAction() = 0;
};

// The print dialog's document for a book (BookListPrint.cpp): `book`, else the book of the main
// window's current tab, looked up through the list's owner at every call (the tab can close while
// the dialog runs). The list gives the dialog it makes the current tab's.
std::unique_ptr<IPrintDocument> MakeCurrentBookPrintDocument(BookBiz* book = nullptr);

// The list owns its books; the business objects it hands out live until their close.
class BookList {
 public:
  // Makes the settings business object unless the process has one already (the program's
  // run; tests and hosts make theirs first and keep them).
  BookList();
  // Books still open are closed as CloseAll closes them.
  ~BookList();
  BookList(const BookList&) = delete;
  BookList& operator=(const BookList&) = delete;

  // The process's one list while it lives, else null.
  static BookList* Instance();

  // Told the open documents' paths, in their order, whenever a book opens or closes (the
  // program keeps them ready for the crash marker); null for none.
  using OpenBooksListener = void (*)(const std::vector<CWString>& paths);
  static void SetOpenBooksListener(OpenBooksListener listener);

  void SetMainWindow(HWND window) { m_mainWindow = window; }
  HWND GetMainWindow() const { return m_mainWindow; }
  void SetOwner(IBookListOwner* owner) { m_owner = owner; }
  IBookListOwner* GetOwner() const { return m_owner; }

  int GetCount() const { return static_cast<int>(m_books.size()); }
  BookBiz* GetAt(int index) const;
  // The first book whose path equals the path without regard to case; null for a null path.
  BookBiz* FindByPath(const wchar_t* path) const;
  // The book whose open runs (a password box of its open is up) with that path, without
  // regard to case; null when none.
  BookBiz* FindOpening(const wchar_t* path) const;
  // The new open book, or null with the reason in *result (may be null).
  BookBiz* OpenBook(const wchar_t* path, int* result);
  bool CloseBook(const wchar_t* path);
  void CloseAll();

  int GetMouseMode() const { return m_mouseMode; }
  void SetMouseMode(int mode);
  void SetReadingColour(int scheme);

  // The history record of an open book (an existing record keeps its progress).
  void AddHistory(BookBiz* book);
  // Up to *count records newest first (all of them, and their number in *count, for 0); false
  // only without a history store.
  bool ReadHistory(int* count, std::vector<COpenHistoryVesp>* out);
  // Writes the history store's file; false without a store.
  bool FlushHistory();

  // Operations on the current book (nothing without an owner or a current book).
  void RefitCurrent();
  void GotoPage(int page);
  void ZoomIn();
  void ZoomOut();
  void SetZoom(int percent);
  void LeaveFullScreen();
  void CloseWindowAction();
  // The main window's relay of timer 1000: the current book's chapter timer; with no current
  // book the timer is killed.
  void RelayChapterTimer();

 private:
  void CloseOne(std::unique_ptr<BookBiz> book);
  void TellOpenBooks() const;

  // Made before the books and gone after them: the process's settings and print dialog when
  // this list made them (empty when the process had its own already).
  std::unique_ptr<CSettingBiz> m_ownSettings;
  std::unique_ptr<CPrintDlg> m_printDialog;
  std::vector<std::unique_ptr<BookBiz>> m_books;
  std::vector<BookBiz*> m_opening;  // books inside their BookBiz::Open, not yet in m_books
  HWND m_mainWindow = nullptr;
  IBookListOwner* m_owner = nullptr;
  int m_mouseMode = kMouseHand;
};
