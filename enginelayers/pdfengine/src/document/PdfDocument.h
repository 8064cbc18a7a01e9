// The PDF document: the library's file behind IZQDocument. The window thread keeps the
// page pictures and the reader's settings, and its controller (`PdfController`: the layout,
// zoom and fit, the reading place, the reports, what is wanted) decides what this adapter
// hands to the view, the workers and the notifier; two render threads own a PDFDoc each,
// one for the pages (current page first, then its neighbours) and one, at the lowest
// priority, for the thumbnails; the text worker (the text layer: search, selection, copying,
// the export) and the print worker own two more. Everything the window thread needs of the
// file (page sizes, the outline, the permissions) is read once at open.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "IZQDocument.h"
#include "IZQFrame.h"
#include "ZVCom.h"
#include "document/ChapterIndex.h"
#include "document/PdfThumbnail.h"
#include "ZQErrors.h"
#include "control/PdfController.h"
#include "print/PrintWorker.h"
#include "render/PageCache.h"
#include "render/RenderWorker.h"
#include "search/PdfSearch.h"
#include "select/TextSelection.h"
#include "text/PageTextStore.h"
#include "text/TextWorker.h"
#include "view/BusyMark.h"
#include "view/PagePainter.h"
#include "layout/PdfLayout.h"
#include "view/PdfViewWnd.h"

class CZQPdfImpl : public CZVObjectRoot<IZQDocument, 1084>, public pdfengine::IPdfViewOwner {
 public:
  // A page's render is abandoned after this long and shown as failed.
  enum : DWORD { kPageTimeLimitMs = 15000, kThumbnailTimeLimitMs = 5000 };
  // A whole draw still going after this long, filling and stroking, hands the rows below its
  // top band to band workers of the page worker and keeps its work (render/RenderWorker.h);
  // light pages end before it and never pay the threads' hand-over. As many band workers as
  // the processors beside the page worker's, at most kBandWorkers: every band repeats the
  // page's reading, so only more bands bring a heavy page nearer its rasterising's share.
  enum : DWORD { kBandsAfterMs = 150 };
  enum : int { kBandWorkers = 7 };

  CZQPdfImpl();
  ~CZQPdfImpl() override;

  // ---- what the factory uses ----
  // Opens the file, asking notifier for a password while the file needs one.
  HRESULT Open(const wchar_t* path, const wchar_t* position, IZQFrameNotifier* notifier);
  // Test hook: the time after which a page render is abandoned.
  void SetPageTimeLimit(DWORD ms);
  // Test hook: how long a draw goes on before the busy mark shows (so that a test does not
  // depend on how fast the machine draws its slow page).
  void SetBusyMarkDelay(UINT ms);

  // ---- IZQReadController ----
  HRESULT SetFrameNotifier(IZQFrameNotifier* notifier) override;
  HRESULT GetDocumentFlags(int* flags) override;
  HRESULT ReservedRead3(void*) override { return E_NOTIMPL; }
  HRESULT SetDropTarget(IDropTarget* target) override;
  HRESULT GetPageCount(int* count) override;
  HRESULT GetPosition(ZQPosition* out) override;
  HRESULT GotoPosition(ZQPosition position) override;
  HRESULT FirstPage() override;
  HRESULT LastPage() override;
  HRESULT PrevPage() override;
  HRESULT NextPage() override;
  HRESULT GetDocumentExtent(int out[2]) override;
  HRESULT GetScrollPos(int out[2]) override;
  HRESULT SetScrollPos(int x, int y, int unused) override;
  HRESULT ScrollBy(int lines) override;
  HRESULT ReservedRead16(int) override { return 0; }
  HRESULT ReservedRead17(int) override { return 0; }
  HRESULT ReservedRead18() override { return 0; }
  HRESULT ReservedRead19() override { return 0; }
  HRESULT GetBookmarkList(IZVList**) override { return E_NOTIMPL; }
  HRESULT GetChapterList(IZVTree** out) override;
  HRESULT SetThumbnailSize(int width, int height) override;
  HRESULT GetThumbnailList(IZVList** out, int index) override;
  HRESULT GetThumbnailInfo(void* record) override;
  HRESULT GotoPositionString(const wchar_t* position) override;
  HRESULT GotoOffsetString(const wchar_t* offset) override;
  HRESULT GetPositionString(IZVString* position, IZVString* excerpt) override;
  // Search, selection and copying: PdfDocumentText.cpp; printing: PdfDocumentPrint.cpp.
  HRESULT Find(const wchar_t* text, int start[2]) override;
  HRESULT EndFind() override;
  HRESULT FindNext() override;
  HRESULT FindPrevious() override;
  HRESULT SelectAll() override;
  HRESULT GetPrintPreview(int page, HDC dc, int width, int height, int kind) override;
  HRESULT CancelPrintPreview() override;
  HRESULT Print(HDC printer, int kind, const ZQPageRange* ranges, int count) override;
  HRESULT PreparePrint(int, int, int, int) override { return E_NOTIMPL; }
  HRESULT IsPrinting(int* busy) override;
  HRESULT CopySelection() override;
  HRESULT ReservedRead39(void*) override { return E_FAIL; }
  HRESULT SetPageInfo(IZVString*) override { return E_NOTIMPL; }
  HRESULT GetPageInfo(IZVString*) override { return E_NOTIMPL; }

