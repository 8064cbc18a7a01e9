// The text document through its factory, with the reading view over a real page view and a
// recording page layout: opening and bad input, pending navigation and its one replay, display
// actions, notices to the reader, scrolling, search stepping, the clipboard, and events that
// survive any number of view-mode switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeBookBiz.h"
#include "TextLineRule.h"
#include "TxtTestSupport.h"
#include "ZVCom.h"
#include "document/TxtDocument.h"
#include "content/EnginePaths.h"
#include "engine/SpeedScrollThread.h"
#include "pages/TxtPageHandlerBase.h"
#include "pages/TxtDoublePageHandler.h"
#include "pagestore/TxtLinePageData.h"
#include "view/PageInfoRecord.h"
#include "view/TxtReaderWebBrowser.h"
#include "zvtextgen/NovelText.h"

namespace {

// What the recording layouts did, kept by the test across handler switches.
struct LayoutLog {
  std::vector<std::string> calls;
  std::vector<int> keys;
  std::vector<int> layoutTables;  // first value of each BeginLayout table
  int begins = 0;
  int Count(const std::string& name) const {
    int n = 0;
    for (const std::string& c : calls) n += c == name;
    return n;
  }
};

// A page layout over the template "temp.htm" whose pages are 1000 px apart and which reports
// page changes itself, as the real ones do.
class RecordingHandler : public CTxtPageHandlerBase {
 public:
  RecordingHandler(ITxtPageView* view, int mode, LayoutLog* log,
                   const wchar_t* templateName = L"\\temp.htm")
      : CTxtPageHandlerBase(view), m_mode(mode), m_log(log) {
    m_templatePath = GetTemplateFolder() + templateName;
    view->Navigate(m_templatePath);
    m_pages = view->GetFullText().GetLength() / 100 + 1;  // known at once, unlike a real split
  }

  int GetPageMode() override { return m_mode; }
  bool HtmlToText(CWString&) override { return false; }
  void BeginLayout(int, const CWString& text, const std::vector<int>& saved) override {
    ++m_log->begins;
    m_log->layoutTables.push_back(saved.empty() ? -1 : saved[0]);
    m_pages = text.GetLength() / 100 + 1;
    m_view->TakeFirstShow();
  }
  void FirstPage() override { Note("first"), Go(1); }
  void LastPage() override { Note("last"), Go(m_pages); }
  void PrevPage() override { Note("prev"), Go(m_page - 1); }
  void NextPage() override { Note("next"), Go(m_page + 1); }
  void GotoPage(ZQPosition p) override { Note("goto"), Go(p.page); }
  void OnZoomChanged(int) override { Note("zoom"); }
  int GetCurrentPageEnd() override { return m_page * 100 - 1; }
  void GetDocumentExtent(int out[2]) override { out[0] = 760, out[1] = 1000 * m_pages; }
  void GetScrollPos(int out[2]) override { out[0] = 0, out[1] = m_y; }
  void SetScrollPos(int x, int y) override {
    scrolls.push_back({x, y});
    m_y = y;
    int page = y / 1000 + 1;
    if (page != m_page) {
      m_page = page;
      m_view->NotifyPageChanged();  // the layout notices first, the view must not repeat it
    }
  }
  void LineUp() override {}
  void LineDown() override {}
  void ScrollLines(int n) override { SetScrollPos(0, m_y - n * 40); }
  void GetPageSize(int out[2]) override { out[0] = m_mode ? 902 : 760, out[1] = m_mode ? 597 : 1035; }
  void SetBackgroundImage(const CWString&) override {}
  void OnColorChanged() override {}
  void OnBackColorChanged() override { Note("backcolor"); }
  void SetTextStyle(LOGFONTW) override { Note("style"); }
  void ApplySelectMode(int) override {}
  void GetPosition(ZQPosition* out) override { *out = {m_page, (m_page - 1) * 100 + 1, 0, 0}; }
  void GetPositionString(ZQPosition* out, CWString* excerpt) override {
    GetPosition(out);
    *excerpt = excerptText;
  }
  void GotoPositionEx(int page, int offset, int, int) override {
    Note("gotoex");
    gotos.push_back({page, offset});
    Go(offset > 0 ? offset / 100 + 1 : page);
  }
  void OnKeyDown(int key) override { m_log->keys.push_back(key); }
  void OnDocumentReady() override {
    m_documentReady = true;
    Note("ready");
  }
  int GetPageCount() override { return m_pages; }
  void FireSplitPage(const CWString&, int, bool, bool) override {}
  pv::RangePtr GetAnchorRange() override { return nullptr; }
  pv::ElementPtr GetAnchorElement() override { return nullptr; }
  pv::ElementPtr FindPageElement(POINT) override { return nullptr; }
  bool IsSameScreen(int a, int b) override { return a == b; }
  int ShowSearchHit(bool forward, bool, bool continuing, const SearchHit& hit, bool wrapped) override {
    shownHits.push_back({hit.page, wrapped ? 1 : 0});
    return 1;
  }
  // New pages from the split, reported as the layouts report them.
  void SplitGrowsTo(int pages) {
    m_pages = pages;
    m_view->NotifyPageChanged();
  }
  // Selects the text of the element with id as the mouse would.
  bool SelectElementText(const wchar_t* id) {
    m_selectionRange = m_view->RangeFromElement(m_view->GetElementById(id));
    return m_selectionRange != nullptr;
  }

  std::vector<std::pair<int, int>> scrolls, gotos, shownHits;
  CWString excerptText;

 private:
  void Note(const char* name) { m_log->calls.push_back(name); }
  void Go(int page) {
    if (page < 1) page = 1;
    if (page > m_pages) page = m_pages;
    m_y = (page - 1) * 1000;
    if (page != m_page) {
      m_page = page;
      m_view->NotifyPageChanged();
    }
  }

