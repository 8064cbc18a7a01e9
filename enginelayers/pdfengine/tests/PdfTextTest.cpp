// The PDF engine's text layer through the document interface, on files of known text: what it
// reads, the search with its counts, wrap, case and scripts, the hit shown, selection by the
// pointer across lines and pages and its copy, hit codes, pictures, the whole text with its
// stop, the bookmark excerpt and the permissions of protected files; input that comes before
// the text worker's answer (held by its test hook) with the window thread answering meanwhile;
// the worker's pieces of work made to throw, logged and still answered.
#include <gtest/gtest.h>
#include <windows.h>

#include <objidl.h>
#include <gdiplus.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "PdfTestSupport.h"
#include "document/PdfDocument.h"
#include "export/WholeTextRun.h"
#include "kit/Gdi.h"
#include "kit/Global.h"
#include "select/OverlayPainter.h"
#include "layout/PageMapping.h"

using namespace pdfengine;

namespace {

// What text.pdf holds (pdfgen/make_test_pdfs.py, TEXT_PAGES), page by page.
const wchar_t* const kTextPages[] = {
    L"The quick brown fox jumps over the lazy dog.\nApple apple APPLE and an orange.\n"
    L"Greek ΑΛΦΑ αλφα, Cyrillic ПРИВЕТ привет.\nFull width ＡＢＣ ａｂｃ and a broken\n"
    L"phrase across two lines.\n",
    L"山中一年，春天来了。\n我们在山中住了一年，看山看水。\n山中的日子很长\n久，也很安静。\n",
    L"The last line of this page ends here.\n",
    L"The next page goes on from there.\n",
};

std::wstring Crlf(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'\n') out += L'\r';
    out += c;
  }
  return out;
}

std::wstring ClipboardText() {
  std::wstring text;
  kit::COpenClipboard clipboard(nullptr);
  if (!clipboard.Opened()) return text;
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  kit::CGlobalLock locked(data);
  if (locked.Get()) text = static_cast<const wchar_t*>(locked.Get());
  return text;
}

void SetClipboardText(const wchar_t* text) {
  kit::COpenClipboard clipboard(nullptr);
  ASSERT_TRUE(clipboard.Opened());
  EmptyClipboard();
  const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  memcpy(GlobalLock(block), text, bytes);
  GlobalUnlock(block);
  SetClipboardData(CF_UNICODETEXT, block);
}

LPARAM At(POINT p) { return MAKELPARAM(p.x, p.y); }

// The export's progress window, found and told to stop by a timer while the export runs.
HWND s_progress = nullptr;
void CALLBACK PressStop(HWND, UINT, UINT_PTR, DWORD) {
  HWND progress = FindWindowW(nullptr, L"导出TXT");
  if (progress && !s_progress) {
    s_progress = progress;
    PostMessageW(progress, WM_COMMAND, IDCANCEL, 0);
  }
}

// The real pointer and its buttons, as a user's hand moves them: the platform makes the
// messages. A button still down when a test ends is let go.
class Hand {
 public:
  explicit Hand(HWND view) : m_view(view) {}
  ~Hand() {
    if (m_down) Up();
    if (m_rightDown) RightUp();
  }
  void MoveTo(POINT client) {
    ClientToScreen(m_view, &client);
    SetCursorPos(client.x, client.y);
    Pump(50);  // the platform's move for it comes first
  }
  void Down() {
    m_down = true;
    Send(MOUSEEVENTF_LEFTDOWN);
  }
  void Up() {
    m_down = false;
    Send(MOUSEEVENTF_LEFTUP);
  }
  void RightClick() {
    RightDown();
    RightUp();
  }
  void RightDown() {
    m_rightDown = true;
    Send(MOUSEEVENTF_RIGHTDOWN);
  }
  void RightUp() {
    m_rightDown = false;
    Send(MOUSEEVENTF_RIGHTUP);
  }
  // Over the view, on top of every other window (another test's may lie at the same place).
  static bool Reaches(HWND view, POINT client) {
    SetWindowPos(GetAncestor(view, GA_ROOT), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ClientToScreen(view, &client);
    return WindowFromPoint(client) == view;
  }

 private:
  static void Send(DWORD flags) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    SendInput(1, &in, sizeof(in));
  }
  HWND m_view;
  bool m_down = false;
  bool m_rightDown = false;
};

// Another thread sends the window a message and lets the held text worker go once it has the
// answer (or gave up on it): whatever the window thread does meanwhile must answer it.
class AnswerThenRelease {
 public:
  explicit AnswerThenRelease(HWND window)
      : m_thread([this, window] {
          DWORD_PTR result = 0;
          m_answered = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 4000, &result) != 0;
          TextWorker::HoldForTest(false);
          m_done = true;
        }) {}
  ~AnswerThenRelease() {
    if (m_thread.joinable()) m_thread.join();
  }
  bool Done() const { return m_done.load(); }
  bool Answered() {
    if (m_thread.joinable()) m_thread.join();
    return m_answered.load();
  }

 private:
  std::atomic<bool> m_answered{false};
  std::atomic<bool> m_done{false};
  std::thread m_thread;
};

