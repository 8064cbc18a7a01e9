// The prefix's Chinese faces as the system's own windows use them: native tool tips, message
// boxes and the tray's tip draw with the system's fonts, which reach Chinese through "SimSun"
// (its stand-in made by tools/make-fonts.py). Text drawn at the UI's sizes must come out
// smoothed: the stand-in's outlines carry no hints, and drawn in black and white they are
// hard to read.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

const wchar_t kText[] = L"福莲阅读器打开文档书签目录";

struct Ink {
  int dark = 0;   // pixels of full ink
  int grey = 0;   // pixels between the paper and the ink: the smoothing
};

// The text drawn black on white with the font, as a control draws it (default quality).
Ink Draw(const LOGFONTW& face) {
  Ink ink;
  const int w = 400, h = 60;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HFONT font = ::CreateFontIndirectW(&face);
  if (!dc || !bitmap || !bits || !font) {
    ADD_FAILURE() << "GDI objects";
  } else {
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    RECT all{0, 0, w, h};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::SetBkMode(dc, TRANSPARENT);
    ::TextOutW(dc, 4, 4, kText, static_cast<int>(wcslen(kText)));
    ::GdiFlush();
    const DWORD* p = static_cast<const DWORD*>(bits);
    for (int i = 0; i < w * h; ++i) {
      const DWORD c = p[i] & 0xFFFFFF;
      const int level = ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) / 3;
      if (level < 40) ++ink.dark;
      else if (level < 235) ++ink.grey;
    }
    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBitmap);
  }
  if (font) ::DeleteObject(font);
  if (bitmap) ::DeleteObject(bitmap);
  if (dc) ::DeleteDC(dc);
  return ink;
}

LOGFONTW Face(const wchar_t* name, int pixels) {
  LOGFONTW face{};
  face.lfHeight = -pixels;
  face.lfCharSet = DEFAULT_CHARSET;
  face.lfQuality = DEFAULT_QUALITY;
  wcsncpy(face.lfFaceName, name, LF_FACESIZE - 1);
  return face;
}

void ExpectSmoothed(const LOGFONTW& face, const std::wstring& what) {
  const Ink ink = Draw(face);
  const std::string name(what.begin(), what.end());
  ASSERT_GT(ink.dark + ink.grey, 100) << name << ": the text is drawn";
  // Smoothed glyphs have soft edges: a good share of their pixels lie between ink and paper.
  EXPECT_GT(ink.grey * 4, ink.dark + ink.grey) << name << ": " << ink.grey << " grey of "
                                               << ink.dark + ink.grey << " inked pixels";
}

TEST(PrefixFonts, SimSunIsSmoothedAtEverySizeOfTheUi) {
  // 9 to 16 px: where the stand-in's own table turned the smoothing off; and beyond.
  for (int px = 9; px <= 24; ++px) ExpectSmoothed(Face(L"SimSun", px), L"SimSun " + std::to_wstring(px));
  ExpectSmoothed(Face(L"宋体", 12), L"SimSun's Chinese name 12");
}

TEST(PrefixFonts, TheSystemsTipAndMessageFontsDrawChineseSmoothed) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  ASSERT_TRUE(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  // Tool tips draw with the status font, message boxes with the message font; the dialogs'
  // "MS Shell Dlg" maps to SimSun.
  ExpectSmoothed(metrics.lfStatusFont, std::wstring(L"tips: ") + metrics.lfStatusFont.lfFaceName);
  ExpectSmoothed(metrics.lfMessageFont,
                 std::wstring(L"message boxes: ") + metrics.lfMessageFont.lfFaceName);
  ExpectSmoothed(Face(L"MS Shell Dlg", 12), L"MS Shell Dlg 12");
}

}  // namespace
