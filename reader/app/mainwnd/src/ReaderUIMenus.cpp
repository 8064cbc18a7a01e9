// The title menu bar, the main menu, the item states of the popup menus and the recent
// submenus. Every popup is built again from its layout each time it opens.
#include <stdio.h>

#include "app/BookBiz.h"
#include "app/BookUI.h"
#include "app/ReaderUI.h"
#include "bk/BkControlRef.h"
#include "ctl/BkMenu.h"
#include "ctl/BkTabControl.h"
#include "effects/ToolkitHelpers.h"
#include "kit/Guard.h"

namespace {

struct TitleMenu {
  int button;
  int menu;
  const wchar_t* layout;
};
const TitleMenu kTitleMenus[4] = {
    {kTitleFile, kMenuTitleFile, L"title_menu_file.xml"},
    {kTitleView, kMenuTitleView, L"title_menu_view.xml"},
    {kTitleTool, kMenuTitleTool, L"title_menu_tool.xml"},
    {kTitleHelp, kMenuTitleHelp, L"title_menu_help.xml"},
};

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
  CBkPanel* panel = dynamic_cast<CBkPanel*>(entry);
  CBkWnd* check = panel ? panel->GetChildAt(1) : nullptr;
  if (check) check->SetVisible(shown ? TRUE : FALSE, FALSE);
}

CBkWnd* BodyChild(CBkMenuBody* body, int index) { return body ? body->GetChildAt(index) : nullptr; }

bool PointIn(CBkWnd* control, HWND window, POINT screen) {
  if (!control || !window) return false;
  POINT p = screen;
  ::ScreenToClient(window, &p);
  RECT r = {};
  control->GetRect(&r);
  return ::PtInRect(&r, p) != FALSE;
}

}  // namespace

int AppendMenuItem(CBkMenuBody* body, int id) {
  if (!body || !body->Template(0)) return -1;
  CBkMenuItem* item = body->CreateItem(BKMIT_ITEM);
  if (!item) return -1;
  if (!item->Load(body->Template(0))) {
    GiveBackControl(item);
    return -1;
  }
  item->SetID(id);
  body->AppendChild(item);
  return body->GetChildCount() - 1;
}

CBkMenu* ReaderUI::BuildMenu(std::unique_ptr<CBkMenu>& slot, const wchar_t* layout) {
  if (!m_hWnd) return nullptr;
  if (!slot) slot.reset(new CBkMenu());
  slot->SetNotify(static_cast<INotify*>(this));
  if (!slot->CreateFromXml(layout, m_hWnd)) return nullptr;
  slot->SetNotify(static_cast<INotify*>(this));
  return slot.get();
}

