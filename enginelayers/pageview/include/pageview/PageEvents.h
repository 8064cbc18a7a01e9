#pragma once
// Events of a page view: the document's own events (delivered to the view's sink) and the
// per-element handlers (onmousedown, onmouseup, and the body's onscroll). Everything is
// delivered on the thread that owns the view's windows.
#include <windows.h>

#include <functional>
#include <memory>

#include "WString.h"

namespace pv {

class CElement;
class CPageView;
using ElementPtr = std::shared_ptr<CElement>;

enum class EventType { kKeyDown, kKeyUp, kMouseDown, kMouseUp, kMouseMove, kDblClick,
                       kSelectStart, kScroll };

// Mouse buttons as the document reports them: 1 left, 2 right, 4 middle; for moves the
// buttons held, or-ed together.
enum : int { kButtonLeft = 1, kButtonRight = 2, kButtonMiddle = 4 };

struct CDomEvent {
  EventType type = EventType::kMouseMove;
  int clientX = 0;   // zoomed client pixels of the document window (may lie outside it
  int clientY = 0;   // while the mouse is captured)
  int button = 0;
  int keyCode = 0;   // virtual-key code for key events
  bool shift = false, ctrl = false, alt = false;
  ElementPtr srcElement;  // innermost element under the point (mouse), the body otherwise
};

// An element's handler. Set an empty function to detach it.
using DomEventHandler = std::function<void(const CDomEvent&)>;

// What the view tells its host. Every method has a default answer; a host overrides what it
// needs. Called on the view's thread, never from inside the call that caused them when they
// say "later".
class IPageViewEvents {
 public:
  // Later, from the message loop, after Navigate: the document of url is loaded (url is the
  // string given to Navigate). A load that failed still completes, with an empty document
  // (CPageView::GetLoadResult tells why).
  virtual void OnDocumentComplete(CPageView& view, const CWString& url) { (void)view; (void)url; }
  virtual void OnKeyDown(const CDomEvent& e) { (void)e; }
  virtual void OnKeyUp(const CDomEvent& e) { (void)e; }
  virtual void OnMouseDown(const CDomEvent& e) { (void)e; }
  virtual void OnMouseUp(const CDomEvent& e) { (void)e; }
  virtual void OnMouseMove(const CDomEvent& e) { (void)e; }
  // false cancels: no selection is made (neither by the mouse nor by CTextRange::Select).
  virtual bool OnSelectStart(const CDomEvent& e) { (void)e; return true; }
  virtual bool OnDblClick(const CDomEvent& e) { (void)e; return true; }
  // A right click or the menu key. S_OK: the host showed its own menu. The view never shows
  // a menu of its own, whatever the answer.
  virtual HRESULT ShowContextMenu(POINT screenPoint) { (void)screenPoint; return E_NOTIMPL; }

 protected:
  ~IPageViewEvents() = default;
};

}  // namespace pv
