// Printing a text document through its hidden print window on a print task's thread, with the
// engine's own single-page layout: printed pages show the book's lines (pixels of a memory
// device, or the pages of a PostScript file from the platform's printer driver), previews are
// 32-bpp DIB sections drawn while the reader has already deleted its DC, and every way a print
// window can end (job done, cancel before it is ready, no template, a view-mode switch, the
// document going mid-job) frees the printer DC once and leaves no task running.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeBookBiz.h"
#include "TxtTestSupport.h"
#include "ZVCom.h"
#include "document/TxtDocument.h"
#include "engine/TxtEngine.h"
#include "pages/TxtSinglePageHandler.h"
#include "print/PrintDevice.h"
#include "print/PrintStrategy.h"
#include "tasks/DetachedTasks.h"
#include "view/TxtReaderWebBrowser.h"
#include "zvtests/FilePrinter.h"

namespace {

// Printable 760 x 1040 at zoom 100: the page's text column starts 65 px from the left.
const PrintDeviceCaps kCaps{760, 1040, 794, 1123, 17, 40};
const RECT kTextColumn = {60, 0, 220, 1000};  // left of the centred page label
const int kBookLines = 130;

// Runs of rows holding ink inside area: one per printed line of short text.
int InkBands(const std::vector<DWORD>& pixels, int width, const RECT& area) {
  int bands = 0;
  bool inBand = false;
  for (int y = area.top; y < area.bottom; ++y) {
    bool ink = false;
    for (int x = area.left; x < area.right && !ink; ++x)
      ink = (pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF) != 0xFFFFFF;
    if (ink && !inBand) ++bands;
    inBand = ink;
  }
  return bands;
}

// The pixels of a 32-bpp DIB section, or nothing when the bitmap is not one.
std::vector<DWORD> DibPixels(HBITMAP bitmap, int* width, int* height) {
  DIBSECTION dib = {};
  if (GetObjectW(bitmap, sizeof(dib), &dib) != sizeof(dib) || dib.dsBm.bmBitsPixel != 32 ||
      !dib.dsBm.bmBits)
    return {};
  *width = dib.dsBm.bmWidth;
  *height = dib.dsBm.bmHeight;
  const DWORD* bits = static_cast<const DWORD*>(dib.dsBm.bmBits);
  return std::vector<DWORD>(bits, bits + static_cast<size_t>(*width) * *height);
}

HDC NewReaderDc() {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  return dc;
}

class PrintWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_base = LoadLibraryW(L"ZVComBase.dll");
    ASSERT_NE(nullptr, m_base);
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(m_base, path, MAX_PATH);
    ZVGetFactory()->RegisterModules(path, nullptr);
    std::wstring data(path);
    data = data.substr(0, data.rfind(L'\\')) + L"\\ZQDataVesp.dll";
    ZVGetFactory()->RegisterModules(data.c_str(), nullptr);
    m_parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, m_parent);
    // Jobs draw on memory devices; each keeps what was printed for the test to read.
    SetPrintDeviceMaker([this](kit::CCreatedDC printer) -> std::unique_ptr<IPrintDevice> {
      printers.push_back(printer.Get());
      auto device = std::make_unique<CMemoryPrintDevice>(kCaps);
      records.push_back(device->GetRecord());
      return device;
    });
    std::string text;
    for (int i = 1; i <= kBookLines; ++i) text += "Line " + std::to_string(i) + "\r\n";
    WriteBytes(dir / L"lines.txt", text);
    m_text = text;
  }
  void TearDown() override {
    doc = CZVPtr<IZQDocument>();
    PumpPending();
    SetPrintDeviceMaker(nullptr);
    OverridePrintTemplatePath(CWString());
    if (m_parent) DestroyWindow(m_parent);
  }

  // Opens the book in single-page view and waits until it is wholly split.
  void OpenBook() {
    CZQOpenRecord record;
    record.notifier = biz.Notifier();
    record.parent = m_parent;
    CZQTxtFactoryImpl* factory = nullptr;
    CZVObject<CZQTxtFactoryImpl>::Create(&factory);
    factory->AddRef();
    IZQDocument* raw = nullptr;
    ASSERT_EQ(S_OK, factory->CreateDocument((dir / L"lines.txt").c_str(), m_parent,
                                            record.Record(), &raw));
    factory->Release();
    doc.Attach(raw);
    doc->SetViewRect(RECT{0, 0, 900, 700});
    doc->SetPageMode(ZQ_PAGEMODE_SINGLE);
    doc->SetActionMode(0);
    ASSERT_TRUE(PumpUntil([&] { return View().IsLayoutComplete(); }, 10000));
  }
  CTxtReaderWebBrowser& View() { return static_cast<CZQTxtImpl*>(doc.p)->View(); }
  CTxtSinglePageHandler* Layout() {
    return static_cast<CTxtSinglePageHandler*>(View().GetHandler());
  }
  // The lines of a page: each line of the book is one line of a page.
  int LinesOfPage(int page) {
    const int start = page > 1 ? Layout()->GetPageEndOffset(page - 1) + 1 : 0;
    const int end = Layout()->GetPageEndOffset(page);
    int lines = 0;
    for (int i = start; i <= end && i < static_cast<int>(m_text.size()); ++i)
      lines += m_text[i] == '\n';
    return lines;
  }
  // The number of the book line a page begins with (lines count from 1).
  int FirstLineOfPage(int page) {
    const int start = page > 1 ? Layout()->GetPageEndOffset(page - 1) + 1 : 0;
    int line = 1;
    for (int i = 0; i < start && i < static_cast<int>(m_text.size()); ++i) line += m_text[i] == '\n';
    return line;
  }
  static size_t PrintTasksRunning() {
    CTxtEngine* engine = CTxtEngine::Current();
    return engine ? engine->PrintTasks().RunningCount() + engine->PrintTasks().WaitingCount() : 0;
  }
  // Asks for a preview with a DC deleted right after the call, as the reader does.
  HRESULT Preview(int page, int width, int height) {
    HDC dc = NewReaderDc();
    const HRESULT hr = doc->GetPrintPreview(page, dc, width, height, 0);
    DeleteDC(dc);
    return hr;
  }
  bool WaitForPreviews(size_t count) {
    return PumpUntil([&] { return biz.previews.size() >= count; }, 10000);
  }
  bool WaitUntilNotPrinting() {
    return PumpUntil([&] {
      int busy = 1;
      doc->IsPrinting(&busy);
      return busy == 0 && PrintTasksRunning() == 0;
    }, 10000);
  }

  HMODULE m_base = nullptr;
  HWND m_parent = nullptr;
  TempFolder dir;
  std::string m_text;
  FakeBookBiz biz;
  CZVPtr<IZQDocument> doc;
  std::vector<HDC> printers;
  std::vector<std::shared_ptr<CMemoryPrintDevice::Record>> records;
};

