/*
 * Turns one page of a PDFDoc into a PageText, or into the pixels of one of its pictures, by
 * displaying the page to a device. Read shows the page to a text device and takes the finished
 * TextPage, which TextBuilder walks word by word into one string of UTF-16 units, with boxes, runs
 * and lines beside it when the layout is wanted. ImageScanner is shown the page in a display of
 * its own and notes each picture it is handed. Both displays use the same resolution and page
 * area, so text and picture boxes share one coordinate space. Pages count from 0 here and from 1
 * in the library.
 */
#include "text/TextExtractor.h"

#include <string.h>

#include <algorithm>

#include "GfxState.h"
#include "OutputDev.h"
#include "PDFDoc.h"
#include "Stream.h"
#include "TextOutputDev.h"
#include "kit/Guard.h"

namespace pdfengine {
namespace {

// data points at a std::function that must outlive the display; an empty one means the display is
// never interrupted.
bool AskStop(void* data) {
  const std::function<bool()>* stop = static_cast<const std::function<bool()>*>(data);
  return *stop && (*stop)();
}

// The text page of the last displayed page, released with the holder.
struct TextPageHold {
  TextPage* page;
  ~TextPageHold() {
    if (page) page->decRefCnt();
  }
};

// The edges are sorted, so x0 <= x1 and y0 <= y1 hold whichever corner the library names first: 30
// and 20 become 20 to 30.
TextBox CharBox(const TextWord* word, int i) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  word->getCharBBox(i, &x0, &y0, &x1, &y1);
  TextBox b;
  b.x0 = static_cast<float>(std::min(x0, x1));
  b.x1 = static_cast<float>(std::max(x0, x1));
  b.y0 = static_cast<float>(std::min(y0, y1));
  b.y1 = static_cast<float>(std::max(y0, y1));
  return b;
}

TextBox WordBox(const TextWord* word) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  word->getBBox(&x0, &y0, &x1, &y1);
  TextBox b;
  b.x0 = static_cast<float>(x0);
  b.y0 = static_cast<float>(y0);
  b.x1 = static_cast<float>(x1);
  b.y1 = static_cast<float>(y1);
  return b;
}

// Widens into to take in b. The first box that is not empty is copied rather than merged, so the
// default corners of a fresh box never count: 10..20 and then 18..30 give 10..30.
void Grow(TextBox* into, const TextBox& b, bool* any) {
  if (b.Empty()) return;
  if (!*any) {
    *into = b;
    *any = true;
    return;
  }
  into->x0 = std::min(into->x0, b.x0);
  into->y0 = std::min(into->y0, b.y0);
  into->x1 = std::max(into->x1, b.x1);
  into->y1 = std::max(into->y1, b.y1);
}

// The blank between two words of a line: the gap between their boxes along the line.
TextBox GapBox(const TextWord* a, const TextWord* b) {
  const TextBox p = WordBox(a), q = WordBox(b);
  TextBox g;
  // The rotation says which way the line runs: 0 towards greater x, 2 towards smaller x, 1 towards
  // greater y, otherwise towards smaller y. The inner min or max keeps overlapping words from
  // giving a reversed box: with a ending at 50, a next word at 54 gives 50..54, one at 48 gives
  // 50..50.
  switch (a->getRotation()) {
    case 0:
      g = {p.x1, std::min(p.y0, q.y0), std::max(p.x1, q.x0), std::max(p.y1, q.y1)};
      break;
    case 2:
      g = {std::min(p.x0, q.x1), std::min(p.y0, q.y0), p.x0, std::max(p.y1, q.y1)};
      break;
    case 1:
      g = {std::min(p.x0, q.x0), p.y1, std::max(p.x1, q.x1), std::max(p.y1, q.y0)};
      break;
    default:
      g = {std::min(p.x0, q.x0), std::min(p.y0, q.y1), std::max(p.x1, q.x1), p.y0};
      break;
  }
  return g;
}

// Clamped rather than cut to 16 bits, since 0x20041 cut down would pass for the letter 0x41. A
// missing or empty word gives 0.
wchar_t FirstUnit(const TextWord* w) {
  return w && w->getLength() > 0 ? static_cast<wchar_t>(std::min<Unicode>(*w->getChar(0), 0xFFFF)) : 0;
}

// Puts a page's text together from the library's flows, blocks, lines and words; with the
// layout (for the pages on show and printing) each unit's box, the lines and the words' runs
// as well, without it (searches and the whole text) the units alone.
class TextBuilder {
 public:
  TextBuilder(PageText& t, bool layout) : m_t(t), m_layout(layout) {}