  // ---- IZQDisplayController ----
  HRESULT ReservedDisplay1(int) override { return S_OK; }
  HRESULT GetActionMode(int* mode) override;
  HRESULT SetActionMode(int mode) override;
  HRESULT GetParentWindow(HWND* out) override;
  HRESULT Create(HWND parent) override;
  HRESULT GetPageMode(int* mode) override;
  HRESULT SetPageMode(int mode) override;
  HRESULT SetViewRect(RECT rect) override;
  HRESULT GetViewRect(RECT* out) override;
  HRESULT GetDisplayOptions(ZQDisplayOptions* out) override;
  HRESULT SetDisplayOptions(ZQDisplayOptions options) override;
  HRESULT SetTexture(HBITMAP texture) override;
  HRESULT ReservedDisplay13(int) override { return E_NOTIMPL; }
  HRESULT SetDeskColor(COLORREF color) override;
  HRESULT SetImageProvider(IZQImageProvider* provider) override;
  HRESULT ReservedDisplay16(int) override { return E_NOTIMPL; }
  HRESULT SetBackColor(COLORREF color) override;
  HRESULT GetZoom(int* percent) override;
  HRESULT SetZoom(int percent, int* unused) override;
  HRESULT ComputeFitZoom(ZQFitRequest* request, int* zoom) override;
  HRESULT ReservedDisplay21(int) override { return E_FAIL; }
  // The reader's rotation: mode 0 clockwise, 1 anticlockwise.
  HRESULT SetMouseMode(int mode, int value) override;
  HRESULT ReservedDisplay23(int) override { return 0; }
  HRESULT SetFitMode(int mode) override;
  HRESULT ReservedDisplay25(int) override { return E_NOTIMPL; }
  HRESULT SetTextColor(COLORREF) override { return S_OK; }
  HRESULT ReservedDisplay27(int) override { return 0; }
  HRESULT SetTextStyle(ZQTextStyle) override { return S_OK; }
  HRESULT GetPageRect(RECT* out) override;
  HRESULT GetSelectionKind(int* kind) override;
  HRESULT GetSelectedText(int kind, IZVString* out) override;
  HRESULT GetSelectedImage(int* kind, HBITMAP* out) override;
  HRESULT HitTest(int x, int y, int* code) override;
  HRESULT SetTextSelectMode(BOOL on) override;

  // What the reader is told when the file's permissions forbid an operation.
  static HRESULT Forbidden() { return ZQ_E_ACCESS_DENIED; }

  // ---- for tests ----
  const pdfengine::PdfLayout& Layout() const { return m_layout; }
  // The text of a page once the text worker has read it (null before).
  pdfengine::PageTextPtr ShownText(int page) const { return m_texts.Find(page); }
  const pdfengine::PdfSearch& Search() const { return m_search; }
  const pdfengine::TextSelection& Selection() const { return m_selection; }
  bool MayCopy() const { return m_mayCopy; }
  bool MayPrint() const { return m_mayPrint; }
  const pdfengine::PageCache& Cache() const { return m_cache; }
  HWND ViewWindow() const { return m_view.m_hWnd; }
  // True when every shown page has its picture (or is shown as failed).
  bool ShownPagesReady() const;
  bool PageFailed(int page) const;
  // The busy mark is up over the shown pages still being drawn; where it sits on one of them.
  bool BusyMarkShown() const { return m_busyStep >= 0; }
  RECT BusyMarkPlace(int page) const;
  // The page worker renders or has work queued.
  bool PagesBusy() const { return m_pages && m_pages->HasWork(); }

 private:
  // IPdfViewOwner
  void PaintView(HDC dc, const RECT& client) override;
  void OnViewResized(int width, int height) override;
  void OnPagesRendered() override;
  void OnThumbnailsRendered() override;
  void OnPrintResults() override;
  void OnTextResults() override;
  void OnScheduleDue() override;
  void OnAfterPaint() override;
  void OnViewContextMenu() override;
  LRESULT OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;

  HRESULT OpenChecked(const std::wstring& path, IZQFrameNotifier* notifier);
  // The controller's report to the notifier (held for the report: a callee may clear ours).
  class Teller;
  void GoTo(int page, int fraction) {
    if (m_control.GoTo(page, fraction)) Changed();
  }
  // Tells the reader what changed since the last report: extent, scroll, page, chapter.
  void Report();
  // Once the shown pages have their pictures: the page-shown notice, and the open's figures
  // the first time.
  void ReportShown();
  void Changed();  // repaint, report, and render what the new place needs
  // The busy mark: timed from a change whose shown pages are not drawn yet, up while they are
  // drawn after its delay, down when they are there or no longer shown.
  void UpdateBusyMark();
  void OnBusyMarkTimer();
  void StopBusyMark();
  void RepaintBusyMarks();
  void Schedule();
  void HoldThumbnails();
  pdfengine::RenderRequest RequestFor(int page) const { return m_control.RequestFor(page); }
  bool ThumbnailMade(int page) const;
  void RequestThumbnail(int page);
  void DropThumbnails();
  void TrimThumbnails();

