// The search box as a real window under Xvfb: its place beside the view's corner, searches
// started by Enter and the buttons (blank texts start none), the hit count shown, and closing.
// A recording document stands in for the frame.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestHost.h"
#include "TestSupport.h"
#include "WindowShot.h"
#include "app/BookSearchWin.h"
#include "ctl/BkEdit.h"
#include "ctl/BkText.h"
#include "ctl/ControlLayer.h"
#include "glint/Theme.h"

namespace {

const char kSearchBox[] = R"(<div width="320" height="40" crbg="FFFFFF">
  <imgbtn id="2075" pos="8,12,24,28"/>
  <edit id="2073" pos="30,7,-150,-7"/>
  <text id="2072" pos="-148,7,-112,-7"/>
  <button id="2077" pos="-108,8,-84,32" crbg="D0D0F0"/>
  <button id="2076" pos="-82,8,-58,32" crbg="D0D0F0"/>
  <button id="2074" pos="-56,8,-32,32" crbg="D0D0F0"/>
  <button id="2071" pos="-30,8,-6,32" crbg="E0E0E0"/>
</div>)";

// Records the search calls a box makes.
class CRecordingDocument : public IZQReadController {
 public:
  HRESULT SetFrameNotifier(IZQFrameNotifier* notifier) override { return E_NOTIMPL; }
  HRESULT GetDocumentFlags(int* flags) override { return E_NOTIMPL; }
  HRESULT ReservedRead3(void* reserved) override { return E_NOTIMPL; }
  HRESULT SetDropTarget(IDropTarget* target) override { return E_NOTIMPL; }
  HRESULT GetPageCount(int* count) override { return E_NOTIMPL; }
  HRESULT GetPosition(ZQPosition* out) override { return E_NOTIMPL; }
  HRESULT GotoPosition(ZQPosition position) override { return E_NOTIMPL; }
  HRESULT FirstPage() override { return E_NOTIMPL; }
  HRESULT LastPage() override { return E_NOTIMPL; }
  HRESULT PrevPage() override { return E_NOTIMPL; }
  HRESULT NextPage() override { return E_NOTIMPL; }
  HRESULT GetDocumentExtent(int out[2]) override { return E_NOTIMPL; }
  HRESULT GetScrollPos(int out[2]) override { return E_NOTIMPL; }
  HRESULT SetScrollPos(int x, int y, int unused) override { return E_NOTIMPL; }
  HRESULT ScrollBy(int lines) override { return E_NOTIMPL; }
  HRESULT ReservedRead16(int reserved) override { return E_NOTIMPL; }
  HRESULT ReservedRead17(int reserved) override { return E_NOTIMPL; }
  HRESULT ReservedRead18() override { return E_NOTIMPL; }
  HRESULT ReservedRead19() override { return E_NOTIMPL; }
  HRESULT GetBookmarkList(IZVList** out) override { return E_NOTIMPL; }
  HRESULT GetChapterList(IZVTree** out) override { return E_NOTIMPL; }
  HRESULT SetThumbnailSize(int width, int height) override { return E_NOTIMPL; }
  HRESULT GetThumbnailList(IZVList** out, int index) override { return E_NOTIMPL; }
  HRESULT GetThumbnailInfo(void* record) override { return E_NOTIMPL; }
  HRESULT GotoPositionString(const wchar_t* position) override { return E_NOTIMPL; }
  HRESULT GotoOffsetString(const wchar_t* offset) override { return E_NOTIMPL; }
  HRESULT GetPositionString(IZVString* position, IZVString* excerpt) override { return E_NOTIMPL; }
  HRESULT SelectAll() override { return E_NOTIMPL; }
  HRESULT GetPrintPreview(int page, HDC dc, int width, int height, int unused) override { return E_NOTIMPL; }
  HRESULT CancelPrintPreview() override { return E_NOTIMPL; }
  HRESULT Print(HDC printer, int type, const ZQPageRange* ranges, int count) override { return E_NOTIMPL; }
  HRESULT PreparePrint(int unused1, int a, int b, int unused2) override { return E_NOTIMPL; }
  HRESULT IsPrinting(int* busy) override { return E_NOTIMPL; }
  HRESULT CopySelection() override { return E_NOTIMPL; }
  HRESULT ReservedRead39(void* reserved) override { return E_NOTIMPL; }
  HRESULT SetPageInfo(IZVString* pageInfo) override { return E_NOTIMPL; }
  HRESULT GetPageInfo(IZVString* out) override { return E_NOTIMPL; }
  HRESULT Find(const wchar_t* text, int start[2]) override {
    calls.push_back(L"Find " + std::wstring(text) + L" " + std::to_wstring(start[0]) + L"," +
                    std::to_wstring(start[1]));
    return S_OK;
  }
  HRESULT EndFind() override {
    calls.push_back(L"EndFind");
    return S_OK;
  }
  HRESULT FindNext() override {
    calls.push_back(L"FindNext");
    return S_OK;
  }
  HRESULT FindPrevious() override {
    calls.push_back(L"FindPrevious");
    return S_OK;
  }
  std::vector<std::wstring> Take() {
    std::vector<std::wstring> taken;
    taken.swap(calls);
    return taken;
  }
  std::vector<std::wstring> calls;
};