  int m_mode;
  LayoutLog* m_log;
  int m_page = 1;
  int m_pages = 1;
  int m_y = 0;
};

// A recording layout whose split is still running, as the engine's layouts keep what waits
// for it: a last page asked for waits for the split's end, an offset past the pages split so
// far (all of them: this layout names no page ends) waits for its page.
class WaitingHandler : public RecordingHandler {
 public:
  using RecordingHandler::RecordingHandler;
  void LastPage() override {
    if (!KeepLastPagePending()) RecordingHandler::LastPage();
  }
};

class DocumentTest : public ::testing::Test {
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
    CTxtReaderWebBrowser::SetHandlerMaker([this](int mode, ITxtPageView* view) {
      std::unique_ptr<CTxtPageHandlerBase> h(new RecordingHandler(view, mode, &log));
      return h;
    });
    m_parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, m_parent);
  }
  void TearDown() override {
    CTxtReaderWebBrowser::SetHandlerMaker(nullptr);
    if (m_parent) DestroyWindow(m_parent);
  }

  // Opens path through the factory with the test's notifier; the document or null.
  CZVPtr<IZQDocument> Open(const std::wstring& path, HRESULT* result = nullptr,
                           const wchar_t* position = nullptr) {
    CZQOpenRecord record;
    record.notifier = biz.Notifier();
    record.parent = m_parent;
    if (position) {
      record.position.CreateInstance(3);
      record.position->SetString(position);
    }
    CZQTxtFactoryImpl* factory = nullptr;
    CZVObject<CZQTxtFactoryImpl>::Create(&factory);
    factory->AddRef();
    IZQDocument* doc = nullptr;
    HRESULT hr = factory->CreateDocument(path.c_str(), m_parent, record.Record(), &doc);
    factory->Release();
    if (result) *result = hr;
    CZVPtr<IZQDocument> owned;
    owned.Attach(doc);
    // The file is read in the background: these layouts count their pages from the whole
    // text, so it is waited for.
    if (owned) EXPECT_TRUE(PumpUntil([&] { return !Impl(owned)->View().IsTextArriving(); }, 10000));
    return owned;
  }
  static CZQTxtImpl* Impl(const CZVPtr<IZQDocument>& doc) { return static_cast<CZQTxtImpl*>(doc.p); }
  RecordingHandler* Handler(const CZVPtr<IZQDocument>& doc) {
    return static_cast<RecordingHandler*>(Impl(doc)->View().GetHandler());
  }
  // Sets the page mode and lets the deferred actions and the template load run.
  void ShowMode(const CZVPtr<IZQDocument>& doc, int mode) {
    int begins = log.begins;
    doc->SetPageMode(mode);
    ASSERT_TRUE(PumpUntil([&] { return log.begins > begins; }, 5000));
  }
  std::wstring Book(int chars) {
    std::string text;
    for (int i = 0; i < chars; ++i) text += static_cast<char>('a' + i % 26);
    WriteBytes(dir / L"book.txt", text);
    return dir / L"book.txt";
  }

  HMODULE m_base = nullptr;
  HWND m_parent = nullptr;
  TempFolder dir;
  FakeBookBiz biz;
  LayoutLog log;
};

TEST_F(DocumentTest, FactoryTakesOnlyTxtAndGivesEveryReferenceBack) {
  std::wstring book = Book(500);
  CopyFileW(book.c_str(), (dir / L"Notes.TxT").c_str(), FALSE);
  CopyFileW(book.c_str(), (dir / L"archive.txt.bak").c_str(), FALSE);
  CopyFileW(book.c_str(), (dir / L"README").c_str(), FALSE);
  struct Case {
    const wchar_t* name;
    HRESULT result;
  } cases[] = {{L"Notes.TxT", S_OK}, {L"archive.txt.bak", E_NOTIMPL}, {L"README", E_NOTIMPL}};
  for (const Case& c : cases) {
    CZQOpenRecord record;
    record.position.CreateInstance(3);
    record.pageInfo.CreateInstance(3);
    record.content.CreateInstance(4);
    record.parent = m_parent;
    LONG before = record.position->AddRef() - 1;
    record.position->Release();
    CZQTxtFactoryImpl factory;
    factory.SetAutoDelete(false);
    IZQDocument* doc = nullptr;
    HRESULT hr = factory.CreateDocument((dir / c.name).c_str(), m_parent, record.Record(), &doc);
    EXPECT_EQ(c.result, hr) << CAString(c.name).GetString();
    EXPECT_EQ(c.result == S_OK, doc != nullptr);
    if (doc) doc->Release();
    LONG after = record.position->AddRef() - 1;
    record.position->Release();
    EXPECT_EQ(before, after) << "the callee released its copy";
  }
}

TEST_F(DocumentTest, OneReadGivesTheKeyAndTheTextAndABufferOpenIsTimedAndSized) {
  WriteBytes(dir / L"abc.txt", "abc");
  CZVPtr<IZQDocument> doc = Open(dir / L"abc.txt");
  ASSERT_TRUE(doc);
  CTxtReaderWebBrowser& view = Impl(doc)->View();
  EXPECT_EQ(CWString(L"900150983cd24fb0d6963f7d28e17f72"), view.GetContentKey());
  EXPECT_EQ(CWString(L"abc"), view.GetFullText());
  EXPECT_FALSE(view.GetContentProvider()->IsInMemory()) << "reloadable from its path";
  EXPECT_EQ(3u, view.GetFileSize());

  // The reader's own bytes: the same key, and the open is timed and sized as well.
  CZQOpenRecord record;
  record.notifier = biz.Notifier();
  record.content.CreateInstance(4);
  memcpy(record.content->Alloc(3), "abc", 3);
  CZQTxtFactoryImpl factory;
  factory.SetAutoDelete(false);
  IZQDocument* raw = nullptr;
  DWORD before = GetTickCount();
  ASSERT_EQ(S_OK, factory.CreateDocument((dir / L"memory.txt").c_str(), m_parent, record.Record(), &raw));
  CZVPtr<IZQDocument> fromBuffer;
  fromBuffer.Attach(raw);
  CTxtReaderWebBrowser& memoryView = Impl(fromBuffer)->View();
  EXPECT_EQ(CWString(L"900150983cd24fb0d6963f7d28e17f72"), memoryView.GetContentKey());
  EXPECT_EQ(CWString(L"abc"), memoryView.GetFullText());
  EXPECT_EQ(3u, memoryView.GetFileSize());
  EXPECT_GE(memoryView.GetOpenTick() - before, 0u);
  EXPECT_LT(memoryView.GetOpenTick() - before, 60000u) << "the open tick is recorded";
}

TEST_F(DocumentTest, APrintThatCannotRunFailsAndDeletesThePrinterDcOnce) {
  CZVPtr<IZQDocument> doc = Open(Book(500));
  ASSERT_TRUE(doc);
  const ZQPageRange range = {1, 1};
  HDC printer = CreateCompatibleDC(nullptr);
  EXPECT_TRUE(FAILED(Impl(doc)->Print(printer, 1, &range, 1)));
  EXPECT_EQ(0u, GetObjectType(printer));  // the caller never deletes it
  EXPECT_TRUE(FAILED(Impl(doc)->Print(nullptr, 1, &range, 1)));
  int busy = -1;
  Impl(doc)->IsPrinting(&busy);
  EXPECT_EQ(0, busy);
}

