// The business object of one document over the fake frame: the open and its results, the
// history position, the settings after the open, zoom, scrolling, page turns, colours, the
// clipboard, saving, printing and the notifier.
#include <gtest/gtest.h>

#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "BookTestSupport.h"
#include "app/BookBiz.h"
#include "app/BookList.h"
#include "app/ImageFiles.h"

namespace {

const wchar_t* kPosition = L"page=3,offset=100,fileindex=0,currentpos=0";

class BookBizTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Several tests call SetUpFakeFrame again and go on using this pointer, so they rely on it
    // resetting one shared object in place.
    fake = &SetUpFakeFrame();
    txt = WriteTestFile(L"novel.txt", "text");
    pdf = WriteTestFile(L"manual.pdf", "%PDF-1.4");
  }
  // A book of the list opened on the path (null when the open failed, result in result).
  BookBiz* Open(const std::wstring& path) { return list.OpenBook(path.c_str(), &result); }

  FakeFrameControl* fake = nullptr;
  // Members are built in this order and destroyed in reverse, so the settings exist before the
  // list and outlast its closing of books still open.
  CTestSettingBiz settings;
  BookList list;
  std::wstring txt, pdf;
  int result = -1;
};

// Each round stores a position, opens with one prepared answer and then looks whether the record
// is still there. In every round the frame must have been given the position, so a deleted record
// is the result of the open and not of a missing handover.
TEST_F(BookBizTest, OpenResultsAndTheHistoryRecordThatSuppliedThePosition) {
  // The HRESULT alone does not settle the result: E_FAIL is a plain failure with code 0, a bad
  // password with 7 and a cancel with 8, and a cancel again when the frame asks for a password and
  // the view gives none.
  struct Case {
    HRESULT answer;
    int errorCode;
    bool askPassword;
    int expected;
    bool recordKept;
  } cases[] = {
      // Every failure deletes the record whose position the open was given, but for an open
      // the password ended, which never tried the position.
      {S_OK, 0, false, ZQ_OPEN_OK, true},
      {(HRESULT)0x88000002L, 0, false, ZQ_OPEN_NO_ENGINE, false},
      {(HRESULT)0x88000005L, 0, false, ZQ_OPEN_CANCELLED, true},
      {(HRESULT)0x88000006L, 0, false, ZQ_OPEN_TOO_LARGE, false},
      {(HRESULT)0x88000007L, 0, false, ZQ_OPEN_NO_ACCESS, false},
      {(HRESULT)0x88000009L, 0, false, ZQ_OPEN_NO_ENGINE, false},
      {E_FAIL, 0, false, ZQ_OPEN_FAILED, false},
      {E_FAIL, 7, false, ZQ_OPEN_BAD_PASSWORD, true},
      {E_FAIL, 8, false, ZQ_OPEN_CANCELLED, true},
      {E_FAIL, 0, true, ZQ_OPEN_CANCELLED, true},  // the password box cancelled
  };
  for (const Case& c : cases) {
    SetUpFakeFrame();
    SaveHistory(txt.c_str(), kPosition);
    fake->openAnswer = c.answer;
    fake->errorCode = c.errorCode;
    fake->askPassword = c.askPassword;
    BookBiz* book = Open(txt);
    SCOPED_TRACE(testing::Message() << std::hex << c.answer << " error " << c.errorCode);
    EXPECT_EQ(c.expected, result);
    EXPECT_EQ(c.expected == ZQ_OPEN_OK, book != nullptr);
    EXPECT_EQ(c.expected == ZQ_OPEN_OK ? 1 : 0, list.GetCount());
    EXPECT_EQ(1, fake->hadPosition);
    EXPECT_STREQ(kPosition, fake->position);
    EXPECT_EQ(c.recordKept, FindHistory(txt.c_str(), nullptr));
    // A failed open leaves no book, and its frame was closed and let go.
    if (!book) {
      EXPECT_EQ(1, fake->closes);
    }
    list.CloseAll();
  }
}

