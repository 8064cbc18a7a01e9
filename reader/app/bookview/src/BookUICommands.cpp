// The view's command layer: keys, wheel and the notifications of its controls.
#include <algorithm>

#include "app/BookBiz.h"
#include "app/BookList.h"
#include "app/BookNavgtBiz.h"
#include "app/BookUI.h"
#include "app/BookViewIds.h"
#include "app/SettingBiz.h"
#include "bk/BkWnd.h"
#include "ctl/BkScroll.h"
#include "effects/EffectObject.h"

namespace {
// Commands the effect table below leaves to its special cases.
bool NeedsOnePageMode(int command) {
  // RunCommand swallows these commands when there is no book or the mode is ZQ_PAGEMODE_DOUBLE.
  // Its zoom, actual-size and print cases rely on that and use m_book without a check, so a
  // command taken off this list needs its own guard there.
  switch (command) {
    case kCmdZoomOut: case kCmdZoomIn: case kCmdFitPage: case kCmdActualSize:
    case kCmdTextSelect: case kCmdHand: case kCmdPrint:
      return true;
    default:
      return false;
  }
}
}  // namespace

// A key bound in the settings goes first to the control in focus if the routing claims it,
// otherwise to RunCommand; both ways return 1. An unbound key (command 0) gets the built-in
// handling of Ctrl+C, Ctrl+A and Alt+F4. The two Ctrl branches return 0 even after acting, and
// Alt+F4 returns 1 once the close action is reached.
int BookUI::OnKeyCommand(UINT virtualKey) {
  int command = CSettingBiz::CommandFromKey(static_cast<int>(virtualKey));
  if (command == 0) {
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (ctrl && virtualKey == 'C' && m_book && (m_book->GetTextSelect() || PageMode() == ZQ_PAGEMODE_DOUBLE)) {
      HWND focus = GetFocus();
      CBkWnd* pageEdit = FindTool(kMainPageEdit);
      CBkWnd* zoomEdit = FindTool(kMainZoomEdit);
      // The page's selection is copied only while the focus is outside the page edit, the zoom
      // edit and the search box, so that Ctrl+C there is not taken for the page. If either edit
      // cannot be found, nothing is copied.
      if (focus && IsWindowVisible(focus) && pageEdit && zoomEdit &&
          focus != pageEdit->GetRealHwnd() && focus != zoomEdit->GetRealHwnd() &&
          !m_aids.IsSearchBoxFocused() && m_frame) {
        // Stays 0, and so copies nothing, if the frame does not fill it in. Kinds 1 and 2 are
        // copied as text, 3 as an image.
        int kind = 0;
        m_frame->GetSelectionKind(&kind);
        if (kind == 1 || kind == 2) CopyText();
        else if (kind == 3) CopyImage();
      }
      return 0;
    }
    if (ctrl && virtualKey == 'A' && m_book && BookList::Instance() &&
        BookList::Instance()->GetMouseMode() == kMouseTextSelect && PageMode() != ZQ_PAGEMODE_DOUBLE &&
        GetFocus() && m_frame) {
      // With the focus in the search box the page's selection is left alone, but the branch still
      // ends here with 0.
      if (!m_aids.IsSearchBoxFocused()) m_frame->SelectAll();
      return 0;
    }
    HWND focus = GetFocus();
    const bool inSearchBox = focus && IsWindowVisible(focus) && m_aids.IsSearchBoxFocused();
    // Alt+F4 is taken here only from the search box or in full screen; elsewhere it falls through
    // to the final return 0.
    if (virtualKey == VK_F4 && GetKeyState(VK_MENU) < 0 && (inSearchBox || IsFullScreen())) {
      // A main window that is disabled, as it is while a modal dialog it owns runs, must not be
      // closed from under that dialog.
      if (!IsWindow(m_mainWindow) || !IsWindowEnabled(m_mainWindow)) return 0;
      // Full screen is left first, so the page panel and the floating aids are back with the main
      // window before the close action runs.
      if (IsFullScreen()) LeaveFullScreen();
      if (BookList::Instance()) BookList::Instance()->CloseWindowAction();
      return 1;
    }
    return 0;
  }
  if (m_routing.IsCommandForFocus(command)) {
    m_routing.HandleCommandInFocus(command);
    return 1;
  }
  return RunCommand(command);
}

