/*
 * Checks CBookBkImage by the pixels it produces. The fixture writes sets of flat-coloured PNG
 * pieces into a temporary folder and points the program folder there, so a pixel's colour tells
 * which piece was drawn at that spot. A test asks GetImage for a picture, copies its pixels out
 * with Read and compares single points. LoadCount and DrawCount show whether a request loaded
 * pieces, drew a picture or was served from the cache. The returned bitmaps stay the image
 * object's property, so no test deletes one.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <set>
#include <vector>

#include "app/BookBkImage.h"
#include "app/ReaderPaths.h"
#include "kit/Gdi.h"
#include "kit/Handles.h"

namespace {

// Piece sizes of the fixture sets: corners 20 x 20, edges 10 thick, the spine 30 wide.
constexpr int kCorner = 20, kEdge = 10, kSpineW = 30, kSpineCap = 40;
// These three differ from each other and from every set colour used below, so a pixel identifies
// its kind of piece.
constexpr COLORREF kCornerColour = RGB(200, 0, 0);
constexpr COLORREF kEdgeColour = RGB(0, 0, 200);
constexpr COLORREF kSpineColour = RGB(90, 60, 30);

struct PieceFile {
  const wchar_t* name;
  int w, h;
  // Table entries that give no fourth value leave this false.
  bool centre;  // drawn in the set's own colour
};
const PieceFile kPieces[] = {
    {L"page_lt.png", kCorner, kCorner}, {L"page_mt.png", kEdge, kCorner},
    {L"page_rt.png", kCorner, kCorner}, {L"page_lm.png", kCorner, kEdge},
    {L"page_mm.png", kEdge, kEdge, true}, {L"page_rm.png", kCorner, kEdge},
    {L"page_lb.png", kCorner, kCorner}, {L"page_mb.png", kEdge, kCorner},
    {L"page_rb.png", kCorner, kCorner},
    {L"bg.book.cover.tl.png", kCorner, kCorner}, {L"bg.book.cover.t.png", kEdge, kCorner},
    {L"bg.book.cover.tr.png", kCorner, kCorner}, {L"bg.book.cover.l.png", kCorner, kEdge},
    {L"bg.book.cover.c.png", kEdge, kEdge, true}, {L"bg.book.cover.r.png", kCorner, kEdge},
    {L"bg.book.cover.bl.png", kCorner, kCorner}, {L"bg.book.cover.b.png", kEdge, kCorner},
    {L"bg.book.cover.br.png", kCorner, kCorner},
    {L"bg.book.spine.t.png", kSpineW, kSpineCap}, {L"bg.book.spine.c.png", kSpineW, kEdge},
    {L"bg.book.spine.b.png", kSpineW, kSpineCap}};

// The centre test must come first: a centre piece is 10 x 10, so the square test below would take
// it for a corner. Of the rest, 20 x 20 is a corner and 10 x 20 or 20 x 10 an edge.
COLORREF PieceColour(const PieceFile& piece, COLORREF setColour) {
  if (piece.centre) return setColour;
  if (wcsstr(piece.name, L"spine")) return kSpineColour;
  return piece.w == piece.h ? kCornerColour : kEdgeColour;
}

CLSID PngEncoder() {
  UINT count = 0, bytes = 0;
  Gdiplus::GetImageEncodersSize(&count, &bytes);
  // The byte count covers more than count structures, because the strings they point to, MimeType
  // among them, lie in the same block. The block must therefore outlive the loop; the CLSID is
  // returned by value.
  std::vector<BYTE> storage(bytes);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(storage.data());
  Gdiplus::GetImageEncoders(count, bytes, codecs);
  for (UINT i = 0; i < count; ++i)
    if (wcscmp(codecs[i].MimeType, L"image/png") == 0) return codecs[i].Clsid;
  return CLSID{};
}

// Can be called again on the same folder: CreateDirectoryW then just fails and the pictures are
// overwritten, which the changed-file test relies on. It creates one level only, so the parent
// must exist.
void WriteSet(const CWString& folder, COLORREF setColour) {
  CreateDirectoryW(folder, nullptr);
  const CLSID png = PngEncoder();
  for (const PieceFile& piece : kPieces) {
    Gdiplus::Bitmap picture(piece.w, piece.h, PixelFormat32bppARGB);
    {
      // The inner scope ends the Graphics before Save, so that drawing is finished when the bitmap
      // is encoded.
      Gdiplus::Graphics g(&picture);
      COLORREF c = PieceColour(piece, setColour);
      // COLORREF keeps red in its low byte while Gdiplus::Color takes alpha, red, green, blue,
      // hence the split. Alpha 255 makes the piece opaque, so its exact colour arrives in the
      // picture.
      g.Clear(Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c)));
    }
    picture.Save(folder + L"\\" + piece.name, &png, nullptr);
  }
}

// A copy of a bitmap's pixels, row by row from the top, independent of the bitmap's later life. At
// expects x below w and y below h.
struct Pixels {
  int w = 0, h = 0;
  std::vector<DWORD> bgra;
  COLORREF At(int x, int y) const {
    DWORD p = bgra[static_cast<size_t>(y) * w + x];
    // Each DWORD reads 0xAARRGGBB and the alpha is dropped: 0xFFC80000 gives RGB(200, 0, 0).
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
};

Pixels Read(HBITMAP bitmap) {
  BITMAP shape = {};
  GetObjectW(bitmap, sizeof(shape), &shape);
  Pixels out;
  out.w = shape.bmWidth;
  out.h = shape.bmHeight;
  // Rows of 32-bit pixels need no padding, so w * h values are exactly what GetDIBits fills in.
  out.bgra.resize(static_cast<size_t>(out.w) * out.h);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = out.w;
  info.bmiHeader.biHeight = -out.h;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, bitmap, 0, out.h, out.bgra.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return out;
}

class BookBkImageTest : public ::testing::Test {
 protected:
  // Runs once for the suite. GDI+ must be started before WriteSet can encode anything, and the
  // template folder must exist before its subfolders. No set is written for "yejian", which the
  // last test needs to be missing; "danlan" is left to the test that rewrites it.
  static void SetUpTestSuite() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&s_token, &input, nullptr);
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // A folder of this process's own: CTest runs the cases as parallel processes.
    wchar_t name[64];
    swprintf(name, 64, L"bookbk_test_%lu", GetCurrentProcessId());
    s_root = CWString(temp) + name;
    CreateDirectoryW(s_root, nullptr);
    CreateDirectoryW(s_root + L"\\template", nullptr);
    WriteSet(s_root + L"\\template\\huyan", RGB(0xD2, 0xE3, 0xC7));
    WriteSet(s_root + L"\\template\\yangpizhi", RGB(0xE4, 0xDD, 0xC3));
    WriteSet(s_root + L"\\template", RGB(0xFF, 0xFF, 0xFF));
    OverrideProgramFolder(s_root);
  }
  static void TearDownTestSuite() {
    OverrideProgramFolder(nullptr);
    Gdiplus::GdiplusShutdown(s_token);
  }
  // The piece reader is static and so outlives a test. Resetting it here also covers a test that
  // an ASSERT ended early.
  void TearDown() override { CBookBkImage::SetPieceReaderForTesting(nullptr); }

  HDC Screen() { return m_screen.Get(); }
  static ULONG_PTR s_token;
  static CWString s_root;
  kit::CClientDC m_screen{nullptr};
};
ULONG_PTR BookBkImageTest::s_token = 0;
CWString BookBkImageTest::s_root;

}  // namespace

// Uses plain TEST because these static functions need neither GDI+ nor the piece files.
TEST(BookBkImageRules, ColoursNameTheirFoldersAndKeys) {
  // The rows fix the parsing rules: letter case does not matter, an invalid or missing digit pair
  // counts as zero ("12ZZ34" gives 0x12, 0, 0x34), and a colour without a folder of its own maps
  // to the template folder itself.
  struct Row {
    const wchar_t* colour;
    const wchar_t* folder;
    COLORREF key;
  } rows[] = {{L"D2E3C7", L"\\huyan\\", RGB(0xD2, 0xE3, 0xC7)},
              {L"f1f1f1", L"\\shuxiang\\", RGB(0xF1, 0xF1, 0xF1)},
              {L"CECECE", L"\\yejian\\", RGB(0xCE, 0xCE, 0xCE)},
              {L"E7F4FD", L"\\danlan\\", RGB(0xE7, 0xF4, 0xFD)},
              {L"e4ddc3", L"\\yangpizhi\\", RGB(0xE4, 0xDD, 0xC3)},
              {L"FFFFFF", L"\\", RGB(0xFF, 0xFF, 0xFF)},
              {L"12ZZ34", L"\\", RGB(0x12, 0, 0x34)},
              {L"AB", L"\\", RGB(0xAB, 0, 0)},
              {L"", L"\\", RGB(0, 0, 0)}};
  for (const Row& row : rows) {
    EXPECT_STREQ(CBookBkImage::ColourFolder(row.colour), row.folder) << row.colour;
    EXPECT_EQ(CBookBkImage::ColourKey(row.colour), row.key) << row.colour;
  }
}

TEST_F(BookBkImageTest, APieceFileChangedSinceItWasReadIsReadAgainByTheNextObject) {
  // Pieces read once serve every later object of the process, but never an older picture.
  const CWString folder = s_root + L"\\template\\danlan";
  WriteSet(folder, RGB(10, 20, 30));
  {
    // This object is gone before the files change, so the old colour could reach the second object
    // only through pieces kept for the whole process.
    CBookBkImage image;
    HBITMAP page = image.GetImage(FALSE, Screen(), L"E7F4FD", 300, 200, 0, 0, 300, 200);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Read(page).At(150, 100), RGB(10, 20, 30));
  }
  WriteSet(folder, RGB(40, 50, 60));
  // Written within the same clock tick the time may read the same: moved on by ten seconds.
  kit::CFileHandle centre(CreateFileW(folder + L"\\page_mm.png", FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(centre);
  FILETIME written = {};
  ASSERT_TRUE(GetFileTime(centre.Get(), nullptr, nullptr, &written));
  // Joining the two halves into 64 bits lets the addition carry from the low part into the high
  // one. FILETIME counts units of 100 nanoseconds.
  ULARGE_INTEGER t = {{written.dwLowDateTime, written.dwHighDateTime}};
  t.QuadPart += 100000000ull;
  written = FILETIME{t.LowPart, t.HighPart};
  ASSERT_TRUE(SetFileTime(centre.Get(), nullptr, nullptr, &written));
  // The handle was opened without sharing, so it must be closed before the piece can be read
  // again.
  centre.Reset();
  CBookBkImage again;
  HBITMAP page = again.GetImage(FALSE, Screen(), L"E7F4FD", 300, 200, 0, 0, 300, 200);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Read(page).At(150, 100), RGB(40, 50, 60));
  EXPECT_EQ(Read(page).At(5, 5), kCornerColour);
}

TEST_F(BookBkImageTest, SinglePageIsTheFramedPageInItsColour) {
  CBookBkImage image;
  HBITMAP page = image.GetImage(FALSE, Screen(), L"D2E3C7", 300, 200, 0, 0, 300, 200);
  ASSERT_NE(page, nullptr);
  Pixels p = Read(page);
  ASSERT_EQ(p.w, 300);
  ASSERT_EQ(p.h, 200);
  // With 20-pixel corners in a 300 x 200 picture, the far corner covers x 280 to 299 and y 180 to
  // 199. The edges run between the corners, and the centre fills the rest.
  EXPECT_EQ(p.At(5, 5), kCornerColour);
  EXPECT_EQ(p.At(295, 195), kCornerColour);
  EXPECT_EQ(p.At(150, 5), kEdgeColour);
  EXPECT_EQ(p.At(5, 100), kEdgeColour);
  EXPECT_EQ(p.At(150, 100), RGB(0xD2, 0xE3, 0xC7));

  // "FFFFFF" takes the template folder's own set; a part of the picture is shifted.
  HBITMAP part = image.GetImage(FALSE, Screen(), L"FFFFFF", 300, 200, 280, 180, 300, 200);
  // The last four arguments are left, top, right and bottom, so 280 to 300 gives a width of 20,
  // and (10, 10) here is (290, 190) of the full page.
  Pixels q = Read(part);
  ASSERT_EQ(q.w, 20);
  EXPECT_EQ(q.At(10, 10), kCornerColour);  // the bottom-right corner
  HBITMAP white = image.GetImage(FALSE, Screen(), L"FFFFFF", 300, 200, 0, 0, 300, 200);
  EXPECT_EQ(Read(white).At(150, 100), RGB(255, 255, 255));
}

TEST_F(BookBkImageTest, SpreadHasItsSpineExceptOnTheRightPageAlone) {
  CBookBkImage image;
  const int width = 400, height = 200;
  Pixels whole = Read(image.GetImage(TRUE, Screen(), L"D2E3C7", width, height, 0, 0, width, height));
  const int spineX = (width - kSpineW + 1) / 2;  // 185
  // The spine covers x 185 to 214. With caps 40 high, the three heights 10, 100 and 195 fall in
  // its top, middle and bottom pieces.
  EXPECT_EQ(whole.At(spineX + 1, 10), kSpineColour);
  EXPECT_EQ(whole.At(spineX + 15, 100), kSpineColour);
  EXPECT_EQ(whole.At(spineX + 15, height - 5), kSpineColour);
  EXPECT_EQ(whole.At(spineX - 5, 100), RGB(0xD2, 0xE3, 0xC7));

  // An area beginning exactly at the spine's right edge holds no spine.
  const int rightEdge = (width + kSpineW) / 2;  // 215
  Pixels right = Read(image.GetImage(TRUE, Screen(), L"D2E3C7", width, height, rightEdge, 0, width, height));
  for (int x = 0; x < 10; ++x) EXPECT_NE(right.At(x, 100), kSpineColour) << x;

  // An area beginning inside the spine shows its right part from the bitmap's left edge.
  Pixels inside = Read(image.GetImage(TRUE, Screen(), L"D2E3C7", width, height, spineX + 20, 0, width, height));
  // The area starts at x 205, leaving ten spine columns, 205 to 214, which appear as 0 to 9 in the
  // bitmap.
  EXPECT_EQ(inside.At(0, 100), kSpineColour);
  EXPECT_EQ(inside.At(9, 100), kSpineColour);
  EXPECT_NE(inside.At(11, 100), kSpineColour);
}

TEST_F(BookBkImageTest, CacheServesRepeatsAcrossColourSwitchesAndKeepsPageModesApart) {
  CBookBkImage image;
  HBITMAP first = image.GetImage(FALSE, Screen(), L"D2E3C7", 300, 200, 0, 0, 300, 200);
  EXPECT_EQ(image.LoadCount(), 1);
  image.GetImage(FALSE, Screen(), L"E4DDC3", 300, 200, 0, 0, 300, 200);
  // The lower-case spelling must find the same cache entry. The pieces are loaded again although
  // the picture is not redrawn, because the load follows the change of colour.
  HBITMAP again = image.GetImage(FALSE, Screen(), L"d2e3c7", 300, 200, 0, 0, 300, 200);
  EXPECT_EQ(image.LoadCount(), 3);  // loaded for each switch
  EXPECT_EQ(image.DrawCount(), 2);  // the second green picture came from the cache
  EXPECT_EQ(again, first);

  HBITMAP spread = image.GetImage(TRUE, Screen(), L"D2E3C7", 300, 200, 0, 0, 300, 200);
  EXPECT_NE(spread, first);
  EXPECT_EQ(image.DrawCount(), 3);
  // At width 300 the spine starts at 271 / 2 = 135 and ends at 164, so x 150 lies on it; the
  // single page of the same size shows its centre there.
  EXPECT_EQ(Read(spread).At(150, 100), kSpineColour);
  EXPECT_EQ(Read(first).At(150, 100), RGB(0xD2, 0xE3, 0xC7));
}

TEST_F(BookBkImageTest, EleventhSizeEvictsTheLeastRecentlyUsedAndHandlesAreNeverReused) {
  CBookBkImage image;
  std::vector<HBITMAP> sizes;
  for (int i = 0; i < 10; ++i)
    sizes.push_back(image.GetImage(FALSE, Screen(), L"D2E3C7", 100 + i, 100, 0, 0, 100 + i, 100));
  // The first picture is used again, so the second is now the oldest.
  EXPECT_EQ(image.GetImage(FALSE, Screen(), L"D2E3C7", 100, 100, 0, 0, 100, 100), sizes[0]);
  // The cache holds ten pictures, widths 100 to 109. Width 200 is the eleventh and pushes out 101,
  // as 100 has just been used. That makes eleven draws, since the repeats of 100 add none.
  image.GetImage(FALSE, Screen(), L"D2E3C7", 200, 100, 0, 0, 200, 100);
  EXPECT_EQ(image.DrawCount(), 11);
  EXPECT_EQ(image.GetImage(FALSE, Screen(), L"D2E3C7", 100, 100, 0, 0, 100, 100), sizes[0]);
  EXPECT_EQ(image.DrawCount(), 11);
  image.GetImage(FALSE, Screen(), L"D2E3C7", 101, 100, 0, 0, 101, 100);
  EXPECT_EQ(image.DrawCount(), 12);  // it had been pushed out

  // Pictures pushed out and deleted never lend their handle to a newer picture of the same
  // shape: an engine remembering a picture by its handle would show the old one.
  std::set<HBITMAP> handedOut;
  // Fifteen new sizes exceed the ten places, so pictures from early rounds are pushed out while
  // later ones are made. The insert fails if a handle comes back.
  for (int round = 0; round < 15; ++round) {
    HBITMAP b = image.GetImage(FALSE, Screen(), round % 2 ? L"E4DDC3" : L"D2E3C7", 300 + round, 100,
                               0, 0, 300 + round, 100);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(handedOut.insert(b).second) << "round " << round;
  }
}

namespace {
// Proves that the replacement reader was really called, so the blank picture comes from its
// failure.
int g_failures = 0;
HBITMAP FailingReader(const wchar_t*, bool* made) {
  ++g_failures;
  *made = false;
  return nullptr;
}
}  // namespace

TEST_F(BookBkImageTest, FailedLoadGivesABlankThatIsNotCachedAndMissingPiecesAreSkipped) {
  CBookBkImage image;
  CBookBkImage::SetPieceReaderForTesting(FailingReader);
  HBITMAP blank = image.GetImage(FALSE, Screen(), L"D2E3C7", 120, 80, 0, 0, 120, 80);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(Read(blank).At(60, 40), RGB(0, 0, 0));
  EXPECT_GT(g_failures, 0);

  CBookBkImage::SetPieceReaderForTesting(nullptr);
  // Same colour and size as the failed request: a cached blank would come back black here. The
  // load count of 2 includes the failed attempt.
  HBITMAP real = image.GetImage(FALSE, Screen(), L"D2E3C7", 120, 80, 0, 0, 120, 80);
  EXPECT_EQ(Read(real).At(60, 40), RGB(0xD2, 0xE3, 0xC7));
  EXPECT_EQ(image.LoadCount(), 2);

  // A colour whose folder is missing: an object per piece, nothing drawn, no crash.
  HBITMAP none = image.GetImage(FALSE, Screen(), L"CECECE", 120, 80, 0, 0, 120, 80);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(Read(none).At(60, 40), RGB(0, 0, 0));
  // An empty area gives null, unlike a failed load or missing pieces, which still give a black
  // bitmap.
  EXPECT_EQ(image.GetImage(FALSE, Screen(), L"CECECE", 120, 0, 0, 0, 120, 0), nullptr);
}
