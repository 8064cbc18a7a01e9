#pragma once
// The toolkit's host dialog: a native top-level window whose root container is a div. It turns
// window messages into calls on the root, answers the controls' repaint and capture requests
// and the frame messages of effects, paints the whole tree into one back buffer (or pushes it
// to a layered window), is built from a layout file of the theme and can run modally.
#include <windows.h>

#include <memory>
#include <string>

#include "bk/BkPanel.h"
#include "bk/MemoryDc.h"
#include "glint/MonitorUtils.h"
#include "kit/Gdi.h"
#include "winlayer/MessageLoop.h"
#include "winlayer/MessageMap.h"
#include "winlayer/WindowObject.h"

class CBkTransRealLayer;

class CBkDialog : public wl::CWindowObject, public wl::IMsgFilter, public CBkDiv {
 public:
  CBkDialog();
  ~CBkDialog() override;

  WL_WINDOW_CLASS(L"BkDialog", CS_DBLCLKS, nullptr, IDC_ARROW)

  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD dwMsgMapID = 0) override;

  // Window slots after the message map and the destructor.
  void OnFinalMessage(HWND hWnd) override;
  virtual int ShowDialog(BOOL show);
  // Registers the window with its drop target; derived dialogs set their controls up here.
  virtual int RegisterDropTarget();
  virtual void OnAfterFinalMessage() {}
  virtual void OnPlacement(int) {}
  virtual int OnShow(BOOL) { return 0; }

  // Builds the window and its tree from "<theme directory>\<file>"; null on failure.
  HWND CreateFromXml(const wchar_t* file, HWND parent) { return CreateFromXml(file, parent, nullptr); }
  // The same, refusing a file whose root element is not `root` (null: any root) like a broken
  // file: no window, a line on the debugger output.
  HWND CreateFromXml(const wchar_t* file, HWND parent, const char* root);
  // Runs the dialog of that layout modally over the owner; the end code (0 when the layout
  // cannot be built).
  int RunModal(const wchar_t* file, HWND owner);
  void EndDialog(int code);
  void Close();

  // The size handling and the hit test, also called by a main window from its own messages.
  void OnSize(UINT type, int cx, int cy);
  LRESULT HitTestEdges(POINT client);

  // The message filter: Tab, Enter and Esc of a native child that does not want them go to the
  // dialog. Never consumes.
  BOOL PreTranslateMessage(MSG* msg) override;

  // The root's part.
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void OnCreated(HWND host) override;
  int Move(WINDOWPOS* pos) override;
  CBkWnd* SetFocusChild(CBkWnd* control) override;
  void SetFocus() override;
  void KillFocus() override;
  HWND GetRealHwnd() override { return m_hWnd; }
  HRESULT QueryAccept(int x, int y, int* accept) override;
  HRESULT DragOver(int x, int y, int* effect) override;
  HRESULT Drop(DWORD keys, int x, int y, int* effect) override;
  HRESULT DragLeave() override;

  CBkWnd* GetFocusChild() const { return m_pressed; }
  CBkWnd* GetCaptureControl() const { return m_capture; }
  IBkTaborder* GetTaborder() const { return m_tabOrder; }
  CBkTransRealLayer* GetLayer() const { return m_layerWindow.get(); }
  HWND GetToolTip() const { return m_toolTip; }
  int GetEndCode() const { return m_endCode; }
  int IsEnded() const { return m_ended; }
  int IsModal() const { return m_modal; }
  int GetAlpha() const { return m_alpha; }
  int IsResizable() const { return m_resizable; }
  int GetMinWidth() const { return m_minWidth; }
  int GetMinHeight() const { return m_minHeight; }
  int GetStartX() const { return m_startX; }
  int GetStartY() const { return m_startY; }
  int GetTabDefault() const { return m_tabDefault; }
  COLORREF GetFocusColor() const { return m_focusColor; }
  int IsLayerTrans() const { return m_layerTrans; }
  const std::wstring& GetTitle() const { return m_title; }
  // The title and, once the window exists, its window text.
  void SetTitle(const wchar_t* title);
  Glint::MonitorUtils& Monitor() { return m_monitor; }
  const MemoryDc& BackBuffer() const { return m_back; }
  int IsBackBufferDirty() const { return m_dirtyAll; }
  void SetEscEnds(int ends) { m_escEnds = ends; }
  void SetPresetStyle(DWORD style) { m_windowStyle = style; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnMouse(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnKeyDownMessage(WPARAM key, LPARAM flags, BOOL& handled);
  LRESULT OnPaint();
  // The tree into `drawing` in the default font, limited to `clip` when given.
  void PaintTree(HDC drawing, HRGN clip);
  // The requested part of the tree into the back buffer, less what child windows cover.
  void PaintBackBuffer();
  void OnInvalidateRequest(const RECT& rect);
  void OnDeleteControl(WPARAM parentKey, LPARAM key);
  void OnGetMinMaxInfo(MINMAXINFO* info);
  void OnSizing(WPARAM edge, RECT* rect);
  LRESULT OnNcCalcSize(WPARAM calc, LPARAM lParam);
  void FocusCheck(int x, int y);
  void DestroyPrevious();
  void DropDropTarget();
  void ToClient(int* x, int* y);

  // Fields in the order of the dialog's record.
  Glint::MonitorUtils m_monitor;
  HWND m_parent = nullptr;
  int m_unused = 0;
  int m_appwin = 0;
  int m_nativeCapture = 0;
  int m_endCode = 0;
  int m_ended = 0;
  int m_ncActive = 0;
  int m_resizable = 0;
  int m_trackMouse = 0;
  std::wstring m_title;
  int m_minWidth = 0;
  int m_minHeight = 0;
  int m_startX = -1;
  int m_startY = -1;
  CBkWnd* m_capture = nullptr;
  int m_tabDefault = 0;
  COLORREF m_focusColor = 0xFF0000;
  int m_alpha = 256;
  int m_layerTrans = 0;
  int m_layerActive = 0;
  COLORREF m_layerTransColor = 0xFFFFFF;
  std::unique_ptr<CBkTransRealLayer> m_layerWindow;
  DWORD m_lastPaint = 0;
  MemoryDc m_back;
  int m_dirtyAll = 1;
  int m_escEnds = 0;
  int m_modal = 0;
  DWORD m_windowStyle = 0;
  int m_trackingState = 0;

  // What the window owns beside the record.
  HWND m_toolTip = nullptr;
  kit::CRegion m_clip;
  // Back-buffer area the tree left unpainted under child windows (null: none).
  kit::CRegion m_unpainted;
  IBkDropTarget* m_ownDropTarget = nullptr;
  bool m_dropRegistered = false;
  bool m_filterAdded = false;
  wl::CMsgLoop* m_filterLoop = nullptr;
};

// The main window from "main.xml": placed at (start_x, start_y) when both are positive, else
// centred; the placement hook with 1, shown, brought to the front, the default control focused.
HWND CreateMainDialogFromXml(CBkDialog* dialog, HWND parent);
