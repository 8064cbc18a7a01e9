// The document-engine interfaces: the document with its read and display controllers, the
// factory every engine exposes, and the chapter heading. The order of the operations is the
// binary contract between modules built apart: never reorder, insert or remove one. Slots
// marked reserved keep their place, argument count and answer. Their codes are named once: the
// hit-test answers here, the page and fit modes in ZQDocTypes.h, the results in ZQErrors.h.
#pragma once

#include <ole2.h>
#include <windows.h>

#include "ZQDocTypes.h"
#include "ZQErrors.h"
#include "ZQOpenParams.h"
#include "ZQPosition.h"
#include "ZVCom.h"

struct IZQFrameNotifier;
struct IZQImageProvider;

// What lies under a point (IZQDisplayController::HitTest). Every engine answers 0, 1, 3, 4 and
// 7 as the text engine does; 5 and 6 come from engines with images and links.
enum : int {
  ZQ_HIT_NOTHING = 0,
  ZQ_HIT_CHARACTER = 1,  // a character that is not a blank
  ZQ_HIT_SELECTION = 3,  // inside the selection, or anywhere while all is selected
  ZQ_HIT_SEARCH_HIT = 4,
  ZQ_HIT_IMAGE = 5,
  ZQ_HIT_HAND = 6,   // an element the reader shows the hand cursor over (a link)
  ZQ_HIT_BLANK = 7,  // a blank (U+0020, U+3000) while a selection or a search hit exists
};

// Reached through the document's second base; has no IZVInterface part of its own.
struct IZQReadController {
  virtual HRESULT SetFrameNotifier(IZQFrameNotifier* notifier) = 0;
  virtual HRESULT GetDocumentFlags(int* flags) = 0;
  virtual HRESULT ReservedRead3(void* reserved) = 0;
  virtual HRESULT SetDropTarget(IDropTarget* target) = 0;
  virtual HRESULT GetPageCount(int* count) = 0;
  virtual HRESULT GetPosition(ZQPosition* out) = 0;
  virtual HRESULT GotoPosition(ZQPosition position) = 0;
  virtual HRESULT FirstPage() = 0;
  virtual HRESULT LastPage() = 0;
  virtual HRESULT PrevPage() = 0;
  virtual HRESULT NextPage() = 0;
  virtual HRESULT GetDocumentExtent(int out[2]) = 0;
  virtual HRESULT GetScrollPos(int out[2]) = 0;
  virtual HRESULT SetScrollPos(int x, int y, int unused) = 0;
  // Positive towards the start, negative towards the end.
  virtual HRESULT ScrollBy(int lines) = 0;
  virtual HRESULT ReservedRead16(int reserved) = 0;
  virtual HRESULT ReservedRead17(int reserved) = 0;
  virtual HRESULT ReservedRead18() = 0;
  virtual HRESULT ReservedRead19() = 0;
  virtual HRESULT GetBookmarkList(IZVList** out) = 0;
  virtual HRESULT GetChapterList(IZVTree** out) = 0;
  virtual HRESULT SetThumbnailSize(int width, int height) = 0;
  // index -1 asks for every thumbnail, another value requests that one.
  virtual HRESULT GetThumbnailList(IZVList** out, int index) = 0;
  virtual HRESULT GetThumbnailInfo(void* record) = 0;
  virtual HRESULT GotoPositionString(const wchar_t* position) = 0;
  virtual HRESULT GotoOffsetString(const wchar_t* offset) = 0;
  virtual HRESULT GetPositionString(IZVString* position, IZVString* excerpt) = 0;
  // start[0]: nonzero for exact case; start[1]: first page, -1 for the current one.
  virtual HRESULT Find(const wchar_t* text, int start[2]) = 0;
  virtual HRESULT EndFind() = 0;
  virtual HRESULT FindNext() = 0;
  virtual HRESULT FindPrevious() = 0;
  virtual HRESULT SelectAll() = 0;
  virtual HRESULT GetPrintPreview(int page, HDC dc, int width, int height, int unused) = 0;
  virtual HRESULT CancelPrintPreview() = 0;
  virtual HRESULT Print(HDC printer, int type, const ZQPageRange* ranges, int count) = 0;
  virtual HRESULT PreparePrint(int unused1, int a, int b, int unused2) = 0;
  virtual HRESULT IsPrinting(int* busy) = 0;
  virtual HRESULT CopySelection() = 0;
  virtual HRESULT ReservedRead39(void* reserved) = 0;
  virtual HRESULT SetPageInfo(IZVString* pageInfo) = 0;
  virtual HRESULT GetPageInfo(IZVString* out) = 0;

 protected:
  ~IZQReadController() = default;
};

