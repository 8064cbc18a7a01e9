/*
 * Passes view messages on to the UI object, if set, and sorts elapsed reading time by screen and
 * page mode.
 */
#include "app/BookUI.h"

LRESULT BookView::OnSize(UINT, WPARAM, LPARAM, BOOL&) {
  if (m_ui) m_ui->OnViewSized();
  return 0;
}

LRESULT BookView::OnArrowsDue(UINT, WPARAM, LPARAM, BOOL&) {
  if (m_ui) m_ui->Aids().MakeDeferredArrows();
  return 0;
}

void BookReadingClock::Start(int entry, DWORD now) {
  *this = BookReadingClock();
  openEntry = entry;
  openTick = now;
  lastTick = now;
}

void BookReadingClock::Add(bool fullScreen, DWORD now) {
  // Unsigned subtraction survives a tick wrap: from 0xFFFFFFF0 to 0x10 is 32.
  DWORD spent = now - lastTick;
  bool single = lastPageMode == ZQ_PAGEMODE_SINGLE;
  if (fullScreen) {
    (single ? normalTimeScreen : bookTimeScreen) += spent;
  } else {
    (single ? normalTime : bookTime) += spent;
  }
  lastTick = now;
}