  void Build(const TextPage* page) {
    bool firstFlow = true;
    for (const TextFlow* flow = page->getFlows(); flow; flow = flow->getNext()) {
      // A blank line between flows, as the library's own export writes it.
      if (!firstFlow) Unit(L'\n', TextBox());
      firstFlow = false;
      for (const TextBlock* block = flow->getBlocks(); block; block = block->getNext())
        for (const TextLine* line = block->getLines(); line; line = line->getNext()) Line(line);
    }
  }

 private:
  // Text and boxes grow together here, which keeps boxes[i] the box of text[i] whenever the layout
  // is built. Anything that adds text has to come through this method.
  void Unit(wchar_t unit, const TextBox& box) {
    m_t.text.push_back(unit);
    if (m_layout) m_t.boxes.push_back(box);
  }

  void CodePoint(Unicode u, const TextBox& box) {
    if (u == 0) return;
    // Control characters become blanks, so a line feed or tab in the page's own text cannot be
    // mistaken for the line ends that Line and Build write.
    if (u < 0x20 || (u >= 0x7F && u < 0xA0)) u = L' ';
    if (u >= 0x10000 && u <= 0x10FFFF) {
      // A code point beyond 16 bits takes two units that share one box. U+1F600 leaves 0xF600,
      // whose upper bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
      u -= 0x10000;
      Unit(static_cast<wchar_t>(0xD800 + (u >> 10)), box);
      Unit(static_cast<wchar_t>(0xDC00 + (u & 0x3FF)), box);
    } else if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
      // A lone surrogate or a value beyond Unicode's range becomes the replacement character, so
      // the text stays well-formed UTF-16.
      Unit(0xFFFD, box);
    } else {
      Unit(static_cast<wchar_t>(u), box);
    }
  }

  // The run is measured in units written, not in the word's characters: a surrogate pair counts
  // two and a zero code none. A word that wrote nothing leaves no run.
  void Word(const TextWord* word) {
    TextRun run;
    run.first = m_t.Length();
    for (int i = 0; i < word->getLength(); ++i)
      CodePoint(*word->getChar(i), m_layout ? CharBox(word, i) : TextBox());
    run.count = m_t.Length() - run.first;
    if (!m_layout || run.count == 0) return;
    run.size = static_cast<float>(word->getFontSize());
    run.baseline = static_cast<float>(word->getBaseline());
    run.rotation = static_cast<unsigned char>(word->getRotation() & 3);
    double r = 0, g = 0, b = 0;
    word->getColor(&r, &g, &b);
    // Clamps to 0..1 before scaling and rounds to the nearest step, so 0.5 gives 128 and 1.2 gives
    // 255.
    auto byte = [](double v) { return static_cast<BYTE>(std::max(0.0, std::min(1.0, v)) * 255 + 0.5); };
    run.colour = RGB(byte(r), byte(g), byte(b));
    // The font of the word's first character stands for the whole run.
    if (const TextFontInfo* font = word->getFontInfo(0)) {
      run.serif = font->isSerif();
      run.bold = font->isBold();
      run.italic = font->isItalic();
    }
    m_t.runs.push_back(run);
  }

  void Line(const TextLine* line) {
    TextLineSpan span;
    span.first = m_t.Length();
    bool any = false;
    for (const TextWord* word = line->getWords(); word; word = word->getNext()) {
      const int before = m_t.Length();
      Word(word);
      if (m_layout)
        for (int i = before; i < m_t.Length(); ++i) Grow(&span.box, m_t.boxes[static_cast<size_t>(i)], &any);
      const TextWord* next = word->getNext();
      // A word that wrote nothing gets no blank after it, which would double the one before. It
      // also means text.back() below is a unit of this very word.
      if (!next || !word->getSpaceAfter() || m_t.Length() == before) continue;
      // Chinese, Japanese and Korean are written without blanks: between two of their
      // characters a gap is no blank, only a blank the page itself has (a character between
      // the two words in the page's content).
      const bool blankInFile = next->getCharPos() > word->getCharPos() + word->getCharLen();
      if (IsCjk(m_t.text.back()) && IsCjk(FirstUnit(next)) && !blankInFile) continue;
      Unit(L' ', m_layout ? GapBox(word, next) : TextBox());
    }
    span.end = m_t.Length();
    // The span ends before the line feed, whose box is empty. A line without units writes no line
    // feed either, so it leaves no blank line in the text.
    if (span.end > span.first) {
      if (m_layout) m_t.lines.push_back(span);
      Unit(L'\n', TextBox());
    }
  }

  PageText& m_t;
  bool m_layout;
};

// Where a page's pictures lie, and the pixels of one of them.
class ImageScanner : public OutputDev {
 public:
  // A grab of -1 matches no index, so such a scanner just collects places.
  ImageScanner(int grab, ImagePixels* out) : m_grab(grab), m_out(out) {}

