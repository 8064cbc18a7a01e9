// A document frame that records the calls the view makes and answers from a few fields.
#pragma once

#include <string>
#include <vector>

#include "IZQFrame.h"

namespace bvtest {

// Tests set the fields, hand the object to the view, then read calls or Joined to see what reached
// the frame and in which order. Several getters answer straight from the fields, and setters such
// as SetScrollPos, SetPageMode and SetZoom write them, so a value the view stores can be read
// back. Navigation, line scrolling and fit mode are logged but move nothing. Many other methods
// give a fixed result, often E_NOTIMPL, and leave their outputs untouched.
class FakeFrame : public IZQFrame {
 public:
  // Grows in call order until the test clears it; methods without a Record call leave no trace
  // here.
  std::vector<std::string> calls;
  int pageMode = 1;
  int pageCount = 10;
  int zoom = 100;
  int scroll[2] = {0, 0};
  int extent[2] = {0, 0};
  // Makes GetDocumentExtent return E_FAIL without writing its output, for the view's failure path.
  bool extentFails = false;
  int hitCode = 0;
  int flags = 0;
  RECT viewRect = {0, 0, 0, 0};
  // While false, GetPageRect fails and pageRect is ignored, so a test must set both to place a
  // page.
  bool pageRectKnown = false;
  RECT pageRect = {0, 0, 0, 0};  // the page inside the view

  void Record(const std::string& call) { calls.push_back(call); }
  // One blank separates entries: FirstPage followed by ScrollBy(3) gives "FirstPage ScrollBy(3)",
  // and no calls give the empty text.
  std::string Joined() const {
    std::string out;
    for (const std::string& c : calls) out += (out.empty() ? "" : " ") + c;
    return out;
  }

  // IZVInterface
  unsigned GetID() override { return 1018; }
  // The count is fixed and Release never deletes, so the test owns the object and must keep it
  // alive while the view uses it.
  LONG AddRef() override { return 1; }
  LONG Release() override { return 1; }
  HRESULT QueryInterface(unsigned, void**) override { return E_NOINTERFACE; }

  // IZQReadController
  HRESULT SetFrameNotifier(IZQFrameNotifier*) override { return S_OK; }
  // The flags are written although the result is E_NOTIMPL, so they reach a caller that reads the
  // value whatever the result says.
  HRESULT GetDocumentFlags(int* out) override {
    if (out) *out = flags;
    return E_NOTIMPL;
  }
  HRESULT ReservedRead3(void*) override { return E_NOTIMPL; }
  HRESULT SetDropTarget(IDropTarget*) override { Record("SetDropTarget"); return S_OK; }
  HRESULT GetPageCount(int* out) override { *out = pageCount; return S_OK; }
  HRESULT GetPosition(ZQPosition*) override { return E_NOTIMPL; }
  HRESULT GotoPosition(ZQPosition) override { return E_NOTIMPL; }
  // The four page moves only log; the frame keeps no current page, so nothing stops at pageCount.
  HRESULT FirstPage() override { Record("FirstPage"); return S_OK; }
  HRESULT LastPage() override { Record("LastPage"); return S_OK; }
  HRESULT PrevPage() override { Record("PrevPage"); return S_OK; }
  HRESULT NextPage() override { Record("NextPage"); return S_OK; }
  HRESULT GetDocumentExtent(int out[2]) override {
    if (extentFails) return E_FAIL;
    out[0] = extent[0];
    out[1] = extent[1];
    return S_OK;
  }
  HRESULT GetScrollPos(int out[2]) override {
    out[0] = scroll[0];
    out[1] = scroll[1];
    return S_OK;
  }
  // Stores the position as given, without clamping it to extent. SetScrollPos(0, 120, 0) logs
  // "SetScrollPos(0,120,0)" and GetScrollPos then answers 0 and 120.
  HRESULT SetScrollPos(int x, int y, int unused) override {
    Record("SetScrollPos(" + std::to_string(x) + "," + std::to_string(y) + "," +
           std::to_string(unused) + ")");
    scroll[0] = x;
    scroll[1] = y;
    return S_OK;
  }
  // The scroll field stays as it was, so a test checks the logged line count, not a new position.
  HRESULT ScrollBy(int lines) override {
    Record("ScrollBy(" + std::to_string(lines) + ")");
    return S_OK;
  }
  HRESULT ReservedRead16(int) override { return E_NOTIMPL; }
  HRESULT ReservedRead17(int) override { return E_NOTIMPL; }
  HRESULT ReservedRead18() override { return E_NOTIMPL; }
  HRESULT ReservedRead19() override { return E_NOTIMPL; }
  HRESULT GetBookmarkList(IZVList**) override { return E_NOTIMPL; }
  HRESULT GetChapterList(IZVTree**) override { return E_NOTIMPL; }
  HRESULT SetThumbnailSize(int, int) override { return E_NOTIMPL; }
  HRESULT GetThumbnailList(IZVList**, int) override { return E_NOTIMPL; }
  HRESULT GetThumbnailInfo(void*) override { return E_NOTIMPL; }
  HRESULT GotoPositionString(const wchar_t*) override { return E_NOTIMPL; }
  HRESULT GotoOffsetString(const wchar_t*) override { return E_NOTIMPL; }
  HRESULT GetPositionString(IZVString*, IZVString*) override { return E_NOTIMPL; }
  // Reports success but leaves the two result integers as the caller set them.
  HRESULT Find(const wchar_t*, int[2]) override { Record("Find"); return S_OK; }
  HRESULT EndFind() override { Record("EndFind"); return S_OK; }
  HRESULT FindNext() override { return E_NOTIMPL; }
  HRESULT FindPrevious() override { return E_NOTIMPL; }
  HRESULT SelectAll() override { Record("SelectAll"); return S_OK; }
  HRESULT GetPrintPreview(int, HDC, int, int, int) override { return E_NOTIMPL; }
  HRESULT CancelPrintPreview() override { return E_NOTIMPL; }
  HRESULT Print(HDC, int, const ZQPageRange*, int) override { return E_NOTIMPL; }
  HRESULT PreparePrint(int, int, int, int) override { return E_NOTIMPL; }
  HRESULT IsPrinting(int*) override { return E_NOTIMPL; }
  HRESULT CopySelection() override { return E_NOTIMPL; }
  HRESULT ReservedRead39(void*) override { return E_NOTIMPL; }
  HRESULT SetPageInfo(IZVString*) override { return E_NOTIMPL; }
  HRESULT GetPageInfo(IZVString*) override { return E_NOTIMPL; }