TEST_F(PrintWindowTest, PreviewThenAJobWhosePagesShowTheBooksLines) {
  OpenBook();
  int pages = 0;
  doc->GetPageCount(&pages);
  ASSERT_GE(pages, 3);
  ASSERT_GT(LinesOfPage(1), LinesOfPage(pages)) << "the last page is a short one";

  // No print window yet: the job fails visibly and its DC is gone all the same.
  const ZQPageRange ranges[] = {{1, 1}, {pages, pages}};
  HDC early = NewReaderDc();
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_NOT_READY), doc->Print(early, 1, ranges, 2));
  EXPECT_EQ(0u, GetObjectType(early));

  // The first preview starts the print window; the reader's DC is deleted on return.
  EXPECT_EQ(S_OK, Preview(1, 200, 283));
  ASSERT_TRUE(WaitForPreviews(1));
  int w = 0, h = 0;
  std::vector<DWORD> thumb = DibPixels(biz.previews[0], &w, &h);
  ASSERT_FALSE(thumb.empty()) << "a 32-bpp DIB section";
  EXPECT_EQ(200, w);
  EXPECT_EQ(283, h);
  EXPECT_GT(InkBands(thumb, w, RECT{0, 0, w, h}), 5) << "the page's lines, scaled down";
  EXPECT_EQ(0xFFFFFFu, thumb[0] & 0xFFFFFF) << "white paper";

  // The job: pages 1 and the last, in that order, then the window ends.
  HDC printer = NewReaderDc();
  EXPECT_EQ(S_FALSE, doc->Print(printer, 1, ranges, 2));
  int busy = 0;
  doc->IsPrinting(&busy);
  EXPECT_EQ(1, busy);
  EXPECT_EQ(E_NOTIMPL, Preview(2, 200, 283)) << "no preview while a job prints";
  ASSERT_TRUE(WaitUntilNotPrinting());
  ASSERT_EQ(1u, records.size());
  const CMemoryPrintDevice::Record& printed = *records[0];
  EXPECT_EQ(1, printed.docsStarted);
  EXPECT_EQ(1, printed.docsEnded);
  EXPECT_FALSE(printed.aborted);
  ASSERT_EQ(2u, printed.pages.size());
  EXPECT_EQ(LinesOfPage(1), InkBands(printed.pages[0], kCaps.horzRes, kTextColumn));
  EXPECT_EQ(LinesOfPage(pages), InkBands(printed.pages[1], kCaps.horzRes, kTextColumn));
  EXPECT_EQ(0u, GetObjectType(printer)) << "the printer DC went with its job";
  EXPECT_EQ(1u, biz.previews.size()) << "nothing of the job came back as a preview";

  // After the job a new print window serves previews again.
  EXPECT_EQ(S_OK, Preview(pages, 100, 141));
  ASSERT_TRUE(WaitForPreviews(2));
  EXPECT_FALSE(DibPixels(biz.previews[1], &w, &h).empty());
  EXPECT_EQ(100, w);
}

