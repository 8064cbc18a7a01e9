// What the full-screen window and the full-screen tool bar ask of the reading view they serve.
// The view (BookUI) implements both; the aids never depend on the view's own headers.
#pragma once

#include <windows.h>

class BookBiz;

// The input and the tool bar of a view shown in the full-screen window.
class IFullScreenView {
 public:
  // Input the full-screen window's message filter passes on (screen coordinates).
  virtual int OnKeyCommand(UINT virtualKey) = 0;
  virtual int OnMouseEvent(POINT screenPoint, UINT keyFlags) = 0;
  virtual int OnButtonDown(POINT screenPoint) = 0;
  virtual void EndDrag() = 0;
  virtual int OnMouseWheel(int delta) = 0;
  virtual bool IsWheelForOthers() = 0;
  virtual bool IsFullScreen() = 0;
  virtual BookBiz* GetBook() const = 0;

  // The full-screen tool bar: the zone that calls it up, its state (BookToolbarFade::State).
  virtual bool IsInFloatBarZone(POINT screenPoint) = 0;
  virtual bool IsOverFloatBar(POINT screenPoint) = 0;
  virtual void ShowFloatBar() = 0;
  virtual void HideFloatBar(bool animated) = 0;
  virtual int FloatBarState() = 0;
  // The bar's page and count again: the layout goes on after the bar came, and no report of
  // the document says when its page count grew.
  virtual void RefreshFloatBarPage() {}

 protected:
  ~IFullScreenView() = default;
};

// The commands of the full-screen tool bar's buttons and page edit.
class IFloatBarOwner {
 public:
  // One page (spread) back or forward, with the first-page or last-page tip.
  virtual void PrevPage() = 0;
  virtual void NextPage() = 0;
  virtual void ZoomIn() = 0;
  virtual void ZoomOut() = 0;
  // Goes to the page (clamped, with the tip beyond the ends); the page reached.
  virtual int GotoPageNumber(int page) = 0;
  virtual void LeaveFullScreen() = 0;
  virtual BookBiz* GetBook() const = 0;

 protected:
  ~IFloatBarOwner() = default;
};
