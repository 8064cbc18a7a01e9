// The frame's read and display operations that go straight to the open document.
#include "CZQFrameImplVesp.h"

#include "kit/Gdi.h"

// Works only after a document is open: without one it returns before m_client is touched, so an
// earlier notifier stays in place. With one, m_client changes before the engine is told, so a
// notice raised during the engine's call already goes to the new notifier. The change to m_client
// stands even when the engine answers with a failure.
HRESULT CZQFrameImplVesp::SetFrameNotifier(IZQFrameNotifier* notifier) {
  if (!m_document) return E_FAIL;
  // The engine keeps reporting to the relay, which now passes on to this notifier; null
  // silences the engine as before.
  m_client = CZVPtr<IZQFrameNotifier>(notifier);
  // With a relay the path of a notice is engine, relay, frame, client. When no relay could be
  // made, the engine gets the notifier itself; its moves then bypass CZQEngineRelay, which is
  // where ReadingPlaceMoved is called.
  IZQFrameNotifier* relay = m_relay ? static_cast<IZQFrameNotifier*>(m_relay.p) : notifier;
  // The test is on the caller's notifier, not on the relay: passing the relay for a null notifier
  // would keep the engine reporting to a frame that has no client. A silenced engine also sends
  // the relay no moves, so none of them starts a timed save.
  return m_document->SetFrameNotifier(notifier ? relay : nullptr);
}

// As in the getters below, the out argument is left untouched when no document is open, so the
// caller must check the result before reading it.
HRESULT CZQFrameImplVesp::GetDocumentFlags(int* flags) {
  return m_document ? m_document->GetDocumentFlags(flags) : E_FAIL;
}

HRESULT CZQFrameImplVesp::ReservedRead3(void* reserved) {
  return m_document ? m_document->ReservedRead3(reserved) : E_FAIL;
}

// The frame keeps no pointer to the target, so one passed before a document is open is not
// remembered and has to be passed again afterwards.
HRESULT CZQFrameImplVesp::SetDropTarget(IDropTarget* target) {
  return m_document ? m_document->SetDropTarget(target) : E_FAIL;
}

HRESULT CZQFrameImplVesp::GetPageCount(int* count) {
  return m_document ? m_document->GetPageCount(count) : E_FAIL;
}

HRESULT CZQFrameImplVesp::GetPosition(ZQPosition* out) {
  return m_document ? m_document->GetPosition(out) : E_FAIL;
}

// The frame does not record the jump here. The place is marked for saving when the engine reports
// the move to the relay through OnPageChanged or OnScrollPosChanged; the same holds for the page
// and scroll calls below.
HRESULT CZQFrameImplVesp::GotoPosition(ZQPosition position) {
  return m_document ? m_document->GotoPosition(position) : E_FAIL;
}

HRESULT CZQFrameImplVesp::FirstPage() {
  return m_document ? m_document->FirstPage() : E_FAIL;
}

HRESULT CZQFrameImplVesp::LastPage() {
  return m_document ? m_document->LastPage() : E_FAIL;
}

HRESULT CZQFrameImplVesp::PrevPage() {
  return m_document ? m_document->PrevPage() : E_FAIL;
}

HRESULT CZQFrameImplVesp::NextPage() {
  return m_document ? m_document->NextPage() : E_FAIL;
}

// An array parameter is a plain pointer in C++, so the size 2 is not checked: the caller must
// supply room for two ints. GetScrollPos has the same rule.
HRESULT CZQFrameImplVesp::GetDocumentExtent(int out[2]) {
  return m_document ? m_document->GetDocumentExtent(out) : E_FAIL;
}

HRESULT CZQFrameImplVesp::GetScrollPos(int out[2]) {
  return m_document ? m_document->GetScrollPos(out) : E_FAIL;
}

// The coordinates go on without clamping; whatever limits apply to them are the engine's.
HRESULT CZQFrameImplVesp::SetScrollPos(int x, int y, int unused) {
  return m_document ? m_document->SetScrollPos(x, y, unused) : E_FAIL;
}

