// A page's text read and stopped after every possible number of the library's stop checks, on
// pages of many kinds, while other copies of the same file draw its pages on threads of their
// own (as the page, thumbnail and band workers do beside the text worker): a stopped reading
// gives nothing, and the reading after it is the page's whole text.
#include <gtest/gtest.h>

#include <stdio.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PDFDoc.h"
#include "PdfTestSupport.h"
#include "library/PdfFile.h"
#include "render/PageRenderer.h"
#include "text/TextExtractor.h"

namespace {

using namespace pdfengine;

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// Copies of a file drawing its pages, whole and as thumbnails, round and round until they go.
class Drawers {
 public:
  // Returns once every copy is open (each draws at once), so that the readings run beside them.
  Drawers(const PdfSource& source, int count) {
    for (int i = 0; i < count; ++i) m_threads.emplace_back([this, source, i] { Draw(source, i); });
    while (m_started.load() < count) std::this_thread::yield();
  }
  ~Drawers() {
    m_done = true;
    for (std::thread& t : m_threads) t.join();
  }
  int Drawn() const { return m_drawn.load(); }

 private:
  void Draw(const PdfSource& source, int index) {
    std::unique_ptr<PDFDoc> doc = OpenPdf(source, nullptr).doc;
    ++m_started;
    if (!doc) return;
    const int pages = doc->getNumPages();
    PageRenderer renderer(std::move(doc));
    const std::function<bool()> never = [] { return false; };
    for (int n = index; !m_done; ++n) {
      RenderRequest r;
      r.page = n % pages;
      if (index % 2) {
        r.boxWidth = 120;
        r.boxHeight = 160;
      } else {
        r.zoom = 60 + 40 * (n % 3);
        r.slice = RECT{0, 0, 2000, 2000};
      }
      renderer.Render(r, never, 0);
      ++m_drawn;
    }
  }

  std::atomic<bool> m_done{false};
  std::atomic<int> m_started{0};
  std::atomic<int> m_drawn{0};
  std::vector<std::thread> m_threads;
};

bool SameText(const PageText& a, const PageText& b) {
  if (a.text != b.text || a.boxes.size() != b.boxes.size() || a.lines.size() != b.lines.size() ||
      a.runs.size() != b.runs.size() || a.images.size() != b.images.size())
    return false;
  for (size_t i = 0; i < a.boxes.size(); ++i)
    if (a.boxes[i].x0 != b.boxes[i].x0 || a.boxes[i].y1 != b.boxes[i].y1) return false;
  return true;
}

// Every stop point of every page: the N-th check answers yes, for N from 1 until a reading
// finishes before its N-th check. Both readings are swept, the one with the layout (pages on
// show) and the plain one (searches, the whole text).
TEST(PdfTextStops, AReadingStoppedAtAnyCheckGivesNothingAndTheNextIsWhole) {
  struct Case {
    const wchar_t* file;
    int page;
  } cases[] = {
      {L"text-kinds.pdf", 0},  // many fonts, turned, overlapping, off the page, a span, a form
      {L"text-kinds.pdf", 1},  // a chapter's first page: heading, picture, body
      {L"text.pdf", 0},        {L"text.pdf", 1},
      {L"picture.pdf", 0},     {L"pages.pdf", 3},
      {L"..\\..\\program\\data\\sample.pdf", 1}, {L"..\\..\\program\\data\\sample.pdf", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.file) + " page " + std::to_string(c.page + 1));
    const PdfSource source = ReadPdfSource(Fixture(c.file));
    std::unique_ptr<PDFDoc> doc = OpenPdf(source, nullptr).doc;
    ASSERT_TRUE(doc);
    ASSERT_LT(c.page, doc->getNumPages());
    TextExtractor extractor(doc.get());
    const std::shared_ptr<PageText> whole = extractor.Extract(c.page, true);
    ASSERT_TRUE(whole);
    ASSERT_FALSE(whole->text.empty());
    bool read = false;
    const std::wstring plain = extractor.ExtractText(c.page, nullptr, &read);
    ASSERT_TRUE(read);

    Drawers drawers(source, 3);
    int checks = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE("stopped at check " + std::to_string(n));
      int asked = 0;
      const std::function<bool()> stop = [&] { return ++asked >= n; };
      const std::shared_ptr<PageText> t = extractor.Extract(c.page, true, stop);
      const int askedByFirst = asked;
      const std::wstring p = extractor.ExtractText(c.page, [&] { return ++asked >= 2 * n; }, &read);
      if (askedByFirst < n) {
        // Read to the end before the n-th check: the text is the page's.
        ASSERT_TRUE(t);
        EXPECT_TRUE(SameText(*whole, *t));
        checks = n - 1;
        break;
      }
      EXPECT_FALSE(t);
      const std::shared_ptr<PageText> again = extractor.Extract(c.page, true);
      ASSERT_TRUE(again);
      EXPECT_TRUE(SameText(*whole, *again));
      if (read) {
        EXPECT_EQ(plain, p);
      }
      ASSERT_LT(n, 100000);
    }
    // Every page of the set has operations enough for the library to ask at least once.
    EXPECT_GT(checks, 0);
    printf("%s page %d: %d stop points, %d pages drawn beside\n", Narrow(c.file).c_str(), c.page + 1,
           checks, drawers.Drawn());
  }
}

}  // namespace