// Reached through the document's third base; has no IZVInterface part of its own.
struct IZQDisplayController {
  // The reader calls it once with 1 after a successful open.
  virtual HRESULT ReservedDisplay1(int reserved) = 0;
  virtual HRESULT GetActionMode(int* mode) = 0;
  // 0: run the deferred display actions now and later ones at once; 1: defer them.
  virtual HRESULT SetActionMode(int mode) = 0;
  virtual HRESULT GetParentWindow(HWND* out) = 0;
  virtual HRESULT Create(HWND parent) = 0;
  virtual HRESULT GetPageMode(int* mode) = 0;
  virtual HRESULT SetPageMode(int mode) = 0;
  virtual HRESULT SetViewRect(RECT rect) = 0;
  virtual HRESULT GetViewRect(RECT* out) = 0;
  virtual HRESULT GetDisplayOptions(ZQDisplayOptions* out) = 0;
  virtual HRESULT SetDisplayOptions(ZQDisplayOptions options) = 0;
  virtual HRESULT SetTexture(HBITMAP texture) = 0;
  virtual HRESULT ReservedDisplay13(int reserved) = 0;
  virtual HRESULT SetDeskColor(COLORREF color) = 0;
  virtual HRESULT SetImageProvider(IZQImageProvider* provider) = 0;
  virtual HRESULT ReservedDisplay16(int reserved) = 0;
  virtual HRESULT SetBackColor(COLORREF color) = 0;
  virtual HRESULT GetZoom(int* percent) = 0;
  // Two arguments: the second is a pointer the text engine ignores.
  virtual HRESULT SetZoom(int percent, int* unused) = 0;
  virtual HRESULT ComputeFitZoom(ZQFitRequest* request, int* zoom) = 0;
  virtual HRESULT ReservedDisplay21(int reserved) = 0;
  // The reader uses this slot to turn the page view of engines that can (mode 0 clockwise,
  // 1 anticlockwise, second value 0); the text engine answers E_FAIL.
  virtual HRESULT SetMouseMode(int mode, int value) = 0;
  virtual HRESULT ReservedDisplay23(int reserved) = 0;
  virtual HRESULT SetFitMode(int mode) = 0;
  virtual HRESULT ReservedDisplay25(int reserved) = 0;
  virtual HRESULT SetTextColor(COLORREF color) = 0;
  virtual HRESULT ReservedDisplay27(int reserved) = 0;
  virtual HRESULT SetTextStyle(ZQTextStyle style) = 0;
  virtual HRESULT GetPageRect(RECT* out) = 0;
  // 0 nothing, 1 a text selection (or all), 2 the search hit, 3 an image (other engines).
  virtual HRESULT GetSelectionKind(int* kind) = 0;
  virtual HRESULT GetSelectedText(int kind, IZVString* out) = 0;
  virtual HRESULT GetSelectedImage(int* kind, HBITMAP* out) = 0;
  virtual HRESULT HitTest(int x, int y, int* code) = 0;
  virtual HRESULT SetTextSelectMode(BOOL on) = 0;

  // The name the reader gives slot 22.
  HRESULT Rotate(int direction, int value) { return SetMouseMode(direction, value); }

 protected:
  ~IZQDisplayController() = default;
};

// One open document. The controllers are its second and third bases; QueryInterface with 0
// or 1010 yields the document.
struct IZQDocument : IZVInterface, IZQReadController, IZQDisplayController {
  ZV_INTERFACE_ID(1010);
};

// The categories the engines' factories are registered under.
enum : unsigned {
  ZQCategoryPdf = 2,
  ZQCategoryText = 3,
};

// One per engine, found by category through the factory.
struct IZQDocumentFactory : IZVInterface {
  ZV_INTERFACE_ID(1012);
  // E_NOTIMPL: the file is not of this engine (the frame tries the next one). On success *out
  // holds a reference. The callee releases the references of its copy of params before it
  // returns.
  virtual HRESULT CreateDocument(const wchar_t* path, HWND parent, ZQOpenParams params,
                                 IZQDocument** out) = 0;
};

// One chapter heading; the texts stay valid while the item lives.
struct IZQDocumentCategory : IZVInterface {
  ZV_INTERFACE_ID(1006);
  virtual const wchar_t* GetTitle() = 0;
  // The heading's character offset as decimal text (for GotoOffsetString).
  virtual const wchar_t* GetPosition() = 0;
  // The heading's 0-based index in the chapter list as decimal text.
  virtual const wchar_t* GetId() = 0;
};

// A page picture of engines that have thumbnails (not the text engine).
struct IZQDocumentThumbnail : IZVInterface {
  ZV_INTERFACE_ID(1007);
  virtual HBITMAP GetBitmap() = 0;
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
};
