// The notifier the document engines get in the open record: every notice passes to the frame
// (and from there to the reader's notifier), and a move of the reading place tells the frame
// to save it within a moment. The engine's references keep only this object alive, never the
// frame; the frame cuts it loose when it lets its document go.
#pragma once

#include "IZQFrame.h"
#include "ZVObject.h"

class CZQFrameImplVesp;

class CZQEngineRelay : public CZVObjectRoot<IZQFrameNotifier, 1013> {
 public:
  // A new relay to the frame with one reference for the caller; null when it cannot be made.
  static CZQEngineRelay* Make(CZQFrameImplVesp* frame);
  // From now on every notice answers 0 and reaches nobody.
  void Detach() { m_frame = nullptr; }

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

 private:
  CZQFrameImplVesp* m_frame = nullptr;
};
