// The frame through which the reader opens, reads and closes one document, and the callback
// interfaces the reader implements for the engines. Operation order is the binary contract.
#pragma once

#include <windows.h>

#include "IZQDocument.h"
#include "ZQOpenParams.h"
#include "ZVCom.h"

// What an outside engine reports through IZQFrameNotifier::OnError while it opens a document:
// the typed password is wrong (the reader says so and the open fails), or the open was given up
// as a cancelled password request.
enum : int { ZQ_ERROR_WRONG_PASSWORD = 7, ZQ_ERROR_OPEN_CANCELLED = 8 };

// The reader's callback interface. Senders ignore the results unless said.
struct IZQFrameNotifier : IZVInterface {
  ZV_INTERFACE_ID(1013);
  // Document size in pixels at the current zoom.
  virtual HRESULT OnExtentChanged(int width, int height) = 0;
  virtual HRESULT OnScrollPosChanged(int x, int y) = 0;
  virtual HRESULT OnPageChanged() = 0;
  virtual HRESULT ReservedNotify4() = 0;
  // The heading at the new position; the receiver may read it during the call only.
  virtual HRESULT OnChapterChanged(IZQDocumentCategory* heading) = 0;
  virtual HRESULT ReservedNotify6() = 0;
  virtual HRESULT OnContextMenu() = 0;
  virtual HRESULT OnThumbnailReady(int index) = 0;
  virtual HRESULT OnBookmarksChanged() = 0;
  // The receiver writes the password and answers 0, or E_FAIL when the user cancels.
  virtual HRESULT OnPasswordRequest(IZVString* password) = 0;
  virtual HRESULT ReservedNotify11(int a, int b) = 0;
  // 1-based current hit and the number of hits (0, 0 when nothing was found).
  virtual HRESULT OnSearchResult(int current, int total) = 0;
  virtual HRESULT OnPageShown(int page) = 0;
  // code: an engine's HRESULT, or one of ZQ_ERROR_* at an open.
  virtual HRESULT OnError(int code, int a, int b) = 0;
  // The bitmap is handed over to the receiver.
  virtual HRESULT OnPrintPreviewReady(HBITMAP preview, int page) = 0;
  // Sent once, when the first page is shown.
  virtual HRESULT OnOpenStatistics(int openMs, int fileSize) = 0;
};

// The reader's source of page backgrounds.
struct IZQImageProvider : IZVInterface {
  ZV_INTERFACE_ID(1014);
  // On success *out is a bitmap of width x height that stays the provider's (never deleted by
  // the caller; valid until the provider replaces it); a failure leaves *out untouched.
  virtual HRESULT GetBackgroundImage(int width, int height, RECT area, HBITMAP* out) = 0;
};

// One bookmark of a frame's list.
struct IZQDocumentBookmark : IZVInterface {
  ZV_INTERFACE_ID(1008);
  virtual const wchar_t* GetLabel() = 0;
  virtual HRESULT SetLabel(const wchar_t* label) = 0;  // E_FAIL for null
  virtual const wchar_t* GetPosition() = 0;            // a position text
  virtual HRESULT SetPosition(const wchar_t* position) = 0;  // E_FAIL for null
};

// A document plus open, close and bookmarks. Every read and display operation reaches the
// open document (E_FAIL while none is open); GetBookmarkList is the frame's own.
struct IZQFrame : IZQDocument {
  ZV_INTERFACE_ID(1018);
  virtual HRESULT Open(IZVString* path, ZQOpenParams* params) = 0;
  virtual HRESULT Close() = 0;
  virtual HRESULT AddBookmark(int reserved, const wchar_t* label, const wchar_t* position) = 0;
  virtual HRESULT SetBookmarkLabel(IZQDocumentBookmark* bookmark, const wchar_t* label) = 0;
  virtual HRESULT RemoveBookmark(IZQDocumentBookmark* bookmark) = 0;
  virtual HRESULT RemoveAllBookmarks() = 0;
  virtual HRESULT ReservedFrame7(int a, int b) = 0;  // E_FAIL
};