TEST_F(BookBizTest, RefusedPathsAndTheStartPosition) {
  // The list turns down a null or missing path itself through its file check, before any BookBiz
  // exists.
  EXPECT_EQ(nullptr, list.OpenBook(nullptr, &result));
  EXPECT_EQ(ZQ_OPEN_NOT_FOUND, result);
  EXPECT_EQ(nullptr, list.OpenBook((TestFolder() + L"\\missing.txt").c_str(), &result));
  EXPECT_EQ(ZQ_OPEN_NOT_FOUND, result);
  // This file exists and can be read, so it passes the list's check and is refused by the book for
  // its kind; the frame must still see no open.
  EXPECT_EQ(nullptr, Open(WriteTestFile(L"tool.exe", "MZ")));
  EXPECT_EQ(ZQ_OPEN_UNSUPPORTED, result);
  EXPECT_EQ(0, fake->opens);

  BookBiz unopened(nullptr);  // never initialised: no frame
  // Asked directly, the book answers a null path with ZQ_OPEN_NONE, while the list answers
  // ZQ_OPEN_NOT_FOUND above because its own check comes first.
  EXPECT_EQ(ZQ_OPEN_NONE, unopened.Open(nullptr));
  EXPECT_EQ(ZQ_OPEN_FAILED, unopened.Open(txt.c_str()));

  // Only a progress that reads as a position is passed; a broken one opens at the start.
  struct Case {
    const wchar_t* progress;
    bool passed;
  } cases[] = {{kPosition, true}, {L"", false}, {L"garbage", false}, {nullptr, false}};
  for (const Case& c : cases) {
    SetUpFakeFrame();
    if (c.progress) SaveHistory(txt.c_str(), c.progress);
    ASSERT_NE(nullptr, Open(txt));
    EXPECT_EQ(c.passed ? 1 : 0, fake->hadPosition) << (c.progress ? c.progress : L"no record");
    list.CloseAll();
  }
}

