// The PDF engine against files of known shape: the factory's content test, the reading road
// (positions, page turns, two pages, fit, rotation), thumbnails, the outline as chapters,
// passwords, and damaged or extreme files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PDFDoc.h"
#include "PdfTestSupport.h"
#include "WindowShot.h"
#include "ZQDocTypes.h"
#include "ZQPosition.h"
#include "ZVFactory.h"
#include "document/PdfDocument.h"
#include "library/PdfFile.h"
#include "library/PdfLibrary.h"
#include "render/PageRenderer.h"
#include "view/BusyMark.h"
#include "zvtests/ProgramModules.h"

namespace {

const COLORREF kPageColours[] = {RGB(204, 51, 51), RGB(51, 153, 51), RGB(51, 77, 204),
                                 RGB(230, 179, 26)};

bool Near(COLORREF a, COLORREF b) {
  return abs(GetRValue(a) - GetRValue(b)) < 24 && abs(GetGValue(a) - GetGValue(b)) < 24 &&
         abs(GetBValue(a) - GetBValue(b)) < 24;
}

std::wstring PositionText(IZQDocument* doc) {
  CZVPtr<IZVString> text;
  text.CreateInstance(3);
  doc->GetPositionString(text.p, nullptr);
  return text->GetString();
}

RECT PageRect(IZQDocument* doc) {
  RECT r = {};
  EXPECT_EQ(S_OK, doc->GetPageRect(&r));
  return r;
}

class PdfEngine : public ::testing::Test {
 protected:
  void Open(const wchar_t* name, const wchar_t* position = nullptr) {
    HRESULT hr = E_FAIL;
    doc = OpenPdf(Fixture(name), host.Get(), notifier.Notifier(), &hr, position);
    ASSERT_EQ(S_OK, hr) << "opening " << std::string(name, name + wcslen(name));
    ASSERT_TRUE(doc);
    pdf = static_cast<CZQPdfImpl*>(doc.p);
    Pump(0);
  }
  bool Rendered() {
    return PumpUntil([&] { return pdf->ShownPagesReady(); });
  }
  void TearDown() override {
    if (doc) doc->SetFrameNotifier(nullptr);
    doc.Release();
  }

