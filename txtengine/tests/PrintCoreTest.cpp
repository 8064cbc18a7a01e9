// The print window's arithmetic and its job state machine, without a window: page and preview
// geometry from device caps, the pages of ranges, the runner with a recording sink and a
// memory print device, and the records a message may carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/PrintGeometry.h"
#include "print/PrintJobRunner.h"
#include "print/PrintRecords.h"

namespace {

const PrintDeviceCaps kA4At600{4760, 6816, 4960, 7016, 100, 100};
const PrintDeviceCaps kLetterAt300{2400, 3150, 2550, 3300, 75, 75};

TEST(PrintGeometry, PrintedPageFillsThePrintableAreaCentred) {
  const struct {
    const char* name;
    PrintDeviceCaps caps;
    int zoom, marginX, marginY;
  } cases[] = {
      {"A4 600 dpi", kA4At600, 628, 0, 25},
      {"Letter 300 dpi", kLetterAt300, 304, 16, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PrintPageLayout l = ComputePrintPageLayout(c.caps);
    ASSERT_TRUE(l.valid);
    EXPECT_EQ(c.zoom, l.zoomPercent);
    EXPECT_EQ(c.marginX, l.marginX);
    EXPECT_EQ(c.marginY, l.marginY);
    EXPECT_EQ(c.caps.horzRes, l.viewWidth);
    EXPECT_EQ(c.caps.vertRes, l.viewHeight);
    // At its zoom the page with its margins spans the area on its tighter side and stays
    // within it (up to a margin pixel lost to rounding).
    double zoom = l.zoomPercent / 100.0;
    double across = (PrintPageWidth + 2.0 * l.marginX) * zoom;
    double down = (PrintPageHeight + 2.0 * l.marginY) * zoom;
    EXPECT_LE(across, c.caps.horzRes + 2 * zoom);
    EXPECT_LE(down, c.caps.vertRes + 2 * zoom);
    EXPECT_TRUE(across >= c.caps.horzRes - 12 * zoom || down >= c.caps.vertRes - 12 * zoom);
  }
}

TEST(PrintGeometry, ThumbnailOfThePaper) {
  const struct {
    const char* name;
    PrintDeviceCaps caps;
    int zoom, left, right, top, bottom, drawWidth, drawHeight, x, y;
  } cases[] = {
      {"A4 600 dpi", kA4At600, 25, 15, 15, 40, 40, 198, 280, 1, 1},
      {"Letter 300 dpi", kLetterAt300, 23, 40, 40, 24, 24, 193, 274, 3, 4},
      // A display DC has no paper: the printable area stands for it.
      {"no paper", {757, 1035, 0, 0, 0, 0}, 26, 0, 0, 0, 0, 197, 279, 1, 2},
      {"nothing at all", {0, 0, 0, 0, 0, 0}, 26, 0, 0, 0, 0, 197, 279, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ThumbnailLayout l = ComputeThumbnailLayout(c.caps, 200, 283);
    ASSERT_TRUE(l.valid);
    EXPECT_EQ(c.zoom, l.zoomPercent);
    EXPECT_EQ(c.left, l.marginLeft);
    EXPECT_EQ(c.right, l.marginRight);
    EXPECT_EQ(c.top, l.marginTop);
    EXPECT_EQ(c.bottom, l.marginBottom);
    EXPECT_EQ(c.drawWidth, l.drawWidth);
    EXPECT_EQ(c.drawHeight, l.drawHeight);
    EXPECT_EQ(c.x, l.offsetX);
    EXPECT_EQ(c.y, l.offsetY);
    // The drawing sits inside the thumbnail.
    EXPECT_LE(l.offsetX + l.drawWidth, 200);
    EXPECT_LE(l.offsetY + l.drawHeight, 283);
  }
}

TEST(PrintGeometry, SizesOfZeroGiveNothingInsteadOfDividing) {
  EXPECT_FALSE(ComputePrintPageLayout({0, 6816, 4960, 7016, 0, 0}).valid);
  EXPECT_FALSE(ComputePrintPageLayout({4760, 0, 4960, 7016, 0, 0}).valid);
  EXPECT_FALSE(ComputeThumbnailLayout(kA4At600, 0, 283).valid);
  EXPECT_FALSE(ComputeThumbnailLayout(kA4At600, 200, 0).valid);
  EXPECT_FALSE(ComputeThumbnailLayout(kA4At600, 1, 1).valid);  // below a zoom of 1%
  const struct {
    int textHeight, lineHeight, lines;
  } lines[] = {{900, 30, 30}, {899, 30, 29}, {900, 0, 0}, {900, -5, 0}, {0, 30, 0}};
  for (const auto& c : lines)
    EXPECT_EQ(c.lines, PrintLinesPerPage(c.textHeight, c.lineHeight)) << c.textHeight << "/"
                                                                       << c.lineHeight;
}

std::string Pages(std::vector<PrintRange> ranges) {
  CPrintPageSequence sequence(std::move(ranges));
  std::string out;
  int page = 0;
  bool first = false;
  while (sequence.Next(&page, &first)) {
    if (!out.empty()) out += ' ';
    out += (first ? "*" : "") + std::to_string(page);
  }
  return out;
}

TEST(PrintPageSequence, PagesOfRangesInTheOrderGiven) {
  const struct {
    std::vector<PrintRange> ranges;
    const char* pages;  // '*' marks a page that opens its range
  } cases[] = {
      {{{1, 3}, {10, 11}}, "*1 2 3 *10 11"},
      {{{10, 11}, {1, 2}}, "*10 11 *1 2"},
      {{{5, 5}}, "*5"},
      {{}, ""},
      {{{3, 2}}, ""},               // inverted: nothing, not a run of negative pages
      {{{3, 2}, {7, 8}}, "*7 8"},
      {{{0, 2}, {-4, -1}}, "*1 2"},  // no page below 1
  };
  for (const auto& c : cases) EXPECT_EQ(c.pages, Pages(c.ranges));
}

// Records what the runner asks and reports; answers come from the test.
struct RecordingSink : IPrintRunnerSink {
  std::vector<std::pair<int, bool>> requests;
  std::vector<std::pair<HBITMAP, int>> thumbnails;
  std::vector<HRESULT> ended;
  bool refuse = false;
  bool PostContentRequest(int page, bool newSequence) override {
    if (refuse) return false;
    requests.push_back({page, newSequence});
    return true;
  }
  void PostThumbnail(HBITMAP bitmap, int page) override {
    thumbnails.push_back({bitmap, page});
  }
  void OnJobEnded(HRESULT result) override { ended.push_back(result); }
  ~RecordingSink() override {
    for (auto& t : thumbnails)
      if (t.first) DeleteObject(t.first);
  }
};

// Paints each page's number as its first pixel, so a device's pages tell what was printed.
struct MarkingRenderer : IPrintPageRenderer {
  int filled = 0;
  int lastPage = 0;
  std::vector<HDC> thumbnailDcs;
  void FillPage(const TxtPrintContentRecord& content) override {
    ++filled;
    lastPage = content.firstPage;
  }
  void RenderPage(IPrintDevice& device) override {
    SetPixelV(device.Dc(), 0, 0, RGB(lastPage, 0, 0));
  }
  HBITMAP RenderThumbnail(HDC dc, int width, int height) override {
    thumbnailDcs.push_back(dc);
    return CreateBitmap(width, height, 1, 32, nullptr);
  }
};

std::unique_ptr<TxtPrintContentRecord> Content(int page) {
  auto record = std::make_unique<TxtPrintContentRecord>();
  record->firstPage = page;
  return record;
}

struct RunnerFixture : ::testing::Test {
  RecordingSink sink;
  MarkingRenderer renderer;
  CPrintJobRunner runner{sink, renderer};
  std::shared_ptr<CMemoryPrintDevice::Record> printed;

  std::unique_ptr<IPrintDevice> Device() {
    auto device = std::make_unique<CMemoryPrintDevice>(PrintDeviceCaps{40, 50, 44, 56, 2, 3});
    printed = device->GetRecord();
    return device;
  }
  // Answers every request in flight until none is left.
  void AnswerAll() {
    for (size_t i = 0; i < sink.requests.size(); ++i) runner.OnContent(Content(sink.requests[i].first));
  }
  std::vector<int> PrintedPages() const {
    std::vector<int> pages;
    // The DIB holds BGRA: red is the third byte.
    for (const auto& p : printed->pages) pages.push_back(static_cast<int>((p[0] >> 16) & 0xFF));
    return pages;
  }
};

TEST_F(RunnerFixture, PrintsTheRangesPagesInOrderAndEndsTheDocument) {
  runner.StartJob(Device(), L"C:\\books\\a.txt", {{1, 3}, {10, 11}});
  AnswerAll();
  std::vector<std::pair<int, bool>> asked = {{1, true}, {2, false}, {3, false}, {10, true}, {11, false}};
  EXPECT_EQ(asked, sink.requests);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 10, 11}), PrintedPages());
  EXPECT_EQ(1, printed->docsStarted);
  EXPECT_EQ(1, printed->docsEnded);
  EXPECT_FALSE(printed->aborted);
  EXPECT_EQ(CWString(L"C:\\books\\a.txt"), printed->name);
  EXPECT_EQ(std::vector<HRESULT>{S_OK}, sink.ended);
  EXPECT_FALSE(runner.IsPrinting());
}

