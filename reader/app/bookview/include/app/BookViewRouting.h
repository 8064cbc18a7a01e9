// The mouse and keys of one reading view: the hand drag that moves a document larger than the
// view, the middle-button auto-scroll, the cursor over the page, whether the wheel is the
// view's, and which command keys belong to the control that has the focus. The view owns one;
// the aids, the full-screen bar and the menus are asked only what the routing needs of them.
// UI thread only.
#pragma once

#include <windows.h>

class BookBiz;
class IBookViewPanel;
class IContextMenuState;
class IFloatBarState;
class IFloatingAids;
struct IZQFrame;

class BookViewRouting {
 public:
  // Drag states.
  enum : int { kIdle = 0, kPressed = 1, kDragging = 2, kElsewhere = 3 };

  BookViewRouting(IBookViewPanel& panel, IFloatingAids& aids, IFloatBarState& floatBar,
                  IContextMenuState& menus, BookBiz* book, IZQFrame* frame);
  ~BookViewRouting();
  BookViewRouting(const BookViewRouting&) = delete;
  BookViewRouting& operator=(const BookViewRouting&) = delete;

  // A press in the view begins a drag (remembering the press and the scroll position); a press
  // elsewhere only ends an auto-scroll.
  void BeginDrag(POINT screenPoint);
  // A press on the view's client area (the page or the margin beside it) gives the keys to the
  // view when they are elsewhere, as a panel list that kept them after its use.
  void TakeKeysAt(POINT screenPoint);
  // 1 while a drag or an auto-scroll runs (the move is the view's), else 0.
  int DragMove(POINT screenPoint, UINT keyFlags);
  void EndDrag();
  // The view may take the mouse capture for a drag (a capture an engine window holds goes).
  bool CanCaptureDrag();
  // One step of the auto-scroll in its direction (bits 1 up, 2 down, 4 left, 8 right).
  void AutoScrollStep(int direction);
  void UpdateCursor(POINT screenPoint);
  bool IsPointInView(POINT screenPoint);
  // The wheel is not the view's: the cursor is outside it or a menu of the view is up.
  bool IsWheelForOthers();
  // The command key belongs to the focused control (an edit's caret keys, the search box's).
  bool IsCommandForFocus(int command);
  // Esc in the bar's page edit or the search box; 1 when it was handled there.
  int HandleCommandInFocus(int command);

  int DragState() const { return m_dragState; }
  int AutoScrollDirection() const { return m_autoScrollDirection; }

 private:
  // The timer of the auto-scroll, on the main window; its id is this object.
  UINT_PTR TimerId() const { return reinterpret_cast<UINT_PTR>(this); }
  void GetViewClientSize(int* width, int* height);

  IBookViewPanel& m_panel;
  IFloatingAids& m_aids;
  IFloatBarState& m_floatBar;
  IContextMenuState& m_menus;
  BookBiz* m_book;
  IZQFrame* m_frame;
  int m_dragState = kIdle;
  POINT m_pressPoint = {0, 0};
  int m_pressScroll[2] = {0, 0};
  int m_autoScrollDirection = 0;
};
