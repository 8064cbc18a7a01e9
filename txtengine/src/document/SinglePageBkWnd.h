// The window behind the reading view that paints the desk texture; the view window is its
// only child.
#pragma once

#include <windows.h>

#include "winlayer/WindowObject.h"

class CSinglePageBkWnd : public wl::CWindowObject {
 public:
  enum : int { kDrawStretch = 0, kDrawTile = 1 };

  // A child of parent (WS_CHILD, WS_VISIBLE, WS_CLIPCHILDREN), no initial rectangle.
  HWND CreateIn(HWND parent);
  // Not owned: the reader keeps the bitmap.
  void SetTexture(HBITMAP texture) { m_texture = texture; }
  HBITMAP Texture() const { return m_texture; }
  void SetTextureDrawing(int drawing) { m_drawing = drawing; }
  int TextureDrawing() const { return m_drawing; }
  // Paints the texture over a client area of size into dc (what WM_PAINT shows).
  void PaintTexture(HDC dc, SIZE size) const;

  WL_BEGIN_MSG_MAP(CSinglePageBkWnd)
    WL_MESSAGE_HANDLER(WM_CREATE, OnZero)
    WL_MESSAGE_HANDLER(WM_DESTROY, OnZero)
    WL_MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    WL_MESSAGE_HANDLER(WM_PAINT, OnPaint)
  WL_END_MSG_MAP()

 private:
  LRESULT OnZero(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
  LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
  LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);

  HBITMAP m_texture = nullptr;
  int m_drawing = kDrawStretch;
};
