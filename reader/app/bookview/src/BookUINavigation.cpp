// The navigation panel's tab bar and its open, collapse and close buttons: which tab shows,
// and whether the panel shows at all; its first-run tip and the start of a new bookmark. The
// pages themselves are the navigation panel's.
#include <string>

#include "ZVString.h"
#include "app/BookBiz.h"
#include "app/BookNavgtBiz.h"
#include "app/BookUI.h"
#include "app/BookViewIds.h"
#include "app/IntroTip.h"
#include "bk/BkWnd.h"
#include "ctl/BkToolBar.h"

void BookUI::OnNavigationTabSelected(int index) {
  if (index != -1) m_navigationTab = index;
  SetNavigationExpanded(true);
  // The panel counts its pages from the thumbnails, which only PDF documents have.
  if (m_book && index != -1) m_book->ShowNavigationPage(m_book->IsPdf() ? index : index + 1);
}

void BookUI::ToggleNavigation() {
  if (m_navigationExpanded) {
    SetNavigationExpanded(false);
    return;
  }
  auto* bar = dynamic_cast<CBkPinToolBar*>(m_navTabBar);
  if (!bar) return;
  // Before any tab was chosen the panel opens on its first one.
  const int index = m_navigationTab >= 0 ? m_navigationTab : 0;
  CBkImageBtnWnd* button = CBkToolBar::GetEnabledItemAt(bar, index);
  if (!button) return;
  // The bar takes a click on its selected button as "close": a hidden panel reopens as it was.
  if (CBkPinToolBar::GetSelectedIndex(bar) == index) OnNavigationTabSelected(index);
  else CBkPinToolBar::SelectItem(bar, button, 0, 0);
  if (m_navigationTab >= 0) ReportNavigation(L"ShortCut");
}

void BookUI::ReportNavigation(const wchar_t* source) {
  static const wchar_t* const kNames[] = {L"Thumbnail", L"Catalog", L"BookMark"};
  const int first = m_book && m_book->IsPdf() ? 0 : 1;
  const int at = first + m_navigationTab;
  if (m_navigationTab < 0 || at > 2) return;
  std::wstring name = kNames[at];
  name += m_navigationExpanded ? L"1" : L"0";
  ReportClientFunction(name.c_str(), source);
}

int BookUI::OnNavigationNotify(const BkNotifyRecord* record) {
  switch (record->sender->GetID()) {
    case kNavTabBar:
      if (record->code == WM_LBUTTONUP) {
        if (m_frame && m_navigationTab >= 0) ReportNavigation(L"NavigationToolBar");
      } else if (record->code == BKN_TOOLBAR_ITEMSELECTED) {
        OnNavigationTabSelected(static_cast<int>(record->data));
      } else if (record->code == BKN_TOOLBAR_ITEMRECLICK) {
        SetNavigationExpanded(false);
      }
      return 0;
    case kNavClose:
      if (record->code == WM_LBUTTONUP && m_frame && m_navTabBar) SetNavigationExpanded(false);
      return 0;
    case kNavOpen:
      if (record->code == WM_LBUTTONUP) {
        auto* bar = dynamic_cast<CBkPinToolBar*>(m_navTabBar);
        const int index = m_navigationTab >= 0 ? m_navigationTab : 0;
        if (bar && CBkToolBar::GetEnabledItemAt(bar, index)) {
          if (CBkPinToolBar::GetSelectedIndex(bar) == index) OnNavigationTabSelected(index);
          else CBkPinToolBar::SelectItemAt(index, bar);
        }
      }
      return 0;
    case kNavCollapse:
      if (record->code == WM_LBUTTONUP) SetNavigationExpanded(false);
      return 0;
    default:
      return 0;
  }
}

void BookUI::ShowNavigationTip() {
  IntroTipSet* tips = IntroTipSet::Instance();
  if (!tips || !m_mainToolArea || !::IsWindow(m_mainWindow) || !m_expandButton) return;
  const RECT& button = m_expandButton->Rect();
  POINT at = {button.right - 8, button.top - 85};
  ::ClientToScreen(m_expandButton->GetHostHwnd(), &at);
  tips->OfferNavigation(m_mainWindow, at.x, at.y);
}

void BookUI::AddBookmark() {
  BookNavgtBiz* navigation = m_book ? m_book->GetNavigation() : nullptr;
  if (!navigation || !m_frame) return;
  CZVString position;
  CZVString excerpt;
  if (!position || !excerpt || FAILED(m_frame->GetPositionString(position.p, excerpt.p))) return;
  auto* bar = dynamic_cast<CBkPinToolBar*>(m_navTabBar);
  if (bar && m_navContent && m_navContent->IsVisible()) {
    const int bookmarks = m_book->IsPdf() ? 2 : 1;
    if (CBkPinToolBar::GetSelectedIndex(bar) != bookmarks) CBkPinToolBar::SelectItemAt(bookmarks, bar);
  }
  navigation->BeginAddBookmark(excerpt->GetString());
}
