// The frame's notifier part: every notice passes to the reader's notifier unchanged. The
// password of OnPasswordRequest is neither logged nor kept here.
#include "CZQFrameImplVesp.h"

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
HRESULT CZQFrameImplVesp::OnPasswordRequest(IZVString* password) {
  ZQ_RELAY(OnPasswordRequest(password));
}
HRESULT CZQFrameImplVesp::ReservedNotify11(int a, int b) { ZQ_RELAY(ReservedNotify11(a, b)); }
HRESULT CZQFrameImplVesp::OnSearchResult(int current, int total) {
  ZQ_RELAY(OnSearchResult(current, total));
}
HRESULT CZQFrameImplVesp::OnPageShown(int page) { ZQ_RELAY(OnPageShown(page)); }
HRESULT CZQFrameImplVesp::OnError(int code, int a, int b) { ZQ_RELAY(OnError(code, a, b)); }
HRESULT CZQFrameImplVesp::OnPrintPreviewReady(HBITMAP preview, int page) {
  ZQ_RELAY(OnPrintPreviewReady(preview, page));
}
HRESULT CZQFrameImplVesp::OnOpenStatistics(int openMs, int fileSize) {
  ZQ_RELAY(OnOpenStatistics(openMs, fileSize));
}