int BookUI::RunCommand(int command) {
  int mode = PageMode();
  // The command counts as handled although nothing happens.
  if (NeedsOnePageMode(command) && (!m_book || mode == ZQ_PAGEMODE_DOUBLE)) return 1;
  switch (command) {
    case kCmdNextBackground:
      if (m_book && BookList::Instance()) {
        int next = m_book->GetReadingColour() + 1;
        // The colours run from 1 to 5 and wrap: 4 gives 5, while 5 gives 6, which is past the end
        // and becomes 1.
        BookList::Instance()->SetReadingColour(next > 5 ? 1 : next);
      }
      break;
    case kCmdToggleNavigation:
      ToggleNavigation();
      break;
    case kCmdZoomOut:
      // A key has no point to zoom around, so -1, -1 stands in the place where OnMouseWheel passes
      // the cursor position.
      m_book->ZoomStep(-1, -1, -1);
      ReportClientFunction(L"Narrow", L"ShortCut");
      break;
    case kCmdZoomIn:
      m_book->ZoomStep(1, -1, -1);
      ReportClientFunction(L"Enlarge", L"ShortCut");
      break;
    case kCmdSearch:
      ToggleSearch();
      ReportClientFunction(L"TextSearch", L"ShortCut");
      break;
    case kCmdFitPage:
      ApplyFit(kFitPage);
      ReportClientFunction(L"PageFit", L"ShortCut");
      break;
    case kCmdActualSize:
      m_book->SetZoom(100);
      break;
    case kCmdFitWidth:
      // This command is not in NeedsOnePageMode, so it also runs in ZQ_PAGEMODE_DOUBLE and has to
      // check for the book itself.
      if (!m_book) break;
      ApplyFit(kFitWidth);
      ReportClientFunction(L"WidthFit", L"ShortCut");
      break;
    case kCmdTextSelect:
      if (BookList::Instance()) BookList::Instance()->SetMouseMode(kMouseTextSelect);
      ReportClientFunction(L"SelectText", L"ShortCut");
      break;
    case kCmdHand:
      if (BookList::Instance()) BookList::Instance()->SetMouseMode(kMouseHand);
      ReportClientFunction(L"SelectHand", L"ShortCut");
      break;
    case kCmdPageMode:
      if (m_book && m_book->IsTxt()) m_book->TogglePageMode();
      break;
    case kCmdFullScreen:
      if (IsFullScreen()) {
        LeaveFullScreen();
        ReportClientFunction(L"ExitScreen", L"ShortCut");
      } else {
        EnterFullScreen();
        ReportClientFunction(L"FullScreen", L"ShortCut");
      }
      break;
    case kCmdAddBookmark:
      AddBookmark();
      ReportClientFunction(L"AddBookMark", L"ShortCut");
      break;
    case kCmdEscape:
      if (IsFullScreen()) {
        LeaveFullScreen();
        ReportClientFunction(L"ExitScreen", L"ShortCut");
      }
      break;
    case kCmdLineUp:
      // A positive step moves towards the start of the document, a negative one towards its end;
      // the wheel and the vertical scroll bar use the same sign.
      if (m_book && m_frame) m_frame->ScrollBy(1);
      break;
    case kCmdLineDown:
      if (m_book && m_frame) m_frame->ScrollBy(-1);
      break;
    case kCmdLeft:
      // The arrow keys scroll sideways while the horizontal bar is visible and turn pages
      // otherwise.
      if (IsHScrollVisible()) {
        if (m_book) m_book->ScrollLeft();
      } else {
        PrevPage();
      }
      ReportClientFunction(L"PrePage", L"ShortCut");
      break;
    case kCmdRight:
      if (IsHScrollVisible()) {
        if (m_book) m_book->ScrollRight();
      } else {
        NextPage();
      }
      ReportClientFunction(L"NextPage", L"ShortCut");
      break;
    case kCmdFirstPage:
      if (m_book && m_frame) m_frame->FirstPage();
      break;
    case kCmdPrint:
      m_book->ShowPrint();
      ReportClientFunction(L"Print", L"ShortCut");
      break;
    case kCmdLastPage:
      if (m_book && m_frame) m_frame->LastPage();
      break;
    case kCmdSpace:
      // Space scrolls in every mode but ZQ_PAGEMODE_DOUBLE, whereas Page Up and Page Down below
      // scroll only in ZQ_PAGEMODE_SINGLE and do nothing in any further mode.
      if (mode == ZQ_PAGEMODE_DOUBLE) NextPage();
      else ScrollScreenDown();
      break;
    case kCmdPageUp:
      if (mode == ZQ_PAGEMODE_DOUBLE) PrevPage();
      else if (mode == ZQ_PAGEMODE_SINGLE) ScrollScreenUp();
      break;
    case kCmdPageDown:
      if (mode == ZQ_PAGEMODE_DOUBLE) NextPage();
      else if (mode == ZQ_PAGEMODE_SINGLE) ScrollScreenDown();
      break;
    case kCmdRotateClockwise:
    case kCmdRotateCounterClockwise:
      if (m_book && m_frame) {
        m_frame->Rotate(command == kCmdRotateClockwise ? 0 : 1, 0);
        // The thumbnails on screen show the pages turned.
        if (BookNavgtBiz* navigation = m_book->GetNavigation()) navigation->RequestVisibleThumbnails();
      }
      break;
    default:
      break;
  }
  // Unknown commands and those whose guards failed return 1 as well.
  return 1;
}

