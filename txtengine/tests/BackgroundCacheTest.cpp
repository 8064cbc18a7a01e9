// The background-image cache: names from the picture, one file per picture, the memo, PNG
// round trip and the failure answers.
#include <gtest/gtest.h>

#include <objidl.h>
#include <gdiplus.h>

#include <cstring>
#include <vector>

#include "TxtTestSupport.h"
#include "ZVFactory.h"
#include "bgcache/BackgroundImageCache.h"
#include "kit/Gdi.h"
#include "kit/Handles.h"
#include "zvtests/ProgramModules.h"

namespace {

// Keeps GDI+ running for its lifetime. The fixture declares it as its first member, so it shuts
// down after the other members are gone, and after the bitmaps local to a test body.
class GdiplusSession {
 public:
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
  }
  ~GdiplusSession() { Gdiplus::GdiplusShutdown(m_token); }

 private:
  ULONG_PTR m_token = 0;
};

// Hands out whatever bitmap the test sets.
class Provider : public IZQImageProvider {
 public:
  // Not owned: the test keeps the handle alive and deletes it, and may swap it between calls.
  HBITMAP bitmap = nullptr;
  int calls = 0;
  int lastWidth = 0, lastHeight = 0;
  HRESULT GetBackgroundImage(int width, int height, RECT, HBITMAP* out) override {
    // Counted before the null check, so a refused request counts as well; the failure test relies
    // on this.
    ++calls;
    lastWidth = width;
    lastHeight = height;
    if (!bitmap) return E_FAIL;
    *out = bitmap;
    return S_OK;
  }
  unsigned GetID() override { return 1014; }
  // The providers live on the test's stack, so the reference counts are constants and Release
  // deletes nothing.
  LONG AddRef() override { return 1; }
  LONG Release() override { return 1; }
  HRESULT QueryInterface(unsigned, void**) override { return E_NOINTERFACE; }
};

// Makes an opaque picture that depends only on size and seed, so two calls with equal arguments
// give different handles with equal pixels. The arithmetic wraps at 32 bits and the alpha byte is
// forced to FF: seed 1 starts with pixel 0xFF3779B1. The caller owns the bitmap.
HBITMAP Picture(int width, int height, DWORD seed) {
  std::vector<DWORD> pixels(width * height);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000 | (seed * 2654435761u + i * 40503u);
  return CreateBitmap(width, height, 1, 32, pixels.data());
}

