// The dialog's life: attributes, the native window made by the root, building from a layout
// file, showing, the modal run and the root's drop handling.
#include "dialog/BkDialog.h"

#include <windows.h>

#include <algorithm>

#include "bk/KeyTable.h"
#include "dialog/BkTransRealLayer.h"
#include "dialog/HostServices.h"
#include "glint/TinyXml.h"
#include "glint/Utils.h"
#include "kit/Guard.h"
#include "winlayer/UiModule.h"

namespace {

// Used when m_windowStyle is 0. There is no caption or border: WM_NCHITTEST is answered by the
// dialog, and the resize frame is added in OnCreated.
constexpr DWORD kDefaultDialogStyle =
    WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;  // 0x820B0000

}  // namespace

// Deleter of m_ownDropTarget: OLE may still hold references, so only the dialog's own one is given
// back.
void CBkDialog::DropTargetGiveBack::operator()(IBkDropTarget* target) const {
  BkHostServices().ReleaseDropTarget(target);
}

CBkDialog::CBkDialog() = default;

CBkDialog::~CBkDialog() {
  kit::GuardedRun([this] {
    // The window goes while the dialog's part still answers its messages.
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    CBkPanel::Release();
    // WM_DESTROY only revokes the target; the dialog's reference is given back here, also when no
    // window was ever made.
    DropDropTarget();
  });
}

void CBkDialog::OnFinalMessage(HWND) { OnAfterFinalMessage(); }

HRESULT CBkDialog::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkHostWindow::SetAttribute(name, value, loading);
  // The host's and div's attributes are tried first; only a name they refuse (a negative result)
  // reaches the dialog's own list. The clamp turns 300 into 256 and -5 into 0.
  if (base >= 0) {
    // A dialog's alpha stays within 0-256 (256: opaque).
    if (IsAttributeName("alpha", name)) m_alpha = std::min(std::max(m_alpha, 0), 256);
    return base;
  }
  if (!value) value = "";
  if (IsAttributeName("appwin", name)) {
    m_appwin = BkStrToInt(value) != 0;
  } else if (IsAttributeName("resizable", name)) {
    m_resizable = BkStrToInt(value) != 0;
  } else if (IsAttributeName("min_width", name)) {
    m_minWidth = BkStrToInt(value);
  } else if (IsAttributeName("min_height", name)) {
    m_minHeight = BkStrToInt(value);
  } else if (IsAttributeName("start_x", name)) {
    m_startX = BkStrToInt(value);
  } else if (IsAttributeName("start_y", name)) {
    m_startY = BkStrToInt(value);
  } else {
    return E_FAIL;
  }
  return 1;
}

// The root is created before its children, so every child gets the new window as host.
void CBkDialog::OnCreated(HWND) {
  if (!m_hWnd) {
    // A style set beforehand replaces the default whole; "resizable" still adds its frame. The
    // attributes must be loaded by now, since style, alpha and title go into the creation call:
    // alpha 255 gives a layered window, 256 a plain one.
    DWORD style = m_windowStyle ? m_windowStyle : kDefaultDialogStyle;
    if (m_resizable) style |= WS_THICKFRAME;
    DWORD exStyle = m_appwin ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
    if (m_alpha < 256) exStyle |= WS_EX_LAYERED;
    RECT loaded = m_rect;
    // The WM_SIZE of creation sets the root to the client size.
    m_rect = RECT{};
    wl::CWindowObject::Create(m_parent, &loaded, m_title.c_str(), style, exStyle);
    // Still empty means that no WM_SIZE placed the root during creation, so the size handling is
    // run by hand with the client size.
    if (m_hWnd && ::IsRectEmpty(&m_rect)) {
      RECT client;
      ::GetClientRect(m_hWnd, &client);
      OnSize(SIZE_RESTORED, client.right, client.bottom);
    }
  }
  // Creation failed: CreateFromXml finds no window after Load and takes the half-built tree down.
  if (!m_hWnd) return;
  MakeToolTip(true);
  CBkPanel::SetHostHwnd(m_hWnd);
  MakeLayer();
  CBkWnd::OnCreated(m_hWnd);
}

