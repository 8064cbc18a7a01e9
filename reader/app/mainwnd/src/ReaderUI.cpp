// The main window object: the objects it makes, its hooks, window messages, the message filter,
// placement, the close and minimise actions and the exit sequence.
#include "app/ReaderUI.h"

#include <stdio.h>
#include <time.h>
#include <wchar.h>

#include "app/BookBiz.h"
#include "app/BookMarkTip.h"
#include "app/BookTipUI.h"
#include "app/FullScreenReadUI.h"
#include "app/IntroTip.h"
#include "app/MoreBookListUI.h"
#include "app/ReaderMessageBox.h"
#include "app/ReaderPaths.h"
#include "app/SettingBiz.h"
#include "app/Snapshot.h"
#include "ctl/BkImageBtnWnd.h"
#include "ctl/BkMenu.h"
#include "ctl/BkTabControl.h"
#include "dialog/BkTransRealLayer.h"
#include "dialog/HostServices.h"
#include "kit/Guard.h"
#include "winlayer/FileChooser.h"

namespace {

// Set by the constructor and cleared by the destructor only if it still points to the object being
// destroyed, so a newer window's entry survives.
ReaderUI* s_instance = nullptr;

// The program's icon group (the tray's icon too).
constexpr int kProgramIconId = 107;

// Returns the fallback when there are no settings or the read fails, so each caller decides what
// an unset value means.
int UiInt(int uiId, int fallback) {
  int value = fallback;
  CSettingBiz* settings = CSettingBiz::Instance();
  if (!settings || !settings->GetInt(uiId, &value)) return fallback;
  return value;
}

void SetUiString(int uiId, const wchar_t* value) {
  CSettingBiz* settings = CSettingBiz::Instance();
  CZVString text;
  if (!settings || !text) return;
  text->SetString(value);
  settings->SetString(uiId, text.p);
}

IBookView* ViewOf(BookBiz* book) { return book ? book->GetView() : nullptr; }

void SetButtonSkin(CBkWnd* button, const char* skin) {
  if (button) button->SetAttribute("skin", skin, 0);
  if (button) button->Redraw();
}

POINT ScreenPointOf(const MSG* msg) {
  // The casts to short keep the sign: on a monitor left of the primary one a low word of 0xFFF6
  // means -10, not 65526. Without a window the point is taken to be in screen coordinates already.
  POINT p = {static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
  if (msg->hwnd) ::ClientToScreen(msg->hwnd, &p);
  return p;
}

// The first-run tips react to a key (at the cursor) or a left press (at its point).
void TipsReactTo(const MSG* msg) {
  IntroTipSet* tips = IntroTipSet::Instance();
  if (!tips) return;
  POINT p = {};
  if (msg->message == WM_LBUTTONDOWN)
    p = ScreenPointOf(msg);
  else if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN)
    ::GetCursorPos(&p);
  else
    return;
  tips->OnInput(p.x, p.y);
}

MessageBoxRunner s_boxRunner = nullptr;

}  // namespace

const wchar_t kTrayWindowTitle[] = L"FolianVespTray";
const wchar_t kProductDisplayName[] = L"福莲阅读器轻享版";

void SetMessageBoxRunner(MessageBoxRunner runner) { s_boxRunner = runner; }

int RunReaderMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, int kind,
                        int style) {
  // An installed runner replaces the dialog entirely and its result is returned unchanged.
  if (s_boxRunner) return s_boxRunner(owner, text, caption, kind, style);
  ReaderMessageBox box(text, caption, kind, style);
  return box.RunModal(L"messagebox.xml", owner);
}

// The first two members receive this object as their host while it is still under construction.
// That works because their constructors store the reference and call nothing on it.
ReaderUI::ReaderUI()
    : m_recentList(static_cast<IRecentListHost&>(*this)),
      m_titleMenus(static_cast<ITitleMenuHost&>(*this)),
      m_books(new BookList()),
      m_fullScreen(new FullScreenReadUI()),
      m_markTip(new BookMarkTip()),
      m_tipWindow(new BookTipUI()),
      m_introTips(new IntroTipSet()) {
  s_instance = this;
  m_books->SetOwner(this);
}