TEST_F(RunnerFixture, AJobThatCannotStartEndsWithAnError) {
  runner.StartJob(nullptr, L"a", {{1, 1}});
  runner.StartJob(std::make_unique<CMemoryPrintDevice>(PrintDeviceCaps{}), L"a", {{1, 1}});
  EXPECT_EQ((std::vector<HRESULT>{E_HANDLE, E_HANDLE}), sink.ended);
  EXPECT_TRUE(sink.requests.empty());
  // A job whose page cannot be asked for ends too, with its document aborted.
  sink.refuse = true;
  runner.StartJob(Device(), L"a", {{1, 2}});
  EXPECT_EQ(E_FAIL, sink.ended.back());
  EXPECT_TRUE(printed->aborted);
  EXPECT_FALSE(runner.IsPrinting());
}

TEST_F(RunnerFixture, NoRangesPrintAnEmptyDocument) {
  runner.StartJob(Device(), L"a", {{5, 4}});
  EXPECT_TRUE(sink.requests.empty());
  EXPECT_EQ(1, printed->docsEnded);
  EXPECT_TRUE(printed->pages.empty());
  EXPECT_EQ(std::vector<HRESULT>{S_OK}, sink.ended);
}

TEST_F(RunnerFixture, APreviewDuringAJobStaysAPreview) {
  HDC screen = GetDC(nullptr);
  runner.StartJob(Device(), L"a", {{1, 2}});
  runner.RequestThumbnail(kit::CCreatedDC(CreateCompatibleDC(screen)), 7, 20, 28);
  ASSERT_EQ(1u, sink.requests.size());  // one request at a time: the layout keeps one
  AnswerAll();
  ReleaseDC(nullptr, screen);
  EXPECT_EQ((std::vector<std::pair<int, bool>>{{1, true}, {7, true}, {2, false}}), sink.requests);
  EXPECT_EQ((std::vector<int>{1, 2}), PrintedPages());
  ASSERT_EQ(1u, sink.thumbnails.size());
  EXPECT_EQ(7, sink.thumbnails[0].second);
  EXPECT_NE(nullptr, sink.thumbnails[0].first);
}