TEST_F(BookBizTest, SettingsAppliedAfterTheOpenByDocumentKind) {
  BookBiz* book = Open(txt);
  ASSERT_NE(nullptr, book);
  // The whole call sequence is compared, so both order and number count. For text, SetFitMode(0)
  // comes right after the page mode and the real fit, SetFitMode(2), last of all, once colours and
  // options are set.
  EXPECT_EQ(
      "Open;SetActionMode(0);SetPageMode(3);SetFitMode(0);SetDisplayOptions;SetTextColor;"
      "SetDeskColor;SetBackColor;SetTexture;SetImageProvider;ReservedDisplay1;SetFitMode(2);",
      FakeCalls());
  EXPECT_EQ(3, fake->pageMode);
  EXPECT_EQ(2, fake->fitMode);
  EXPECT_EQ(kFitWidth, book->GetFitType());
  EXPECT_EQ(1, book->GetFitActive());
  const int options[8] = {0, 0, 0, 0, 3, 0, 1, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(options[i], fake->options.values[i]);
  EXPECT_EQ(RGB(0xF1, 0xF1, 0xF1), fake->backColour);
  EXPECT_EQ(RGB(0, 0, 0), fake->textColour);
  // A COLORREF holds blue in its highest colour byte, so 0x9F9182 is red 0x82, green 0x91, blue
  // 0x9F; the RGB macro above takes them the other way round.
  EXPECT_EQ(COLORREF(0x9F9182), fake->deskColour);
  EXPECT_EQ(book->ImageProviderPart(), fake->provider);
  EXPECT_EQ(g_lastView->ViewWindow(), fake->parent);
  EXPECT_EQ(book->NotifierPart(), fake->notifier);
  EXPECT_TRUE(g_lastView->Called(L"UpdateZoomControls(1)"));
  EXPECT_TRUE(g_lastView->Called(L"ApplyMouseMode(1)"));
  EXPECT_EQ(kDocumentTxt, book->GetDocumentKind());
  EXPECT_EQ(L"novel", std::wstring(book->GetTitle()));
  list.CloseAll();

  SetUpFakeFrame();
  // A PDF starts in page mode 1 instead of 3, has a white page, and goes without the SetFitMode(0)
  // step.
  book = Open(pdf);
  ASSERT_NE(nullptr, book);
  EXPECT_EQ(1, fake->pageMode);
  EXPECT_EQ(2, fake->fitMode);
  EXPECT_EQ(RGB(0xFF, 0xFF, 0xFF), fake->backColour);
  EXPECT_EQ(std::string::npos, FakeCalls().find("SetFitMode(0)"));
}

TEST_F(BookBizTest, UninitLetsGoOfTheNotifierAndTheImageProviderBeforeTheClose) {
  BookBiz* book = Open(txt);
  ASSERT_NE(nullptr, book);
  // Drops the calls of the open, so the string below holds those of the close alone.
  ClearFakeCalls();
  // An upper-case spelling of the path must find and close the same book, as on a file system that
  // ignores case.
  std::wstring upper = txt;
  for (wchar_t& ch : upper) ch = towupper(ch);
  EXPECT_EQ(book, list.FindByPath(upper.c_str()));
  EXPECT_EQ(nullptr, list.FindByPath(nullptr));
  EXPECT_TRUE(list.CloseBook(upper.c_str()));
  // Notifier and image provider are taken off before Close, so the closing frame cannot call into
  // a book that is being torn down.
  EXPECT_EQ("SetFrameNotifier(null);SetImageProvider(null);Close;", FakeCalls());
  EXPECT_EQ(nullptr, fake->notifier);
  EXPECT_EQ(nullptr, fake->provider);
  EXPECT_EQ(0, list.GetCount());
  EXPECT_FALSE(list.CloseBook(txt.c_str()));
}

TEST_F(BookBizTest, ZoomListsAndSteps) {
  // The list is the fixed steps from 75 to 300, and a PDF adds its fit zoom where that is usable:
  // 110 goes in between 100 and 125, 50 in front, 125 is not doubled, and 0 and 400 are left out.
  // The text document gets no extra entry.
  struct ListCase {
    const std::wstring* path;
    int fit;
    std::vector<int> expected;
  } lists[] = {
      {&txt, 110, {75, 100, 125, 150, 175, 200, 250, 300}},
      {&pdf, 110, {75, 100, 110, 125, 150, 175, 200, 250, 300}},
      {&pdf, 125, {75, 100, 125, 150, 175, 200, 250, 300}},
      {&pdf, 50, {50, 75, 100, 125, 150, 175, 200, 250, 300}},
      {&pdf, 0, {75, 100, 125, 150, 175, 200, 250, 300}},
      {&pdf, 400, {75, 100, 125, 150, 175, 200, 250, 300}},
  };
  for (const ListCase& c : lists) {
    SetUpFakeFrame();
    fake->fitAnswer = S_OK;
    fake->fitZoom = c.fit;
    BookBiz* book = Open(*c.path);
    ASSERT_NE(nullptr, book);
    std::vector<int> zoom;
    EXPECT_TRUE(book->GetZoomList(&zoom));
    EXPECT_EQ(c.expected, zoom) << "fit " << c.fit;
    list.CloseAll();
  }

  // A step never goes against its direction; beyond either end it changes nothing.
  struct StepCase {
    // The expected values fit a step counted from the first entry not below the zoom: at 110 that
    // is 125, so one up gives 150 and one down 100; at 400 the last entry, 300, stands in, so one
    // down gives 250.
    int from;
    int n;
    int to;
  } steps[] = {{100, 1, 125}, {110, 1, 150}, {110, -1, 100}, {75, -1, 75},  {300, 1, 300},
               {50, -1, 50},  {50, 1, 100},  {400, 1, 400},  {400, -1, 250}, {125, 0, 125}};
  BookBiz* book = Open(txt);
  ASSERT_NE(nullptr, book);
  for (const StepCase& s : steps) {
    fake->zoom = s.from;
    ClearFakeCalls();
    g_lastView->log.clear();
    // Switched on before each step, so the check below can tell a step that changed the zoom,
    // which switches it off, from one that did not.
    book->SetFitActive(1);
    book->ZoomStep(s.n, 0, 0);
    SCOPED_TRACE(testing::Message() << s.from << " by " << s.n);
    EXPECT_EQ(s.to, fake->zoom);
    const bool changed = s.to != s.from;
    EXPECT_EQ(changed, FakeCalls() == "SetZoom;");
    EXPECT_EQ(changed ? 0 : 1, book->GetFitActive());
    EXPECT_EQ(changed, g_lastView->Called(L"UpdateZoomControls(0,tip)"));
  }

  fake->zoom = 300;
  EXPECT_TRUE(book->IsAtZoomLimit(true));
  EXPECT_FALSE(book->IsAtZoomLimit(false));
  fake->zoom = 75;
  EXPECT_TRUE(book->IsAtZoomLimit(false));

  // A zoom set directly need not be in the list; it is taken as given and ends the fit, which
  // SetFitType then switches on again.
  book->SetZoom(180);
  EXPECT_EQ(180, fake->zoom);
  EXPECT_EQ(kFitNone, book->GetFitType());
  EXPECT_EQ(0, book->GetFitActive());
  book->SetFitType(kFitPage);
  EXPECT_EQ(3, fake->fitMode);
  EXPECT_EQ(1, book->GetFitActive());
  EXPECT_TRUE(g_lastView->Called(L"UpdateZoomControls(2)"));
}

TEST_F(BookBizTest, ScrollingStopsAtBothEnds) {
  BookBiz* book = Open(txt);
  ASSERT_NE(nullptr, book);
  CTestView* view = g_lastView;
  // The view's client area is 800 x 600.
  struct Case {
    bool down;
    int y;
    int extent;
    int setTo;  // -1: no scroll
  } cases[] = {
      {false, 30, 3000, 0},      // up to the top, without the overlap
      {false, 1000, 3000, 420},  // a page up with 20 px of overlap
      {false, 0, 3000, -1},      // already at the top
      {true, 0, 3000, 580},      // a page down with 20 px of overlap
      {true, 1800, 2600, 2000},  // exactly to the end, without the overlap: 2600 - 600
      {true, 1500, 2600, 2000},
      {true, 2000, 2600, -1},    // at the end
      {true, 0, 300, -1},        // shorter than the view: never a negative position
      {true, 0, 600, -1},
  };
  // A page is 600 less 20 of overlap, 580: 1000 up gives 420, while 1500 down would give 2080 and
  // is held at 2600 - 600 = 2000.
  for (const Case& c : cases) {
    fake->scrollY = c.y;
    fake->extentH = c.extent;
    fake->scrollSets = 0;
    view->vPos = c.y;
    view->vMax = c.extent;
    if (c.down) {
      book->ScrollPageDown();
    } else {
      book->ScrollPageUp();
    }
    SCOPED_TRACE(testing::Message() << (c.down ? "down from " : "up from ") << c.y);
    EXPECT_EQ(c.setTo < 0 ? 0 : 1, fake->scrollSets);
    if (c.setTo >= 0) {
      EXPECT_EQ(c.setTo, fake->scrollY);
    }
  }

  // 900 wide in a view of 800 leaves 100 to scroll, in steps of 10: 95 stops at 100 and 5 at 0.
  fake->extentW = 900;
  struct Side {
    bool right;
    int x;
    int setTo;
  } sides[] = {{true, 0, 10}, {true, 95, 100}, {true, 100, -1}, {false, 5, 0}, {false, 0, -1}};
  for (const Side& s : sides) {
    fake->scrollX = s.x;
    view->hPos = s.x;
    fake->scrollSets = 0;
    if (s.right) {
      book->ScrollRight();
    } else {
      book->ScrollLeft();
    }
    EXPECT_EQ(s.setTo < 0 ? 0 : 1, fake->scrollSets) << s.x;
    if (s.setTo >= 0) {
      EXPECT_EQ(s.setTo, fake->scrollX);
    }
  }

  // The vertical bar decides at the last page.
  fake->page = 10;
  view->vPos = 100;
  view->vMin = 0;
  view->vMax = 800;
  EXPECT_TRUE(book->CanScrollFurther(true));
  view->vPos = 200;
  EXPECT_FALSE(book->CanScrollFurther(true));
  fake->page = 1;
  view->vPos = 0;
  EXPECT_FALSE(book->CanScrollFurther(false));
}

// Where the screen cannot move (a document a page tall, as a fitted PDF page is, or the end
// of a page) a page down turns to the next page's top and a page up to the previous page's
// bottom; at the book's two ends nothing turns.
TEST_F(BookBizTest, ScreenStepsTurnWhereTheScrollCannotMove) {
  BookBiz* book = Open(txt);
  ASSERT_NE(nullptr, book);
  CTestView* view = g_lastView;
  // The view's client area is 800 x 600.
  struct Case {
    const char* name;
    bool down;
    int page;
    int y;
    int extent;
    int pageAfter;
    int scrollTo;  // -1: no scroll set
  } cases[] = {
      {"a page tall, down", true, 3, 0, 600, 4, -1},
      {"a page tall, up", false, 3, 0, 600, 2, -1},
      {"shorter than the view, down", true, 3, 0, 400, 4, -1},
      {"bottom of a page, down", true, 3, 2000, 2600, 4, -1},
      {"top of a page, up: the previous one from its bottom", false, 3, 0, 2600, 2, 2000},
      {"inside a page, down: scrolls", true, 3, 1000, 2600, 3, 1580},
      {"inside a page, up: scrolls", false, 3, 1000, 2600, 3, 420},
      {"bottom of the last page", true, 10, 2000, 2600, 10, -1},
      {"top of the first page", false, 1, 0, 2600, 1, -1},
  };
  // Single pages, so a turn moves by one, from 3 to 4 or to 2; double pages would move by two.
  fake->pageMode = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake->page = c.page;
    fake->scrollY = c.y;
    fake->extentH = c.extent;
    fake->scrollSets = 0;
    view->vPos = c.y;
    view->vMax = c.extent;
    if (c.down) {
      book->ScrollPageDown();
    } else {
      book->ScrollPageUp();
    }
    EXPECT_EQ(c.pageAfter, fake->page);
    // Turning back lands at the bottom of the page before, 2600 - 600 = 2000. With an extent of
    // 600 that bottom is 0, where the screen already is, so no scroll is set.
    EXPECT_EQ(c.scrollTo < 0 ? 0 : 1, fake->scrollSets);
    if (c.scrollTo >= 0) {
      EXPECT_EQ(c.scrollTo, fake->scrollY);
    }
  }
}

