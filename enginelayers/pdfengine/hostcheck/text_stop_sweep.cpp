// The text reading's stop sweep on the host, under the sanitizers: every page of the files
// given is read and stopped at its first check, its second, ... until a reading finishes,
// both ways (with the layout and plain), while three other copies of each file draw its pages
// on threads of their own, whole and as thumbnails, some of them stopped part way too.
// Prints one line a page and "sweep: ok" at the end; a fault is the sanitizers' report.
// Usage: text_stop_sweep <data folder or -> <file.pdf>...
#include <stdio.h>
#include <string.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GlobalParams.h"
#include "PDFDoc.h"
#include "SplashOutputDev.h"
#include "Stream.h"
#include "splash/SplashTypes.h"
#include "text/TextExtractor.h"

namespace {

using pdfengine::PageText;
using pdfengine::TextExtractor;

std::unique_ptr<PDFDoc> Open(const std::vector<char>& bytes) {
  auto* stream = new MemStream(bytes.data(), 0, static_cast<Goffset>(bytes.size()), Object(objNull));
  auto doc = std::make_unique<PDFDoc>(stream);
  return doc->isOk() ? std::move(doc) : nullptr;
}

struct StopAfter {
  int left;
};

bool CountDown(void* data) { return --static_cast<StopAfter*>(data)->left <= 0; }

// A copy drawing pages round and round until told to go; every third draw stopped early.
void Draw(const std::vector<char>* bytes, int index, const std::atomic<bool>* done,
          std::atomic<long>* drawn) {
  std::unique_ptr<PDFDoc> doc = Open(*bytes);
  if (!doc) return;
  SplashColor paper = {255, 255, 255, 255};
  SplashOutputDev device(splashModeXBGR8, 4, false, paper, true);
  device.setFontAntialias(true);
  device.setVectorAntialias(true);
  device.startDoc(doc.get());
  const int pages = doc->getNumPages();
  for (long n = index; !done->load(); ++n) {
    const int page = static_cast<int>(n % pages) + 1;
    const double dpi = index % 2 ? 14 : 58 + 38 * (n % 3);
    StopAfter stop{static_cast<int>(n % 3 == 0 ? 1 + n % 7 : 1 << 30)};
    doc->displayPage(&device, page, dpi, dpi, 0, false, true, false, &CountDown, &stop);
    ++*drawn;
  }
}

bool Same(const PageText& a, const PageText& b) {
  return a.text == b.text && a.boxes.size() == b.boxes.size() && a.runs.size() == b.runs.size() &&
         a.lines.size() == b.lines.size() && a.images.size() == b.images.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: text_stop_sweep <data folder or -> <file.pdf>...\n");
    return 2;
  }
  globalParams = std::make_unique<GlobalParams>(strcmp(argv[1], "-") ? argv[1] : nullptr);
  globalParams->setErrQuiet(true);
  int failures = 0;
  for (int f = 2; f < argc; ++f) {
    std::ifstream in(argv[f], std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::unique_ptr<PDFDoc> doc = Open(bytes);
    if (!doc) {
      fprintf(stderr, "%s: not opened\n", argv[f]);
      ++failures;
      continue;
    }
    std::atomic<bool> done{false};
    std::atomic<long> drawn{0};
    std::vector<std::thread> drawers;
    for (int i = 0; i < 3; ++i) drawers.emplace_back(Draw, &bytes, i, &done, &drawn);
    TextExtractor extractor(doc.get());
    const int pages = std::min(doc->getNumPages(), 6);
    for (int page = 0; page < pages; ++page) {
      const std::shared_ptr<PageText> whole = extractor.Extract(page, true);
      bool read = false;
      const std::wstring plain = extractor.ExtractText(page, nullptr, &read);
      int n = 1;
      for (;; ++n) {
        int asked = 0;
        const std::shared_ptr<PageText> t = extractor.Extract(page, true, [&] { return ++asked >= n; });
        const bool finished = asked < n;
        asked = 0;
        const std::wstring p = extractor.ExtractText(page, [&] { return ++asked >= n; }, &read);
        if (finished) {
          if (!t || !whole || !Same(*whole, *t) || !read || p != plain) {
            fprintf(stderr, "%s page %d: the whole reading differs\n", argv[f], page + 1);
            ++failures;
          }
          break;
        }
        if (t) {
          fprintf(stderr, "%s page %d: a reading stopped at check %d gave a text\n", argv[f], page + 1, n);
          ++failures;
        }
      }
      printf("%s page %d: %d stop points, %zu units\n", argv[f], page + 1, n - 1,
             whole ? whole->text.size() : 0);
      fflush(stdout);
    }
    done = true;
    for (std::thread& t : drawers) t.join();
    printf("%s: %ld pages drawn beside\n", argv[f], drawn.load());
  }
  printf(failures ? "sweep: %d failures\n" : "sweep: ok\n", failures);
  return failures ? 1 : 0;
}