TEST_F(PrintWindowTest, EarlyAndOverlappingPreviewsKeepTheirOwnSize) {
  OpenBook();
  // Two requests before the window is ready: the second replaces the first.
  EXPECT_EQ(S_OK, Preview(1, 120, 170));
  EXPECT_EQ(S_OK, Preview(2, 60, 85));
  ASSERT_TRUE(WaitForPreviews(1));
  // Then two at once to a ready window: each comes back at its own size, in order.
  ASSERT_TRUE(View().GetPrintWindow());
  EXPECT_EQ(S_OK, Preview(1, 80, 113));
  EXPECT_EQ(S_OK, Preview(3, 90, 127));
  ASSERT_TRUE(WaitForPreviews(3));
  PumpUntil([] { return false; }, 100);
  ASSERT_EQ(3u, biz.previews.size()) << "the replaced request never came back";
  const int widths[] = {60, 80, 90};
  for (int i = 0; i < 3; ++i) {
    int w = 0, h = 0;
    EXPECT_FALSE(DibPixels(biz.previews[i], &w, &h).empty());
    EXPECT_EQ(widths[i], w) << i;
  }
}

TEST_F(PrintWindowTest, APreviewAskedJustBeforeAJobStaysAPreview) {
  OpenBook();
  int pages = 0;
  doc->GetPageCount(&pages);
  EXPECT_EQ(S_OK, Preview(1, 50, 70));
  ASSERT_TRUE(WaitForPreviews(1));
  // Both reach the print window before it has answered either.
  EXPECT_EQ(S_OK, Preview(pages, 60, 85));
  const ZQPageRange range = {1, 1};
  EXPECT_EQ(S_FALSE, doc->Print(NewReaderDc(), 1, &range, 1));
  ASSERT_TRUE(WaitUntilNotPrinting());
  ASSERT_TRUE(WaitForPreviews(2));
  int w = 0, h = 0;
  EXPECT_FALSE(DibPixels(biz.previews[1], &w, &h).empty());
  EXPECT_EQ(60, w);
  ASSERT_EQ(1u, records.size());
  ASSERT_EQ(1u, records[0]->pages.size()) << "only the job's page was printed";
  EXPECT_EQ(LinesOfPage(1), InkBands(records[0]->pages[0], kCaps.horzRes, kTextColumn));
}

TEST_F(PrintWindowTest, RefusalsAndEndsLeaveNoTaskAndNoDc) {
  OpenBook();
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  // Each case leaves no print task running, no preview and no busy flag.
  const Case cases[] = {
      {"cancel before the window is ready",
       [&] {
         EXPECT_EQ(S_OK, Preview(1, 50, 70));
         EXPECT_EQ(S_FALSE, doc->CancelPrintPreview());
         EXPECT_EQ(0u, PrintTasksRunning()) << "stopped at once";
         EXPECT_EQ(0, detachedtasks::Count()) << "its loop ended: nothing left running";
         EXPECT_FALSE(View().HasPendingThumbnail());
       }},
      {"cancel of a ready window",
       [&] {
         EXPECT_EQ(S_OK, Preview(1, 50, 70));
         ASSERT_TRUE(WaitForPreviews(biz.previews.size() + 1));
         biz.previews.pop_back();  // still the fake's to delete
         EXPECT_EQ(S_FALSE, doc->CancelPrintPreview());
         EXPECT_EQ(nullptr, View().GetPrintWindow());
       }},
      {"no print template",
       [&] {
         OverridePrintTemplatePath((dir / L"gone.htm").c_str());
         EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), Preview(1, 50, 70));
         OverridePrintTemplatePath(CWString());
       }},
      {"page 0 and no size",
       [&] {
         EXPECT_EQ(E_NOTIMPL, Preview(0, 50, 70));
         EXPECT_EQ(E_NOTIMPL, Preview(1, 0, 70));
       }},
      {"a mode switch during a job",
       [&] {
         EXPECT_EQ(S_OK, Preview(1, 50, 70));
         ASSERT_TRUE(WaitForPreviews(biz.previews.size() + 1));
         biz.previews.pop_back();
         HDC printer = NewReaderDc();
         const ZQPageRange all = {1, 1000};
         EXPECT_EQ(S_FALSE, doc->Print(printer, 1, &all, 1));
         doc->SetPageMode(ZQ_PAGEMODE_DOUBLE);
         PumpPending();
         EXPECT_EQ(0u, GetObjectType(printer)) << "the aborted job's DC is gone";
         // The window may end before it has taken the job (then its record and DC are freed).
         EXPECT_TRUE(records.empty() || records.back()->aborted);
         // Double pages never print: refused, and the DC is still taken care of.
         EXPECT_EQ(E_NOTIMPL, Preview(1, 50, 70));
         HDC refused = NewReaderDc();
         EXPECT_EQ(E_NOTIMPL, doc->Print(refused, 1, &all, 1));
         EXPECT_EQ(0u, GetObjectType(refused));
         doc->SetPageMode(ZQ_PAGEMODE_SINGLE);
         PumpUntil([&] { return View().IsLayoutComplete(); }, 10000);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t previews = biz.previews.size();
    c.act();
    EXPECT_TRUE(WaitUntilNotPrinting());
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(previews, biz.previews.size());
  }
}

