// Every layout of the theme: its fixed ids with their tags (in the file, and as built by the
// toolkit for every tag the toolkit can make), the hosted controls' flags the code relies on,
// and the menus' shapes (label first, check mark second).
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ThemeSupport.h"
#include "bk/BkPools.h"
#include "dialog/BkDialog.h"
#include "glint/TinyXml.h"

namespace {

using themetest::ThemeFolder;
using themetest::ThemeSession;

// An id means something only together with its file: 1001 is a div in main.xml and a menu-item in
// menu_main.xml. The tag is compared with the element's name in the file and with the class of the
// built control.
struct LayoutControl {
  const wchar_t* file;
  int id;
  const char* tag;
};

// The ids the code finds, by layout, and what each must be.
const LayoutControl kControls[] = {
    // main window
    {L"main.xml", 1001, "div"}, {L"main.xml", 1002, "div"}, {L"main.xml", 1003, "div"},
    {L"main.xml", 1004, "div"}, {L"main.xml", 1005, "div"}, {L"main.xml", 1006, "imgbtn"},
    {L"main.xml", 1007, "imgbtn"}, {L"main.xml", 1008, "imgbtn"}, {L"main.xml", 1009, "imgbtn"},
    {L"main.xml", 1010, "text"}, {L"main.xml", 1011, "toolbar"}, {L"main.xml", 1031, "tabcontrol"},
    {L"main.xml", 1034, "imgbtn"}, {L"main.xml", 1046, "button"}, {L"main.xml", 1047, "list"},
    {L"main.xml", 1048, "link"}, {L"main.xml", 1049, "link"}, {L"main.xml", 1051, "link"},
    {L"main.xml", 1052, "imgbtn"}, {L"main.xml", 1053, "imgbtn"}, {L"main.xml", 1054, "div"},
    {L"main.xml", 3001, "imgbtn"}, {L"main.xml", 3002, "imgbtn"}, {L"main.xml", 3003, "imgbtn"},
    {L"main.xml", 3004, "imgbtn"}, {L"main.xml", 3005, "imgbtn"}, {L"main.xml", 3006, "imgbtn"},
    {L"main.xml", 3007, "imgbtn"}, {L"main.xml", 3008, "imgbtn"}, {L"main.xml", 3009, "imgbtn"},
    {L"main.xml", 3010, "imgbtn"}, {L"main.xml", 3011, "imgbtn"}, {L"main.xml", 3012, "imgbtn"},
    {L"main.xml", 3013, "text"}, {L"main.xml", 3029, "div"}, {L"main.xml", 3030, "imgbtn"},
    {L"main.xml", 3031, "imgbtn"}, {L"main.xml", 3032, "edit"}, {L"main.xml", 3033, "text"},
    {L"main.xml", 3034, "imgbtn"}, {L"main.xml", 3035, "imgbtn"}, {L"main.xml", 3036, "imgbtn"},
    {L"main.xml", 3037, "edit"}, {L"main.xml", 3038, "div"}, {L"main.xml", 3039, "div"},
    {L"main.xml", 3040, "div"}, {L"main.xml", 10600, "divH"}, {L"main.xml", 10601, "button"},
    {L"main.xml", 10602, "button"}, {L"main.xml", 10603, "button"}, {L"main.xml", 10604, "button"},
    // the tab page
    {L"book_page.xml", 1036, "realctrl"}, {L"book_page.xml", 1037, "scroll"},
    {L"book_page.xml", 1038, "scroll"}, {L"book_page.xml", 10100, "div"},
    {L"book_page.xml", 10101, "pintoolbar"}, {L"book_page.xml", 10102, "div"},
    {L"book_page.xml", 10104, "imgbtn"}, {L"book_page.xml", 10105, "text"},
    {L"book_page.xml", 10106, "div"}, {L"book_page.xml", 10107, "div"},
    {L"book_page.xml", 10108, "div"}, {L"book_page.xml", 10109, "div"},
    {L"book_page.xml", 10110, "imgbtn"}, {L"book_page.xml", 10111, "imgbtn"},
    {L"book_page.xml", 10150, "imgbtn"}, {L"book_page.xml", 10200, "div"},
    {L"book_page.xml", 10201, "imgbtn"}, {L"book_page.xml", 10202, "imgbtn"},
    {L"book_page.xml", 10203, "imgbtn"}, {L"book_page.xml", 10204, "div"},
    {L"book_page.xml", 10205, "edit_list"}, {L"book_page.xml", 10300, "div"},
    {L"book_page.xml", 10303, "icon_view"}, {L"book_page.xml", 10400, "div"},
    {L"book_page.xml", 10401, "div"}, {L"book_page.xml", 10402, "div"},
    {L"book_page.xml", 10403, "tree"},
    // dialogs and floating windows
    {L"about_dialog.xml", 3301, "imgbtn"}, {L"about_dialog.xml", 3302, "button"},
    {L"about_dialog.xml", 3303, "text"},
    {L"fullscreen.xml", 1035, "div"}, {L"more_book_list.xml", 1066, "list"},
    {L"book_arrow_left.xml", 4001, "imgbtn"}, {L"book_arrow_right.xml", 5001, "imgbtn"},
    {L"book_search_win.xml", 2071, "imgbtn"}, {L"book_search_win.xml", 2072, "text"},
    {L"book_search_win.xml", 2073, "edit"}, {L"book_search_win.xml", 2074, "imgbtn"},
    {L"book_search_win.xml", 2075, "imgbtn"}, {L"book_search_win.xml", 2076, "imgbtn"},
    {L"book_search_win.xml", 2077, "imgbtn"},
    {L"book_toolbar.xml", 1056, "imgbtn"}, {L"book_toolbar.xml", 1057, "imgbtn"},
    {L"book_toolbar.xml", 1058, "imgbtn"}, {L"book_toolbar.xml", 1059, "imgbtn"},
    {L"book_toolbar.xml", 1060, "imgbtn"}, {L"book_toolbar.xml", 1061, "edit"},
    {L"book_toolbar.xml", 1062, "text"},
    {L"book_mark_tip.xml", 10206, "text"}, {L"book_mark_tip.xml", 10207, "imgbtn"},
    {L"book_password.xml", 1006, "imgbtn"}, {L"book_password.xml", 1074, "button"},
    {L"book_password.xml", 1075, "button"}, {L"book_password.xml", 1081, "edit"},
    {L"book_password.xml", 1078, "text"},
    {L"printdlg.xml", 2001, "imgbtn"}, {L"printdlg.xml", 2002, "button"},
    {L"printdlg.xml", 2004, "button"}, {L"printdlg.xml", 2005, "button"},
    {L"printdlg.xml", 2011, "combobox_ex"}, {L"printdlg.xml", 2017, "spinbutton"},
    {L"printdlg.xml", 2018, "radiobox"}, {L"printdlg.xml", 2021, "radiobox"},
    {L"printdlg.xml", 2022, "radiobox"}, {L"printdlg.xml", 2031, "edit"},
    {L"printdlg.xml", 2051, "slider"}, {L"printdlg.xml", 2052, "imgbtn"},
    {L"printdlg.xml", 2053, "imgbtn"}, {L"printdlg.xml", 2054, "div"},
    {L"printdlg.xml", 2055, "text"}, {L"printdlg.xml", 2056, "text"},
    {L"printdlg.xml", 2057, "text"}, {L"printdlg.xml", 2058, "text"},
    {L"printdlg.xml", 2059, "edit"}, {L"printdlg.xml", 2500, "memimage"},
    // menus: the root's id, then the items
    {L"menu_tray.xml", 3600, "menu"}, {L"menu_tray.xml", 3601, "menu-item"},
    {L"menu_tray.xml", 3602, "menu-item"},
    {L"menu_main.xml", 2001, "menu"}, {L"menu_main.xml", 1001, "menu-item"},
    {L"menu_main.xml", 1002, "menu-sub"}, {L"menu_main.xml", 1003, "menu-item"},
    {L"menu_main.xml", 1004, "menu-item"}, {L"menu_main.xml", 1005, "menu-item"},
    {L"menu_main.xml", 1006, "menu-item"}, {L"menu_main.xml", 1007, "menu-item"},
    {L"menu_main.xml", 1008, "menu-item"}, {L"menu_main.xml", 1009, "menu-item"},
    {L"menu_main.xml", 1010, "menu-item"}, {L"menu_main.xml", 1011, "menu-item"},
    {L"menu_book_zoomadptive.xml", 2003, "menu"}, {L"menu_book_zoomadptive.xml", 1071, "menu-item"},
    {L"menu_book_zoomadptive.xml", 1072, "menu-item"},
    {L"menu_book_zoomscale.xml", 2004, "menu"}, {L"menu_book_zoomscale.xml", 1041, "menu-item"},
    {L"menu_book_zoomscale.xml", 1042, "menu-item"}, {L"menu_book_zoomscale.xml", 1043, "menu-item"},
    {L"menu_book_background.xml", 2005, "menu"},
    {L"menu_book_background.xml", 1061, "menu-item"}, {L"menu_book_background.xml", 1062, "menu-item"},
    {L"menu_book_background.xml", 1063, "menu-item"}, {L"menu_book_background.xml", 1064, "menu-item"},
    {L"menu_book_background.xml", 1065, "menu-item"},
    {L"menu_book_tab_rightclick.xml", 2008, "menu"},
    {L"menu_book_tab_rightclick.xml", 1081, "menu-item"},
    {L"menu_book_tab_rightclick.xml", 1082, "menu-item"},
    {L"menu_book_tab_rightclick.xml", 1083, "menu-item"},
    {L"title_menu_file.xml", 10610, "menu"}, {L"title_menu_file.xml", 10611, "menu-item"},
    {L"title_menu_file.xml", 10612, "menu-item"}, {L"title_menu_file.xml", 10614, "menu-item"},
    {L"title_menu_file.xml", 10615, "menu-item"},
    {L"title_menu_view.xml", 10620, "menu"}, {L"title_menu_view.xml", 10621, "menu-item"},
    {L"title_menu_view.xml", 10622, "menu-item"}, {L"title_menu_view.xml", 10623, "menu-sub"},
    {L"title_menu_view.xml", 1061, "menu-item"}, {L"title_menu_view.xml", 1065, "menu-item"},
    {L"title_menu_tool.xml", 10630, "menu"}, {L"title_menu_tool.xml", 10631, "menu-item"},
    {L"title_menu_tool.xml", 10632, "menu-item"}, {L"title_menu_tool.xml", 10633, "menu-item"},
    {L"title_menu_tool.xml", 10634, "menu-sub"}, {L"title_menu_tool.xml", 10635, "menu-item"},
    {L"title_menu_tool.xml", 10636, "menu-item"}, {L"title_menu_tool.xml", 10637, "menu-item"},
    {L"title_menu_help.xml", 10640, "menu"}, {L"title_menu_help.xml", 10641, "menu-item"},
    {L"title_menu_help.xml", 10642, "menu-item"}, {L"title_menu_help.xml", 10643, "menu-item"},
    {L"title_menu_help.xml", 10644, "menu-item"}, {L"title_menu_help.xml", 10645, "menu-item"},
    {L"menu_book_rightclick.xml", 2006, "menu"},
    {L"menu_book_rightclick.xml", 1046, "menu-item"}, {L"menu_book_rightclick.xml", 1047, "menu-item"},
    {L"menu_book_rightclick.xml", 1048, "menu-item"}, {L"menu_book_rightclick.xml", 1049, "menu-item"},
    {L"menu_book_rightclick.xml", 1050, "menu-item"}, {L"menu_book_rightclick.xml", 1051, "menu-item"},
    {L"menu_book_rightclick.xml", 1052, "menu-item"}, {L"menu_book_rightclick.xml", 1053, "menu-item"},
    {L"menu_book_rightclick.xml", 1054, "menu-item"}, {L"menu_book_rightclick.xml", 1055, "menu-item"},
    {L"menu_book_rightclick.xml", 1056, "menu-sub"}, {L"menu_book_rightclick.xml", 1061, "menu-item"},
    {L"menu_book_rightclick.xml", 1065, "menu-item"}, {L"menu_book_rightclick.xml", 1071, "menu-item"},
    {L"menu_book_rightclick.xml", 1072, "menu-item"}, {L"menu_book_rightclick.xml", 1073, "menu-item"},
    {L"menu_book_rightclick.xml", 1074, "menu-item"},
    {L"menu_book_rightclick_selecttext.xml", 2007, "menu"},
    {L"menu_book_rightclick_selecttext.xml", 1075, "menu-item"},
    {L"menu_book_rightclick_selecttext.xml", 1076, "menu-item"},
    {L"menu_book_rightclick_selecttext.xml", 1077, "menu-item"},
    {L"menu_navgt_bookmark_rightclick.xml", 10250, "menu"},
    {L"menu_navgt_bookmark_rightclick.xml", 10251, "menu-item"},
    {L"menu_navgt_bookmark_rightclick.xml", 10252, "menu-item"},
    {L"menu_navgt_bookmark_rightclick.xml", 10253, "menu-item"},
    {L"menu_navgt_bookmark_rightclick.xml", 10254, "menu-item"},
};

// Ids inside templates: made by the code from the template, so only in the file.
const LayoutControl kTemplateControls[] = {
    {L"main.xml", 1032, "imgbtn"},           {L"main.xml", 1033, "text"},
    {L"book_page.xml", 10301, "memimage"},   {L"book_page.xml", 10302, "text"},
};

// One parsed layout file with its ids indexed. The pointers in byId lead into the document held by
// xml, so use them only while the Layout lives.
struct Layout {
  Glint::TinyXml xml;
  // For a repeated id this keeps the first element in document order, since emplace does not
  // replace an entry.
  std::map<int, Glint::IXmlElement*> byId;
  std::set<int> inSubMenu;  // ids of a sub-menu: its own floating window, not the layout's tree
  // Gets one entry for each repeat after the first, so an id used three times appears here twice.
  std::vector<int> duplicates;
};

// Walks e and the siblings after it, going down into the children of each before moving on. A null
// e ends the walk, so elements without children need no check. `sub` tells whether an ancestor is
// a menu item.
void Index(Glint::IXmlElement* e, Layout* layout, bool sub) {
  for (; e; e = e->NextSiblingElement()) {
    if (const char* id = e->Attribute("id")) {
      // atoi gives 0 for text that is not a number, so two such ids in one file would be reported
      // as a repeated 0.
      int value = std::atoi(id);
      if (!layout->byId.emplace(value, e).second) layout->duplicates.push_back(value);
      // Uses the flag handed down, not the element's own tag: an item directly in the root menu's
      // body stays out of the set, while the ids inside that item go in.
      if (sub) layout->inSubMenu.insert(value);
    }
    // Once switched on below a menu-item or menu-sub, the flag stays on for everything deeper, so
    // a menu nested two levels down is marked too.
    Index(e->FirstChildElement(), layout, sub || std::strcmp(e->Name(), "menu-item") == 0 ||
                                              std::strcmp(e->Name(), "menu-sub") == 0);
  }
}

// Needs a fresh Layout, because Index adds to the maps without clearing them. False means that the
// file did not load; repeated ids do not fail the read but wait in `duplicates` for the caller to
// check.
bool Read(const std::wstring& file, Layout* layout) {
  if (!layout->xml.LoadFile(ThemeFolder() + L"\\" + file)) return false;
  // Starting at the root itself, not at its children, brings in the root's own id, such as 3600 of
  // menu_tray.xml.
  Index(layout->xml.RootElement(), layout, false);
  return true;
}

// Stands in for a missing attribute, since a std::string must not be built from a null pointer.
// The replacement text also differs from every value compared here, so a missing attribute fails
// the comparison.
const char* OrNull(const char* text) { return text ? text : "(none)"; }

// Cuts each wide character down to a char, which is right for ASCII only. It serves the layout
// file names in messages and must not be used for the theme's Chinese texts.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Works on the XML alone, without starting the toolkit, which is why the ids inside templates can
// be checked here too.
TEST(ThemeLayouts, EveryFixedIdIsInItsFileWithItsTagAndOnlyOnce) {
  // Each file is parsed once, at the first row that names it. The unique_ptr keeps the Layout in
  // one place, so it need be neither copied nor moved.
  std::map<std::wstring, std::unique_ptr<Layout>> layouts;
  std::vector<LayoutControl> all(std::begin(kControls), std::end(kControls));
  all.insert(all.end(), std::begin(kTemplateControls), std::end(kTemplateControls));
  for (const LayoutControl& c : all) {
    auto found = layouts.find(c.file);
    if (found == layouts.end()) {
      found = layouts.emplace(c.file, std::make_unique<Layout>()).first;
      ASSERT_TRUE(Read(c.file, found->second.get())) << Narrow(c.file);
      // Looks at all ids of the file, not just those in the tables, so a repeated id that no row
      // lists fails as well.
      EXPECT_TRUE(found->second->duplicates.empty()) << Narrow(c.file) << " repeats an id";
    }
    auto element = found->second->byId.find(c.id);
    // Fatal, because the next line reads through the iterator, which must not be end(). A wrong
    // tag is a plain expectation, so further wrong tags show in the same run.
    ASSERT_NE(found->second->byId.end(), element) << Narrow(c.file) << " " << c.id;
    EXPECT_STREQ(c.tag, element->second->Name()) << Narrow(c.file) << " " << c.id;
  }
}

// Every layout builds through the toolkit in a plain dialog (hidden), and each fixed id whose
// tag the toolkit can make is a control of that tag.
TEST(ThemeLayouts, EveryLayoutBuildsWithItsFixedControls) {
  // Loads the theme's strings, skins and styles, which the layouts draw on; it has to outlive the
  // dialogs built below.
  ThemeSession theme;
  ASSERT_EQ(1, theme.ControlLayerResult());
  std::map<std::wstring, std::vector<const LayoutControl*>> byFile;
  // Groups the rows so that each layout is built once, however many of its ids are listed. The
  // stored pointers stay valid because kControls lasts for the whole program.
  for (const LayoutControl& c : kControls) byFile[c.file].push_back(&c);
  CBkObjectPool& pool = CBkObjectPool::Instance();
  for (const auto& entry : byFile) {
    Layout layout;
    // The file is parsed here a second time, beside the toolkit's own reading, to learn which ids
    // lie in sub-menus.
    ASSERT_TRUE(Read(entry.first, &layout));
    CBkDialog dialog;
    HWND window = dialog.CreateFromXml(entry.first.c_str(), nullptr);
    ASSERT_NE(nullptr, window) << Narrow(entry.first);
    for (const LayoutControl* c : entry.second) {
      if (!pool.HasTag(c->tag)) continue;  // a class the toolkit makes only by code
      // FindChild would not find these in the dialog, so without the skip they would fail as
      // missing controls. Their tags are still checked in the file by the test above.
      if (layout.inSubMenu.count(c->id)) continue;
      IBkWnd* control = dialog.FindChild(c->id);
      ASSERT_NE(nullptr, control) << Narrow(c->file) << " " << c->id;
      // GetClass is asked of CBkObject, while FindChild hands out an IBkWnd, hence the cast.
      // Comparing the class shows that the toolkit made the control from the right tag and not
      // merely something with the same id.
      EXPECT_STREQ(c->tag, dynamic_cast<CBkObject*>(control)->GetClass()) << c->id;
    }
    ::DestroyWindow(window);
  }
}

// One attribute that one element must carry. An element that needs several has a row for each, as
// 1081 of book_password.xml has three.
struct RequiredAttribute {
  const wchar_t* file;
  int id;
  const char* name;
  // Compared as text, so "1" must be written just so; "true" or "01" would fail.
  const char* value;
};

// Flags the code relies on: Enter and Esc reach the search and page edits and the password
// edit, which hides what is typed; the view host takes drops.
const RequiredAttribute kRequired[] = {
    {L"book_search_win.xml", 2073, "want_return", "1"},
    {L"book_search_win.xml", 2073, "want_esc", "1"},
    {L"book_toolbar.xml", 1061, "want_return", "1"},
    {L"book_toolbar.xml", 1061, "want_esc", "1"},
    {L"book_password.xml", 1081, "password", "1"},
    {L"book_password.xml", 1081, "want_return", "1"},
    {L"book_password.xml", 1081, "want_esc", "1"},
    {L"book_page.xml", 1036, "drag", "1"},
    {L"main.xml", 1004, "drag", "1"},
    {L"main.xml", 3032, "want_return", "1"},
    {L"main.xml", 3037, "want_return", "1"},
    {L"menu_book_rightclick.xml", 1050, "type", "1"},
    {L"menu_book_rightclick.xml", 1052, "type", "1"},
};

TEST(ThemeLayouts, ControlsCarryTheFlagsTheCodeNeeds) {
  for (const RequiredAttribute& r : kRequired) {
    Layout layout;
    ASSERT_TRUE(Read(r.file, &layout));
    // For an id that is not in the file, operator[] adds a null entry, which the next line
    // catches.
    Glint::IXmlElement* e = layout.byId[r.id];
    ASSERT_NE(nullptr, e) << r.id;
    const char* value = e->Attribute(r.name);
    // Keeps an attribute that is missing apart from one with another value, and keeps a null out
    // of the text comparison.
    ASSERT_NE(nullptr, value) << r.id << " " << r.name;
    EXPECT_STREQ(r.value, value) << r.id << " " << r.name;
  }
  // The two items that send a command and still open a sub-menu.
  Layout menu;
  ASSERT_TRUE(Read(L"menu_book_rightclick.xml", &menu));
  for (int id : {1050, 1052}) {
    // Reads through the entry without a check of its own. It relies on the rows for 1050 and 1052
    // in kRequired, whose fatal checks end the test earlier if either id is gone; keep those rows
    // as long as these ids are used here.
    Glint::IXmlElement* sub = menu.byId[id]->FirstChildElement("menu");
    ASSERT_NE(nullptr, sub) << id;
    // The items of a sub-menu sit in its menu-body, so a menu element alone is not enough.
    EXPECT_NE(nullptr, sub->FirstChildElement("menu-body")) << id;
  }
}

// Kept apart from kControls, so a new menu file has to be added to both lists: there for its ids,
// here for the shape of its items.
const wchar_t* const kMenus[] = {
    L"menu_tray.xml",           L"menu_main.xml",           L"menu_book_zoomadptive.xml",
    L"menu_book_zoomscale.xml", L"menu_book_background.xml", L"menu_book_tab_rightclick.xml",
    L"title_menu_file.xml",     L"title_menu_view.xml",     L"title_menu_tool.xml",
    L"title_menu_help.xml",     L"menu_book_rightclick.xml", L"menu_book_rightclick_selecttext.xml",
    L"menu_navgt_bookmark_rightclick.xml",
};

// Items of a body: the label is the first child; with `checked`, the check mark the second.
void CheckBody(Glint::IXmlElement* body, bool checked, const std::string& where, int* items) {
  // Callers pass the result of FirstChildElement straight in, so a menu without a menu-body is
  // reported here. A fatal check leaves only this call; the caller carries on with its next item
  // or file.
  ASSERT_NE(nullptr, body) << where;
  for (Glint::IXmlElement* e = body->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const std::string name = e->Name();
    // Separators have no label and do not count as items.
    if (name == "menu-separator") continue;
    // An unknown tag ends the check of this body, since nothing is known about the order of its
    // children.
    ASSERT_TRUE(name == "menu-item" || name == "menu-sub" || name == "menu-template")
        << where << " " << name;
    Glint::IXmlElement* label = e->FirstChildElement();
    ASSERT_NE(nullptr, label) << where;
    EXPECT_STREQ("text", label->Name()) << where << " " << OrNull(e->Attribute("id"));
    // The counter is shared with the calls for sub-menus, so it adds up the items of every level.
    ++*items;
    if (checked) {
      // The mark must follow the label directly; an element between the two would be taken for the
      // mark and fail the tag check.
      Glint::IXmlElement* mark = label->NextSiblingElement();
      ASSERT_NE(nullptr, mark) << where << " " << OrNull(e->Attribute("id"));
      EXPECT_STREQ("img", mark->Name()) << where;
      // The mark has to start hidden, and the file must say so: if the attribute is left out,
      // OrNull gives "(none)" and the comparison fails.
      EXPECT_STREQ("0", OrNull(mark->Attribute("visible"))) << where;
    }
    if (Glint::IXmlElement* sub = e->FirstChildElement("menu")) {
      // Sub-menus whose items show a check mark: fit and reading background.
      std::string id = OrNull(e->Attribute("id"));
      // Decided afresh for each sub-menu instead of being taken over from `checked`: the root
      // items of menu_book_rightclick.xml need no marks, yet those below 1050 and 1052 do. A new
      // sub-menu with check marks has to be added here, or its marks go unchecked.
      bool marks = id == "1050" || id == "1052" || id == "10623";
      // The path grows with each level, so a failure in the background sub-menu of the view menu
      // reads title_menu_view.xml>10623.
      CheckBody(sub->FirstChildElement("menu-body"), marks, where + ">" + id, items);
    }
  }
}

TEST(ThemeLayouts, MenuItemsHaveTheirLabelFirstAndTheirCheckMarkSecond) {
  for (const wchar_t* file : kMenus) {
    Layout layout;
    ASSERT_TRUE(Read(file, &layout)) << Narrow(file);
    Glint::IXmlElement* root = layout.xml.RootElement();
    EXPECT_STREQ("menu", root->Name()) << Narrow(file);
    std::wstring f = file;
    // The menus whose own top items carry a check mark; for sub-menus CheckBody decides by id.
    bool checked = f == L"menu_book_zoomadptive.xml" || f == L"menu_book_background.xml" ||
                   f == L"menu_book_zoomscale.xml";
    int items = 0;
    CheckBody(root->FirstChildElement("menu-body"), checked, Narrow(file), &items);
    // A body without items would pass CheckBody, whose loop would never run, so at least one item
    // has to have been counted.
    EXPECT_LT(0, items) << Narrow(file);
  }
}

}  // namespace
