// The view's two context menus (over the page, over a selection or an image) and their
// commands. Both are rebuilt from their layouts at every opening, then adjusted to the
// document's state, so each opening starts from the layout's full item list.
#include <string>

#include "app/BookBiz.h"
#include "app/BookList.h"
#include "app/BookMarkTip.h"
#include "app/BookTipUI.h"
#include "app/BookToolbarUI.h"
#include "app/BookUI.h"
#include "app/Snapshot.h"
#include "bk/BkWnd.h"
#include "ctl/BkMenu.h"
#include "effects/ToolkitHelpers.h"

namespace {

// OnAidNotify tells the two menus apart by these sender ids, so they must be the ids the menu
// objects report from GetID.
constexpr int kRightClickMenuId = 2006;
constexpr int kSelectionMenuId = 2007;

// An item that was deleted, or has no child window, is passed over without effect, so callers need
// not test for it first.
void SetLabel(CBkMenu* menu, int id, const wchar_t* text) {
  if (IBkWnd* label = CBkMenu::GetItemFirstChild(menu, id)) label->SetText(text);
}

// Shows the check mark (second child) of the sub-menu's item at `checked` only.
void SetSubmenuChecks(CBkMenu* menu, int id, int count, int checked) {
  CBkMenuItem* item = CBkMenu::FindMenuItem(menu, id, 0);
  CBkMenu* sub = item ? item->GetSubmenu() : nullptr;
  if (!sub) return;
  // The loop visits all `count` items, so old marks are cleared as well. An index outside the
  // range, such as -1, matches none and leaves the sub-menu without a mark.
  for (int i = 0; i < count; ++i) {
    if (IBkWnd* mark = CBkMenu::GetItemChildAt(sub, i, 1)) mark->SetVisible(i == checked, TRUE);
  }
}

}  // namespace

// Tests real window visibility, since a menu object stays around while its popup is closed.
// IsWheelForOthers relies on this to leave the wheel to an open menu.
bool BookUI::IsMenuShowing() {
  for (CBkMenu* menu : {m_rightClickMenu, m_selectionMenu}) {
    if (menu && menu->m_hWnd && ::IsWindowVisible(menu->m_hWnd)) return true;
  }
  return false;
}

// Tips and the full-screen bar go first so that they do not stay on screen beside the popup. When
// BuildContextMenu answers null no menu opens, but the tips and the bar are gone all the same.
int BookUI::ShowContextMenu() {
  HideTips();
  if (FloatBarFadingInOrShown()) m_floatBar->Hide(true);
  if (CBkMenu* menu = BuildContextMenu()) PlacePopupOnMonitor(GetMenuCursorPos(), menu, 1);
  return 0;
}

// Chooses the menu by what lies under the cursor. It returns one of the two member menus, which
// the caller must not delete, or null when a precondition or the layout load fails.
CBkMenu* BookUI::BuildContextMenu() {
  if (!m_book || !m_rightClickMenu || !m_selectionMenu) return nullptr;
  HWND view = GetViewWindow();
  if (!view) return nullptr;
  POINT client = GetMenuCursorPos();
  ::ScreenToClient(view, &client);
  int code = 0;
  // A missing frame or a failed hit test counts as code 0, which leads to the page menu.
  if (!m_frame || FAILED(m_frame->HitTest(client.x, client.y, &code))) code = 0;
  CBkMenu* menu = nullptr;
  // Codes 3 and 4 keep the text copy item and lose the two image items. Code 5 is the reverse: it
  // drops 1075 and keeps 1076 and 1077.
  if (code == 3 || code == 4 || code == 5) {
    menu = m_selectionMenu;
    menu->SetNotify(this);
    if (!menu->CreateFromXml(L"menu_book_rightclick_selecttext.xml", m_mainWindow)) return nullptr;
    if (code == 5) {
      CBkMenu::DeleteMenuItem(menu, 1075);
    } else {
      CBkMenu::DeleteMenuItem(menu, 1076);
      CBkMenu::DeleteMenuItem(menu, 1077);
    }
  } else {
    menu = m_rightClickMenu;
    menu->SetNotify(this);
    if (!menu->CreateFromXml(L"menu_book_rightclick.xml", m_mainWindow)) return nullptr;
    BuildRightClickMenu(menu);
  }
  return menu;
}

// The two arguments are ignored: the position is read from the cursor by GetMenuCursorPos.
void BookUI::ShowContextMenu(int, int) { ShowContextMenu(); }

// Expects a menu freshly loaded from its layout, because deleted items come back only with a new
// load. Mode 3 loses the mouse mode, fit and print items.
void BookUI::BuildRightClickMenu(CBkMenu* menu) {
  const int mode = PageMode();
  const bool spread = mode == 3;
  // The label names the mode a click would switch to, not the current one: with text selection on
  // it offers hand dragging.
  if (spread) CBkMenu::DeleteMenuItem(menu, 1046);
  else SetLabel(menu, 1046, m_book->GetTextSelect() ? L"手型拖动" : L"文本选择");
  if (m_fullScreen) SetLabel(menu, 1049, L"退出全屏");
  if (spread) {
    CBkMenu::DeleteMenuItem(menu, 1050);
  } else {
    const int fit = m_book->GetFitType();
    // The marks follow the sub-menu's order, width at 0 and page at 1. Any other fit type gives
    // -1, so neither is marked.
    SetSubmenuChecks(menu, 1050, 2, fit == kFitWidth ? 0 : fit == kFitPage ? 1 : -1);
  }
  if (!m_book->IsPdf()) CBkMenu::DeleteMenuItem(menu, 1056);
  if (m_book->IsTxt()) {
    // The label again names the target: mode 1 offers two pages, mode 3 offers one. In any other
    // mode the layout's own text stays.
    if (mode == 1) SetLabel(menu, 1051, L"双页阅读");
    else if (spread) SetLabel(menu, 1051, L"单页阅读");
  } else {
    CBkMenu::DeleteMenuItem(menu, 1051);
  }
  // Colours count from 1 and sub-menu positions from 0, so colour 3 marks the third item, at index
  // 2.
  SetSubmenuChecks(menu, 1052, 5, m_book->GetReadingColour() - 1);
  SetLabel(menu, 1053, m_navigationExpanded ? L"隐藏导航栏" : L"显示导航栏");
  if (spread) CBkMenu::DeleteMenuItem(menu, 1055);
}

