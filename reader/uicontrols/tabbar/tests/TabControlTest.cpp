// The tab control: strip arithmetic and the fitted tab length, selection reports, scrolling a
// tab into view (also at relayout and by the page buttons), the auto-hidden backend, pages
// from files that are missing or broken, clicks reported to the owner and a tab that drags
// its window.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Doubles.h"
#include "TestHost.h"
#include "bk/BkPools.h"
#include "ctl/BkCreator.h"
#include "ctl/BkTabControl.h"
#include "ctl/ThemeResources.h"
#include "glint/TinyXml.h"

namespace {

// The pool is shared by the whole process, so the tag check keeps a second test from registering
// the same creators again.
void Register() {
  CBkObjectPool& pool = CBkObjectPool::Instance();
  bktest::RegisterTestCreators();
  if (pool.HasTag("tabcontrol")) return;
  RegisterCreatorOf<CBkTabControl>(pool, "tabcontrol");
  RegisterCreatorOf<CBkTabItem>(pool, "tabitem");
  RegisterCreatorOf<CBkTabItemPanel>(pool, "tabitempanel");
  RegisterCreatorOf<CBkImageBtnWnd>(pool, "imgbtn");
}

// Ids run from 100 in tab order, which lets a test look a tab up by id; extra goes into each tab
// unchanged.
std::string Tabs(int n, const char* extra = "") {
  std::string s;
  for (int i = 0; i < n; ++i) s += "<tabitem id=\"" + std::to_string(100 + i) + "\" " + extra + "/>";
  return s;
}

// Owns a tab control built from XML together with the owner that records its reports. The
// destructor body releases and recycles the control while the owner member still exists, so a late
// report would still have a receiver.
class Strip {
 public:
  Strip(const std::string& attributes, const std::string& children, int width = 600,
        int height = 200) {
    Register();
    std::string xml = "<tabcontrol " + attributes + ">" + children + "</tabcontrol>";
    Glint::TinyXml doc;
    EXPECT_TRUE(doc.Parse(xml.c_str()));
    tc = static_cast<CBkTabControl*>(CBkObjectPool::Instance().CreateByTag("tabcontrol"));
    EXPECT_TRUE(tc->Load(doc.RootElement()));
    // The owner is attached after Load, so whatever is selected while loading leaves no record.
    // The resize then gives the control its first rectangle.
    tc->SetNotify(&owner);
    Resize(width, height);
  }
  ~Strip() {
    tc->Release();
    CBkObjectPool::Instance().Recycle(tc);
  }
  // The position stays at 0,0, so the rectangles expected in the tests can be read as offsets from
  // the control's own corner.
  void Resize(int width, int height) {
    WINDOWPOS wp{};
    wp.cx = width;
    wp.cy = height;
    tc->Move(&wp);
  }
  std::vector<int> Shown() {
    std::vector<int> out;
    for (int i = 0; i < tc->GetItemCount(); ++i)
      if (tc->GetItem(i)->IsVisible()) out.push_back(i);
    return out;
  }
  CBkTabControl* tc = nullptr;
  bktest::CTestOwner owner;
};

std::vector<int> Range(int from, int to) {
  std::vector<int> out;
  for (int i = from; i <= to; ++i) out.push_back(i);
  return out;
}

struct StripCase {
  const char* attributes;
  int tabs;
  int width;
  int length;        // of each tab
  bool buttons;      // page buttons shown
  int visible;
};

TEST(TabStrip, TabLengthsAndPageButtons) {
  // Five tabs of 120 fill 600 exactly and keep their width, while six share it at 100 each. In the
  // fifth row 300 / 3 would give the minimum of 100, yet the expected length is one step further,
  // 300 / 4 = 75, with four tabs shown. With no tabs the length stays at tabwidth and no buttons
  // appear, although pagealign gives them a place.
  const StripCase cases[] = {
      {"tabwidth=\"120\" tabheight=\"24\"", 5, 600, 120, false, 5},
      {"tabwidth=\"120\" tabheight=\"24\"", 6, 600, 100, false, 6},
      // Page buttons after the tabs take 40; FitTabLength(560) with six tabs: 93 (560 / 6).
      {"tabwidth=\"120\" tabheight=\"24\" tabminsize=\"110\" pagealign=\"allbackend\" "
       "pagewidth=\"20\" pageheight=\"24\"", 6, 600, 93, true, 6},
      // 200 left: 66 (200 / 3), three of six shown.
      {"tabwidth=\"100\" tabheight=\"24\" tabminsize=\"100\" pagealign=\"allfront\" "
       "pagewidth=\"50\" pageheight=\"24\"", 6, 300, 66, true, 3},
      // Without a place for them the buttons stay hidden.
      {"tabwidth=\"100\" tabheight=\"24\" tabminsize=\"100\"", 6, 300, 75, false, 4},
      {"tabwidth=\"100\" tabheight=\"24\" tabminsize=\"100\" pagealign=\"bothsides\" "
       "pagewidth=\"50\"", 0, 300, 100, false, 0},
  };
  for (const StripCase& c : cases) {
    Strip s(c.attributes, Tabs(c.tabs), c.width);
    EXPECT_EQ(c.length, s.tc->GetTabLength()) << c.attributes << " " << c.tabs;
    EXPECT_EQ(c.buttons, s.tc->PageButtonsShown()) << c.attributes << " " << c.tabs;
    EXPECT_EQ(c.visible, s.tc->GetVisibleCount()) << c.attributes << " " << c.tabs;
  }
}

TEST(TabStrip, TabRectanglesAlongTopAndLeft) {
  Strip top("tabwidth=\"120\" tabheight=\"24\" tabmarginx=\"4\" tabmarginy=\"2\" tabstartpos=\"10\"",
            Tabs(3));
  // Tab 1 starts after the start position, the margin and one tab with its own margin: 10 + 4 +
  // 124 = 138. Across the strip the margin moves only the near edge: the tab runs from 2 to 24 and
  // is 22 high, not 24.
  const RECT want1{10 + 4 + 124, 2, 10 + 4 + 124 + 120, 24};
  EXPECT_TRUE(::EqualRect(&want1, &top.tc->GetItem(1)->Rect()));
  Strip left("tabalign=\"left\" tabwidth=\"80\" tabheight=\"30\" tabmarginx=\"5\" tabmarginy=\"3\"",
             Tabs(3), 400, 300);
  // In a vertical strip each step is height plus margin, 33, so tab 2 starts at 3 + 66 = 69 and
  // ends at 99. Its right edge stays at 80, which leaves it 75 wide.
  const RECT want2{5, 3 + 33 * 2, 80, 3 + 33 * 2 + 30};
  EXPECT_TRUE(::EqualRect(&want2, &left.tc->GetItem(2)->Rect()));
}

TEST(TabStrip, FitTabLength) {
  // In the first row 100 / 5 = 20 and 100 / 4 = 25 stay below 30, while 100 / 3 = 33 reaches it,
  // so 25 is wanted. Without tabs or without room the result is 0.
  struct Case {
    int tabs, minSize, usable, result;
  } cases[] = {
      {5, 30, 100, 25},  // 100 / 4: the last length below 30 before 100 / 3 reached it
      {5, 10, 100, 20},  // fits
      {3, 200, 100, 100},  // not even one tab: the usable length
      {0, 30, 100, 0},
      {4, 30, 0, 0},
  };
  for (const Case& c : cases) {
    Strip s("tabminsize=\"" + std::to_string(c.minSize) + "\"", Tabs(c.tabs));
    EXPECT_EQ(c.result, s.tc->FitTabLength(c.usable)) << c.tabs << " " << c.usable;
  }
}

TEST(TabStrip, RefusesUnknownAlignments) {
  Strip s("", Tabs(1));
  EXPECT_EQ(E_FAIL, s.tc->SetAttribute("tabalign", "bottom", 0));
  EXPECT_EQ(E_FAIL, s.tc->SetAttribute("pagealign", "middle", 0));
  EXPECT_EQ(1, s.tc->SetAttribute("tabalign", "left", 0));
}

TEST(TabSelection, ReportsBeforeAndAfterEachChange) {
  Strip s("tabwidth=\"100\" tabheight=\"24\"", Tabs(3));
  // The data packs the new index into the high word and the old one into the low word, with FFFF
  // for none: going from 0 to 2 gives 0x00020000. The answer is the previous selection. Selecting
  // the current tab again sends only the first of the two reports, and an index outside the list
  // sends none.
  struct Step {
    int select;
    int answer;
    std::vector<std::pair<uint32_t, intptr_t>> reports;
  } steps[] = {
      {0, -1, {{BKN_TAB_SELCHANGING, 0x0000FFFF}, {BKN_TAB_SELCHANGED, 0x0000FFFF}}},
      {0, 0, {{BKN_TAB_SELCHANGING, 0}}},
      {2, 0, {{BKN_TAB_SELCHANGING, 0x00020000}, {BKN_TAB_SELCHANGED, 0x00020000}}},
      {3, -1, {}},
      {-1, -1, {}},
  };
  for (const Step& st : steps) {
    s.owner.records.clear();
    EXPECT_EQ(st.answer, s.tc->SetCurSel(st.select)) << st.select;
    // An assertion rather than an expectation, because the loop below indexes the records by the
    // wanted count.
    ASSERT_EQ(st.reports.size(), s.owner.records.size()) << st.select;
    for (size_t i = 0; i < st.reports.size(); ++i) {
      EXPECT_EQ(st.reports[i].first, s.owner.records[i].code);
      EXPECT_EQ(st.reports[i].second, s.owner.records[i].data);
      EXPECT_EQ(static_cast<IBkWnd*>(s.tc), s.owner.records[i].sender);
    }
  }
  // The two refused selections at the end of the table must leave tab 2 as the single pressed one.
  int pressed = 0;
  for (int i = 0; i < 3; ++i) pressed += (s.tc->GetItem(i)->GetState() & BKS_PRESSED) ? 1 : 0;
  EXPECT_EQ(1, pressed);
  EXPECT_TRUE(s.tc->GetItem(2)->IsSelected());
}

// Clearing the selection hides the pages and reports nothing; the next selection of any tab,
// the one selected before included, reports a change from none.
TEST(TabSelection, ClearedSelectionReportsTheNextOneAsNew) {
  Strip s("tabwidth=\"100\" tabheight=\"24\"", Tabs(3));
  s.tc->SetCurSel(1);
  s.owner.records.clear();
  s.tc->ClearSelection();
  EXPECT_EQ(-1, s.tc->GetCurSel());
  EXPECT_EQ(nullptr, s.tc->GetCurPage());
  EXPECT_FALSE(s.tc->GetItem(1)->IsSelected());
  EXPECT_TRUE(s.owner.records.empty());
  EXPECT_EQ(-1, s.tc->SetCurSel(1));
  ASSERT_EQ(2u, s.owner.records.size());
  EXPECT_EQ(BKN_TAB_SELCHANGED, s.owner.records[1].code);
  // The low word is FFFF although tab 1 was selected before, so the cleared state counts as the
  // old selection.
  EXPECT_EQ(0x0001FFFF, s.owner.records[1].data);
}

TEST(TabSelection, CurselAtLoadAndTabPresses) {
  Strip s("tabwidth=\"100\" tabheight=\"24\" cursel=\"1\"", Tabs(3));
  EXPECT_EQ(1, s.tc->GetCurSel());
  // An index past the last tab in the attribute leaves nothing selected instead of being moved
  // into range.
  Strip bad("tabwidth=\"100\" tabheight=\"24\" cursel=\"7\"", Tabs(3));
  EXPECT_EQ(-1, bad.tc->GetCurSel());
  // A press on tab 2 selects it; double and right clicks go to the owner with the index.
  CBkTabItem* tab = s.tc->GetItem(2);
  tab->OnLButtonDown(MK_LBUTTON, tab->Rect().left + 3, 5);
  EXPECT_EQ(2, s.tc->GetCurSel());
  s.owner.records.clear();
  tab->OnLButtonDblClk(MK_LBUTTON, tab->Rect().left + 3, 5);
  tab->OnRButtonUp(0, tab->Rect().left + 3, 5, 1);
  ASSERT_EQ(2u, s.owner.records.size());
  EXPECT_EQ(BKN_TAB_DBLCLK, s.owner.records[0].code);
  EXPECT_EQ(BKN_TAB_RCLICK, s.owner.records[1].code);
  // Click reports carry the plain index, not the packed pair of the selection reports, where tab 2
  // would stand in the high word.
  EXPECT_EQ(2, s.owner.records[1].data);
  EXPECT_EQ(static_cast<IBkWnd*>(s.tc), s.owner.records[1].sender);
}

// Six tabs, three shown at a time (66 long after the page buttons before them).
const char* kScrolling = "tabwidth=\"100\" tabheight=\"24\" tabminsize=\"100\" "
                         "pagealign=\"allfront\" pagewidth=\"50\" pageheight=\"24\"";

// The range moves no further than needed. Tab 4 becomes the last of three, so the first shown is 4
// - 2 = 2; tab 1 lies before that range and becomes the first.
TEST(TabSelection, SelectedTabsAreBroughtIntoView) {
  Strip s(kScrolling, Tabs(6), 300);
  EXPECT_EQ(Range(0, 2), s.Shown());
  s.tc->SetCurSel(4);  // after the range: the last shown
  EXPECT_EQ(Range(2, 4), s.Shown());
  s.tc->SetCurSel(1);  // before it: the first
  EXPECT_EQ(Range(1, 3), s.Shown());
  s.tc->SetCurSel(5);
  EXPECT_EQ(Range(3, 5), s.Shown());
  s.tc->EnsureVisible(9);  // outside the list: nothing
  EXPECT_EQ(Range(3, 5), s.Shown());
}

// Plays the part of a page button telling the tab control that the mouse was released on it, so no
// mouse input or hit testing is involved.
void ClickPage(Strip& s, CBkWnd* button) {
  BkNotifyRecord r{WM_LBUTTONUP, 0, 0, static_cast<IBkWnd*>(button), 0, 0};
  s.tc->OnNotify(&r);
}

TEST(TabSelection, PageButtonsScrollByOneTabAndRelayoutKeepsTheSelectionShown) {
  Strip s(kScrolling, Tabs(6), 300);
  ASSERT_NE(nullptr, s.tc->GetNextButton());
  ClickPage(s, s.tc->GetNextButton());
  EXPECT_EQ(Range(1, 3), s.Shown());
  ClickPage(s, s.tc->GetNextButton());
  ClickPage(s, s.tc->GetNextButton());
  // With six tabs and three shown, the first one shown can't go beyond 6 - 3 = 3, so this fourth
  // click changes nothing.
  ClickPage(s, s.tc->GetNextButton());  // already at the end
  EXPECT_EQ(Range(3, 5), s.Shown());
  ClickPage(s, s.tc->GetPrevButton());
  EXPECT_EQ(Range(2, 4), s.Shown());
  // Paging moves the view only; the owner hears nothing of it.
  EXPECT_TRUE(s.owner.records.empty());
  // The selection just after the shown range is brought into view at the next relayout.
  s.tc->SetCurSel(3);
  // Tab 3 was already in view at 2 to 4, so selecting it did not scroll. Two steps back give 0 to
  // 2 and leave the selection just outside.
  ClickPage(s, s.tc->GetPrevButton());
  ClickPage(s, s.tc->GetPrevButton());
  EXPECT_EQ(Range(0, 2), s.Shown());
  // The size is the same as before, so it is the relayout itself that brings tab 3 back, as the
  // last one shown.
  s.Resize(300, 200);
  EXPECT_EQ(Range(1, 3), s.Shown());
}

// Three tabs need 300 of the 600 and the backend stays hidden. Seven would need 700, so it appears
// at the far end, from 550 to 600, and the tabs share what is left.
TEST(TabStrip, AutoHiddenBackendShowsOnlyWhenTabsDoNotFit) {
  const char* backend = "<backend minsize=\"50\" autohide=\"1\"/>";
  Strip fits("tabwidth=\"100\" tabheight=\"24\"", Tabs(3) + backend, 600);
  ASSERT_NE(nullptr, fits.tc->GetBackend());
  EXPECT_FALSE(fits.tc->GetBackend()->IsVisible());
  Strip crowded("tabwidth=\"100\" tabheight=\"24\"", Tabs(7) + backend, 600);
  CBkWnd* b = crowded.tc->GetBackend();
  EXPECT_TRUE(b->IsVisible());
  EXPECT_EQ(50, b->Rect().right - b->Rect().left);
  EXPECT_EQ(600, b->Rect().right);
  EXPECT_EQ(78, crowded.tc->GetTabLength());  // (600 - 50) / 7
}

TEST(TabStrip, FrontPanelGoesBeforeTheTabs) {
  Strip s("tabwidth=\"100\" tabheight=\"24\"", "<front size=\"40\"/>" + Tabs(2));
  ASSERT_NE(nullptr, s.tc->GetFront());
  EXPECT_EQ(40, s.tc->GetFront()->Rect().right);
  // No margin or start position is set, so the first tab begins right where the front panel ends.
  EXPECT_EQ(40, s.tc->GetItem(0)->Rect().left);
  EXPECT_NE(nullptr, s.tc->FindChildById(100));
}

// Puts page files into a temporary folder and makes it the theme directory, a setting outside this
// object that the destructor changes again. Declare it before the Strip: the files must exist when
// the tabs load, and they then go away after the control.
class ThemeFolder {
 public:
  ThemeFolder() {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    // The temporary path already ends in a backslash, so the name is appended directly. The
    // process id keeps test runs at the same time out of each other's folder.
    m_dir = std::wstring(temp) + L"tabpages" + std::to_wstring(::GetCurrentProcessId());
    ::CreateDirectoryW(m_dir.c_str(), nullptr);
    Write(L"good.xml", "<div crbg=\"0000FF\"><ctl id=\"7\" pos=\"0,0,10,10\"/></div>");
    Write(L"broken.xml", "<div><ctl id=\"8\"");
    Write(L"empty.xml", "");
    SetThemeDirectory(m_dir);
  }
  ~ThemeFolder() {
    // The files go first, because Windows removes a directory only when it is empty. A file added
    // in the constructor must be listed here too.
    for (const wchar_t* n : {L"good.xml", L"broken.xml", L"empty.xml"})
      ::DeleteFileW((m_dir + L"\\" + n).c_str());
    ::RemoveDirectoryW(m_dir.c_str());
    SetThemeDirectory(L"");
  }

