// Reading backgrounds as files: the page view shows images only from files, so the bitmap the
// reader paints is written once as "<data>\TxtCache\<md5>.png" and its path handed to the
// page layouts. The name is a digest of the picture, so one background is one file across
// pages, books and runs.
#pragma once

#include <windows.h>

#include "IZQFrame.h"
#include "WString.h"
#include "ZQSecurityEngine.h"

class CBackgroundImageCache {
 public:
  // digests: the view's security engine (not owned); dataFolder: the engine's data folder.
  CBackgroundImageCache(IZQSecurityEngineVesp* digests, const CWString& dataFolder);
  CBackgroundImageCache(const CBackgroundImageCache&) = delete;
  CBackgroundImageCache& operator=(const CBackgroundImageCache&) = delete;

  // The cached PNG's path for the provider's background at width x height; empty without a
  // provider or bitmap, or when the file cannot be written.
  CWString GetPath(IZQImageProvider* provider, int width, int height);

  // The name of a bitmap: MD5 of its width, height, bit depth and every row with its padding,
  // as 32 lowercase hex digits; empty when the bitmap cannot be read.
  CWString DigestBitmap(HBITMAP bitmap);

  int DigestsMade() const { return m_digestsMade; }
  CWString CacheFolder() const;

 private:
  // The name of the last bitmap handed in, while the handle still names that bitmap.
  struct Memo {
    HBITMAP bitmap = nullptr;
    BITMAP shape = {};
    CWString name;
  };

  IZQSecurityEngineVesp* m_digests;
  CWString m_dataFolder;
  Memo m_memo;
  int m_digestsMade = 0;
};

// Writes the bitmap as PNG at quality 100 through GDI+; false when GDI+ has no PNG encoder,
// is not started, or the save fails.
bool SaveBitmapAsPng(HBITMAP bitmap, const wchar_t* path);