TEST_F(BookBizTest, PagesTurnsAndGoto) {
  BookBiz* book = Open(txt);
  ASSERT_NE(nullptr, book);
  // Double pages, mode 3, move by pairs: 9 and 10 are the last pair, so 9 cannot go forward but 8
  // can, and 2 belongs to the first pair, so it cannot go back. In mode 0 page 5 cannot turn
  // forward at all.
  struct Turn {
    int mode;
    int page;
    bool forward;
    bool can;
  } turns[] = {{1, 10, true, false}, {1, 9, true, true},  {1, 1, false, false}, {1, 2, false, true},
               {3, 9, true, false},  {3, 8, true, true},  {3, 2, false, false}, {3, 3, false, true},
               {0, 5, true, false}};
  for (const Turn& t : turns) {
    fake->pageMode = t.mode;
    fake->page = t.page;
    EXPECT_EQ(t.can, book->CanTurn(t.forward)) << t.mode << " " << t.page << " " << t.forward;
  }
  fake->pageMode = 3;
  fake->page = 1;
  // Each call returns the page it lands on, and the next one starts there: 1 goes to 3, the end is
  // 10, and two back from it is 8. ScrollLines(-1) goes from 1 to 2, one page even in double mode.
  EXPECT_EQ(3, book->NextPage());
  EXPECT_EQ(10, book->LastPage());
  EXPECT_EQ(8, book->PrevPage());
  EXPECT_EQ(1, book->FirstPage());
  EXPECT_EQ(2, book->ScrollLines(-1));
  EXPECT_TRUE(g_lastView->Called(L"UpdatePageControls"));
  EXPECT_TRUE(g_lastView->Called(L"UpdateArrows(1)"));

  struct Goto {
    int n;
    int page;
  } gotos[] = {{0, 1}, {-4, 1}, {7, 7}, {99, 10}};
  // Targets outside 1 to 10 are held at the nearer end.
  for (const Goto& g : gotos) EXPECT_EQ(g.page, book->GotoPage(g.n)) << g.n;
  // No pages yet: nothing to go to.
  fake->pageCount = 0;
  fake->gotoCalls = 0;
  book->GotoPage(3);
  EXPECT_EQ(0, fake->gotoCalls);

  // The mode toggles between single and double pages; the search box is put away.
  fake->pageMode = 3;
  book->TogglePageMode();
  EXPECT_EQ(1, fake->pageMode);
  EXPECT_TRUE(g_lastView->Called(L"HideAndResetSearch"));
  EXPECT_TRUE(g_lastView->Called(L"UpdatePageModeControls"));
  book->TogglePageMode();
  EXPECT_EQ(3, fake->pageMode);
  EXPECT_EQ(3, book->GetPageMode());
}