FILETIME WriteTime(const CWString& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  GetFileAttributesExW(path.GetString(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

class BackgroundCache : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works with a null
    // digest object.
    ASSERT_TRUE(RegisterProgramModules({L"ZQDataVesp.dll"}));
    ASSERT_EQ(S_OK, m_digests.CreateInstance(1030));
  }
  CWString DataFolder() const { return CWString(m_folder.Path().c_str()) + L"data"; }

  GdiplusSession m_gdiplus;
  TempFolder m_folder;
  CZVPtr<IZQSecurityEngineVesp> m_digests;
};

TEST_F(BackgroundCache, TheSameHandleTwiceReadsNoPixelsAndRewritesNothing) {
  CBackgroundImageCache cache(m_digests.p, DataFolder());
  Provider provider;
  kit::CBitmap picture(Picture(40, 30, 1));
  provider.bitmap = picture.Get();
  const CWString path = cache.GetPath(&provider, 40, 30);
  ASSERT_FALSE(path.IsEmpty());
  EXPECT_EQ(40, provider.lastWidth);
  EXPECT_TRUE(EndsWith(path, L".png"));
  EXPECT_EQ(0, wcsncmp(path.GetString(), (DataFolder() + L"\\TxtCache\\").GetString(),
                       DataFolder().GetLength() + 10));
  // A day ago, in whole seconds (what any file system keeps).
  FILETIME old;
  GetSystemTimeAsFileTime(&old);
  ULARGE_INTEGER t = {{old.dwLowDateTime, old.dwHighDateTime}};
  // FILETIME counts units of 100 ns, 10,000,000 to a second. The division drops the fraction, and
  // 86400 seconds are one day.
  t.QuadPart = (t.QuadPart / 10000000 - 86400) * 10000000;
  old = {t.LowPart, t.HighPart};
  {
    // Opened with share mode 0, so the inner block must close the handle before the cache looks at
    // the file again.
    kit::CFileHandle file(CreateFileW(path.GetString(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    SetFileTime(file.Get(), nullptr, nullptr, &old);
  }
  EXPECT_EQ(path, cache.GetPath(&provider, 40, 30));
  // Still one digest after two calls: the second was answered from the remembered handle. The
  // unchanged write time below shows that the file was not written again either.
  EXPECT_EQ(1, cache.DigestsMade());
  const FILETIME after = WriteTime(path);
  EXPECT_EQ(0, CompareFileTime(&old, &after));

  // A deleted cache file is written again.
  ASSERT_TRUE(DeleteFileW(path.GetString()));
  EXPECT_EQ(path, cache.GetPath(&provider, 40, 30));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.GetString()));
}

TEST_F(BackgroundCache, NamesComeFromThePictureAndItsShape) {
  CBackgroundImageCache cache(m_digests.p, DataFolder());
  kit::CBitmap a(Picture(16, 8, 7)), b(Picture(16, 8, 7)), other(Picture(16, 8, 8));
  // Both hold 32 pixels made from seed 3, so their bytes are identical and only width and height
  // differ.
  kit::CBitmap wide(Picture(8, 4, 3)), tall(Picture(4, 8, 3));
  EXPECT_EQ(cache.DigestBitmap(a.Get()), cache.DigestBitmap(b.Get()));
  EXPECT_NE(cache.DigestBitmap(a.Get()), cache.DigestBitmap(other.Get()));
  // The same bytes in another shape are another picture.
  EXPECT_NE(cache.DigestBitmap(wide.Get()), cache.DigestBitmap(tall.Get()));

  Provider first, second;
  first.bitmap = a.Get();
  second.bitmap = b.Get();
  // Two providers and two handles, but equal pixels, so both must lead to the same file.
  EXPECT_EQ(cache.GetPath(&first, 16, 8), cache.GetPath(&second, 16, 8));

  // A known 2 x 2 picture: MD5 of width, height and depth (three 32-bit values), then its rows.
  const DWORD pixels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
  kit::CBitmap known(CreateBitmap(2, 2, 1, 32, pixels));
  EXPECT_EQ(CWString(L"8cd369d7e05ba967cd28e8b4ea91dc5d"), cache.DigestBitmap(known.Get()));
}

TEST_F(BackgroundCache, ThePngHoldsThePicturesPixels) {
  CBackgroundImageCache cache(m_digests.p, DataFolder());
  Provider provider;
  kit::CBitmap picture(Picture(5, 3, 11));
  provider.bitmap = picture.Get();
  const CWString path = cache.GetPath(&provider, 5, 3);
  ASSERT_FALSE(path.IsEmpty());
  // GDI+ holds the file open while this bitmap lives; as a local it is gone before the fixture's
  // temporary folder.
  Gdiplus::Bitmap decoded(path.GetString());
  ASSERT_EQ(Gdiplus::Ok, decoded.GetLastStatus());
  ASSERT_EQ(5u, decoded.GetWidth());
  ASSERT_EQ(3u, decoded.GetHeight());
  // 5 x 3 pixels of 32 bits have no row padding, so y * 5 + x finds each one, up to index 14 at
  // (4, 2).
  DWORD bits[15];
  GetBitmapBits(picture.Get(), sizeof(bits), bits);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      Gdiplus::Color color;
      decoded.GetPixel(x, y, &color);
      // The mask drops the alpha byte, so only the colours are compared here.
      EXPECT_EQ(bits[y * 5 + x] & 0xFFFFFF, color.GetValue() & 0xFFFFFF) << x << "," << y;
    }
}

// The reader's pictures are premultiplied DIB sections, transparent around the book: the
// file keeps the transparency (never black there) and the opaque part's colours.
TEST_F(BackgroundCache, APremultipliedPictureKeepsItsTransparency) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = 4;
  info.bmiHeader.biHeight = 2;  // bottom-up, as the reader makes them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  kit::CBitmap picture(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  ASSERT_TRUE(picture && bits);
  // Bottom row (first in memory): transparent, a faint premultiplied shadow, then opaque.
  const DWORD rows[8] = {0x00000000, 0x0A010102, 0xFF3366CC, 0xFF3366CC,
                         0xFFF1F1F1, 0xFFF1F1F1, 0xFFF1F1F1, 0xFFF1F1F1};
  memcpy(bits, rows, sizeof(rows));
  CBackgroundImageCache cache(m_digests.p, DataFolder());
  Provider provider;
  provider.bitmap = picture.Get();
  const CWString path = cache.GetPath(&provider, 4, 2);
  ASSERT_FALSE(path.IsEmpty());
  Gdiplus::Bitmap decoded(path.GetString());
  ASSERT_EQ(Gdiplus::Ok, decoded.GetLastStatus());
  struct Case {
    int x, y;
    BYTE alpha;
    DWORD rgb;  // 0xFFFFFFFF: colour not checked
  } cases[] = {{0, 1, 0, 0xFFFFFFFF}, {2, 1, 255, 0x3366CC}, {0, 0, 255, 0xF1F1F1}};
  for (const Case& c : cases) {
    Gdiplus::Color color;
    decoded.GetPixel(c.x, c.y, &color);
    EXPECT_EQ(c.alpha, color.GetA()) << c.x << "," << c.y;
    if (c.rgb != 0xFFFFFFFF) EXPECT_EQ(c.rgb, color.GetValue() & 0xFFFFFF) << c.x << "," << c.y;
  }
  Gdiplus::Color shadow;
  decoded.GetPixel(1, 1, &shadow);
  // Alpha 0x0A is 10. The colour is left unchecked, since values as small as 1 and 2 lose
  // precision when premultiplication is undone.
  EXPECT_EQ(10, shadow.GetA());
}

