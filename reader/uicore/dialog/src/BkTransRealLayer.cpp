/*
 * A layered popup over a host window that holds native child windows, its own surface filled with
 * the colour key so that the host shows through. WM_CREATE sets up the key, the brush and the
 * message filter, and WM_DESTROY takes the last two back. Mouse messages that land on the popup
 * itself are passed to the host, and other messages go to reflection. A host that is layered
 * itself calls PrintChildrenInto during its paint to copy the children into its picture; edit
 * changes reported by WM_COMMAND ask for that paint.
 */
#include "dialog/BkTransRealLayer.h"

#include <windowsx.h>

#include <vector>

#include "bk/Services.h"

#include "kit/Guard.h"
#include "winlayer/UiModule.h"

namespace {

// Keeps what a plain popup may have: no caption, system menu, frame or size boxes.
constexpr LONG kCompanionStyleMask = static_cast<LONG>(0xDE32FFFF);
constexpr UINT kNotifyKillFocus = 8;

// Makes the pixels of `area` (client coordinates of the picture) fully opaque: GDI leaves
// the alpha of what it draws undefined, and the layered picture blends by it.
void MakeOpaque(const DIBSECTION& dib, const RECT& area) {
  const int width = dib.dsBm.bmWidth;
  const int height = dib.dsBm.bmHeight;
  RECT bounds{0, 0, width, height};
  RECT part{};
  // Clipped to the bitmap: a child that hangs over the edge would otherwise make the loop write
  // outside the bits.
  if (!::IntersectRect(&part, &area, &bounds)) return;
  auto* bits = static_cast<BYTE*>(dib.dsBm.bmBits);
  const bool bottomUp = dib.dsBmih.biHeight > 0;
  for (int y = part.top; y < part.bottom; ++y) {
    // A positive biHeight means that the last row is stored first: in a picture 100 high, y = 0 is
    // found at row 99.
    auto* row = reinterpret_cast<DWORD*>(bits + static_cast<size_t>(bottomUp ? height - 1 - y : y) *
                                                    dib.dsBm.bmWidthBytes);
    // Only the alpha byte is set; the colours stay.
    for (int x = part.left; x < part.right; ++x) row[x] |= 0xFF000000u;
  }
}

}  // namespace

CBkTransRealLayer::CBkTransRealLayer(COLORREF colorKey, int activatable)
    : m_colorKey(colorKey), m_activatable(activatable) {}

CBkTransRealLayer::~CBkTransRealLayer() {
  kit::GuardedRun([this] {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  });
}

HWND CBkTransRealLayer::Create(HWND owner) {
  // A second call keeps the existing window and its owner, whatever owner is passed.
  if (m_hWnd) return m_hWnd;
  // Set before creation, because messages arrive, WM_CREATE among them, before Create returns.
  m_owner = owner;
  DWORD exStyle = WS_EX_LAYERED | (m_activatable ? 0 : WS_EX_NOACTIVATE);
  return wl::CWindowObject::Create(owner, nullptr, nullptr,
                                   WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, exStyle);
}

// Copies each visible child at its place in the owner's client area. The picture must have a
// 32-bit DIB section selected, since the alpha is written straight into its bits; with anything
// else nothing is drawn.
void CBkTransRealLayer::PrintChildrenInto(HDC picture) const {
  if (!picture || !m_hWnd || !::IsWindow(m_hWnd) || !m_owner || !::IsWindowVisible(m_hWnd)) return;
  DIBSECTION dib{};
  HGDIOBJ target = ::GetCurrentObject(picture, OBJ_BITMAP);
  // GetObject fills a whole DIBSECTION only for a DIB section; for a device-dependent bitmap it
  // returns a smaller size.
  if (!target || ::GetObjectW(target, sizeof(dib), &dib) != sizeof(dib) ||
      dib.dsBm.bmBitsPixel != 32 || !dib.dsBm.bmBits)
    return;
  // The bottom of the z-order first: the windows above are drawn over those below.
  std::vector<HWND> children;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    HWND child = *it;
    if (!::IsWindowVisible(child)) continue;
    RECT place{};
    ::GetWindowRect(child, &place);
    ::MapWindowPoints(nullptr, m_owner, reinterpret_cast<POINT*>(&place), 2);
    // `place` is now in the owner's client coordinates, which are the picture's too.
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    if (width <= 0 || height <= 0) continue;
    kit::CMemoryDC mem(picture);
    // Each child prints into a bitmap of its own size, with its corner at 0,0, and is then copied
    // to its place.
    kit::CBitmap shot(CreateRectDib(RECT{0, 0, width, height}));
    if (!mem || !shot) continue;
    kit::CSelect selected(mem.Get(), shot.Get());
    ::SendMessageW(child, WM_PRINT, reinterpret_cast<WPARAM>(mem.Get()),
                   PRF_NONCLIENT | PRF_CLIENT | PRF_CHILDREN | PRF_ERASEBKGND);
    ::BitBlt(picture, place.left, place.top, width, height, mem.Get(), 0, 0, SRCCOPY);
    MakeOpaque(dib, place);
  }
}