class PdfText : public ::testing::Test {
 protected:
  void Open(const wchar_t* name) {
    HRESULT hr = E_FAIL;
    doc = OpenPdf(Fixture(name), host.Get(), notifier.Notifier(), &hr);
    ASSERT_EQ(S_OK, hr);
    pdf = static_cast<CZQPdfImpl*>(doc.p);
    ASSERT_TRUE(PumpUntil([&] { return pdf->ShownPagesReady() && pdf->ShownText(pdf->Layout().Current()); }));
  }
  void TearDown() override {
    TextWorker::HoldForTest(false);
    if (doc) doc->SetFrameNotifier(nullptr);
    doc.Release();
  }
  // text.pdf at its third page, whose text the worker is held from reading; the points of
  // "last" and "ends" on it (learnt from a document that read it, at the same place) and the
  // text between them.
  struct ThirdPage {
    POINT last, ends;
    std::wstring between;
  };
  ThirdPage OpenHeldAtThirdPage() {
    ThirdPage third = {};
    Open(L"text.pdf");
    doc->GotoPosition(ZQPosition{3, 3, 0, 0});
    EXPECT_TRUE(PumpUntil([&] { return pdf->ShownText(2) != nullptr; }));
    third.last = PointOf(2, UnitOf(2, L"last"), true);
    third.ends = PointOf(2, UnitOf(2, L"ends"), true);
    third.between = L"last line of this page ";
    TearDown();
    Open(L"text.pdf");
    TextWorker::HoldForTest(true);
    doc->GotoPosition(ZQPosition{3, 3, 0, 0});
    EXPECT_TRUE(PumpUntil([&] { return pdf->ShownPagesReady(); }));
    EXPECT_FALSE(pdf->ShownText(2));
    doc->SetTextSelectMode(TRUE);
    EXPECT_TRUE(Hand::Reaches(pdf->ViewWindow(), third.last));
    return third;
  }
  // Searches and waits for the whole run; the number of hits.
  int Search(const wchar_t* text, bool matchCase = false, int startPage = -1) {
    int start[2] = {matchCase ? 1 : 0, startPage};
    notifier.calls.clear();
    EXPECT_EQ(S_OK, doc->Find(text, start));
    EXPECT_TRUE(PumpUntil([&] { return pdf->Search().Finished() || notifier.Count("OnSearchResult") > 0 && !pdf->Search().Active(); }));
    return pdf->Search().Count();
  }
  // The view point in the middle of the unit at that index of a shown page, or left of it.
  POINT PointOf(int page, int unit, bool leftEdge = false) {
    PageTextPtr text = pdf->ShownText(page);
    EXPECT_TRUE(text);
    if (!text) return POINT{0, 0};
    const RECT r = PageMapping::Of(pdf->Layout(), page).BoxToView(text->boxes[unit]);
    return POINT{leftEdge ? r.left + 1 : (r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  int UnitOf(int page, const wchar_t* part) {
    PageTextPtr text = pdf->ShownText(page);
    return text ? static_cast<int>(text->text.find(part)) : -1;
  }
  void Drag(POINT from, POINT to) {
    HWND view = pdf->ViewWindow();
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, At(from));
    SendMessageW(view, WM_MOUSEMOVE, MK_LBUTTON, At(to));
    SendMessageW(view, WM_LBUTTONUP, 0, At(to));
  }
  std::wstring Selected(int kind) {
    CZVPtr<IZVString> text;
    text.CreateInstance(3);
    last = doc->GetSelectedText(kind, text.p);
    return SUCCEEDED(last) ? std::wstring(text->GetString()) : std::wstring();
  }
  int Kind() {
    int kind = -1;
    doc->GetSelectionKind(&kind);
    return kind;
  }
  int Hit(POINT view) {
    POINT p = view;
    MapWindowPoints(pdf->ViewWindow(), GetParent(pdf->ViewWindow()), &p, 1);
    int code = -1;
    EXPECT_EQ(S_OK, doc->HitTest(p.x, p.y, &code));
    return code;
  }

  HostWindow host;
  ScriptedNotifier notifier;
  CZVPtr<IZQDocument> doc;
  CZQPdfImpl* pdf = nullptr;
  HRESULT last = S_OK;
};

}  // namespace

// ---- what the text layer reads ----

TEST_F(PdfText, EachPageReadsInReadingOrderWithoutBlanksBetweenChineseCharacters) {
  Open(L"text.pdf");
  for (int page = 0; page < 4; ++page) {
    doc->GotoPosition(ZQPosition{page + 1, page + 1, 0, 0});
    ASSERT_TRUE(PumpUntil([&] { return pdf->ShownText(page) != nullptr; }));
    EXPECT_EQ(kTextPages[page], pdf->ShownText(page)->text) << "page " << page + 1;
  }
  // The first character sits where the file puts it: 72 points from the left, its baseline
  // 770 points above the bottom of an 842-point page.
  PageTextPtr first = pdf->ShownText(0);
  EXPECT_NEAR(72, first->boxes[0].x0, 1.5);
  EXPECT_LT(first->boxes[0].y0, 842 - 770);
  EXPECT_GT(first->boxes[0].y1, 842 - 770);
}

// ---- search ----

TEST_F(PdfText, SearchCountsHitsAcrossScriptsCaseAndLineEndsAsTheTextEngineFolds) {
  Open(L"text.pdf");
  struct Case {
    const wchar_t* text;
    bool matchCase;
    int hits;
  } cases[] = {
      {L"apple", false, 3},    {L"apple", true, 1},       {L"APPLE", true, 1},
      {L"αλφα", false, 2},     {L"привет", false, 2},      {L"ａｂｃ", false, 2},
      {L"broken phrase", false, 1},  // over a line end
      {L"山中", false, 3},       {L"很长久", false, 1},      // Chinese over a line end, no blank
      {L"the", false, 5},      {L"zebra", false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.hits, Search(c.text, c.matchCase)) << "row " << (&c - cases);
    const FakeBookBiz::Call* last = notifier.Last("OnSearchResult");
    ASSERT_TRUE(last);
    EXPECT_EQ(c.hits, last->b);
    EXPECT_EQ(c.hits ? 1 : 0, last->a);
  }
}

TEST_F(PdfText, SearchesThatCannotMatchEndAtOnceWithNothingFound) {
  Open(L"text.pdf");
  std::wstring longer;
  for (int i = 0; i < 40; ++i) longer += L"The quick brown fox jumps over the lazy dog. ";
  EXPECT_EQ(0, Search(longer.c_str()));
  EXPECT_EQ(0, Search(L"  \t "));
  EXPECT_EQ(0, notifier.Last("OnSearchResult")->b);
  int start[2] = {0, -1};
  EXPECT_EQ(E_FAIL, doc->Find(nullptr, start));
  notifier.calls.clear();
  EXPECT_EQ(S_OK, doc->Find(L"apple", nullptr));
  EXPECT_EQ(0, notifier.Last("OnSearchResult")->b);

  // Scanned pages have no text layer: nothing is found, and the run ends.
  TearDown();
  Open(L"scanned.pdf");
  EXPECT_EQ(0, Search(L"Caption"));
  EXPECT_TRUE(pdf->Search().Finished());
}

TEST_F(PdfText, HitsComeFromTheStartPageOnAndNextAndPreviousWrapRound) {
  Open(L"text.pdf");
  ASSERT_EQ(5, Search(L"the", false, 3));
  // Pages 3, 4, then 1 and 2: the first hit is on page 3 and shown there.
  EXPECT_EQ(2, pdf->Search().Shown()->page);
  EXPECT_EQ(2, pdf->Layout().Current());
  std::vector<int> pages;
  for (int i = 0; i < 5; ++i) {
    pages.push_back(pdf->Search().Shown()->page);
    doc->FindNext();
  }
  EXPECT_EQ((std::vector<int>{2, 3, 3, 0, 0}), pages);
  // After the last the first again, before the first the last.
  EXPECT_EQ(1, notifier.Last("OnSearchResult")->a);
  doc->FindPrevious();
  EXPECT_EQ(5, notifier.Last("OnSearchResult")->a);
  EXPECT_EQ(5, notifier.Last("OnSearchResult")->b);
  EXPECT_EQ(0, pdf->Layout().Current());
}

TEST_F(PdfText, TheHitIsScrolledIntoViewTintedAndSelectedAndEndFindClearsIt) {
  Open(L"text.pdf");
  doc->SetZoom(400, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return pdf->ShownPagesReady(); }));
  ASSERT_EQ(1, Search(L"lines"));
  ASSERT_TRUE(PumpUntil([&] { return pdf->ShownPagesReady(); }));
  const int unit = UnitOf(0, L"lines");
  const POINT p = PointOf(0, unit);
  const RECT client = {0, 0, pdf->Layout().View().cx, pdf->Layout().View().cy};
  EXPECT_TRUE(PtInRect(&client, p)) << p.x << "," << p.y;
  EXPECT_EQ(2, Kind());
  EXPECT_EQ(L"lines", Selected(1));
  EXPECT_EQ(L"lines", Selected(3));
  EXPECT_EQ(4, Hit(p));
  // The hit's tint lies over the page: an orange cast on what is white paper elsewhere.
  WindowPicture picture(pdf->ViewWindow());
  bool tinted = false;
  const RECT box = PageMapping::Of(pdf->Layout(), 0).BoxToView(pdf->ShownText(0)->RangeBoxes(unit, unit + 5)[0]);
  for (int x = box.left + 1; x < box.right - 1 && !tinted; ++x) {
    const COLORREF c = picture.At(x, box.top + 2);
    tinted = GetRValue(c) > 200 && GetBValue(c) < 160;
  }
  EXPECT_TRUE(tinted);

  EXPECT_EQ(S_OK, doc->EndFind());
  EXPECT_EQ(0, Kind());
  EXPECT_EQ(0, pdf->Search().Count());
}

