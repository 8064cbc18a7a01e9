// Printing PDF documents through the document interface: previews of the size asked with the
// page on its paper, jobs of page ranges in their order scaled to the printable area and
// turned as shown, bands instead of page-sized bitmaps, the busy rules, a job ended while it
// renders, records that this module did not issue, the permission to print, and a real job
// into the test printer's file whose pages hold the PDF's text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PDFDoc.h"
#include "PdfTestSupport.h"
#include "document/DocumentMessages.h"
#include "document/PdfDocument.h"
#include "kit/Gdi.h"
#include "library/PdfFile.h"
#include "print/PrintPageDrawer.h"
#include "print/PrintTarget.h"
#include "worker/WorkerCore.h"
#include "zvtests/FilePrinter.h"

using namespace pdfengine;

namespace {

const COLORREF kPageColours[] = {RGB(204, 51, 51), RGB(51, 153, 51), RGB(51, 77, 204),
                                 RGB(230, 179, 26)};

bool Near(COLORREF a, COLORREF b) {
  return abs(GetRValue(a) - GetRValue(b)) < 30 && abs(GetGValue(a) - GetGValue(b)) < 30 &&
         abs(GetBValue(a) - GetBValue(b)) < 30;
}

// What a job did on the test's device; shared, so that it can be read after the job freed it.
struct JobRecord {
  int docsStarted = 0;
  int docsEnded = 0;
  int pagesStarted = 0;
  bool aborted = false;
  int freed = 0;  // how often the device (and the printer DC it was handed) went
  std::vector<std::vector<DWORD>> pages;
};

// A memory device of chosen caps that keeps each finished page's pixels.
class MemoryTarget : public IPrintTarget {
 public:
  MemoryTarget(kit::CCreatedDC printer, const PrinterCaps& caps, std::shared_ptr<JobRecord> record)
      : m_printer(std::move(printer)), m_caps(caps), m_record(std::move(record)), m_dc(nullptr) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = caps.horzRes;
    info.bmiHeader.biHeight = -caps.vertRes;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    m_bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0));
    m_select = std::make_unique<kit::CSelect>(m_dc.Get(), m_bitmap.Get());
  }
  ~MemoryTarget() override {
    m_select.reset();
    ++m_record->freed;
  }
  HDC Dc() const override { return m_dc.Get(); }
  PrinterCaps Caps() const override { return m_caps; }
  bool StartDoc(const std::wstring&) override {
    ++m_record->docsStarted;
    return true;
  }
  bool StartPage() override {
    ++m_record->pagesStarted;
    RECT all = {0, 0, m_caps.horzRes, m_caps.vertRes};
    FillRect(m_dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return true;
  }
  bool EndPage() override {
    GdiFlush();
    m_record->pages.emplace_back(m_bits, m_bits + static_cast<size_t>(m_caps.horzRes) * m_caps.vertRes);
    return true;
  }
  bool EndDoc() override {
    ++m_record->docsEnded;
    return true;
  }
  void AbortDoc() override { m_record->aborted = true; }

 private:
  kit::CCreatedDC m_printer;
  PrinterCaps m_caps;
  std::shared_ptr<JobRecord> m_record;
  kit::CMemoryDC m_dc;
  kit::CBitmap m_bitmap;
  DWORD* m_bits = nullptr;
  std::unique_ptr<kit::CSelect> m_select;
};

PrinterCaps Caps(int width, int height, int dpi = 72) {
  PrinterCaps c;
  c.horzRes = width;
  c.vertRes = height;
  c.physWidth = width + 60;
  c.physHeight = height + 60;
  c.offsetX = c.offsetY = 30;
  c.dpiX = c.dpiY = dpi;
  return c;
}