HRESULT CZQFrameImplVesp::ScrollBy(int lines) {
  return m_document ? m_document->ScrollBy(lines) : E_FAIL;
}

HRESULT CZQFrameImplVesp::ReservedRead16(int reserved) {
  return m_document ? m_document->ReservedRead16(reserved) : E_FAIL;
}

HRESULT CZQFrameImplVesp::ReservedRead17(int reserved) {
  return m_document ? m_document->ReservedRead17(reserved) : E_FAIL;
}

HRESULT CZQFrameImplVesp::ReservedRead18() {
  return m_document ? m_document->ReservedRead18() : E_FAIL;
}

HRESULT CZQFrameImplVesp::ReservedRead19() {
  return m_document ? m_document->ReservedRead19() : E_FAIL;
}

// Without a document *out is not set to null, so a caller that releases it afterwards must have
// initialised it. GetThumbnailList behaves alike.
HRESULT CZQFrameImplVesp::GetChapterList(IZVTree** out) {
  return m_document ? m_document->GetChapterList(out) : E_FAIL;
}

HRESULT CZQFrameImplVesp::SetThumbnailSize(int width, int height) {
  return m_document ? m_document->SetThumbnailSize(width, height) : E_FAIL;
}

HRESULT CZQFrameImplVesp::GetThumbnailList(IZVList** out, int index) {
  return m_document ? m_document->GetThumbnailList(out, index) : E_FAIL;
}

// The untyped pointer passes through with no check of size or layout, so the caller and the engine
// must agree on the record.
HRESULT CZQFrameImplVesp::GetThumbnailInfo(void* record) {
  return m_document ? m_document->GetThumbnailInfo(record) : E_FAIL;
}

HRESULT CZQFrameImplVesp::GotoPositionString(const wchar_t* position) {
  return m_document ? m_document->GotoPositionString(position) : E_FAIL;
}

HRESULT CZQFrameImplVesp::GotoOffsetString(const wchar_t* offset) {
  return m_document ? m_document->GotoOffsetString(offset) : E_FAIL;
}

// Both strings keep their former contents when no document is open; the frame does not empty them.
HRESULT CZQFrameImplVesp::GetPositionString(IZVString* position, IZVString* excerpt) {
  return m_document ? m_document->GetPositionString(position, excerpt) : E_FAIL;
}

HRESULT CZQFrameImplVesp::Find(const wchar_t* text, int start[2]) {
  return m_document ? m_document->Find(text, start) : E_FAIL;
}

HRESULT CZQFrameImplVesp::EndFind() {
  return m_document ? m_document->EndFind() : E_FAIL;
}

HRESULT CZQFrameImplVesp::FindNext() {
  return m_document ? m_document->FindNext() : E_FAIL;
}

HRESULT CZQFrameImplVesp::FindPrevious() {
  return m_document ? m_document->FindPrevious() : E_FAIL;
}

HRESULT CZQFrameImplVesp::SelectAll() {
  return m_document ? m_document->SelectAll() : E_FAIL;
}

// No argument here brings the picture back. A finished preview arrives as a bitmap with its page
// number through OnPrintPreviewReady on the relay.
HRESULT CZQFrameImplVesp::GetPrintPreview(int page, HDC dc, int width, int height, int unused) {
  return m_document ? m_document->GetPrintPreview(page, dc, width, height, unused) : E_FAIL;
}

HRESULT CZQFrameImplVesp::CancelPrintPreview() {
  return m_document ? m_document->CancelPrintPreview() : E_FAIL;
}

// The caller gives up the DC with this call, whatever the result. With a document it passes to the
// engine, and the frame does not delete it even when the engine's Print fails, since a second
// deletion here could hit a handle already gone.
HRESULT CZQFrameImplVesp::Print(HDC printer, int type, const ZQPageRange* ranges, int count) {
  if (m_document) return m_document->Print(printer, type, ranges, count);
  // The reader never deletes the DC it prints on: without a document it goes here.
  kit::CCreatedDC owned(printer);
  // The guard deletes the DC as the function returns, so a caller that gets E_FAIL must not use or
  // delete it either.
  return E_FAIL;
}

