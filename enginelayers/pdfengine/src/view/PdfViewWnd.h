// The document's window inside the reader's view: it paints what its owner says and hands
// its messages on. The workers' wake-ups (each a message without content: the results wait in
// the worker's outbox) and the owner's deferred scheduling arrive here too, so that all of the
// document's work runs on the window thread.
#pragma once

#include <windows.h>

#include "kit/Gdi.h"
#include "winlayer/WindowObject.h"

namespace pdfengine {

class IPdfViewOwner {
 public:
  virtual void PaintView(HDC dc, const RECT& client) = 0;
  virtual void OnViewResized(int width, int height) = 0;
  virtual void OnPagesRendered() = 0;
  virtual void OnThumbnailsRendered() = 0;
  virtual void OnPrintResults() = 0;
  virtual void OnTextResults() = 0;
  virtual void OnScheduleDue() = 0;
  virtual void OnAfterPaint() = 0;
  virtual void OnViewContextMenu() = 0;
  // The mouse, the window's timers and the owner's own messages; handled
  // false leaves the message to the window.
  virtual LRESULT OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) = 0;

 protected:
  ~IPdfViewOwner() = default;
};

class PdfViewWnd : public wl::CWindowObject {
 public:
  enum : UINT {
    kMsgPagesRendered = WM_APP + 0x310,
    kMsgThumbnailsRendered = WM_APP + 0x311,
    kMsgSchedule = WM_APP + 0x312,
    // The owner's own.
    kMsgOwnerFirst = WM_APP + 0x313,
    kMsgOwnerLast = WM_APP + 0x31F,
    kMsgPrintResults = WM_APP + 0x320,
    kMsgTextResults = WM_APP + 0x321,
  };
  // Timer ids: the window's own below kOwnerTimerFirst, the owner's from it on.
  enum : UINT_PTR { kAfterPaintTimer = 1, kOwnerTimerFirst = 16 };

  explicit PdfViewWnd(IPdfViewOwner* owner) : m_owner(owner) {}
  HWND CreateIn(HWND parent);
  // Posts one kMsgSchedule until it has run.
  void RequestSchedule();
  // One OnAfterPaint once the window has painted (a timer: timers come after the paint).
  void RequestAfterPaint();

  WL_BEGIN_MSG_MAP(PdfViewWnd)
    WL_MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    WL_MESSAGE_HANDLER(WM_PAINT, OnPaint)
    WL_MESSAGE_HANDLER(WM_PRINTCLIENT, OnPrintClient)
    WL_MESSAGE_HANDLER(WM_SIZE, OnSize)
    WL_MESSAGE_HANDLER(WM_RBUTTONUP, OnRightButtonUp)
    WL_MESSAGE_RANGE_HANDLER(WM_MOUSEFIRST, WM_MOUSELAST, OnOwnerMessage)
    WL_MESSAGE_HANDLER(WM_TIMER, OnTimer)
    WL_MESSAGE_HANDLER(WM_TIMER, OnOwnerMessage)
    WL_MESSAGE_HANDLER(WM_CAPTURECHANGED, OnOwnerMessage)
    WL_MESSAGE_RANGE_HANDLER(kMsgOwnerFirst, kMsgOwnerLast, OnOwnerMessage)
    WL_MESSAGE_HANDLER(kMsgPagesRendered, OnPagesRendered)
    WL_MESSAGE_HANDLER(kMsgThumbnailsRendered, OnThumbnailsRendered)
    WL_MESSAGE_HANDLER(kMsgPrintResults, OnPrintResults)
    WL_MESSAGE_HANDLER(kMsgTextResults, OnTextResults)
    WL_MESSAGE_HANDLER(kMsgSchedule, OnSchedule)
  WL_END_MSG_MAP()

 private:
  LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
  LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
  // The same picture into a given DC (screenshots and tests).
  LRESULT OnPrintClient(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnRightButtonUp(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnPagesRendered(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnThumbnailsRendered(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnPrintResults(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnTextResults(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnSchedule(UINT, WPARAM, LPARAM, BOOL&);
  // The window's own timers; the others go on to the owner.
  LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    return m_owner->OnViewMessage(message, wParam, lParam, handled);
  }

  IPdfViewOwner* m_owner;
  bool m_schedulePosted = false;
  bool m_afterPaintTimed = false;
  kit::CBitmap m_buffer;  // the paint's off-screen picture
  SIZE m_bufferSize = {0, 0};
};

}  // namespace pdfengine
