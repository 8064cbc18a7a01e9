// PNG and JPEG decoding into DIB sections, and the empty 32-bit DIBs.
#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "glint/Decode.h"
#include "kit/Gdi.h"

namespace {

// Checks Glint's decoders and DIB helpers by comparing the bytes they produce with known values.
// PNG input is read from the generated pictures folder, while JPEG input is encoded in memory for
// the test that needs it. A decoded HBITMAP goes into a Dib, which reads its geometry and finds
// its row order by drawing on it; Pixel and Show then turn single pixels into comparable text. Dib
// only borrows the bitmap's memory, so the bitmap must outlive it. The damage tests expect a null
// handle, except the last one, which accepts a picture too.
std::wstring Pictures() { return glinttest::GeneratedFolder() + L"\\pictures"; }
std::string Picture(const wchar_t* name) { return glinttest::ReadBytes(Pictures() + L"\\" + name); }

// What a decoded DIB holds: size, bits per pixel, stride, top-down or not, and its bytes.
struct Dib {
  int width = 0, height = 0, bits = 0, stride = 0;
  bool topDown = false;
  const unsigned char* pixels = nullptr;
  // Anything that is not a DIB section leaves the zero defaults: for a device-dependent bitmap
  // GetObject fills only a BITMAP and returns that smaller size. Tests therefore check pixels
  // before they read through it.
  explicit Dib(HBITMAP bitmap) {
    DIBSECTION section = {};
    if (!bitmap || ::GetObjectW(bitmap, sizeof section, &section) != sizeof section) return;
    width = section.dsBm.bmWidth;
    height = section.dsBm.bmHeight;
    bits = section.dsBm.bmBitsPixel;
    stride = section.dsBm.bmWidthBytes;
    pixels = static_cast<const unsigned char*>(section.dsBm.bmBits);
    // Comes last because IsTopDown reads and writes through pixels.
    topDown = IsTopDown(bitmap);
  }
  // Whether GDI's top-left pixel is the first one in memory: drawn there, then put back.
  bool IsTopDown(HBITMAP bitmap) const {
    unsigned char* first = const_cast<unsigned char*>(pixels);
    // Rows of a DIB are padded to 4 bytes, so even a single 24-bit pixel has four bytes to save.
    std::vector<unsigned char> saved(first, first + 4);
    // Cleared first, so that 9s found afterwards can only come from SetPixel.
    std::memset(first, 0, 4);
    ::GdiFlush();
    kit::CMemoryDC dc(nullptr);
    // Declared after the DC and so destroyed before it, while the DC still exists.
    kit::CSelect select(dc.Get(), bitmap);
    ::SetPixel(dc.Get(), 0, 0, RGB(9, 9, 9));
    ::GdiFlush();
    // Equal colour values make the test independent of channel order and of 24 or 32 bits. A
    // bitmap of one row gives true either way, since its first and last rows are the same.
    bool top = first[0] == 9 && first[1] == 9 && first[2] == 9;
    std::memcpy(first, saved.data(), 4);
    // In a bottom-up bitmap the saved bytes do not cover the drawn pixel. Black restores it only
    // if it was zero, as in the Dib32 test, which later expects all bytes to be zero.
    if (!top) {
      // Put back the pixel that GDI did change: the first of the last row.
      ::SetPixel(dc.Get(), 0, 0, RGB(0, 0, 0));
    }
    return top;
  }
  // Counts y in memory order, which is the visible order only when topDown is true. With stride 12
  // and 24 bits, pixel (2, 1) starts at byte 1 * 12 + 2 * 3 = 18. Neither the coordinates nor
  // pixels is checked here.
  std::vector<int> Pixel(int x, int y) const {
    const unsigned char* p = pixels + y * stride + x * (bits / 8);
    return std::vector<int>(p, p + bits / 8);
  }
};

// Puts a space after every number, the last included, so expected texts such as "12 11 10 " end in
// one.
std::string Show(const std::vector<int>& v) {
  std::string s;
  for (int x : v) s += std::to_string(x) + " ";
  return s;
}

// Premultiplied means that colour is already scaled by alpha: full red at alpha 128 is stored as
// 255 * 128 / 255 = 128. Two-bit gray spreads its four levels over the byte range in steps of 85.
TEST(DecodePng, PixelFormatsComeOutAsBgrOrPremultipliedBgra) {
  struct Case {
    const wchar_t* file;
    int bits;
    std::vector<std::vector<int>> firstRow;  // B, G, R (, A)
  } cases[] = {
      {L"rgba.png", 32, {{0, 0, 128, 128}, {30, 20, 10, 255}}},
      {L"gray_trns.png", 32, {{0, 0, 0, 0}, {100, 100, 100, 255}}},
      {L"palette.png", 24, {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}}},
      {L"palette_trns.png", 32, {{0, 0, 0, 0}, {0, 128, 0, 128}, {255, 0, 0, 255}}},
      {L"rgb16.png", 24, {{0x01, 0x80, 0xFF}, {0x9A, 0x56, 0x12}}},
      {L"gray2.png", 24, {{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}}},
      {L"gray_alpha.png", 32, {{20, 20, 20, 51}}},
  };
  for (const Case& c : cases) {
    std::string bytes = Picture(c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    kit::CBitmap bitmap(Glint::DecodePngMemory(bytes.data(), bytes.size()));
    ASSERT_TRUE(bitmap) << c.file;
    Dib dib(bitmap.Get());
    EXPECT_EQ(c.bits, dib.bits) << c.file;
    EXPECT_TRUE(dib.topDown) << c.file;
    // The expected row doubles as the expected width.
    EXPECT_EQ(static_cast<int>(c.firstRow.size()), dib.width) << c.file;
    for (size_t x = 0; x < c.firstRow.size(); ++x)
      EXPECT_EQ(Show(c.firstRow[x]), Show(dib.Pixel(static_cast<int>(x), 0)))
          << c.file << " x=" << x;
  }
}

TEST(DecodePng, RowsAtAStrideOfFourAndInterlacedLikePlain) {
  std::string bytes = Picture(L"rgb3.png");
  kit::CBitmap bitmap(Glint::DecodePngMemory(bytes.data(), bytes.size()));
  Dib dib(bitmap.Get());
  ASSERT_EQ(24, dib.bits);
  // Three pixels take 9 bytes and are padded to 12. The checks on row 1 would fail if the rows
  // were packed without that padding.
  EXPECT_EQ(12, dib.stride);
  EXPECT_EQ("12 11 10 ", Show(dib.Pixel(0, 1)));
  EXPECT_EQ("18 17 16 ", Show(dib.Pixel(2, 1)));

  std::string plainBytes = Picture(L"plain9.png"), interlacedBytes = Picture(L"interlaced.png");
  kit::CBitmap plain(Glint::DecodePngMemory(plainBytes.data(), plainBytes.size()));
  kit::CBitmap interlaced(Glint::DecodePngMemory(interlacedBytes.data(), interlacedBytes.size()));
  Dib a(plain.Get()), b(interlaced.Get());
  ASSERT_TRUE(a.pixels && b.pixels);
  ASSERT_EQ(a.stride, b.stride);
  // Compares nine whole rows, padding bytes included, so those must match as well.
  EXPECT_EQ(0, std::memcmp(a.pixels, b.pixels, a.stride * 9));
  // A known value as well, since two equally wrong pictures would pass the comparison.
  EXPECT_EQ("7 28 56 ", Show(b.Pixel(2, 1)));
}

TEST(DecodePng, BadDataGivesNull) {
  for (const wchar_t* file : {L"truncated.png", L"no_iend.png", L"not_png.png", L"huge.png"}) {
    std::string bytes = Picture(file);
    ASSERT_FALSE(bytes.empty()) << file;
    EXPECT_EQ(nullptr, Glint::DecodePngMemory(bytes.data(), bytes.size())) << file;
  }
  EXPECT_EQ(nullptr, Glint::DecodePngMemory(nullptr, 100));
  // Shorter than the 8-byte PNG signature.
  EXPECT_EQ(nullptr, Glint::DecodePngMemory("\x89PNG", 4));
  // Every cut of a good picture: no read past the data, no crash, no picture.
  std::string whole = Picture(L"plain9.png");
  // The closing IEND chunk is 12 bytes: length, type and checksum of 4 each, with no data. Every
  // cut here ends before that chunk begins.
  for (size_t cut = 0; cut < whole.size() - 12; ++cut) {
    // A copy of exactly the cut length puts the end of the data at the end of the vector, instead
    // of leaving the rest of the picture readable behind it.
    std::vector<char> copy(whole.begin(), whole.begin() + cut);
    EXPECT_EQ(nullptr, Glint::DecodePngMemory(copy.data(), copy.size())) << cut;
  }
}

TEST(DecodePng, FromFiles) {
  kit::CBitmap bitmap(Glint::DecodePngFile(Pictures() + L"\\rgba.png"));
  EXPECT_TRUE(bitmap);
  EXPECT_EQ(nullptr, Glint::DecodePngFile(Pictures() + L"\\missing.png"));
  EXPECT_EQ(nullptr, Glint::DecodeJpegFile(Pictures() + L"\\missing.jpg"));
}

// Allows a difference of 4 because JPEG is lossy and its colour conversion rounds. The size
// assertion leaves only this function, before got could be indexed past its end.
void ExpectNear(const std::vector<int>& want, const std::vector<int>& got,
                const std::string& what) {
  ASSERT_EQ(want.size(), got.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(want[i], got[i], 4) << what << " byte " << i;
}

TEST(DecodeJpeg, ColourGrayAndInkComeOutAsBgr) {
  struct Case {
    const char* what;
    int components;
    // The colour space handed to the encoder, then the one used inside the file.
    J_COLOR_SPACE in, stored;
    std::vector<unsigned char> pixel;
    bool adobe;
    // For inverted ink a channel is ink * black / 255: {255, 255, 255, 128} gives 255 * 128 / 255
    // = 128. Plain ink counts the other way, so {0, 255, 255, 0} is red too.
    std::vector<int> bgr;
  } cases[] = {
      {"rgb", 3, JCS_RGB, JCS_YCbCr, {200, 100, 50}, true, {50, 100, 200}},
      {"gray", 1, JCS_GRAYSCALE, JCS_GRAYSCALE, {77}, true, {77, 77, 77}},
      // Adobe files keep ink inverted: stored 255 means no ink. Red is no cyan, no black.
      {"cmyk adobe", 4, JCS_CMYK, JCS_CMYK, {255, 0, 0, 255}, true, {0, 0, 255}},
      {"ycck adobe", 4, JCS_CMYK, JCS_YCCK, {255, 0, 0, 255}, true, {0, 0, 255}},
      {"cmyk half black", 4, JCS_CMYK, JCS_CMYK, {255, 255, 255, 128}, true, {128, 128, 128}},
      {"cmyk plain", 4, JCS_CMYK, JCS_CMYK, {0, 255, 255, 0}, false, {0, 0, 255}},
  };
  for (const Case& c : cases) {
    std::string bytes = glinttest::EncodeJpeg(3, 2, c.components, c.in, c.stored, c.pixel, c.adobe);
    kit::CBitmap bitmap(Glint::DecodeJpegMemory(bytes.data(), bytes.size()));
    ASSERT_TRUE(bitmap) << c.what;
    Dib dib(bitmap.Get());
    EXPECT_EQ(24, dib.bits) << c.what;
    EXPECT_EQ(12, dib.stride) << c.what;  // 9 bytes a row, padded to 12
    EXPECT_TRUE(dib.topDown) << c.what;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        ExpectNear(c.bgr, dib.Pixel(x, y),
                   std::string(c.what) + " at " + std::to_string(x) + "," + std::to_string(y));
  }
}

TEST(DecodeJpeg, TruncatedOrOversizedDataGivesNull) {
  std::string whole = glinttest::EncodeJpeg(40, 30, 3, JCS_RGB, JCS_YCbCr, {10, 20, 30});
  kit::CBitmap good(Glint::DecodeJpegMemory(whole.data(), whole.size()));
  ASSERT_TRUE(good);
  for (size_t cut = 0; cut < whole.size(); cut += 7) {
    std::vector<char> copy(whole.begin(), whole.begin() + cut);
    EXPECT_EQ(nullptr, Glint::DecodeJpegMemory(copy.data(), copy.size())) << cut;
  }
  // A JPEG ends with the two-byte marker FF D9, so half an end marker is refused as well.
  std::vector<char> lastByteMissing(whole.begin(), whole.end() - 1);
  EXPECT_EQ(nullptr, Glint::DecodeJpegMemory(lastByteMissing.data(), lastByteMissing.size()));
  // A frame header claiming 60000 x 60000 pixels.
  std::string huge = whole;
  // FF C0 starts a baseline frame header. After the marker come two bytes of length and one of
  // precision, so the height is at offsets 5 and 6 and the width at 7 and 8, high byte first.
  // 0xEA60 is 60000.
  size_t sof = huge.find("\xFF\xC0");
  ASSERT_NE(std::string::npos, sof);
  huge[sof + 5] = static_cast<char>(0xEA), huge[sof + 6] = 0x60;
  huge[sof + 7] = static_cast<char>(0xEA), huge[sof + 8] = 0x60;
  EXPECT_EQ(nullptr, Glint::DecodeJpegMemory(huge.data(), huge.size()));
  EXPECT_EQ(nullptr, Glint::DecodeJpegMemory("not a jpeg at all", 17));
  EXPECT_EQ(nullptr, Glint::DecodeJpegMemory(nullptr, 10));
}

TEST(Dib32, EmptyBottomUpBitmapsWithinTheCaps) {
  kit::CBitmap bitmap(Glint::CreateDib32(5, 3));
  Dib dib(bitmap.Get());
  ASSERT_NE(nullptr, dib.pixels);
  EXPECT_EQ(32, dib.bits);
  EXPECT_EQ(5, dib.width);
  EXPECT_EQ(3, dib.height);
  EXPECT_FALSE(dib.topDown);
  // Rows of 5 * 4 = 20 bytes need no padding, so 60 bytes are the whole bitmap.
  for (int i = 0; i < 5 * 3 * 4; ++i) EXPECT_EQ(0, dib.pixels[i]);
  EXPECT_EQ(nullptr, Glint::CreateDib32(0, 3));
  EXPECT_EQ(nullptr, Glint::CreateDib32(3, 0));
  EXPECT_EQ(nullptr, Glint::CreateDib32(-3, 3));
  EXPECT_EQ(nullptr, Glint::CreateDib32(16384, 16384));  // a gigabyte: over the cap

  struct Case {
    // 8192 x 8192 x 4 is exactly 256 MB and fits, while one more row does not. 16385 x 1 is small
    // but still refused, so the sides have a limit of their own. The largest case would overflow a
    // 32-bit product.
    int width, height, bytes;
    bool fits;
    size_t stride;
  } cases[] = {
      {3, 1, 3, true, 12},       {1920, 1080, 4, true, 7680}, {8192, 8192, 4, true, 32768},
      {8192, 8193, 4, false, 0}, {16385, 1, 3, false, 0},     {1, 16385, 3, false, 0},
      {0, 1, 4, false, 0},       {-5, 5, 4, false, 0},        {0x7FFFFFFF, 0x7FFFFFFF, 4, false, 0},
  };
  for (const Case& c : cases) {
    size_t stride = 0;
    EXPECT_EQ(c.fits, Glint::DibStride(c.width, c.height, c.bytes, &stride))
        << c.width << "x" << c.height;
    // The stride of a refused size is not compared; the zeros in those rows only fill the table.
    if (c.fits) {
      EXPECT_EQ(c.stride, stride) << c.width;
    }
  }
}

}  // namespace

namespace {

// Every byte of a small picture changed in turn: a picture or null, never a crash or a read
// outside the data.
TEST(Decoders, DamageAtEveryOffset) {
  std::string png = Picture(L"plain9.png");
  // Starts behind the 8-byte signature, so the damage falls in the chunks.
  for (size_t at = 8; at < png.size(); ++at) {
    std::string damaged = png;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
    HBITMAP bitmap = Glint::DecodePngMemory(damaged.data(), damaged.size());
    // Either outcome passes; the handle is only released.
    if (bitmap) ::DeleteObject(bitmap);
  }
  std::string jpeg = glinttest::EncodeJpeg(24, 16, 3, JCS_RGB, JCS_YCbCr, {90, 60, 30});
  for (size_t at = 0; at < jpeg.size(); ++at) {
    std::string damaged = jpeg;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
    HBITMAP bitmap = Glint::DecodeJpegMemory(damaged.data(), damaged.size());
    if (bitmap) {
      Dib dib(bitmap);
      // Whatever the damage did to the header, a picture that comes out must still be 24-bit.
      EXPECT_EQ(24, dib.bits);
      ::DeleteObject(bitmap);
    }
  }
}

}  // namespace