using Calls = std::vector<std::wstring>;

// Pixels of the control's rectangle in a picture of its window that are clearly darker than
// the light box around them: a text's strokes.
int InkOf(const testshot::Picture& shot, CBkWnd* control) {
  RECT r{};
  control->GetRect(&r);
  int ink = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const DWORD p = shot.At(x, y);
      const int brightest = std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF});
      if (p != 0xFFFFFFFF && brightest < 0xB0) ++ink;
    }
  return ink;
}

void Pump(int ms) {
  DWORD end = ::GetTickCount() + static_cast<DWORD>(ms);
  do {
    bktest::CTestHost::Pump();
    ::Sleep(5);
  } while (static_cast<int>(end - ::GetTickCount()) > 0);
}

class SearchBox : public ::testing::Test {
 protected:
  void SetUp() override {
    m_theme.Write(L"book_search_win.xml", kSearchBox);
    StartControlLayer(m_theme.Path());
    ASSERT_NE(nullptr, m_owner.CreateHost(640, 480));
    m_box.SetDocument(&m_document);
    m_box.ShowAt(POINT{600, 40}, m_owner.m_hWnd);
    ASSERT_NE(nullptr, m_box.m_hWnd);
  }

  HWND Edit() { return dynamic_cast<CBkEdit*>(m_box.FindChildById(2073))->m_hWnd; }
  void Type(const wchar_t* text) {
    ::SetWindowTextW(Edit(), text);
    Pump(10);
  }
  void Enter() {
    ::PostMessageW(Edit(), WM_KEYDOWN, VK_RETURN, 0);
    Pump(20);
  }
  void ClickOn(int id) {
    RECT r{};
    m_box.FindChildById(id)->GetRect(&r);
    const LPARAM where = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ::PostMessageW(m_box.m_hWnd, WM_MOUSEMOVE, 0, where);
    ::PostMessageW(m_box.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, where);
    ::PostMessageW(m_box.m_hWnd, WM_LBUTTONUP, 0, where);
    Pump(20);
  }
  bool Disabled(int id) { return m_box.FindChildById(id)->IsDisabled() != FALSE; }
  std::wstring Result() {
    const wchar_t* text = m_box.FindChildById(2072)->GetText();
    return text ? text : L"";
  }

  glinttest::TempFolder m_theme;
  bktest::CTestHost m_owner;
  CRecordingDocument m_document;
  CBookSearchWin m_box;
};

}  // namespace

TEST_F(SearchBox, SitsLeftOfTheCornerAndMovesWithIt) {
  POINT corner{600, 40};
  ::ClientToScreen(m_owner.m_hWnd, &corner);
  RECT placed{};
  ::GetWindowRect(m_box.m_hWnd, &placed);
  EXPECT_EQ(corner.x - 20, placed.right);
  EXPECT_EQ(corner.y - 2, placed.top);
  EXPECT_TRUE(::IsWindowVisible(m_box.m_hWnd));
  EXPECT_TRUE(m_box.IsBoxVisible());
  EXPECT_TRUE(Disabled(2076));
  EXPECT_TRUE(Disabled(2077));

  m_box.MoveTo(POINT{500, 100});
  POINT moved{500, 100};
  ::ClientToScreen(m_owner.m_hWnd, &moved);
  ::GetWindowRect(m_box.m_hWnd, &placed);
  EXPECT_EQ(moved.x - 20, placed.right);
  EXPECT_EQ(moved.y - 2, placed.top);
  EXPECT_EQ(320, placed.right - placed.left);  // moved, never resized
}