CBkMenu* ReaderUI::GetMenu(int menuId) const {
  switch (menuId) {
    case kMenuMain: return m_mainMenu.get();
    case kMenuZoomFit: return m_zoomFitMenu.get();
    case kMenuBackground: return m_backgroundMenu.get();
    case kMenuZoomScale: return m_zoomScaleMenu.get();
    case kMenuTab: return m_tabMenu.get();
    case kMenuTitleFile: return m_titleMenus[0].get();
    case kMenuTitleView: return m_titleMenus[1].get();
    case kMenuTitleTool: return m_titleMenus[2].get();
    case kMenuTitleHelp: return m_titleMenus[3].get();
    default: return nullptr;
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
  POINT p = {r.left, r.bottom};
  ::ClientToScreen(m_hWnd, &p);
  PlacePopupOnMonitor(p, menu, 1);
}

void ReaderUI::OpenTitleMenu(int titleId) {
  const TitleMenu* title = nullptr;
  int index = 0;
  for (; index < 4; ++index) {
    if (kTitleMenus[index].button == titleId) {
      title = &kTitleMenus[index];
      break;
    }
  }
  CBkWnd* button = Control(titleId);
  if (!title || !button) return;
  // Another title's menu gives way.
  for (int i = 0; i < 4; ++i) {
    if (i != index && m_titleMenus[i] && m_titleMenus[i]->m_hWnd &&
        ::IsWindowVisible(m_titleMenus[i]->m_hWnd))
      m_titleMenus[i]->Show(false);
  }
  m_openTitleId = titleId;
  m_openTitleMenuId = title->menu;
  RECT r = {};
  button->GetRect(&r);
  POINT p = {r.left, r.bottom};
  ::ClientToScreen(m_hWnd, &p);
  CBkMenu* menu = BuildMenu(m_titleMenus[index], title->layout);
  if (!menu) return;
  SetMenuStates(title->menu, menu);
  PlacePopupOnMonitor(p, menu, 1);
}

void ReaderUI::TrackTitleMenuMove(POINT screen) {
  if (m_openTitleId < 0 || !m_menuBar || !m_menuBar->IsVisible()) return;
  BookUI* view = dynamic_cast<BookUI*>(CurrentBook() ? CurrentBook()->GetView() : nullptr);
  if (view && view->IsFullScreen()) return;
  CBkMenu* open = GetMenu(m_openTitleMenuId);
  if (!open || !open->m_hWnd || !::IsWindowVisible(open->m_hWnd)) return;
  for (int id : m_titleButtons) {
    CBkWnd* button = Control(id);
    if (id == m_openTitleId || !PointIn(button, m_hWnd, screen)) continue;
    POINT p = screen;
    ::ScreenToClient(m_hWnd, &p);
    button->OnLButtonDown(MK_LBUTTON, p.x, p.y);
    button->OnLButtonUp(0, p.x, p.y, 1);
    return;
  }
}

void ReaderUI::TrackTitleMenu(POINT screen) {
  BookUI* view = dynamic_cast<BookUI*>(CurrentBook() ? CurrentBook()->GetView() : nullptr);
  if ((view && view->IsFullScreen()) || !m_menuBar || !m_menuBar->IsVisible()) return;
  for (int id : m_titleButtons) {
    if (PointIn(Control(id), m_hWnd, screen)) {
      m_openTitleId = id;
      return;
    }
  }
  CBkWnd* previous = m_openTitleId >= 0 ? Control(m_openTitleId) : nullptr;
  m_openTitleId = -1;
  if (previous) {
    previous->SetState(previous->GetState() & ~(BKS_HOVER | BKS_PRESSED));
    previous->Redraw();
  }
}

void ReaderUI::FillRecentSubmenu(CBkMenuBody* body) {
  if (!body) return;
  m_menuRecent.clear();
  int count = kRecentShown;
  m_books->ReadHistory(&count, &m_menuRecent);
  if (m_menuRecent.size() > static_cast<size_t>(kRecentShown)) m_menuRecent.resize(kRecentShown);
  for (size_t i = 0; i < m_menuRecent.size(); ++i) {
    int at = AppendMenuItem(body, kRecentMenuFirstId + static_cast<int>(i));
    CBkWnd* item = at >= 0 ? body->GetChildAt(at) : nullptr;
    if (!item) continue;
    wchar_t text[600];
    swprintf(text, 600, L"%d. %ls", static_cast<int>(i) + 1,
             m_menuRecent[i].name.GetString());
    if (CBkPanel* panel = dynamic_cast<CBkPanel*>(item)) {
      if (CBkWnd* label = panel->GetChildAt(0)) label->SetText(text);
    }
    CBkWnd::SetToolTipText(item, m_menuRecent[i].local_path);
  }
  if (m_menuRecent.empty()) {
    int at = AppendMenuItem(body, kRecentMenuFirstId);
    if (CBkWnd* item = at >= 0 ? body->GetChildAt(at) : nullptr) {
      if (CBkPanel* panel = dynamic_cast<CBkPanel*>(item)) {
        if (CBkWnd* label = panel->GetChildAt(0)) label->SetText(L"");
      }
      item->SetDisable(TRUE);
    }
  }
}

int ReaderUI::OpenMenuRecentEntry(int index, int entry) {
  if (index < 0 || index >= static_cast<int>(m_menuRecent.size())) return 0;
  const CWString path = m_menuRecent[static_cast<size_t>(index)].local_path;
  return OpenDocument(path, entry);
}

void ReaderUI::SetMenuStates(int menuId, CBkMenu* menu) {
  if (!menu) return;
  kit::GuardedRun([&] {
    BookBiz* book = CurrentBook();
    const bool open = m_books && m_books->GetCount() > 0;
    const int mode = book ? book->GetPageMode() : -1;
    const bool twoPages = mode == ZQ_PAGEMODE_DOUBLE;
    const bool noPrint = !open || (book && twoPages);
    const bool noPdfText = !open || !book || !book->IsPdf();
    switch (menuId) {
      case kMenuMain:
        Disable(Item(menu, 1003), noPrint);
        Disable(Item(menu, 1011), noPdfText);
        FillRecentSubmenu(SubmenuBody(Item(menu, 1002)));
        break;
      case kMenuTitleFile: {
        CBkMenuBody* body = BodyOf(menu);
        Disable(BodyChild(body, 1), noPrint);
        Disable(Item(menu, 10615), noPdfText);
        FillRecentSubmenu(SubmenuBody(dynamic_cast<CBkMenuItem*>(BodyChild(body, 4))));
        break;
      }
      case kMenuTitleView: {
        CBkMenuItem* modeItem = Item(menu, 10622);
        Disable(Item(menu, 10621), !open);
        Disable(modeItem, !open);
        Disable(Item(menu, 10623), !open);
        if (!open) break;
        CBkMenuBody* colours = SubmenuBody(Item(menu, 10623));
        const int scheme = book ? book->GetReadingColour() : 0;
        for (int i = 0; i < 5; ++i) ShowCheck(BodyChild(colours, i), scheme == i + 1);
        CBkPanel* second = dynamic_cast<CBkPanel*>(BodyChild(BodyOf(menu), 1));
        CBkWnd* label = second ? second->GetChildAt(0) : nullptr;
        if (mode == ZQ_PAGEMODE_SINGLE) {
          if (label) label->SetText(L"双页阅读");
          if (book && !book->IsTxt()) Disable(modeItem, true);
        } else if (twoPages) {
          if (label) label->SetText(L"单页阅读");
        }
        break;
      }
      case kMenuTitleTool: {
        CBkMenuItem* zoom = Item(menu, 10634);
        for (int id : {10631, 10632, 10633, 10634, 10637}) Disable(Item(menu, id), !open);
        if (!open) {
          Disable(Item(menu, 10637), false);
          break;
        }
        CBkMenuBody* steps = SubmenuBody(zoom);
        Disable(BodyChild(steps, 0), twoPages || (book && book->IsAtZoomLimit(true)));
        Disable(BodyChild(steps, 1), twoPages || (book && book->IsAtZoomLimit(false)));
        CBkPanel* first = dynamic_cast<CBkPanel*>(BodyChild(BodyOf(menu), 0));
        CBkWnd* label = first ? first->GetChildAt(0) : nullptr;
        if (label) label->SetText(book && book->GetTextSelect() ? L"手型拖动" : L"文本选择");
        if (twoPages) {
          Disable(zoom, true);
          Disable(Item(menu, 10631), true);
        }
        break;
      }
      default:
        break;
    }
  });
}
