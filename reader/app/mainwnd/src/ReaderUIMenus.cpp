// The main menu and the item states of the popup menus. Every popup is built again from its
// layout each time it opens (the title menus' bar and the recent submenus are parts of their
// own: MainTitleMenus, MainRecentList).
#include <stdio.h>

#include "app/BookBiz.h"
#include "app/MainCommands.h"
#include "app/MainMenuItems.h"
#include "app/MenuKeyTexts.h"
#include "app/ReaderUI.h"
#include "bk/BkControlRef.h"
#include "ctl/BkMenu.h"
#include "ctl/BkTabControl.h"
#include "effects/ToolkitHelpers.h"
#include "kit/Guard.h"

namespace {

// A null item is skipped, so an entry that the layout lacks needs no test at the call.
void Disable(CBkWnd* item, bool disabled) {
  if (item) item->SetDisable(disabled ? TRUE : FALSE);
}

CBkMenuItem* Item(CBkMenu* menu, int id) { return CBkMenu::FindMenuItem(menu, id, 0); }

CBkMenuBody* BodyOf(CBkMenu* menu) { return menu ? menu->GetBody() : nullptr; }

CBkMenuBody* SubmenuBody(CBkMenuItem* item) {
  return item && item->GetSubmenu() ? item->GetSubmenu()->GetBody() : nullptr;
}

// The check image (second child) of an entry.
void ShowCheck(CBkWnd* entry, bool shown) {
  // The cast gives null both for a null entry and for one that is no panel, and both are left as
  // they are.
  CBkPanel* panel = dynamic_cast<CBkPanel*>(entry);
  CBkWnd* check = panel ? panel->GetChildAt(1) : nullptr;
  if (check) check->SetVisible(shown ? TRUE : FALSE, FALSE);
}

CBkWnd* BodyChild(CBkMenuBody* body, int index) { return body ? body->GetChildAt(index) : nullptr; }

// The items of the main window's menus that show the key of their command (print 75, full
// screen 62 and search 55 are the view's commands).
struct MenuKeys {
  int menu;
  MenuKeyItem key;
};
// A menu may have several rows: the main menu's two make SetMenuStates call ShowMenuKeyTexts
// twice, with one key each time.
const MenuKeys kMenuKeys[] = {
    {kMenuMain, {kItemOpen, kHotkeyOpen}},          {kMenuMain, {kItemPrint, 75}},
    {kMenuTitleFile, {kItemFileOpen, kHotkeyOpen}}, {kMenuTitleFile, {kItemFilePrint, 75}},
    {kMenuTitleView, {kItemViewFullScreen, 62}},    {kMenuTitleTool, {kItemToolSearch, 55}},
};

}  // namespace

// The menu object in the slot is reused while its content is loaded again, so item states have to
// be set after each build. Null means no window or a failed load; the slot keeps ownership of what
// is returned.
CBkMenu* ReaderUI::BuildMenu(std::unique_ptr<CBkMenu>& slot, const wchar_t* layout) {
  if (!m_hWnd) return nullptr;
  if (!slot) slot.reset(new CBkMenu());
  slot->SetNotify(static_cast<INotify*>(this));
  if (!slot->CreateFromXml(layout, m_hWnd)) return nullptr;
  slot->SetNotify(static_cast<INotify*>(this));
  return slot.get();
}

// Null for one of the window's own menus that has not been made yet. Ids other than the five here
// are passed to the title menus.
CBkMenu* ReaderUI::GetMenu(int menuId) const {
  switch (menuId) {
    case kMenuMain: return m_mainMenu.get();
    case kMenuZoomFit: return m_zoomFitMenu.get();
    case kMenuBackground: return m_backgroundMenu.get();
    case kMenuZoomScale: return m_zoomScaleMenu.get();
    case kMenuTab: return m_tabMenu.get();
    default: return m_titleMenus.Menu(menuId);
  }
}

void ReaderUI::ShowMainMenu() {
  CBkWnd* button = Control(kMainMenuButton);
  if (!button) return;
  CBkMenu* menu = BuildMenu(m_mainMenu, L"menu_main.xml");
  if (!menu) return;
  SetMenuStates(kMenuMain, menu);
  RECT r = {};
  button->GetRect(&r);
  // The lower left corner of the button, then turned from client into screen coordinates: with the
  // client area at (100, 200), a button with left 10 and bottom 40 gives (110, 240).
  POINT p = {r.left, r.bottom};
  ::ClientToScreen(m_hWnd, &p);
  PlacePopupOnMonitor(p, menu, 1);
}