BOOL CBkTransRealLayer::PreTranslateMessage(MSG* msg) {
  // The owner goes along as the second window, where the host passes itself twice.
  kit::GuardedRun([&] { RedirectDialogKeys(m_hWnd, m_owner, msg); });
  return FALSE;
}

BOOL CBkTransRealLayer::ProcessWindowMessage(HWND, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                             LRESULT& lResult, DWORD dwMsgMapID) {
  if (dwMsgMapID != 0) return FALSE;
  wl::CHandledFlagSave save(m_msgHandled);
  BOOL handled = TRUE;
  LRESULT result = 0;
  // As in the host window, a failed handler leaves the message unhandled and lResult untouched.
  if (!kit::GuardedRun([&] { result = Handle(uMsg, wParam, lParam, handled); })) return FALSE;
  lResult = result;
  return handled;
}

LRESULT CBkTransRealLayer::Handle(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  handled = TRUE;
  // Its own surface is all colour key, which the mouse falls through to the host below; where
  // the platform hands keyed pixels' mouse to the companion anyway, it passes it on.
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL && msg != WM_MOUSEHWHEEL &&
      m_owner && ::IsWindow(m_owner)) {
    // Wheel messages were left out above: they carry screen coordinates, and this mapping starts
    // from client ones.
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::MapWindowPoints(m_hWnd, m_owner, &point, 1);
    return ::SendMessageW(m_owner, msg, wParam, MAKELPARAM(point.x, point.y));
  }
  switch (msg) {
    case WM_CREATE: {
      LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
      ::SetWindowLongW(m_hWnd, GWL_STYLE, style & kCompanionStyleMask);
      ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      // The brush has the very colour of the key, so whatever it fills drops out of the picture.
      m_brush.Reset(::CreateSolidBrush(m_colorKey));
      ::SetLayeredWindowAttributes(m_hWnd, m_colorKey, 0, LWA_COLORKEY);
      if (wl::CMsgLoop* loop = wl::UiModule().GetMessageLoop()) {
        // Remembered only on success, so WM_DESTROY removes just what was added.
        if (loop->AddMessageFilter(this)) m_filterLoop = loop;
      }
      handled = FALSE;
      return 0;
    }
    case WM_COMMAND:
      // What a child shows changed: a layered owner's picture carries it, so it is drawn anew.
      if (lParam && m_owner && (HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == EN_SETFOCUS ||
                                HIWORD(wParam) == EN_KILLFOCUS) &&
          (::GetWindowLongW(m_owner, GWL_EXSTYLE) & WS_EX_LAYERED))
        ::InvalidateRect(m_owner, nullptr, FALSE);
      // The command is still reflected, whether or not a repaint was asked for.
      break;
    case WM_CTLCOLORDLG:
      return reinterpret_cast<LRESULT>(m_brush.Get());
    case WM_ERASEBKGND: {
      RECT client{};
      ::GetClientRect(m_hWnd, &client);
      if (m_brush) ::FillRect(reinterpret_cast<HDC>(wParam), &client, m_brush.Get());
      // Reported as erased even when there is no brush.
      return 1;
    }
    case WM_KILLFOCUS:
      // This receiver of notifications is not the window m_owner. The record lives on the stack
      // and lasts only for the call.
      if (GetOwner()) {
        BkNotifyRecord r{kNotifyKillFocus, 0, 0, this, 0, 0};
        GetOwner()->OnNotify(&r);
      }
      handled = FALSE;
      return 0;
    case WM_SYSCOMMAND:
      // The system uses the low four bits itself, so they are masked off: 0xF063 still counts as
      // SC_CLOSE, 0xF060. Closing and minimising are swallowed; the host destroys the companion.
      if ((wParam & 0xFFF0) == SC_CLOSE || (wParam & 0xFFF0) == SC_MINIMIZE) return 0;
      handled = FALSE;
      return 0;
    case WM_DESTROY:
      // Removed while the object still exists; the loop would otherwise go on calling it.
      if (m_filterLoop) m_filterLoop->RemoveMessageFilter(this);
      m_filterLoop = nullptr;
      m_brush.Reset();
      handled = FALSE;
      return 0;
    default:
      break;
  }
  return wl::ReflectNotifications(m_hWnd, msg, wParam, lParam, handled);
}
