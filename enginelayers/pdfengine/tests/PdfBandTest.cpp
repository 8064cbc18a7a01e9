// A page drawn in bands on several threads against the same page drawn whole: the picture,
// a stop half-way, a copy that cannot open, the time limit, and the threads' end.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdlib>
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

// Bytes of two pictures of one size that differ by more than one level (anti-aliasing at a
// band's edge, a transparency group's backdrop clipped to the band: one level at most).
size_t BytesApart(const PagePixels& a, const PagePixels& b) {
  if (a.size() != b.size()) return a.size() + b.size();
  size_t apart = 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::abs(static_cast<int>(a.data()[i]) - static_cast<int>(b.data()[i])) > 1) ++apart;
  return apart;
}

// A whole draw that gives way to bands part-way, as the page worker's does when it runs long:
// at its second check the band workers take the rows below an equal top band, and the draw keeps
// to that band from then on, so what it drew before stays.
RenderResultPtr GiveWayPartWay(PageRenderer& own, BandWorkers& workers,
                               const RenderRequest& request, bool* handedOut) {
  const int ownRows = (request.slice.bottom - request.slice.top) / workers.Bands();
  int checks = 0;
  *handedOut = false;
  const std::function<bool()> test = [&] {
    if (*handedOut || ++checks < 2) return false;
    *handedOut = workers.Begin(request, ownRows, kNever, 0);
    if (*handedOut) own.NarrowTo(ownRows);
    return false;
  };
  RenderResultPtr whole = own.Render(request, test, 0);
  if (!*handedOut) return whole;
  return workers.Finish(std::move(whole));
}

