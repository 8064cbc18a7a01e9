#include "app/BookViewMenus.h"

#include <string>

#include "app/BookBiz.h"
#include "app/BookList.h"
#include "app/BookUI.h"
#include "app/BookViewAids.h"
#include "app/BookViewFullScreen.h"
#include "app/BookViewIds.h"
#include "app/MenuKeyTexts.h"
#include "app/Snapshot.h"
#include "bk/BkWnd.h"
#include "ctl/BkMenu.h"
#include "effects/ToolkitHelpers.h"

namespace {

// The right-click menu's items that show their key: search, add bookmark, full screen, print.
const MenuKeyItem kRightClickKeys[] = {{kItemBookMenuSearch, kCmdSearch},
                                     {kItemBookAddBookmark, kCmdAddBookmark},
                                     {kItemBookMenuFullScreen, kCmdFullScreen},
                                     {kItemBookMenuPrint, kCmdPrint}};

void SetLabel(CBkMenu* menu, int id, const wchar_t* text) {
  if (IBkWnd* label = CBkMenu::GetItemFirstChild(menu, id)) label->SetText(text);
}

// Shows the check mark (second child) of the sub-menu's item at `checked` only.
void SetSubmenuChecks(CBkMenu* menu, int id, int count, int checked) {
  CBkMenuItem* item = CBkMenu::FindMenuItem(menu, id, 0);
  CBkMenu* sub = item ? item->GetSubmenu() : nullptr;
  if (!sub) return;
  for (int i = 0; i < count; ++i) {
    if (IBkWnd* mark = CBkMenu::GetItemChildAt(sub, i, 1)) mark->SetVisible(i == checked, TRUE);
  }
}

}  // namespace

BookViewMenus::BookViewMenus(BookUI& view)
    : m_view(view), m_selectionMenu(new CBkMenu()), m_rightClickMenu(new CBkMenu()) {}

BookViewMenus::~BookViewMenus() = default;

bool BookViewMenus::IsShowing() {
  for (CBkMenu* menu : {m_rightClickMenu.get(), m_selectionMenu.get()}) {
    if (menu->m_hWnd && ::IsWindowVisible(menu->m_hWnd)) return true;
  }
  return false;
}

void BookViewMenus::CloseRightClickMenu() {
  if (m_rightClickMenu->m_hWnd && ::IsWindow(m_rightClickMenu->m_hWnd)) m_rightClickMenu->Destroy();
}

void BookViewMenus::ShowContextMenu() {
  m_view.Aids().HideTips();
  BookViewFullScreen& fullScreen = m_view.FullScreen();
  if (fullScreen.IsFloatBarFadingInOrShown()) fullScreen.HideFloatBar(true);
  if (CBkMenu* menu = BuildContextMenu()) PlacePopupOnMonitor(GetMenuCursorPos(), menu, 1);
}

CBkMenu* BookViewMenus::BuildContextMenu() {
  if (!m_view.GetBook()) return nullptr;
  HWND view = m_view.GetViewWindow();
  if (!view) return nullptr;
  POINT client = GetMenuCursorPos();
  ::ScreenToClient(view, &client);
  IZQFrame* frame = m_view.GetDocument();
  int code = 0;
  if (!frame || FAILED(frame->HitTest(client.x, client.y, &code))) code = 0;
  CBkMenu* menu = nullptr;
  if (code == 3 || code == 4 || code == 5) {
    menu = m_selectionMenu.get();
    menu->SetNotify(&m_view);
    if (!menu->CreateFromXml(L"menu_book_rightclick_selecttext.xml", m_view.MainWindow()))
      return nullptr;
    if (code == 5) {
      CBkMenu::DeleteMenuItem(menu, kItemBookCopyText);
    } else {
      CBkMenu::DeleteMenuItem(menu, kItemBookCopyImage);
      CBkMenu::DeleteMenuItem(menu, kItemBookSaveImage);
    }
  } else {
    menu = m_rightClickMenu.get();
    menu->SetNotify(&m_view);
    if (!menu->CreateFromXml(L"menu_book_rightclick.xml", m_view.MainWindow())) return nullptr;
    AdjustRightClickMenu(menu);
  }
  return menu;
}

void BookViewMenus::AdjustRightClickMenu(CBkMenu* menu) {
  BookBiz* book = m_view.GetBook();
  const int mode = m_view.PageMode();
  const bool spread = mode == 3;
  if (spread) CBkMenu::DeleteMenuItem(menu, kItemBookMouseMode);
  else SetLabel(menu, kItemBookMouseMode, book->GetTextSelect() ? L"手型拖动" : L"文本选择");
  if (m_view.IsFullScreen()) SetLabel(menu, kItemBookMenuFullScreen, L"退出全屏");
  if (spread) {
    CBkMenu::DeleteMenuItem(menu, kItemBookFit);
  } else {
    const int fit = book->GetFitType();
    SetSubmenuChecks(menu, kItemBookFit, 2, fit == kFitWidth ? 0 : fit == kFitPage ? 1 : -1);
  }
  if (!book->IsPdf()) CBkMenu::DeleteMenuItem(menu, kItemBookRotate);
  if (book->IsTxt()) {
    if (mode == 1) SetLabel(menu, kItemBookPageMode, L"双页阅读");
    else if (spread) SetLabel(menu, kItemBookPageMode, L"单页阅读");
  } else {
    CBkMenu::DeleteMenuItem(menu, kItemBookPageMode);
  }
  SetSubmenuChecks(menu, kItemBookBackground, 5, book->GetReadingColour() - 1);
  SetLabel(menu, kItemBookNavigation, m_view.IsNavigationExpanded() ? L"隐藏导航栏" : L"显示导航栏");
  if (spread) CBkMenu::DeleteMenuItem(menu, kItemBookMenuPrint);
  ShowMenuKeyTexts(menu, kRightClickKeys);
}

