#pragma once
// The window chain of a page view (see PageView.h).
#include <windows.h>

#include <memory>

#include "kit/Gdi.h"
#include "winlayer/WindowObject.h"

namespace pv {
class CPageView;
class CDocument;
namespace detail {

// Private messages of the document window (WM_APP range: hosts subclassing the chain use
// WM_USER numbers of their own).
constexpr UINT kLoadMessage = WM_APP + 0x3A1;    // wParam: navigation sequence
constexpr UINT kScrollMessage = WM_APP + 0x3A2;  // onscroll of the body

// A middle window of the chain: fills its parent, resizes its one child, paints nothing of
// its own (the document window covers it) but the page on WM_PRINT.
class CChainWindow : public wl::CWindowObject {
 public:
  explicit CChainWindow(CPageView& view) : m_view(view) {}
  HWND m_child = nullptr;

  WL_WINDOW_CLASS(nullptr, 0, nullptr, IDC_ARROW)
  WL_BEGIN_MSG_MAP(CChainWindow)
    WL_MESSAGE_HANDLER(WM_SIZE, OnSize)
    WL_MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    WL_MESSAGE_HANDLER(WM_PAINT, OnPaint)
    WL_MESSAGE_HANDLER(WM_PRINT, OnPrint)
    WL_MESSAGE_HANDLER(WM_PRINTCLIENT, OnPrint)
    WL_MESSAGE_HANDLER(WM_SETFOCUS, OnSetFocus)
  WL_END_MSG_MAP()

 private:
  LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
  LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnPrint(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnSetFocus(UINT, WPARAM, LPARAM, BOOL&);

  CPageView& m_view;
};

// The document window: input and painting.
class CDocumentWindow : public wl::CWindowObject {
 public:
  explicit CDocumentWindow(CPageView& view) : m_view(view) {}

  WL_WINDOW_CLASS(nullptr, CS_DBLCLKS, nullptr, IDC_ARROW)
  WL_BEGIN_MSG_MAP(CDocumentWindow)
    WL_MESSAGE_HANDLER(WM_PAINT, OnPaint)
    WL_MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    WL_MESSAGE_HANDLER(WM_PRINT, OnPrint)
    WL_MESSAGE_HANDLER(WM_PRINTCLIENT, OnPrint)
    WL_MESSAGE_HANDLER(WM_SIZE, OnSize)
    WL_MESSAGE_HANDLER(WM_LBUTTONDOWN, OnButtonDown)
    WL_MESSAGE_HANDLER(WM_RBUTTONDOWN, OnButtonDown)
    WL_MESSAGE_HANDLER(WM_MBUTTONDOWN, OnButtonDown)
    WL_MESSAGE_HANDLER(WM_LBUTTONUP, OnButtonUp)
    WL_MESSAGE_HANDLER(WM_RBUTTONUP, OnButtonUp)
    WL_MESSAGE_HANDLER(WM_MBUTTONUP, OnButtonUp)
    WL_MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnDoubleClick)
    WL_MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
    WL_MESSAGE_HANDLER(WM_CAPTURECHANGED, OnCaptureChanged)
    WL_MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    WL_MESSAGE_HANDLER(WM_KEYUP, OnKeyUp)
    WL_MESSAGE_HANDLER(WM_CONTEXTMENU, OnContextMenu)
    WL_MESSAGE_HANDLER(WM_SETCURSOR, OnSetCursor)
    WL_MESSAGE_HANDLER(WM_GETDLGCODE, OnGetDlgCode)
    WL_MESSAGE_HANDLER(kLoadMessage, OnLoad)
    WL_MESSAGE_HANDLER(kScrollMessage, OnScroll)
  WL_END_MSG_MAP()

 private:
  LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
  LRESULT OnPrint(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnButtonDown(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnButtonUp(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnDoubleClick(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnMouseMove(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnCaptureChanged(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnKeyDown(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnKeyUp(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnContextMenu(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnSetCursor(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnGetDlgCode(UINT, WPARAM, LPARAM, BOOL&) { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  LRESULT OnLoad(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnScroll(UINT, WPARAM, LPARAM, BOOL&);

  void UpdateCursor(POINT client);

  CPageView& m_view;
  // The back buffer is kept from paint to paint (made again for another size): a new one for
  // every page turn costs its allocation and the first touch of every pixel.
  kit::CBitmap m_back;
  SIZE m_backSize = {0, 0};
  bool m_selecting = false;  // a native selection follows the mouse
  bool m_ownCapture = false;
  int m_anchor = 0;
};

class ViewWindows {
 public:
  explicit ViewWindows(CPageView& view) : frame(view), docView(view), document(view) {}
  HWND host = nullptr;
  CChainWindow frame;
  CChainWindow docView;
  CDocumentWindow document;
};

}  // namespace detail
}  // namespace pv
