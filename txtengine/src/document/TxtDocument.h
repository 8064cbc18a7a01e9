// The text document: the reading view inside a background window, the display actions that
// apply the reader's settings in order, pending navigation until the first layout, and the
// chapter list.
#pragma once

#include <windows.h>

#include "IZQDocument.h"
#include "IZQFrame.h"
#include "ZVCom.h"
#include "document/DisplayActionController.h"
#include "document/SinglePageBkWnd.h"
#include "document/TxtCategory.h"
#include "view/TxtReaderWebBrowser.h"

// Puts one object behind the reading calls, the display calls and the jumps to a chapter. Display
// settings have fields here and Apply overrides that a base class declares, so storing a setting
// and putting it on screen are separate steps. Navigation has its own pair of fields, a kind and a
// position, for a move that has to wait for pages. The view and the background window are direct
// members and live as long as the document does. Calls with no support here are answered inline
// with a fixed code.
class CZQTxtImpl : public CZVObjectRoot<IZQDocument, 1074>,
                   public CZQDisplayActionController,
                   public IChapterOwner {
 public:
  // m_pendingNav holds one of these at a time. They are plain numbers, not flags to combine:
  // kNavPosition | kNavFirst would be 3, which is kNavLast.
  enum : int { kNavNone = 0, kNavPosition = 1, kNavFirst = 2, kNavLast = 3, kNavPrev = 4, kNavNext = 5 };

  CZQTxtImpl();
  ~CZQTxtImpl() override;

  // ---- the operations the factory uses ----
  virtual HRESULT Open(const wchar_t* path, const wchar_t* position);
  virtual HRESULT OpenFromBuffer(const wchar_t* path, IZVBuffer* content, const wchar_t* position);
  virtual HRESULT SetContentKey(IZVBuffer* bytes);
  // Open with the file's text already decoded from the factory's own read of it.
  HRESULT OpenDecoded(const wchar_t* path, CWString text, const wchar_t* position);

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
  // The parameter is really a plain pointer, so the caller must supply room for two ints; the
  // compiler does not check the size.
  HRESULT GetDocumentExtent(int out[2]) override;
  HRESULT GetScrollPos(int out[2]) override;
  HRESULT SetScrollPos(int x, int y, int unused) override;
  HRESULT ScrollBy(int lines) override;
  // 0 is S_OK, so a caller sees success although nothing is done. The stubs with E_NOTIMPL or
  // E_FAIL report failure instead.
  HRESULT ReservedRead16(int) override { return 0; }
  HRESULT ReservedRead17(int) override { return 0; }
  HRESULT ReservedRead18() override { return 0; }
  HRESULT ReservedRead19() override { return 0; }
  // Fails without writing the list pointer, so a caller must test the result before using it.
  HRESULT GetBookmarkList(IZVList**) override { return E_NOTIMPL; }
  HRESULT GetChapterList(IZVTree** out) override;
  HRESULT SetThumbnailSize(int, int) override { return E_FAIL; }
  HRESULT GetThumbnailList(IZVList**, int) override { return E_NOTIMPL; }
  HRESULT GetThumbnailInfo(void*) override { return E_FAIL; }
  HRESULT GotoPositionString(const wchar_t* position) override;
  HRESULT GotoOffsetString(const wchar_t* offset) override;
  HRESULT GetPositionString(IZVString* position, IZVString* excerpt) override;
  HRESULT Find(const wchar_t* text, int start[2]) override;
  // Succeeds without touching any state, so it may be called with no search running, or twice.
  HRESULT EndFind() override { return S_OK; }
  HRESULT FindNext() override;
  HRESULT FindPrevious() override;
  HRESULT SelectAll() override;
  HRESULT GetPrintPreview(int page, HDC dc, int width, int height, int unused) override;
  HRESULT CancelPrintPreview() override;
  HRESULT Print(HDC printer, int type, const ZQPageRange* ranges, int count) override;
  HRESULT PreparePrint(int, int, int, int) override { return E_NOTIMPL; }
  HRESULT IsPrinting(int* busy) override;
  HRESULT CopySelection() override;
  HRESULT ReservedRead39(void*) override { return E_FAIL; }
  HRESULT SetPageInfo(IZVString* pageInfo) override;
  HRESULT GetPageInfo(IZVString* out) override;

  // ---- IZQDisplayController ----
  HRESULT ReservedDisplay1(int) override { return E_NOTIMPL; }
  HRESULT GetActionMode(int* mode) override;
  HRESULT SetActionMode(int mode) override;
  HRESULT GetParentWindow(HWND* out) override;
  HRESULT Create(HWND parent) override;
  HRESULT GetPageMode(int* mode) override;
  HRESULT SetPageMode(int mode) override;
  HRESULT SetViewRect(RECT rect) override;
  HRESULT GetViewRect(RECT* out) override;
  // Options can be set through this interface but not read back; the caller's structure stays as
  // it was.
  HRESULT GetDisplayOptions(ZQDisplayOptions*) override { return E_FAIL; }
  // Passed by value, so the caller's own structure need not outlive the call.
  HRESULT SetDisplayOptions(ZQDisplayOptions options) override;
  HRESULT SetTexture(HBITMAP texture) override;
  HRESULT ReservedDisplay13(int) override { return E_NOTIMPL; }
  HRESULT SetDeskColor(COLORREF color) override;
  HRESULT SetImageProvider(IZQImageProvider* provider) override;
  HRESULT ReservedDisplay16(int) override { return E_NOTIMPL; }
  HRESULT SetBackColor(COLORREF color) override;
  HRESULT GetZoom(int* percent) override;
  HRESULT SetZoom(int percent, int* unused) override;
  HRESULT ComputeFitZoom(ZQFitRequest*, int*) override { return E_FAIL; }
  HRESULT ReservedDisplay21(int) override { return E_FAIL; }
  HRESULT SetMouseMode(int, int) override { return E_FAIL; }
  HRESULT ReservedDisplay23(int) override { return 0; }
  HRESULT SetFitMode(int mode) override;
  HRESULT ReservedDisplay25(int) override { return E_NOTIMPL; }
  HRESULT SetTextColor(COLORREF color) override;
  HRESULT ReservedDisplay27(int) override { return 0; }
  HRESULT SetTextStyle(ZQTextStyle style) override;
  HRESULT GetPageRect(RECT* out) override;
  HRESULT GetSelectionKind(int* kind) override;
  HRESULT GetSelectedText(int kind, IZVString* out) override;
  HRESULT GetSelectedImage(int*, HBITMAP*) override { return E_FAIL; }
  HRESULT HitTest(int x, int y, int* code) override;
  HRESULT SetTextSelectMode(BOOL on) override;

  // IChapterOwner
  void GoToChapterOffset(int offset) override;

  // Hands out the member itself, not a copy, so the reference must not be used after the document
  // is destroyed.
  CTxtReaderWebBrowser& View() { return m_view; }
  CSinglePageBkWnd& Background() { return m_background; }
  bool IsLoaded() const { return m_loaded; }
  int PendingNavigation() const { return m_pendingNav; }
  const ZQPosition& OpenPosition() const { return m_openPosition; }

 protected:
  // Virtual calls made while a base constructor or destructor runs do not reach these overrides,
  // so base code can count on them only once this class is built.
  void ApplyPageMode() override;
  void ApplyZoom() override;
  void ApplyFit() override;
  void ApplyScrollPos() override;
  void ApplyViewRect() override;
  void ApplyTexture() override;
  void ApplyDeskColor() override;
  void ApplyImageProvider() override;
  void ApplyBackColor() override;
  void ApplyTextColor() override;
  void ApplyTextStyle() override;
  void ApplyDisplayOptions() override;

 private:
  void RecentreView();
  // Asked from the view on each call; no copy is kept here that could go stale when the view's
  // handler changes.
  CTxtPageHandlerBase* Layout() { return m_view.GetHandler(); }
  // A page step before the first layout: remembered, replacing an earlier one.
  HRESULT PageStep(int nav);
  // Open's steps after the view's load answered hr.
  HRESULT FinishOpen(HRESULT hr, const wchar_t* position);

  CWString m_path;
  ZQPosition m_openPosition = {0, 0, 0, 0};
  // Starts at 0 like m_currentPageMode, so the wanted and the current mode agree at first.
  int m_requestedPageMode = 0;
  int m_requestedZoom = 100;
  // All zeros is an empty rectangle, with no width or height, until a real one is stored.
  RECT m_viewRect = {0, 0, 0, 0};
  int m_scrollX = 0;
  int m_scrollY = 0;
  int m_pendingNav = kNavNone;
  ZQPosition m_pendingPosition = {0, 0, 0, 0};
  // A bare handle: unlike m_imageProvider, destroying this member releases nothing by itself.
  HBITMAP m_texture = nullptr;
  // As a COLORREF, -1 is 0xFFFFFFFF. RGB() leaves the top byte 0, so even white, 0x00FFFFFF,
  // differs from this start value, which 0 would not do: that is black.
  COLORREF m_pageColor = static_cast<COLORREF>(-1);
  COLORREF m_deskColor = static_cast<COLORREF>(-1);
  COLORREF m_textColor = static_cast<COLORREF>(-1);
  CZVPtr<IZQImageProvider> m_imageProvider;  // held from the moment it is handed in
  ZQDisplayOptions m_options = {};
  // Zeroed like m_options, so the two sets match until one of them is changed.
  ZQDisplayOptions m_appliedOptions = {};
  int m_fitMode = 0;
  // Members are built in the order declared and destroyed in reverse, so the view exists before
  // m_background and outlives it. Swapping the two lines would turn both orders round.
  CTxtReaderWebBrowser m_view;
  CSinglePageBkWnd m_background;
  int m_currentPageMode = 0;
  bool m_loaded = false;
  CZVPtr<IZVTree> m_chapters;
  ZQTextStyle m_textStyle = {};
};

// The document factory of the text engine: ".txt" files only.
class CZQTxtFactoryImpl : public CZVObjectRoot<IZQDocumentFactory, 1083> {
 public:
  // The result comes back as an IZQDocument pointer, so callers need not know CZQTxtImpl.
  HRESULT CreateDocument(const wchar_t* path, HWND parent, ZQOpenParams params,
                         IZQDocument** out) override;
};

// The whole file into buffer: E_OUTOFMEMORY above 104,857,600 bytes; an empty file leaves
// the buffer alone; 0x80070026 for a short read; the platform's error for a failed open.
HRESULT ReadWholeFileToBuffer(const wchar_t* path, IZVBuffer* buffer);
