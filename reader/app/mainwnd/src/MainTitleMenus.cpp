/*
 * Runs the four drop-down menus of the title bar as one group: opening one hides the others, and
 * while one is open, moving the pointer to another title switches to it. The position of a title
 * in kTitleMenus is also its slot in m_menus. m_openTitleId and m_openMenuId remember the last
 * opening, and TrackTitleMenu corrects the former on presses. Attach must come first, since
 * tracking stays off without a visible m_bar.
 */
#include "app/MainTitleMenus.h"

#include "app/MainLayoutIds.h"
#include "app/TitleMenuHost.h"
#include "ctl/BkMenu.h"
#include "effects/ToolkitHelpers.h"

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

// Control rectangles are in the window's client coordinates, so the screen point is converted
// before the test.
bool PointIn(CBkWnd* control, HWND window, POINT screen) {
  if (!control || !window) return false;
  POINT p = screen;
  ::ScreenToClient(window, &p);
  RECT r = {};
  control->GetRect(&r);
  return ::PtInRect(&r, p) != FALSE;
}

}  // namespace

MainTitleMenus::MainTitleMenus(ITitleMenuHost& host) : m_host(host) {}

MainTitleMenus::~MainTitleMenus() = default;

void MainTitleMenus::Attach(CBkWnd* bar, bool shown) {
  m_titles.clear();
  for (const TitleMenu& title : kTitleMenus) m_titles.push_back(title.button);
  m_bar = bar;
  if (m_bar) m_bar->SetVisible(shown, TRUE);
}

CBkMenu* MainTitleMenus::Menu(int menuId) const {
  for (int i = 0; i < 4; ++i)
    if (kTitleMenus[i].menu == menuId) return m_menus[i].get();
  return nullptr;
}

void MainTitleMenus::OpenTitleMenu(int titleId) {
  const TitleMenu* title = nullptr;
  int index = 0;
  for (; index < 4; ++index) {
    if (kTitleMenus[index].button == titleId) {
      title = &kTitleMenus[index];
      break;
    }
  }
  CBkWnd* button = m_host.Control(titleId);
  if (!title || !button) return;
  // Another title's menu gives way.
  for (int i = 0; i < 4; ++i) {
    // A menu slot may be empty or its window not yet created; both are checked before the handle
    // is used.
    if (i != index && m_menus[i] && m_menus[i]->m_hWnd && ::IsWindowVisible(m_menus[i]->m_hWnd))
      m_menus[i]->Show(false);
  }
  m_openTitleId = titleId;
  m_openMenuId = title->menu;
  RECT r = {};
  button->GetRect(&r);
  POINT p = {r.left, r.bottom};
  ::ClientToScreen(m_host.TitleBarWindow(), &p);
  CBkMenu* menu = m_host.BuildMenu(m_menus[index], title->layout);
  if (!menu) return;
  m_host.SetMenuStates(title->menu, menu);
  PlacePopupOnMonitor(p, menu, 1);
}

bool MainTitleMenus::Answers() {
  return !m_host.ReadsFullScreen() && m_bar && m_bar->IsVisible();
}

void MainTitleMenus::TrackTitleMenuMove(POINT screen) {
  if (m_openTitleId < 0 || !Answers()) return;
  CBkMenu* open = Menu(m_openMenuId);
  if (!open || !open->m_hWnd || !::IsWindowVisible(open->m_hWnd)) return;
  HWND window = m_host.TitleBarWindow();
  for (int id : m_titles) {
    CBkWnd* button = m_host.Control(id);
    // The open title is skipped, otherwise every move over it would click it again.
    if (id == m_openTitleId || !PointIn(button, window, screen)) continue;
    POINT p = screen;
    ::ScreenToClient(window, &p);
    // Switching goes through a simulated click on the button, so it takes the same route as a real
    // press.
    button->OnLButtonDown(MK_LBUTTON, p.x, p.y);
    button->OnLButtonUp(0, p.x, p.y, 1);
    return;
  }
}

void MainTitleMenus::TrackTitleMenu(POINT screen) {
  if (!Answers()) return;
  for (int id : m_titles) {
    if (PointIn(m_host.Control(id), m_host.TitleBarWindow(), screen)) {
      m_openTitleId = id;
      return;
    }
  }
  CBkWnd* previous = m_openTitleId >= 0 ? m_host.Control(m_openTitleId) : nullptr;
  m_openTitleId = -1;
  if (previous) {
    // The press landed outside every title, so the title that was open drops its highlighted look.
    previous->SetState(previous->GetState() & ~(BKS_HOVER | BKS_PRESSED));
    previous->Redraw();
  }
}
