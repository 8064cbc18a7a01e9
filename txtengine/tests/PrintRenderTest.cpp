// A print job drawn by the print view on the "print_single.htm" template into a memory print
// device: the printed pages show the lines of their content where the template puts them, a
// shorter page empties the lines of the longer one before it, and a preview is a 32-bpp DIB.
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "print/PrintPageRenderer.h"

namespace {

// Printable 760 x 1040 (zoom 100): the body margins are 0 across and 4 down.
const PrintDeviceCaps kCaps{760, 1040, 794, 1123, 17, 40};
const int kLineHeight = 19;
const int kTextTop = 4 + 40;  // body margin, then the page's top padding
const int kTextLeft = 65;

struct Sink : IPrintRunnerSink {
  std::vector<int> asked;
  std::vector<HRESULT> ended;
  std::vector<std::pair<HBITMAP, int>> thumbnails;
  bool PostContentRequest(int page, bool) override {
    asked.push_back(page);
    return true;
  }
  void PostThumbnail(HBITMAP bitmap, int page) override { thumbnails.push_back({bitmap, page}); }
  void OnJobEnded(HRESULT result) override { ended.push_back(result); }
  ~Sink() override {
    for (auto& t : thumbnails) DeleteObject(t.first);
  }
};

std::unique_ptr<TxtPrintContentRecord> Content(int page, std::vector<const wchar_t*> lines) {
  auto c = std::make_unique<TxtPrintContentRecord>();
  c->contentStyle = L"width:757px;height:1035px;overflow:hidden;font-size:14px;line-height:19px";
  c->containerStyle = L"width:760px";
  c->backgroundStyle = L"width:760px;height:1035px;background-color:#ffffff";
  c->pageStyle = L"text-align:left;width:630px;height:1024px;padding:40px 65px 0 65px";
  c->contentTextStyle = L"width:630px;height:950px";
  c->labelStyle = L"width:630px;font-size:12px;line-height:16px";
  for (const wchar_t* line : lines) c->lines.push_back(line);
  c->label = L"- 1 -";
  c->labelAlignment = 1;
  c->firstPage = page;
  c->textAreaHeight = 950;
  c->lineHeight = kLineHeight;
  return c;
}

int InkInRows(const std::vector<DWORD>& page, int top, int bottom, int left, int right) {
  int ink = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if ((page[static_cast<size_t>(y) * kCaps.horzRes + x] & 0xFFFFFF) != 0xFFFFFF) ++ink;
  return ink;
}

int InkOfLine(const std::vector<DWORD>& page, int line) {
  int top = kTextTop + line * kLineHeight;
  return InkInRows(page, top + 2, top + kLineHeight - 2, kTextLeft, kTextLeft + 630);
}

struct PrintRender : ::testing::Test {
  pvtest::ViewWindow view{760, 1040};
  Sink sink;
  std::unique_ptr<CPrintPageRenderer> renderer;
  std::unique_ptr<CPrintJobRunner> runner;
  void SetUp() override {
    ASSERT_TRUE(view.Load(pvtest::TemplateFolder() + L"\\print_single.htm"));
    renderer = std::make_unique<CPrintPageRenderer>(view.View());
    runner = std::make_unique<CPrintJobRunner>(sink, *renderer);
  }
};

TEST_F(PrintRender, PrintedPagesShowTheirLines) {
  auto device = std::make_unique<CMemoryPrintDevice>(kCaps);
  auto printed = device->GetRecord();
  runner->StartJob(std::move(device), L"book.txt", {{1, 2}});
  runner->OnContent(Content(1, {L"The first line of the book", L"a second one",
                                L"and a third, with more words on it"}));
  runner->OnContent(Content(2, {L"page two has one line"}));
  ASSERT_EQ((std::vector<HRESULT>{S_OK}), sink.ended);
  ASSERT_EQ(2u, printed->pages.size());
  const auto& one = printed->pages[0];
  const auto& two = printed->pages[1];
  for (int line = 0; line < 3; ++line) EXPECT_GT(InkOfLine(one, line), 20) << "line " << line;
  EXPECT_EQ(0, InkOfLine(one, 3));
  EXPECT_EQ(0, InkInRows(one, 0, kTextTop, 0, kCaps.horzRes));  // nothing above the text
  // Page two's one line, and the lines page one left behind emptied.
  EXPECT_GT(InkOfLine(two, 0), 10);
  EXPECT_EQ(0, InkOfLine(two, 1));
  EXPECT_EQ(0, InkOfLine(two, 2));
  // The label below the text area.
  EXPECT_GT(InkInRows(one, kTextTop + 950, kTextTop + 950 + 16, kTextLeft, kTextLeft + 630), 0);
}

TEST_F(PrintRender, APreviewIsAWhite32BppDibWithThePageInIt) {
  pvtest::PumpPending();
  HDC screen = GetDC(nullptr);
  kit::CCreatedDC dc(CreateCompatibleDC(screen));
  ReleaseDC(nullptr, screen);
  HDC raw = dc.Get();
  runner->RequestThumbnail(std::move(dc), 1, 200, 283);
  runner->OnContent(Content(1, {L"The first line of the book", L"a second one"}));
  ASSERT_EQ(1u, sink.thumbnails.size());
  HBITMAP bitmap = sink.thumbnails[0].first;
  ASSERT_NE(nullptr, bitmap);
  EXPECT_EQ(0, GetObjectType(raw));  // the request's DC went with its preview
  DIBSECTION dib = {};
  ASSERT_EQ(static_cast<int>(sizeof(dib)), GetObjectW(bitmap, sizeof(dib), &dib));
  EXPECT_EQ(32, dib.dsBm.bmBitsPixel);
  EXPECT_EQ(200, dib.dsBm.bmWidth);
  EXPECT_EQ(283, dib.dsBm.bmHeight);
  const DWORD* bits = static_cast<const DWORD*>(dib.dsBm.bmBits);
  int ink = 0;
  for (int i = 0; i < 200 * 283; ++i)
    if ((bits[i] & 0xFFFFFF) != 0xFFFFFF) ++ink;
  EXPECT_GT(ink, 0);
  EXPECT_EQ(0xFFFFFFu, bits[0] & 0xFFFFFF);  // the paper's corner stays white
}

}  // namespace
