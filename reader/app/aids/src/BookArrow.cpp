/*
 * Builds a page-turn arrow window from the layout for its direction and turns clicks on its button
 * into page turns of the business object, each followed by a usage report. The button pointer is
 * found when the layout is created and dropped when the window goes, so styling does nothing in
 * between.
 */
#include "app/BookArrow.h"

#include "app/BookBiz.h"
#include "app/VespReport.h"

BookArrow::BookArrow(BookBiz* biz, bool forward) : m_biz(biz), m_forward(forward) {}

BookArrow::~BookArrow() { Destroy(); }

HWND BookArrow::CreateUnder(HWND parent) {
  if (m_hWnd && ::IsWindow(m_hWnd)) Destroy();
  // The old button went with the old window; a null pointer keeps SetButtonStyle off it if the new
  // layout fails to load.
  m_button = nullptr;
  return CreateFromXml(m_forward ? L"book_arrow_right.xml" : L"book_arrow_left.xml", parent);
}

HWND BookArrow::MoveUnder(HWND parent) {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return CreateUnder(parent);
  SetFloatingParent(parent);
  ::SetWindowLongPtrW(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(parent));
  ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return m_hWnd;
}

void BookArrow::OnLayoutCreated() {
  m_button = FindChildById(ButtonId());
  if (m_button) m_button->SetNotify(this);
}

void BookArrow::MoveTo(POINT point, int height, int width) {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return;
  if (m_parent) ::ClientToScreen(m_parent, &point);
  UINT flags = SWP_NOACTIVATE | SWP_NOZORDER;
  // One missing dimension keeps both: height 40 with width 0 changes only the position.
  if (width <= 0 || height <= 0) flags |= SWP_NOSIZE;
  ::SetWindowPos(m_hWnd, nullptr, point.x, point.y, width, height, flags);
}

void BookArrow::SetButtonStyle(const char* style) {
  if (!m_button || !style) return;
  m_button->SetClass(style);
  m_button->Invalidate();
}

int BookArrow::OnNotify(const BkNotifyRecord* record) {
  // Without a business object a click is neither counted nor reported.
  if (!record || record->code != WM_LBUTTONUP || !record->sender ||
      record->sender->GetID() != ButtonId() || !m_biz)
    return 0;
  ++m_clicks;
  if (m_forward)
    m_biz->NextPage();
  else
    m_biz->PrevPage();
  VespReport::Instance().ReportClientFunction(m_forward ? L"NextPage" : L"PrePage", L"PageArrow",
                                              m_biz->IsFullScreen(), m_biz->IsPdf());
  return 0;
}
