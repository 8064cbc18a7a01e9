/*
 * Builds the two context menus of the book page and carries out what is picked in them.
 * ShowContextMenu clears tips and the floating bar away, then BuildContextMenu asks the engine
 * what lies under the pointer and chooses the selection menu or the general one, which
 * AdjustRightClickMenu fits to the book and page mode. The pick comes back as a notification:
 * OnNotify tells the menus apart by sender id and passes the item to RunMenuCommand or
 * RunSelectionCommand. Book and engine frame may be null, so the commands that use them check
 * first.
 */
#include "app/BookViewMenus.h"

#include <string>

#include "app/BookBiz.h"
#include "app/BookList.h"
#include "app/BookViewCommands.h"
#include "app/BookViewFloatBar.h"
#include "app/BookViewFloatingAids.h"
#include "app/BookViewIds.h"
#include "app/BookViewPanel.h"
#include "app/MenuKeyTexts.h"
#include "app/SnapshotWatch.h"
#include "bk/BkWnd.h"
#include "ctl/BkMenu.h"
#include "effects/ToolkitHelpers.h"

namespace {

// The right-click menu's items that show their key: search, add bookmark, full screen, print.
const MenuKeyItem kRightClickKeys[] = {{kItemBookMenuSearch, kCmdSearch},
                                     {kItemBookAddBookmark, kCmdAddBookmark},
                                     {kItemBookMenuFullScreen, kCmdFullScreen},
                                     {kItemBookMenuPrint, kCmdPrint}};

// Does nothing when the item or its first child is missing, so callers need not know which items
// the menu has.
void SetLabel(CBkMenu* menu, int id, const wchar_t* text) {
  if (IBkWnd* label = CBkMenu::GetItemFirstChild(menu, id)) label->SetText(text);
}

// Shows the check mark (second child) of the sub-menu's item at `checked` only.
void SetSubmenuChecks(CBkMenu* menu, int id, int count, int checked) {
  CBkMenuItem* item = CBkMenu::FindMenuItem(menu, id, 0);
  CBkMenu* sub = item ? item->GetSubmenu() : nullptr;
  if (!sub) return;
  // A `checked` outside 0 to count-1, such as -1, matches no item and so clears every mark in the
  // range.
  for (int i = 0; i < count; ++i) {
    if (IBkWnd* mark = CBkMenu::GetItemChildAt(sub, i, 1)) mark->SetVisible(i == checked, TRUE);
  }
}

}  // namespace

// Both menu objects exist from here on, so other methods use them without a null test. Their
// windows come only with CreateFromXml, which is why m_hWnd is tested instead.
BookViewMenus::BookViewMenus(IBookViewPanel& panel, IBookViewCommands& commands,
                             IFloatingAids& aids, IFloatBarState& floatBar, INotify* sink,
                             BookBiz* book, IZQFrame* frame)
    : m_panel(panel),
      m_commands(commands),
      m_aids(aids),
      m_floatBar(floatBar),
      m_sink(sink),
      m_book(book),
      m_frame(frame),
      m_selectionMenu(new CBkMenu()),
      m_rightClickMenu(new CBkMenu()) {}

BookViewMenus::~BookViewMenus() = default;

bool BookViewMenus::IsShowing() {
  for (CBkMenu* menu : {m_rightClickMenu.get(), m_selectionMenu.get()}) {
    if (menu->m_hWnd && ::IsWindowVisible(menu->m_hWnd)) return true;
  }
  return false;
}

// Destroys the window only; the menu object stays and can be created from XML again.
void BookViewMenus::CloseRightClickMenu() {
  if (m_rightClickMenu->m_hWnd && ::IsWindow(m_rightClickMenu->m_hWnd)) m_rightClickMenu->Destroy();
}

void BookViewMenus::ShowContextMenu() {
  m_aids.HideTips();
  m_floatBar.SendFloatBarAway();
  // No menu pops up when the builder returns null: no book, no view window, or the XML menu could
  // not be created.
  if (CBkMenu* menu = BuildContextMenu()) PlacePopupOnMonitor(GetMenuCursorPos(), menu, 1);
}

