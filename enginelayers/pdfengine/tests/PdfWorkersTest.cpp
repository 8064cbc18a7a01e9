// The engine's workers on their shared core: one message until the results are taken, a
// failure logged and reported; the open parsing the file once on the window thread and the
// other copies (a password file's too) opened on the workers' threads; a document closed at
// every stage of an open leaving no thread behind; a large picture handed over, not copied.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "PDFDoc.h"
#include "PdfTestSupport.h"
#include "document/PdfDocument.h"
#include "library/PdfFile.h"
#include "render/PageRenderer.h"
#include "render/RenderWorker.h"
#include "kit/Gdi.h"
#include "worker/WorkerCore.h"

namespace {

using namespace pdfengine;

const char kPassword[] = "secret-42";
const std::function<bool()> kNever = [] { return false; };

// A message-only window that counts the messages it gets.
class CountingWindow {
 public:
  enum : UINT { kMessage = WM_APP + 7 };
  CountingWindow() {
    m_hwnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  }
  ~CountingWindow() { DestroyWindow(m_hwnd); }
  HWND Get() const { return m_hwnd; }
  // Takes the waiting messages of ours; how many there were.
  int Drain() {
    int n = 0;
    MSG msg;
    while (PeekMessageW(&msg, m_hwnd, kMessage, kMessage, PM_REMOVE)) ++n;
    return n;
  }

 private:
  HWND m_hwnd;
};

RenderRequest Thumbnail(int page) {
  RenderRequest r;
  r.page = page;
  r.boxWidth = 94;
  r.boxHeight = 120;
  return r;
}

RenderRequest WholePage(PDFDoc* doc, int page, int zoom) {
  RenderRequest r;
  r.page = page;
  r.zoom = zoom;
  r.slice = RECT{0, 0, PixelsFor(doc->getPageCropWidth(page + 1), zoom),
                 PixelsFor(doc->getPageCropHeight(page + 1), zoom)};
  return r;
}

std::vector<RenderResultPtr> ResultsOf(RenderWorker& worker, size_t count) {
  std::vector<RenderResultPtr> results;
  PumpUntil([&] {
    for (RenderResultPtr& r : worker.TakeResults()) results.push_back(std::move(r));
    return results.size() >= count;
  }, 60000);
  return results;
}

class PdfWorkers : public ::testing::Test {
 protected:
  void TearDown() override {
    if (doc) doc->SetFrameNotifier(nullptr);
    doc.Release();
  }
  HRESULT Open(const wchar_t* name, IZQFrameNotifier* notifier = nullptr) {
    HRESULT hr = E_FAIL;
    doc = OpenPdf(Fixture(name), host.Get(), notifier ? notifier : asker.Notifier(), &hr);
    pdf = static_cast<CZQPdfImpl*>(doc.p);
    return hr;
  }

  HostWindow host;
  ScriptedNotifier asker;
  CZVPtr<IZQDocument> doc;
  CZQPdfImpl* pdf = nullptr;
};

}  // namespace

// ---- the core ----

TEST(PdfWorkerCore, ResultsPostOneMessageUntilTakenAndGoWithTheWorkerWhenNeverTaken) {
  CountingWindow window;
  auto alive = std::make_shared<int>(0);
  std::weak_ptr<int> watch = alive;
  {
    WorkerCore<std::vector<std::shared_ptr<int>>>::Options options;
    options.name = L"test worker";
    options.notify = window.Get();
    options.message = CountingWindow::kMessage;
    WorkerCore<std::vector<std::shared_ptr<int>>> core(options);
    for (int i = 0; i < 5; ++i) core.Put([&](std::vector<std::shared_ptr<int>>& box) { box.push_back(alive); });
    EXPECT_EQ(1, window.Drain());
    EXPECT_EQ(5u, core.Take().size());
    // The next result posts again.
    core.Put([&](std::vector<std::shared_ptr<int>>& box) { box.push_back(alive); });
    EXPECT_EQ(1, window.Drain());
    // What a box keeps across a take (a run's progress) stays; the rest is handed over.
    core.Put([&](std::vector<std::shared_ptr<int>>& box) { box.push_back(nullptr); });
    EXPECT_EQ(0, window.Drain());  // its message still waits to be taken
    const auto taken = core.TakeWith([](std::vector<std::shared_ptr<int>>& box) {
      std::vector<std::shared_ptr<int>> out(1, box.back());
      box.pop_back();
      return out;
    });
    ASSERT_EQ(1u, taken.size());
    EXPECT_FALSE(taken[0]);
    alive.reset();
    EXPECT_FALSE(watch.expired());  // in the outbox, its message lost
  }
  EXPECT_TRUE(watch.expired());
}

