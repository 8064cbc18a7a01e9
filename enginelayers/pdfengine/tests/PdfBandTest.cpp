// A page drawn in bands on several threads against the same page drawn whole: the picture,
// a stop half-way, a copy that cannot open, the time limit, and the threads' end.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "PDFDoc.h"
#include "PdfTestSupport.h"
#include "library/PdfFile.h"
#include "render/BandWorkers.h"
#include "render/PageRenderer.h"
#include "render/RenderWorker.h"

namespace {

using namespace pdfengine;

std::unique_ptr<PDFDoc> Copy(const PdfSource& source) {
  return pdfengine::OpenPdf(source, nullptr).doc;
}

RenderRequest WholePage(PDFDoc* doc, int page, int zoom, int rotation) {
  RenderRequest r;
  r.page = page;
  r.zoom = zoom;
  r.rotation = rotation;
  const bool across = ((doc->getPageRotate(page + 1) + rotation) % 180) != 0;
  const double w = doc->getPageCropWidth(page + 1), h = doc->getPageCropHeight(page + 1);
  r.slice = RECT{0, 0, PixelsFor(across ? h : w, zoom), PixelsFor(across ? w : h, zoom)};
  return r;
}

const std::function<bool()> kNever = [] { return false; };

TEST(PdfBands, BandsOfAPageAreItsRowsInOrder) {
  const std::vector<RECT> bands = BandWorkers::Split(RECT{5, 100, 805, 1223}, 4);
  ASSERT_EQ(4u, bands.size());
  LONG top = 100;
  for (const RECT& b : bands) {
    EXPECT_EQ(5, b.left);
    EXPECT_EQ(805, b.right);
    EXPECT_EQ(top, b.top);
    EXPECT_GE(b.bottom - b.top, 280);
    top = b.bottom;
  }
  EXPECT_EQ(1223, top);
  // A short slice is not cut thinner than a band's least rows.
  EXPECT_EQ(2u, BandWorkers::Split(RECT{0, 0, 100, 2 * BandWorkers::kMinBandRows + 1}, 8).size());
  EXPECT_EQ(1u, BandWorkers::Split(RECT{0, 0, 100, 10}, 8).size());
}

// The page in bands is the page drawn whole, pixel for pixel: text, paths, pictures (resampled
// as in one draw), turned pages, pages of other sizes.
TEST(PdfBands, APageInBandsHasThePixelsOfOneDraw) {
  struct Case {
    const wchar_t* file;
    int page;
    int zoom;
    int rotation;
    int bands;
  } cases[] = {
      {L"text.pdf", 0, 100, 0, 4},    {L"text.pdf", 0, 153, 0, 3},   {L"text.pdf", 0, 217, 90, 2},
      {L"pages.pdf", 2, 100, 0, 4},   {L"mixed.pdf", 1, 133, 270, 4}, {L"slow.pdf", 0, 100, 0, 4},
      {L"slow.pdf", 0, 61, 180, 3},   {L"picture.pdf", 0, 100, 0, 4}, {L"picture.pdf", 0, 153, 90, 3},
      {L"scanned.pdf", 1, 217, 0, 4},
  };
  for (const Case& c : cases) {
    const std::string name(c.file, c.file + wcslen(c.file));
    SCOPED_TRACE(name + " page " + std::to_string(c.page + 1) + " at " + std::to_string(c.zoom) +
                 "%, turned " + std::to_string(c.rotation) + ", " + std::to_string(c.bands) + " bands");
    const PdfSource source = ReadPdfSource(Fixture(c.file));
    std::unique_ptr<PDFDoc> doc = Copy(source);
    ASSERT_TRUE(doc);
    const RenderRequest request = WholePage(doc.get(), c.page, c.zoom, c.rotation);
    PageRenderer whole(std::move(doc));
    RenderResultPtr one = whole.Render(request, kNever, 0);
    ASSERT_EQ(RenderOutcome::kDone, one->outcome);

    PageRenderer own(Copy(source));
    BandWorkers workers(OpenLater(source), c.bands - 1);
    EXPECT_EQ(c.bands, workers.Bands());
    RenderResultPtr banded = workers.Render(own, request, kNever, 0);
    ASSERT_EQ(RenderOutcome::kDone, banded->outcome);
    EXPECT_TRUE(banded->request.SameWork(request));
    ASSERT_EQ(one->width, banded->width);
    ASSERT_EQ(one->height, banded->height);
    ASSERT_EQ(one->pixels.size(), banded->pixels.size());
    EXPECT_TRUE(one->pixels == banded->pixels);
    EXPECT_TRUE(workers.Idle());
  }
}

// A render stopped half-way stops every band, gives no picture and leaves no worker drawing;
// the next render draws the page whole again.
TEST(PdfBands, AStopHalfWayStopsEveryBand) {
  const PdfSource source = ReadPdfSource(Fixture(L"slow.pdf"));
  PageRenderer own(Copy(source));
  BandWorkers workers(OpenLater(source), 3);
  RenderRequest request;
  {
    std::unique_ptr<PDFDoc> doc = Copy(source);
    request = WholePage(doc.get(), 0, 150, 0);
  }
  // The stop comes once the bands have asked a few hundred times, from whichever thread.
  std::atomic<int> asked{0};
  const std::function<bool()> stopLater = [&] { return ++asked > 400; };
  RenderResultPtr stopped = workers.Render(own, request, stopLater, 0);
  EXPECT_EQ(RenderOutcome::kCancelled, stopped->outcome);
  EXPECT_TRUE(stopped->pixels.empty());
  EXPECT_TRUE(workers.Idle());
  const int afterStop = asked.load();
  RenderResultPtr drawn = workers.Render(own, request, kNever, 0);
  EXPECT_EQ(RenderOutcome::kDone, drawn->outcome);
  EXPECT_EQ(static_cast<size_t>(drawn->width) * drawn->height * 4, drawn->pixels.size());
  EXPECT_EQ(afterStop, asked.load());  // the stopped render's test is not asked any more
}

// The time limit is the whole page's: bands that start later have what is left of it.
TEST(PdfBands, TheTimeLimitHoldsForTheWholePage) {
  const PdfSource source = ReadPdfSource(Fixture(L"slow.pdf"));
  PageRenderer own(Copy(source));
  BandWorkers workers(OpenLater(source), 3);
  RenderRequest request;
  {
    std::unique_ptr<PDFDoc> doc = Copy(source);
    request = WholePage(doc.get(), 0, 200, 0);
  }
  RenderResultPtr late = workers.Render(own, request, kNever, 1);
  EXPECT_EQ(RenderOutcome::kTimedOut, late->outcome);
  EXPECT_TRUE(late->pixels.empty());
  EXPECT_TRUE(workers.Idle());
}

// A worker whose copy of the file does not open (a file that needs its password, which is not
// kept) leaves its band to the caller, and is not asked again.
TEST(PdfBands, ABandWithoutACopyIsDrawnByTheCaller) {
  const PdfSource source = ReadPdfSource(Fixture(L"text.pdf"));
  std::unique_ptr<PDFDoc> doc = Copy(source);
  ASSERT_TRUE(doc);
  const RenderRequest request = WholePage(doc.get(), 0, 100, 0);
  PageRenderer whole(std::move(doc));
  RenderResultPtr one = whole.Render(request, kNever, 0);
  ASSERT_EQ(RenderOutcome::kDone, one->outcome);

  PageRenderer own(Copy(source));
  BandWorkers workers([] { return std::unique_ptr<PDFDoc>(); }, 3);
  RenderResultPtr banded = workers.Render(own, request, kNever, 0);
  ASSERT_EQ(RenderOutcome::kDone, banded->outcome);
  EXPECT_EQ(one->pixels, banded->pixels);
  EXPECT_EQ(1, workers.Bands());
}

// The page worker with band workers: a render no longer wanted stops with its bands and posts
// nothing; ending the worker while bands draw joins every thread it started.
TEST(PdfBands, ThePageWorkerStopsAndJoinsItsBands) {
  const PdfSource source = ReadPdfSource(Fixture(L"slow.pdf"));
  RenderRequest request;
  {
    std::unique_ptr<PDFDoc> doc = Copy(source);
    request = WholePage(doc.get(), 0, 200, 0);
  }
  for (bool endWhileDrawing : {false, true}) {
    SCOPED_TRACE(endWhileDrawing ? "ended while drawing" : "no longer wanted");
    // Counted after the trace, which starts a watching thread of the test framework's own.
    const int before = ThreadCount();
    ASSERT_GT(before, 0);
    RenderWorker::Options options;
    options.bandWorkers = 3;
    options.bandCopies = OpenLater(source);
    auto worker = std::make_unique<RenderWorker>(Copy(source), options);
    worker->SetWanted({request});
    ASSERT_TRUE(PumpUntil([&] { return !worker->BandsIdle(); }, 60000));
    if (endWhileDrawing) {
      worker.reset();
      EXPECT_EQ(before, ThreadCount());
      continue;
    }
    worker->SetWanted({});
    ASSERT_TRUE(PumpUntil([&] { return !worker->HasWork(); }, 60000));
    EXPECT_TRUE(worker->BandsIdle());
    EXPECT_TRUE(worker->TakeResults().empty());
    worker.reset();
    EXPECT_EQ(before, ThreadCount());
  }
}

// The page worker draws a page whole first; a whole draw that runs past its threshold gives
// way to bands (the first draw then comes from bands too), and the page's later draws are in
// bands from the start; thumbnails and pages under the threshold stay whole.
TEST(PdfBands, APageGoesToBandsOnceAWholeDrawOfItRunsLong) {
  const PdfSource source = ReadPdfSource(Fixture(L"slow.pdf"));
  RenderRequest request;
  {
    std::unique_ptr<PDFDoc> doc = Copy(source);
    request = WholePage(doc.get(), 0, 100, 0);
  }
  RenderRequest thumbnail;
  thumbnail.page = 0;
  thumbnail.boxWidth = 120;
  thumbnail.boxHeight = 160;
  ASSERT_TRUE(thumbnail.IsThumbnail());
  struct Case {
    DWORD afterMs;
    int pageBands;  // the page's draws: 4 in bands, 1 whole
  } cases[] = {{1, 4}, {600000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.afterMs);
    RenderWorker::Options options;
    options.bandWorkers = 3;
    options.bandCopies = OpenLater(source);
    options.bandsAfterMs = c.afterMs;
    RenderWorker worker(Copy(source), options);
    std::vector<int> bands;
    for (const RenderRequest& r : {request, thumbnail, request, thumbnail}) {
      worker.SetWanted({r});
      std::vector<RenderResultPtr> results;
      ASSERT_TRUE(PumpUntil([&] {
        for (RenderResultPtr& got : worker.TakeResults()) results.push_back(std::move(got));
        return !results.empty();
      }, 60000));
      ASSERT_EQ(RenderOutcome::kDone, results.front()->outcome);
      bands.push_back(results.front()->bands);
    }
    EXPECT_EQ((std::vector<int>{c.pageBands, 1, c.pageBands, 1}), bands);
  }
}

}  // namespace
