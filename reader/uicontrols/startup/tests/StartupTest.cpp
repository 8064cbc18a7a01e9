// The creator table: rows in the registration order of the tags, each making controls of its
// own tag; registering twice keeps the first creators.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bk/BkPanel.h"
#include "ctl/ControlCreators.h"

namespace {

// Every tag the layouts may name, in registration order.
const char* const kTagOrder[] = {
    "button",      "check",         "combobox_ex",    "combobox_dropdown", "div",
    "divH",        "divV",          "divZ",           "edit",              "edit_list",
    "edit_list_edit", "file",       "hotkey",         "hotkeyctrl",        "icon",
    "icon_view",   "icon_body",     "icon_item",      "img",               "imgbtn",
    "imglisth",    "hr",            "link",           "list",              "list_body",
    "list_row",    "list_col",      "list_head",      "memimage",          "menu-body",
    "menu-item",   "progress",      "radiobox",       "radio",             "realctrl",
    "scroll",      "tabcontrol",    "tabitem",        "tabitempanel",      "text",
    "toolbar",     "pintoolbar",    "tree",           "tree_body",         "tree_node",
    "combobox",    "split",         "spinbutton",     "slider",
};

int OrderOf(const char* tag) {
  for (size_t i = 0; i < sizeof(kTagOrder) / sizeof(kTagOrder[0]); ++i)
    if (std::strcmp(kTagOrder[i], tag) == 0) return static_cast<int>(i);
  return -1;
}

TEST(ControlCreators, RowsFollowTheTagOrder) {
  size_t count = 0;
  const BkCreatorRow* rows = GetControlCreatorRows(&count);
  ASSERT_NE(nullptr, rows);
  int last = -1;
  for (size_t i = 0; i < count; ++i) {
    int order = OrderOf(rows[i].tag);
    EXPECT_GT(order, last) << rows[i].tag << " is unknown or out of order";
    last = order;
  }
}

TEST(ControlCreators, EveryRowMakesControlsOfItsTag) {
  CBkObjectPool& pool = CBkObjectPool::Instance();
  pool.Clear();
  RegisterControlCreators(pool);
  RegisterControlCreators(pool);  // a second run changes nothing
  size_t count = 0;
  const BkCreatorRow* rows = GetControlCreatorRows(&count);
  for (size_t i = 0; i < count; ++i) {
    ASSERT_TRUE(pool.HasTag(rows[i].tag)) << rows[i].tag;
    CBkWnd* w = pool.CreateByTag(rows[i].tag);
    ASSERT_NE(nullptr, w) << rows[i].tag;
    EXPECT_STREQ(rows[i].tag, w->GetClass());
    EXPECT_TRUE(w->IsClass(rows[i].tag)) << rows[i].tag;
    // Given back and asked for again: the same object.
    EXPECT_EQ(1, pool.Recycle(w)) << rows[i].tag;
    EXPECT_EQ(w, pool.CreateByTag(rows[i].tag)) << rows[i].tag;
    w->Release();
    pool.Recycle(w);
  }
  pool.Clear();
}

}  // namespace