int BookViewMenus::RunMenuCommand(int item) {
  const wchar_t* source = L"ContentMenu";
  BookBiz* book = m_view.GetBook();
  IZQFrame* frame = m_view.GetDocument();
  BookList* list = BookList::Instance();
  switch (item) {
    case kItemBookMouseMode:
      if (book && list && ::IsWindow(m_view.MainWindow())) {
        list->SetMouseMode(book->GetTextSelect() ? kMouseHand : kMouseTextSelect);
        m_view.ReportClientFunction(book->GetTextSelect() ? L"SelectText" : L"SelectHand", source);
      }
      break;
    case kItemBookMenuSearch:
      m_view.ToggleSearch();
      m_view.ReportClientFunction(L"TextSearch", source);
      break;
    case kItemBookAddBookmark:
      m_view.AddBookmark();
      m_view.ReportClientFunction(L"AddBookMark", source);
      break;
    case kItemBookMenuFullScreen:
      if (m_view.IsFullScreen()) {
        m_view.LeaveFullScreen();
        m_view.ReportClientFunction(L"ExitScreen", source);
      } else {
        m_view.EnterFullScreen();
        m_view.ReportClientFunction(L"FullScreen", source);
      }
      break;
    case kItemBookFit:
    case kItemFitWidth:
      if (book && frame) {
        m_view.ApplyFit(kFitWidth);
        m_view.ReportClientFunction(L"WidthFit", source);
      }
      break;
    case kItemFitPage:
      if (book && frame) {
        m_view.ApplyFit(kFitPage);
        m_view.ReportClientFunction(L"PageFit", source);
      }
      break;
    case kItemBookPageMode:
      if (book && book->IsTxt()) {
        book->TogglePageMode();
        m_view.ReportClientFunction(m_view.PageMode() == 3 ? L"PageMode1" : L"PageMode0", source);
      }
      break;
    case kItemBookBackground:
    case kItemBackgroundWhite:
    case kItemBackgroundBook:
    case kItemBackgroundEyes:
    case kItemBackgroundNight:
    case kItemBackgroundParchment:
      if (book && list) {
        // The backgrounds are numbered from 1, the first item's scheme.
        const int scheme = item == kItemBookBackground ? 1 : item - kItemBackgroundWhite + 1;
        list->SetReadingColour(scheme);
        m_view.ReportClientFunction((L"ReadGround" + std::to_wstring(scheme)).c_str(), source);
      }
      break;
    case kItemBookNavigation:
      m_view.ToggleNavigation();
      break;
    case kItemBookMenuSnapshot:
      StartSnapshot(m_view.MainWindow());
      m_view.ReportClientFunction(L"Snapshot", source);
      break;
    case kItemBookMenuPrint: {
      IBookListOwner* owner = list ? list->GetOwner() : nullptr;
      if (BookBiz* current = owner ? owner->CurrentBook() : nullptr) current->ShowPrint();
      break;
    }
    case kItemBookRotateClockwise:
    case kItemBookRotateCounterClockwise:
      m_view.RunCommand(item == kItemBookRotateClockwise ? kCmdRotateClockwise
                                                         : kCmdRotateCounterClockwise);
      break;
    default:
      break;
  }
  return 1;
}

int BookViewMenus::RunSelectionCommand(int item) {
  const wchar_t* source = L"ContentMenu";
  switch (item) {
    case kItemBookCopyText:
      m_view.CopyText();
      m_view.ReportClientFunction(L"TextCopy", source);
      break;
    case kItemBookCopyImage:
      m_view.CopyImage();
      m_view.ReportClientFunction(L"ImageCopy", source);
      break;
    case kItemBookSaveImage:
      if (m_view.GetBook()) m_view.SaveImageAs();
      m_view.ReportClientFunction(L"ImageSaveAs", source);
      break;
    default:
      break;
  }
  return 1;
}

int BookViewMenus::OnNotify(const BkNotifyRecord* record) {
  const int id = record->sender->GetID();
  if (id != kMenuBookRightClick && id != kMenuBookSelection) return -1;
  if (record->code != BKN_MENU_COMMAND) return 0;
  const int item = static_cast<int>(record->data);
  return id == kMenuBookRightClick ? RunMenuCommand(item) : RunSelectionCommand(item);
}