  HostWindow host;
  ScriptedNotifier notifier;
  CZVPtr<IZQDocument> doc;
  CZQPdfImpl* pdf = nullptr;
};

// ---- the factory finds PDF files by their content ----

TEST(PdfFactory, TakesFilesThatArePdfByTheirContentWhateverTheirName) {
  HostWindow host;
  struct Case {
    const wchar_t* file;
    HRESULT expected;
  } cases[] = {
      {L"pages.pdf", S_OK},
      {L"pdf-named.txt", S_OK},
      {L"text-named.pdf", E_NOTIMPL},
      {L"empty.pdf", E_NOTIMPL},
      {L"garbage.pdf", E_NOTIMPL},
      {L"no-such-file.pdf", E_NOTIMPL},
  };
  for (const Case& c : cases) {
    HRESULT hr = E_FAIL;
    CZVPtr<IZQDocument> doc = OpenPdf(Fixture(c.file), host.Get(), nullptr, &hr);
    EXPECT_EQ(c.expected, hr) << std::string(c.file, c.file + wcslen(c.file));
    EXPECT_EQ(c.expected == S_OK, static_cast<bool>(doc));
  }
}

TEST(PdfFactory, TheModuleListsItUnderThePdfCategory) {
  IZVFactory* factory = RegisterProgramModules({L"ZQPdfVesp.dll"});
  ASSERT_TRUE(factory);
  const unsigned id = factory->FindFirstClassByCategory(2);
  ASSERT_NE(0u, id);
  CZVPtr<IZQDocumentFactory> made;
  ASSERT_EQ(S_OK, made.CreateInstance(id));
  HostWindow host;
  ZQOpenParams params = {sizeof(ZQOpenParams), nullptr, nullptr, nullptr, host.Get(),
                         nullptr, nullptr, nullptr, nullptr};
  IZQDocument* out = nullptr;
  EXPECT_EQ(E_NOTIMPL, made->CreateDocument(Fixture(L"text-named.pdf").c_str(), host.Get(), params, &out));
  EXPECT_EQ(nullptr, out);
  ASSERT_EQ(S_OK, made->CreateDocument(Fixture(L"pages.pdf").c_str(), host.Get(), params, &out));
  int count = 0;
  out->GetPageCount(&count);
  EXPECT_EQ(12, count);
  out->Release();
}

// ---- reading ----

TEST_F(PdfEngine, PositionsRoundTripThroughTheirText) {
  Open(L"pages.pdf");
  int count = 0;
  doc->GetPageCount(&count);
  EXPECT_EQ(12, count);
  EXPECT_EQ(L"page=1,offset=1,fileindex=0,currentpos=0", PositionText(doc.p));
  doc->SetZoom(100, nullptr);
  for (int i = 0; i < 3; ++i) doc->NextPage();
  doc->ScrollBy(-5);  // 200 pixels down the page
  const std::wstring text = PositionText(doc.p);
  ZQPosition pos = {};
  ASSERT_TRUE(ZQParsePosition(text.c_str(), &pos));
  EXPECT_EQ(4, pos.page);
  EXPECT_GT(pos.currentpos, 0);
  doc->FirstPage();
  doc->SetZoom(150, nullptr);  // another zoom: the place inside the page is kept in proportion
  doc->GotoPositionString(text.c_str());
  ZQPosition back = {};
  ASSERT_TRUE(ZQParsePosition(PositionText(doc.p).c_str(), &back));
  EXPECT_EQ(4, back.page);
  EXPECT_NEAR(pos.currentpos, back.currentpos, 10) << "within a pixel of the page";
  int scroll[2] = {};
  doc->GetScrollPos(scroll);
  EXPECT_NEAR(300, scroll[1], 2);
  // At the same zoom the text comes back exactly.
  const std::wstring again = PositionText(doc.p);
  doc->FirstPage();
  doc->GotoPositionString(again.c_str());
  EXPECT_EQ(again, PositionText(doc.p));
  // A chapter's position is its page.
  doc->GotoOffsetString(L"9");
  doc->GetPosition(&pos);
  EXPECT_EQ(9, pos.page);
  doc->GotoOffsetString(L"0");
  doc->GetPosition(&pos);
  EXPECT_EQ(1, pos.page);
}

TEST_F(PdfEngine, OpensAtTheGivenPosition) {
  Open(L"pages.pdf", L"page=7,offset=7,fileindex=0,currentpos=0");
  ZQPosition pos = {};
  doc->GetPosition(&pos);
  EXPECT_EQ(7, pos.page);
}

TEST_F(PdfEngine, PageTurnsReportOnceEachAndStopAtTheEnds) {
  Open(L"pages.pdf");
  Pump(50);
  const int before = notifier.Count("OnPageChanged");
  doc->NextPage();
  doc->NextPage();
  doc->PrevPage();
  EXPECT_EQ(before + 3, notifier.Count("OnPageChanged"));
  doc->FirstPage();
  doc->PrevPage();  // already at the start: nothing changes, nothing is told
  EXPECT_EQ(before + 4, notifier.Count("OnPageChanged"));
  doc->LastPage();
  doc->NextPage();
  EXPECT_EQ(before + 5, notifier.Count("OnPageChanged"));
  ZQPosition pos = {};
  doc->GetPosition(&pos);
  EXPECT_EQ(12, pos.page);
  // Lines past the bottom of a page go on to the next one; past the top, back.
  doc->FirstPage();
  doc->SetZoom(100, nullptr);
  doc->GetPosition(&pos);
  for (int i = 0; i < 20 && pos.page == 1; ++i) {
    doc->ScrollBy(-1);
    doc->GetPosition(&pos);
  }
  EXPECT_EQ(2, pos.page);
  int top[2] = {};
  doc->GetScrollPos(top);
  EXPECT_EQ(0, top[1]) << "at the top of the next page";
  doc->ScrollBy(1);
  doc->GetPosition(&pos);
  EXPECT_EQ(1, pos.page);
  int extent[2] = {}, scroll[2] = {};
  doc->GetDocumentExtent(extent);
  doc->GetScrollPos(scroll);
  EXPECT_EQ(extent[1] - 700, scroll[1]) << "back at the bottom of the page before";
}

TEST_F(PdfEngine, TwoPageModeTurnsBySpreads) {
  Open(L"pages.pdf");
  doc->SetPageMode(ZQ_PAGEMODE_DOUBLE);
  doc->SetFitMode(ZQ_FIT_WIDTH);
  doc->GotoPosition(ZQPosition{4, 0, 0, 0});
  ZQPosition pos = {};
  doc->GetPosition(&pos);
  EXPECT_EQ(3, pos.page) << "the left page of the spread";
  doc->NextPage();
  doc->GetPosition(&pos);
  EXPECT_EQ(5, pos.page);
  // Fit width: two A4 pages with the margins and the gap across 900 pixels at 54 %.
  int zoom = 0;
  doc->GetZoom(&zoom);
  EXPECT_EQ(54, zoom);
  const RECT r = PageRect(doc.p);
  EXPECT_EQ(17, r.left);
  EXPECT_EQ(883, r.right);
  EXPECT_EQ(47, r.top);
  EXPECT_EQ(653, r.bottom);
}

TEST_F(PdfEngine, FitAndRotationGiveTheExpectedPageRectangles) {
  Open(L"pages.pdf");
  struct Step {
    const char* what;
    int fit;    // 0: leave
    int turn;   // -1 none, 0 clockwise, 1 anticlockwise
    int zoom;
    RECT rect;
  } steps[] = {
      {"fit width", ZQ_FIT_WIDTH, -1, 110, {13, 10, 886, 1245}},
      {"fit page", ZQ_FIT_PAGE, -1, 60, {212, 13, 688, 687}},
      {"turned clockwise", 0, 0, 78, {12, 40, 888, 659}},
      {"turned back", 0, 1, 60, {212, 13, 688, 687}},
  };
  for (const Step& s : steps) {
    if (s.fit) doc->SetFitMode(s.fit);
    if (s.turn >= 0) doc->Rotate(s.turn, 0);
    int zoom = 0;
    doc->GetZoom(&zoom);
    EXPECT_EQ(s.zoom, zoom) << s.what;
    const RECT r = PageRect(doc.p);
    EXPECT_TRUE(EqualRect(&r, &s.rect)) << s.what << ": " << r.left << "," << r.top << ","
                                        << r.right << "," << r.bottom;
  }
  // The fit holds while the window changes size.
  doc->SetViewRect(RECT{0, 0, 600, 900});
  int zoom = 0;
  doc->GetZoom(&zoom);
  EXPECT_EQ(static_cast<int>((600 - 20) * 75.0 / 595), zoom);
  // The reader's zoom list merges what the engine says fits.
  int request[14] = {1, 0, 2, 600, 900};
  int fit = 0;
  ASSERT_EQ(S_OK, doc->ComputeFitZoom(reinterpret_cast<ZQFitRequest*>(request), &fit));
  EXPECT_EQ(73, fit);
  // A zoom of the reader's own ends the fit.
  doc->SetZoom(100, nullptr);
  doc->SetViewRect(RECT{0, 0, 900, 700});
  doc->GetZoom(&zoom);
  EXPECT_EQ(100, zoom);
}

TEST_F(PdfEngine, ThePageShowsItsPictureAndTheDeskAroundIt) {
  Open(L"pages.pdf");
  doc->SetDeskColor(RGB(0x82, 0x91, 0x9F));
  doc->SetZoom(50, nullptr);
  // Before its picture arrives the page is there in its paper colour, never a blank window.
  WindowPicture early(pdf->ViewWindow());
  EXPECT_EQ(RGB(0x82, 0x91, 0x9F), early.At(100, 350));
  ASSERT_TRUE(Rendered());
  WindowPicture first(pdf->ViewWindow());
  EXPECT_EQ(RGB(0x82, 0x91, 0x9F), first.At(100, 350));
  EXPECT_EQ(RGB(255, 255, 255), first.At(560, 200));
  EXPECT_TRUE(Near(kPageColours[0], first.At(450, 500))) << std::hex << first.At(450, 500);
  doc->NextPage();
  ASSERT_TRUE(Rendered());
  WindowPicture second(pdf->ViewWindow());
  EXPECT_TRUE(Near(kPageColours[1], second.At(450, 500))) << std::hex << second.At(450, 500);
  EXPECT_GE(notifier.Count("OnPageShown"), 2);
  EXPECT_EQ(1, notifier.Count("OnOpenStatistics"));
}

// ---- thumbnails ----

TEST_F(PdfEngine, ThumbnailsComeOneAPageAtTheRequestedSize) {
  Open(L"pages.pdf");
  ASSERT_EQ(S_OK, doc->SetThumbnailSize(94, 120));
  CZVPtr<IZVList> list;
  ASSERT_EQ(S_OK, doc->GetThumbnailList(list.Receive(), -1));
  ASSERT_EQ(12u, list->GetCount());
  doc->GetThumbnailList(nullptr, 9);  // a page far from the reading place, asked for itself
  ASSERT_TRUE(PumpUntil([&] {
    for (const auto& c : notifier.calls)
      if (c.name == "OnThumbnailReady" && c.a == 9) return true;
    return false;
  }));
  CZVPtr<IZVInterface> item;
  ASSERT_EQ(S_OK, list->GetAt(9, item.Receive()));
  CZVPtr<IZQDocumentThumbnail> thumb;
  thumb.QueryFrom(item.p);
  ASSERT_TRUE(thumb);
  // An A4 page in a 94 x 120 box: as high as the box, as wide as its proportion gives.
  EXPECT_EQ(120, thumb->GetHeight());
  EXPECT_EQ(85, thumb->GetWidth());
  BITMAP info = {};
  ASSERT_TRUE(GetObjectW(thumb->GetBitmap(), sizeof(info), &info));
  EXPECT_EQ(85, info.bmWidth);
  // A click on a thumbnail goes to its page; the frame record follows.
  doc->GotoPosition(ZQPosition{10, 0, 0, 0});
  int frame[7] = {};
  ASSERT_EQ(S_OK, doc->GetThumbnailInfo(frame));
  EXPECT_EQ(10, frame[0]);
  EXPECT_GT(frame[1], 0);
  // With the page's thumbnail there, the record counts sixteenths of its pixels: the reader's
  // integer scale (page size / thumbnail size) is exact at any zoom, the page wholly seen at 30 %
  // and its top part at 200 %.
  doc->SetZoom(30, nullptr);
  ASSERT_EQ(S_OK, doc->GetThumbnailInfo(frame));
  EXPECT_EQ((std::vector<int>{10, 85 * 16, 120 * 16, 0, 0, 85 * 16, 120 * 16}),
            std::vector<int>(frame, frame + 7));
  doc->SetZoom(200, nullptr);
  ASSERT_EQ(S_OK, doc->GetThumbnailInfo(frame));
  const RECT page = pdf->Layout().PageRect(9);
  EXPECT_EQ(85 * 16, frame[1]);
  EXPECT_EQ(0, frame[4]);
  EXPECT_NEAR(120.0 * 16 * (700 - page.top) / (page.bottom - page.top), frame[6], 1.0);
  // A turn outdates the pictures: they are made again when asked.
  doc->Rotate(0, 0);
  item.Release();
  ASSERT_EQ(S_OK, list->GetAt(9, item.Receive()));
  EXPECT_FALSE(item);
}

TEST_F(PdfEngine, TheWantedListsThumbnailsAreMadeNearestTheReadingPlaceFirst) {
  Open(L"pages.pdf");
  ASSERT_TRUE(Rendered());
  // The page change holds the thumbnail worker until the window has painted, so every request
  // is queued before the first is made.
  doc->GotoPosition(ZQPosition{6, 0, 0, 0});
  ASSERT_EQ(S_OK, doc->GetThumbnailList(nullptr, -1));
  std::vector<int> made;
  ASSERT_TRUE(PumpUntil([&] {
    made.clear();
    for (const auto& c : notifier.calls)
      if (c.name == "OnThumbnailReady") made.push_back(c.a);
    return made.size() >= 12;
  }));
  EXPECT_EQ((std::vector<int>{5, 4, 6, 3, 7, 2, 8, 1, 9, 0, 10, 11}), made);
}

// ---- the outline ----

std::vector<std::wstring> Titles(IZVTree* tree, IZVInterface* first, int depth) {
  std::vector<std::wstring> out;
  CZVPtr<IZVInterface> node(first);
  while (node) {
    CZVPtr<IZQDocumentCategory> heading;
    heading.QueryFrom(node.p);
    out.push_back(std::wstring(depth, L'>') + heading->GetTitle() + L"@" + heading->GetPosition());
    CZVPtr<IZVInterface> child;
    if (SUCCEEDED(tree->GetFirstChild(node.p, child.Receive())) && child) {
      for (const std::wstring& t : Titles(tree, child.p, depth + 1)) out.push_back(t);
    }
    CZVPtr<IZVInterface> next;
    if (FAILED(tree->GetNextSibling(node.p, next.Receive()))) next.Release();
    node = next;
  }
  return out;
}

TEST_F(PdfEngine, TheOutlineIsTheNestedChapterList) {
  Open(L"pages.pdf");
  CZVPtr<IZVTree> tree;
  ASSERT_EQ(S_OK, doc->GetChapterList(tree.Receive()));
  CZVPtr<IZVInterface> root;
  ASSERT_EQ(S_OK, tree->GetRoot(root.Receive()));
  const std::vector<std::wstring> expected = {
      L"Chapter 1 第一章@1", L">Section 1.1@2", L">Section 1.2@3,997", L"Chapter 2 第二章@6",
      L">Section 2.1@7", L">>Item 2.1.1@8", L"Chapter 3 第三章@11"};
  EXPECT_EQ(expected, Titles(tree.p, root.p, 0));
  doc->GotoPosition(ZQPosition{9, 0, 0, 0});
  EXPECT_EQ(L"Item 2.1.1", notifier.lastChapterTitle);
  doc->GotoOffsetString(L"6");
  EXPECT_EQ(L"Chapter 2 第二章", notifier.lastChapterTitle);
  // An item that points into its page brings that place to the view's top.
  ZQPosition at = {};
  doc->GotoOffsetString(L"3,997");
  doc->GetPosition(&at);
  EXPECT_EQ(3, at.page);
  EXPECT_NEAR(997, at.currentpos, 10);
}

TEST_F(PdfEngine, NoOutlineGivesAnEmptyListAndALoopingOneEnds) {
  Open(L"no-outline.pdf");
  CZVPtr<IZVTree> tree;
  ASSERT_EQ(S_OK, doc->GetChapterList(tree.Receive()));
  CZVPtr<IZVInterface> root;
  EXPECT_TRUE(FAILED(tree->GetRoot(root.Receive())));
  TearDown();
  Open(L"outline-loop.pdf");
  tree.Release();
  ASSERT_EQ(S_OK, doc->GetChapterList(tree.Receive()));
  ASSERT_EQ(S_OK, tree->GetRoot(root.Receive()));
  const std::vector<std::wstring> titles = Titles(tree.p, root.p, 0);
  EXPECT_EQ(3u, titles.size());
}

// ---- passwords ----

TEST_F(PdfEngine, APasswordIsAskedForUntilItIsRightOrTheUserCancels) {
  struct Case {
    const char* what;
    std::vector<std::wstring> answers;
    HRESULT result;
    int asked;
    int wrong;
  } cases[] = {
      {"right", {L"secret-42"}, S_OK, 1, 0},
      {"wrong, then right", {L"guess", L"secret-42"}, S_OK, 2, 1},
      {"cancel", {}, ZQ_E_OPEN_CANCELLED, 1, 0},
      {"wrong, then cancel", {L"guess"}, ZQ_E_OPEN_CANCELLED, 2, 1},
  };
  for (const Case& c : cases) {
    ScriptedNotifier asker;
    asker.answers.assign(c.answers.begin(), c.answers.end());
    HRESULT hr = E_FAIL;
    CZVPtr<IZQDocument> opened = OpenPdf(Fixture(L"password.pdf"), host.Get(), asker.Notifier(), &hr);
    EXPECT_EQ(c.result, hr) << c.what;
    EXPECT_EQ(c.result == S_OK, static_cast<bool>(opened)) << c.what;
    EXPECT_EQ(c.asked, asker.asked) << c.what;
    EXPECT_EQ(c.wrong, asker.Count("OnError")) << c.what;
    if (c.wrong) EXPECT_EQ(ZQ_ERROR_WRONG_PASSWORD, asker.Last("OnError")->a) << c.what;
    if (opened) {
      int count = 0;
      opened->GetPageCount(&count);
      EXPECT_EQ(3, count) << c.what;
      opened->SetFrameNotifier(nullptr);
    }
  }
}

// ---- fonts that a file does not embed ----

// Dark pixels of the picture in a rectangle of page pixels of the shown page.
int InkOnPage(const WindowPicture& picture, const RECT& page, const RECT& part) {
  int ink = 0;
  for (int y = part.top; y < part.bottom; ++y)
    for (int x = part.left; x < part.right; ++x) {
      const COLORREF c = picture.At(page.left + x, page.top + y);
      if (c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 300) ++ink;
    }
  return ink;
}

TEST_F(PdfEngine, CjkFontsThatAFileNamesButDoesNotEmbedShowTheirGlyphs) {
  // A page each (pdfgen/make_test_pdfs.py): six characters at 48 points on the baseline 142
  // points from the top, from 60 points in, through a predefined CMap of each collection.
  const char* const cases[] = {"SimSun UniGB-UCS2-H",        "STSong-Light GBK-EUC-H",
                               "MSung-Light UniCNS-UCS2-H",  "MingLiU ETen-B5-H",
                               "HeiseiMin-W3 UniJIS-UCS2-H", "HYSMyeongJo-Medium UniKS-UCS2-H"};
  Open(L"system-cjk-fonts.pdf");
  doc->SetZoom(100, nullptr);
  const RECT text = {80, 189 - 64, 80 + 5 * 64, 189 + 8};
  const RECT below = {80, 300, 80 + 5 * 64, 400};
  for (int page = 0; page < 6; ++page) {
    SCOPED_TRACE(cases[page]);
    doc->GotoPosition(ZQPosition{page + 1, 0, 0, 0});
    ASSERT_TRUE(Rendered());
    WindowPicture picture(pdf->ViewWindow());
    const RECT place = pdf->Layout().PageRect(page);
    // Glyphs of that size cover a few thousand pixels; a font that failed leaves none.
    EXPECT_GT(InkOnPage(picture, place, text), 1500);
    EXPECT_EQ(0, InkOnPage(picture, place, below));
    const std::wstring name = L"pdf-cjk-font-" + std::to_wstring(page + 1) + L".bmp";
    testshot::SaveBmp(testshot::CaptureWindow(pdf->ViewWindow()), testshot::TestsFolderFile(name.c_str()));
  }
}

// ---- damaged and extreme files ----

TEST_F(PdfEngine, DamagedAndExtremeFilesOpenOrFailClearly) {
  struct Case {
    const wchar_t* file;
    HRESULT result;
    int pages;
  } cases[] = {
      {L"truncated.pdf", ZQ_E_BAD_DOCUMENT, 0},
      {L"zero-pages.pdf", ZQ_E_BAD_DOCUMENT, 0},
      {L"damaged-xref.pdf", S_OK, 3},  // the library rebuilds the table
      {L"huge-page.pdf", S_OK, 1},
      {L"10000-pages.pdf", S_OK, 10000},
      {L"bad-font.pdf", S_OK, 2},
      {L"bad-image.pdf", S_OK, 1},
  };
  for (const Case& c : cases) {
    const std::string name(c.file, c.file + wcslen(c.file));
    HRESULT hr = E_FAIL;
    CZVPtr<IZQDocument> opened = OpenPdf(Fixture(c.file), host.Get(), notifier.Notifier(), &hr);
    EXPECT_EQ(c.result, hr) << name;
    if (!opened) continue;
    CZQPdfImpl* p = static_cast<CZQPdfImpl*>(opened.p);
    int count = 0;
    opened->GetPageCount(&count);
    EXPECT_EQ(c.pages, count) << name;
    // Every page shown ends as a picture or as failed, and the window thread answers.
    opened->LastPage();
    EXPECT_TRUE(PumpUntil([&] { return p->ShownPagesReady(); })) << name;
    opened->SetZoom(400, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return p->ShownPagesReady(); })) << name;
    const DWORD start = GetTickCount();
    SendMessageW(p->ViewWindow(), WM_NULL, 0, 0);
    EXPECT_LT(GetTickCount() - start, 1000u) << name;
    opened->SetFrameNotifier(nullptr);
  }
}