HRESULT CZQFrameImplVesp::PreparePrint(int unused1, int a, int b, int unused2) {
  return m_document ? m_document->PreparePrint(unused1, a, b, unused2) : E_FAIL;
}

// A caller that polls this must treat E_FAIL as an end of its own: busy is not cleared when the
// document has gone.
HRESULT CZQFrameImplVesp::IsPrinting(int* busy) {
  return m_document ? m_document->IsPrinting(busy) : E_FAIL;
}

HRESULT CZQFrameImplVesp::CopySelection() {
  return m_document ? m_document->CopySelection() : E_FAIL;
}

HRESULT CZQFrameImplVesp::ReservedRead39(void* reserved) {
  return m_document ? m_document->ReservedRead39(reserved) : E_FAIL;
}

// Nothing is cached in the frame, so text set before a document is open is lost. The display
// setters below share this rule: apply them after a successful Open.
HRESULT CZQFrameImplVesp::SetPageInfo(IZVString* pageInfo) {
  return m_document ? m_document->SetPageInfo(pageInfo) : E_FAIL;
}

HRESULT CZQFrameImplVesp::GetPageInfo(IZVString* out) {
  return m_document ? m_document->GetPageInfo(out) : E_FAIL;
}

HRESULT CZQFrameImplVesp::ReservedDisplay1(int reserved) {
  return m_document ? m_document->ReservedDisplay1(reserved) : E_FAIL;
}

HRESULT CZQFrameImplVesp::GetActionMode(int* mode) {
  return m_document ? m_document->GetActionMode(mode) : E_FAIL;
}

HRESULT CZQFrameImplVesp::SetActionMode(int mode) {
  return m_document ? m_document->SetActionMode(mode) : E_FAIL;
}

// The answer comes from the document and not from the frame's own m_parent, so the two must not be
// taken for one value.
HRESULT CZQFrameImplVesp::GetParentWindow(HWND* out) {
  return m_document ? m_document->GetParentWindow(out) : E_FAIL;
}

// Needs an open document, and does not store the parent in m_parent.
HRESULT CZQFrameImplVesp::Create(HWND parent) {
  return m_document ? m_document->Create(parent) : E_FAIL;
}

HRESULT CZQFrameImplVesp::GetPageMode(int* mode) {
  return m_document ? m_document->GetPageMode(mode) : E_FAIL;
}

HRESULT CZQFrameImplVesp::SetPageMode(int mode) {
  return m_document ? m_document->SetPageMode(mode) : E_FAIL;
}

HRESULT CZQFrameImplVesp::SetViewRect(RECT rect) {
  return m_document ? m_document->SetViewRect(rect) : E_FAIL;
}

HRESULT CZQFrameImplVesp::GetViewRect(RECT* out) {
  return m_document ? m_document->GetViewRect(out) : E_FAIL;
}

HRESULT CZQFrameImplVesp::GetDisplayOptions(ZQDisplayOptions* out) {
  return m_document ? m_document->GetDisplayOptions(out) : E_FAIL;
}

HRESULT CZQFrameImplVesp::SetDisplayOptions(ZQDisplayOptions options) {
  return m_document ? m_document->SetDisplayOptions(options) : E_FAIL;
}

// Unlike the DC in Print, the bitmap is not deleted when no document is open: the handle then
// stays with the caller.
HRESULT CZQFrameImplVesp::SetTexture(HBITMAP texture) {
  return m_document ? m_document->SetTexture(texture) : E_FAIL;
}

HRESULT CZQFrameImplVesp::ReservedDisplay13(int reserved) {
  return m_document ? m_document->ReservedDisplay13(reserved) : E_FAIL;
}

HRESULT CZQFrameImplVesp::SetDeskColor(COLORREF color) {
  return m_document ? m_document->SetDeskColor(color) : E_FAIL;
}