TEST_F(DocumentTest, BadInputNeverCrashesAndFailedOpensLeaveNoDocument) {
  WriteBytes(dir / L"empty.txt", "");
  WriteBytes(dir / L"breaks.txt", std::string(5000, '\n'));
  std::string garbage;
  unsigned seed = 99;
  for (int i = 0; i < 20000; ++i) garbage += static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  WriteBytes(dir / L"garbage.txt", garbage);
  MakeSizedFile(dir / L"huge.txt", 104857601LL);
  MakeSizedFile(dir / L"limit.txt", 104857600LL);
  struct Case {
    const wchar_t* name;
    HRESULT result;
  } cases[] = {{L"empty.txt", S_OK},          {L"breaks.txt", S_OK},
               {L"garbage.txt", S_OK},        {L"huge.txt", ZQ_E_FILE_TOO_LARGE},
               {L"missing.txt", E_FAIL},      {L"limit.txt", S_OK}};
  for (const Case& c : cases) {
    HRESULT hr = S_OK;
    CZVPtr<IZQDocument> doc = Open(dir / c.name, &hr);
    EXPECT_EQ(c.result, hr) << CAString(c.name).GetString();
    EXPECT_EQ(SUCCEEDED(c.result), doc.p != nullptr);
    if (doc && std::wstring(c.name) != L"limit.txt") {
      ShowMode(doc, ZQ_PAGEMODE_SINGLE);
      doc->NextPage();
      int count = 0;
      EXPECT_EQ(S_OK, doc->GetPageCount(&count));
      EXPECT_GE(count, 1);
    }
  }
  EXPECT_TRUE((CZVCreator<CZQTxtImpl, 1074>::GetCreator()->CanUnloadNow(false)))
      << "no document of a failed open stays alive";
}

TEST_F(DocumentTest, AMissingTemplateIsReportedToTheNotifierAndNothingWaits) {
  CTxtReaderWebBrowser::SetHandlerMaker([this](int mode, ITxtPageView* view) {
    std::unique_ptr<CTxtPageHandlerBase> h(new RecordingHandler(view, mode, &log, L"\\gone.htm"));
    return h;
  });
  CZVPtr<IZQDocument> doc = Open(Book(3000));
  ASSERT_TRUE(doc);
  doc->SetPageMode(ZQ_PAGEMODE_SINGLE);
  doc->SetActionMode(0);
  ASSERT_TRUE(PumpUntil([&] { return biz.Count("OnError") == 1; }, 5000));
  EXPECT_EQ(0, log.begins) << "no layout over a page that is not there";
  doc->NextPage();
  int count = 0;
  EXPECT_EQ(S_OK, doc->GetPageCount(&count));
  PumpPending();
  EXPECT_EQ(1, biz.Count("OnError")) << "said once";
}

TEST_F(DocumentTest, NavigationBeforeTheLayoutIsReplayedOnceAndOnlyTheLast) {
  CZVPtr<IZQDocument> doc = Open(Book(3000));
  ASSERT_TRUE(doc);
  doc->NextPage();
  doc->NextPage();
  doc->LastPage();
  EXPECT_EQ(CZQTxtImpl::kNavLast, Impl(doc)->PendingNavigation());
  ShowMode(doc, ZQ_PAGEMODE_SINGLE);
  EXPECT_EQ(1, log.Count("last"));
  EXPECT_EQ(0, log.Count("next"));
  ZQPosition pos = {};
  doc->GetPosition(&pos);
  EXPECT_EQ(31, pos.page);

  CZVPtr<IZQDocument> second = Open(Book(3000), nullptr, L"page=7,offset=0,fileindex=0,currentpos=0");
  ASSERT_TRUE(second);
  ShowMode(second, ZQ_PAGEMODE_SINGLE);
  ASSERT_EQ(1u, Handler(second)->gotos.size());
  EXPECT_EQ(7, Handler(second)->gotos[0].first);
  second->GetPosition(&pos);
  EXPECT_EQ(7, pos.page);
  ShowMode(second, ZQ_PAGEMODE_DOUBLE);
  EXPECT_TRUE(Handler(second)->gotos.empty()) << "the open position is replayed once only";
  int mode = 0;
  second->GetPageMode(&mode);
  EXPECT_EQ(ZQ_PAGEMODE_DOUBLE, mode);
}

TEST_F(DocumentTest, DeferredZoomsRunInOrderAndTheLastRemains) {
  CZVPtr<IZQDocument> doc = Open(Book(3000));
  ASSERT_TRUE(doc);
  ShowMode(doc, ZQ_PAGEMODE_SINGLE);
  doc->SetZoom(120, nullptr);
  doc->SetZoom(80, nullptr);
  int zoom = 0;
  doc->GetZoom(&zoom);
  EXPECT_EQ(100, zoom) << "deferred until the flush";
  int zooms = log.Count("zoom");
  PumpUntil([&] { return log.Count("zoom") >= zooms + 2; }, 2000);
  EXPECT_EQ(zooms + 2, log.Count("zoom"));
  doc->GetZoom(&zoom);
  EXPECT_EQ(80, zoom);
  doc->SetActionMode(0);
  doc->SetZoom(150, nullptr);
  doc->GetZoom(&zoom);
  EXPECT_EQ(150, zoom) << "immediate after SetActionMode(0)";
  EXPECT_EQ(150, Impl(doc)->View().GetDocument()->GetZoomPercent());
}

// The document owns its fit: a new view size fits the page again without the reader asking,
// as asking again would; a zoom of the reader's own ends the fit, and a new size keeps it.
TEST_F(DocumentTest, TheFitFollowsANewViewSizeUntilAZoomOfTheReadersOwn) {
  CZVPtr<IZQDocument> doc = Open(Book(3000));
  ASSERT_TRUE(doc);
  ShowMode(doc, ZQ_PAGEMODE_SINGLE);
  doc->SetActionMode(0);
  auto zoom = [&] {
    int z = 0;
    doc->GetZoom(&z);
    return z;
  };
  doc->SetViewRect(RECT{0, 0, 900, 700});
  doc->SetFitMode(ZQ_FIT_WIDTH);
  const int wide = zoom();
  doc->SetViewRect(RECT{0, 0, 600, 700});
  const int narrow = zoom();
  EXPECT_LT(narrow, wide);
  doc->SetFitMode(ZQ_FIT_WIDTH);
  EXPECT_EQ(narrow, zoom()) << "the size's fit, as asking again gives";
  doc->SetViewRect(RECT{0, 0, 900, 700});
  EXPECT_EQ(wide, zoom());

  doc->SetZoom(150, nullptr);
  doc->SetViewRect(RECT{0, 0, 600, 700});
  EXPECT_EQ(150, zoom());
}