CBkMenu* BookViewMenus::BuildContextMenu() {
  if (!m_book) return nullptr;
  HWND view = m_panel.ViewWindow();
  if (!view) return nullptr;
  // HitTest expects the view's client coordinates, while the menu itself is later placed by the
  // screen position.
  POINT client = GetMenuCursorPos();
  ::ScreenToClient(view, &client);
  IZQFrame* frame = m_frame;
  int code = 0;
  // A missing frame or a failed test counts as hitting nothing, which leads to the general menu.
  if (!frame || FAILED(frame->HitTest(client.x, client.y, &code))) code = ZQ_HIT_NOTHING;
  CBkMenu* menu = nullptr;
  if (code == ZQ_HIT_SELECTION || code == ZQ_HIT_SEARCH_HIT || code == ZQ_HIT_IMAGE) {
    menu = m_selectionMenu.get();
    menu->SetNotify(m_sink);
    if (!menu->CreateFromXml(L"menu_book_rightclick_selecttext.xml", m_panel.MainWindow()))
      return nullptr;
    // One XML menu serves text and images, so the items that do not suit the hit are removed: over
    // an image the text copy goes, over a selection or search hit the two image items go.
    if (code == ZQ_HIT_IMAGE) {
      CBkMenu::DeleteMenuItem(menu, kItemBookCopyText);
    } else {
      CBkMenu::DeleteMenuItem(menu, kItemBookCopyImage);
      CBkMenu::DeleteMenuItem(menu, kItemBookSaveImage);
    }
  } else {
    menu = m_rightClickMenu.get();
    menu->SetNotify(m_sink);
    if (!menu->CreateFromXml(L"menu_book_rightclick.xml", m_panel.MainWindow())) return nullptr;
    AdjustRightClickMenu(menu);
  }
  return menu;
}

// Expects a non-null book, which BuildContextMenu has checked, and a menu just created from XML,
// with its items still complete. Labels name what a click will do, not the present state.
void BookViewMenus::AdjustRightClickMenu(CBkMenu* menu) {
  BookBiz* book = m_book;
  const int mode = m_panel.PageMode();
  const bool spread = mode == ZQ_PAGEMODE_DOUBLE;
  // In double-page mode the item is removed; otherwise a book with text selection on offers
  // dragging by hand, and the other way round.
  if (spread) CBkMenu::DeleteMenuItem(menu, kItemBookMouseMode);
  else SetLabel(menu, kItemBookMouseMode, book->GetTextSelect() ? L"手型拖动" : L"文本选择");
  if (m_commands.IsFullScreen()) SetLabel(menu, kItemBookMenuFullScreen, L"退出全屏");
  if (spread) {
    CBkMenu::DeleteMenuItem(menu, kItemBookFit);
  } else {
    const int fit = book->GetFitType();
    // Fit to width checks the first entry, fit to page the second, and any other fit gives -1, so
    // neither is checked.
    SetSubmenuChecks(menu, kItemBookFit, 2, fit == kFitWidth ? 0 : fit == kFitPage ? 1 : -1);
  }
  if (!book->IsPdf()) CBkMenu::DeleteMenuItem(menu, kItemBookRotate);
  if (book->IsTxt()) {
    if (mode == ZQ_PAGEMODE_SINGLE) SetLabel(menu, kItemBookPageMode, L"双页阅读");
    else if (spread) SetLabel(menu, kItemBookPageMode, L"单页阅读");
  } else {
    CBkMenu::DeleteMenuItem(menu, kItemBookPageMode);
  }
  // Colours count from 1 and menu positions from 0: colour 3 checks position 2, and a colour of 0
  // would check nothing.
  SetSubmenuChecks(menu, kItemBookBackground, 5, book->GetReadingColour() - 1);
  SetLabel(menu, kItemBookNavigation, m_commands.IsNavigationExpanded() ? L"隐藏导航栏" : L"显示导航栏");
  if (spread) CBkMenu::DeleteMenuItem(menu, kItemBookMenuPrint);
  ShowMenuKeyTexts(menu, kRightClickKeys);
}