void ReaderUI::SetMenuStates(int menuId, CBkMenu* menu) {
  if (!menu) return;
  kit::GuardedRun([&] {
    for (const MenuKeys& row : kMenuKeys)
      if (row.menu == menuId) ShowMenuKeyTexts(menu, &row.key, 1);
    BookBiz* book = CurrentBook();
    // The open count and the current book are tested separately, so the code below also copes with
    // open books while none is current; the mode is then -1.
    const bool open = m_books && m_books->GetCount() > 0;
    const int mode = book ? book->GetPageMode() : -1;
    const bool twoPages = mode == ZQ_PAGEMODE_DOUBLE;
    const bool noPrint = !open || (book && twoPages);
    const bool noPdfText = !open || !book || !book->IsPdf();
    switch (menuId) {
      case kMenuMain:
        Disable(Item(menu, kItemPrint), noPrint);
        Disable(Item(menu, kItemPdfToText), noPdfText);
        m_recentList.FillRecentSubmenu(SubmenuBody(Item(menu, kItemRecent)));
        break;
      case kMenuTitleFile: {
        CBkMenuBody* body = BodyOf(menu);
        // Print and the recent submenu are found by position here, as second and fifth child, so
        // reordering the file menu's layout would move these states to other entries.
        Disable(BodyChild(body, 1), noPrint);
        Disable(Item(menu, kItemFilePdfToText), noPdfText);
        m_recentList.FillRecentSubmenu(SubmenuBody(dynamic_cast<CBkMenuItem*>(BodyChild(body, 4))));
        break;
      }
      case kMenuTitleView: {
        CBkMenuItem* modeItem = Item(menu, kItemViewPageMode);
        Disable(Item(menu, kItemViewFullScreen), !open);
        Disable(modeItem, !open);
        Disable(Item(menu, kItemViewBackground), !open);
        if (!open) break;
        CBkMenuBody* colours = SubmenuBody(Item(menu, kItemViewBackground));
        const int scheme = book ? book->GetReadingColour() : 0;
        // Colour schemes count from 1 and entries from 0: scheme 3 checks entry 2, and 0, used
        // without a book, checks none.
        for (int i = 0; i < 5; ++i) ShowCheck(BodyChild(colours, i), scheme == i + 1);
        CBkPanel* second = dynamic_cast<CBkPanel*>(BodyChild(BodyOf(menu), 1));
        CBkWnd* label = second ? second->GetChildAt(0) : nullptr;
        if (mode == ZQ_PAGEMODE_SINGLE) {
          // The label names the mode the entry switches to, not the present one. From single page
          // the switch stays enabled for text books and is greyed for other kinds.
          if (label) label->SetText(L"双页阅读");
          if (book && !book->IsTxt()) Disable(modeItem, true);
        } else if (twoPages) {
          if (label) label->SetText(L"单页阅读");
        }
        break;
      }
      case kMenuTitleTool: {
        CBkMenuItem* zoom = Item(menu, kItemToolZoom);
        for (int id : {kItemToolMouseMode, kItemToolSnapshot, kItemToolSearch, kItemToolZoom,
                       kItemToolSettings})
          Disable(Item(menu, id), !open);
        if (!open) {
          // The loop above has disabled all five entries; the settings stay available without an
          // open book.
          Disable(Item(menu, kItemToolSettings), false);
          break;
        }
        CBkMenuBody* steps = SubmenuBody(zoom);
        Disable(BodyChild(steps, 0), twoPages || (book && book->IsAtZoomLimit(true)));
        Disable(BodyChild(steps, 1), twoPages || (book && book->IsAtZoomLimit(false)));
        CBkPanel* first = dynamic_cast<CBkPanel*>(BodyChild(BodyOf(menu), 0));
        CBkWnd* label = first ? first->GetChildAt(0) : nullptr;
        if (label) label->SetText(book && book->GetTextSelect() ? L"手型拖动" : L"文本选择");
        // Has to come after the loop, which has just enabled both entries.
        if (twoPages) {
          Disable(zoom, true);
          Disable(Item(menu, kItemToolMouseMode), true);
        }
        break;
      }
      default:
        break;
    }
  });
}
