// The frame: the object through which the reader reads one document. It identifies the book,
// registers on the book's shared record, opens the document with the first engine of the
// path's category that takes it, forwards every read and display operation to it, keeps the
// book's bookmarks and writes the history entry and the book record at close. What the user
// makes meanwhile is written as it is made, off the window thread: the book record at every
// change of the bookmarks, the reading place (history entry and book record) within a moment
// of every move, however the reader goes on paging.
#pragma once

#include <string>

#include "FrameRelay.h"
#include "IZQFrame.h"
#include "WString.h"
#include "ZQDAO.h"
#include "ZQRecords.h"
#include "ZVObject.h"
#include "ZVPtr.h"

class CZQFrameImplVesp : public CZVObjectRoot<IZQFrame, 1018>, public IZQFrameNotifier {
  typedef CZVObjectRoot<IZQFrame, 1018> Root;

 public:
  CZQFrameImplVesp();
  // Closes first, so a frame released without Close still saves.
  ~CZQFrameImplVesp() override;

  // IZVInterface of both parts: the relay acts on the frame itself.
  unsigned GetID() override { return 1018; }
  LONG AddRef() override { return Root::AddRef(); }
  LONG Release() override { return Root::Release(); }
  HRESULT QueryInterface(unsigned id, void** out) override { return Root::QueryInterface(id, out); }

  // IZQFrame
  HRESULT Open(IZVString* path, ZQOpenParams* params) override;
  HRESULT Close() override;
  HRESULT AddBookmark(int reserved, const wchar_t* label, const wchar_t* position) override;
  HRESULT SetBookmarkLabel(IZQDocumentBookmark* bookmark, const wchar_t* label) override;
  HRESULT RemoveBookmark(IZQDocumentBookmark* bookmark) override;
  HRESULT RemoveAllBookmarks() override;
  HRESULT ReservedFrame7(int, int) override { return E_FAIL; }

  // The frame's own read operation.
  HRESULT GetBookmarkList(IZVList** out) override;

  // Every other read and display operation reaches the open document (E_FAIL without one).
  HRESULT SetFrameNotifier(IZQFrameNotifier* notifier) override;
  HRESULT GetDocumentFlags(int* flags) override;
  HRESULT ReservedRead3(void* reserved) override;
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
  HRESULT ReservedRead16(int reserved) override;
  HRESULT ReservedRead17(int reserved) override;
  HRESULT ReservedRead18() override;
  HRESULT ReservedRead19() override;
  HRESULT GetChapterList(IZVTree** out) override;
  HRESULT SetThumbnailSize(int width, int height) override;
  HRESULT GetThumbnailList(IZVList** out, int index) override;
  HRESULT GetThumbnailInfo(void* record) override;
  HRESULT GotoPositionString(const wchar_t* position) override;
  HRESULT GotoOffsetString(const wchar_t* offset) override;
  HRESULT GetPositionString(IZVString* position, IZVString* excerpt) override;
  HRESULT Find(const wchar_t* text, int start[2]) override;
  HRESULT EndFind() override;
  HRESULT FindNext() override;
  HRESULT FindPrevious() override;
  HRESULT SelectAll() override;
  HRESULT GetPrintPreview(int page, HDC dc, int width, int height, int unused) override;
  HRESULT CancelPrintPreview() override;
  HRESULT Print(HDC printer, int type, const ZQPageRange* ranges, int count) override;
  HRESULT PreparePrint(int unused1, int a, int b, int unused2) override;
  HRESULT IsPrinting(int* busy) override;
  HRESULT CopySelection() override;
  HRESULT ReservedRead39(void* reserved) override;
  HRESULT SetPageInfo(IZVString* pageInfo) override;
  HRESULT GetPageInfo(IZVString* out) override;
  HRESULT ReservedDisplay1(int reserved) override;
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
  HRESULT ReservedDisplay13(int reserved) override;
  HRESULT SetDeskColor(COLORREF color) override;
  HRESULT SetImageProvider(IZQImageProvider* provider) override;
  HRESULT ReservedDisplay16(int reserved) override;
  HRESULT SetBackColor(COLORREF color) override;
  HRESULT GetZoom(int* percent) override;
  HRESULT SetZoom(int percent, int* unused) override;
  HRESULT ComputeFitZoom(ZQFitRequest* request, int* zoom) override;
  HRESULT ReservedDisplay21(int reserved) override;
  HRESULT SetMouseMode(int mode, int value) override;
  HRESULT ReservedDisplay23(int reserved) override;
  HRESULT SetFitMode(int mode) override;
  HRESULT ReservedDisplay25(int reserved) override;
  HRESULT SetTextColor(COLORREF color) override;
  HRESULT ReservedDisplay27(int reserved) override;
  HRESULT SetTextStyle(ZQTextStyle style) override;
  HRESULT GetPageRect(RECT* out) override;
  HRESULT GetSelectionKind(int* kind) override;
  HRESULT GetSelectedText(int kind, IZVString* out) override;
  HRESULT GetSelectedImage(int* kind, HBITMAP* out) override;
  HRESULT HitTest(int x, int y, int* code) override;
  HRESULT SetTextSelectMode(BOOL on) override;