TEST_F(SearchBox, EnterAndTheButtonsSearchNewTextsAndAskForNextAndPreviousHits) {
  struct Row {
    const wchar_t* typed;  // null: the text stays
    int how;               // 0 Enter, else the id clicked
    Calls expected;
  } rows[] = {
      {L"   \t  ", 0, {}},
      {L"\t", 2074, {}},
      {L"  春风 ", 0, {L"Find 春风 0,-1"}},
      {nullptr, 0, {L"FindNext"}},
      {nullptr, 2074, {L"FindNext"}},
      {L"明月", 2074, {L"Find 明月 0,-1"}},
  };
  for (const Row& row : rows) {
    if (row.typed) Type(row.typed);
    if (row.how == 0)
      Enter();
    else
      ClickOn(row.how);
    EXPECT_EQ(row.expected, m_document.Take()) << (row.typed ? row.typed : L"(same)");
  }
  EXPECT_EQ(L"明月", m_box.LastSearchText());
  EXPECT_TRUE(m_box.IsSearching());

  // With hits the next and previous buttons ask the document.
  m_box.SetHits(1, 4);
  m_box.UpdateResult(0);
  m_box.SetSearching(false);
  ClickOn(2076);
  EXPECT_TRUE(m_box.IsSearching());
  ClickOn(2077);
  EXPECT_EQ((Calls{L"FindNext", L"FindPrevious"}), m_document.Take());
}

TEST_F(SearchBox, ResultShowsCountsOrNoneAndEmptyingTheTextClearsIt) {
  m_box.SetHits(2, 9);
  m_box.UpdateResult(0);
  EXPECT_EQ(L"", Result());  // nothing before a search was started

  Type(L"远山");
  Enter();
  m_document.Take();
  BkPosRecord labelBefore{};
  m_box.FindChildById(2072)->GetPos(&labelBefore);
  m_box.SetHits(3, 1234);
  m_box.UpdateResult(0);
  EXPECT_EQ(L"3/1234", Result());
  EXPECT_FALSE(Disabled(2076));
  EXPECT_FALSE(Disabled(2077));
  EXPECT_EQ(CBookSearchWin::kIconSkin, m_box.IconSkin());
  // The label keeps its right edge, fits the widest count, and the edit gives way 2 px from it.
  BkPosRecord label{}, edit{};
  m_box.FindChildById(2072)->GetPos(&label);
  m_box.FindChildById(2073)->GetPos(&edit);
  EXPECT_EQ(labelBefore.item[2].value, label.item[2].value);
  RECT labelRect{}, editRect{};
  m_box.FindChildById(2072)->GetRect(&labelRect);
  m_box.FindChildById(2073)->GetRect(&editRect);
  EXPECT_EQ(labelRect.left - 2, editRect.right);
  // As wide as the widest count, "1234/1234".
  auto* text = dynamic_cast<CBkText*>(m_box.FindChildById(2072));
  text->SetText(L"1234/1234");
  RECT measured{};
  ASSERT_TRUE(text->MeasureText(&measured));
  text->SetText(L"3/1234");
  EXPECT_EQ(measured.right - measured.left, labelRect.right - labelRect.left);

  m_box.SetHits(0, 0);
  m_box.UpdateResult(0);
  EXPECT_EQ(L"0/0", Result());
  EXPECT_TRUE(Disabled(2076));
  EXPECT_TRUE(Disabled(2077));
  EXPECT_EQ(CBookSearchWin::kNoResultSkin, m_box.IconSkin());

  // Re-shown: the last search text comes back.
  Type(L"别的");
  m_box.UpdateResult(1);
  EXPECT_EQ(L"远山", std::wstring(dynamic_cast<CBkEdit*>(m_box.FindChildById(2073))->GetEditText()));

  // Emptied (or blanks only): a new search is due and the result goes.
  m_box.SetHits(1, 2);
  m_box.UpdateResult(0);
  Type(L"  ");
  EXPECT_TRUE(m_box.IsNewSearch());
  EXPECT_EQ(L"", Result());
  EXPECT_TRUE(Disabled(2076));
  EXPECT_EQ(CBookSearchWin::kIconSkin, m_box.IconSkin());
}