int BookUI::OnMouseWheel(int delta) {
  if (!GetViewWindow() || !VScroll() || !m_frame) return 0;
  // One wheel notch is 120. The division drops the remainder: 60 gives 0 and is ignored, 250 gives
  // 2, and -240 gives -2, which scrolls by -6 outside ZQ_PAGEMODE_DOUBLE and by -2 in it.
  int notches = delta / 120;
  if (notches == 0) return 0;
  int mode = PageMode();
  if (GetKeyState(VK_CONTROL) >= 0) {
    m_frame->ScrollBy(mode == ZQ_PAGEMODE_DOUBLE ? notches : 3 * notches);
    return 0;
  }
  if (mode == ZQ_PAGEMODE_DOUBLE || !m_book) return 0;
  POINT p = {0, 0};
  GetCursorPos(&p);
  // ZoomStep gets the cursor in the view window's client coordinates, and the loop below makes one
  // zoom step per notch.
  ScreenToClient(GetViewWindow(), &p);
  for (int i = 0; i < std::abs(notches); ++i) m_book->ZoomStep(notches > 0 ? 1 : -1, p.x, p.y);
  return 0;
}

int BookUI::OnMouseEvent(POINT screenPoint, UINT keyFlags) {
  if (m_book) m_routing.DragMove(screenPoint, keyFlags);
  return 0;
}

int BookUI::OnNotify(const BkNotifyRecord* record) {
  if (!record || !record->sender) return 0;
  switch (record->sender->GetID()) {
    case kPageViewHost:
      // The page is turned when the effect starts, not when it stops: data 1 goes back, 2 goes
      // forward.
      if (record->code == BKN_EFFECT_STARTED) {
        if (m_book && record->data == 1) m_book->PrevPage();
        else if (m_book && record->data == 2) m_book->NextPage();
        return 1;
      }
      if (record->code == BKN_EFFECT_STOPPED) {
        m_effectRunning = false;
        return 1;
      }
      return 0;
    case kPageVScroll:
      return HandleVScroll(record);
    case kPageHScroll:
      return HandleHScroll(record);
    default: {
      // A negative answer means the menus did not take the notification, and it goes on to the
      // navigation handler; 0 already counts as an answer.
      const int handled = m_menus.OnNotify(record);
      return handled >= 0 ? handled : OnNavigationNotify(record);
    }
  }
}