TEST_F(BackgroundCache, FailuresGiveAnEmptyPathAndWriteNothing) {
  Provider none;
  CBackgroundImageCache cache(m_digests.p, DataFolder());
  EXPECT_TRUE(cache.GetPath(nullptr, 10, 10).IsEmpty());
  EXPECT_TRUE(cache.GetPath(&none, 10, 10).IsEmpty());
  EXPECT_EQ(1, none.calls);
  // The cache folder must not appear as long as no picture has been obtained.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(cache.CacheFolder().GetString()));

  kit::CBitmap picture(Picture(4, 4, 2));
  Provider provider;
  provider.bitmap = picture.Get();
  // This provider has a valid bitmap, so the empty path comes from the zero width alone.
  EXPECT_TRUE(cache.GetPath(&provider, 0, 4).IsEmpty());

  // A data folder that is a file: the cache folder cannot be made.
  WriteBytes(m_folder / L"blocked", "x");
  CBackgroundImageCache blocked(m_digests.p, CWString((m_folder / L"blocked").c_str()));
  EXPECT_TRUE(blocked.GetPath(&provider, 4, 4).IsEmpty());

  // A handle deleted after its first use: no stale name, an empty path.
  HBITMAP gone = Picture(4, 4, 9);
  provider.bitmap = gone;
  EXPECT_FALSE(cache.GetPath(&provider, 4, 4).IsEmpty());
  // The temporary takes ownership and deletes the bitmap, while the provider goes on handing out
  // the dead handle. The cache has already seen that handle, so it must not answer from memory
  // alone.
  kit::CBitmap(gone).Reset();
  EXPECT_TRUE(cache.GetPath(&provider, 4, 4).IsEmpty());
  // The same cache has to work again with a live bitmap: a failure must not stick.
  provider.bitmap = picture.Get();
  EXPECT_FALSE(cache.GetPath(&provider, 4, 4).IsEmpty());
}

}  // namespace