TEST_F(SearchBox, CloseEndsTheSearchResetsAndTheWindowGoes) {
  struct Row {
    const char* how;
    int closeBy;  // 0 Esc in the edit, 1 the close button, 2 Close()
  } rows[] = {{"Esc", 0}, {"close button", 1}, {"Close", 2}};
  for (const Row& row : rows) {
    if (!m_box.m_hWnd || !::IsWindow(m_box.m_hWnd)) m_box.ShowAt(POINT{600, 40}, m_owner.m_hWnd);
    Type(L"夜雨");
    Enter();
    m_box.SetHits(1, 3);
    m_box.UpdateResult(0);
    m_document.Take();
    HWND window = m_box.m_hWnd;
    if (row.closeBy == 0) {
      ::PostMessageW(Edit(), WM_KEYDOWN, VK_ESCAPE, 0);
    } else if (row.closeBy == 1) {
      ClickOn(2071);
    } else {
      m_box.Close();
    }
    Pump(50);
    EXPECT_EQ(Calls{L"EndFind"}, m_document.Take()) << row.how;
    EXPECT_FALSE(m_box.IsBoxVisible()) << row.how;
    EXPECT_FALSE(m_box.SearchStarted()) << row.how;
    EXPECT_EQ(0, m_box.HitCount()) << row.how;
    EXPECT_TRUE(m_box.IsNewSearch()) << row.how;
    EXPECT_EQ(L"", m_box.LastSearchText()) << row.how;
    EXPECT_FALSE(::IsWindow(window)) << row.how;
  }
  // Without a window the search still ends and nothing is posted anywhere.
  m_box.Close();
  EXPECT_EQ(Calls{L"EndFind"}, m_document.Take());
}

// The real theme's search box with and without hits, saved for a person to judge its looks;
// the count shows in both (the edit's frame once painted over it).
TEST(SearchBoxTheme, WithAndWithoutHitsDrawnFromTheThemeAreSaved) {
  const std::wstring tests = testshot::TestsFolderFile(L"");
  const std::wstring program =
      tests.substr(0, tests.find_last_of(L'\\', tests.size() - 2)) + L"\\program";
  const std::wstring layout = program + L"\\themes\\default\\book_search_win.xml";
  if (::GetFileAttributesW(layout.c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "the theme has no search box layout";
  glinttest::GlintSession glint;
  Glint::LoadGlintTheme(program + L"\\themes", L"default");
  ASSERT_EQ(1, StartControlLayer(program + L"\\themes\\default"));
  bktest::CTestHost owner;
  ASSERT_NE(nullptr, owner.CreateHost(640, 300));
  CRecordingDocument document;
  CBookSearchWin box;
  box.SetDocument(&document);
  box.ShowAt(POINT{620, 40}, owner.m_hWnd);
  ASSERT_NE(nullptr, box.m_hWnd);
  // The theme's edit shows a hint while empty: the text goes in through the edit itself.
  auto* edit = dynamic_cast<CBkEdit*>(box.FindChildById(2073));
  edit->SetText(L"春风");
  ::PostMessageW(edit->m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
  Pump(30);
  EXPECT_EQ(Calls{L"Find 春风 0,-1"}, document.Take());
  CBkWnd* count = box.FindChildById(2072);
  const struct {
    int current, hits;
    const wchar_t* shown;
    const wchar_t* picture;
  } rows[] = {{2, 17, L"2/17", L"aids-search-hits.bmp"},
              {0, 0, L"0/0", L"aids-search-nohits.bmp"}};
  for (const auto& row : rows) {
    box.SetHits(row.current, row.hits);
    box.UpdateResult(0);
    // Under load the screen shows the paint a while after it: the picture is taken once the
    // count is on the screen (or after 5 s, for the checks below to tell).
    testshot::Picture shot;
    const DWORD until = ::GetTickCount() + 5000;
    do {
      Pump(30);
      shot = testshot::CaptureScreenOf(box.m_hWnd);
    } while (InkOf(shot, count) <= 20 && static_cast<int>(until - ::GetTickCount()) > 0);
    EXPECT_TRUE(testshot::SaveBmp(shot, testshot::TestsFolderFile(row.picture)));
    EXPECT_EQ(std::wstring(row.shown), count->GetText());
    // A few glyphs of an 11-px font: some dozens of dark pixels.
    EXPECT_GT(InkOf(shot, count), 20) << row.shown;
  }
  box.Close();
  Pump(30);
  ShutdownControlLayer();
}