// The kinds of heavy page met outside (a soft-masked picture in an ICC colour space, shadings
// in soft-masked groups, vector art inside clips, a poster of text), at two zooms: in bands
// from the start, and by a whole draw that gave way part-way, keeping its work, they are
// the page drawn whole within one level of anti-aliasing.
TEST(PdfBands, HeavyKindsInBandsAreTheirOneDraw) {
  const PdfSource source = ReadPdfSource(Fixture(L"kinds.pdf"));
  const char* const kinds[] = {"cover", "datasheet", "vector art", "poster"};
  for (int page = 0; page < 4; ++page) {
    for (int zoom : {61, 100}) {
      SCOPED_TRACE(std::string(kinds[page]) + " at " + std::to_string(zoom) + "%");
      std::unique_ptr<PDFDoc> doc = Copy(source);
      ASSERT_TRUE(doc);
      const RenderRequest request = WholePage(doc.get(), page, zoom, 0);
      PageRenderer whole(std::move(doc));
      RenderResultPtr one = whole.Render(request, kNever, 0);
      ASSERT_EQ(RenderOutcome::kDone, one->outcome);

      PageRenderer own(Copy(source));
      BandWorkers workers(OpenLater(source), 3);
      RenderResultPtr banded = workers.Render(own, request, kNever, 0);
      ASSERT_EQ(RenderOutcome::kDone, banded->outcome);
      EXPECT_EQ(4, banded->bands);
      EXPECT_EQ(0u, BytesApart(one->pixels, banded->pixels));

      bool handedOut = false;
      const int drawsBefore = own.Draws();
      RenderResultPtr gaveWay = GiveWayPartWay(own, workers, request, &handedOut);
      EXPECT_TRUE(handedOut);
      EXPECT_EQ(drawsBefore + 1, own.Draws());  // the whole draw was never begun again
      ASSERT_EQ(RenderOutcome::kDone, gaveWay->outcome);
      EXPECT_EQ(4, gaveWay->bands);
      ASSERT_EQ(one->width, gaveWay->width);
      ASSERT_EQ(one->height, gaveWay->height);
      EXPECT_EQ(0u, BytesApart(one->pixels, gaveWay->pixels));
      EXPECT_TRUE(workers.Idle());
    }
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

// The page worker with band workers, drawing in bands from the start or having handed bands
// out from a whole draw that ran long: a render no longer wanted stops with its bands and
// posts nothing; ending the worker while bands draw joins every thread it started.
TEST(PdfBands, ThePageWorkerStopsAndJoinsItsBands) {
  const PdfSource source = ReadPdfSource(Fixture(L"slow.pdf"));
  RenderRequest request;
  {
    std::unique_ptr<PDFDoc> doc = Copy(source);
    request = WholePage(doc.get(), 0, 200, 0);
  }
  for (int mode = 0; mode < 4; ++mode) {
    const bool endWhileDrawing = mode % 2 != 0;
    // In bands from the start, or handed out by a whole draw that ran long.
    const bool givenWay = mode >= 2;
    SCOPED_TRACE(std::string(endWhileDrawing ? "ended while drawing" : "no longer wanted") +
                 (givenWay ? ", a whole draw gave way" : ", in bands"));
    // Counted after the trace, which starts a watching thread of the test framework's own.
    const int before = ThreadCount();
    ASSERT_GT(before, 0);
    RenderWorker::Options options;
    options.bandWorkers = 3;
    options.bandCopies = OpenLater(source);
    options.bandsAfterMs = givenWay ? 100 : 0;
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

// What the decision reads: the draw's time so far in pictures and in fills, each at most the
// time the draw has run, over a page of 200,000 fills of a few microseconds each (counted short
// by a millisecond each, they once wrapped round to 49 days) and over a soft-masked photograph.
TEST(PdfBands, TheTimeADrawSpentByKindIsWithinTheTimeItRan) {
  for (const wchar_t* file : {L"slow.pdf", L"kinds.pdf"}) {
    SCOPED_TRACE(std::string(file, file + wcslen(file)));
    const PdfSource source = ReadPdfSource(Fixture(file));
    PageRenderer own(Copy(source));
    RenderRequest request;
    {
      std::unique_ptr<PDFDoc> doc = Copy(source);
      request = WholePage(doc.get(), 0, 100, 0);
    }
    const DWORD begun = GetTickCount();
    DWORD overBy = 0;
    int checks = 0;
    const std::function<bool()> watch = [&] {
      const DWORD ran = GetTickCount() - begun;
      for (DWORD spent : {own.RasterMs(), own.PictureMs()})
        if (spent > ran) overBy = std::max(overBy, spent - ran);
      ++checks;
      return false;
    };
    RenderResultPtr done = own.Render(request, watch, 0);
    ASSERT_EQ(RenderOutcome::kDone, done->outcome);
    EXPECT_GT(checks, 0);
    EXPECT_LE(overBy, 1u) << "ms beyond the time the draw had run";  // a tick between the reads
  }
}

// The page worker draws a page whole first. A light page ends before the threshold and stays
// whole. A whole draw past it that spends its time filling paths (shadings inside soft-masked
// groups too) hands the rows below its top band to the band workers and keeps to that band (its
// mark; the draw is never begun again): the page is joined in bands, and its later draws are in
// bands from the start; if the bands cannot be drawn (no copy opens for them) the page is drawn
// again whole and stays whole. A draw whose time goes into a picture or glyphs finishes alone
// (its mark) and the page stays whole. Thumbnails are always whole.
TEST(PdfBands, APageGoesToBandsOnlyWhenItsWholeDrawRunsLongFillingPaths) {
  const PdfSource paths = ReadPdfSource(Fixture(L"slow.pdf"));
  const PdfSource kinds = ReadPdfSource(Fixture(L"kinds.pdf"));
  const PdfSource picture = ReadPdfSource(Fixture(L"scanned.pdf"));
  struct Case {
    const char* what;
    const PdfSource* source;
    int page;
    DWORD afterMs;
    bool bandCopies;
    const wchar_t* decision;  // the whole draw's mark: "Bands" handed out, "Whole" alone, "" none
    int pageBands;            // the page's draws: 4 in bands, 1 whole
  } cases[] = {{"paths, bands win", &paths, 0, 100, true, L"Bands", 4},
               {"paths, bands cannot help", &paths, 0, 100, false, L"Bands", 1},
               {"paths, light for its threshold", &paths, 0, 600000, true, L"", 1},
               {"a page of one picture", &picture, 0, 5, true, L"Whole", 1},
               {"shadings in soft-masked groups", &kinds, 1, 5, true, L"Bands", 4},
               {"a poster of text", &kinds, 3, 10, true, L"Whole", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderRequest request;
    {
      std::unique_ptr<PDFDoc> doc = Copy(*c.source);
      request = WholePage(doc.get(), c.page, 100, 0);
    }
    RenderRequest thumbnail;
    thumbnail.page = c.page;
    thumbnail.boxWidth = 120;
    thumbnail.boxHeight = 160;
    ASSERT_TRUE(thumbnail.IsThumbnail());
    PageRenderer reference(Copy(*c.source));
    RenderResultPtr one = reference.Render(request, kNever, 0);
    ASSERT_EQ(RenderOutcome::kDone, one->outcome);
    RenderWorker::Options options;
    options.bandWorkers = 3;
    options.bandCopies = c.bandCopies ? OpenLater(*c.source) : PdfOpener([] { return std::unique_ptr<PDFDoc>(); });
    options.bandsAfterMs = c.afterMs;
    LogCapture log;
    RenderWorker worker(Copy(*c.source), options);
    std::vector<int> bands;
    for (const RenderRequest& r : {request, thumbnail, request, thumbnail}) {
      worker.SetWanted({r});
      std::vector<RenderResultPtr> results;
      ASSERT_TRUE(PumpUntil([&] {
        for (RenderResultPtr& got : worker.TakeResults()) results.push_back(std::move(got));
        return !results.empty();
      }, 60000));
      ASSERT_EQ(RenderOutcome::kDone, results.front()->outcome);
      if (!r.IsThumbnail()) {
        EXPECT_EQ(0u, BytesApart(one->pixels, results.front()->pixels));
      }
      bands.push_back(results.front()->bands);
      EXPECT_TRUE(worker.BandsIdle());
    }
    EXPECT_EQ((std::vector<int>{c.pageBands, 1, c.pageBands, 1}), bands);
    for (const std::wstring mark : {L"Bands", L"Whole"})
      EXPECT_EQ(mark == c.decision, log.Has(L"#Start:Pdf" + mark + L" page"))
          << "the mark #Start:Pdf" << std::string(mark.begin(), mark.end());
  }
}

}  // namespace
