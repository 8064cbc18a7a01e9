// Draws a page onto a print device (a printer or a preview's picture) in a target rectangle,
// turned as the reader shows it. Two kinds, as the print dialog names them: "by image" draws
// the page's picture; "by text" draws the picture without its text and then the text as text
// in the device's own fonts, sharp at any resolution. The picture is made in bands, never as
// one bitmap of the whole page at the device's resolution, at most at kMaxPictureDpi (the
// device scales it up); bands of blank paper are left out. On the thread that owns the doc.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "text/TextExtractor.h"

class PDFDoc;
class SplashOutputDev;

namespace pdfengine {

class PrintPageDrawer {
 public:
  enum : int { kByText = 1, kByImage = 2 };
  enum : int { kBandPixels = 4 * 1024 * 1024, kMaxPictureDpi = 300 };

  explicit PrintPageDrawer(PDFDoc* doc);  // not owned
  ~PrintPageDrawer();
  PrintPageDrawer(const PrintPageDrawer&) = delete;
  PrintPageDrawer& operator=(const PrintPageDrawer&) = delete;

  // The page's size in points as it prints, turned by rotation; false for a page that is not.
  bool PageSize(int page, int rotation, double* width, double* height);
  // deviceDpi: the device's pixels per inch (0 for a preview, drawn at its own size). False
  // when the page could not be drawn, or stop() said so between bands.
  bool Draw(HDC dc, int page, int rotation, const RECT& target, int kind, int deviceDpi,
            const std::function<bool()>& stop);

  // The most pixels one band had so far (tests: no band is a whole page).
  size_t LargestBand() const { return m_largestBand; }

 private:
  bool DrawPicture(HDC dc, int page, int rotation, const RECT& target, bool withText,
                   int deviceDpi, const std::function<bool()>& stop);
  void DrawText(HDC dc, int page, int rotation, const RECT& target);
  SplashOutputDev* Device(bool withText);

  PDFDoc* m_doc;
  std::unique_ptr<SplashOutputDev> m_full;
  std::unique_ptr<SplashOutputDev> m_withoutText;
  TextExtractor m_text;
  size_t m_largestBand = 0;
};

}  // namespace pdfengine