TEST_F(PdfText, ANewSearchStopsTheOneBeforeAndOnlyItsOwnHitsCount) {
  Open(L"10000-pages.pdf");
  int start[2] = {0, -1};
  // A word on every one of the 10,000 pages: the run is far from its end when the next comes.
  ASSERT_EQ(S_OK, doc->Find(L"Page", start));
  ASSERT_TRUE(PumpUntil([&] { return pdf->Search().Count() > 0; }));
  notifier.calls.clear();
  ASSERT_EQ(S_OK, doc->Find(L"nowhere", start));
  EXPECT_EQ(0, pdf->Search().Count());
  Pump(500);
  EXPECT_EQ(0, pdf->Search().Count()) << "no hit of the first run counts for the second";
  for (const FakeBookBiz::Call& c : notifier.calls)
    if (c.name == "OnSearchResult") EXPECT_EQ(0, c.b);
  EXPECT_EQ(S_OK, doc->EndFind());
}

// ---- selection and copying ----

TEST_F(PdfText, ADragSelectsInReadingOrderAcrossLinesAndCopiesAsUnicode) {
  Open(L"text.pdf");
  ASSERT_EQ(S_OK, doc->SetTextSelectMode(TRUE));
  // From "quick" on the first line to the middle of "apple" on the second, dragged backwards.
  const int quick = UnitOf(0, L"quick");
  const int apple = UnitOf(0, L"apple");
  Drag(PointOf(0, apple + 2, true), PointOf(0, quick, true));
  EXPECT_EQ(1, Kind());
  EXPECT_EQ(L"quick brown fox jumps over the lazy dog.\r\nApple ap", Selected(0));
  EXPECT_EQ(3, Hit(PointOf(0, quick + 1)));
  EXPECT_EQ(1, Hit(PointOf(0, UnitOf(0, L"orange"))));
  EXPECT_EQ(7, Hit(POINT{2, 2}));

  SetClipboardText(L"before");
  ASSERT_EQ(S_OK, doc->CopySelection());
  EXPECT_EQ(L"quick brown fox jumps over the lazy dog.\r\nApple ap", ClipboardText());

  // Chinese copies back as it reads.
  doc->GotoPosition(ZQPosition{2, 2, 0, 0});
  ASSERT_TRUE(PumpUntil([&] { return pdf->ShownText(1) != nullptr; }));
  Drag(PointOf(1, 0, true), PointOf(1, UnitOf(1, L"春"), true));
  EXPECT_EQ(L"山中一年，", Selected(0));
}

