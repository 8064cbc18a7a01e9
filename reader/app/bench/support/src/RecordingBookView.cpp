/*
 * Makes book views that are plain STATIC popup windows and remembers the latest one for the
 * caller. UseRecordingViews stores the title and place before it registers the maker, which reads
 * both for each view it builds.
 */
#include "zvbench/RecordingBookView.h"

#include <string>

namespace zvbench {

namespace {

std::wstring s_title;
RECT s_place = {};
CRecordingBookView* s_last = nullptr;

std::unique_ptr<IBookView> MakeRecordingView(HWND, BookBiz*, IZQFrame*) {
  s_last = new CRecordingBookView(s_title.c_str(), s_place);
  // The caller owns the view; s_last only points at it.
  return std::unique_ptr<IBookView>(s_last);
}

}  // namespace

CRecordingBookView::CRecordingBookView(const wchar_t* title, const RECT& place) {
  m_window = ::CreateWindowExW(0, L"STATIC", title, WS_POPUP | WS_VISIBLE, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, nullptr,
                               nullptr, nullptr, nullptr);
}

CRecordingBookView::~CRecordingBookView() {
  // Destroying an older view must leave the pointer to a newer one alone.
  if (s_last == this) s_last = nullptr;
  if (m_window) ::DestroyWindow(m_window);
}

void UseRecordingViews(const wchar_t* title, const RECT& place) {
  s_title = title;
  s_place = place;
  SetBookViewMaker(&MakeRecordingView);
}

CRecordingBookView* LastRecordingView() { return s_last; }

}  // namespace zvbench
