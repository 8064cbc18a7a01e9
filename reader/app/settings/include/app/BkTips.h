// A balloon tip: a popup with a rounded, outlined body and an optional arrow, pointing at a
// point of its owner window; it hides on a click, on a click or command in its owner, or after
// its delay once the cursor is outside it.
#pragma once

#include <windows.h>

#include <string>

#include "kit/Gdi.h"
#include "winlayer/WindowObject.h"

// Where the arrow sits on the balloon.
enum BkTipArrow : int { kTipArrowRight = 0, kTipArrowLeft = 1, kTipArrowTop = 2, kTipArrowBottom = 3 };
// Style flags.
enum : int { kTipOutline = 1, kTipArrowShown = 2 };

// The placement of a tip of box size (w, h) whose point is (x, y), all in screen pixels; the
// region parts are in window coordinates.
struct BkTipGeometry {
  SIZE window;
  POINT position;
  POINT textOffset;
  RECT body;          // the rounded rectangle (corner ellipse 2 x 2)
  POINT arrow[3];     // the arrow triangle, moved into place
  bool hasArrow;
};
// The arrow triangle of a position before it is moved (its points' extent gives aw and ah).
void TipArrowTriangle(int position, POINT out[3]);
BkTipGeometry ComputeTipGeometry(SIZE box, int arrowPosition, int align, bool arrow, POINT at);

class CBkTips : public wl::CWindowObject {
 public:
  CBkTips();
  ~CBkTips() override;  // hides the tip and frees its GDI objects

  WL_WINDOW_CLASS(L"FolianVespBkTips", CS_DBLCLKS, nullptr, IDC_ARROW)

  WL_BEGIN_MSG_MAP(CBkTips)
  WL_MESSAGE_HANDLER(WM_TIMER, OnTimer)
  WL_MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
  WL_MESSAGE_HANDLER(WM_PAINT, OnPaint)
  WL_MESSAGE_HANDLER(WM_PRINTCLIENT, OnPrintClient)
  WL_MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
  WL_MESSAGE_HANDLER(WM_MOUSEACTIVATE, OnMouseActivate)
  WL_END_MSG_MAP()

  // Shows the tip at a point of the owner's client area (a shown tip is hidden first).
  void Show(HWND owner, int x, int y);
  void Hide();
  bool IsShown() const { return m_hWnd != nullptr; }

  void SetText(const wchar_t* text) { m_text = text ? text : L""; }
  const std::wstring& GetText() const { return m_text; }
  void SetDelay(int milliseconds) { m_delay = milliseconds; }
  int GetDelay() const { return m_delay; }
  void SetStyle(int style) { m_style = style; }
  void SetMaxWidth(int width) { m_maxWidth = width; }
  void SetArrowPosition(int position, int align) {
    m_arrowPosition = position;
    m_align = align;
  }
  const BkTipGeometry& Geometry() const { return m_geometry; }
  // The box size of the text with the margins (measured with the tip's font).
  SIZE MeasureBox(HDC dc) const;
  HWND Owner() const { return m_owner; }

  // The text the settings dialog shows at a conflicting hot key.
  static const wchar_t kConflictText[];

 private:
  LRESULT OnTimer(UINT, WPARAM id, LPARAM, BOOL&);
  LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnPrintClient(UINT, WPARAM dc, LPARAM, BOOL&);
  void Paint(HDC dc);
  LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
  LRESULT OnMouseActivate(UINT, WPARAM, LPARAM, BOOL&) { return MA_NOACTIVATE; }
  bool CursorInside() const;
  void SubclassOwner();
  void RestoreOwner();
  static LRESULT CALLBACK TipOwnerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

  int m_delay = -1;
  int m_style = kTipOutline | kTipArrowShown;
  int m_maxWidth = 200;
  int m_arrowPosition = kTipArrowBottom;
  int m_align = 0;
  int m_marginX = 12;
  int m_marginY = 6;
  COLORREF m_textColor = RGB(83, 110, 138);
  COLORREF m_fillColor = RGB(240, 244, 249);
  kit::CBrush m_outerBrush;
  kit::CBrush m_innerBrush;
  std::wstring m_text;
  kit::CFont m_font;
  kit::CRegion m_region;  // a copy of the window's region, for painting the outline
  BkTipGeometry m_geometry = {};
  HWND m_owner = nullptr;
  WNDPROC m_ownerProc = nullptr;
};