COLORREF PixelAt(const std::vector<DWORD>& page, int width, int x, int y) {
  const DWORD v = page[static_cast<size_t>(y) * width + x];
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

COLORREF BitmapPixel(HBITMAP bitmap, int x, int y) {
  kit::CMemoryDC dc(nullptr);
  kit::CSelect selected(dc.Get(), bitmap);
  return GetPixel(dc.Get(), x, y);
}

class PdfPrint : public ::testing::Test {
 protected:
  void SetUp() override { record = std::make_shared<JobRecord>(); }
  void Open(const wchar_t* name) {
    HRESULT hr = E_FAIL;
    doc = OpenPdf(Fixture(name), host.Get(), notifier.Notifier(), &hr);
    ASSERT_EQ(S_OK, hr);
    pdf = static_cast<CZQPdfImpl*>(doc.p);
    Pump(0);
  }
  void UseMemoryTarget(const PrinterCaps& caps) {
    std::shared_ptr<JobRecord> r = record;
    SetPrintTargetMaker([r, caps](kit::CCreatedDC printer) -> std::unique_ptr<IPrintTarget> {
      return std::make_unique<MemoryTarget>(std::move(printer), caps, r);
    });
  }
  void TearDown() override {
    if (doc) doc->SetFrameNotifier(nullptr);
    doc.Release();
    SetPrintTargetMaker(nullptr);
  }
  int Printing() {
    int busy = -1;
    EXPECT_EQ(S_OK, doc->IsPrinting(&busy));
    return busy;
  }
  bool PrintEnds() {
    return PumpUntil([&] { return Printing() == 0; }, 60000);
  }

  HostWindow host;
  ScriptedNotifier notifier;
  CZVPtr<IZQDocument> doc;
  CZQPdfImpl* pdf = nullptr;
  std::shared_ptr<JobRecord> record;
};

}  // namespace

TEST_F(PdfPrint, PreviewsComeAtTheSizeAskedWithThePageOnItsPaper) {
  Open(L"pages.pdf");
  kit::CCreatedDC printer(CreateFilePrinterDC());
  ASSERT_TRUE(printer) << "the test prefix has no file printer";
  for (int kind : {1, 2}) {
    notifier.calls.clear();
    ASSERT_EQ(S_OK, doc->GetPrintPreview(3, printer.Get(), 200, 282, kind));
    ASSERT_TRUE(PumpUntil([&] { return notifier.Count("OnPrintPreviewReady") == 1; }));
    EXPECT_EQ(3, notifier.Last("OnPrintPreviewReady")->a);
    HBITMAP preview = notifier.previews.back();
    BITMAP info = {};
    ASSERT_TRUE(GetObjectW(preview, sizeof(info), &info));
    EXPECT_EQ(200, info.bmWidth);
    EXPECT_EQ(282, info.bmHeight);
    // Page 3's blue block fills the lower third of the page, the paper is white around it.
    EXPECT_TRUE(Near(kPageColours[2], BitmapPixel(preview, 100, 220))) << kind;
    EXPECT_TRUE(Near(RGB(255, 255, 255), BitmapPixel(preview, 100, 40))) << kind;
    EXPECT_TRUE(Near(RGB(255, 255, 255), BitmapPixel(preview, 1, 140))) << kind;
  }
  EXPECT_EQ(E_NOTIMPL, doc->GetPrintPreview(0, printer.Get(), 200, 282, 1));
  EXPECT_EQ(E_NOTIMPL, doc->GetPrintPreview(13, printer.Get(), 200, 282, 1));

  // A preview asked for and cancelled before it arrives is not handed on.
  notifier.calls.clear();
  ASSERT_EQ(S_OK, doc->GetPrintPreview(1, printer.Get(), 200, 282, 1));
  EXPECT_EQ(S_FALSE, doc->CancelPrintPreview());
  Pump(600);
  EXPECT_EQ(0, notifier.Count("OnPrintPreviewReady"));
}

