// What a page handler needs of the reading view that owns it: the page document it fills,
// the view's geometry and settings, and where its notices go. The reading view implements
// it; tests use a fake over a real page view. UI thread only.
#pragma once

#include <windows.h>

#include "IZQFrame.h"
#include "WString.h"
#include "pageview/PageDocument.h"

class ITxtPageView {
 public:
  // Loads a handler's template into the view; the view calls the handler's OnDocumentReady
  // when it has completed.
  virtual HRESULT Navigate(const CWString& path) = 0;
  // The loaded page document, null before one is there.
  virtual pv::CDocument* GetDocument() = 0;
  // The document's body and elements (null without a document or element).
  virtual pv::ElementPtr GetBody() = 0;
  virtual pv::ElementPtr GetElementById(const wchar_t* id) = 0;
  // offsetLeft and offsetTop summed over the offsetParent chain (document pixels).
  virtual POINT GetElementOffset(const pv::ElementPtr& element) = 0;
  // The element's rectangle in view pixels (document pixels times the zoom).
  virtual RECT GetElementRect(const pv::ElementPtr& element) = 0;
  // A text range over the element's text, null without one.
  virtual pv::RangePtr RangeFromElement(const pv::ElementPtr& element) = 0;
  // A collapsed text range at a client point of the view (zoomed), null without one.
  virtual pv::RangePtr RangeFromPoint(POINT client) = 0;
  // The client point lies over the element's text rectangles.
  virtual bool PointInElementText(const pv::ElementPtr& element, POINT client) = 0;
  // The client point lies inside one of the range's rectangles.
  virtual bool PointInRange(const pv::RangePtr& range, POINT client) = 0;

  // The whole decoded book text.
  virtual const CWString& GetFullText() = 0;
  // OnExtentChanged(w x zoom / 100 - 1, h x zoom / 100).
  virtual void NotifyExtentChanged(int width, int height) = 0;
  // OnScrollPosChanged(x x zoom / 100, y x zoom / 100).
  virtual void NotifyScrollPosChanged(int x, int y) = 0;
  // OnPageChanged, then OnChapterChanged, once per change of page.
  virtual void NotifyPageChanged() = 0;
  // The reader's notifier; null when there is none.
  virtual IZQFrameNotifier* GetNotifier() = 0;
  // The label of a page and its alignment (1 centre, 2 right, other left).
  virtual void GetPageLabel(int page, bool left, CWString* label, int* alignment) = 0;
  virtual void OnSelectModeChanged(int mode, int page) = 0;

  virtual HWND GetViewWindow() = 0;
  // 100 = actual size.
  virtual int GetZoom() = 0;
  // COLORREF values, -1 when not set.
  virtual COLORREF GetDeskColor() = 0;
  virtual COLORREF GetPageColor() = 0;
  virtual COLORREF GetTextColor() = 0;
  // The mouse is dragging a selection.
  virtual bool IsMouseDragging() = 0;
  // Forgets the print window handle and clears the printing flag.
  virtual void ForgetPrintWindow() = 0;
  // The open statistics: the tick of the open, the file size, and the first-show flag, which
  // TakeFirstShow answers once with true and then clears.
  virtual DWORD GetOpenTick() = 0;
  virtual ULONGLONG GetFileSize() = 0;
  virtual bool TakeFirstShow() = 0;

 protected:
  ~ITxtPageView() = default;
};