TEST_F(DocumentTest, PageAndChapterNoticesGoOutOncePerChangeOfPage) {
  CZVPtr<IZQDocument> doc = Open(Book(3000));
  ASSERT_TRUE(doc);
  ShowMode(doc, ZQ_PAGEMODE_SINGLE);
  doc->SetActionMode(0);
  CTxtReaderWebBrowser& view = Impl(doc)->View();
  view.Headings() = {{1001, L"0"}, {5001, L"1"}};
  biz.calls.clear();
  view.ScrollTo(0, 500);  // same page
  EXPECT_EQ(0, biz.Count("OnPageChanged"));
  view.ScrollTo(0, 1500);  // page 2 starts at 101, before the first heading
  EXPECT_EQ(1, biz.Count("OnPageChanged")) << "the layout and the scroll noticed one change";
  EXPECT_EQ(0, biz.Count("OnChapterChanged")) << "page 2 starts before the first heading";
  view.ScrollTo(0, 10500);  // page 11 starts at 1001
  EXPECT_EQ(2, biz.Count("OnPageChanged"));
  EXPECT_EQ(1, biz.Count("OnChapterChanged"));
  doc->ScrollBy(-30);  // 30 lines towards the end: 1200 px
  EXPECT_EQ(3, biz.Count("OnPageChanged"));
  // A scroll request keeps its sign through the zoom.
  doc->SetZoom(200, nullptr);
  doc->SetScrollPos(-10, -5, 0);
  ASSERT_FALSE(Handler(doc)->scrolls.empty());
  EXPECT_EQ((std::pair<int, int>{-5, -2}), Handler(doc)->scrolls.back());
  doc->SetZoom(100, nullptr);
  doc->SetScrollPos(0, -5, 0);
  EXPECT_EQ((std::pair<int, int>{0, -5}), Handler(doc)->scrolls.back());
}

// The reader shows the page and the page count: a layout's notice after new pages goes out
// though the page stays, a notice with nothing new does not.
TEST_F(DocumentTest, ANewPageCountIsReportedThoughThePageStays) {
  CZVPtr<IZQDocument> doc = Open(Book(3000));
  ASSERT_TRUE(doc);
  ShowMode(doc, ZQ_PAGEMODE_DOUBLE);
  doc->SetActionMode(0);
  Handler(doc)->SplitGrowsTo(40);
  biz.calls.clear();
  Handler(doc)->SplitGrowsTo(60);
  EXPECT_EQ(1, biz.Count("OnPageChanged"));
  int count = 0;
  doc->GetPageCount(&count);
  EXPECT_EQ(60, count);
  Handler(doc)->SplitGrowsTo(60);
  EXPECT_EQ(1, biz.Count("OnPageChanged")) << "nothing new";
}

class FakeSearcher : public ITxtSearcher {
 public:
  explicit FakeSearcher(int n) {
    for (int i = 1; i <= n; ++i) m_hits.push_back(SearchHit{i * 10, L"x", 0, i * 1000, 0});
  }
  void Start(CTxtPageHandlerBase*, HWND, const CWString&, bool, int startPage, bool) override {
    started = startPage;
  }
  void Stop() override {}
  int HitCount() const override { return static_cast<int>(m_hits.size()); }
  const SearchHit* GetHit(int i) const override {
    return i >= 1 && i <= HitCount() ? &m_hits[i - 1] : nullptr;
  }
  int started = 0;

 private:
  std::vector<SearchHit> m_hits;
};

TEST_F(DocumentTest, FindNextWrapsBothWaysAndReportsEachHit) {
  CZVPtr<IZQDocument> doc = Open(Book(3000));
  ASSERT_TRUE(doc);
  ShowMode(doc, ZQ_PAGEMODE_SINGLE);
  CTxtReaderWebBrowser& view = Impl(doc)->View();
  FakeSearcher* searcher = new FakeSearcher(3);
  view.SetSearcher(std::unique_ptr<ITxtSearcher>(searcher));
  int options[2] = {0, -1};
  EXPECT_EQ(S_OK, doc->Find(L"x", options));
  EXPECT_EQ(1, searcher->started) << "start page -1 is the current page";
  for (int i = 0; i < 4; ++i) doc->FindNext();
  doc->FindPrevious();
  doc->FindPrevious();
  std::vector<std::pair<int, int>> expected{{10, 0}, {20, 0}, {30, 0}, {10, 1}, {30, 1}, {20, 0}};
  EXPECT_EQ(expected, Handler(doc)->shownHits);
  EXPECT_EQ(6, biz.Count("OnSearchResult"));
  EXPECT_EQ(2, biz.calls.back().a);
  EXPECT_EQ(3, biz.calls.back().b);

  view.SetSearcher(std::unique_ptr<ITxtSearcher>(new FakeSearcher(0)));
  biz.calls.clear();
  EXPECT_EQ(0, view.FindNext(true, true));
  EXPECT_EQ(0, biz.Count("OnSearchResult")) << "no hits: nothing sent";
  doc->Find(L"x", nullptr);
  EXPECT_EQ(1, biz.Count("OnSearchResult"));
  EXPECT_EQ(0, biz.calls.back().a);
}

TEST_F(DocumentTest, PositionStringAndTheClipboardCopy) {
  WriteBytes(dir / L"book.txt", "first line\r\nsecond line\r\n");
  CZVPtr<IZQDocument> doc = Open(dir / L"book.txt");
  ASSERT_TRUE(doc);
  ShowMode(doc, ZQ_PAGEMODE_SINGLE);
  RecordingHandler* handler = Handler(doc);
  handler->excerptText = L"\x3000\x3000 \x6b63\x6587 text ";
  CZVPtr<IZVString> pos, excerpt;
  pos.CreateInstance(3);
  excerpt.CreateInstance(3);
  EXPECT_EQ(S_OK, doc->GetPositionString(pos.p, excerpt.p));
  EXPECT_STREQ(L"page=1,offset=1,fileindex=0,currentpos=0", pos->GetString());
  EXPECT_STREQ(L"\x6b63\x6587text", excerpt->GetString());
  handler->excerptText = L"\x3000  \x3000";
  doc->GetPositionString(nullptr, excerpt.p);
  EXPECT_STREQ(L"", excerpt->GetString());

  int kind = -1;
  doc->GetSelectionKind(&kind);
  EXPECT_EQ(0, kind);
  pv::ElementPtr content = Impl(doc)->View().GetElementById(L"content");
  ASSERT_TRUE(content);
  content->SetInnerText(L"\x7b2c\x4e00\x7ae0 copied text");
  ASSERT_TRUE(handler->SelectElementText(L"content"));
  doc->GetSelectionKind(&kind);
  EXPECT_EQ(1, kind);
  EXPECT_EQ(S_OK, doc->CopySelection());
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(nullptr, data);
  EXPECT_STREQ(L"\x7b2c\x4e00\x7ae0 copied text", static_cast<const wchar_t*>(GlobalLock(data)));
  GlobalUnlock(data);
  CloseClipboard();
  CZVPtr<IZVString> text;
  text.CreateInstance(3);
  EXPECT_EQ(S_OK, doc->GetSelectedText(2, text.p));
  EXPECT_STREQ(L"first line\r\nsecond line\r\n", text->GetString());
  EXPECT_EQ(E_FAIL, doc->GetSelectedText(1, text.p)) << "no search hit";
  EXPECT_EQ(E_FAIL, doc->GetSelectedText(9, text.p));
}

