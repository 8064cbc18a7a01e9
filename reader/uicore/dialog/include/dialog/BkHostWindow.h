#pragma once
// The base of the toolkit's native host windows (the dialog and the floating window): a window
// that is the root container of a tree of windowless controls. It owns what every host does
// alike: the back buffer and its repaint requests (BKNM_INVALIDATE), the paint of the tree
// (into the back buffer, or pushed whole to a per-pixel-alpha layered window), the capture
// control (BKNM_CAPTURE), the mouse and keys routed into the tree, the tool-tip window, the
// layered companion, the tab order, the focus child and the message filter. Each kind adds
// its own window and messages.
#include <windows.h>

#include <memory>
#include <string>

#include "bk/BkPanel.h"
#include "bk/MemoryDc.h"
#include "kit/Gdi.h"
#include "winlayer/MessageLoop.h"
#include "winlayer/MessageMap.h"
#include "winlayer/WindowObject.h"

class CBkTransRealLayer;

class CBkHostWindow : public CBkDiv, public wl::CWindowObject, public wl::IMsgFilter {
 public:
  CBkHostWindow();
  ~CBkHostWindow() override;

  // Saves and restores the handled flag around HandleMessage; an exception is contained.
  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD dwMsgMapID = 0) override;

  // Tab, Enter and Esc of a native child that does not want them go to the window. Never
  // consumes.
  BOOL PreTranslateMessage(MSG* msg) override;

  // The root's part: the common attributes ("title", "tabdefault", "focus-color", "alpha",
  // "layer-trans", "layer-active", "layer-trans-color", "track_mouse") after the div's.
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  // The root keeps the focus child (its pressed child): the old one loses its focus, the tab
  // order's current entry follows.
  CBkWnd* SetFocusChild(CBkWnd* control) override;
  void SetFocus() override;
  void KillFocus() override;
  HWND GetRealHwnd() override { return m_hWnd; }

  // The size handling (back buffer, root, companion, round region); a main window calls it from
  // its own WM_SIZE.
  void OnSize(UINT type, int cx, int cy);
  // A repaint of that part: it joins the back buffer's clip region, the window is invalidated,
  // and WM_PAINT is posted at once when the last paint is more than 100 ms old.
  void InvalidateArea(const RECT& rect);
  // EnableWindow on the window and, with "layer-trans", on its live companion.
  void EnableHost(BOOL enable);

  CBkWnd* GetFocusChild() const { return m_pressed; }
  CBkWnd* GetCaptureControl() const { return m_capture; }
  IBkTaborder* GetTaborder() const { return m_tabOrder; }
  CBkTransRealLayer* GetLayer() const { return m_layerWindow.get(); }
  HWND GetToolTip() const { return m_toolTip; }
  int GetAlpha() const { return m_alpha; }
  int GetTabDefault() const { return m_tabDefault; }
  COLORREF GetFocusColor() const { return m_focusColor; }
  bool IsLayerTrans() const { return m_layerTrans; }
  bool IsTrackMouse() const { return m_trackMouse; }
  const std::wstring& GetTitle() const { return m_title; }
  const MemoryDc& BackBuffer() const { return m_back; }
  // Whether a repaint was asked for since the last paint.
  bool IsBackBufferDirty() const { return m_dirty; }

 protected:
  // The messages every host answers alike; a kind answers its own first and passes the rest
  // here. Mouse messages go to the tool-tip window first.
  virtual LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  // Before a press of either button reaches the tree (the dialog's focus check); after a left
  // press, and before its release (the dialog arms its drop target and disarms it).
  virtual void BeforePress(int, int) {}
  virtual void AfterLeftPress(int, int) {}
  virtual void BeforeLeftRelease() {}
  // A key the tree and the tab order left (the dialog's Esc).
  virtual void OnKeyLeft(UINT) {}
  // The layered window's picture is the whole tree; the opaque one the requested part of the
  // back buffer, copied to the screen.
  virtual bool WantsLayered() const { return static_cast<unsigned>(m_alpha) < 256u; }
  // Before BeginPaint validates the window (what the paint needs of the update region).
  virtual void BeforeBeginPaint() {}
  // After EndPaint (the dialog asks there for the part of a paint it left to the next one).
  virtual void AfterEndPaint() {}
  virtual void PaintOpaque(HDC screen);
  virtual void PaintLayered(HDC screen);

  // Tab moves through the tab order, other keys go to the focus child, Enter then to the
  // default accept control; what none takes is left unhandled (OnKeyLeft first).
  void OnKeyDownMessage(UINT key, UINT repeat, UINT keyFlags, BOOL& handled);
  // The window and the tree are done with a layout: the tab order's focus colour, the message
  // filter, the root moved to its loaded size, no visual styles.
  void FinishBuild();
  // The tree into `drawing` in the default font, limited to `clip` when given.
  void PaintTree(HDC drawing, HRGN clip);
  // The root at `rect`: laid out, the companion sized, the whole rectangle requested.
  void PlaceRoot(const RECT& rect);
  // The window's own tool-tip window (the one held before destroyed first with `replace`, else
  // kept while it lives), handed to the tree.
  void MakeToolTip(bool replace);
  // With "layer-trans": the companion, owned by the window, handed to the tree.
  void MakeLayer();
  void ShowLayer(bool show);
  // The window's tab order (made on first use), handed to the root.
  IBkTaborder* EnsureTaborder();
  // The filter joins the current message loop (remembered, to leave it at WM_DESTROY).
  void AddFilter();
  // Forgets focus, hover and capture, destroys the window, gives the tree back (a tree built
  // without a window too) and deletes the tab order: no control keeps a pointer to it.
  void DestroyHost();
  // Called by DestroyHost while the window still exists (the dialog lets its drop target go).
  virtual void BeforeWindowGoes() {}

  HWND m_parent = nullptr;
  std::wstring m_title;
  int m_tabDefault = 0;
  COLORREF m_focusColor = 0xFF0000;
  int m_alpha = 256;
  bool m_layerTrans = false;
  bool m_layerActive = false;
  COLORREF m_layerTransColor = 0xFFFFFF;
  bool m_trackMouse = false;
  // The dialog takes the mouse when a control took the press; the floating window on every
  // press (and lets go before the release reaches the tree).
  bool m_captureEveryPress = false;
  bool m_nativeCapture = false;
  CBkWnd* m_capture = nullptr;
  DWORD m_lastPaint = 0;
  MemoryDc m_back;
  // A repaint was asked for since the last paint; m_clip holds the requested part (null: all).
  bool m_dirty = true;
  kit::CRegion m_clip;
  HWND m_toolTip = nullptr;
  wl::CMsgLoop* m_filterLoop = nullptr;
  // Destroyed in reverse order: the companion before the tab order that its controls use.
  std::unique_ptr<IBkTaborder> m_ownTaborder;
  std::unique_ptr<CBkTransRealLayer> m_layerWindow;

 private:
  LRESULT OnMouse(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnPaint();
  void OnDestroy();
  void TakeNativeCapture();
  void DropNativeCapture();
};