// Returns 1 for every item, unknown ones included, so the notification counts as handled.
int BookViewMenus::RunMenuCommand(int item) {
  const wchar_t* source = L"ContentMenu";
  BookBiz* book = m_book;
  IZQFrame* frame = m_frame;
  BookList* list = BookList::Instance();
  switch (item) {
    case kItemBookMouseMode:
      if (book && list && ::IsWindow(m_panel.MainWindow())) {
        list->SetMouseMode(book->GetTextSelect() ? kMouseHand : kMouseTextSelect);
        // The book is asked again after the switch, so the report follows the state it holds then,
        // not the one the choice above was based on.
        m_commands.ReportClientFunction(book->GetTextSelect() ? L"SelectText" : L"SelectHand",
                                        source);
      }
      break;
    case kItemBookMenuSearch:
      m_commands.ToggleSearch();
      m_commands.ReportClientFunction(L"TextSearch", source);
      break;
    case kItemBookAddBookmark:
      m_commands.AddBookmark();
      m_commands.ReportClientFunction(L"AddBookMark", source);
      break;
    case kItemBookMenuFullScreen:
      if (m_commands.IsFullScreen()) {
        m_commands.LeaveFullScreen();
        m_commands.ReportClientFunction(L"ExitScreen", source);
      } else {
        m_commands.EnterFullScreen();
        m_commands.ReportClientFunction(L"FullScreen", source);
      }
      break;
    // A click on the parent item itself acts like its first entry, fit to width.
    case kItemBookFit:
    case kItemFitWidth:
      if (book && frame) {
        m_commands.ApplyFit(kFitWidth);
        m_commands.ReportClientFunction(L"WidthFit", source);
      }
      break;
    case kItemFitPage:
      if (book && frame) {
        m_commands.ApplyFit(kFitPage);
        m_commands.ReportClientFunction(L"PageFit", source);
      }
      break;
    case kItemBookPageMode:
      if (book && book->IsTxt()) {
        book->TogglePageMode();
        // Read after the toggle, so the report carries the mode just entered.
        m_commands.ReportClientFunction(m_panel.PageMode() == ZQ_PAGEMODE_DOUBLE ? L"PageMode1" : L"PageMode0",
                                        source);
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
        // The background ids must be consecutive in the order of the schemes: kItemBackgroundWhite
        // gives 1, the id two above it gives 3. The parent item counts as scheme 1.
        list->SetReadingColour(scheme);
        m_commands.ReportClientFunction((L"ReadGround" + std::to_wstring(scheme)).c_str(), source);
      }
      break;
    case kItemBookNavigation:
      m_commands.ToggleNavigation();
      break;
    case kItemBookMenuSnapshot:
      SnapshotWatch::Start(m_panel.MainWindow());
      m_commands.ReportClientFunction(L"Snapshot", source);
      break;
    case kItemBookMenuPrint: {
      // Printing goes to the current book of the list's owner, not to m_book, and is skipped if
      // any link of that chain is null.
      IBookListOwner* owner = list ? list->GetOwner() : nullptr;
      if (BookBiz* current = owner ? owner->CurrentBook() : nullptr) current->ShowPrint();
      break;
    }
    case kItemBookRotateClockwise:
    case kItemBookRotateCounterClockwise:
      m_commands.RunCommand(item == kItemBookRotateClockwise ? kCmdRotateClockwise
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
      m_commands.CopyText();
      m_commands.ReportClientFunction(L"TextCopy", source);
      break;
    case kItemBookCopyImage:
      m_commands.CopyImage();
      m_commands.ReportClientFunction(L"ImageCopy", source);
      break;
    case kItemBookSaveImage:
      if (m_book) m_commands.SaveImageAs();
      m_commands.ReportClientFunction(L"ImageSaveAs", source);
      break;
    default:
      break;
  }
  return 1;
}

// Returns -1 for a sender that is neither menu, 0 for other notifications from these menus, and 1
// once a command was run. The record and its sender must not be null.
int BookViewMenus::OnNotify(const BkNotifyRecord* record) {
  const int id = record->sender->GetID();
  if (id != kMenuBookRightClick && id != kMenuBookSelection) return -1;
  if (record->code != BKN_MENU_COMMAND) return 0;
  const int item = static_cast<int>(record->data);
  return id == kMenuBookRightClick ? RunMenuCommand(item) : RunSelectionCommand(item);
}