int CBkDialog::Move(WINDOWPOS* pos) {
  int result = CBkDiv::Move(pos);
  // Only the size follows here; SWP_NOMOVE leaves the companion where it is.
  if (m_layerWindow && m_layerWindow->m_hWnd)
    ::SetWindowPos(m_layerWindow->m_hWnd, nullptr, 0, 0, m_rect.right - m_rect.left,
                   m_rect.bottom - m_rect.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return result;
}

// OLE reports drag points in screen coordinates while the tree works in client ones. Without a
// window the point stays as it is.
void CBkDialog::ToClient(int* x, int* y) {
  POINT p{*x, *y};
  if (m_hWnd) ::ScreenToClient(m_hWnd, &p);
  *x = p.x;
  *y = p.y;
}

// The tree's answer travels in `accept`; its return value is dropped, and the caller gets 0
// whatever happens below. DragOver and Drop do the same with `effect`.
HRESULT CBkDialog::QueryAccept(int x, int y, int* accept) {
  ToClient(&x, &y);
  CBkPanel::QueryAccept(x, y, accept);
  return 0;
}

HRESULT CBkDialog::DragOver(int x, int y, int* effect) {
  ToClient(&x, &y);
  // Hover feedback under the pointer first.
  CBkPanel::OnMouseMove(0, x, y);
  CBkPanel::DragOver(x, y, effect);
  return 0;
}

HRESULT CBkDialog::Drop(DWORD keys, int x, int y, int* effect) {
  ToClient(&x, &y);
  CBkPanel::Drop(keys, x, y, effect);
  // Ends the press that started an internal drag.
  if (m_dropTarget) CBkPanel::OnLButtonUp(0, x, y, 0);
  return 0;
}

HRESULT CBkDialog::DragLeave() {
  // Leaving brings no coordinates, so the target is asked for its point to end the press with.
  if (m_dropTarget) {
    POINT p{};
    m_dropTarget->GetDropPoint(&p);
    CBkPanel::OnLButtonUp(0, p.x, p.y, 0);
  }
  CBkPanel::OnMouseLeave();
  return 0;
}

void CBkDialog::DropDropTarget() {
  m_dropRegistered = false;
  if (m_ownDropTarget) {
    m_ownDropTarget->Revoke();
    // The root forgets its pointer before the reference is given back, so it never points at a
    // released target.
    CBkPanel::SetDropTarget(nullptr);
    m_ownDropTarget.reset();
  }
}

void CBkDialog::DestroyPrevious() {
  // The drop target goes while the window it is registered for still exists (BeforeWindowGoes).
  DestroyHost();
  // -1 stands for no position given; otherwise a layout without "start_x" and "start_y" would open
  // where the previous one did.
  m_startX = m_startY = -1;
}

HWND CBkDialog::CreateFromXml(const wchar_t* file, HWND parent, const char* root) {
  HWND result = nullptr;
  kit::GuardedRun([&] {
    DestroyPrevious();
    // Set before Load, because OnCreated passes it as the owner when the root makes the window.
    m_parent = parent;
    m_ownDropTarget.reset(BkHostServices().NewDropTarget(static_cast<IBkDropContainer*>(this)));
    CBkPanel::SetDropTarget(m_ownDropTarget.get());
    // No host until the dialog's own window exists: requests made while the layout loads
    // must not reach the parent.
    CBkPanel::SetHostHwnd(nullptr);
    EnsureTaborder();

    std::wstring path = BkHostServices().GetThemeDirectory() + L"\\" + (file ? file : L"");
    Glint::TinyXml xml;
    bool loaded = file && xml.LoadFile(path) && xml.RootElement()->Name();
    // A file with another root (a menu's, a control's) is another window's layout: it would
    // build a wrong window, so it is refused like a broken file.
    if (loaded && root && !IsAttributeName(root, xml.RootElement()->Name())) {
      const std::wstring line = L"layout " + path + L": the root element <" +
                                Glint::Utf8ToWide(xml.RootElement()->Name()) + L"> is not <" +
                                Glint::Utf8ToWide(root) + L">\n";
      ::OutputDebugStringW(line.c_str());
      loaded = false;
    }
    // Load creates the native window on its way, through OnCreated, which is why m_hWnd is tested
    // right after it.
    loaded = loaded && Load(xml.RootElement()) != 0;
    if (!loaded || !m_hWnd) {
      DestroyPrevious();
      return;
    }
    // Moved to the origin, keeping the size: 100,50,500,350 becomes 0,0,400,300.
    const RECT loadedSize{0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top};
    FinishBuild();
    m_monitor.SetDefaultRect(loadedSize);
    RegisterDropTarget();
    result = m_hWnd;
  });
  return result;
}

// Answers 0 without a target or window, or when registration is refused. CreateFromXml ignores the
// answer: a dialog that takes no drops still counts as built.
int CBkDialog::RegisterDropTarget() {
  if (!m_ownDropTarget || !m_hWnd) return 0;
  m_dropRegistered = m_ownDropTarget->Register(m_hWnd) != FALSE;
  return m_dropRegistered ? 1 : 0;
}

int CBkDialog::ShowDialog(BOOL show) {
  if (!m_hWnd) return 0;
  ::ShowWindow(m_hWnd, show ? SW_SHOW : SW_HIDE);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, show ? kShowFlags : kHideFlags);
  // ShowWindow sends WM_SHOWWINDOW when the visibility changes, and that handler calls ShowLayer
  // and OnShow too, so OnShow can run twice for one change.
  ShowLayer(show != FALSE);
  if (m_tabDefault > 0 && m_tabOrder) m_tabOrder->SetCurrentByOrder(m_tabDefault, 1);
  CBkWnd::Invalidate();
  return OnShow(show);
}