ReaderUI::~ReaderUI() {
  kit::GuardedRun([this] {
    // Books close while the window and the list still exist.
    if (m_hWnd && ::IsWindow(m_hWnd)) OnDestroy();
    // The tips and the full-screen window go before the books close (the members' order).
    m_introTips.reset();
    m_tipWindow.reset();
    m_markTip.reset();
    m_fullScreen.reset();
    // Still needed when the window had already gone and OnDestroy was skipped above.
    m_books->CloseAll();
    FlushHistory();
  });
  if (s_instance == this) s_instance = nullptr;
}

ReaderUI* ReaderUI::Instance() { return s_instance; }

CBkWnd* ReaderUI::Control(int id) { return FindChildById(id); }

void ReaderUI::ReadRecentHistory(int* count, std::vector<COpenHistoryVesp>* out) {
  // Without a book list, count and out keep the values the caller gave them.
  if (m_books) m_books->ReadHistory(count, out);
}

bool ReaderUI::ReadsFullScreen() {
  BookBiz* book = CurrentBook();
  IBookView* view = book ? book->GetView() : nullptr;
  return view && view->IsFullScreen();
}

BookBiz* ReaderUI::CurrentBook() {
  return m_tabStrip ? BookAt(m_tabStrip->GetCurSel()) : nullptr;
}

// ---- hooks

int ReaderUI::RegisterDropTarget() {
  // All the set-up of the window hangs on this hook, so it runs as a side effect of registering
  // the drop target.
  OnCreated();
  return m_dropRegistered ? 1 : 0;
}

void ReaderUI::OnCreated() {
  kit::GuardedRun([this] {
    if (CSettingBiz* settings = CSettingBiz::Instance()) {
      if (IZQConfMgr* conf = settings->ConfMgr()) conf->AddListener(m_hWnd);
    }
    HINSTANCE module = ::GetModuleHandleW(nullptr);
    m_bigIcon.Reset(static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(kProgramIconId),
                                                    IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
                                                    ::GetSystemMetrics(SM_CYICON), 0)));
    m_smallIcon.Reset(static_cast<HICON>(::LoadImageW(module, MAKEINTRESOURCEW(kProgramIconId),
                                                      IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                                      ::GetSystemMetrics(SM_CYSMICON), 0)));
    // WM_SETICON does not hand over ownership: m_bigIcon and m_smallIcon must keep the handles
    // alive as long as the window uses them.
    if (m_bigIcon)
      ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon.Get()));
    if (m_smallIcon)
      ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon.Get()));

    for (int id : kMainNotifySources) {
      if (CBkWnd* control = Control(id)) control->SetNotify(static_cast<INotify*>(this));
    }
    m_tabStrip = dynamic_cast<CBkTabControl*>(Control(kMainTabStrip));
    if (m_tabStrip) m_tabStrip->SetNotify(static_cast<INotify*>(this));

    UpdateDocumentControls(0);
    if (!m_tabStrip || m_tabStrip->GetItemCount() == 0) {
      m_startPage = Control(kMainStartPage);
      m_readingArea = Control(kMainReadingArea);
      m_recentList.RefreshRecentList();
      ShowStartPage(true);
    }
    m_toolBar = Control(kMainToolBar);
    m_toolBarNeighbour = Control(kMainToolBarNeighbour);

    m_books->SetMainWindow(m_hWnd);
    if (CSettingBiz* settings = CSettingBiz::Instance()) {
      settings->LoadHotkeys();
      // The window has to be set before registering, because RegisterGlobalHotkeys is not told
      // which window the keys belong to.
      CSettingBiz::SetHotkeyWindow(m_hWnd);
      settings->RegisterGlobalHotkeys(true);
    }
    // The qualified call reaches the base class; an unqualified one would enter this class's
    // override and run OnCreated again.
    CBkDialog::RegisterDropTarget();

    m_titleMenus.Attach(Control(kMainMenuBar), UiInt(kUiMainMenuShow, 0) == 1);
    // Set last: until then WM_MOVE and WM_SIZE do not reach the current view.
    m_initialised = true;
  });
}