// Needs a valid m_book, which RunMenuCommand tests before the call. The zoom controls are updated
// last, after frame and book have both taken the new fit.
void BookUI::FitWidthCommand() {
  m_book->SetFitActive(1);
  if (m_frame) m_frame->SetFitMode(2);
  m_book->SetFitTypeValue(kFitWidth);
  UpdateZoomControls(kFitWidth, false);
}

void BookUI::FitPageCommand() {
  m_book->SetFitActive(1);
  if (m_frame) m_frame->SetFitMode(3);
  m_book->SetFitTypeValue(kFitPage);
  UpdateZoomControls(kFitPage, false);
}

int BookUI::RunMenuCommand(int item) {
  const wchar_t* source = L"ContentMenu";
  BookList* list = BookList::Instance();
  switch (item) {
    case 1046:
      if (m_book && list && ::IsWindow(m_mainWindow)) {
        // The flag is read twice: before the switch to pick the opposite mode, and after it to
        // name the reported one. Keep that order.
        list->SetMouseMode(m_book->GetTextSelect() ? kMouseHand : kMouseTextSelect);
        ReportClientFunction(m_book->GetTextSelect() ? L"SelectText" : L"SelectHand", source);
      }
      break;
    case 1047:
      ToggleSearch();
      ReportClientFunction(L"TextSearch", source);
      break;
    case 1048:
      AddBookmark();
      ReportClientFunction(L"AddBookMark", source);
      break;
    case 1049:
      if (m_fullScreen) {
        LeaveFullScreen();
        ReportClientFunction(L"ExitScreen", source);
      } else {
        EnterFullScreen();
        ReportClientFunction(L"FullScreen", source);
      }
      break;
    // 1050 is the item that carries the fit sub-menu, so choosing it directly acts like its first
    // entry, fit to width.
    case 1050:
    case 1071:
      if (m_book && m_frame) {
        FitWidthCommand();
        ReportClientFunction(L"WidthFit", source);
      }
      break;
    case 1072:
      if (m_book && m_frame) {
        FitPageCommand();
        ReportClientFunction(L"PageFit", source);
      }
      break;
    case 1051:
      if (m_book && m_book->IsTxt()) {
        m_book->TogglePageMode();
        // PageMode is read after the toggle, so the report names the mode just entered: 3 gives
        // PageMode1.
        ReportClientFunction(PageMode() == 3 ? L"PageMode1" : L"PageMode0", source);
      }
      break;
    case 1052:
    case 1061:
    case 1062:
    case 1063:
    case 1064:
    case 1065:
      if (m_book && list) {
        // Item 1052 carries the colour sub-menu and stands for scheme 1. Items 1061 to 1065 give 1
        // to 5: 1063 - 1060 = 3, reported as ReadGround3.
        const int scheme = item == 1052 ? 1 : item - 1060;
        list->SetReadingColour(scheme);
        ReportClientFunction((L"ReadGround" + std::to_wstring(scheme)).c_str(), source);
      }
      break;
    case 1053:
      ToggleNavigation();
      break;
    case 1054:
      StartSnapshot(m_mainWindow);
      ReportClientFunction(L"Snapshot", source);
      break;
    case 1055: {
      // Printing goes to the current book of the list's owner, which is looked up at this moment,
      // and not to m_book.
      IBookListOwner* owner = list ? list->GetOwner() : nullptr;
      if (BookBiz* current = owner ? owner->CurrentBook() : nullptr) current->ShowPrint();
      break;
    }
    case 1073:
    case 1074:
      RunCommand(item == 1073 ? 88 : 89);
      break;
    default:
      break;
  }
  return 1;
}

int BookUI::RunSelectionCommand(int item) {
  const wchar_t* source = L"ContentMenu";
  switch (item) {
    case 1075:
      CopyText();
      ReportClientFunction(L"TextCopy", source);
      break;
    case 1076:
      CopyImage();
      ReportClientFunction(L"ImageCopy", source);
      break;
    case 1077:
      if (m_book) SaveImageAs();
      ReportClientFunction(L"ImageSaveAs", source);
      break;
    default:
      break;
  }
  return 1;
}

// Only the command code carries an item id in `data`, so other menu notifications return 0 before
// the cast. Senders other than the two menus are handed to the navigation panel's handler.
int BookUI::OnAidNotify(const BkNotifyRecord* record) {
  const int id = record->sender->GetID();
  if (id == kRightClickMenuId || id == kSelectionMenuId) {
    if (record->code != BKN_MENU_COMMAND) return 0;
    const int item = static_cast<int>(record->data);
    return id == kRightClickMenuId ? RunMenuCommand(item) : RunSelectionCommand(item);
  }
  return OnNavigationNotify(record);
}