// ---- input before the page's text is there ----

TEST_F(PdfText, APressBeforeThePagesTextSelectsFromWhereItWasMadeOnceTheTextComes) {
  const ThirdPage third = OpenHeldAtThirdPage();
  HWND view = pdf->ViewWindow();
  Hand hand(view);
  hand.MoveTo(third.last);
  hand.Down();
  // The press is taken at once (the view holds the button for it), though its text is not there.
  ASSERT_TRUE(PumpUntil([&] { return GetCapture() == view; }));
  hand.MoveTo(third.ends);  // the drag goes on meanwhile
  EXPECT_FALSE(pdf->ShownText(2));
  EXPECT_EQ(0, Kind());
  AnswerThenRelease other(view);
  ASSERT_TRUE(PumpUntil([&] { return other.Done() && Kind() == 1; }));
  EXPECT_TRUE(other.Answered()) << "the window thread answered while the text was on its way";
  hand.Up();
  ASSERT_TRUE(PumpUntil([&] { return GetCapture() != view; }));
  EXPECT_EQ(third.between, Selected(0));
}

TEST_F(PdfText, APressGivenUpOrOnAPageNoLongerShownIsDroppedWhenItsTextComes) {
  {
    const ThirdPage third = OpenHeldAtThirdPage();
    HWND view = pdf->ViewWindow();
    Hand hand(view);
    // Pressed and let go before the text came; pressed again elsewhere and dragged: the
    // selection runs from the second press only.
    hand.MoveTo(third.ends);
    hand.Down();
    ASSERT_TRUE(PumpUntil([&] { return GetCapture() == view; }));
    hand.Up();
    ASSERT_TRUE(PumpUntil([&] { return GetCapture() != view; }));
    hand.MoveTo(third.last);
    hand.Down();
    ASSERT_TRUE(PumpUntil([&] { return GetCapture() == view; }));
    hand.MoveTo(third.ends);
    TextWorker::HoldForTest(false);
    ASSERT_TRUE(PumpUntil([&] { return Kind() == 1; }));
    hand.Up();
    ASSERT_TRUE(PumpUntil([&] { return GetCapture() != view; }));
    EXPECT_EQ(third.between, Selected(0));
  }
  TearDown();
  {
    // Pressed, and the page turned away before its text came: nothing is selected.
    const ThirdPage third = OpenHeldAtThirdPage();
    HWND view = pdf->ViewWindow();
    Hand hand(view);
    hand.MoveTo(third.last);
    hand.Down();
    ASSERT_TRUE(PumpUntil([&] { return GetCapture() == view; }));
    doc->GotoPosition(ZQPosition{1, 1, 0, 0});
    TextWorker::HoldForTest(false);
    ASSERT_TRUE(PumpUntil([&] { return pdf->ShownText(2) != nullptr; }));
    hand.MoveTo(third.ends);
    hand.Up();
    ASSERT_TRUE(PumpUntil([&] { return GetCapture() != view; }));
    EXPECT_EQ(0, Kind());
    EXPECT_EQ(L"", Selected(0));
  }
}