void ReaderUI::RestorePlacement(bool show) {
  if (!m_hWnd) return;
  // A maximised window is restored by a posted command, so it is handled after the current call
  // returns, and the stored rectangle is not applied.
  if (UiInt(kUiMainWinZoomed, 0) == 1) {
    ::PostMessageW(m_hWnd, WM_SYSCOMMAND, 0xF032, 0);
    return;
  }
  RECT stored = {};
  // A rectangle whose right and bottom are both zero counts as nothing stored, and the window
  // keeps its present place.
  if (!ReadWindowPosSetting(&stored) || (stored.right == 0 && stored.bottom == 0)) return;
  MONITORINFO info = {sizeof(info)};
  // The nearest monitor is found even if the rectangle lies on none. A stored span of 2000 to 2800
  // may then be compared with a monitor of 0 to 1920, where the right edge fails the test below. A
  // rectangle reaching across two monitors is refused as well.
  HMONITOR monitor = ::MonitorFromRect(&stored, MONITOR_DEFAULTTONEAREST);
  if (!monitor || !::GetMonitorInfoW(monitor, &info)) return;
  const RECT& m = info.rcMonitor;
  // A rectangle left over from a monitor that has gone is not restored.
  if (stored.left < m.left || stored.top < m.top || stored.right > m.right ||
      stored.bottom > m.bottom || stored.right <= stored.left || stored.bottom <= stored.top)
    return;
  ::SetWindowPos(m_hWnd, nullptr, stored.left, stored.top, stored.right - stored.left,
                 stored.bottom - stored.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

int ReaderUI::OnShow(BOOL show) {
  if (IBookView* view = ViewOf(CurrentBook())) view->SetActive(show != FALSE);
  OfferOpenTip();
  return 0;
}

int ReaderUI::Release() {
  // Clean-up comes before the base class's release, while the window's members can still be used.
  OnDestroy();
  return CBkDialog::Release();
}

void ReaderUI::OnDestroy() {
  if (m_destroyed) return;
  // WM_DESTROY, Release and the destructor can all lead here. The flag is raised before any work,
  // so a second call, even one made during the first, returns at once.
  m_destroyed = true;
  kit::GuardedRun([this] {
    m_moreBookList.reset();
    if (m_books) {
      // Books close while they still know the main window; the handle is taken from them
      // afterwards.
      m_books->CloseAll();
      m_books->SetMainWindow(nullptr);
    }
    // The keys are released only if they still belong to this window, and before the handle is
    // cleared, the reverse of the order in OnCreated.
    if (CSettingBiz::HotkeyWindow() == m_hWnd) {
      if (CSettingBiz* settings = CSettingBiz::Instance()) settings->RegisterGlobalHotkeys(false);
      CSettingBiz::SetHotkeyWindow(nullptr);
    }
    m_initialised = false;
    // The window lets go of the icons first, because the resets below would otherwise leave it
    // with destroyed handles.
    if (m_hWnd && ::IsWindow(m_hWnd)) {
      ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, 0);
      ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, 0);
    }
    m_bigIcon.Reset();
    m_smallIcon.Reset();
    // The tab strip and its pages go with the tree.
    m_tabStrip = nullptr;
    // These pointers do not own their controls, so they are cleared rather than deleted.
    m_startPage = m_readingArea = m_toolBar = m_toolBarNeighbour = nullptr;
    m_titleMenus.Detach();
  });
}

int ReaderUI::CancelFileDialog() {
  // A result of 1 means no dialog was open; 0 means one was asked to cancel and the caller must
  // try again later.
  if (!m_fileDialog) return 1;
  // The pointer stays until the dialog's run returns: the exit retries until then.
  m_fileDialog->Cancel();
  return 0;
}