TEST_F(BookBizTest, ReadingColourSchemes) {
  BookBiz* book = Open(txt);
  ASSERT_NE(nullptr, book);
  EXPECT_EQ(2, book->GetReadingColour());  // the default of a text document
  struct Case {
    int scheme;
    const wchar_t* back;
    const wchar_t* text;
    const wchar_t* border;
    int readBack;
    COLORREF page;
  } cases[] = {
      {3, L"D2E3C7", L"000000", L"BFB1AB", 3, RGB(0xD2, 0xE3, 0xC7)},
      {5, L"E4DDC3", L"000000", L"010002", 5, RGB(0xE4, 0xDD, 0xC3)},
      {6, L"", L"", L"", 1, RGB(0, 0, 0)},
  };
  for (const Case& c : cases) {
    list.SetReadingColour(c.scheme);
    // The scheme is stored as RRGGBB text in settings 17 to 19 for page, text and border; D2E3C7
    // becomes RGB(0xD2, 0xE3, 0xC7) in the frame.
    CZVPtr<IZVString> value = MakeString();
    ASSERT_TRUE(settings.biz.GetString(17, value.p));
    EXPECT_STREQ(c.back, value->GetString());
    ASSERT_TRUE(settings.biz.GetString(18, value.p));
    EXPECT_STREQ(c.text, value->GetString());
    ASSERT_TRUE(settings.biz.GetString(19, value.p));
    EXPECT_STREQ(c.border, value->GetString());
    int useDefault = 1;
    ASSERT_TRUE(settings.biz.GetInt(16, &useDefault));
    EXPECT_EQ(0, useDefault);
    EXPECT_EQ(c.readBack, book->GetReadingColour());
    EXPECT_EQ(c.page, fake->backColour);
    EXPECT_TRUE(g_lastView->Called(L"UpdateArrowSkins"));
  }
}