// Dragged by the real pointer below the view: scrolling on turns the page and the selection
// goes on into the next one, whether the pressed page's text was there at the press or came
// while the pointer was held.
TEST_F(PdfText, ADragPastTheViewsEdgeGoesOnIntoTheNextPageWithOrWithoutTheTextAtThePress) {
  POINT from = {0, 0};
  for (bool textThere : {true, false}) {
    SCOPED_TRACE(textThere ? "the page's text there at the press" : "pressed before the page's text");
    Open(L"text.pdf");
    doc->SetFitMode(3);  // the whole page in view: scrolling on turns the page
    TextWorker::HoldForTest(!textThere);
    doc->GotoPosition(ZQPosition{3, 3, 0, 0});
    ASSERT_TRUE(PumpUntil([&] { return pdf->ShownPagesReady(); }));
    if (textThere) {
      ASSERT_TRUE(PumpUntil([&] { return pdf->ShownText(2) != nullptr; }));
      from = PointOf(2, UnitOf(2, L"ends"), true);  // the same place in the held document
    } else {
      ASSERT_FALSE(pdf->ShownText(2));
    }
    doc->SetTextSelectMode(TRUE);
    HWND view = pdf->ViewWindow();
    ASSERT_TRUE(Hand::Reaches(view, from));
    {
      Hand hand(view);
      hand.MoveTo(from);
      hand.Down();
      ASSERT_TRUE(PumpUntil([&] { return GetCapture() == view; }));
      hand.MoveTo(POINT{from.x, pdf->Layout().View().cy + 20});
      TextWorker::HoldForTest(false);
      ASSERT_TRUE(PumpUntil([&] { return pdf->Layout().Current() == 3 && pdf->ShownText(3); }, 5000));
      hand.MoveTo(PointOf(3, UnitOf(3, L"goes"), true));
      hand.Up();
      ASSERT_TRUE(PumpUntil([&] { return GetCapture() != view; }));
    }
    EXPECT_EQ(L"ends here.\r\nThe next page ", Selected(0));
    TearDown();
  }
}

TEST_F(PdfText, TheExcerptOfAPageNotReadYetWaitsForItsTextWithTheMessagesRunning) {
  Open(L"text.pdf");
  TextWorker::HoldForTest(true);
  doc->GotoPosition(ZQPosition{3, 3, 0, 0});
  ASSERT_FALSE(pdf->ShownText(2));
  AnswerThenRelease other(pdf->ViewWindow());
  CZVPtr<IZVString> excerpt;
  excerpt.CreateInstance(3);
  ASSERT_EQ(S_OK, doc->GetPositionString(nullptr, excerpt.p));
  EXPECT_TRUE(other.Answered());
  EXPECT_STREQ(L"The last line of this page ends here.", excerpt->GetString());
}

TEST_F(PdfText, ASelectionsPageTheWindowNoLongerKeepsIsCopiedFromTheWorkersTextWithoutWaiting) {
  Open(L"10000-pages.pdf");
  doc->SetTextSelectMode(TRUE);
  Drag(PointOf(0, 0, true), PointOf(0, 3, true));
  ASSERT_EQ(L"Pag", Selected(0));
  // Far enough on that the window's latest texts are all of other pages.
  for (int page = 200; page < 260; page += 2) {
    doc->GotoPosition(ZQPosition{page + 1, page + 1, 0, 0});
    ASSERT_TRUE(PumpUntil([&] { return pdf->ShownText(page) != nullptr; }));
  }
  ASSERT_FALSE(pdf->ShownText(0));
  TextWorker::HoldForTest(true);
  EXPECT_EQ(L"Pag", Selected(0));
  SetClipboardText(L"before");
  ASSERT_EQ(S_OK, doc->CopySelection());
  EXPECT_EQ(L"Pag", ClipboardText());
}

TEST_F(PdfText, SelectAllTakesTheWholeTextAndCopyWithNothingSelectedDoesNothing) {
  Open(L"text.pdf");
  SetClipboardText(L"kept");
  EXPECT_EQ(S_FALSE, doc->CopySelection());
  EXPECT_EQ(L"kept", ClipboardText());
  EXPECT_EQ(0, Kind());
  EXPECT_EQ(L"", Selected(0));
  EXPECT_EQ(E_FAIL, last);

  // With the hand tool a drag selects nothing (the reader pans).
  doc->SetTextSelectMode(FALSE);
  Drag(PointOf(0, 0), PointOf(0, 20));
  EXPECT_EQ(0, Kind());

  std::wstring whole;
  for (size_t i = 0; i < 4; ++i) whole += (i ? L"\r\n" : L"") + Crlf(kTextPages[i]);
  ASSERT_EQ(S_OK, doc->SelectAll());
  EXPECT_EQ(1, Kind());
  EXPECT_EQ(whole, Selected(0));
  EXPECT_EQ(whole, Selected(2));
}

// ---- pictures ----

TEST_F(PdfText, APictureUnderThePointerIsPickedAndHandedOverAtItsOwnSize) {
  Open(L"picture.pdf");
  PageTextPtr text = pdf->ShownText(0);
  ASSERT_EQ(1u, text->images.size());
  EXPECT_EQ(120, text->images[0].width);
  EXPECT_EQ(80, text->images[0].height);
  const PageMapping map = PageMapping::Of(pdf->Layout(), 0);
  const RECT r = map.BoxToView(text->images[0].box);
  const POINT middle = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  EXPECT_EQ(5, Hit(middle));
  SendMessageW(pdf->ViewWindow(), WM_RBUTTONDOWN, MK_RBUTTON, At(middle));
  EXPECT_EQ(3, Kind());

  int kind = 0;
  HBITMAP handed = nullptr;
  ASSERT_EQ(S_OK, doc->GetSelectedImage(&kind, &handed));
  kit::CBitmap bitmap(handed);
  BITMAP info = {};
  ASSERT_TRUE(GetObjectW(bitmap.Get(), sizeof(info), &info));
  EXPECT_EQ(120, info.bmWidth);
  EXPECT_EQ(80, info.bmHeight);

  // Saved as the reader saves it, and decoded again: its own size and pixels.
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&token, &input, nullptr));
  {
    Gdiplus::Bitmap image(bitmap.Get(), nullptr);
    CLSID png;
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> block(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.data());
    Gdiplus::GetImageEncoders(count, size, encoders);
    for (UINT i = 0; i < count; ++i)
      if (wcscmp(encoders[i].MimeType, L"image/png") == 0) png = encoders[i].Clsid;
    const std::wstring path = Fixture(L"..\\pdf-picture-saved.png");
    ASSERT_EQ(Gdiplus::Ok, image.Save(path.c_str(), &png, nullptr));
    Gdiplus::Bitmap again(path.c_str());
    EXPECT_EQ(120u, again.GetWidth());
    EXPECT_EQ(80u, again.GetHeight());
    Gdiplus::Color c;
    again.GetPixel(50, 20, &c);
    EXPECT_EQ(100, c.GetR());
    EXPECT_EQ(60, c.GetG());
    EXPECT_EQ(200, c.GetB());
  }
  Gdiplus::GdiplusShutdown(token);

  // On the caption the picture is not picked.
  doc->SetTextSelectMode(TRUE);
  Drag(PointOf(0, 0, true), PointOf(0, 7, true));
  EXPECT_EQ(1, Kind());
  EXPECT_EQ(L"Caption", Selected(0));
}

