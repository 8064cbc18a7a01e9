// The reading view of a text document: hosts the page view, owns the decoded text, the one
// page handler (single strip or spreads) and the page-info record, routes the page's keys and
// mouse to the handler, and reports to the reader's notifier.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "IZQFrame.h"
#include "ZQDocTypes.h"
#include "ZQSecurityEngine.h"
#include "ZVCom.h"
#include "content/ContentProvider.h"
#include "engine/TxtEngine.h"
#include "engine/TxtMessages.h"
#include "pages/TxtPageHandlerBase.h"
#include "pages/TxtPageView.h"
#include "print/PrintRecords.h"
#include "view/Headings.h"
#include "view/PageHanlderEvent.h"
#include "view/PageInfoRecord.h"
#include "view/TxtSearchSlot.h"
#include "view/ViewFilters.h"
#include "view/WebBrowser.h"

class CBackgroundImageCache;

class CTxtReaderWebBrowser : public CWebBrowser,
                             public ITxtPageView,
                             public IContentProviderOwner,
                             private CTextArrival::ISink {
 public:
  // The largest text file the view opens.
  static const unsigned kMaxFileBytes = 104857600;
  // Makes the handler of a view mode (1 double, else single).
  typedef std::function<std::unique_ptr<CTxtPageHandlerBase>(int mode, ITxtPageView* view)>
      HandlerMaker;

  CTxtReaderWebBrowser();
  ~CTxtReaderWebBrowser() override;

  // The maker of every view made afterwards (tests put fakes in); null restores the
  // engine's layouts.
  static void SetHandlerMaker(HandlerMaker maker);

  // ---- what the document object calls ----
  void GetViewMode(int* out);
  void SetViewMode(int mode);
  HRESULT CheckFile(const CWString& path);
  CContentProvider* GetContentProvider() { return m_provider.get(); }
  HRESULT LoadTextFile(const CWString& path);
  HRESULT LoadTextBuffer(const CWString& path, IZVBuffer* content);
  // LoadTextFile with the file's text already decoded from a read the opener made: the same
  // checks and answers, without reading the file again.
  HRESULT LoadDecodedFile(const CWString& path, CWString text);
  int SetPageInfo(IZVString* record);
  int GetPageInfo(IZVString* out);
  void SetContentKey(IZVBuffer* content);
  void SetZoom(int percent);
  void SetImageProvider(IZQImageProvider* provider);
  int SetTextStyle(LOGFONTW font);
  CWString GetBackgroundImagePath();
  // Gives the layout the page background's picture, or has it wait for the layout's page.
  void UpdateBackgroundImage();
  void SetFrameNotifier(IZQFrameNotifier* notifier);
  void SetSelectMode(int mode);
  int GetSelectMode() const { return m_selectMode; }
  void SetColors(COLORREF text, COLORREF desk, COLORREF page);
  COLORREF& TextColor() { return m_textColor; }
  COLORREF& DeskColor() { return m_deskColor; }
  COLORREF& PageColor() { return m_pageColor; }
  CTxtPageHandlerBase* GetHandler() const { return m_handler.get(); }
  const CWString& GetContentKey() const { return m_contentKey; }
  const CPageInfoRecord& PageInfo() const { return m_pageInfo; }
  std::vector<TxtHeading>& Headings() { return m_headings; }
  bool IsLayoutComplete() const { return m_layoutComplete != 0; }
  // The file's text is still being read and decoded in the background.
  bool IsTextArriving() const { return m_provider && m_provider->IsArriving(); }
  // The text comes from a background load (its headings come from there too).
  bool IsStreamed() const { return m_provider && m_provider->Arrival(); }
  // The headings the load found over the whole text; null until they came.
  const CTextArrival::Headings* FoundHeadings() const {
    return m_headingsFound ? &m_foundHeadings : nullptr;
  }
  // The chapter list was asked for before the headings came: when they come, positions report
  // their chapter and the reader hears the chapter being read at once, so it asks again.
  void ReportChaptersWhenFound() { m_chaptersAsked = true; }
  // Streamed opens on (the default) or off: off reads and decodes the whole file in the call,
  // as the reference the streamed open is held to (tests, benchmarks).
  static void SetStreamedOpen(bool on);
  // The character the open goes to (0: none): a layout made again while its page is shown
  // goes back to that very character.
  void SetOpenOffset(int offset) { m_openOffset = offset; }
  static bool StreamedOpenOn() { return StreamedOpen(); }
  bool IsDocumentShown() const { return m_documentShown != 0; }
  void SetSearcher(std::unique_ptr<ITxtSearcher> searcher) { m_searcher = std::move(searcher); }

  // ---- printing (the print window on a print task's thread) ----
  // Asks the print window for a preview of page at width x height; the reader's DC is only
  // used during the call. S_OK; E_NOTIMPL when refused (double pages, a job running, page 0,
  // no size); an error when there is no print template.
  HRESULT GetPrintThumbnail(int page, HDC dc, int width, int height);
  // Hands the job to the print window; the printer DC is the engine's from here on and is
  // deleted once, when the job ends or fails. S_FALSE when the job was handed over.
  HRESULT Print(HDC printer, int type, const ZQPageRange* ranges, int count);
  // Closes the print window, or stops one that is still starting; pending previews go.
  void CancelPrintPreview();
  int IsPrinting() const { return m_printing; }
  HWND GetPrintWindow() const { return m_printWindow; }
  bool HasPendingThumbnail() const { return m_pendingThumbnail.page != 0; }

  // ---- input, scrolling and notices ----
  HRESULT GetSelectionKind(int* out);
  HRESULT GetSelectedText(int kind, IZVString* out);
  bool GetDocumentExtent(int out[2]);
  bool GetScrollPos(int out[2]);
  int RequestScroll(int x, int y);
  void ScrollTo(int x, int y);
  int ScrollLines(int n);
  HRESULT NotifyPageChangedResult();
  CWString GetHeadingAt(int offset) const { return ::GetHeadingAt(m_headings, offset); }
  int Find(const CWString& text, const int* options);
  int FindNext(bool forward, bool continuing);
  void NotifySearchProgress();
  int GetPositionString(IZVString* pos, IZVString* excerpt);
  bool CopySelection();
  void EndMouseSelection();
  pv::RangePtr CreateBodyTextRange();
  bool IsDragging() const { return m_dragging; }

  // ---- ITxtPageView ----
  HRESULT Navigate(const CWString& path) override { return CWebBrowser::Navigate(path); }
  pv::CDocument* GetDocument() override { return CWebBrowser::GetDocument(); }
  pv::ElementPtr GetBody() override { return CWebBrowser::GetBody(); }
  pv::ElementPtr GetElementById(const wchar_t* id) override { return CWebBrowser::GetElementById(id); }
  POINT GetElementOffset(const pv::ElementPtr& element) override {
    return CWebBrowser::GetElementOffset(element);
  }
  RECT GetElementRect(const pv::ElementPtr& element) override;
  pv::RangePtr RangeFromElement(const pv::ElementPtr& element) override;
  pv::RangePtr RangeFromPoint(POINT client) override;
  bool PointInElementText(const pv::ElementPtr& element, POINT client) override;
  bool PointInRange(const pv::RangePtr& range, POINT client) override;
  const CWString& GetFullText() override;
  void NotifyExtentChanged(int width, int height) override;
  void NotifyScrollPosChanged(int x, int y) override;
  void NotifyPageChanged() override { NotifyPageChangedResult(); }
  IZQFrameNotifier* GetNotifier() override { return m_notifier.p; }
  void GetPageLabel(int page, bool left, CWString* label, int* alignment) override {
    m_pageEvent.GetPageLabel(label, page, left, alignment);
  }
  void OnSelectModeChanged(int mode, int page) override { m_pageEvent.OnSelectModeChanged(mode, page); }
  HWND GetViewWindow() override { return m_hWnd; }
  int GetZoom() override { return m_zoom; }
  COLORREF GetDeskColor() override { return m_deskColor; }
  COLORREF GetPageColor() override { return m_pageColor; }
  COLORREF GetTextColor() override { return m_textColor; }
  bool IsMouseDragging() override { return m_dragging; }
  void ForgetPrintWindow() override;
  DWORD GetOpenTick() override { return m_openTick; }
  ULONGLONG GetFileSize() override { return m_fileSize; }
  bool TakeFirstShow() override;

  // ---- IContentProviderOwner ----
  CWString GetDocumentPath() const override { return m_path; }
  HRESULT StartLayout() override;

  WL_BEGIN_MSG_MAP(CTxtReaderWebBrowser)
    WL_MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    WL_MESSAGE_HANDLER(WM_SIZE, OnSizeMessage)
    WL_MESSAGE_HANDLER(WM_TIMER, OnTimer)
    WL_MESSAGE_HANDLER(MessageContinueSplit, OnContinueSplit)
    WL_MESSAGE_HANDLER(MessageLayoutComplete, OnLayoutCompleteMessage)
    WL_MESSAGE_HANDLER(MessageScrollStep, OnScrollStep)
    WL_MESSAGE_HANDLER(MessageSearchProgress, OnSearchProgress)
    WL_MESSAGE_HANDLER(MessageSearchFirstHit, OnSearchFirstHit)
    WL_MESSAGE_HANDLER(MessagePrintWindowPrepared, OnPrintWndPrepared)
    WL_MESSAGE_HANDLER(MessagePreparePrintContent, OnPreparePrintContent)
    WL_MESSAGE_HANDLER(MessagePrintThumbnailReady, OnPrintThumbnailPrepared)
    WL_CHAIN_MSG_MAP(CWebBrowser)
  WL_END_MSG_MAP()

 protected:
  void OnDocumentComplete(const CWString& url) override;
  void OnDocKeyDown(const pv::CDomEvent& e) override;
  void OnDocKeyUp(const pv::CDomEvent& e) override;
  void OnDocMouseDown(const pv::CDomEvent& e) override;
  void OnDocMouseUp(const pv::CDomEvent& e) override;
  void OnDocMouseMove(const pv::CDomEvent& e) override;
  bool OnDocSelectStart(const pv::CDomEvent& e) override;
  HRESULT OnShowContextMenu(POINT screen) override;

 private:
  void SavePageInfo();
  // ---- the text as it arrives (ReaderLoading.cpp) ----
  void OnTextGrown() override;
  void OnTextRestarted() override;
  void OnTextComplete(const CTextArrival::Outcome& outcome) override;
  void OnHeadingsFound(CTextArrival::Headings& headings) override;
  static bool StreamedOpen();
  // The handler of mode in place of the current one, going to offset (0: the start).
  void ReplaceHandler(int mode, int offset);
  // A new layout of the same mode over the text, at offset: stored tables that turned out
  // not to be this text's go, the reading position stays.
  void RebuildLayout(int offset);
  // The offset being read, or the one the layout is still on its way to.
  int ReadingOffset();
  // A last page asked for while the split runs is waiting for its end.
  bool LastPageWaits() const;
  // Tells the reader the chapter at the reading position (empty before the first heading).
  void ReportChapter();
  // The steps of a completed document (and of a new text style): ready, load, select mode,
  // zoom.
  void PrepareDocument();
  void ResetMouseState();
  bool Tracking() const;
  void OnSelectTimer();
  // True when the logical left button is down (swapped buttons honoured).
  static bool LeftButtonDown();
  // Right button involved in a DOM button code (2, 3, 6, 7).
  static bool RightButton(int button) { return (button & 2) != 0; }

  LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnSizeMessage(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnContinueSplit(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnLayoutCompleteMessage(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnScrollStep(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnSearchProgress(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnSearchFirstHit(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnPrintWndPrepared(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnPreparePrintContent(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnPrintThumbnailPrepared(UINT, WPARAM, LPARAM, BOOL&);
  // Posts a preview request to the print window; false (the request kept) when it is gone.
  bool SendThumbnailRequest(std::unique_ptr<TxtPrintThumbnailRequest>& request);
  // Frees the print records still queued to this window.
  void DiscardQueuedPrintRecords();

  CTxtEngine::Holder m_engine;
  CPageHanlderEvent m_pageEvent;
  std::unique_ptr<ITxtSearcher> m_searcher;
  std::unique_ptr<CBackgroundImageCache> m_backgrounds;
  CPageInfoRecord m_pageInfo;
  CZVPtr<IZQSecurityEngineVesp> m_security;
  CWString m_contentKey;
  CWString m_path;
  std::unique_ptr<CLimitedMemProvider> m_provider;
  CZVPtr<IZQFrameNotifier> m_notifier;
  CZVPtr<IZQImageProvider> m_imageProvider;
  COLORREF m_textColor = static_cast<COLORREF>(-1);
  COLORREF m_deskColor = static_cast<COLORREF>(-1);
  COLORREF m_pageColor = static_cast<COLORREF>(-1);
  LOGFONTW m_textStyle = {};
  int m_selectMode = 0;
  int m_zoom = 100;
  int m_fixedOne = 1;
  std::map<HBITMAP, CWString> m_backgroundNames;
  std::vector<TxtHeading> m_headings;
  bool m_pressed = false;
  bool m_dragging = false;
  POINT m_pressPoint = {-1, -1};
  POINT m_movePoint = {-1, -1};
  HWND m_printWindow = nullptr;
  int m_printing = 0;
  // A preview asked for before the print window reported itself (page 0: none).
  TxtPrintThumbnailRequest m_pendingThumbnail;
  int m_documentShown = 0;
  int m_layoutComplete = 0;
  int m_currentHit = 0;
  int m_matchCase = 0;
  int m_startPage = -1;
  DWORD m_openTick = 0;
  ULONGLONG m_fileSize = 0;
  int m_firstShow = 1;
  // The page and the page count of the last OnPageChanged (one report per change).
  int m_lastReportedPage = -1;
  int m_lastReportedCount = -1;
  // The layout waits for the whole text (the split program reads the file itself).
  bool m_layoutWaits = false;
  // The layout took a stored table before the text's key was known.
  bool m_tableUnconfirmed = false;
  int m_openOffset = 0;
  CTextArrival::Headings m_foundHeadings;
  bool m_headingsFound = false;
  bool m_chaptersAsked = false;
  // The layout's page is not loaded yet: its background picture is given when it is.
  bool m_backgroundWaits = false;
  CViewInputFilter m_inputFilter;
  CViewBackgroundFilter m_parentFilter;
  CViewBackgroundFilter m_grandparentFilter;
  // Last: the handler goes before the text and the windows it uses.
  std::unique_ptr<CTxtPageHandlerBase> m_handler;
};
