#include "app/BookList.h"

#include "app/BookBiz.h"

namespace {
BookList* s_instance = nullptr;
}  // namespace

BookList::BookList() { s_instance = this; }
BookList::~BookList() {
  if (s_instance == this) s_instance = nullptr;
}
BookList* BookList::Instance() { return s_instance; }
BookBiz* BookList::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_books[index] : nullptr;
}
BookBiz* BookList::FindByPath(const wchar_t*) const { return nullptr; }
BookBiz* BookList::OpenBook(const wchar_t*, int* result) {
  if (result) *result = ZQ_OPEN_NOT_FOUND;
  return nullptr;
}
bool BookList::CloseBook(const wchar_t*) { return false; }
void BookList::CloseAll() {}
void BookList::SetMouseMode(int mode) { m_mouseMode = mode; }
void BookList::SetReadingColour(int) {}
void BookList::AddHistory(BookBiz*) {}
bool BookList::ReadHistory(int*, std::vector<COpenHistoryVesp>*) { return false; }
bool BookList::FlushHistory() { return false; }
void BookList::RefitCurrent() {}
void BookList::GotoPage(int) {}
void BookList::ZoomIn() {}
void BookList::ZoomOut() {}
void BookList::SetZoom(int) {}
void BookList::LeaveFullScreen() {}
void BookList::CloseWindowAction() {}
void BookList::RelayChapterTimer() {}
void BookList::CloseOne(BookBiz*) {}
