// One page picture of the thumbnail list. It owns its bitmap, which the reader copies.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "IZQDocument.h"
#include "ZVCom.h"
#include "kit/Gdi.h"
#include "render/PagePixels.h"

class CZQPdfThumbnailImpl : public CZVObjectRoot<IZQDocumentThumbnail, 1007> {
 public:
  HBITMAP GetBitmap() override { return m_bitmap.Get(); }
  int GetWidth() override { return m_width; }
  int GetHeight() override { return m_height; }

  // A top-down 32-bit picture of width x height; false when no bitmap could be made.
  bool SetPixels(const pdfengine::PagePixels& pixels, int width, int height);

 private:
  kit::CBitmap m_bitmap;
  int m_width = 0;
  int m_height = 0;
};