int BookUI::HandleVScroll(const BkNotifyRecord* record) {
  if (!m_frame) return 0;
  // Lowered while the document is moved from the bar and raised again at the end. The guard above
  // returns before this point; a return added further down would leave it off.
  m_scrollFeedback = false;
  int pos[2] = {0, 0};
  switch (record->code) {
    case BKN_SCROLL_LINEUP: m_frame->ScrollBy(1); break;
    case BKN_SCROLL_LINEDOWN: m_frame->ScrollBy(-1); break;
    case BKN_SCROLL_ARROW1REPEAT: m_frame->ScrollBy(3); break;
    case BKN_SCROLL_ARROW2REPEAT: m_frame->ScrollBy(-3); break;
    case BKN_SCROLL_PAGEUP: if (m_book) m_book->PrevPage(); break;
    case BKN_SCROLL_PAGEDOWN: if (m_book) m_book->NextPage(); break;
    case BKN_SCROLL_THUMB:
      // The current x is read first so that dragging the thumb changes only the vertical position.
      if (SUCCEEDED(m_frame->GetScrollPos(pos)))
        m_frame->SetScrollPos(pos[0], static_cast<int>(record->data), 1);
      break;
    default: break;
  }
  // The bar takes the document's answer as its position.
  if (SUCCEEDED(m_frame->GetScrollPos(pos)))
    const_cast<BkNotifyRecord*>(record)->data = pos[1];
  m_scrollFeedback = true;
  return record->code == BKN_SCROLL_THUMB ? 1 : 0;
}

int BookUI::HandleHScroll(const BkNotifyRecord* record) {
  CBkScroll* bar = dynamic_cast<CBkScroll*>(record->sender);
  int pos[2] = {0, 0};
  int extent[2] = {0, 0};
  if (!bar || !m_frame || FAILED(m_frame->GetScrollPos(pos)) ||
      FAILED(m_frame->GetDocumentExtent(extent)))
    return 0;
  // A document narrower than the view has nowhere to scroll: x stays at 0.
  const int maxX = std::max(0, extent[0] - ClientWidthOfView());
  // Every step below keeps x between 0 and maxX. With an extent of 800 and a view 600 wide maxX is
  // 200, so a line step from 195 stops at 200 and one back from 5 stops at 0.
  int x = pos[0];
  m_scrollFeedback = false;
  switch (record->code) {
    case BKN_SCROLL_LINEUP: x = std::max(0, x - 10); break;
    case BKN_SCROLL_ARROW1REPEAT: x = std::max(0, x - 20); break;
    case BKN_SCROLL_PAGEUP: x = std::max(0, x - bar->m_page); break;
    case BKN_SCROLL_LINEDOWN: x = std::min(maxX, x + 10); break;
    case BKN_SCROLL_ARROW2REPEAT: x = std::min(maxX, x + 20); break;
    case BKN_SCROLL_PAGEDOWN: x = std::min(maxX, x + bar->m_page); break;
    case BKN_SCROLL_THUMB:
      x = std::min(maxX, std::max(0, static_cast<int>(record->data)));
      break;
    default: break;
  }
  m_frame->SetScrollPos(x, pos[1], 0);
  if (SUCCEEDED(m_frame->GetScrollPos(pos)))
    const_cast<BkNotifyRecord*>(record)->data = pos[0];
  m_scrollFeedback = true;
  return record->code == BKN_SCROLL_THUMB ? 1 : 0;
}