TEST(PdfWorkerCore, AFailureOfTheWorkOrOfTheBodyIsLoggedAndReported) {
  LogCapture log;
  WorkerCore<std::vector<int>>::Options options;
  options.name = L"test worker";
  WorkerCore<std::vector<int>> core(options);
  // One piece of work throws; the guard answers false and logs what and where.
  EXPECT_FALSE(core.Guard(L"item 3", [] { throw std::runtime_error("broken item"); }));
  EXPECT_TRUE(log.Has(L"pdf: the test worker failed on item 3: broken item"));
  {
    WorkerFault fault(L"test worker", 1);
    bool ran = false;
    EXPECT_FALSE(core.Guard(L"item 4", [&] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(core.Guard(L"item 5", [&] { ran = true; }));
    EXPECT_TRUE(ran);
  }
  // The body throws: logged, the failure handler runs on the thread, the join still holds.
  bool reported = false;
  ASSERT_TRUE(core.Start([] { throw std::bad_alloc(); }, [&] { reported = true; }));
  core.StopAndJoin();
  EXPECT_TRUE(reported);
  EXPECT_TRUE(core.Failed());
  EXPECT_TRUE(log.Has(L"pdf: the test worker stopped on an error: out of memory"));
}

// ---- the render workers on it ----

// A render that throws is the page's failure, logged; the worker goes on with the next.
// A large picture comes back in the library's own bitmap and a small one as a copy: either
// keeps its pixels while the same renderer draws on, and is what a fresh renderer draws.
TEST(PdfPageRenderer, PicturesHandedOverOrCopiedKeepTheirPixelsWhileTheRendererDrawsOn) {
  const PdfSource source = ReadPdfSource(Fixture(L"pages.pdf"));
  PageRenderer renderer(OpenPdf(source, nullptr).doc);
  for (int zoom : {40, 217}) {  // under and over the size handed over
    SCOPED_TRACE("at " + std::to_string(zoom) + "%");
    std::unique_ptr<PDFDoc> fresh = OpenPdf(source, nullptr).doc;
    ASSERT_TRUE(fresh);
    const RenderRequest first = WholePage(fresh.get(), 0, zoom);
    RenderResultPtr kept = renderer.Render(first, kNever, 0);
    ASSERT_EQ(RenderOutcome::kDone, kept->outcome);
    EXPECT_EQ(zoom > 100, kept->pixels.size() > PageRenderer::kHandedBytes);
    // Two more pages of the same size, so that a kept device picture would be drawn over.
    for (int page : {1, 2}) {
      RenderResultPtr next = renderer.Render(WholePage(fresh.get(), page, zoom), kNever, 0);
      ASSERT_EQ(RenderOutcome::kDone, next->outcome);
      EXPECT_FALSE(next->pixels == kept->pixels) << "page " << page + 1;
    }
    PageRenderer alone(std::move(fresh));
    RenderResultPtr again = alone.Render(first, kNever, 0);
    ASSERT_EQ(RenderOutcome::kDone, again->outcome);
    EXPECT_TRUE(again->pixels == kept->pixels);
    // Grown or cut, a handed-over picture becomes a copy of its own with the same bytes.
    PagePixels cut = kept->pixels;
    cut.resize(cut.size() / 2);
    EXPECT_TRUE(std::equal(cut.begin(), cut.end(), again->pixels.begin()));
    kept.reset();
    EXPECT_TRUE(std::equal(cut.begin(), cut.end(), again->pixels.begin()));
  }
}

TEST(PdfRenderWorker, ARenderThatThrowsComesBackFailedAndLoggedAndTheNextIsDrawn) {
  LogCapture log;
  const PdfSource source = ReadPdfSource(Fixture(L"pages.pdf"));
  RenderWorker::Options options;
  options.name = L"thumbnail worker";
  RenderWorker worker(OpenLater(source), options);
  WorkerFault fault(L"thumbnail worker", 1);
  worker.SetWanted({Thumbnail(0), Thumbnail(1)});
  std::vector<RenderResultPtr> results = ResultsOf(worker, 2);
  ASSERT_EQ(2u, results.size());
  EXPECT_EQ(0, results[0]->request.page);
  EXPECT_EQ(RenderOutcome::kFailed, results[0]->outcome);
  EXPECT_EQ(RenderOutcome::kDone, results[1]->outcome);
  EXPECT_TRUE(log.Has(L"pdf: the thumbnail worker failed on page 1: a fault made by a test"));
}

// A file too large for memory is read in blocks (the fixtures here by the same road, without
// their bytes): every file opens, fails or asks for its password as it does from memory, with
// the same pages drawn the same.
TEST(PdfFileBlocks, AFileReadInBlocksOpensAndDrawsAsItsBytesInMemory) {
  struct Row {
    const wchar_t* file;
    bool withPassword;
  } rows[] = {{L"pages.pdf", false},        {L"picture.pdf", false},   {L"text.pdf", false},
              {L"10000-pages.pdf", false},  {L"damaged-xref.pdf", false}, {L"truncated.pdf", false},
              {L"garbage.pdf", false},      {L"zero-pages.pdf", false}, {L"empty.pdf", false},
              {L"password.pdf", false},     {L"password.pdf", true},   {L"no-such-file.pdf", false}};
  const std::string password = kPassword;
  for (const Row& row : rows) {
    const std::wstring path = Fixture(row.file);
    const PdfSource inMemory = ReadPdfSource(path);
    const PdfSource inBlocks{path, nullptr};
    const std::string* given = row.withPassword ? &password : nullptr;
    OpenedPdf a = OpenPdf(inMemory, given);
    OpenedPdf b = OpenPdf(inBlocks, given);
    ASSERT_EQ(static_cast<int>(a.status), static_cast<int>(b.status)) << row.file;
    if (a.status != OpenStatus::kOk) continue;
    ASSERT_EQ(a.doc->getNumPages(), b.doc->getNumPages()) << row.file;
    const int last = a.doc->getNumPages();
    EXPECT_EQ(a.doc->getPageMediaWidth(last), b.doc->getPageMediaWidth(last)) << row.file;
    PagePixels drawn[2];
    int n = 0;
    for (const PdfSource* source : {&inMemory, &inBlocks}) {
      RenderWorker::Options options;
      options.name = L"thumbnail worker";
      RenderWorker worker(OpenLater(*source, row.withPassword ? std::make_shared<const PdfSecret>(password) : nullptr),
                          options);
      worker.SetWanted({Thumbnail(0)});
      std::vector<RenderResultPtr> results = ResultsOf(worker, 1);
      ASSERT_EQ(1u, results.size()) << row.file;
      EXPECT_EQ(RenderOutcome::kDone, results[0]->outcome) << row.file;
      drawn[n++] = std::move(results[0]->pixels);
    }
    EXPECT_FALSE(drawn[0].empty()) << row.file;
    EXPECT_TRUE(drawn[0] == drawn[1]) << row.file;
  }
}

// A password file's copies open on the workers' threads with the shared password, which is
// wiped once the last of them is open: the thumbnails and bands have the pixels of the copy
// the window thread opened.
TEST(PdfRenderWorker, APasswordFilesCopiesOpenOnTheirThreadsAndLetThePasswordGo) {
  const PdfSource source = ReadPdfSource(Fixture(L"password.pdf"));
  const std::string password = kPassword;
  std::unique_ptr<PDFDoc> reference = OpenPdf(source, &password).doc;
  ASSERT_TRUE(reference);
  const RenderRequest page = WholePage(reference.get(), 0, 150);
  PageRenderer bare(std::move(reference));
  const RenderResultPtr whole = bare.Render(page, kNever, 0);
  const RenderResultPtr thumb = bare.Render(Thumbnail(0), kNever, 0);
  ASSERT_EQ(RenderOutcome::kDone, whole->outcome);
  ASSERT_EQ(RenderOutcome::kDone, thumb->outcome);

  auto secret = std::make_shared<const PdfSecret>(password);
  std::weak_ptr<const PdfSecret> watch = secret;
  const int opensHere = PdfOpensOnThisThread().opened;
  RenderWorker::Options options;
  options.bandWorkers = 3;
  options.bandCopies = OpenLater(source, secret);
  options.bandsAfterMs = 0;  // every page in bands
  RenderWorker pages(OpenLater(source, secret), options);
  options.bandCopies = nullptr;
  RenderWorker::Options small;
  RenderWorker thumbs(OpenLater(source, secret), small);
  secret.reset();
  pages.SetWanted({page});
  thumbs.SetWanted({Thumbnail(0)});
  std::vector<RenderResultPtr> drawn = ResultsOf(pages, 1);
  std::vector<RenderResultPtr> made = ResultsOf(thumbs, 1);
  ASSERT_EQ(1u, drawn.size());
  ASSERT_EQ(1u, made.size());
  ASSERT_EQ(RenderOutcome::kDone, drawn[0]->outcome);
  EXPECT_EQ(4, drawn[0]->bands);
  EXPECT_EQ(whole->pixels, drawn[0]->pixels);
  ASSERT_EQ(RenderOutcome::kDone, made[0]->outcome);
  EXPECT_EQ(thumb->pixels, made[0]->pixels);
  EXPECT_EQ(opensHere, PdfOpensOnThisThread().opened);  // none of them here
  EXPECT_TRUE(watch.expired());
}

// ---- the open ----

TEST_F(PdfWorkers, APasswordFileIsParsedOnceOnTheWindowThreadAndItsWorkersStillWork) {
  asker.answers = {L"secret-42"};
  const PdfOpenCounts before = PdfOpensOnThisThread();
  ASSERT_EQ(S_OK, Open(L"password.pdf"));
  const PdfOpenCounts after = PdfOpensOnThisThread();
  EXPECT_EQ(1, after.opened - before.opened);
  // The try without the password, which tells that one is needed, and the try with it.
  EXPECT_EQ(2, after.tries - before.tries);
  // Its page, its thumbnails and its text come from the copies opened on the workers' threads.
  ASSERT_TRUE(PumpUntil([&] { return pdf->ShownPagesReady(); }));
  EXPECT_FALSE(pdf->PageFailed(0));
  ASSERT_EQ(S_OK, doc->GetThumbnailList(nullptr, -1));
  ASSERT_TRUE(PumpUntil([&] { return asker.Count("OnThumbnailReady") >= 3; }));
  CZVPtr<IZVList> list;
  ASSERT_EQ(S_OK, doc->GetThumbnailList(list.Receive(), 2));
  CZVPtr<IZVInterface> item;
  ASSERT_EQ(S_OK, list->GetAt(2, item.Receive()));
  CZVPtr<IZQDocumentThumbnail> thumb;
  thumb.QueryFrom(item.p);
  ASSERT_TRUE(thumb);
  EXPECT_GT(thumb->GetWidth(), 0);
  ASSERT_TRUE(PumpUntil([&] { return pdf->ShownText(0) != nullptr; }));
  EXPECT_FALSE(pdf->ShownText(0)->text.empty());
  EXPECT_EQ(before.opened + 1, PdfOpensOnThisThread().opened);
}

TEST_F(PdfWorkers, AFileWithoutPagesFailsBeforeAnyCopyIsMade) {
  // Counted after the first document of the process, whose set-up starts threads of its own.
  { ASSERT_EQ(S_OK, Open(L"no-outline.pdf")); }
  TearDown();
  Pump(50);
  SCOPED_TRACE("zero pages");  // the framework's watching thread starts with the first trace
  const int threads = ThreadCount();
  const PdfOpenCounts before = PdfOpensOnThisThread();
  EXPECT_EQ(ZQ_E_BAD_DOCUMENT, Open(L"zero-pages.pdf"));
  EXPECT_FALSE(doc);
  const PdfOpenCounts after = PdfOpensOnThisThread();
  EXPECT_EQ(1, after.tries - before.tries);
  EXPECT_EQ(0, after.opened - before.opened);
  EXPECT_EQ(threads, ThreadCount());
}

// ---- failures reach the document ----

TEST_F(PdfWorkers, APageOrThumbnailWhoseWorkThrowsIsShownAsFailedAndLogged) {
  LogCapture log;
  {
    WorkerFault fault(L"page worker", 1);
    ASSERT_EQ(S_OK, Open(L"pages.pdf"));
    ASSERT_TRUE(PumpUntil([&] { return pdf->ShownPagesReady(); }));
    EXPECT_TRUE(pdf->PageFailed(0));
    EXPECT_TRUE(log.Has(L"pdf: the page worker failed on page 1: a fault made by a test"));
  }
  // The worker goes on: the next page is drawn.
  ASSERT_EQ(S_OK, doc->NextPage());
  ASSERT_TRUE(PumpUntil([&] { return pdf->ShownPagesReady(); }));
  EXPECT_FALSE(pdf->PageFailed(1));
  // A thumbnail that throws still gets its place (blank), and is reported.
  WorkerFault fault(L"thumbnail worker", 1);
  ASSERT_EQ(S_OK, doc->GetThumbnailList(nullptr, 5));
  ASSERT_TRUE(PumpUntil([&] {
    for (const auto& c : asker.calls)
      if (c.name == "OnThumbnailReady" && c.a == 5) return true;
    return false;
  }));
  EXPECT_TRUE(log.Has(L"pdf: the thumbnail worker failed on page 6: a fault made by a test"));
}

// ---- no thread outlives its document ----

TEST_F(PdfWorkers, ADocumentClosedAtEveryStageOfAnOpenLeavesNoThreadRunning) {
  // The first document of the process starts threads that stay (the library's, the log's).
  ASSERT_EQ(S_OK, Open(L"slow.pdf"));
  ASSERT_TRUE(PumpUntil([&] { return pdf->ShownPagesReady(); }, 60000));
  TearDown();
  Pump(50);
  // Counted after a trace, which starts a watching thread of the test framework's own.
  SCOPED_TRACE("closed at a stage");
  const int threads = ThreadCount();
  ASSERT_GT(threads, 0);
  enum Stage { kRightAfterOpen, kFirstPageDrawing, kThumbnailsUnderWay, kPreviewUnderWay };
  for (Stage stage : {kRightAfterOpen, kFirstPageDrawing, kThumbnailsUnderWay, kPreviewUnderWay}) {
    SCOPED_TRACE(stage);
    ASSERT_EQ(S_OK, Open(stage == kFirstPageDrawing ? L"slow.pdf" : L"pages.pdf"));
    if (stage == kFirstPageDrawing) ASSERT_TRUE(PumpUntil([&] { return pdf->PagesBusy(); }));
    if (stage == kThumbnailsUnderWay) {
      ASSERT_TRUE(PumpUntil([&] { return pdf->ShownPagesReady(); }));
      ASSERT_EQ(S_OK, doc->GetThumbnailList(nullptr, -1));
      ASSERT_TRUE(PumpUntil([&] { return asker.Count("OnThumbnailReady") >= 1; }));
    }
    if (stage == kPreviewUnderWay) {
      kit::CCreatedDC screen(CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
      ASSERT_EQ(S_OK, doc->GetPrintPreview(1, screen.Get(), 400, 560, 2));
      ASSERT_EQ(S_OK, doc->GetPrintPreview(2, screen.Get(), 400, 560, 2));
    }
    TearDown();
    EXPECT_EQ(threads, ThreadCount());
    asker.calls.clear();
  }
}
