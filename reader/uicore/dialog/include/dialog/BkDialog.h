#pragma once
// The toolkit's host dialog: a top-level host window (CBkHostWindow) built from a layout file of
// the theme. Its own part: the window it makes (styles, "appwin", "resizable"), sizes and
// the resize hit test, placement ("start_x", "start_y"), the drop target, the frame messages
// of effects, posted deletions of controls, and the modal run.
#include <windows.h>

#include <memory>
#include <string>

#include "dialog/BkHostWindow.h"
#include "glint/MonitorUtils.h"

class CBkDialog : public CBkHostWindow {
 public:
  CBkDialog();
  ~CBkDialog() override;

  WL_WINDOW_CLASS(L"BkDialog", CS_DBLCLKS, nullptr, IDC_ARROW)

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
  // The title and, once the window exists, its window text.
  void SetTitle(const wchar_t* title);

  // The hit test of the resize edges, also called by a main window from its own messages.
  LRESULT HitTestEdges(POINT client);

  // The root's part: the host's attributes, then "appwin", "resizable", "min_width",
  // "min_height", "start_x", "start_y" ("alpha" kept within 0-256).
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void OnCreated(HWND host) override;
  int Move(WINDOWPOS* pos) override;
  HRESULT QueryAccept(int x, int y, int* accept) override;
  HRESULT DragOver(int x, int y, int* effect) override;
  HRESULT Drop(DWORD keys, int x, int y, int* effect) override;
  HRESULT DragLeave() override;

  int GetEndCode() const { return m_endCode; }
  bool IsEnded() const { return m_ended; }
  bool IsModal() const { return m_modal; }
  bool IsResizable() const { return m_resizable; }
  int GetMinWidth() const { return m_minWidth; }
  int GetMinHeight() const { return m_minHeight; }
  int GetStartX() const { return m_startX; }
  int GetStartY() const { return m_startY; }
  Glint::MonitorUtils& Monitor() { return m_monitor; }
  void SetEscEnds(bool ends) { m_escEnds = ends; }
  void SetPresetStyle(DWORD style) { m_windowStyle = style; }
  // The next opaque paint that has to do more than the rows above `bottom` paints those rows
  // first and the rest in a paint posted right after it, so that the window answers between
  // the two (an open's first paint of the whole window). Once; 0 forgets it.
  void PaintInTwoParts(int bottom) { m_firstPartBottom = bottom; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
  // A press outside the focus child takes its focus mark (it stays the focus child).
  void BeforePress(int x, int y) override;
  // The drop target is armed at a press (a drag may start from there) and disarmed at the
  // release.
  void AfterLeftPress(int x, int y) override {
    if (m_dropTarget) m_dropTarget->Arm(x, y);
  }
  void BeforeLeftRelease() override {
    if (m_dropTarget) m_dropTarget->Disarm();
  }
  // Esc ends the dialog when it is asked to.
  void OnKeyLeft(UINT key) override;
  bool WantsLayered() const override { return m_alpha < 256; }
  void BeforeBeginPaint() override;
  void AfterEndPaint() override;
  // With a split asked for: the requested part narrowed to the rows above the split, the
  // rest given back (null: no split, the paint is whole).
  kit::CRegion TakeFirstPart();
  void PaintOpaque(HDC screen) override;
  void PaintLayered(HDC screen) override;
  void BeforeWindowGoes() override { DropDropTarget(); }
  // The requested part of the tree into the back buffer, less what child windows cover.
  void PaintBackBuffer();
  void OnDeleteControl(WPARAM parentKey, LPARAM key);
  void OnGetMinMaxInfo(MINMAXINFO* info);
  void OnSizing(WPARAM edge, RECT* rect);
  void DestroyPrevious();
  void DropDropTarget();
  void ToClient(int* x, int* y);

  // Gives the drop target back to the services that made it.
  struct DropTargetGiveBack {
    void operator()(IBkDropTarget* target) const;
  };

  Glint::MonitorUtils m_monitor;
  bool m_appwin = false;
  int m_endCode = 0;
  bool m_ended = false;
  bool m_resizable = false;
  int m_minWidth = 0;
  int m_minHeight = 0;
  int m_startX = -1;
  int m_startY = -1;
  bool m_escEnds = false;
  bool m_modal = false;
  DWORD m_windowStyle = 0;
  // Back-buffer area the tree left unpainted under child windows (null: none), and the part
  // of it the system asks to repaint now (found before BeginPaint validates it).
  kit::CRegion m_unpainted;
  kit::CRegion m_uncovered;
  int m_firstPartBottom = 0;
  // What a split paint left to the one after it.
  kit::CRegion m_paintLater;
  std::unique_ptr<IBkDropTarget, DropTargetGiveBack> m_ownDropTarget;
  bool m_dropRegistered = false;
};

// The main window from "main.xml": placed at (start_x, start_y) when both are positive, else
// centred; the placement hook with 1, shown, brought to the front, the default control focused.
HWND CreateMainDialogFromXml(CBkDialog* dialog, HWND parent);