TEST_F(PdfPrint, AJobPrintsItsRangesInOrderScaledToThePrintableArea) {
  Open(L"pages.pdf");
  const PrinterCaps caps = Caps(600, 800);
  UseMemoryTarget(caps);
  const ZQPageRange ranges[] = {{2, 3}, {1, 1}, {9, 8}, {12, 40}};
  ASSERT_EQ(S_FALSE, doc->Print(CreateCompatibleDC(nullptr), 2, ranges, 4));
  EXPECT_EQ(1, Printing());
  ASSERT_TRUE(PrintEnds());
  EXPECT_EQ(1, record->docsStarted);
  EXPECT_EQ(1, record->docsEnded);
  EXPECT_FALSE(record->aborted);
  EXPECT_EQ(1, record->freed);
  // Pages 2, 3, 1 and 12; the inverted range is left out, the one past the end cut.
  ASSERT_EQ(4u, record->pages.size());
  const int expected[] = {2, 3, 1, 12};
  for (size_t i = 0; i < 4; ++i) {
    const std::vector<DWORD>& page = record->pages[i];
    // A4 fits the height: 565 x 800, centred; the block is in the page's lower third.
    EXPECT_TRUE(Near(kPageColours[(expected[i] - 1) % 4], PixelAt(page, 600, 300, 640))) << i;
    EXPECT_TRUE(Near(RGB(255, 255, 255), PixelAt(page, 600, 5, 400))) << i;
    EXPECT_TRUE(Near(RGB(255, 255, 255), PixelAt(page, 600, 594, 400))) << i;
    // The block's left edge: 40 points in, on a page that begins 17 pixels in.
    EXPECT_TRUE(Near(RGB(255, 255, 255), PixelAt(page, 600, 50, 640))) << i;
    EXPECT_TRUE(Near(kPageColours[(expected[i] - 1) % 4], PixelAt(page, 600, 60, 640))) << i;
  }
}

TEST_F(PdfPrint, TheTurnAndThePapersOrientationAreRespected) {
  Open(L"pages.pdf");
  doc->SetMouseMode(0, 0);  // a quarter clockwise: the page's foot is on the left
  UseMemoryTarget(Caps(800, 600));
  const ZQPageRange one[] = {{1, 1}};
  ASSERT_EQ(S_FALSE, doc->Print(CreateCompatibleDC(nullptr), 2, one, 1));
  ASSERT_TRUE(PrintEnds());
  ASSERT_EQ(1u, record->pages.size());
  const std::vector<DWORD>& page = record->pages[0];
  EXPECT_TRUE(Near(kPageColours[0], PixelAt(page, 800, 120, 300)));
  EXPECT_TRUE(Near(RGB(255, 255, 255), PixelAt(page, 800, 680, 300)));
}

TEST_F(PdfPrint, PagesAreDrawnInBandsNeverAsOneBitmapOfThePage) {
  OpenedPdf opened = OpenPdfFile(Fixture(L"pages.pdf"), nullptr);
  ASSERT_TRUE(opened.doc);
  PrintPageDrawer drawer(opened.doc.get());
  // An A4 page at 600 dots an inch onto a device that keeps nothing of it.
  kit::CMemoryDC dc(nullptr);
  const RECT target = {0, 0, 4960, 7016};
  for (int kind : {PrintPageDrawer::kByImage, PrintPageDrawer::kByText}) {
    ASSERT_TRUE(drawer.Draw(dc.Get(), 0, 0, target, kind, 600, nullptr));
    EXPECT_GT(drawer.LargestBand(), 0u);
    EXPECT_LE(drawer.LargestBand(), static_cast<size_t>(PrintPageDrawer::kBandPixels));
  }
}

