// Menus built from layouts with a recording owner, their windows never shown: what a body
// makes of its elements, the menu's size, clicks that become commands (and those that do not),
// check and disable bits, items given back with their sub-menus and timers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "winlayer/MessageLoop.h"
#include "winlayer/UiModule.h"
#include "ctl/ControlTimers.h"
#include "effects/ToolkitHelpers.h"

namespace {

using menutest::MenuTest;

// Wraps the elements in one body inside a menu laid out at 80 by 30. The attributes land on the
// menu element, not on the body, and must come as written XML, quotes included; an empty string is
// fine.
std::string Menu(const std::string& attrs, const std::string& body) {
  return "<menu width=\"80\" height=\"30\" " + attrs + "><menu-body pos=\"0,0,-0,-0\">" + body +
         "</menu-body></menu>";
}

// One row of the body table. The item types are plain numbers: the Kinds row shows 1 for an item,
// 2 for a separator and 3 for an entry with a sub-menu.
struct BodyCase {
  const char* name;
  const char* elements;
  std::vector<int> types;  // of the items made, in order
  size_t templates;
};

class BodyElements : public MenuTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(BodyElements, MakeItemsByTheirExactName) {
  CBkMenu* menu = FromText(Menu("", GetParam().elements));
  CBkMenuBody* body = menu->GetBody();
  ASSERT_NE(nullptr, body);
  std::vector<int> types;
  // Templates must not turn up among the children: OnlyTemplates expects an empty type list beside
  // a template count of 2. A child that is not a menu item ends the test at the cast.
  for (int i = 0; i < body->GetChildCount(); ++i) {
    auto* item = dynamic_cast<CBkMenuItem*>(body->GetChildAt(i));
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(static_cast<INotify*>(body), item->GetOwner());
    types.push_back(item->GetType());
  }
  // The order counts as well as the kinds, and a type attribute wins over the element's name: a
  // menu-item with type 3 is listed as 3, a menu-sub with type 1 as 1.
  EXPECT_EQ(GetParam().types, types);
  ASSERT_EQ(GetParam().templates, body->Templates().size());
  if (GetParam().templates) {
    EXPECT_STREQ("menu-template", body->Template(0)->Name());
  }
  // The count used as an index is one past the last template, so the lookup must answer null
  // there: index 0 when there are none, index 2 when there are two.
  EXPECT_EQ(nullptr, body->Template(GetParam().templates));
}

// In OthersSkipped only the last element counts: the match is case sensitive and whole, so
// Menu-Item and menu-items make nothing. In Mixed the templates stand between the items without
// disturbing their order.
INSTANTIATE_TEST_SUITE_P(
    Table, BodyElements,
    ::testing::Values(
        BodyCase{"Kinds", "<menu-item/><menu-separator/><menu-sub/>", {1, 2, 3}, 0},
        BodyCase{"TypeAttribute", "<menu-item type=\"3\"/><menu-sub type=\"1\"/>", {3, 1}, 0},
        BodyCase{"OthersSkipped", "<text/><Menu-Item/><menu-items/><menu/><menu-item/>", {1}, 0},
        BodyCase{"OnlyTemplates", "<menu-template id=\"7\"/><menu-template/>", {}, 2},
        BodyCase{"Mixed", "<menu-template/><menu-item/><menu-template/><menu-separator/>", {1, 2},
                 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, TakesOnlyBodiesAndTheLastOneIsTheBody) {
  CBkMenu* menu = FromText(
      "<menu width=\"80\" height=\"30\"><text/><menu-body id=\"1\"/><menu-item/>"
      "<menu-body id=\"2\"><menu-item id=\"5\"/></menu-body></menu>");
  ASSERT_NE(nullptr, menu->GetBody());
  EXPECT_EQ(2, menu->GetBody()->GetID());
  // Both bodies stay children though only the second is the menu's body; the text and the item
  // placed directly under the menu are dropped, otherwise the count would be 4.
  EXPECT_EQ(2, menu->GetChildCount());
  EXPECT_EQ(static_cast<INotify*>(menu), menu->GetBody()->GetOwner());
  EXPECT_EQ(menu->m_hWnd, menu->GetBody()->GetHostHwnd());
  EXPECT_NE(nullptr, Item(menu, 5));
}

TEST_F(MenuTest, TheTestThemeMenuHasItsSubmenuBuilt) {
  CBkMenu* menu = FromFile(L"layouts\\menu_test.xml");
  ASSERT_NE(nullptr, menu->m_hWnd);
  ASSERT_EQ(30, menu->GetBody()->GetChildCount());
  CBkMenuItem* entry = Item(menu, 1005);
  ASSERT_NE(nullptr, entry);
  EXPECT_EQ(BKMIT_SUBMENU, entry->GetType());
  CBkMenu* sub = entry->GetSubmenu();
  ASSERT_NE(nullptr, sub);
  EXPECT_EQ(entry, sub->GetParentItem());
  EXPECT_EQ(static_cast<INotify*>(entry), sub->GetOwner());
  EXPECT_EQ(6, sub->GetBody()->GetChildCount());
  // Its window is made when it is first shown, owned by the menu's.
  EXPECT_EQ(nullptr, sub->m_hWnd);
  SIZE size{};
  CBkMenu::GetMenuSize(sub, &size);
  // Six rows of 20 with 2 above and 2 below, 124 in all. The size is asked before the window
  // exists, so measuring must work without one.
  EXPECT_EQ(2 + 6 * 20 + 2, size.cy);
  // Makes the window without showing it. The checks after this depend on it: the owner window, and
  // the items' host, which must be the sub-menu's own window and not the top menu's.
  ASSERT_NE(nullptr, sub->EnsureWindow(nullptr));
  EXPECT_EQ(menu->m_hWnd, ::GetWindow(sub->m_hWnd, GW_OWNER));
  EXPECT_FALSE(::IsWindowVisible(sub->m_hWnd));
  EXPECT_EQ(sub->m_hWnd, Item(sub, 2001)->GetHostHwnd());
  // The sub-menu is a window of its own: its tree is rooted there, not under the item.
  EXPECT_EQ(0, sub->GetParentKey());
  EXPECT_EQ(BKMIT_SEPARATOR, Item(menu, 1010)->GetType());
  EXPECT_EQ(1u, menu->GetBody()->Templates().size());
}

// One row of the size table. A null body leaves the menu-body element out altogether, and the
// items with it, while an empty string gives a body without extra attributes. The hidden id stands
// last with a default so that most rows can omit it.
struct SizeCase {
  const char* name;
  const char* attrs;   // of the menu
  const char* body;    // attributes of the body
  const char* items;
  int disable;         // an item id disabled after loading, 0 none
  int width, height;
  int hide = 0;        // an item id hidden after loading, 0 none
};

class MenuSize : public MenuTest, public ::testing::WithParamInterface<SizeCase> {};

// Items without a text measure their text margins only.
TEST_P(MenuSize, FollowsTheItemsMarginsAndCap) {
  const SizeCase& c = GetParam();
  std::string attrs = c.attrs;
  // The default height is added only when the row brings none, so that the element never carries
  // the attribute twice; ShortLayout and HiddenCountsInHeightOnly set their own.
  if (attrs.find("height=") == std::string::npos) attrs += " height=\"30\"";
  std::string layout = "<menu width=\"80\" " + attrs + ">";
  if (c.body) layout += std::string("<menu-body pos=\"0,0,-0,-0\" ") + c.body + ">" + c.items + "</menu-body>";
  layout += "</menu>";
  CBkMenu* menu = FromText(layout);
  // Disabling and hiding come after the build and before the measuring, so the size has to follow
  // the items' present state, not what was loaded.
  if (c.disable) CBkMenu::EnableMenuItem(menu, c.disable, BKMF_DISABLED);
  if (c.hide) Item(menu, c.hide)->SetVisible(FALSE, FALSE);
  SIZE size{};
  CBkMenu::GetMenuSize(menu, &size);
  EXPECT_EQ(c.width, size.cx);
  EXPECT_EQ(c.height, size.cy);
}

// The first item needs 150 + 50 = 200 in width, the second 90, and the heights add up to 20 + 10 +
// 5 = 35. Disabling or hiding item 1 therefore leaves a width of 90 and the height at 35.
const char kWide[] =
    "<menu-item id=\"1\" height=\"20\" text-margin-left=\"150\" text-margin-right=\"50\"/>"
    "<menu-item id=\"2\" height=\"10\" text-margin-left=\"90\"/>"
    "<menu-separator id=\"3\" height=\"5\"/>";

// Margins adds to the bare items: 200 + 4 + 6 = 210 wide and 35 + 2 + 3 = 40 high. A maxwidth only
// cuts, 200 down to 120, and one of 500 leaves 200 alone. NoBody falls back on the menu's own 80
// by 30.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuSize,
    ::testing::Values(
        SizeCase{"NoBody", "", nullptr, "", 0, 80, 30},
        SizeCase{"Items", "", "", kWide, 0, 200, 35},
        SizeCase{"Margins", "margin-top=\"2\" margin-bottom=\"3\" margin-left=\"4\" margin-right=\"6\"",
                 "", kWide, 0, 210, 40},
        SizeCase{"BodyStyleMargins", "margin-top=\"2\"", "class=\"menu.spaced\"", kWide, 0, 210, 43},
        SizeCase{"MaxWidth", "maxwidth=\"120\"", "", kWide, 0, 120, 35},
        SizeCase{"MaxWidthAboveTheItems", "maxwidth=\"500\"", "", kWide, 0, 200, 35},
        SizeCase{"DisabledDoesNotWiden", "", "", kWide, 1, 90, 35},
        SizeCase{"HiddenCountsInHeightOnly", "height=\"300\"", "", kWide, 0, 90, 35, 1},
        SizeCase{"BodyWidthRaises", "", "width=\"150\"", "<menu-item height=\"20\" text-margin-left=\"90\"/>",
                 0, 150, 20},
        // A layout shorter than its items: every item is measured, not only those that fit.
        SizeCase{"ShortLayout", "height=\"10\"", "",
                 "<menu-item height=\"20\" text-margin-left=\"60\"/>"
                 "<menu-item height=\"20\" text-margin-left=\"70\"/>"
                 "<menu-item height=\"20\" text-margin-left=\"230\"/>", 0, 230, 60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, ACaptionWidensItsItemByItsMeasure) {
  CBkMenu* menu = FromText(Menu("", "<menu-item id=\"1\" height=\"20\" text-margin-left=\"10\">"
                                    "<text pos=\"10,0,-0,-0\">Open a book from the shelf</text>"
                                    "</menu-item><menu-item id=\"2\" height=\"20\">"
                                    "<img pos=\"0,0,10,10\"/><text>not first</text></menu-item>"));
  int measured = Item(menu, 1)->GetTextWidth();
  EXPECT_GT(measured, 10 + 60);  // a long caption in the default font
  // The second item's first child is an image, so the text after it is not measured, and with no
  // text margins the width is 0.
  EXPECT_EQ(0, Item(menu, 2)->GetTextWidth());
  EXPECT_EQ(measured, menu->GetMenuWidth());
}

struct ClickCase {
  const char* name;
  int id;          // the item clicked
  int disable;     // disabled first
  int command;     // the id the owner gets, 0 none
};

class MenuClicks : public MenuTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(MenuClicks, OnlyEnabledPlainItemsSendTheirId) {
  CBkMenu* menu = FromFile(L"layouts\\menu_test.xml");
  ASSERT_NE(nullptr, menu->m_hWnd);
  // The window takes the measured size first, so that the rows far down, such as 1030, lie inside
  // it when the click is sent to their middle.
  SIZE size{};
  CBkMenu::GetMenuSize(menu, &size);
  ::SetWindowPos(menu->m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  if (GetParam().disable) CBkMenu::EnableMenuItem(menu, GetParam().disable, BKMF_DISABLED);
  CBkMenuItem* item = Item(menu, GetParam().id);
  ASSERT_NE(nullptr, item);
  Click(menu->m_hWnd, Middle(item));
  if (GetParam().command) {
    // Exactly one record: the move, press and release that make up the click must not reach the
    // owner as notifications of their own. The sender is the menu, and the item is known only by
    // its id in data.
    ASSERT_EQ(1u, owner.records.size());
    const BkNotifyRecord& r = owner.records[0];
    EXPECT_EQ(BKN_MENU_COMMAND, r.code);
    EXPECT_EQ(0, r.x);
    EXPECT_EQ(0, r.y);
    EXPECT_EQ(static_cast<IBkWnd*>(menu), r.sender);
    EXPECT_EQ(GetParam().command, r.data);
    EXPECT_EQ(0, r.data2);
  } else {
    EXPECT_TRUE(owner.records.empty());
  }
  // Checked for every row: the capture has to be released after a click that sends nothing, too.
  EXPECT_EQ(nullptr, ::GetCapture());
}

INSTANTIATE_TEST_SUITE_P(Table, MenuClicks,
                         ::testing::Values(ClickCase{"Item", 1001, 0, 1001},
                                           ClickCase{"LastItem", 1030, 0, 1030},
                                           ClickCase{"Separator", 1010, 0, 0},
                                           ClickCase{"SubmenuEntry", 1005, 0, 0},
                                           ClickCase{"Disabled", 1002, 1002, 0},
                                           ClickCase{"OtherDisabled", 1003, 1002, 1003}),
                         [](const auto& info) { return std::string(info.param.name); });

// Items also tell their owner of keys and releases that were not clicks: none is a command.
TEST_F(MenuTest, OnlyClicksOfItemsBecomeCommands) {
  CBkMenu* menu = FromText(Menu("", "<menu-item id=\"4\" height=\"20\"/><menu-sub id=\"5\" height=\"20\"/>"));
  CBkMenuItem* item = Item(menu, 4);
  item->OnKeyDown(VK_DOWN, 1, 0);
  item->OnKeyUp(VK_DOWN, 1, 0);
  item->OnLButtonUp(0, 5, 5, 0);  // not a click
  // A true click this time, in the second row (20 to 40), but on an entry of the sub-menu kind,
  // which sends no command.
  Item(menu, 5)->OnLButtonUp(0, 5, 25, 1);
  BkNotifyRecord stray{BKN_KEYDOWN, 0, 0, item, 0, 0};
  menu->GetBody()->OnNotify(&stray);
  menu->OnNotify(&stray);
  EXPECT_TRUE(owner.records.empty());
  // The same release as before with the last argument 1 gives the command, which shows that the
  // silence above was not due to an owner that hears nothing.
  item->OnLButtonUp(0, 5, 5, 1);
  ASSERT_EQ(1u, owner.records.size());
  EXPECT_EQ(4, owner.records[0].data);
}

TEST_F(MenuTest, CheckAndDisableFollowToTheChildrenThatFollowTheItem) {
  CBkMenu* menu = FromText(Menu("", "<menu-item id=\"1\" height=\"20\"><text id=\"11\"/>"
                                    "<img id=\"12\" accept_parent=\"0\"/></menu-item>"));
  CBkMenuItem* item = Item(menu, 1);
  CBkWnd* follows = item->FindChildById(11);
  CBkWnd* own = item->FindChildById(12);
  // The steps build on each other, so their order matters: checked, then both bits, then disabled
  // alone, then neither. Each change must leave the other bit as it was.
  struct Step {
    void (*apply)(CBkMenuItem*);
    uint32_t item, follows;
  } steps[] = {
      {[](CBkMenuItem* i) { i->SetCheck(TRUE); }, BKS_CHECKED, BKS_CHECKED},
      {[](CBkMenuItem* i) { i->SetDisable(TRUE); }, BKS_CHECKED | BKS_DISABLED,
       BKS_CHECKED | BKS_DISABLED},
      {[](CBkMenuItem* i) { i->SetCheck(FALSE); }, BKS_DISABLED, BKS_DISABLED},
      {[](CBkMenuItem* i) { i->SetDisable(FALSE); }, 0, 0},
  };
  for (const Step& s : steps) {
    s.apply(item);
    EXPECT_EQ(s.item, item->GetState() & (BKS_CHECKED | BKS_DISABLED));
    EXPECT_EQ(s.follows, follows->GetState() & (BKS_CHECKED | BKS_DISABLED));
    // Compared without the mask: the child with accept_parent 0 must take no state bit whatever
    // from its item.
    EXPECT_EQ(0u, own->GetState());
  }
  // The reader's helper reports the earlier state.
  EXPECT_EQ(0, CBkMenu::EnableMenuItem(menu, 1, BKMF_DISABLED));
  EXPECT_EQ(2, CBkMenu::EnableMenuItem(menu, 1, 0));
}

TEST_F(MenuTest, AnItemGivenBackStopsItsTimersAndDropsItsSubmenu) {
  CBkMenu* menu = FromFile(L"layouts\\menu_test.xml");
  CBkMenuItem* entry = Item(menu, 1005);
  ASSERT_NE(nullptr, entry->GetSubmenu());
  // The sub-menu gets a real window here, so that its destruction can be seen once the item is
  // deleted.
  HWND subWindow = entry->GetSubmenu()->EnsureWindow(nullptr);
  ASSERT_TRUE(::IsWindow(subWindow));
  entry->OnMouseEnter();  // the open timer runs
  EXPECT_TRUE(HasControlTimer(entry, CBkMenuItem::kOpenTimer));
  entry->OnMouseLeave();  // now the close timer
  EXPECT_TRUE(HasControlTimer(entry, CBkMenuItem::kCloseTimer));
  EXPECT_EQ(1, CBkMenu::DeleteMenuItem(menu, 1005));
  // From here the old pointer serves only for the timer lookups and for the comparison with the
  // item created next.
  EXPECT_FALSE(HasControlTimer(entry, CBkMenuItem::kOpenTimer));
  EXPECT_FALSE(HasControlTimer(entry, CBkMenuItem::kCloseTimer));
  EXPECT_FALSE(::IsWindow(subWindow));
  EXPECT_EQ(nullptr, Item(menu, 1005));
  EXPECT_EQ(29, menu->GetBody()->GetChildCount());
  // Reused as a fresh item.
  CBkMenuItem* again = menu->GetBody()->CreateItem(BKMIT_ITEM);
  ASSERT_EQ(entry, again);
  // Nothing of the earlier use may remain: no sub-menu, and the gaps at 2 and 0 before any layout
  // is loaded.
  EXPECT_EQ(nullptr, again->GetSubmenu());
  EXPECT_EQ(2, again->GetSubmenuGap());
  EXPECT_EQ(0, again->GetSubmenuGapY());
  EXPECT_EQ(static_cast<INotify*>(menu->GetBody()), again->GetOwner());
  EXPECT_EQ(menu->m_hWnd, again->GetHostHwnd());
  // Loaded from the body's template and added as the application does.
  ASSERT_TRUE(again->Load(menu->GetBody()->Template(0)));
  menu->GetBody()->AppendChild(again);
  EXPECT_EQ(30, menu->GetBody()->GetChildCount());
}

TEST_F(MenuTest, ARebuildForTheSameParentKeepsTheWindow) {
  CBkMenu* menu = FromFile(L"layouts\\menu_test.xml");
  HWND first = menu->m_hWnd;
  HWND tip = menu->GetToolTip();
  ASSERT_NE(nullptr, first);
  // An open sub-menu makes the rebuild harder: its item is replaced while it shows. Items are
  // looked up again afterwards, since pointers from before the rebuild are stale.
  CBkMenu::FindMenuItem(menu, 1005, 0)->ShowSubmenu(true);
  EXPECT_EQ(first, menu->CreateFromXml(L"layouts\\menu_test.xml", m_parent.m_hWnd));
  EXPECT_EQ(tip, menu->GetToolTip());
  EXPECT_FALSE(::IsWindowVisible(first));
  EXPECT_EQ(30, menu->GetBody()->GetChildCount());
  EXPECT_EQ(first, Item(menu, 1001)->GetHostHwnd());
  // Another parent, or a layout that does not load: the window goes.
  bktest::CTestHost other;
  ASSERT_NE(nullptr, other.CreateHidden(20, 20));
  HWND second = menu->CreateFromXml(L"layouts\\menu_test.xml", other.m_hWnd);
  EXPECT_FALSE(::IsWindow(first));
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(other.m_hWnd, ::GetWindow(second, GW_OWNER));
  // The parent is the same as in the previous build, so it is the failed load alone that costs the
  // menu its window and its body.
  EXPECT_EQ(nullptr, menu->CreateFromXml(L"layouts\\no_such_menu.xml", other.m_hWnd));
  EXPECT_FALSE(::IsWindow(second));
  EXPECT_EQ(nullptr, menu->GetBody());
}

// The menu and its sub-menu are the loop's filters from their build; a sub-menu never shown
// has no window whose end takes its filter out, yet rebuilding and dropping the menu must
// leave none behind: the loop would call an object already gone.
TEST_F(MenuTest, NoFilterOutlivesItsMenuOrANeverShownSubmenu) {
  // The loop is registered before the menu is built, because the menu and its sub-menu enter
  // themselves as filters during the build.
  wl::CMsgLoop loop;
  ASSERT_TRUE(wl::UiModule().AddMessageLoop(&loop));
  CBkMenu* menu = FromFile(L"layouts\\menu_test.xml");
  CBkMenu* first = Item(menu, 1005)->GetSubmenu();
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(nullptr, first->m_hWnd);
  EXPECT_TRUE(loop.HasMessageFilter(menu));
  EXPECT_TRUE(loop.HasMessageFilter(first));
  // The filter addresses are taken while the objects live; after the menus are cleared they are
  // only compared, never followed.
  const wl::IMsgFilter* firstFilter = first;
  ASSERT_NE(nullptr, menu->CreateFromXml(L"layouts\\menu_test.xml", m_parent.m_hWnd));
  CBkMenu* second = Item(menu, 1005)->GetSubmenu();
  ASSERT_NE(nullptr, second);
  const wl::IMsgFilter* secondFilter = second;
  const wl::IMsgFilter* menuFilter = menu;
  m_menus.clear();
  EXPECT_FALSE(loop.HasMessageFilter(menuFilter));
  EXPECT_FALSE(loop.HasMessageFilter(firstFilter));
  EXPECT_FALSE(loop.HasMessageFilter(secondFilter));
  MSG msg{};
  // A blank message runs through whatever filters are left, so a forgotten one would be called
  // here on a destroyed menu.
  loop.PreTranslateMessage(&msg);
  // The loop is a local object and has to leave the module before it goes out of scope.
  wl::UiModule().RemoveMessageLoop();
}

struct BadMenu {
  const char* name;
  const char* layout;
};

class BadMenus : public MenuTest, public ::testing::WithParamInterface<BadMenu> {};

// There is nothing to compare here: the test passes when every call returns. The texts must still
// be well-formed XML, since FromText expects the parse to succeed.
TEST_P(BadMenus, BuildWhatTheyCanAndNeverCrash) {
  CBkMenu* menu = FromText(GetParam().layout);
  SIZE size{};
  CBkMenu::GetMenuSize(menu, &size);
  menu->ShowAt(10, 10, size.cx, size.cy);
  menu->HideSubmenus();
  menu->Hide();
  // Position 0 finds nothing in a menu without items, and then the calls are skipped. For the
  // others they run after the menu was hidden, on entries that may have no sub-menu to open.
  if (CBkMenuItem* item = CBkMenu::FindMenuItem(menu, 0, BKMF_BYPOSITION)) {
    item->OnMouseEnter();
    item->ShowSubmenu(true);
    item->OpenSubmenuTimer();
    item->CloseSubmenuTimer();
    item->OnMouseLeave();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadMenus,
    ::testing::Values(
        BadMenu{"EmptyMenu", "<menu/>"},
        BadMenu{"EmptyBody", "<menu><menu-body/></menu>"},
        BadMenu{"SubmenuWithoutBody", "<menu><menu-body><menu-sub><menu/></menu-sub></menu-body></menu>"},
        BadMenu{"SubWithoutSubmenu", "<menu><menu-body><menu-sub height=\"20\"/></menu-body></menu>"},
        BadMenu{"MissingSkins", "<menu class=\"nothing\"><menu-body class=\"nothing.either\">"
                                "<menu-item class=\"none\" height=\"20\"/></menu-body></menu>"},
        BadMenu{"NumbersThatAreNot", "<menu maxwidth=\"x\" margin-top=\"-9999999999\"><menu-body>"
                                     "<menu-item type=\"99\" submenu-gap=\"q\" height=\"-5\"/>"
                                     "</menu-body></menu>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, ALayoutThatDoesNotLoadMakesNoWindow) {
  CBkMenu* menu = FromFile(L"layouts\\no_such_menu.xml");
  EXPECT_EQ(nullptr, menu->m_hWnd);
  EXPECT_EQ(nullptr, menu->GetBody());
  menu->ShowAt(0, 0, 10, 10);
  // Starts at 1 by 1 so that the 0 below proves the size was written and not just left alone.
  SIZE size{1, 1};
  CBkMenu::GetMenuSize(menu, &size);
  EXPECT_EQ(0, size.cx);
  PlacePopupOnMonitor(POINT{5, 5}, menu, 1);
}

}  // namespace