// The colour of a handed-over picture's pixel (a bottom-up 32-bit DIB section).
COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
  DIBSECTION dib = {};
  if (!GetObjectW(bitmap, sizeof(dib), &dib) || !dib.dsBm.bmBits) return CLR_INVALID;
  const BYTE* row = static_cast<const BYTE*>(dib.dsBm.bmBits) +
                    static_cast<size_t>(dib.dsBm.bmHeight - 1 - y) * dib.dsBm.bmWidthBytes;
  return RGB(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]);
}

TEST_F(PdfText, APickedPicturesPixelsAreAtHandForItsCopyAndOnesStillComingAreWaitedForWithTheMessagesRunning) {
  Open(L"picture.pdf");
  PageTextPtr text = pdf->ShownText(0);
  ASSERT_EQ(1u, text->images.size());
  const RECT r = PageMapping::Of(pdf->Layout(), 0).BoxToView(text->images[0].box);
  const POINT middle = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  HWND view = pdf->ViewWindow();
  ASSERT_TRUE(Hand::Reaches(view, middle));
  Hand hand(view);
  hand.MoveTo(middle);
  hand.RightClick();
  ASSERT_TRUE(PumpUntil([&] { return Kind() == 3; }));
  // Read when it was picked: the copy needs nothing more of the worker.
  ASSERT_TRUE(PumpUntil([&] { return pdf->Selection().PixelsState() == TextSelection::Pixels::kHere; }));
  TextWorker::HoldForTest(true);
  int kind = 0;
  HBITMAP handed = nullptr;
  ASSERT_EQ(S_OK, doc->GetSelectedImage(&kind, &handed));
  kit::CBitmap first(handed);
  EXPECT_EQ(3, kind);
  BITMAP info = {};
  ASSERT_TRUE(GetObjectW(first.Get(), sizeof(info), &info));
  EXPECT_EQ(120, info.bmWidth);
  EXPECT_EQ(80, info.bmHeight);
  EXPECT_EQ(RGB(100, 60, 200), PixelOf(first.Get(), 50, 20));

  // Picked again while the worker is held: the copy waits for the posted pixels, and the window
  // thread answers meanwhile. The clipboard gets the same picture as the reader puts it there.
  notifier.calls.clear();
  hand.MoveTo(POINT{middle.x + 12, middle.y + 6});  // away from the first click: no double click
  hand.RightClick();
  ASSERT_TRUE(PumpUntil([&] { return notifier.Count("OnContextMenu") > 0; }));
  EXPECT_EQ(3, Kind());
  EXPECT_EQ(TextSelection::Pixels::kComing, pdf->Selection().PixelsState());
  AnswerThenRelease other(view);
  handed = nullptr;
  ASSERT_EQ(S_OK, doc->GetSelectedImage(&kind, &handed));
  EXPECT_TRUE(other.Answered());
  kit::CBitmap second(handed);
  ASSERT_TRUE(GetObjectW(second.Get(), sizeof(info), &info));
  EXPECT_EQ(120, info.bmWidth);
  EXPECT_EQ(80, info.bmHeight);
  for (POINT p : {POINT{0, 0}, POINT{50, 20}, POINT{119, 79}})
    EXPECT_EQ(PixelOf(first.Get(), p.x, p.y), PixelOf(second.Get(), p.x, p.y)) << p.x << "," << p.y;
  {
    kit::COpenClipboard clipboard(nullptr);
    ASSERT_TRUE(clipboard.Opened());
    EmptyClipboard();
    ASSERT_TRUE(SetClipboardData(CF_BITMAP, second.Get()));
    second.Release();  // the clipboard's now
  }
  {
    kit::COpenClipboard clipboard(nullptr);
    ASSERT_TRUE(clipboard.Opened());
    HBITMAP copied = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    ASSERT_TRUE(copied);
    ASSERT_TRUE(GetObjectW(copied, sizeof(info), &info));
    EXPECT_EQ(120, info.bmWidth);
    EXPECT_EQ(80, info.bmHeight);
  }
}