TEST_F(BookBizTest, ClipboardTextAndImage) {
  BookBiz* book = Open(txt);
  ASSERT_NE(nullptr, book);
  wcscpy(fake->selectedText, L"第一章 春");
  EXPECT_TRUE(book->CopySelectedText());
  EXPECT_EQ(3, fake->textKind);
  ASSERT_TRUE(OpenClipboard(nullptr));
  // The handle belongs to the clipboard, so it is locked for reading and not freed here.
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(nullptr, data);
  EXPECT_STREQ(L"第一章 春", static_cast<const wchar_t*>(GlobalLock(data)));
  GlobalUnlock(data);
  CloseClipboard();
  fake->textAnswer = E_FAIL;
  EXPECT_FALSE(book->CopySelectedText());

  // A refused image: false, and the picture the engine handed out is freed.
  fake->imageWidth = 16;
  fake->imageHeight = 8;
  fake->imageAnswer = E_FAIL;
  EXPECT_FALSE(book->CopySelectedImage());
  // GetObjectType answers 0 for a handle that no longer names a GDI object, which is how these
  // tests see that a bitmap was deleted.
  EXPECT_EQ(0u, GetObjectType(fake->lastImage));
  fake->imageAnswer = S_OK;
  EXPECT_TRUE(book->CopySelectedImage());
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  CloseClipboard();

  // The clipboard held by another window: the copy answers false and frees the picture.
  HWND holder = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_TRUE(OpenClipboard(holder));
  const bool copied = book->CopySelectedImage();
  CloseClipboard();
  DestroyWindow(holder);
  // After a copy that went through, the bitmap belongs to the clipboard, so it is checked only
  // after a refusal.
  if (!copied) {
    EXPECT_EQ(0u, GetObjectType(fake->lastImage));
  }
}