  // IZQDisplayController
  HRESULT ReservedDisplay1(int) override { return S_OK; }
  HRESULT GetActionMode(int*) override { return E_NOTIMPL; }
  HRESULT SetActionMode(int) override { return S_OK; }
  HRESULT GetParentWindow(HWND*) override { return E_NOTIMPL; }
  HRESULT Create(HWND) override { return S_OK; }
  HRESULT GetPageMode(int* out) override { *out = pageMode; return S_OK; }
  // Not logged; a test checks the pageMode field instead.
  HRESULT SetPageMode(int mode) override { pageMode = mode; return S_OK; }
  // The log holds the bare name, which shows when the view laid out the frame; the coordinates are
  // read from viewRect.
  HRESULT SetViewRect(RECT rect) override {
    viewRect = rect;
    Record("SetViewRect");
    return S_OK;
  }
  HRESULT GetViewRect(RECT* out) override { *out = viewRect; return S_OK; }
  HRESULT GetDisplayOptions(ZQDisplayOptions*) override { return E_NOTIMPL; }
  HRESULT SetDisplayOptions(ZQDisplayOptions) override { return E_NOTIMPL; }
  HRESULT SetTexture(HBITMAP) override { return S_OK; }
  HRESULT ReservedDisplay13(int) override { return E_NOTIMPL; }
  HRESULT SetDeskColor(COLORREF) override { return S_OK; }
  HRESULT SetImageProvider(IZQImageProvider*) override { return S_OK; }
  HRESULT ReservedDisplay16(int) override { return E_NOTIMPL; }
  HRESULT SetBackColor(COLORREF) override { return S_OK; }
  HRESULT GetZoom(int* out) override { *out = zoom; return S_OK; }
  // Takes any percentage without a range check and leaves the second argument unwritten.
  HRESULT SetZoom(int percent, int*) override { zoom = percent; return S_OK; }
  HRESULT ComputeFitZoom(ZQFitRequest*, int*) override { return E_NOTIMPL; }
  HRESULT ReservedDisplay21(int) override { return E_NOTIMPL; }
  // The log entry starts with Rotate rather than the method's name: SetMouseMode(1, 90) is
  // expected as "Rotate(1,90)".
  HRESULT SetMouseMode(int mode, int value) override {
    Record("Rotate(" + std::to_string(mode) + "," + std::to_string(value) + ")");
    return S_OK;
  }
  HRESULT ReservedDisplay23(int) override { return E_NOTIMPL; }
  // Leaves zoom alone, so GetZoom still answers the earlier percentage after a fit mode is chosen.
  HRESULT SetFitMode(int mode) override {
    Record("SetFitMode(" + std::to_string(mode) + ")");
    return S_OK;
  }
  HRESULT ReservedDisplay25(int) override { return E_NOTIMPL; }
  HRESULT SetTextColor(COLORREF) override { return S_OK; }
  HRESULT ReservedDisplay27(int) override { return E_NOTIMPL; }
  HRESULT SetTextStyle(ZQTextStyle) override { return S_OK; }
  // On failure the caller's rectangle is untouched, so it must look at the result before using it.
  HRESULT GetPageRect(RECT* out) override {
    if (!pageRectKnown) return E_FAIL;
    *out = pageRect;
    return S_OK;
  }
  HRESULT GetSelectionKind(int* kind) override { *kind = 0; return S_OK; }
  HRESULT GetSelectedText(int, IZVString*) override { return E_NOTIMPL; }
  HRESULT GetSelectedImage(int*, HBITMAP*) override { return E_NOTIMPL; }
  // The point is ignored: every position answers hitCode, which a test changes between simulated
  // mouse events.
  HRESULT HitTest(int, int, int* code) override { *code = hitCode; return S_OK; }
  // Any nonzero value is logged as 1, so the expected text does not depend on which true value the
  // view passes.
  HRESULT SetTextSelectMode(BOOL on) override {
    Record(std::string("SetTextSelectMode(") + (on ? "1" : "0") + ")");
    return S_OK;
  }

  // IZQFrame
  HRESULT Open(IZVString*, ZQOpenParams*) override { return E_NOTIMPL; }
  HRESULT Close() override { return S_OK; }
  HRESULT AddBookmark(int, const wchar_t*, const wchar_t*) override { return E_NOTIMPL; }
  HRESULT SetBookmarkLabel(IZQDocumentBookmark*, const wchar_t*) override { return E_NOTIMPL; }
  HRESULT RemoveBookmark(IZQDocumentBookmark*) override { return E_NOTIMPL; }
  HRESULT RemoveAllBookmarks() override { return E_NOTIMPL; }
  HRESULT ReservedFrame7(int, int) override { return E_FAIL; }
};

}  // namespace bvtest