TEST_F(DocumentTest, KeysReachTheLayoutAfterAnyNumberOfModeSwitches) {
  CZVPtr<IZQDocument> doc = Open(Book(3000));
  ASSERT_TRUE(doc);
  ShowMode(doc, ZQ_PAGEMODE_SINGLE);
  HWND docWindow = Impl(doc)->View().GetDocumentWindow();
  ASSERT_NE(nullptr, docWindow);
  WNDPROC filtered = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(docWindow, GWLP_WNDPROC));
  for (int round = 0; round < 4; ++round) {
    ShowMode(doc, round % 2 == 0 ? ZQ_PAGEMODE_DOUBLE : ZQ_PAGEMODE_SINGLE);
    EXPECT_EQ(docWindow, Impl(doc)->View().GetDocumentWindow());
    EXPECT_EQ(filtered, reinterpret_cast<WNDPROC>(GetWindowLongPtrW(docWindow, GWLP_WNDPROC)))
        << "subclassed once";
    size_t keys = log.keys.size();
    SendMessageW(docWindow, WM_KEYDOWN, VK_NEXT, 0);
    ASSERT_EQ(keys + 1, log.keys.size()) << "round " << round;
    EXPECT_EQ(VK_NEXT, log.keys.back());
    EXPECT_EQ(0, SendMessageW(docWindow, WM_ERASEBKGND, 0, 0));
  }
}

// A switch between one and two pages, or a new text size, lays the book out again: what
// waited for the old layout's split (a last page, an offset not reached yet) waits for the
// new one's instead of being dropped.
TEST_F(DocumentTest, WhatWaitsForTheSplitWaitsForTheNextLayout) {
  CTxtReaderWebBrowser::SetHandlerMaker([this](int mode, ITxtPageView* view) {
    std::unique_ptr<CTxtPageHandlerBase> h(new WaitingHandler(view, mode, &log));
    return h;
  });
  CZVPtr<IZQDocument> doc = Open(Book(3000));
  ASSERT_TRUE(doc);
  ShowMode(doc, ZQ_PAGEMODE_DOUBLE);
  CTxtReaderWebBrowser& view = Impl(doc)->View();
  auto waitingPage = [&] { return view.GetHandler()->GetPendingPosition().page; };
  doc->LastPage();
  ASSERT_EQ(CTxtPageHandlerBase::kPendingLastPage, waitingPage());
  for (int mode : {ZQ_PAGEMODE_SINGLE, ZQ_PAGEMODE_DOUBLE}) {
    ShowMode(doc, mode);
    EXPECT_EQ(CTxtPageHandlerBase::kPendingLastPage, waitingPage()) << "mode " << mode;
    EXPECT_EQ(-1, view.GetHandler()->GetPendingOffset()) << "mode " << mode;
  }
  doc->LastPage();
  ASSERT_EQ(CTxtPageHandlerBase::kPendingLastPage, waitingPage());
  ZQTextStyle larger = {};
  larger.lfHeight = 20;
  wcscpy(larger.lfFaceName, L"SimSun");
  doc->SetTextStyle(larger);
  PumpPending();
  EXPECT_EQ(CTxtPageHandlerBase::kPendingLastPage, waitingPage()) << "a new text size";

  // An offset the split has not reached (a chapter far ahead) replaces the last page and is
  // what the next layout waits for.
  view.GetHandler()->GotoOffset(2500);
  ASSERT_EQ(2500, view.GetHandler()->GetPendingOffset());
  ShowMode(doc, ZQ_PAGEMODE_SINGLE);
  EXPECT_EQ(2500, view.GetHandler()->GetPendingOffset());
  EXPECT_NE(CTxtPageHandlerBase::kPendingLastPage, waitingPage());
}

// The engine's own layouts behind the factory, on a generated book.
class RealBookTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    CTxtReaderWebBrowser::SetHandlerMaker(nullptr);
  }

  // A generated novel of about `bytes` bytes as UTF-8 at path; its text.
  std::wstring WriteNovel(const std::wstring& path, unsigned long long bytes) {
    zvtextgen::Options o;
    o.seed = 5;
    o.chapters = 30;
    o.targetBytes = bytes;
    zvtextgen::Book book = zvtextgen::Generate(o);
    WriteBytes(path, "\xEF\xBB\xBF" + zvtextgen::ToUtf8(book.text));
    return book.text;
  }

  // Opens path with a stored page-info record in a page mode; before showing it, `before`
  // runs on the document. The layout is complete when it returns.
  CZVPtr<IZQDocument> OpenLaidOut(const std::wstring& path, const CWString& pageInfo, int mode,
                                  const std::function<void(IZQDocument*)>& before = nullptr) {
    CZQOpenRecord record;
    record.notifier = biz.Notifier();
    record.parent = m_parent;
    record.pageInfo.CreateInstance(3);
    record.pageInfo->SetString(pageInfo.GetString());
    CZQTxtFactoryImpl factory;
    factory.SetAutoDelete(false);
    IZQDocument* raw = nullptr;
    EXPECT_EQ(S_OK, factory.CreateDocument(path.c_str(), m_parent, record.Record(), &raw));
    CZVPtr<IZQDocument> doc;
    doc.Attach(raw);
    if (!doc) return doc;
    if (before) before(doc.p);
    doc->SetViewRect(RECT{0, 0, 900, 700});
    doc->SetPageMode(mode);
    doc->SetActionMode(0);
    EXPECT_TRUE(PumpUntil([&] { return Impl(doc)->View().IsLayoutComplete(); }, 30000));
    PumpPending();
    return doc;
  }

  void ExpectTablesEndAtTheLastCharacterAndGiveTheSamePagesAgain(const std::wstring& path,
                                                                  int length);
  std::vector<int> PagesOfAFreshLayout(const std::wstring& path, const char* full, int mode);

  // [Intro] Full and Block for the documents opened from here on.
  void UseOptions(const char* full, int block) {
    WriteBytes(dir / L"zvreader.ini", std::string("[Intro]\r\nFull=") + full +
                                          "\r\nBlock=" + std::to_string(block) + "\r\n");
    OverrideConfIniPath((dir / L"zvreader.ini").c_str());
  }

  // The line ends of every page of a document laid out by the line store.
  static PageBatch PageLines(const CZVPtr<IZQDocument>& doc) {
    CTxtPageHandlerBase* layout = Impl(doc)->View().GetHandler();
    PageBatch pages;
    for (int p = 1; p <= layout->GetPageCount(); ++p) pages.push_back(layout->GetStore()->GetPage(p));
    return pages;
  }

  // The end of every page of a laid-out document.
  static std::vector<int> PageEnds(const CZVPtr<IZQDocument>& doc) {
    CTxtPageHandlerBase* layout = Impl(doc)->View().GetHandler();
    std::vector<int> ends;
    for (int p = 1; p <= layout->GetPageCount(); ++p) ends.push_back(layout->GetPageEndOffset(p));
    return ends;
  }
};