  // The relay: each notice goes to the client notifier (0 and nothing without one).
  HRESULT OnExtentChanged(int width, int height) override;
  HRESULT OnScrollPosChanged(int x, int y) override;
  HRESULT OnPageChanged() override;
  HRESULT ReservedNotify4() override;
  HRESULT OnChapterChanged(IZQDocumentCategory* heading) override;
  HRESULT ReservedNotify6() override;
  HRESULT OnContextMenu() override;
  HRESULT OnThumbnailReady(int index) override;
  HRESULT OnBookmarksChanged() override;
  HRESULT OnPasswordRequest(IZVString* password) override;
  HRESULT ReservedNotify11(int a, int b) override;
  HRESULT OnSearchResult(int current, int total) override;
  HRESULT OnPageShown(int page) override;
  HRESULT OnError(int code, int a, int b) override;
  HRESULT OnPrintPreviewReady(HBITMAP preview, int page) override;
  HRESULT OnOpenStatistics(int openMs, int fileSize) override;

  virtual HRESULT ReservedPrivate(int) { return E_FAIL; }

  bool HasDocument() const { return static_cast<bool>(m_document); }
  bool HasClient() const { return static_cast<bool>(m_client); }
  const CBookInfo& Identity() const { return m_identity; }

  // The engine reported a move: the place is saved at most kSaveWithinMs after the first move
  // not yet saved; later moves do not push the save back.
  void ReadingPlaceMoved();
  // Saves the reading place now when it moved since it was last saved (the save timer's turn;
  // the window thread only).
  void SaveReadingPlace();

  // The longest a move of the reading place waits before it is written.
  static const UINT kSaveWithinMs = 500;

 private:
  HRESULT OpenDocument(const CWString& path, ZQOpenParams* params);
  // The shared list of the frame's record, fetched (and read from the stored XML) once.
  bool FetchBookmarkList();
  // Tells every frame on this frame's book, itself included, that the list changed.
  void NotifyBookmarksChanged();
  // The list index of the bookmark, compared by identity; -1 when it is not in the list.
  int IndexOfBookmark(IZQDocumentBookmark* bookmark);
  // The history entry with the document's position into the store (memory only).
  bool WriteHistory(IZQCommonDAO* history);
  // The book record as the close writes it; `atClose` takes the document's page tables, else
  // the stored ones stay (the engine's work, written at close, not at every turn).
  bool BuildBookRecord(bool atClose, CBookVesp& book);
  bool WriteBookRecord();
  // The book record handed to the module's writer.
  void SaveBookRecordLater();
  // The book's key in the writer: its record file's digest.
  std::wstring WriterKey() const;
  void StopSaveTimer();

  HWND m_parent = nullptr;
  CZVPtr<IZQFrameNotifier> m_client;
  CZVPtr<IZQDocument> m_document;
  CZVPtr<IZVList> m_bookmarks;
  CWString m_path;
  CBookInfo m_identity;
  CZVPtr<IZQCommonDAO> m_books;
  CZVPtr<CZQEngineRelay> m_relay;  // what the engine holds as its notifier
  UINT_PTR m_saveTimer = 0;        // the thread timer of a place not yet saved
  DWORD m_firstUnsavedMove = 0;    // tick of the first move since the last save
  CWString m_savedPlace;           // the position text last saved
};

// The store of that type through the shared chain (1038, factory 2, GetDAO); empty on failure.
CZVPtr<IZQCommonDAO> GetFrameStore(unsigned type);