// The frame takes no reference to the provider, in contrast to the notifier, which m_client holds.
HRESULT CZQFrameImplVesp::SetImageProvider(IZQImageProvider* provider) {
  return m_document ? m_document->SetImageProvider(provider) : E_FAIL;
}

HRESULT CZQFrameImplVesp::ReservedDisplay16(int reserved) {
  return m_document ? m_document->ReservedDisplay16(reserved) : E_FAIL;
}

HRESULT CZQFrameImplVesp::SetBackColor(COLORREF color) {
  return m_document ? m_document->SetBackColor(color) : E_FAIL;
}

HRESULT CZQFrameImplVesp::GetZoom(int* percent) {
  return m_document ? m_document->GetZoom(percent) : E_FAIL;
}

// The percentage is passed on without a range check, so a zero or negative value reaches the
// engine as it is.
HRESULT CZQFrameImplVesp::SetZoom(int percent, int* unused) {
  return m_document ? m_document->SetZoom(percent, unused) : E_FAIL;
}

// The request goes by pointer, so the engine works on the caller's own structure, not on a copy.
HRESULT CZQFrameImplVesp::ComputeFitZoom(ZQFitRequest* request, int* zoom) {
  return m_document ? m_document->ComputeFitZoom(request, zoom) : E_FAIL;
}

HRESULT CZQFrameImplVesp::ReservedDisplay21(int reserved) {
  return m_document ? m_document->ReservedDisplay21(reserved) : E_FAIL;
}

HRESULT CZQFrameImplVesp::SetMouseMode(int mode, int value) {
  return m_document ? m_document->SetMouseMode(mode, value) : E_FAIL;
}

HRESULT CZQFrameImplVesp::ReservedDisplay23(int reserved) {
  return m_document ? m_document->ReservedDisplay23(reserved) : E_FAIL;
}

HRESULT CZQFrameImplVesp::SetFitMode(int mode) {
  return m_document ? m_document->SetFitMode(mode) : E_FAIL;
}

HRESULT CZQFrameImplVesp::ReservedDisplay25(int reserved) {
  return m_document ? m_document->ReservedDisplay25(reserved) : E_FAIL;
}

HRESULT CZQFrameImplVesp::SetTextColor(COLORREF color) {
  return m_document ? m_document->SetTextColor(color) : E_FAIL;
}

HRESULT CZQFrameImplVesp::ReservedDisplay27(int reserved) {
  return m_document ? m_document->ReservedDisplay27(reserved) : E_FAIL;
}

HRESULT CZQFrameImplVesp::SetTextStyle(ZQTextStyle style) {
  return m_document ? m_document->SetTextStyle(style) : E_FAIL;
}

HRESULT CZQFrameImplVesp::GetPageRect(RECT* out) {
  return m_document ? m_document->GetPageRect(out) : E_FAIL;
}

HRESULT CZQFrameImplVesp::GetSelectionKind(int* kind) {
  return m_document ? m_document->GetSelectionKind(kind) : E_FAIL;
}

HRESULT CZQFrameImplVesp::GetSelectedText(int kind, IZVString* out) {
  return m_document ? m_document->GetSelectedText(kind, out) : E_FAIL;
}

// The frame does not keep or delete the bitmap handed out; without a document neither argument is
// written.
HRESULT CZQFrameImplVesp::GetSelectedImage(int* kind, HBITMAP* out) {
  return m_document ? m_document->GetSelectedImage(kind, out) : E_FAIL;
}

// The point is forwarded without any conversion, so it must already be in the coordinates the
// engine expects.
HRESULT CZQFrameImplVesp::HitTest(int x, int y, int* code) {
  return m_document ? m_document->HitTest(x, y, code) : E_FAIL;
}

HRESULT CZQFrameImplVesp::SetTextSelectMode(BOOL on) {
  return m_document ? m_document->SetTextSelectMode(on) : E_FAIL;
}