// ---- window messages

BOOL ReaderUI::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                    LRESULT& lResult, DWORD dwMsgMapID) {
  BOOL handled = TRUE;
  LRESULT result = 0;
  // A message ends here only if both mine and handled are still true. Clearing mine lets the base
  // dialog process it too, even after work was done for it.
  bool mine = true;
  kit::GuardedRun([&] {
    switch (uMsg) {
      case WM_MOVE:
        // The layer window follows the position alone; SWP_NOSIZE makes the zero width and height
        // irrelevant.
        if (m_layerWindow && m_layerWindow->m_hWnd) {
          RECT r = {};
          ::GetWindowRect(hWnd, &r);
          ::SetWindowPos(m_layerWindow->m_hWnd, nullptr, r.left, r.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (m_initialised) {
          if (IBookView* view = ViewOf(CurrentBook())) view->OnViewResized();
        }
        mine = false;
        break;
      case WM_SIZE:
        OnWindowSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        mine = false;
        break;
      case WM_NCHITTEST: {
        POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::ScreenToClient(hWnd, &p);
        result = HitTestEdges(p);
        CBkWnd* caption = Control(kMainCaption);
        RECT r = {};
        if (caption) caption->GetRect(&r);
        // Edges win over the caption, so the window can still be resized where the two overlap.
        // HTCAPTION lets the system drag the window by a control that is really part of the client
        // area.
        if (result == HTCLIENT && caption && ::PtInRect(&r, p)) result = HTCAPTION;
        break;
      }
      case WM_NCLBUTTONDOWN:
        mine = false;
        break;
      case WM_KILLFOCUS:
        // For this message wParam is the window gaining the focus, so the menus are tracked only
        // when focus returns to the same window.
        if (reinterpret_cast<HWND>(wParam) == hWnd) {
          POINT c = {};
          ::GetCursorPos(&c);
          m_titleMenus.TrackTitleMenu(c);
        }
        break;
      case WM_SYSCOMMAND:
        result = OnSysCommand(wParam, handled);
        if (!handled) mine = false;
        break;
      // The tick is posted again under another message, so its work runs from the queue later and
      // not inside the timer message.
      case WM_TIMER:
        ::PostMessageW(hWnd, MessageTimerRelay, wParam, lParam);
        result = 1;
        break;
      case MessageTimerRelay:
        result = OnTimerRelay(wParam, lParam);
        break;
      case MessageExtentChanged:
        result = OnExtentChanged(wParam, lParam);
        break;
      case MessageAttachOpened:
        AttachOpened();
        break;
      case MessageSettingChanged:
        result = OnSettingChanged(wParam, lParam);
        break;
      case MessageOpenFiles:
        result = OnOpenFiles(wParam, lParam);
        break;
      case MessageExit:
      case MessageUpdateNotify2:
        Exit();
        break;
      case WM_DESTROY:
        // Clean-up runs before the base dialog sees the message, because mine is cleared only to
        // pass it on afterwards.
        OnDestroy();
        mine = false;
        break;
      default:
        mine = false;
    }
  });
  if (mine && handled) {
    lResult = result;
    return TRUE;
  }
  return CBkDialog::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}

void ReaderUI::OnWindowSize(UINT type, int cx, int) {
  CBkWnd* maximize = Control(kMainMaximize);
  // Minimising matches neither branch, so m_maximized and the button keep the state the window
  // will return to.
  if (type == SIZE_MAXIMIZED) {
    SetButtonSkin(maximize, "btn.sys.restore");
    m_maximized = true;
  } else if (type == SIZE_RESTORED) {
    SetButtonSkin(maximize, "btn.sys.max");
    m_maximized = false;
  }
  // The dialog's own size handling runs after this (the message is not handled here).
  if (m_toolBar && m_toolBarNeighbour) {
    RECT n = {}, t = {};
    m_toolBarNeighbour->GetRect(&n);
    m_toolBar->GetRect(&t);
    // With a neighbour 500 wide and a tool bar 400 wide, a client width of 899 hides the bar and
    // 900 shows it. The comparison below avoids calling SetVisible while nothing changes.
    const int needed = (n.right - n.left) + (t.right - t.left);
    const bool show = cx >= needed;
    if ((m_toolBar->IsVisible() != FALSE) != show) m_toolBar->SetVisible(show, TRUE);
  }
  if (m_initialised) {
    if (IBookView* view = ViewOf(CurrentBook())) view->OnViewResized();
  }
}

LRESULT ReaderUI::OnSysCommand(WPARAM command, BOOL& handled) {
  handled = FALSE;
  // The system uses the low four bits of the command itself, so they are masked off. The 0xF032
  // posted by RestorePlacement becomes 0xF030, SC_MAXIMIZE, and the 0xF022 posted by
  // OnMinimizeButton becomes 0xF020, SC_MINIMIZE.
  switch (command & 0xFFF0) {
    case SC_CLOSE:
      handled = TRUE;
      // The print dialog's preview is cancelled there, then the close-button action runs.
      m_books->CloseWindowAction();
      return 0;
    case SC_MINIMIZE:
      // The command stays unhandled, so the base dialog processes it whether or not the tray was
      // notified.
      if (UiInt(kUiActionOnMin, 1) == 0) HideToTray();
      return 0;
    case SC_MAXIMIZE:
      if (CBkWnd* button = Control(kMainMaximize)) {
        // A minimised window is left to the base dialog's processing, and the button and
        // m_maximized do not change here.
        if (!::IsIconic(m_hWnd)) {
          SetButtonSkin(button, "btn.sys.restore");
          // Maximising goes through m_monitor and the system command is then swallowed, so the
          // window's state has to be asked of m_monitor as well as of IsZoomed.
          m_monitor.Maximize(m_hWnd);
          m_maximized = true;
          handled = TRUE;
        }
      }
      return 0;
    case SC_RESTORE:
      if (CBkWnd* button = Control(kMainMaximize)) {
        if (!::IsIconic(m_hWnd)) {
          SetButtonSkin(button, "btn.sys.max");
          m_monitor.Restore(m_hWnd);
          m_maximized = false;
          handled = TRUE;
        }
      }
      return 0;
    default:
      return 0;
  }
}

bool ReaderUI::HideToTray() {
  // The tray is found by its window title, so kTrayWindowTitle must match the title that window
  // was created with. Without it nothing is posted and the result is false.
  HWND tray = ::FindWindowW(nullptr, kTrayWindowTitle);
  if (!tray) return false;
  ::PostMessageW(tray, MessageHideMainWindow, 0, 0);
  return true;
}

void ReaderUI::OnCloseButton() {
  // An unset value counts as 0 and hides the window instead of exiting.
  if (UiInt(kUiActionOnClose, 0) != 0)
    Exit();
  else
    HideToTray();
}

void ReaderUI::OnMinimizeButton() {
  // The fallback of 1 must stay equal to the one in OnSysCommand, where the posted command reads
  // the same setting again.
  if (UiInt(kUiActionOnMin, 1) != 0)
    ::PostMessageW(m_hWnd, WM_SYSCOMMAND, 0xF022, 0);
  else
    HideToTray();
}

void ReaderUI::OnMaximizeButton() {
  CBkWnd* button = Control(kMainMaximize);
  // Either sign of a maximised window is enough to restore it, since m_maximized also follows
  // WM_SIZE.
  if (m_maximized || m_monitor.IsMaximized()) {
    SetButtonSkin(button, "btn.sys.max");
    m_monitor.Restore(m_hWnd);
    m_maximized = false;
  } else {
    SetButtonSkin(button, "btn.sys.restore");
    m_monitor.Maximize(m_hWnd);
    m_maximized = true;
  }
}

LRESULT ReaderUI::OnSettingChanged(WPARAM wParam, LPARAM lParam) {
  if (wParam != 0x4000D || LOWORD(lParam) != 25) return 0;
  // The setting is read afresh, so the message tells that something changed and not what the new
  // value is.
  if (CBkWnd* bar = m_titleMenus.Bar()) bar->SetVisible(UiInt(kUiMainMenuShow, 0) == 1, TRUE);
  return 0;
}

LRESULT ReaderUI::OnTimerRelay(WPARAM id, LPARAM) {
  if (id == kChapterSyncTimerId && m_books) m_books->RelayChapterTimer();
  return 1;
}

LRESULT ReaderUI::OnExtentChanged(WPARAM, LPARAM) {
  if (IBookView* view = ViewOf(CurrentBook())) view->RelayoutScrollBars();
  return 1;
}

// ---- tips

void ReaderUI::OfferOpenTip() {
  IntroTipSet* tips = IntroTipSet::Instance();
  CBkWnd* anchor = Control(kMainStartOpen);
  if (!tips || !anchor || !m_hWnd) return;
  RECT r = {};
  anchor->GetRect(&r);
  POINT p = {r.left, r.top};
  ::ClientToScreen(m_hWnd, &p);
  // The offsets are from the button's top left corner: a button at (300, 200) on the screen gives
  // (290, 150).
  tips->OfferOpenDoc(m_hWnd, p.x - 10, p.y - 50);
}

void ReaderUI::OfferBackgroundTip() {
  IntroTipSet* tips = IntroTipSet::Instance();
  CBkWnd* area = Control(kMainDocumentTools);
  // The button is looked up inside the document tools, so no tip is offered when that area is
  // absent.
  CBkWnd* anchor = area ? area->FindChildById(kMainBackgroundButton) : nullptr;
  if (!tips || !anchor || !m_hWnd) return;
  RECT r = {};
  anchor->GetRect(&r);
  POINT p = {r.left, r.bottom};
  ::ClientToScreen(m_hWnd, &p);
  // Measured from the bottom left corner here: (400, 80) gives (388, 20).
  tips->OfferReadBackground(m_hWnd, p.x - 12, p.y - 60);
}

// ---- message filter

BOOL ReaderUI::PreTranslateMessage(MSG* msg) {
  if (!msg || !m_hWnd || !::IsWindow(m_hWnd)) return FALSE;
  if (!::IsWindowEnabled(m_hWnd)) {
    // A modal box over the window takes the input; the tips still react, or the opening tip
    // would outlive the box that the key or press dismissed.
    kit::GuardedRun([&] { TipsReactTo(msg); });
    return FALSE;
  }
  // The base's answer is not used; what is returned depends on the cases below alone.
  CBkDialog::PreTranslateMessage(msg);
  BOOL consumed = FALSE;
  kit::GuardedRun([&] {
    // A press whose release never came (capture lost, a drag loop that took the button-up)
    // must not keep hot keys blocked.
    if (m_leftDown && (::GetKeyState(VK_LBUTTON) & 0x8000) == 0 && msg->message != WM_LBUTTONDOWN)
      m_leftDown = false;
    if (m_rightDown && (::GetKeyState(VK_RBUTTON) & 0x8000) == 0 &&
        msg->message != WM_RBUTTONDOWN)
      m_rightDown = false;
    IBookView* view = ViewOf(CurrentBook());
    switch (msg->message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN: {
        TipsReactTo(msg);
        if (!IsSnapshotRunning() && !m_leftDown && !m_rightDown) {
          // Hot keys come before the view's own keys. Once one has run, the view fetched above is
          // not touched, which matters if the key changed or closed the document.
          if (ExecuteHotkey(static_cast<UINT>(msg->wParam))) {
            consumed = TRUE;
          } else if (view) {
            consumed = view->OnKeyCommand(static_cast<UINT>(msg->wParam)) != 0;
          }
        }
        break;
      }
      case WM_MOUSEMOVE: {
        POINT p = ScreenPointOf(msg);
        // Menus follow the pointer before the view sees the move, and whether the move is consumed
        // is left to the view.
        m_titleMenus.TrackTitleMenuMove(p);
        if (view) consumed = view->OnMouseEvent(p, static_cast<UINT>(msg->wParam)) != 0;
        break;
      }
      case WM_LBUTTONDOWN:
      case WM_MBUTTONDOWN: {
        POINT p = ScreenPointOf(msg);
        // The middle button shares the rest of this case but must not set m_leftDown, which
        // WM_LBUTTONUP clears.
        if (msg->message == WM_LBUTTONDOWN) {
          m_leftDown = true;
          TipsReactTo(msg);
        }
        m_titleMenus.TrackTitleMenu(p);
        HideMoreBookListOutside(m_moreBookList.get(), msg->hwnd);
        if (view) consumed = view->OnButtonDown(p) != 0;
        break;
      }
      case WM_LBUTTONUP:
        m_leftDown = false;
        if (view) consumed = view->OnButtonUp(ScreenPointOf(msg)) != 0;
        break;
      case WM_RBUTTONDOWN:
        m_rightDown = true;
        break;
      case WM_RBUTTONUP:
        m_rightDown = false;
        m_titleMenus.TrackTitleMenu(ScreenPointOf(msg));
        break;
      case WM_MBUTTONUP:
        if (view) view->EndAutoScroll();
        break;
      case WM_MOUSEWHEEL:
        // The delta is signed, and the macro keeps the sign that a plain HIWORD would lose.
        if (view && !view->IsFullScreen() && !view->IsWheelForOthers())
          consumed = view->OnMouseWheel(GET_WHEEL_DELTA_WPARAM(msg->wParam)) != 0;
        break;
      case WM_HOTKEY:
        // The same conditions as for keys above: during a snapshot or with a button held, the hot
        // key does nothing and is not consumed.
        if (!IsSnapshotRunning() && !m_leftDown && !m_rightDown) {
          OnGlobalHotkey(static_cast<int>(msg->wParam));
          consumed = TRUE;
        }
        break;
      default:
        break;
    }
  });
  return consumed;
}

// ---- exit

void ReaderUI::StorePlacement() {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return;
  RECT r = {};
  ::GetWindowRect(m_hWnd, &r);
  // A window maximised through m_monitor need not be zoomed for the system, so both are asked.
  const bool zoomed = ::IsZoomed(m_hWnd) || m_monitor.IsMaximized();
  if (m_monitor.IsMaximized()) {
    // The window's present rectangle is the maximised one, so the rectangle to go back to is
    // stored instead.
    r = m_monitor.RestoreRect();
  } else if (::IsIconic(m_hWnd) || ::IsZoomed(m_hWnd)) {
    // A minimised window sits at -32000: the restored rectangle is what comes back.
    WINDOWPLACEMENT placement = {sizeof(placement)};
    if (::GetWindowPlacement(m_hWnd, &placement)) {
      r = placement.rcNormalPosition;
      // The normal position is in work-area coordinates.
      MONITORINFO info = {sizeof(info)};
      // With a task bar 60 wide on the left edge, rcWork.left - rcMonitor.left is 60, and a normal
      // left of 100 is stored as 160 on the screen. Skipping this would move the window towards
      // the bar at each exit.
      if (::GetMonitorInfoW(::MonitorFromRect(&r, MONITOR_DEFAULTTOPRIMARY), &info))
        ::OffsetRect(&r, info.rcWork.left - info.rcMonitor.left,
                     info.rcWork.top - info.rcMonitor.top);
    }
  }
  wchar_t text[64];
  // Four integers of at most 11 characters, three commas and the null need 48 places, so the text
  // fits in any case.
  swprintf(text, 64, L"%d,%d,%d,%d", static_cast<int>(r.left), static_cast<int>(r.top),
           static_cast<int>(r.right), static_cast<int>(r.bottom));
  SetUiString(kUiWindowPos, text);
  // Stored beside the rectangle, because RestorePlacement looks at this value first and ignores
  // the rectangle when it is 1.
  if (CSettingBiz* settings = CSettingBiz::Instance()) settings->SetInt(kUiMainWinZoomed, zoomed ? 1 : 0);
}

void ReaderUI::Exit() {
  kit::GuardedRun([this] {
    StorePlacement();
    // Each pass removes one obstacle and then posts MessageExit to start over, which gives the
    // loop of the closing dialog time to return. The file dialog goes first: while one is being
    // cancelled, the test stops there and the modal stack is not touched.
    if (CancelFileDialog() == 0 || CloseTopModalWindow()) {
      if (m_hWnd && ::IsWindow(m_hWnd)) ::PostMessageW(m_hWnd, MessageExit, 0, 0);
      return;
    }
    // An enabled window means no modal window holds it, so the real exit can begin.
    if (!m_hWnd || ::IsWindowEnabled(m_hWnd)) {
      CloseAllTabs();
      // Posted messages are fetched before the quit message is, so WM_CLOSE is still handled
      // although PostQuitMessage follows it.
      if (m_hWnd && ::IsWindow(m_hWnd)) ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
      ::PostQuitMessage(0);
      return;
    }
    // A tool window outside the modal stack holds the window: the user closes it first.
    if (!::IsWindowVisible(m_hWnd)) ::ShowWindow(m_hWnd, SW_SHOW);
    // The window may be hidden or minimised, and must be back on the screen before the flash and
    // the message box can be noticed.
    if (::IsIconic(m_hWnd)) ::ShowWindow(m_hWnd, SW_RESTORE);
    ::SetForegroundWindow(m_hWnd);
    ::BringWindowToTop(m_hWnd);
    ::FlashWindow(m_hWnd, FALSE);
    ::MessageBeep(0);
    RunReaderMessageBox(m_hWnd, L"请关闭当前的功能窗口，再尝试退出。", L"提示", 0, 0);
  });
}

// ---- helpers

bool GetHistoryDAO(IZQCommonDAO** out) {
  // The result is set to null right after this check, so a failure at any later step leaves no
  // stale pointer with the caller.
  if (!out) return false;
  *out = nullptr;
  CZVPtr<IZQDAOAbstractFactory> abstractFactory;
  if (FAILED(abstractFactory.CreateInstance(1038)) || !abstractFactory) return false;
  CZVPtr<IZQDAOFactory> factory;
  if (!abstractFactory->GetDAOFactory(2, factory.Receive()) || !factory) return false;
  // Success needs both the call's own result and a pointer, so true means that *out can be used.
  return factory->GetDAO(17, out) && *out;
}

CWString FormatTimeStamp(__time64_t value) {
  struct tm local = {};
  // A negative or too large value is refused by the conversion and gives an empty string.
  if (_localtime64_s(&local, &value) != 0) return CWString();
  wchar_t text[32] = {};
  // The text has 19 characters, well within the 32, and uses hyphens for the time because Windows
  // file names may not contain colons.
  if (wcsftime(text, 32, L"%Y-%m-%d_%H-%M-%S", &local) == 0) return CWString();
  return CWString(text);
}

CWString ReadUrlSetting(const wchar_t* key, const wchar_t* defaultValue) {
  // Values longer than 259 characters are cut off; a null default becomes an empty string.
  wchar_t buffer[260] = {};
  ::GetPrivateProfileStringW(L"URL", key, defaultValue ? defaultValue : L"", buffer, 260,
                             GetReaderIniPath());
  return CWString(buffer);
}

bool CloseTopModalWindow() {
  std::vector<HWND>& stack = GetModalDialogStack();
  // The last entry is the innermost modal window, which has to close before those beneath it. True
  // means one was asked to close, not that it has gone, which is why Exit comes back for another
  // pass.
  if (stack.empty()) return false;
  ::SendMessageW(stack.back(), WM_CLOSE, 0, 0);
  return true;
}