TEST_F(BookBizTest, SavedImagesByEnding) {
  BookBiz* book = Open(txt);
  ASSERT_NE(nullptr, book);
  fake->imageWidth = 20;
  fake->imageHeight = 10;
  fake->imageAnswer = S_OK;
  struct Case {
    const wchar_t* name;
    bool saved;
    std::string signature;
  } cases[] = {
      {L"shot.BMP", true, "BM"},
      {L"shot.png", true, "\x89PNG"},
      {L"shot.Jpg", true, "\xFF\xD8"},
      {L"shot.gif", false, ""},  // no format: nothing written, and the caller is told
  };
  CLSID clsid;
  EXPECT_LE(0, GetEncoderClsid(L"image/png", &clsid));
  EXPECT_EQ(-1, GetEncoderClsid(L"image/x-none", &clsid));
  for (const Case& c : cases) {
    const std::wstring path = TestFolder() + L"\\" + c.name;
    DeleteFileW(path.c_str());
    EXPECT_EQ(c.saved, book->SaveSelectedImage(path.c_str())) << c.name;
    const std::string bytes = ReadFileBytes(path);
    EXPECT_EQ(c.signature, bytes.substr(0, c.signature.size())) << c.name;
    if (!c.saved) {
      EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(path.c_str()));
    }
    EXPECT_EQ(0u, GetObjectType(fake->lastImage)) << c.name;  // freed on every path
  }
  fake->imageAnswer = E_FAIL;
  EXPECT_FALSE(book->SaveSelectedImage((TestFolder() + L"\\x.bmp").c_str()));
  EXPECT_EQ(0u, GetObjectType(fake->lastImage));
  EXPECT_FALSE(book->SaveSelectedImage(L""));
}

TEST_F(BookBizTest, SavedTextIsLittleEndianUtf16WithAByteOrderMark) {
  BookBiz* book = Open(txt);
  ASSERT_NE(nullptr, book);
  wcscpy(fake->selectedText, L"Ab\x4E2D");
  // Nothing in the test makes the two folders, so the save has to create them when they are
  // missing.
  const std::wstring path = TestFolder() + L"\\export\\deep\\book.txt";
  ASSERT_TRUE(book->SaveText(path.c_str()));
  EXPECT_EQ(2, fake->textKind);
  // Two bytes of mark and three characters of two bytes each make 8; the length is given because
  // the text contains zero bytes. 0x4E2D is stored low byte first, as 2D 4E. The literal is split
  // after the mark because the A would otherwise be read as one more hex digit.
  EXPECT_EQ(std::string("\xFF\xFE" "A\0b\0\x2D\x4E", 8), ReadFileBytes(path));
  wcscpy(fake->selectedText, L"x");
  ASSERT_TRUE(book->SaveText(path.c_str()));  // an existing file is replaced
  // The shorter text leaves 4 bytes and no tail of the earlier 8.
  EXPECT_EQ(std::string("\xFF\xFEx\0", 4), ReadFileBytes(path));
  fake->textAnswer = E_FAIL;
  // Starts true so that the false below has to be written by SaveText.
  bool stopped = true;
  EXPECT_FALSE(book->SaveText(path.c_str(), &stopped));
  EXPECT_FALSE(stopped) << "a refusal";
  // A long export the user stopped writes nothing and is told apart from a refusal.
  fake->textAnswer = E_ABORT;
  EXPECT_FALSE(book->SaveText(path.c_str(), &stopped));
  EXPECT_TRUE(stopped);
  // The bytes of the last good save are still there, so neither failure touched the file.
  EXPECT_EQ(std::string("\xFF\xFEx\0", 4), ReadFileBytes(path));
  BookBiz unopened(nullptr);
  EXPECT_FALSE(unopened.SaveText(path.c_str()));
}