// Some files carry bytes before their "%PDF-" header (a mail header, a writer's own prefix).
// The library reads them, whether the table's offsets count from the header or from the file's
// first byte, and also with the header beyond the first kilobyte, where it no longer looks for
// it: the engine takes every one of them.
TEST_F(PdfEngine, AFileWithBytesBeforeItsHeaderOpensAndShowsItsPages) {
  for (const wchar_t* file : {L"leading-3.pdf", L"leading-600.pdf", L"leading-1000.pdf",
                              L"leading-600-counted.pdf", L"leading-1500.pdf",
                              L"leading-5000-counted.pdf"}) {
    const std::string name(file, file + wcslen(file));
    HRESULT hr = E_FAIL;
    CZVPtr<IZQDocument> opened = OpenPdf(Fixture(file), host.Get(), notifier.Notifier(), &hr);
    EXPECT_EQ(S_OK, hr) << name;
    if (!opened) continue;
    CZQPdfImpl* p = static_cast<CZQPdfImpl*>(opened.p);
    int count = 0;
    opened->GetPageCount(&count);
    EXPECT_EQ(3, count) << name;
    // Drawn, first and last: the objects are found where the table says.
    ASSERT_TRUE(PumpUntil([&] { return p->ShownPagesReady(); })) << name;
    EXPECT_FALSE(p->PageFailed(0)) << name;
    opened->LastPage();
    ASSERT_TRUE(PumpUntil([&] { return p->ShownPagesReady(); })) << name;
    EXPECT_FALSE(p->PageFailed(2)) << name;
    opened->SetFrameNotifier(nullptr);
  }
}