TEST_F(PdfPrint, WhileAJobPrintsPreviewsAndASecondJobAreRefusedAndItsEndFreesTheDcOnce) {
  Open(L"slow.pdf");
  UseMemoryTarget(Caps(600, 800));
  std::vector<ZQPageRange> many(40, ZQPageRange{1, 1});
  ASSERT_EQ(S_FALSE, doc->Print(CreateCompatibleDC(nullptr), 2, many.data(), 40));
  ASSERT_EQ(1, Printing());
  kit::CCreatedDC screen(CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
  EXPECT_EQ(E_NOTIMPL, doc->GetPrintPreview(1, screen.Get(), 200, 282, 1));
  HDC second = CreateCompatibleDC(nullptr);
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_BUSY), doc->Print(second, 2, many.data(), 1));
  EXPECT_EQ(0u, GetObjectType(second));  // refused, and its DC deleted

  // Records this module did not issue are not taken: nothing ends the job, nothing is shown.
  int forged[8] = {};
  PostMessageW(pdf->ViewWindow(), kMsgPrintEnded, reinterpret_cast<WPARAM>(forged), 0);
  PostMessageW(pdf->ViewWindow(), kMsgPrintPreview, reinterpret_cast<WPARAM>(forged), 0);
  // The worker's own message carries nothing: one that is not the worker's finds no results.
  PostMessageW(pdf->ViewWindow(), PdfViewWnd::kMsgPrintResults, reinterpret_cast<WPARAM>(forged), 0);
  Pump(50);
  EXPECT_EQ(1, Printing());
  EXPECT_EQ(0, notifier.Count("OnPrintPreviewReady"));

  // The document goes while pages render: the job is given up and its device freed once.
  ASSERT_TRUE(PumpUntil([&] { return record->pagesStarted >= 1; }));
  doc->SetFrameNotifier(nullptr);
  doc.Release();
  EXPECT_EQ(1, record->freed);
  EXPECT_TRUE(record->aborted);
  EXPECT_EQ(0, record->docsEnded);
  EXPECT_LT(record->pages.size(), 40u);
}

