// Reads the text layer of pages of one PDFDoc with the library's text device, and the pictures
// a page draws: where they are and, for one of them, its own pixels. Runs on the thread that
// owns the document; the library is called inside the guard.
#pragma once

#include <stdint.h>

#include <functional>
#include <memory>
#include <vector>

#include "text/PageText.h"

class PDFDoc;

namespace pdfengine {

// A picture's own pixels: 32-bit BGRX, top-down rows without padding.
struct ImagePixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

class TextExtractor {
 public:
  // The largest picture handed out whole (pixels); larger ones are refused.
  enum : int { kMaxImagePixels = 32 * 1024 * 1024, kMaxImageSide = 32768 };

  explicit TextExtractor(PDFDoc* doc) : m_doc(doc) {}  // not owned

  // The text of a 0-based page with its boxes and runs; with images, where the page's
  // pictures lie as well. Null when the page cannot be read or stop() said so meanwhile.
  std::shared_ptr<PageText> Extract(int page, bool images,
                                    const std::function<bool()>& stop = nullptr);
  // The same text without boxes, runs or pictures (searches and the whole text); read tells
  // whether the page could be read.
  std::wstring ExtractText(int page, const std::function<bool()>& stop, bool* read);
  // The text as it is seen, for printing it as text: without the invisible text of scanned
  // pages (their recognised text lies hidden over the picture), and without pictures.
  std::shared_ptr<PageText> ExtractVisible(int page);
  // The pixels of the page's picture of that index; false when there is none or it is too big.
  bool GrabImage(int page, int index, ImagePixels* out);
  // What the library's own text export makes of the page, with nothing of ours: the floor the
  // benchmark sets our search and export beside. The number of bytes it wrote.
  size_t LibraryText(int page);

 private:
  PDFDoc* m_doc;
};

}  // namespace pdfengine
