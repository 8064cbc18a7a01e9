// Full screen: leaving the tab page for the full-screen window and its floating tool bar.
#include "app/BookBiz.h"
#include "app/BookUI.h"
#include "bk/BkWnd.h"

void BookUI::EnterFullScreen() {
  SetNavigationExpanded(false);
  if (!m_pagePanel) return;
  m_fullScreen = 1;
  m_clock.lastPageMode = PageMode();
  m_clock.Add(false, Now());
}
void BookUI::LeaveFullScreen() {
  m_fullScreen = 0;
  m_clock.lastPageMode = PageMode();
  m_clock.Add(true, Now());
}
bool BookUI::IsInFloatBarZone(POINT) { return false; }
bool BookUI::IsOverFloatBar(POINT) { return false; }
void BookUI::ShowFloatBar() {}
void BookUI::HideFloatBar(bool) {}