TEST_F(PdfText, ARightPressOnAPictureBeforeThePagesTextPicksItOnlyWhileTheButtonIsHeld) {
  Open(L"picture.pdf");
  const RECT r = PageMapping::Of(pdf->Layout(), 0).BoxToView(pdf->ShownText(0)->images[0].box);
  const POINT middle = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  TearDown();
  for (const bool held : {false, true}) {
    TextWorker::HoldForTest(true);
    HRESULT hr = E_FAIL;
    doc = OpenPdf(Fixture(L"picture.pdf"), host.Get(), notifier.Notifier(), &hr);
    ASSERT_EQ(S_OK, hr);
    pdf = static_cast<CZQPdfImpl*>(doc.p);
    ASSERT_TRUE(PumpUntil([&] { return pdf->ShownPagesReady(); }));
    ASSERT_FALSE(pdf->ShownText(0));
    HWND view = pdf->ViewWindow();
    ASSERT_TRUE(Hand::Reaches(view, middle));
    Hand hand(view);
    hand.MoveTo(middle);
    notifier.calls.clear();
    hand.RightDown();
    ASSERT_TRUE(PumpUntil([&] { return GetKeyState(VK_RBUTTON) < 0; }));  // the press is taken
    if (!held) {
      // Let go before the text came: its menu is up, and the press is dropped.
      hand.RightUp();
      ASSERT_TRUE(PumpUntil([&] { return notifier.Count("OnContextMenu") > 0; }));
    }
    TextWorker::HoldForTest(false);
    ASSERT_TRUE(PumpUntil([&] { return pdf->ShownText(0) != nullptr; }));
    if (held) {
      ASSERT_TRUE(PumpUntil([&] { return Kind() == 3; }));
      hand.RightUp();
      ASSERT_TRUE(PumpUntil([&] { return notifier.Count("OnContextMenu") > 0; }));
    }
    Pump(50);
    EXPECT_EQ(held ? 3 : 0, Kind()) << (held ? "held" : "let go");
    TearDown();
  }
}

// ---- a piece of the text worker's work that fails ----

// Pressed on a page whose reading throws, and its next page's reading throws too: both are
// logged and answered empty, the press lands on nothing and lets the button go, and neither
// empty text is kept for good (a search reads both pages again).
TEST_F(PdfText, APressOnAPageWhoseReadingFailsIsAnsweredEmptyAndThePagesAreReadAgainLater) {
  LogCapture log;
  const ThirdPage third = OpenHeldAtThirdPage();
  WorkerFault fault(L"text worker", 2);
  HWND view = pdf->ViewWindow();
  Hand hand(view);
  hand.MoveTo(third.last);
  hand.Down();
  ASSERT_TRUE(PumpUntil([&] { return GetCapture() == view; }));
  TextWorker::HoldForTest(false);
  ASSERT_TRUE(PumpUntil([&] { return pdf->ShownText(2) && pdf->ShownText(3); }));
  EXPECT_TRUE(log.Has(L"pdf: the text worker failed on page 3: a fault made by a test"));
  EXPECT_TRUE(log.Has(L"pdf: the text worker failed on page 4: a fault made by a test"));
  EXPECT_EQ(L"", pdf->ShownText(2)->text);
  EXPECT_EQ(L"", pdf->ShownText(3)->text);
  hand.MoveTo(third.ends);
  hand.Up();
  ASSERT_TRUE(PumpUntil([&] { return GetCapture() != view; }));
  EXPECT_EQ(0, Kind());
  EXPECT_EQ(5, Search(L"the"));
}

// A search page that throws counts as searched without hits, so the run still ends; a page of
// the whole text that throws ends the run with nothing handed on (no hang, the window enabled
// again). The next runs are whole.
TEST_F(PdfText, ASearchOrWholeTextPageThatFailsEndsItsRunAndTheNextRunIsWhole) {
  LogCapture log;
  Open(L"text.pdf");
  ASSERT_TRUE(PumpUntil([&] { return pdf->ShownText(1) != nullptr; }));  // the worker idle
  {
    WorkerFault fault(L"text worker", 1);
    EXPECT_EQ(3, Search(L"the", false, 1));  // page 1's two hits lost
    EXPECT_TRUE(pdf->Search().Finished());
    EXPECT_EQ(3, notifier.Last("OnSearchResult")->b);
    EXPECT_TRUE(log.Has(L"pdf: the text worker failed on search page 1: a fault made by a test"));
  }
  EXPECT_EQ(5, Search(L"the", false, 1));
  std::wstring whole;
  for (size_t i = 0; i < 4; ++i) whole += (i ? L"\r\n" : L"") + Crlf(kTextPages[i]);
  {
    WorkerFault fault(L"text worker", 1);
    EXPECT_EQ(L"", Selected(2));
    EXPECT_EQ(E_FAIL, last);
    EXPECT_TRUE(log.Has(L"pdf: the text worker failed on whole-text page 1: a fault made by a test"));
    EXPECT_TRUE(IsWindowEnabled(host.Get()));
  }
  EXPECT_EQ(whole, Selected(2));
}