TEST_F(PdfEngine, APageThatTakesTooLongIsAbandonedAndShownAsFailed) {
  Open(L"slow.pdf");
  pdf->SetPageTimeLimit(1);
  doc->SetZoom(200, nullptr);
  ASSERT_TRUE(Rendered());
  EXPECT_TRUE(pdf->PageFailed(0));
  // With time enough the same page is drawn.
  pdf->SetPageTimeLimit(60000);
  doc->SetZoom(100, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return pdf->ShownPagesReady(); }, 60000));
  EXPECT_FALSE(pdf->PageFailed(0));
}

// ---- a page that takes long: the busy mark, and draws given up ----

// Pixels of a colour near the given one inside a rectangle of the picture.
int PixelsNear(const WindowPicture& picture, const RECT& r, COLORREF colour) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += Near(picture.At(x, y), colour) ? 1 : 0;
  return n;
}

// Points of the page in view on a coarse grid, away from the mark: all bare paper while the
// page's picture is being drawn (nothing half drawn shows).
bool BarePaperAround(const WindowPicture& picture, RECT page, const RECT& mark) {
  const RECT view = {0, 0, 900, 700};
  IntersectRect(&page, &page, &view);
  for (int y = page.top + 5; y < page.bottom - 5; y += 23) {
    for (int x = page.left + 5; x < page.right - 5; x += 23) {
      const POINT at = {x, y};
      if (PtInRect(&mark, at)) continue;
      if (picture.At(x, y) != RGB(255, 255, 255)) return false;
    }
  }
  return true;
}