TEST_F(PrintWindowTest, TheDocumentGoingMidJobStopsTheWindowAndFreesItsDc) {
  OpenBook();
  EXPECT_EQ(S_OK, Preview(1, 50, 70));
  ASSERT_TRUE(WaitForPreviews(1));
  HDC printer = NewReaderDc();
  const ZQPageRange all = {1, 1000};
  EXPECT_EQ(S_FALSE, doc->Print(printer, 1, &all, 1));
  doc = CZVPtr<IZQDocument>();
  EXPECT_EQ(0u, GetObjectType(printer));
  EXPECT_EQ(0u, PrintTasksRunning());
  EXPECT_EQ(0, detachedtasks::Count()) << "the window's thread ended, neither killed nor left";
  // Taken by the window or still queued to it when it ended: aborted either way.
  ASSERT_GE(1u, records.size());
  if (!records.empty()) EXPECT_TRUE(records[0]->aborted);
}

TEST_F(PrintWindowTest, ForeignPointersInPrintMessagesAreIgnored) {
  OpenBook();
  HWND view = View().m_hWnd;
  TxtPrintThumbnailResult stranger;
  stranger.bitmap = reinterpret_cast<HBITMAP>(0x1234);
  PostMessageW(view, MessagePrintThumbnailReady, reinterpret_cast<WPARAM>(&stranger), 0);
  PostMessageW(view, MessagePreparePrintContent, 0x5678, 0);
  PostMessageW(view, MessagePrintWindowPrepared, 0x9abc, 0);
  PostMessageW(view, MessagePrintWindowPrepared, reinterpret_cast<WPARAM>(m_parent), 0);
  PumpPending();
  EXPECT_TRUE(biz.previews.empty());
  EXPECT_EQ(nullptr, View().GetPrintWindow()) << "only the view's own print window is taken";
}

// The platform's PostScript printer driver, printing to a file.
TEST_F(PrintWindowTest, ARealPrinterPrintsTheJobToAFile) {
  HDC probe = CreateFilePrinterDC();
  if (!probe) GTEST_SKIP() << "no printer can be defined on this platform";
  DeleteDC(probe);
  const std::wstring output = dir / L"job.ps";
  SetPrintDeviceMaker([&](kit::CCreatedDC printer) -> std::unique_ptr<IPrintDevice> {
    return std::make_unique<CPrinterDcDevice>(std::move(printer), output.c_str());
  });
  OpenBook();
  EXPECT_EQ(S_OK, Preview(1, 50, 70));
  ASSERT_TRUE(WaitForPreviews(1));
  HDC printer = CreateFilePrinterDC();
  const ZQPageRange ranges[] = {{2, 3}};
  EXPECT_EQ(S_FALSE, doc->Print(printer, 1, ranges, 1));
  ASSERT_TRUE(WaitUntilNotPrinting());
  EXPECT_EQ(0u, GetObjectType(printer));
  PostScriptSummary ps = ReadPostScript(output);
  EXPECT_TRUE(ps.isPostScript);
  ASSERT_EQ(2, ps.pages);
  // Each page draws its own lines in order, then its label.
  for (int page = 2; page <= 3; ++page) {
    std::wstring expected;
    for (int line = FirstLineOfPage(page); line < FirstLineOfPage(page) + LinesOfPage(page); ++line)
      expected += L"Line " + std::to_wstring(line);
    const std::wstring& drawn = ps.pageText[page - 2];
    EXPECT_EQ(expected, drawn.substr(0, expected.size()));
    EXPECT_NE(std::wstring::npos, drawn.find(std::to_wstring(page), expected.size()))
        << "the page's label";
  }
}

}  // namespace