// A picked picture whose pixels' reading throws is answered as not had: its copy fails at once
// instead of waiting, and a pick again gets the pixels.
TEST_F(PdfText, APicturesPixelsThatFailAreAnsweredAsNotHadAndAPickAgainGetsThem) {
  LogCapture log;
  Open(L"picture.pdf");
  const RECT r = PageMapping::Of(pdf->Layout(), 0).BoxToView(pdf->ShownText(0)->images[0].box);
  const POINT middle = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  HWND view = pdf->ViewWindow();
  ASSERT_TRUE(Hand::Reaches(view, middle));
  Hand hand(view);
  {
    WorkerFault fault(L"text worker", 1);
    hand.MoveTo(middle);
    hand.RightClick();
    ASSERT_TRUE(PumpUntil([&] { return pdf->Selection().PixelsState() == TextSelection::Pixels::kFailed; }));
    EXPECT_TRUE(log.Has(L"pdf: the text worker failed on picture 1 of page 1: a fault made by a test"));
  }
  HBITMAP handed = nullptr;
  int kind = 0;
  EXPECT_EQ(E_FAIL, doc->GetSelectedImage(&kind, &handed));
  EXPECT_FALSE(handed);
  hand.MoveTo(POINT{middle.x + 12, middle.y + 6});  // away from the first click: no double click
  hand.RightClick();
  ASSERT_TRUE(PumpUntil([&] { return pdf->Selection().PixelsState() == TextSelection::Pixels::kHere; }));
  ASSERT_EQ(S_OK, doc->GetSelectedImage(&kind, &handed));
  kit::CBitmap bitmap(handed);
  EXPECT_EQ(RGB(100, 60, 200), PixelOf(bitmap.Get(), 50, 20));
}

// The copy's open that throws leaves the worker without a copy: logged, and every page is
// answered empty and a search ends, so that nothing waits for it.
TEST_F(PdfText, ACopyWhoseOpenFailsIsLoggedAndItsPagesAnswerEmpty) {
  LogCapture log;
  WorkerFault fault(L"text worker", 1);
  Open(L"text.pdf");
  EXPECT_TRUE(log.Has(L"pdf: the text worker failed on the copy's open: a fault made by a test"));
  EXPECT_EQ(L"", pdf->ShownText(0)->text);
  EXPECT_EQ(0, Search(L"the"));
  EXPECT_TRUE(pdf->Search().Finished());
}

// ---- the whole text ----

TEST_F(PdfText, TheWholeTextComesPageByPageAndAStopGivesNothing) {
  Open(L"text.pdf");
  std::wstring whole;
  for (size_t i = 0; i < 4; ++i) whole += (i ? L"\r\n" : L"") + Crlf(kTextPages[i]);
  EXPECT_EQ(whole, Selected(2));

  // A long file shows its progress, and its stop button ends the run cleanly.
  TearDown();
  Open(L"10000-pages.pdf");
  s_progress = nullptr;
  const UINT_PTR timer = SetTimer(nullptr, 0, 900, &PressStop);
  CZVPtr<IZVString> text;
  text.CreateInstance(3);
  text->SetString(L"untouched");
  EXPECT_EQ(E_ABORT, doc->GetSelectedText(2, text.p));
  KillTimer(nullptr, timer);
  EXPECT_TRUE(s_progress);
  EXPECT_STREQ(L"untouched", text->GetString());
  EXPECT_TRUE(IsWindowEnabled(host.Get()));
  EXPECT_FALSE(IsWindow(s_progress));

  // Stopped by the test hook as well.
  WholeTextRun::StopAfterPagesForTest(3);
  EXPECT_EQ(E_ABORT, doc->GetSelectedText(2, text.p));
}

// ---- the bookmark excerpt ----

TEST_F(PdfText, TheExcerptIsTheFirstLineInViewWithItsLatinWordsApart) {
  Open(L"text.pdf");
  CZVPtr<IZVString> excerpt;
  excerpt.CreateInstance(3);
  ASSERT_EQ(S_OK, doc->GetPositionString(nullptr, excerpt.p));
  EXPECT_STREQ(L"The quick brown fox jumps over the lazy dog.", excerpt->GetString());
  // Scrolled so that the first line is above the view.
  doc->SetZoom(300, nullptr);
  const PageMapping map = PageMapping::Of(pdf->Layout(), 0);
  const RECT line = map.BoxToView(pdf->ShownText(0)->lines[0].box);
  doc->SetScrollPos(0, pdf->Layout().Scroll().y + line.bottom + 2, 0);
  ASSERT_EQ(S_OK, doc->GetPositionString(nullptr, excerpt.p));
  EXPECT_STREQ(L"Apple apple APPLE and an orange.", excerpt->GetString());
  doc->GotoPosition(ZQPosition{2, 2, 0, 0});
  ASSERT_EQ(S_OK, doc->GetPositionString(nullptr, excerpt.p));
  EXPECT_STREQ(L"山中一年，春天来了。", excerpt->GetString());
}

// ---- permissions ----

TEST_F(PdfText, AFileThatForbidsCopyingIsStillReadAndSearchedButNothingLeavesIt) {
  Open(L"no-copy.pdf");
  EXPECT_FALSE(pdf->MayCopy());
  EXPECT_TRUE(pdf->MayPrint());
  EXPECT_EQ(3, Search(L"apple"));
  doc->SetTextSelectMode(TRUE);
  Drag(PointOf(0, 0), PointOf(0, 5));
  EXPECT_EQ(1, Kind());
  SetClipboardText(L"kept");
  EXPECT_EQ(ZQ_E_ACCESS_DENIED, doc->CopySelection());
  EXPECT_EQ(L"kept", ClipboardText());
  for (int kind : {0, 1, 2, 3}) {
    Selected(kind);
    EXPECT_EQ(ZQ_E_ACCESS_DENIED, last) << kind;
  }
}