  bool upsideDown() override { return true; }
  bool useDrawChar() override { return false; }
  bool interpretType3Chars() override { return false; }
  // Pictures are non-text content, which the library hands on to a device that asks for it.
  bool needNonText() override { return true; }
  // Patterns and shadings hold no pictures worth picking: they are not walked.
  bool useTilingPatternFill() override { return true; }
  // Returning true reports the pattern as painted, so the library does not fall back on drawing
  // its content piece by piece. The shaded fills below answer the same way.
  bool tilingPatternFill(GfxState*, Gfx*, Catalog*, GfxTilingPattern*, const double*, int, int,
                         int, int, double, double) override {
    return true;
  }
  bool useShadedFills(int) override { return true; }
  bool functionShadedFill(GfxState*, GfxFunctionShading*) override { return true; }
  bool axialShadedFill(GfxState*, GfxAxialShading*, double, double) override { return true; }
  bool radialShadedFill(GfxState*, GfxRadialShading*, double, double) override { return true; }
  bool gouraudTriangleShadedFill(GfxState*, GfxGouraudTriangleShading*) override { return true; }
  bool patchMeshShadedFill(GfxState*, GfxPatchMeshShading*) override { return true; }

  void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                 GfxImageColorMap* colorMap, bool interpolate, const int* maskColors,
                 bool inlineImg) override {
    // An inline picture's data lies in the page's content itself and has to be read past, or the
    // parser would go on in the middle of it. When Picture has not read it, the base class does
    // that.
    if (Picture(state, str, width, height, colorMap)) return;
    OutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors, inlineImg);
  }
  // The mask is left aside: the place is noted like any other, and grabbed pixels are the
  // picture's own colours without transparency. The same goes for soft masks below.
  void drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                       GfxImageColorMap* colorMap, bool interpolate, Stream*, int, int, bool,
                       bool) override {
    Picture(state, str, width, height, colorMap);
  }
  void drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                           GfxImageColorMap* colorMap, bool interpolate, Stream*, int, int,
                           GfxImageColorMap*, bool) override {
    Picture(state, str, width, height, colorMap);
  }

  std::vector<ImagePlace> places;
  bool grabbed = false;

 private:
  // Records the picture; true when its data was read here (the one to grab).
  bool Picture(GfxState* state, Stream* str, int width, int height, GfxImageColorMap* colorMap) {
    ImagePlace place;
    place.width = width;
    place.height = height;
    // Counted in drawing order for each picture, grabbed or not, so an index from ScanImages names
    // the same picture when GrabImage displays the page again.
    place.index = m_count++;
    const double* m = state->getCTM();
    double xs[4], ys[4];
    // A picture fills the unit square, which the matrix maps onto the page. All four corners are
    // needed because it may turn or mirror: {200, 0, 0, -100, 50, 300} gives x 50..250 and y
    // 200..300.
    const double corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
      xs[i] = m[0] * corners[i][0] + m[2] * corners[i][1] + m[4];
      ys[i] = m[1] * corners[i][0] + m[3] * corners[i][1] + m[5];
    }
    place.box.x0 = static_cast<float>(*std::min_element(xs, xs + 4));
    place.box.x1 = static_cast<float>(*std::max_element(xs, xs + 4));
    place.box.y0 = static_cast<float>(*std::min_element(ys, ys + 4));
    place.box.y1 = static_cast<float>(*std::max_element(ys, ys + 4));
    places.push_back(place);
    if (place.index != m_grab || !m_out || !colorMap || !colorMap->isOk()) return false;
    // Checked before any memory is taken, at four bytes a pixel. 32768 x 1024 is exactly the pixel
    // limit and passes; one more row is refused. The place stays recorded either way.
    if (width <= 0 || height <= 0 || width > TextExtractor::kMaxImageSide ||
        height > TextExtractor::kMaxImageSide ||
        static_cast<double>(width) * height > TextExtractor::kMaxImagePixels)
      return false;
    m_out->width = width;
    m_out->height = height;
    // Filled with 0xFF first, so rows missing from data that ends early stay white and the picture
    // still counts as grabbed.
    m_out->pixels.assign(static_cast<size_t>(width) * height * 4, 0xFF);
    ImageStream image(str, width, colorMap->getNumPixelComps(), colorMap->getBits());
    image.reset();
    std::vector<unsigned int> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
      unsigned char* line = image.getLine();
      if (!line) break;
      colorMap->getRGBLine(line, row.data(), width);
      // 0x00RRGGBB in memory order is B, G, R, X.
      memcpy(&m_out->pixels[static_cast<size_t>(y) * width * 4], row.data(), static_cast<size_t>(width) * 4);
    }
    image.close();
    grabbed = true;
    return true;
  }

  int m_grab;
  ImagePixels* m_out;
  int m_count = 0;
};