TEST_F(RunnerFixture, OverlappingPreviewsKeepTheirOwnDcAndSize) {
  HDC screen = GetDC(nullptr);
  HDC first = CreateCompatibleDC(screen);
  HDC second = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  runner.RequestThumbnail(kit::CCreatedDC(first), 3, 20, 28);
  runner.RequestThumbnail(kit::CCreatedDC(second), 4, 30, 42);
  AnswerAll();
  EXPECT_EQ((std::vector<HDC>{first, second}), renderer.thumbnailDcs);
  ASSERT_EQ(2u, sink.thumbnails.size());
  BITMAP b = {};
  GetObjectW(sink.thumbnails[1].first, sizeof(b), &b);
  EXPECT_EQ(30, b.bmWidth);
  EXPECT_EQ(42, b.bmHeight);
  // Both DCs were deleted after their preview.
  EXPECT_EQ(0, GetObjectType(first));
  EXPECT_EQ(0, GetObjectType(second));
}

TEST_F(RunnerFixture, StaleAndForeignAnswersAreDropped) {
  runner.StartJob(Device(), L"a", {{1, 2}});
  runner.OnContent(Content(9));  // not the page in flight
  runner.OnContent(nullptr);
  EXPECT_TRUE(printed->pages.empty());
  EXPECT_TRUE(runner.IsWaiting());
  runner.Cancel();
  EXPECT_EQ(std::vector<HRESULT>{E_ABORT}, sink.ended);
  EXPECT_TRUE(printed->aborted);
  runner.OnContent(Content(1));  // the late answer of the cancelled job prints nothing
  EXPECT_TRUE(printed->pages.empty());
  EXPECT_TRUE(sink.thumbnails.empty());
  EXPECT_FALSE(runner.IsWaiting());
}

TEST(PrintRecords, OnlyRecordsThisProcessIssuedAreTaken) {
  TxtPrintJob job;
  TxtPrintThumbnailRequest request;
  IssuePrintRecord(PrintRecordKind::Job, &job);
  // Another kind, a pointer never issued, or a second take: refused.
  EXPECT_EQ(nullptr, TakePostedRecord<TxtPrintThumbnailRequest>(
                         PrintRecordKind::ThumbnailRequest, reinterpret_cast<WPARAM>(&job)));
  EXPECT_EQ(nullptr, TakePostedRecord<TxtPrintThumbnailRequest>(
                         PrintRecordKind::ThumbnailRequest, reinterpret_cast<WPARAM>(&request)));
  EXPECT_EQ(&job, TakePostedRecord<TxtPrintJob>(PrintRecordKind::Job, reinterpret_cast<WPARAM>(&job)));
  EXPECT_EQ(nullptr, TakePostedRecord<TxtPrintJob>(PrintRecordKind::Job, reinterpret_cast<WPARAM>(&job)));
  EXPECT_EQ(nullptr, TakePostedRecord<TxtPrintJob>(PrintRecordKind::Job, 0));
  // A post that fails leaves the record unissued (the sender frees it).
  EXPECT_FALSE(PostPrintRecord(nullptr, MessagePrintJob, PrintRecordKind::Job, &job));
  EXPECT_FALSE(PostPrintRecord(reinterpret_cast<HWND>(0x7ff0), MessagePrintJob,
                               PrintRecordKind::Job, &job));
  EXPECT_FALSE(TakePrintRecord(PrintRecordKind::Job, &job));
}

TEST(PrintDevice, ThePrinterDcIsDeletedOnceWithItsDevice) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  {
    TxtPrintJob job;
    job.printer.Reset(dc);
    CPrinterDcDevice device(std::move(job.printer));
    EXPECT_EQ(dc, device.Dc());
  }  // the job gave it up; the device deletes it
  EXPECT_EQ(0, GetObjectType(dc));
}

}  // namespace