// Asked before the layout began: the last page is shown once the layout has ended.
TEST_F(RealBookTest, ALastPageAskedBeforeTheLayoutIsShownInBothViews) {
  WriteNovel(dir / L"novel.txt", 300000);
  for (int mode : {ZQ_PAGEMODE_SINGLE, ZQ_PAGEMODE_DOUBLE}) {
    CZVPtr<IZQDocument> doc = OpenLaidOut(dir / L"novel.txt", CWString(), mode,
                                          [](IZQDocument* d) { d->LastPage(); });
    ASSERT_TRUE(doc);
    int count = 0;
    doc->GetPageCount(&count);
    ASSERT_GT(count, 10);
    ZQPosition pos = {};
    doc->GetPosition(&pos);
    // Spreads count an even number of pages: the last one's left page is one before.
    EXPECT_EQ(mode == ZQ_PAGEMODE_DOUBLE ? count - 1 : count, pos.page) << mode;
  }
}

// Both tables end at the text's last character, and read back at the next open they give the
// pages of the first open in either view, split in the engine or by the split program.
TEST_F(RealBookTest, StoredTablesEndAtTheLastCharacterAndGiveTheSamePagesAgain) {
  const std::wstring path = dir / L"novel.txt";
  const int length = static_cast<int>(WriteNovel(path, 2200000).size());
  for (const char* full : {"0", "1"}) {
    SCOPED_TRACE(full);
    WriteBytes(dir / L"zvreader.ini", std::string("[Intro]\r\nFull=") + full + "\r\n");
    OverrideConfIniPath((dir / L"zvreader.ini").c_str());
    ExpectTablesEndAtTheLastCharacterAndGiveTheSamePagesAgain(path, length);
  }
}

void RealBookTest::ExpectTablesEndAtTheLastCharacterAndGiveTheSamePagesAgain(
    const std::wstring& path, int length) {
  std::vector<int> pages[2];
  CWString record;
  for (int mode : {ZQ_PAGEMODE_SINGLE, ZQ_PAGEMODE_DOUBLE}) {
    CZVPtr<IZQDocument> doc = OpenLaidOut(path, record, mode);
    ASSERT_TRUE(doc);
    pages[mode == ZQ_PAGEMODE_DOUBLE] = PageEnds(doc);
    CZVPtr<IZVString> info;
    info.CreateInstance(3);
    doc->GetPageInfo(info.p);
    record = info->GetString();
  }
  ASSERT_GT(pages[0].size(), 500u) << "a table is stored past one block";
  CPageInfoRecord stored;
  CZVPtr<IZQDocument> keyed = OpenLaidOut(path, CWString(), ZQ_PAGEMODE_SINGLE);
  stored.Read(record, Impl(keyed)->View().GetContentKey());
  for (const std::vector<int>* table : {&stored.SingleTable(), &stored.DoubleTable()}) {
    ASSERT_GT(table->size(), 1u);
    EXPECT_EQ(length - 1, table->back());
  }
  for (int mode : {ZQ_PAGEMODE_SINGLE, ZQ_PAGEMODE_DOUBLE}) {
    CZVPtr<IZQDocument> doc = OpenLaidOut(path, record, mode);
    ASSERT_TRUE(doc);
    EXPECT_EQ(pages[mode == ZQ_PAGEMODE_DOUBLE], PageEnds(doc)) << mode;
  }
}

// Opens path in a page mode with [Intro] Full as given, without a stored record; the page ends
// of the finished layout.
std::vector<int> RealBookTest::PagesOfAFreshLayout(const std::wstring& path, const char* full,
                                                   int mode) {
  UseOptions(full, 500);
  CZVPtr<IZQDocument> doc = OpenLaidOut(path, CWString(), mode);
  return doc ? PageEnds(doc) : std::vector<int>();
}

// Without a stored table both stores lay a book out alike in either view: the record's mark
// for "no table" is no page end, so the page-end store's first page is not one character.
TEST_F(RealBookTest, WithoutAStoredTableBothStoresGiveTheSamePages) {
  const std::wstring path = dir / L"novel.txt";
  const int length = static_cast<int>(WriteNovel(path, 300000).size());
  for (int mode : {ZQ_PAGEMODE_SINGLE, ZQ_PAGEMODE_DOUBLE}) {
    const std::vector<int> lines = PagesOfAFreshLayout(path, "0", mode);
    ASSERT_GT(lines.size(), 10u) << mode;
    EXPECT_GT(lines.front(), 100) << mode;
    EXPECT_EQ(length - 1, lines.back()) << mode;
    EXPECT_EQ(lines, PagesOfAFreshLayout(path, "1", mode)) << mode;
  }
}

// An empty book's layout ends, in either view and store, with or without a record of another
// file: it is one page, a last page asked before the layout waits for nothing, and there is no
// page to turn to.
TEST_F(RealBookTest, AnEmptyBookIsLaidOutAsOnePageAndNothingWaitsForIt) {
  const std::wstring path = dir / L"empty.txt";
  WriteBytes(path, "");
  const CWString otherFile(L"<fileinfo >\n\t<pageinfo data=\"(00ff){9,19}[9]\"/>\n</fileinfo >\n\n");
  for (const char* full : {"0", "1"}) {
    UseOptions(full, 500);
    for (int mode : {ZQ_PAGEMODE_SINGLE, ZQ_PAGEMODE_DOUBLE}) {
      for (const CWString& stored : {CWString(), otherFile}) {
        SCOPED_TRACE(testing::Message() << "Full=" << full << " mode " << mode << " record "
                                        << !stored.IsEmpty());
        CZQOpenRecord record;
        record.notifier = biz.Notifier();
        record.parent = m_parent;
        record.pageInfo.CreateInstance(3);
        record.pageInfo->SetString(stored.GetString());
        CZQTxtFactoryImpl factory;
        factory.SetAutoDelete(false);
        IZQDocument* raw = nullptr;
        ASSERT_EQ(S_OK, factory.CreateDocument(path.c_str(), m_parent, record.Record(), &raw));
        CZVPtr<IZQDocument> doc;
        doc.Attach(raw);
        doc->LastPage();
        doc->SetViewRect(RECT{0, 0, 900, 700});
        doc->SetPageMode(mode);
        doc->SetActionMode(0);
        CTxtReaderWebBrowser& view = Impl(doc)->View();
        EXPECT_TRUE(PumpUntil(
            [&] {
              return view.IsLayoutComplete() && view.GetHandler() &&
                     !view.GetHandler()->IsLayoutRunning();
            },
            10000));
        PumpPending();
        ASSERT_TRUE(view.GetHandler());
        EXPECT_NE(CTxtPageHandlerBase::kPendingLastPage,
                  view.GetHandler()->GetPendingPosition().page);
        int count = 0;
        doc->GetPageCount(&count);
        EXPECT_EQ(1, count);
        doc->NextPage();
        ZQPosition pos = {};
        doc->GetPosition(&pos);
        EXPECT_EQ(1, pos.page) << "the reader offers a next page while the position is below the count";
      }
    }
  }
}