// Shows the page a second time, for its pictures alone. The flag tells a page without pictures
// from one whose pictures were never looked for.
void ScanImages(PDFDoc* doc, int page, PageText& t) {
  ImageScanner scanner(-1, nullptr);
  doc->displayPage(&scanner, page + 1, 72, 72, 0, false, true, false);
  t.images = std::move(scanner.places);
  t.imagesScanned = true;
}

// The library's text device without the characters a page draws invisibly.
class VisibleTextDevice : public TextOutputDev {
 public:
  VisibleTextDevice() : TextOutputDev(nullptr, nullptr, false, 0, false, false) {}
  void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX,
                double originY, CharCode c, int nBytes, const Unicode* u, int uLen) override {
    // The low two bits are 3 for render modes 3 (invisible) and 7 (clip only), the two that
    // neither fill nor stroke.
    if ((state->getRender() & 3) == 3) return;
    TextOutputDev::drawChar(state, x, y, dx, dy, originX, originY, c, nBytes, u, uLen);
  }
};

// Null for a page out of range, a device that is not ok, a stop or a missing text page. Otherwise
// the result no longer depends on the device or the library's page.
std::shared_ptr<PageText> Read(PDFDoc* doc, TextOutputDev& device, int page, bool layout,
                               const std::function<bool()>& stop) {
  if (!doc || page < 0 || page >= doc->getNumPages() || !device.isOk()) return nullptr;
  // AskStop gets the address of this local copy, which lives until displayPage returns.
  std::function<bool()> test = stop;
  doc->displayPage(&device, page + 1, 72, 72, 0, false, true, false, &AskStop, &test);
  // An interrupted display leaves part of a page behind, so stop is asked once more before the
  // text is taken.
  if (stop && stop()) return nullptr;
  // The page taken from the device is now ours to release; the holder does so on each way out,
  // exceptions included.
  TextPageHold hold{device.takeText()};
  if (!hold.page) return nullptr;
  auto t = std::make_shared<PageText>();
  t->page = page;
  TextBuilder(*t, layout).Build(hold.page);
  return t;
}

void CountBytes(void* stream, const char*, int len) {
  if (len > 0) *static_cast<size_t*>(stream) += static_cast<size_t>(len);
}

}  // namespace

// stop is heeded while the text is read; the picture scan after it runs to its end.
std::shared_ptr<PageText> TextExtractor::Extract(int page, bool images,
                                                 const std::function<bool()>& stop) {
  std::shared_ptr<PageText> result;
  kit::GuardedRun([&] {
    TextOutputDev device(nullptr, nullptr, false, 0, false, false);
    result = Read(m_doc, device, page, true, stop);
    if (result && images) ScanImages(m_doc, page, *result);
  });
  return result;
}

// An empty string may be a page without text or one that was not read, and read tells the two
// apart.
std::wstring TextExtractor::ExtractText(int page, const std::function<bool()>& stop, bool* read) {
  std::shared_ptr<PageText> result;
  kit::GuardedRun([&] {
    TextOutputDev device(nullptr, nullptr, false, 0, false, false);
    result = Read(m_doc, device, page, false, stop);
  });
  if (read) *read = result != nullptr;
  return result ? std::move(result->text) : std::wstring();
}

// Builds the full layout as Extract does, but cannot be stopped and leaves imagesScanned unset by
// any scan.
std::shared_ptr<PageText> TextExtractor::ExtractVisible(int page) {
  std::shared_ptr<PageText> result;
  kit::GuardedRun([&] {
    VisibleTextDevice device;
    result = Read(m_doc, device, page, true, nullptr);
  });
  return result;
}

// Displays the whole page again to reach one picture, with index counted as in the places that
// Extract returns.
bool TextExtractor::GrabImage(int page, int index, ImagePixels* out) {
  if (!out || index < 0) return false;
  bool grabbed = false;
  kit::GuardedRun([&] {
    if (!m_doc || page < 0 || page >= m_doc->getNumPages()) return;
    ImageScanner scanner(index, out);
    m_doc->displayPage(&scanner, page + 1, 72, 72, 0, false, true, false);
    grabbed = scanner.grabbed;
  });
  // The buffer may have been sized or partly filled before the work ended, so a failure hands back
  // an empty picture.
  if (!grabbed) *out = ImagePixels();
  return grabbed;
}

// The device writes its text through CountBytes, which adds up lengths and keeps none of the text.
// A page that cannot be displayed gives 0.
size_t TextExtractor::LibraryText(int page) {
  size_t bytes = 0;
  kit::GuardedRun([&] {
    if (!m_doc || page < 0 || page >= m_doc->getNumPages()) return;
    TextOutputDev device(&CountBytes, &bytes, false, 0, false, false);
    if (device.isOk()) m_doc->displayPage(&device, page + 1, 72, 72, 0, false, true, false);
  });
  return bytes;
}

}  // namespace pdfengine