TEST(PdfRender, AStopReachesIntoOperationsThatTakeLongByThemselves) {
  using namespace pdfengine;
  ASSERT_TRUE(EnsureLibrary());
  // A mesh the library draws as many small fills, three shadings, a picture of many rows: too
  // few operations for the library's own check between them, which comes every ten (and
  // right after a picture).
  for (int page : {0, 1, 2}) {
    OpenedPdf opened = OpenPdfFile(Fixture(L"long-operations.pdf"), nullptr);
    ASSERT_EQ(OpenStatus::kOk, opened.status);
    PageRenderer renderer(std::move(opened.doc));
    RenderRequest r;
    r.page = page;
    int asked = 0;
    // Wanted no more after the first check: the next one must come inside the operation.
    const std::function<bool()> stop = [&] { return ++asked > 1; };
    RenderResultPtr stopped = renderer.Render(r, stop, 0);
    EXPECT_EQ(RenderOutcome::kCancelled, stopped->outcome) << "page " << page + 1;
    EXPECT_TRUE(stopped->pixels.empty());
    const std::function<bool()> never = [] { return false; };
    EXPECT_EQ(RenderOutcome::kDone, renderer.Render(r, never, 0)->outcome) << "page " << page + 1;
  }
}

TEST_F(PdfEngine, TheBusyMarkShowsOverASlowPageAndGoesWhenItIsDrawn) {
  Open(L"slow-first.pdf");
  // 200,000 marks take far longer than this; the mark comes while the page is drawn.
  pdf->SetBusyMarkDelay(20);
  ASSERT_TRUE(PumpUntil([&] { return pdf->BusyMarkShown(); }, 60000));
  ASSERT_FALSE(pdf->ShownPagesReady());
  const RECT mark = pdf->BusyMarkPlace(0);
  ASSERT_FALSE(IsRectEmpty(&mark));
  const RECT page = pdf->Layout().PageRect(0);
  {
    WindowPicture busy(pdf->ViewWindow());
    // The lit dot in the accent, the others and the hairline in line strong, over the paper.
    EXPECT_GT(PixelsNear(busy, mark, pdfengine::BusyMark::Accent()), 12);
    EXPECT_GT(PixelsNear(busy, mark, pdfengine::BusyMark::Line()), 24);
    EXPECT_TRUE(BarePaperAround(busy, page, mark));
    testshot::SaveBmp(testshot::CaptureWindow(pdf->ViewWindow()),
                      testshot::TestsFolderFile(L"pdf-busy-mark.bmp"));
  }
  ASSERT_TRUE(PumpUntil([&] { return pdf->ShownPagesReady(); }, 60000));
  EXPECT_FALSE(pdf->BusyMarkShown());
  WindowPicture drawn(pdf->ViewWindow());
  EXPECT_EQ(0, PixelsNear(drawn, mark, pdfengine::BusyMark::Accent()));
  // The page's own marks are where the busy mark was.
  const int area = (mark.right - mark.left) * (mark.bottom - mark.top);
  EXPECT_GT(area - PixelsNear(drawn, mark, RGB(255, 255, 255)), 12);

  // Over the page's last picture while it is drawn at another zoom; gone again once drawn.
  doc->SetZoom(150, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return pdf->BusyMarkShown(); }, 60000));
  {
    WindowPicture busy(pdf->ViewWindow());
    EXPECT_GT(PixelsNear(busy, pdf->BusyMarkPlace(0), pdfengine::BusyMark::Accent()), 12);
    testshot::SaveBmp(testshot::CaptureWindow(pdf->ViewWindow()),
                      testshot::TestsFolderFile(L"pdf-busy-mark-over-picture.bmp"));
  }
  ASSERT_TRUE(PumpUntil([&] { return pdf->ShownPagesReady(); }, 60000));
  EXPECT_FALSE(pdf->BusyMarkShown());
}

