// A reading view for page-handler tests: it answers the handler's questions from its own
// fields and, when made with a window, hosts a real page view in a top-level window of its
// own (Xvfb) whose loaded templates reach the handler's OnDocumentReady. Notices go to a
// recording FakeBookBiz.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeBookBiz.h"
#include "TextPageLineRule.h"
#include "WString.h"
#include "pages/PageViewGeometry.h"
#include "pages/TxtPageHandlerBase.h"
#include "pageview/PageView.h"

// Joins a page handler to a document a test can control. Navigate logs the path and passes it to
// the page view, whose completion event comes back here and wakes the handler if the path is its
// template. Questions about elements and points are answered from the loaded document, those about
// zoom, colours and file size from public fields a test may set at any time. Without a window
// there is no document: navigation is only logged and the document getters return null.
class FakeTxtPageView : public ITxtPageView, public pv::IPageViewEvents {
 public:
  // With a window: a hidden top-level window of that client size holding a page view (a
  // shown one costs seconds to destroy under this machine's Wine).
  explicit FakeTxtPageView(bool withWindow = false, int width = 800, int height = 1000) {
    if (!withWindow) return;
    // Turns the wanted client size into an outer size. A bare WS_POPUP has no border, so 800 by
    // 1000 stays as it is.
    RECT r = {0, 0, width, height};
    AdjustWindowRectEx(&r, WS_POPUP, FALSE, 0);
    m_frame = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"pages", WS_POPUP, 0, 0,
                              r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    m_view.reset(new pv::CPageView());
    // Line rule and event sink are set before Create, so both are in place for the first document.
    m_view->SetLineRule(&TextPageLineRule());  // as the engine's own view
    m_view->SetEventSink(this);
    m_view->Create(m_frame);
  }
  ~FakeTxtPageView() {
    // The view lives inside the frame window, so it goes first; destroying the frame would take
    // its child windows along while the view object still existed.
    m_view.reset();
    if (m_frame) DestroyWindow(m_frame);
  }

  // Must be called before a template finishes loading, or that completion is counted but reaches
  // no handler. The handler is not owned and has to stay alive while loads can complete.
  void SetHandler(CTxtPageHandlerBase* handler) { m_handler = handler; }
  pv::CPageView* View() { return m_view.get(); }
  HWND Frame() const { return m_frame; }

  // ---- ITxtPageView ----
  HRESULT Navigate(const CWString& path) override {
    // Logged before the view is tried, so the list also holds paths that fail to load or have no
    // view to go to.
    navigations.push_back(path);
    return m_view ? m_view->Navigate(path.GetString()) : S_OK;
  }
  pv::CDocument* GetDocument() override { return m_view ? m_view->GetDocument() : nullptr; }
  pv::ElementPtr GetBody() override {
    return GetDocument() ? GetDocument()->GetBody() : nullptr;
  }
  pv::ElementPtr GetElementById(const wchar_t* id) override {
    return GetDocument() ? GetDocument()->GetElementById(id) : nullptr;
  }
  POINT GetElementOffset(const pv::ElementPtr& element) override {
    return txtpages::ElementOffset(element);
  }
  RECT GetElementRect(const pv::ElementPtr& element) override {
    // The zoom is passed on here, while GetElementOffset passes none.
    return txtpages::ElementRect(element, zoom);
  }
  pv::RangePtr RangeFromElement(const pv::ElementPtr& element) override {
    return txtpages::RangeOverElement(GetDocument(), element);
  }
  pv::RangePtr RangeFromPoint(POINT client) override {
    return txtpages::RangeAtPoint(GetDocument(), client);
  }
  bool PointInElementText(const pv::ElementPtr& element, POINT client) override {
    return txtpages::PointInElementText(GetDocument(), element, client);
  }
  bool PointInRange(const pv::RangePtr& range, POINT client) override {
    return txtpages::PointInRangeRects(range, client);
  }
  const CWString& GetFullText() override { return text; }
  void NotifyExtentChanged(int width, int height) override {
    // Scales to the zoom with whole-number division and takes one off the width only: 800 by 1000
    // at zoom 150 is reported as 1199 by 1500.
    biz.Notifier()->OnExtentChanged(width * zoom / 100 - 1, height * zoom / 100);
  }
  void NotifyScrollPosChanged(int x, int y) override {
    // Fractions are cut off: an x of 15 at zoom 150 gives 22.
    biz.Notifier()->OnScrollPosChanged(x * zoom / 100, y * zoom / 100);
  }
  // Counted here only; nothing goes to biz, so its count for OnPageChanged does not move.
  void NotifyPageChanged() override { ++pageChanges; }
  IZQFrameNotifier* GetNotifier() override { return biz.Notifier(); }
  void GetPageLabel(int page, bool left, CWString* label, int* alignment) override {
    // The sign carries the side: page 3 is logged as -3 for left and 3 for right. Both outputs are
    // optional, and the question is logged even when neither is wanted.
    labelAsks.push_back(left ? -page : page);
    if (label) label->Format(L"- %d -", page);
    if (alignment) *alignment = labelAlignment;
  }
  void OnSelectModeChanged(int mode, int page) override {
    selectModeChanges.push_back({mode, page});
  }
  HWND GetViewWindow() override { return m_view ? m_view->GetHostWindow() : nullptr; }
  int GetZoom() override { return zoom; }
  COLORREF GetDeskColor() override { return deskColor; }
  COLORREF GetPageColor() override { return pageColor; }
  COLORREF GetTextColor() override { return textColor; }
  bool IsMouseDragging() override { return dragging; }
  void ForgetPrintWindow() override { ++printForgotten; }
  DWORD GetOpenTick() override { return openTick; }
  ULONGLONG GetFileSize() override { return fileSize; }
  // True once, then false until a test sets firstShow again.
  bool TakeFirstShow() override {
    const bool first = firstShow;
    firstShow = false;
    return first;
  }

  // ---- pv::IPageViewEvents ----
  void OnDocumentComplete(pv::CPageView&, const CWString& url) override {
    // Every finished document is counted, but the handler hears only of its own template, compared
    // without regard to case.
    ++completions;
    if (m_handler && url.CompareNoCase(m_handler->GetTemplatePath()) == 0)
      m_handler->OnDocumentReady();
  }

  FakeBookBiz biz;
  CWString text;
  int zoom = 100;
  // Becomes 0xFFFFFFFF, which no RGB value equals because RGB leaves the top byte zero; a test can
  // tell it from any real colour.
  COLORREF deskColor = static_cast<COLORREF>(-1);
  COLORREF pageColor = static_cast<COLORREF>(-1);
  COLORREF textColor = static_cast<COLORREF>(-1);
  bool dragging = false;
  bool firstShow = true;
  DWORD openTick = 0;
  ULONGLONG fileSize = 0;
  int labelAlignment = 2;
  int pageChanges = 0;
  int completions = 0;
  int printForgotten = 0;
  std::vector<CWString> navigations;
  std::vector<int> labelAsks;  // negative: asked for a left page
  std::vector<std::pair<int, int>> selectModeChanges;

 private:
  HWND m_frame = nullptr;
  std::unique_ptr<pv::CPageView> m_view;
  CTxtPageHandlerBase* m_handler = nullptr;
};
