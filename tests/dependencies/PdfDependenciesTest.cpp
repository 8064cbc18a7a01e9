// The PDF engine's libraries, each really called once: FreeType, Little CMS, OpenJPEG, and
// Poppler opening a small PDF from memory and drawing its page with Splash, and giving back
// the memory of what it parses.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <lcms2.h>
#include <openjpeg.h>

#include <memory>
#include <string>

#include "GlobalParams.h"
#include "PDFDoc.h"
#include "SplashOutputDev.h"
#include "Stream.h"
#include "splash/SplashBitmap.h"

TEST(Dependencies, FreeTypeStarts) {
  FT_Library library = nullptr;
  ASSERT_EQ(0, FT_Init_FreeType(&library));
  FT_Int major = 0, minor = 0, patch = 0;
  FT_Library_Version(library, &major, &minor, &patch);
  EXPECT_EQ(2, major);
  FT_Done_FreeType(library);
}

TEST(Dependencies, LittleCmsMakesAnSrgbProfile) {
  cmsHPROFILE profile = cmsCreate_sRGBProfile();
  ASSERT_TRUE(profile);
  EXPECT_EQ(cmsSigRgbData, cmsGetColorSpace(profile));
  cmsCloseProfile(profile);
}

TEST(Dependencies, OpenJpegMakesADecoder) {
  EXPECT_EQ('2', opj_version()[0]);
  opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_J2K);
  ASSERT_TRUE(codec);
  opj_destroy_codec(codec);
}

TEST(Dependencies, PopplerDrawsAPageOfAPdfInMemory) {
  // One 100 x 100 point page filled blue, with the cross-reference table the library rebuilds.
  static const char kPdf[] =
      "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
      "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >> endobj\n"
      "4 0 obj << /Length 29 >> stream\n0 0 1 rg 0 0 100 100 re f\nendstream endobj\n"
      "trailer << /Root 1 0 R >>\n%%EOF\n";
  if (!globalParams) globalParams = std::make_unique<GlobalParams>();
  Object dict;
  auto* stream = new MemStream(kPdf, 0, sizeof(kPdf) - 1, std::move(dict));
  PDFDoc doc(stream);
  ASSERT_TRUE(doc.isOk());
  ASSERT_EQ(1, doc.getNumPages());
  SplashColor white = {255, 255, 255, 255};
  SplashOutputDev device(splashModeXBGR8, 4, false, white, true);
  device.startDoc(&doc);
  doc.displayPage(&device, 1, 72, 72, 0, false, true, false);
  SplashBitmap* bitmap = device.getBitmap();
  ASSERT_EQ(100, bitmap->getWidth());
  const unsigned char* middle = bitmap->getDataPtr() + 50 * bitmap->getRowSize() + 50 * 4;
  EXPECT_EQ(255, middle[0]);  // blue first in memory
  EXPECT_EQ(0, middle[1]);
  EXPECT_EQ(0, middle[2]);
}

TEST(Dependencies, PopplerGivesBackTheMemoryOfWhatItParses) {
  // Every array and dictionary the library parses has a mutex; built with the compiler's
  // static mutex initialiser, each one kept what the threads library made at its first lock
  // (about 18 bytes), so that drawing a page of a Chinese font leaked tens of kilobytes.
  std::string pdf = "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                    "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\n3 0 obj [";
  for (int i = 0; i < 20000; ++i) pdf += "<< /W [" + std::to_string(i) + "] >> ";
  pdf += "] endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
  if (!globalParams) globalParams = std::make_unique<GlobalParams>();
  Object dict;
  PDFDoc doc(new MemStream(pdf.data(), 0, static_cast<Goffset>(pdf.size()), std::move(dict)));
  auto privateBytes = [] {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return static_cast<double>(counters.PagefileUsage);
  };
  auto parse = [&] {
    Object big = doc.getXRef()->fetch(3, 0);
    ASSERT_TRUE(big.isArray());
    ASSERT_EQ(20000, big.arrayGetLength());
  };
  parse();
  const double before = privateBytes();
  for (int i = 0; i < 20; ++i) parse();  // 40,000 objects each time: 14 MB were kept
  EXPECT_LT(privateBytes() - before, 4.0 * 1024 * 1024);
}