TEST_F(BookBizTest, NotifierForwardsToTheView) {
  HWND main = CreateWindowExW(0, L"STATIC", L"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
  // Has to come before the open, which hands the window to the book's Init.
  list.SetMainWindow(main);
  BookBiz* book = Open(txt);
  ASSERT_NE(nullptr, book);
  CTestView* view = g_lastView;
  IZQFrameNotifier* notifier = book->NotifierPart();
  fake->pageMode = 1;
  notifier->OnExtentChanged(640, 2000);
  EXPECT_TRUE(view->Called(L"OnExtentChanged(1,640,2000)"));
  MSG msg = {};
  // The main window hears of the new size by a queued message, width in wParam and height in
  // lParam; the filter picks just that one out of the queue.
  ASSERT_TRUE(PeekMessageW(&msg, main, MessageExtentChanged, MessageExtentChanged, PM_REMOVE));
  EXPECT_EQ(640u, msg.wParam);
  EXPECT_EQ(2000, msg.lParam);
  notifier->OnScrollPosChanged(3, 40);
  EXPECT_TRUE(view->Called(L"SyncScrollBars(3,40)"));
  notifier->OnSearchResult(2, 9);
  EXPECT_TRUE(view->Called(L"ShowSearchResult(2,9)"));
  notifier->OnContextMenu();
  EXPECT_TRUE(view->Called(L"ShowContextMenu"));
  notifier->OnOpenStatistics(120, 4096);
  EXPECT_EQ(120, view->statisticsMs);
  EXPECT_EQ(4096, view->statisticsSize);

  // A preview no dialog takes is freed.
  HDC screen = GetDC(nullptr);
  HBITMAP preview = CreateCompatibleBitmap(screen, 4, 4);
  ReleaseDC(nullptr, screen);
  // Ownership of the bitmap passes with the call, so with no dialog to take it the book has to
  // delete it.
  notifier->OnPrintPreviewReady(preview, 1);
  EXPECT_EQ(0u, GetObjectType(preview));

  // Printing: busy shows the tip, else the dialog.
  fake->busyPrinting = 1;
  book->ShowPrint();
  EXPECT_TRUE(view->Called(L"ShowTip:正在打印，请稍候..."));
  fake->busyPrinting = 0;
  book->ShowPrint();
  EXPECT_TRUE(view->Called(L"OpenPrintDialog"));

  // The background picture comes from the reading background object.
  HBITMAP picture = nullptr;
  EXPECT_EQ(S_OK, book->ImageProviderPart()->GetBackgroundImage(200, 300, RECT{0, 0, 200, 300},
                                                                 &picture));
  list.CloseAll();
  DestroyWindow(main);
}

TEST_F(BookBizTest, PasswordRequestsDuringTheOpen) {
  SetUpFakeFrame();
  fake->askPassword = 1;
  // The maker hands the view to the book and keeps a bare pointer, so g_lastView may be used only
  // while that book is open.
  SetBookViewMaker([](HWND, BookBiz*, IZQFrame*) -> std::unique_ptr<IBookView> {
    g_lastView = new CTestView();
    g_lastView->passwordAnswer = L"s3cret";
    return std::unique_ptr<IBookView>(g_lastView);
  });
  ASSERT_NE(nullptr, Open(pdf));
  EXPECT_EQ(S_OK, fake->passwordAnswer);
  EXPECT_STREQ(L"s3cret", fake->password);
  list.CloseAll();

  SetUpFakeFrame();  // the default view cancels the box
  // The same question without an answer: the frame gets E_FAIL for the password and the open
  // counts as cancelled, not as failed.
  fake->askPassword = 1;
  fake->openAnswer = E_FAIL;
  EXPECT_EQ(nullptr, Open(pdf));
  EXPECT_EQ(E_FAIL, fake->passwordAnswer);
  EXPECT_EQ(ZQ_OPEN_CANCELLED, result);

  // A wrong password is shown and ends the open with 9.
  SetUpFakeFrame();
  // Here the frame asks nothing and reports the wrong password through its error code, so the view
  // needs no answer prepared.
  fake->errorCode = 7;
  fake->openAnswer = E_FAIL;
  SetBookViewMaker([](HWND, BookBiz*, IZQFrame*) -> std::unique_ptr<IBookView> {
    g_lastView = new CTestView();
    return std::unique_ptr<IBookView>(g_lastView);
  });
  EXPECT_EQ(nullptr, Open(pdf));
  EXPECT_EQ(ZQ_OPEN_BAD_PASSWORD, result);
}

}  // namespace