// The pages an earlier version made of a text of `length` characters: the same lines, but the
// book's last line ended at the text's length, one past its last character, and after a
// closing CR LF that was a line of its own.
PageBatch EarlierPages(PageBatch pages, int length, bool closingBreak, size_t linesPerPage) {
  if (!closingBreak)
    pages.back().back() = length;
  else if (pages.back().size() < linesPerPage)
    pages.back().push_back(length);
  else
    pages.push_back({length});
  return pages;
}

// What a page-info record of an earlier version held: its line store's table of those pages, or
// the page ends its page-end store kept (from the record's mark {0} on, when `fromMark`).
std::vector<int> EarlierTable(const PageBatch& pages, int block, bool pageEnds, bool fromMark) {
  if (!pageEnds) {
    CTxtLinePageData store(TxtStoreLinks(), block);
    store.SetPages(pages);
    return store.GetSavedEnds();
  }
  std::vector<int> ends;
  if (fromMark) ends.push_back(0);
  for (const std::vector<int>& page : pages) ends.push_back(page.back());
  return ends;
}

// A record stored by an earlier version (its last page end the text's length; after a closing
// CR LF a page of its own, so that its last block holds a page more or one fewer; in page-end
// mode its pages split after the mark {0}) gives the pages of a fresh layout in either view and
// store, none of them blank, and the open goes to the stored position.
TEST_F(RealBookTest, ARecordOfAnEarlierVersionGivesThePagesOfAFreshLayout) {
  const int kBlock = 10;
  zvtextgen::Options o;
  o.seed = 9;
  o.chapters = 4;
  o.targetBytes = 120000;
  std::wstring novel = zvtextgen::Generate(o).text;
  while (!novel.empty() && (novel.back() == L'\r' || novel.back() == L'\n')) novel.pop_back();
  novel += L"\r\n";
  const std::wstring path = dir / L"novel.txt";
  auto write = [&](const std::wstring& text) {
    WriteBytes(path, "\xEF\xBB\xBF" + zvtextgen::ToUtf8(text));
  };
  for (int mode : {ZQ_PAGEMODE_SINGLE, ZQ_PAGEMODE_DOUBLE}) {
    UseOptions("0", kBlock);
    write(novel);
    const PageBatch base = PageLines(OpenLaidOut(path, CWString(), mode));
    ASSERT_GT(base.size(), 2u * kBlock) << mode;
    const size_t linesPerPage = base.front().size();
    const struct {
      const char* name;
      bool closingBreak;
      int pagesModBlock;  // of the text's own pages, after short lines filled its last page
    } cases[] = {{"a last page of its own ends the last block", true, 0},
                 {"a last page of its own opens a block", true, kBlock - 1},
                 {"a last line past the text", false, 3}};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ": " << c.name);
      // Short lines fill the last page and add pages up to the count wanted.
      std::wstring text = novel;
      size_t lines = linesPerPage - base.back().size();
      int pages = static_cast<int>(base.size());
      while (pages % kBlock != c.pagesModBlock) {
        lines += linesPerPage;
        ++pages;
      }
      for (size_t i = 0; i < lines; ++i) text += L"x\r\n";
      if (!c.closingBreak) text.resize(text.size() - 2);
      write(text);
      const int length = static_cast<int>(text.size());
      UseOptions("0", kBlock);
      CZVPtr<IZQDocument> fresh = OpenLaidOut(path, CWString(), mode);
      ASSERT_TRUE(fresh);
      const PageBatch freshPages = PageLines(fresh);
      ASSERT_EQ(pages, static_cast<int>(freshPages.size()));
      // The open position: the start of a page in the last block but one (in the last case
      // its block's first page, the pages shown beside it in the block before).
      const int target = pages - kBlock - 2;
      CWString position;
      position.Format(L"page=%d,offset=%d,fileindex=0,currentpos=0", target,
                      freshPages[target - 2].back() + 1);
      const auto goThere = [&](IZQDocument* d) { d->GotoPositionString(position.GetString()); };
      fresh = OpenLaidOut(path, CWString(), mode, goThere);
      ZQPosition freshPosition = {};
      fresh->GetPosition(&freshPosition);
      EXPECT_EQ(mode == ZQ_PAGEMODE_DOUBLE ? CTxtDoublePageHandler::LeftPageOf(target) : target,
                freshPosition.page);
      const CWString key = Impl(fresh)->View().GetContentKey();
      const PageBatch earlier = EarlierPages(freshPages, length, c.closingBreak, linesPerPage);
      for (const char* full : {"0", "1"}) {
        for (bool fromMark : {false, true}) {
          if (full[0] == '0' && fromMark) continue;
          SCOPED_TRACE(testing::Message() << "Full=" << full << " from the mark " << fromMark);
          UseOptions(full, kBlock);
          CPageInfoRecord record;
          record.Save(EarlierTable(earlier, kBlock, full[0] == '1', fromMark),
                      mode == ZQ_PAGEMODE_DOUBLE, key);
          CZVPtr<IZQDocument> doc = OpenLaidOut(path, record.Text(), mode, goThere);
          ASSERT_TRUE(doc);
          EXPECT_EQ(PageEnds(fresh), PageEnds(doc));
          if (full[0] == '0') {
            const PageBatch shown = PageLines(doc);
            for (size_t p = 0; p < shown.size(); ++p) EXPECT_FALSE(shown[p].empty()) << p + 1;
          }
          ZQPosition pos = {};
          doc->GetPosition(&pos);
          EXPECT_EQ(freshPosition.page, pos.page);
          EXPECT_EQ(freshPosition.offset, pos.offset);
        }
      }
    }
  }
}

// The text of the line divs of the pages on screen: "<prefix><i>" for i = 0, 1, ...
std::vector<CWString> LinesOf(CTxtReaderWebBrowser& view, const wchar_t* prefix) {
  std::vector<CWString> lines;
  for (int i = 0;; ++i) {
    CWString id;
    id.Format(L"%s%d", prefix, i);
    pv::ElementPtr line = view.GetElementById(id.GetString());
    if (!line) return lines;
    lines.push_back(line->GetInnerText());
  }
}

