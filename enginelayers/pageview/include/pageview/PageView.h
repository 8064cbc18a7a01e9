#pragma once
// The page view: our own stand-in for an embedded browser showing local HTML pages. It is a
// chain of child windows inside a parent window:
//
//   host window ("ZqPageHost", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
//   |            fills the parent; a host subclasses it for its own message map)
//   +- frame window
//      +- document view window
//         +- document window (input: keys, mouse, focus, cursor; paints the page)
//
// Each window fills its parent and follows its size; none has a border or scroll bars. The
// document window paints its whole client area in WM_PAINT (it needs no WM_ERASEBKGND), and
// every window of the chain paints the page on WM_PRINT and WM_PRINTCLIENT, so the chain
// works under window-procedure subclassing and PrintWindow.
//
// A view lives on the thread that created it (a UI thread, or a print thread with its own
// message loop); it shares nothing with views of other threads.
#include <windows.h>
#include <ole2.h>

#include <memory>

#include "WString.h"
#include "pageview/PageDocument.h"
#include "pageview/PageEvents.h"
#include "winlayer/ComRef.h"

namespace pv {

namespace detail {
class ViewWindows;
class DocHost;
class DocHostImpl;
}

enum : unsigned {
  kRenderNoSelection = 1,  // leave the selection unpainted (printing)
  kRenderFromTop = 2,      // draw from the document's top-left, whatever the scroll position
};

class CPageView {
 public:
  CPageView();
  ~CPageView();  // destroys the windows (when still there)
  CPageView(const CPageView&) = delete;
  CPageView& operator=(const CPageView&) = delete;

  // Creates the window chain in parent (null: a hidden view needs a parent window too; give
  // it a hidden top-level window). rect null: the parent's client rectangle. Initialises OLE
  // on this thread (undone when the view goes). Null on failure.
  HWND Create(HWND parent, const RECT* rect = nullptr);
  void Destroy();
  HWND GetHostWindow() const;
  HWND GetDocumentWindow() const;

  // The rule lines break by, for this and every later document (null, the default: nothing
  // hangs past a line's end). The rule outlives the view.
  void SetLineRule(const ILineRule* rule);

  void SetEventSink(IPageViewEvents* sink) { m_sink = sink; }
  IPageViewEvents* GetEventSink() const { return m_sink; }

  // Loads a local file (a path, or a "file:" URL) into a new document. Returns at once;
  // IPageViewEvents::OnDocumentComplete(url) follows from the message loop. A later Navigate
  // before that replaces the pending one. E_INVALIDARG for other URL schemes (no network).
  HRESULT Navigate(const wchar_t* url);
  // S_OK when the last completed load read and parsed its file, else the error
  // (for example HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)).
  HRESULT GetLoadResult() const { return m_loadResult; }
  // The current document (an empty one before the first navigation completes).
  CDocument* GetDocument() const { return m_doc.get(); }
  std::shared_ptr<CDocument> GetDocumentRef() const { return m_doc; }

  // Registers the drop target on the document window (null revokes it).
  HRESULT SetDropTarget(IDropTarget* target);

  // Draws the document into any DC as the window of bounds' size would show it (zoom and
  // scroll of the document), whether the view is shown or hidden.
  void Render(HDC dc, const RECT& bounds, unsigned flags = 0);

  // ---- for the layer itself ----
  void OnLoadMessage(unsigned sequence);
  void OnScrollMessage();
  IPageViewEvents& Sink();
  void NotifyChange(bool geometry);
  void Painted() { m_invalidated = false; }
  POINT ClientSize() const;

 private:
  friend class detail::ViewWindows;
  std::unique_ptr<detail::ViewWindows> m_windows;
  std::shared_ptr<CDocument> m_doc;
  std::unique_ptr<detail::DocHost> m_docHost;
  IPageViewEvents* m_sink = nullptr;
  const ILineRule* m_lineRule = nullptr;
  CWString m_pendingUrl;
  unsigned m_navSequence = 0;
  HRESULT m_loadResult = S_OK;
  bool m_oleInitialized = false;
  bool m_invalidated = false;
  wl::CComRef<IDropTarget> m_dropTarget;
};

}  // namespace pv