 private:
  void Write(const wchar_t* name, const char* text) {
    FILE* f = _wfopen((m_dir + L"\\" + name).c_str(), L"wb");
    // A file that can't be written is skipped without a message here; it shows later as a tab that
    // has no page.
    if (!f) return;
    std::fputs(text, f);
    std::fclose(f);
  }
  std::wstring m_dir;
};

TEST(TabPages, PagesFromFilesMissingOrBrokenOnesLeaveTheTabWithout) {
  ThemeFolder theme;
  Strip s("tabwidth=\"100\" tabheight=\"24\" tabpanelgap=\"6\"",
          "<tabitem file=\"good.xml\"/><tabitem file=\"missing.xml\"/>"
          "<tabitem file=\"broken.xml\"/><tabitem file=\"empty.xml\"/><tabitem file=\"\"/>");
  CBkTabItemPanel* page = s.tc->GetItem(0)->GetPage();
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(s.tc, page->GetTabControl());
  // Loading a page does not show it; that waits until its tab is selected.
  EXPECT_FALSE(page->IsVisible());
  for (int i = 1; i < 5; ++i) EXPECT_EQ(nullptr, s.tc->GetItem(i)->GetPage()) << i;
  s.tc->SetCurSel(0);
  EXPECT_TRUE(page->IsVisible());
  // 24 for the strip plus the gap of 6.
  EXPECT_EQ(30, page->Rect().top);  // below the strip and the gap
  // The id exists only inside good.xml, so finding it through the control shows that the search
  // reaches into loaded pages.
  EXPECT_EQ(s.tc->FindChildById(7), s.tc->GetItem(0)->FindChildById(7));
  s.tc->SetCurSel(2);  // no page: the others are hidden, none shown
  EXPECT_FALSE(page->IsVisible());
  EXPECT_EQ(nullptr, s.tc->GetCurPage());
}

TEST(TabPages, TemplatesAreKeptAndResetForgetsThem) {
  // The tab inside the template must not count as a tab of the strip, and the unknown element must
  // not make Load fail.
  Strip s("tabwidth=\"100\"", Tabs(1) + "<template><tabitem id=\"5\"/></template><other/>");
  EXPECT_EQ(1u, s.tc->Templates().size());
  EXPECT_EQ(1, s.tc->GetItemCount());
  s.tc->Reset();
  EXPECT_TRUE(s.tc->Templates().empty());
  EXPECT_EQ(0, s.tc->GetItemCount());
}

// Needs a real window, since the drag is started by a message posted to the host. The window is
// created without the visible style and never appears.
TEST(TabItemWindow, ABackgroundTabDragsItsWindowInsteadOfSelecting) {
  HWND host = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 100, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(nullptr, host);
  Strip s("tabwidth=\"100\" tabheight=\"24\"", Tabs(2, "background=\"1\""));
  s.tc->SetHostHwnd(host);
  bktest::CTestDropTarget drop;
  CBkTabItem* tab = s.tc->GetItem(1);
  tab->SetDropTarget(&drop);
  tab->OnLButtonDown(MK_LBUTTON, 150, 10);
  MSG msg{};
  // A press on the caption is what makes Windows move a window. Taking the message out of the
  // queue without dispatching it keeps the test from entering the system's move loop.
  EXPECT_TRUE(::PeekMessageW(&msg, host, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE));
  EXPECT_EQ(static_cast<WPARAM>(HTCAPTION), msg.wParam);
  EXPECT_EQ(1, drop.disarms);
  EXPECT_EQ(-1, s.tc->GetCurSel());
  // The strip lives until the end of the test, longer than the window, so it has to let go of the
  // handle first.
  s.tc->SetHostHwnd(nullptr);
  ::DestroyWindow(host);
}

TEST(TabStripWindow, PaintsTheTabsAndOnlyTheSelectedTabsPage) {
  ThemeFolder theme;
  bktest::CTestHost host;
  ASSERT_NE(nullptr, host.CreateHidden(400, 100));
  Strip s("tabwidth=\"100\" tabheight=\"20\" crbg=\"FFFFFF\"",
          "<tabitem crbg=\"FF0000\"/><tabitem crbg=\"00FF00\" file=\"good.xml\"/>", 400, 100);
  s.tc->AttachHost(host.m_hWnd, nullptr);
  s.Resize(400, 100);
  host.SetRoot(s.tc);
  // Prints the host anew for each call, so a pixel shows the state at that moment. The mask leaves
  // 24 bits of colour, so the value for a point outside the picture can't equal a real pixel.
  auto pixel = [&](int x, int y) {
    int w = 0, h = 0;
    std::vector<DWORD> shot = host.Print(&w, &h);
    return (x < w && y < h) ? shot[static_cast<size_t>(y) * w + x] & 0xFFFFFF : 0xFFFFFFFFu;
  };
  // Taken before any tab is selected, at a point right of both tabs and below the strip. The later
  // checks compare against it instead of fixed colours.
  const DWORD background = pixel(350, 60);
  s.tc->SetCurSel(1);
  const DWORD red = pixel(50, 10), green = pixel(150, 10), page = pixel(50, 60);
  EXPECT_NE(red, green);
  EXPECT_NE(red, background);
  EXPECT_NE(green, background);
  EXPECT_EQ(background, pixel(350, 10));  // no tab there
  EXPECT_NE(background, page);            // the page below the strip
  s.tc->SetCurSel(0);                     // a tab without a page: none shown
  EXPECT_EQ(background, pixel(50, 60));
  // Root and host are detached while the window still exists, because the control itself is
  // released only after this body ends.
  host.SetRoot(nullptr);
  s.tc->AttachHost(nullptr, nullptr);
  ::DestroyWindow(host.m_hWnd);
}

// The selected tab shows hover only with push_extra, and then draws its skin pressed (3 when
// disabled) over its rectangle.
TEST(TabItemLook, HoverAndPushExtraSkin) {
  // Static, so the name is inserted into the skin pool once per process even when the test is
  // repeated.
  static bktest::CTestSkin* skin = [] {
    auto* k = new bktest::CTestSkin(RGB(1, 2, 3));
    GetSkinPool().Insert("test_tab_push", k);
    return k;
  }();
  Strip s("tabwidth=\"100\" tabheight=\"24\"",
          "<tabitem/><tabitem push_extra=\"1\" skin=\"test_tab_push\"/>");
  struct Case {
    int tab;
    bool selected;
    bool hover;
  } cases[] = {{0, false, true}, {0, true, false}, {1, true, true}, {1, false, true}};
  for (const Case& c : cases) {
    CBkTabItem* tab = s.tc->GetItem(c.tab);
    // With two tabs, 1 - tab is the other one; selecting it is how the tab under test becomes
    // unselected.
    s.tc->SetCurSel(c.selected ? c.tab : 1 - c.tab);
    // Hover left from an earlier step would hide a missing change, so it is cleared before the
    // mouse enters.
    tab->SetState(tab->GetState() & ~BKS_HOVER);
    tab->OnMouseEnter();
    EXPECT_EQ(c.hover, (tab->GetState() & BKS_HOVER) != 0) << c.tab << c.selected;
    tab->OnMouseLeave();
    EXPECT_EQ(0u, tab->GetState() & BKS_HOVER);
  }
  s.tc->SetCurSel(1);
  // A memory DC is enough: the test skin records the state and rectangle it was asked to draw, and
  // no pixels are read.
  HDC dc = ::CreateCompatibleDC(nullptr);
  s.tc->GetItem(1)->PaintContent(dc);
  EXPECT_EQ(2u, skin->lastState);
  EXPECT_TRUE(::EqualRect(&s.tc->GetItem(1)->Rect(), &skin->lastRect));
  s.tc->GetItem(1)->SetDisable(TRUE);
  s.tc->GetItem(1)->PaintContent(dc);
  EXPECT_EQ(3u, skin->lastState);
  ::DeleteDC(dc);
}

}  // namespace