// Only ends the modal loop; RunModal hides and destroys the window afterwards. The empty message
// wakes GetMessageW so that m_ended is looked at, and it goes to the calling thread, so call this
// on the dialog's own thread.
void CBkDialog::EndDialog(int code) {
  m_endCode = code;
  m_ended = true;
  m_modal = false;
  ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);
}

// The text is kept, so a title set before creation is used by OnCreated.
void CBkDialog::SetTitle(const wchar_t* title) {
  m_title = title ? title : L"";
  if (m_hWnd) ::SetWindowTextW(m_hWnd, m_title.c_str());
}

// Posted, not sent: a control's handler that calls this returns before the window goes.
void CBkDialog::Close() {
  if (m_hWnd && ::IsWindow(m_hWnd)) ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

int CBkDialog::RunModal(const wchar_t* file, HWND owner) {
  bool disabledOwner = false;
  // An owner that is already disabled, for instance by an outer modal dialog, is left alone and
  // not enabled at the end.
  if (owner && owner != ::GetDesktopWindow() && ::IsWindowEnabled(owner)) {
    ::EnableWindow(owner, FALSE);
    disabledOwner = true;
  }
  // Cleared before building, so an EndDialog made while the layout loads or the dialog shows is
  // kept and the loop is never entered.
  m_ended = false;
  m_endCode = 0;
  HWND window = CreateFromXml(file, owner);
  if (!window) {
    if (disabledOwner) ::EnableWindow(owner, TRUE);
    return 0;
  }
  m_monitor.CenterWindow(owner, window);
  ShowDialog(TRUE);
  ::SetForegroundWindow(window);
  ::BringWindowToTop(window);
  ::SetActiveWindow(window);
  ::SetFocus(window);
  if (m_tabDefault > 0 && m_tabOrder) m_tabOrder->SetCurrentByOrder(m_tabDefault, 1);

  std::vector<HWND>& stack = GetModalDialogStack();
  stack.push_back(window);
  m_modal = true;

  bool quit = false;
  WPARAM quitCode = 0;
  MSG msg;
  // A WM_QUIT seen here stays in the queue for the outer loop; `quit` covers one that GetMessageW
  // has already taken.
  while (!m_ended && !::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) {
    // A window destroyed directly, without EndDialog or WM_CLOSE, sets no flag; this check ends
    // the loop then.
    if (!::IsWindow(window)) break;
    BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == -1) continue;
    if (got == 0) {
      // Taken from the queue: the outer loop must see it too.
      quit = true;
      quitCode = msg.wParam;
      break;
    }
    // The filters see each message first; they redirect Tab, Enter and Esc from native children to
    // the dialog. A message they consume is not dispatched.
    wl::CMsgLoop* loop = wl::UiModule().GetMessageLoop();
    if (!loop || !loop->PreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }

  // Removed by value, not popped, so another dialog's entry is never taken by mistake.
  stack.erase(std::remove(stack.begin(), stack.end(), window), stack.end());
  m_ended = false;
  m_modal = false;
  // Read before hiding, which can change the active window.
  bool wasActive = ::GetActiveWindow() == window;
  if (::IsWindow(window)) ::SetWindowPos(window, nullptr, 0, 0, 0, 0, kHideFlags);
  // Must come before the SetFocus below: a disabled window cannot take the keyboard focus.
  if (disabledOwner) ::EnableWindow(owner, TRUE);
  if (::IsWindow(window)) ::DestroyWindow(window);
  if (wasActive && owner) {
    ::SetActiveWindow(owner);
    if (m_parent && ::IsWindow(m_parent)) ::SetFocus(m_parent);
  }
  if (quit) ::PostQuitMessage(static_cast<int>(quitCode));
  // EndDialog's code: 1 after Esc, -1 after WM_CLOSE. It stays 0 when the loop ended without
  // either, which a caller cannot tell from EndDialog(0) or a failed build.
  return m_endCode;
}

HWND CreateMainDialogFromXml(CBkDialog* dialog, HWND parent) {
  if (!dialog) return nullptr;
  // The main window's layout is a dialog's: its root is a div.
  HWND window = dialog->CreateFromXml(L"main.xml", parent, "div");
  if (!window) return nullptr;
  kit::GuardedRun([&] {
    // Both values must be positive: 100 and 0 still centres the window, as does the unset -1.
    if (dialog->GetStartX() > 0 && dialog->GetStartY() > 0)
      ::SetWindowPos(window, nullptr, dialog->GetStartX(), dialog->GetStartY(), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
      dialog->Monitor().CenterWindow(parent, window);
    dialog->OnPlacement(1);
    dialog->ShowDialog(TRUE);
    ::SetForegroundWindow(window);
    ::BringWindowToTop(window);
    ::SetActiveWindow(window);
    if (dialog->GetTabDefault() > 0 && dialog->GetTaborder())
      dialog->GetTaborder()->SetCurrentByOrder(dialog->GetTabDefault(), 1);
  });
  return window;
}