  // The text layer (PdfDocumentText.cpp).
  void StartTextLayer(pdfengine::PdfOpener textCopy);
  void WantShownTexts();
  void TakeTextResults();
  void ShowSearchHit();
  void RevealHit();
  // Runs the thread's messages until done() (the worker's posted answers come in meanwhile);
  // false when it gave up first (the worker or the view gone, the program ending).
  bool AwaitPosted(const std::function<bool()>& done);
  // The pages' texts the window has, and those it waits for the worker's answers for.
  std::vector<pdfengine::PageTextPtr> AwaitTexts(const std::vector<int>& pages);
  // The page shown under a point of the view, and the point on it; -1 when none is.
  int PageAt(POINT view, double* x, double* y, bool nearest) const;
  // The caret under a point from the texts the window has; a page whose text is missing is
  // asked for ahead of everything else (*missing true).
  bool CaretAt(POINT view, pdfengine::Caret* caret, bool nearest, bool* missing = nullptr);
  void OnMouseDown(POINT view);
  void OnMouseDrag(POINT view);
  void OnMouseUp();
  void OnRightMouseDown(POINT view);
  void OnDragTimer();
  // A press where the page's text is there: picks, starts a selection or clears.
  void PressOn(int page, double x, double y, POINT view);
  bool PickImage(int page, double x, double y, const pdfengine::PageTextPtr& text);
  // The drag's focus to the pointer; *missing when the page under it has no text yet.
  void ExtendToPointer(bool* missing = nullptr);
  // A pending press or caret that the arrived pages complete, or drop.
  void OnPressTexts();
  HRESULT WholeText(std::wstring* out);
  HRESULT SelectedText(int kind, std::wstring* out);
  std::wstring Excerpt();
  void Repaint();

  // Printing (PdfDocumentPrint.cpp).
  void StartPrinting(pdfengine::PdfOpener printCopy);

  std::wstring m_path;
  DWORD m_openTick = 0;
  int m_fileSize = 0;
  pdfengine::PdfViewWnd m_view;
  pdfengine::PdfController m_control;
  // The controller's layout, as painting, the text layer and printing read it.
  const pdfengine::PdfLayout& m_layout;
  pdfengine::PageCache m_cache;
  std::unique_ptr<pdfengine::RenderWorker> m_pages;
  std::unique_ptr<pdfengine::RenderWorker> m_thumbs;
  DWORD m_pageTimeLimit = kPageTimeLimitMs;
  ChapterIndex m_chapters;
  CZVPtr<IZQFrameNotifier> m_notifier;
  CZVPtr<IZQImageProvider> m_imageProvider;
  IDropTarget* m_dropTarget = nullptr;  // the view's, not counted
  pdfengine::DeskLook m_look;
  ZQDisplayOptions m_options = {};
  int m_actionMode = -1;
  BOOL m_textSelect = FALSE;
  // Thumbnails: one entry a page, null until made.
  CZVPtr<IZVList> m_thumbnailList;
  int m_thumbnailCount = 0;
  bool m_showPending = true;  // a change whose pictures are not all in place yet
  // What the busy mark's timer is about (the shown pages' requests), and the mark's step (-1
  // while it is down).
  std::vector<pdfengine::RenderRequest> m_busyFor;
  int m_busyStep = -1;
  UINT m_busyDelay = pdfengine::BusyMark::kDelayMs;
  // The thumbnails wait for the first page shown, and after each change for the paint.
  bool m_thumbsHeld = false;
  bool m_firstPageShown = false;

  // The text layer: its worker, the pages' texts the window keeps, the search, the selection.
  std::unique_ptr<pdfengine::TextWorker> m_textWorker;
  pdfengine::PageTextStore m_texts;
  pdfengine::PdfSearch m_search;
  bool m_revealPending = false;  // the hit on show waits for its page's text to be scrolled to
  pdfengine::TextSelection m_selection;
  bool m_dragging = false;
  POINT m_dragPoint = {0, 0};
  // A press on a page whose text was on its way: completed when it comes (where it was
  // pressed on the page), dropped by a later press, the release or the page going.
  struct PendingPress {
    int page = -1;  // -1: none
    bool left = true;  // a right press only picks a picture, while the button is held
    double x = 0, y = 0;
    POINT view = {0, 0};
  };
  PendingPress m_press;
  bool m_focusWaits = false;  // the drag's focus waits for the text of the page under it
  // The file's permissions (a password that opens it as its owner allows everything).
  bool m_mayCopy = true;
  bool m_mayPrint = true;

  // Printing.
  std::unique_ptr<pdfengine::PrintWorker> m_printWorker;
  int m_previewGeneration = 0;
  bool m_printing = false;
};