// On the sample book's first two pages no line begins with a closing mark, in either view.
TEST_F(RealBookTest, NoLineOfTheSampleBooksFirstPagesBeginsWithAClosingMark) {
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring book(exe);
  book = book.substr(0, book.rfind(L'\\')) + L"\\txtengine-sample-book.txt";
  const struct {
    int mode;
    const wchar_t* pages[2];
  } views[] = {{ZQ_PAGEMODE_SINGLE, {L"DivContent1", L"DivContent2"}},
               {ZQ_PAGEMODE_DOUBLE, {L"LeftContent_", L"RightContent_"}}};
  for (const auto& v : views) {
    CZVPtr<IZQDocument> doc = OpenLaidOut(book, CWString(), v.mode);
    ASSERT_TRUE(doc);
    for (const wchar_t* page : v.pages) {
      const std::vector<CWString> lines = LinesOf(Impl(doc)->View(), page);
      ASSERT_GT(lines.size(), 10u) << v.mode;
      for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_FALSE(!lines[i].IsEmpty() && IsHangingMark(lines[i][0]))
            << v.mode << " " << CAString(page).GetString() << i;
    }
  }
}

TEST_F(RealBookTest, OpensShowsTheFirstPageTurnsAndListsItsChapters) {
  zvtextgen::Options o;
  o.seed = 3;
  o.chapters = 12;
  o.targetBytes = 12 * 4000ull + 2000;
  zvtextgen::Book book = zvtextgen::Generate(o);
  WriteBytes(dir / L"novel.txt", "\xEF\xBB\xBF" + zvtextgen::ToUtf8(book.text));
  CZVPtr<IZQDocument> doc = Open(dir / L"novel.txt");
  ASSERT_TRUE(doc);
  doc->SetViewRect(RECT{0, 0, 900, 700});
  doc->SetPageMode(ZQ_PAGEMODE_SINGLE);
  doc->SetActionMode(0);
  ASSERT_TRUE(PumpUntil([&] { return biz.Count("OnOpenStatistics") == 1; }, 10000));
  CTxtReaderWebBrowser& view = Impl(doc)->View();
  EXPECT_EQ(CWString(book.text.data(), static_cast<int>(book.text.size())), view.GetFullText());
  // The first line of page 1 holds the text's first characters.
  pv::ElementPtr first = view.GetElementById(L"DivContent10");
  ASSERT_TRUE(first);
  CWString line = first->GetInnerText();
  ASSERT_GT(line.GetLength(), 0);
  EXPECT_EQ(0, wcsncmp(book.text.c_str(), line.GetString(), 4));
  EXPECT_TRUE(IsWindowVisible(view.m_hWnd));

  int count = 0;
  doc->GetPageCount(&count);
  ASSERT_GT(count, 3);
  biz.calls.clear();
  doc->NextPage();
  ZQPosition pos = {};
  doc->GetPosition(&pos);
  EXPECT_EQ(2, pos.page);
  EXPECT_EQ(1, biz.Count("OnPageChanged")) << "once per change of page";
  doc->LastPage();
  doc->GetPosition(&pos);
  EXPECT_EQ(count, pos.page);
  doc->NextPage();
  doc->GetPosition(&pos);
  EXPECT_EQ(count, pos.page) << "no page after the last";
  doc->FirstPage();

  // The chapter list: its items are the book's chapter headings and GoTo lands on them.
  IZVTree* tree = nullptr;
  ASSERT_EQ(S_OK, doc->GetChapterList(&tree));
  IZVTree* again = nullptr;
  ASSERT_EQ(S_OK, doc->GetChapterList(&again));
  EXPECT_EQ(tree, again) << "built once";
  again->Release();
  std::vector<uint32_t> chapterOffsets;
  for (const zvtextgen::Heading& h : book.headings)
    if (h.kind == zvtextgen::HeadingKind::Chapter) chapterOffsets.push_back(h.offset);
  IZVInterface* node = nullptr;
  tree->GetRoot(&node);
  int items = 0;
  while (node) {
    CZVPtr<IZQDocumentCategory> item;
    item.QueryFrom(node);
    CZQTxtCategoryImpl* impl = static_cast<CZQTxtCategoryImpl*>(item.p);
    int offset = _wtoi(item->GetPosition());
    if (std::find(chapterOffsets.begin(), chapterOffsets.end(), static_cast<uint32_t>(offset)) !=
        chapterOffsets.end()) {
      EXPECT_EQ(S_OK, impl->GoTo());
      doc->GetPosition(&pos);
      int end = Impl(doc)->View().GetHandler()->GetPageEndOffset(pos.page);
      int start = pos.page > 1 ? Impl(doc)->View().GetHandler()->GetPageEndOffset(pos.page - 1) + 1 : 0;
      EXPECT_LE(start, offset < 1 ? 1 : offset) << offset;
      EXPECT_GE(end, offset) << offset;
      ++items;
    }
    IZVInterface* next = nullptr;
    tree->GetNextSibling(node, &next);
    node->Release();
    node = next;
  }
  EXPECT_EQ(static_cast<int>(chapterOffsets.size()), items);
  tree->Release();
}

TEST(SpeedScroll, ServesTheLatestRequestOncePerTickAndIgnoresForeignPointers) {
  class Target : public wl::CWindowObject {
   public:
    WL_BEGIN_MSG_MAP(Target)
      WL_MESSAGE_HANDLER(WM_USER + 104, OnStep)
    WL_END_MSG_MAP()
    std::vector<std::pair<int, int>> steps;

   private:
    LRESULT OnStep(UINT, WPARAM w, LPARAM l, BOOL&) {
      steps.push_back({static_cast<int>(w), static_cast<int>(l)});
      return 0;
    }
  } target;
  ASSERT_TRUE(target.Create(HWND_MESSAGE));
  CSpeedScrollThread thread;
  ASSERT_TRUE(thread.Start());
  // Right after Start: the queue is there, nothing is lost.
  ASSERT_TRUE(thread.Request(target.m_hWnd, 1, 10));
  ASSERT_TRUE(thread.Request(target.m_hWnd, 2, 20));
  CSpeedScrollThread::Pair foreign = {7, 70};
  PostThreadMessageW(thread.ThreadId(), WM_USER + 1111, reinterpret_cast<WPARAM>(target.m_hWnd),
                     reinterpret_cast<LPARAM>(&foreign));
  ASSERT_TRUE(PumpUntil([&] { return !target.steps.empty(); }, 3000));
  DWORD until = GetTickCount() + 350;
  PumpUntil([&] { return GetTickCount() > until; }, 1000);
  ASSERT_EQ(1u, target.steps.size());
  EXPECT_EQ((std::pair<int, int>{2, 20}), target.steps[0]);
  thread.Stop();
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_EQ(7, foreign.x) << "a pointer it did not issue is left alone";
}

}  // namespace