TEST_F(PdfEngine, ADrawGivenUpByATurnOrZoomLeavesNoWorkerBusyAndNoHalfPicture) {
  Open(L"slow-first.pdf");
  pdf->SetBusyMarkDelay(20);
  ASSERT_TRUE(PumpUntil([&] { return pdf->BusyMarkShown(); }, 60000));  // drawn for a while
  // A turn far enough that the first page is no neighbour: its draw is no longer wanted.
  doc->GotoPosition(ZQPosition{4, 0, 0, 0});
  EXPECT_FALSE(pdf->BusyMarkShown());
  ASSERT_TRUE(Rendered());
  ASSERT_TRUE(PumpUntil([&] { return !pdf->PagesBusy(); }, 60000));
  // Given up, not finished: the worker handed nothing on for the first page.
  EXPECT_EQ(nullptr, pdf->Cache().FindAny(0, 0));
  {
    WindowPicture shown(pdf->ViewWindow());
    EXPECT_TRUE(Near(kPageColours[3], shown.At(450, 500))) << std::hex << shown.At(450, 500);
  }

  // Back on the first page it is drawn from the start: bare paper and the mark, nothing half
  // drawn. A zoom gives that draw up in turn.
  doc->GotoPosition(ZQPosition{1, 0, 0, 0});
  ASSERT_TRUE(PumpUntil([&] { return pdf->BusyMarkShown(); }, 60000));
  {
    WindowPicture busy(pdf->ViewWindow());
    EXPECT_TRUE(BarePaperAround(busy, pdf->Layout().PageRect(0), pdf->BusyMarkPlace(0)));
  }
  doc->SetZoom(50, nullptr);
  EXPECT_FALSE(pdf->BusyMarkShown());
  ASSERT_TRUE(PumpUntil([&] { return pdf->ShownPagesReady(); }, 60000));
  EXPECT_FALSE(pdf->PageFailed(0));

  // Closing the tab while the page is drawn: the worker stops and is joined.
  doc->SetZoom(100, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return pdf->PagesBusy(); }));
  doc->SetFrameNotifier(nullptr);
  doc.Release();
}

}  // namespace