TEST_F(PdfPrint, AFileThatForbidsPrintingRefusesPreviewsAndJobsButStillCopies) {
  Open(L"no-print.pdf");
  EXPECT_FALSE(pdf->MayPrint());
  EXPECT_TRUE(pdf->MayCopy());
  kit::CCreatedDC screen(CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
  EXPECT_EQ(ZQ_E_ACCESS_DENIED, doc->GetPrintPreview(1, screen.Get(), 200, 282, 1));
  HDC printer = CreateCompatibleDC(nullptr);
  const ZQPageRange one[] = {{1, 1}};
  EXPECT_EQ(ZQ_E_ACCESS_DENIED, doc->Print(printer, 1, one, 1));
  EXPECT_EQ(0u, GetObjectType(printer));
  EXPECT_EQ(0, Printing());
  CZVPtr<IZVString> text;
  text.CreateInstance(3);
  EXPECT_EQ(S_OK, doc->GetSelectedText(2, text.p));
}

TEST_F(PdfPrint, AJobToTheTestPrintersFileHoldsThePagesWithTheirText) {
  Open(L"text.pdf");
  const std::wstring path = Fixture(L"..\\pdf-printed-text.ps");
  DeleteFileW(path.c_str());
  HDC printer = CreatePortPrinterDC(path);
  ASSERT_TRUE(printer) << "the test prefix cannot print into a file";
  const ZQPageRange ranges[] = {{3, 4}, {1, 1}};
  ASSERT_EQ(S_FALSE, doc->Print(printer, 1, ranges, 2));
  ASSERT_TRUE(PrintEnds());
  PostScriptSummary printed;
  ASSERT_TRUE(PumpUntil([&] {
    printed = ReadPostScript(path);
    return printed.pages == 3;
  }, 30000));
  ASSERT_EQ(3u, printed.pageText.size());
  EXPECT_NE(std::wstring::npos, printed.pageText[0].find(L"last")) << printed.pageText[0];
  EXPECT_NE(std::wstring::npos, printed.pageText[1].find(L"next")) << printed.pageText[1];
  EXPECT_NE(std::wstring::npos, printed.pageText[2].find(L"quick")) << printed.pageText[2];
  EXPECT_NE(std::wstring::npos, printed.pageText[2].find(L"orange")) << printed.pageText[2];
}

// The print copy of a file that needs its password opens on the print worker's thread with
// the password the window thread was given.
TEST_F(PdfPrint, APasswordFilePreviewsAndPrintsFromItsWorkersCopy) {
  notifier.answers = {L"secret-42"};
  Open(L"password.pdf");
  kit::CCreatedDC printer(CreateFilePrinterDC());
  ASSERT_TRUE(printer) << "the test prefix has no file printer";
  ASSERT_EQ(S_OK, doc->GetPrintPreview(2, printer.Get(), 200, 282, 2));
  ASSERT_TRUE(PumpUntil([&] { return notifier.Count("OnPrintPreviewReady") == 1; }));
  EXPECT_TRUE(Near(kPageColours[1], BitmapPixel(notifier.previews.back(), 100, 220)));
  UseMemoryTarget(Caps(600, 800));
  const ZQPageRange ranges[] = {{3, 3}, {1, 1}};
  ASSERT_EQ(S_FALSE, doc->Print(CreateCompatibleDC(nullptr), 2, ranges, 2));
  ASSERT_TRUE(PrintEnds());
  EXPECT_EQ(1, record->docsEnded);
  EXPECT_EQ(1, record->freed);
  ASSERT_EQ(2u, record->pages.size());
  EXPECT_TRUE(Near(kPageColours[2], PixelAt(record->pages[0], 600, 300, 640)));
  EXPECT_TRUE(Near(kPageColours[0], PixelAt(record->pages[1], 600, 300, 640)));
}

// A job or a preview whose work throws is logged; the job is reported ended with its DC freed
// once, the preview hands nothing on; the worker goes on with the next.
TEST_F(PdfPrint, AJobOrPreviewWhoseWorkThrowsIsLoggedAndTheJobReportedEnded) {
  LogCapture log;
  Open(L"pages.pdf");
  UseMemoryTarget(Caps(600, 800));
  const ZQPageRange one[] = {{1, 1}};
  {
    WorkerFault fault(L"print worker", 1);
    ASSERT_EQ(S_FALSE, doc->Print(CreateCompatibleDC(nullptr), 2, one, 1));
    ASSERT_TRUE(PrintEnds());
  }
  EXPECT_EQ(1, record->freed);
  EXPECT_EQ(0, record->docsEnded);
  EXPECT_TRUE(record->pages.empty());
  EXPECT_TRUE(log.Has(L"pdf: the print worker failed on a print job: a fault made by a test"));
  EXPECT_TRUE(log.Has(L"pdf: print job ended, 0 pages"));
  kit::CCreatedDC screen(CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
  {
    WorkerFault fault(L"print worker", 1);
    ASSERT_EQ(S_OK, doc->GetPrintPreview(1, screen.Get(), 200, 282, 1));
    ASSERT_TRUE(PumpUntil([&] { return log.Has(L"pdf: the print worker failed on the preview of page 1"); }));
  }
  Pump(100);
  EXPECT_EQ(0, notifier.Count("OnPrintPreviewReady"));
  ASSERT_EQ(S_OK, doc->GetPrintPreview(1, screen.Get(), 200, 282, 1));
  ASSERT_TRUE(PumpUntil([&] { return notifier.Count("OnPrintPreviewReady") == 1; }));
  record = std::make_shared<JobRecord>();
  UseMemoryTarget(Caps(600, 800));
  ASSERT_EQ(S_FALSE, doc->Print(CreateCompatibleDC(nullptr), 2, one, 1));
  ASSERT_TRUE(PrintEnds());
  EXPECT_EQ(1, record->docsEnded);
  EXPECT_EQ(1u, record->pages.size());
}

// Closed while a job prints, and while a preview's picture waits untaken: every thread of the
// document is joined and the job's DC freed once.
TEST_F(PdfPrint, ADocumentClosedWhileItPrintsLeavesNoThreadRunning) {
  Open(L"pages.pdf");
  TearDown();
  Pump(50);
  SCOPED_TRACE("closed while printing");  // the framework's watching thread starts here
  const int threads = ThreadCount();
  Open(L"slow.pdf");
  UseMemoryTarget(Caps(600, 800));
  kit::CCreatedDC screen(CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
  ASSERT_EQ(S_OK, doc->GetPrintPreview(1, screen.Get(), 200, 282, 1));
  std::vector<ZQPageRange> many(40, ZQPageRange{1, 1});
  ASSERT_EQ(S_FALSE, doc->Print(CreateCompatibleDC(nullptr), 2, many.data(), 40));
  ASSERT_TRUE(PumpUntil([&] { return record->pagesStarted >= 1; }));
  TearDown();
  EXPECT_EQ(1, record->freed);
  EXPECT_EQ(threads, ThreadCount());
}
