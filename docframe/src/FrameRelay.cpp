// The frame's notifier part and the engines' relay: every notice passes to the reader's
// notifier unchanged. The password of OnPasswordRequest is neither logged nor kept here.
#include "FrameRelay.h"

#include "CZQFrameImplVesp.h"

// Contains the return itself, so nothing placed after it in a method would run. Without a client
// the answer is 0, which is success. A call such as OnExtentChanged(width, height) is one macro
// argument because its comma lies within parentheses.
#define ZQ_RELAY(call) return m_client ? m_client->call : 0

HRESULT CZQFrameImplVesp::OnExtentChanged(int width, int height) {
  ZQ_RELAY(OnExtentChanged(width, height));
}
HRESULT CZQFrameImplVesp::OnScrollPosChanged(int x, int y) { ZQ_RELAY(OnScrollPosChanged(x, y)); }
HRESULT CZQFrameImplVesp::OnPageChanged() { ZQ_RELAY(OnPageChanged()); }
HRESULT CZQFrameImplVesp::ReservedNotify4() { ZQ_RELAY(ReservedNotify4()); }
HRESULT CZQFrameImplVesp::OnChapterChanged(IZQDocumentCategory* heading) {
  ZQ_RELAY(OnChapterChanged(heading));
}
HRESULT CZQFrameImplVesp::ReservedNotify6() { ZQ_RELAY(ReservedNotify6()); }
HRESULT CZQFrameImplVesp::OnContextMenu() { ZQ_RELAY(OnContextMenu()); }
HRESULT CZQFrameImplVesp::OnThumbnailReady(int index) { ZQ_RELAY(OnThumbnailReady(index)); }
HRESULT CZQFrameImplVesp::OnBookmarksChanged() { ZQ_RELAY(OnBookmarksChanged()); }
// Called directly without a client this answers 0 and leaves the string as it was. The relay
// therefore asks HasClient first, so that the engine gets a refusal instead.
HRESULT CZQFrameImplVesp::OnPasswordRequest(IZVString* password) {
  ZQ_RELAY(OnPasswordRequest(password));
}
HRESULT CZQFrameImplVesp::ReservedNotify11(int a, int b) { ZQ_RELAY(ReservedNotify11(a, b)); }
HRESULT CZQFrameImplVesp::OnSearchResult(int current, int total) {
  ZQ_RELAY(OnSearchResult(current, total));
}
HRESULT CZQFrameImplVesp::OnPageShown(int page) { ZQ_RELAY(OnPageShown(page)); }
HRESULT CZQFrameImplVesp::OnError(int code, int a, int b) { ZQ_RELAY(OnError(code, a, b)); }
// Only passes the bitmap on and does not delete it when there is no client; the relay covers that
// case before calling here.
HRESULT CZQFrameImplVesp::OnPrintPreviewReady(HBITMAP preview, int page) {
  ZQ_RELAY(OnPrintPreviewReady(preview, page));
}
HRESULT CZQFrameImplVesp::OnOpenStatistics(int openMs, int fileSize) {
  ZQ_RELAY(OnOpenStatistics(openMs, fileSize));
}

#undef ZQ_RELAY

// The frame is stored as a plain pointer without AddRef. The frame holds the relay in m_relay, so
// a counted pointer back would form a cycle in which neither is freed. In return the frame must
// call Detach before it goes away.
CZQEngineRelay* CZQEngineRelay::Make(CZQFrameImplVesp* frame) {
  CZQEngineRelay* relay = nullptr;
  CZVObject<CZQEngineRelay>::Create(&relay);
  if (!relay) return nullptr;
  relay->m_frame = frame;
  // This is the reference the caller receives and must release.
  relay->AddRef();
  return relay;
}

// Tests the pointer at every notice because the engine may still hold the relay after Detach.
#define ZQ_TO_FRAME(call) return m_frame ? m_frame->call : 0

HRESULT CZQEngineRelay::OnExtentChanged(int width, int height) {
  ZQ_TO_FRAME(OnExtentChanged(width, height));
}
HRESULT CZQEngineRelay::OnScrollPosChanged(int x, int y) {
  if (!m_frame) return 0;
  // Noted before the client is told, so the move counts even with no client and whatever the
  // client's handler does.
  m_frame->ReadingPlaceMoved();
  return m_frame->OnScrollPosChanged(x, y);
}
// A page turn counts as a move just like a scroll. When one turn raises both notices, the frame is
// told twice, which does no harm as a later move does not delay the save. OnPageShown, by
// contrast, is only forwarded.
HRESULT CZQEngineRelay::OnPageChanged() {
  if (!m_frame) return 0;
  m_frame->ReadingPlaceMoved();
  return m_frame->OnPageChanged();
}
HRESULT CZQEngineRelay::ReservedNotify4() { ZQ_TO_FRAME(ReservedNotify4()); }
HRESULT CZQEngineRelay::OnChapterChanged(IZQDocumentCategory* heading) {
  ZQ_TO_FRAME(OnChapterChanged(heading));
}
HRESULT CZQEngineRelay::ReservedNotify6() { ZQ_TO_FRAME(ReservedNotify6()); }
HRESULT CZQEngineRelay::OnContextMenu() { ZQ_TO_FRAME(OnContextMenu()); }
HRESULT CZQEngineRelay::OnThumbnailReady(int index) { ZQ_TO_FRAME(OnThumbnailReady(index)); }
HRESULT CZQEngineRelay::OnBookmarksChanged() { ZQ_TO_FRAME(OnBookmarksChanged()); }
HRESULT CZQEngineRelay::OnPasswordRequest(IZVString* password) {
  // No reader to ask: the request is refused, as a cancel.
  return m_frame && m_frame->HasClient() ? m_frame->OnPasswordRequest(password) : E_FAIL;
}
HRESULT CZQEngineRelay::ReservedNotify11(int a, int b) { ZQ_TO_FRAME(ReservedNotify11(a, b)); }
HRESULT CZQEngineRelay::OnSearchResult(int current, int total) {
  ZQ_TO_FRAME(OnSearchResult(current, total));
}
HRESULT CZQEngineRelay::OnPageShown(int page) { ZQ_TO_FRAME(OnPageShown(page)); }
HRESULT CZQEngineRelay::OnError(int code, int a, int b) { ZQ_TO_FRAME(OnError(code, a, b)); }
HRESULT CZQEngineRelay::OnPrintPreviewReady(HBITMAP preview, int page) {
  // The bitmap has one taker: the client when there is one, otherwise the deletion below, which
  // also covers a preview finished after Detach.
  if (m_frame && m_frame->HasClient()) return m_frame->OnPrintPreviewReady(preview, page);
  // Handed over to nobody: it is deleted here.
  if (preview) DeleteObject(preview);
  return 0;
}
HRESULT CZQEngineRelay::OnOpenStatistics(int openMs, int fileSize) {
  ZQ_TO_FRAME(OnOpenStatistics(openMs, fileSize));
}
