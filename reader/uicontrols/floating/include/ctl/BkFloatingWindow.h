#pragma once
// A borderless popup window hosting a tree of windowless controls: the base of menus,
// drop-downs and the reader's floating windows. It paints through a back buffer (or pushes
// its whole tree to a per-pixel-alpha layered window), routes input into its tree, moves the
// focus with Tab and Enter and hides itself on focus loss when asked.
#include <windows.h>

#include <memory>
#include <string>

#include "bk/BkPanel.h"
#include "bk/MemoryDc.h"
#include "dialog/FloatingHost.h"
#include "kit/Gdi.h"
#include "winlayer/MessageLoop.h"
#include "winlayer/MessageMap.h"
#include "winlayer/WindowObject.h"

class CBkTransRealLayer;
namespace Glint {
class IXmlElement;
}

class CBkFloatingWindow : public CBkDiv,
                          public wl::CWindowObject,
                          public wl::IMsgFilter,
                          public IBkFloatingHost {
 public:
  CBkFloatingWindow();
  ~CBkFloatingWindow() override;

  WL_WINDOW_CLASS(L"BkFloatingWindow", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                  reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), IDC_ARROW)

  BOOL IsClass(const char* tag) override { return IsAttributeName("floating", tag); }
  const char* GetClass() override { return "floating"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int Move(WINDOWPOS* pos) override;
  void OnCreated(HWND host) override;
  CBkWnd* SetFocusChild(CBkWnd* control) override;
  void SetFocus() override;
  void KillFocus() override;
  HWND GetRealHwnd() override { return m_hWnd; }

  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD dwMsgMapID = 0) override;
  void OnFinalMessage(HWND hWnd) override;

  virtual int Show(bool show);
  virtual void OnLayoutCreated() override {}
  virtual void OnFloatingFinalMessage() {}
  virtual int OnShow(bool) { return 0; }

  // Builds the window from an element (sub-menus) or from a layout file of the theme; the
  // window handle, null when no native window was made.
  HWND CreateFromElement(Glint::IXmlElement* element, HWND parent);
  HWND CreateFromXml(const wchar_t* file, HWND parent);
  int Hide();
  void Close();
  // EnableWindow on the window's native window and, with "layer-trans", on its live layered
  // companion too: the native controls there must not take input while the window may not.
  static void EnableWindow(BOOL enable, CBkFloatingWindow* window);
  void Dismiss();
  void Destroy();
  void OnKillFocusMessage();

  // The Tab and Enter redirection of native children, as the dialog does it. Never consumes.
  BOOL PreTranslateMessage(MSG* msg) override;

  // IBkFloatingHost.
  CBkPanel* FloatingRoot() override { return this; }
  HWND FloatingHwnd() override { return m_hWnd; }
  void DestroyFloating() override { Destroy(); }
  wl::IMsgFilter* FloatingFilter() override { return this; }
  COLORREF FloatingFocusColor() override { return m_focusColor; }
  void SetFloatingParent(HWND parent) override { m_parent = parent; }

  void SetHideOnFocusLoss(int hide) { m_hideOnFocusLoss = hide; }
  CBkWnd* GetFocusChild() const { return m_pressed; }
  CBkWnd* GetCaptureControl() const { return m_capture; }
  IBkTaborder* GetTaborder() const { return m_tabOrder; }
  HWND GetToolTip() const { return m_toolTip; }
  int GetAlpha() const { return m_alpha; }
  int GetTabDefault() const { return m_tabDefault; }
  COLORREF GetFocusColor() const { return m_focusColor; }
  const std::wstring& GetTitle() const { return m_title; }
  const MemoryDc& BackBuffer() const { return m_back; }
  int IsLayerTrans() const { return m_layerTrans; }
  int IsTrackMouse() const { return m_trackMouse; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnMouse(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  void OnKeyDownMessage(UINT key, UINT repeat, UINT flags, BOOL& handled);
  LRESULT OnPaint();
  void PaintTree(HDC drawing, HRGN clip);
  void OnSize(UINT type, int cx, int cy);
  LRESULT OnNcCalcSize(WPARAM calc, LPARAM lParam);
  void InvalidateArea(const RECT& rect);
  // What both creations do once the tree is loaded.
  HWND FinishCreation(bool loaded);
  bool WantsLayered() const { return static_cast<unsigned>(m_alpha) < 256u; }

  HWND m_parent = nullptr;
  int m_captured = 0;
  std::wstring m_title;
  int m_hideOnFocusLoss = 0;
  int m_tabDefault = 0;
  COLORREF m_focusColor = 0xFF0000;
  int m_alpha = 256;
  int m_layerTrans = 0;
  int m_layerActive = 0;
  COLORREF m_layerTransColor = 0xFFFFFF;
  std::unique_ptr<CBkTransRealLayer> m_layerWindow;
  DWORD m_lastPaint = 0;
  MemoryDc m_back;
  int m_clipPending = 1;
  CBkWnd* m_capture = nullptr;
  int m_trackMouse = 0;
  HWND m_toolTip = nullptr;
  kit::CRegion m_clip;
  wl::CMsgLoop* m_filterLoop = nullptr;
};
