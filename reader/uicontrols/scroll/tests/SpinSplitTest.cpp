// The spin button's and the splitter's rules on layouts: parts, steps, typed values, the bar's
// limits, drags, collapse and restore.
#include <gtest/gtest.h>

#include "ScrollFixtures.h"
#include "ctl/BkSpinButton.h"
#include "ctl/BkSplit.h"

namespace {

using scrolltest::CAnsweringOwner;
using scrolltest::CFakeEdit;
using scrolltest::CFakeImageButton;
using scrolltest::CLoaded;

// The text element and the third image button are surplus, there to show that they are skipped.
const char kSpin[] =
    "<spinbutton initialnumber=\"5\"><edit/><text/><imgbtn id=\"1\"/><imgbtn id=\"2\"/>"
    "<imgbtn id=\"3\"/></spinbutton>";

// Loads the spin button with an owner attached. The spin pointer belongs to the layout and is null
// if the root has another type, so each test checks it before calling From.
struct Spin {
  Spin() : layout(kSpin) {
    spin = dynamic_cast<CBkSpinButton*>(layout.Root());
    if (spin) spin->SetNotify(&owner);
  }
  // Plays a child part: hands the spin button a record as if sender had raised it.
  void From(CBkWnd* sender, uint32_t code) {
    // 7 and 9 are arbitrary coordinates, and a test can look for the 7 in the record that reaches
    // the owner.
    BkNotifyRecord r{code, 7, 9, sender, 0, 0};
    spin->OnNotify(&r);
  }
  CLoaded layout;
  CBkSpinButton* spin = nullptr;
  CAnsweringOwner owner;
};

TEST(SpinButton, PartsFromTheLayout) {
  Spin s;
  ASSERT_NE(nullptr, s.spin);
  EXPECT_EQ(5, s.spin->m_value);
  ASSERT_NE(nullptr, s.spin->Edit());
  ASSERT_NE(nullptr, s.spin->UpButton());
  ASSERT_NE(nullptr, s.spin->DownButton());
  // The roles follow from the order in the layout: the first image button becomes up and the
  // second down.
  EXPECT_EQ(1, s.spin->UpButton()->GetID());
  EXPECT_EQ(2, s.spin->DownButton()->GetID());
  // Only the edit and two buttons are made; other elements are skipped.
  EXPECT_EQ(3, s.spin->GetChildCount());
  // The parts report to the spin button, which is how their clicks and focus changes reach
  // OnNotify. The cast makes both sides the same base pointer, as the address of a base can differ
  // from the object's.
  EXPECT_EQ(static_cast<INotify*>(s.spin), s.spin->Edit()->GetOwner());
  EXPECT_EQ(s.spin->GetKey(), s.spin->UpButton()->GetParentKey());
}

// A step that reaches a limit disables the button pointing beyond it: 99 up gives 100 and a
// disabled up button. Already at the limit the value stays, yet the text is written and the owner
// is told all the same.
TEST(SpinButton, ButtonsStepWithinTheLimits) {
  struct Case {
    int value, min, max;
    bool up;
    int result;
    bool upDisabled, downDisabled;
  } cases[] = {
      {5, -100, 100, true, 6, false, false},   {5, -100, 100, false, 4, false, false},
      {99, -100, 100, true, 100, true, false}, {100, -100, 100, true, 100, true, false},
      {-99, -100, 100, false, -100, false, true},
      {-100, -100, 100, false, -100, false, true},
      {7, 9, 3, true, 7, false, true},  // min above max: never stepped, no crash
  };
  for (const Case& c : cases) {
    // A fresh spin button for each case, so the disabled flags and the record count start clean.
    Spin s;
    ASSERT_NE(nullptr, s.spin);
    s.spin->m_value = c.value;
    s.spin->m_min = c.min;
    s.spin->m_max = c.max;
    // 514 is the click record here. The sender alone decides the direction.
    s.From(c.up ? s.spin->UpButton() : s.spin->DownButton(), 514);
    SCOPED_TRACE(testing::Message() << c.value << (c.up ? " up" : " down"));
    EXPECT_EQ(c.result, s.spin->m_value);
    // A step always writes the value into the edit. The cast relies on the loader making the fake
    // edit for the edit element.
    EXPECT_EQ(std::to_wstring(c.result), static_cast<CFakeEdit*>(s.spin->Edit())->m_text);
    EXPECT_EQ(c.upDisabled, s.spin->UpButton()->IsDisabled() != 0);
    EXPECT_EQ(c.downDisabled, s.spin->DownButton()->IsDisabled() != 0);
    ASSERT_EQ(1u, s.owner.records.size());
    EXPECT_EQ(BKN_SPIN_DELTA, s.owner.records[0].code);
    // The owner sees the spin button as the sender, not the button inside it that was clicked.
    EXPECT_EQ(static_cast<IBkWnd*>(s.spin), s.owner.records[0].sender);
    EXPECT_EQ(7, s.owner.records[0].x);
  }
}

// The whole text must be one decimal number, with spaces around it and a sign allowed. Values
// outside -100 to 100 are refused and not moved to the nearest limit, so 250 keeps the old 5.
// 99999999999 does not fit an int and is refused too.
TEST(SpinButton, TypedValuesOnFocusLoss) {
  struct Case {
    const wchar_t* text;
    int result;
  } cases[] = {
      {L"42", 42},    {L" -7 ", -7}, {L"+3", 3},       {L"100", 100},
      {L"250", 5},    {L"-101", 5},  {L"12abc", 5},    {L"", 5},
      {L"4.5", 5},    {L"-", 5},     {L"99999999999", 5}, {L"0x10", 5},
  };
  for (const Case& c : cases) {
    Spin s;
    ASSERT_NE(nullptr, s.spin);
    CFakeEdit* edit = static_cast<CFakeEdit*>(s.spin->Edit());
    edit->m_text = c.text;
    // 8 is the loss of focus, the moment when the typed text is read.
    s.From(edit, 8);
    EXPECT_EQ(c.result, s.spin->m_value) << c.text;
    EXPECT_EQ(c.text, edit->m_text);  // the edit keeps what was typed
    // The owner is told even when the text was refused, so this record is no proof of a changed
    // value.
    ASSERT_EQ(1u, s.owner.records.size());
    EXPECT_EQ(BKN_SPIN_EDITED, s.owner.records[0].code);
  }
}

// The number must be found in the edit's window. One spin button serves all the cases, so a
// refused text keeps the value of the case before it and their order matters: 101 leaves the -3.
TEST(SpinButton, TypedValueFromTheEditsWindow) {
  Spin s;
  ASSERT_NE(nullptr, s.spin);
  CFakeEdit* edit = static_cast<CFakeEdit*>(s.spin->Edit());
  HWND window = edit->UseWindow();  // as a hosted edit: no text but its window's
  ASSERT_NE(nullptr, window);
  struct Case {
    const wchar_t* text;
    int result;
  } cases[] = {{L"17", 17}, {L"Type a number", 17}, {L"", 17}, {L"-3", -3}, {L"101", -3}};
  for (const Case& c : cases) {
    ::SetWindowTextW(window, c.text);
    s.From(edit, 8);
    EXPECT_EQ(c.result, s.spin->m_value) << c.text;
  }
}

// Only the focus entering the edit is reported. The other four records pass without a word to the
// owner or a change of the value.
TEST(SpinButton, FocusRecordsAndStrays) {
  Spin s;
  ASSERT_NE(nullptr, s.spin);
  s.From(s.spin->Edit(), 7);
  s.From(s.spin->UpButton(), 7);    // focus in from a button: nothing
  s.From(s.spin->UpButton(), 8);    // focus out from a button: values checked, nothing told
  s.From(s.spin->Edit(), 514);      // a click from the edit is no step
  s.From(s.spin, 256);
  EXPECT_EQ(std::vector<uint32_t>{BKN_SPIN_EDITFOCUS}, s.owner.Codes());
  EXPECT_EQ(5, s.spin->m_value);
}

// Runs every entry point on a spin button with no edit and no buttons.
TEST(SpinButton, WithoutPartsNothingBreaks) {
  CLoaded layout("<spinbutton/>");
  CBkSpinButton* spin = dynamic_cast<CBkSpinButton*>(layout.Root());
  ASSERT_NE(nullptr, spin);
  // A null sender equals the pointer of a missing part, so it must not be taken for a click on an
  // absent button. The value of 0 at the end shows that no step was made.
  BkNotifyRecord r{514, 0, 0, nullptr, 0, 0};
  spin->OnNotify(&r);
  r.code = 8;
  spin->OnNotify(&r);
  spin->UpdateText();
  spin->UpdateButtons();
  spin->OnNotify(nullptr);
  EXPECT_EQ(0, spin->m_value);
}

// ---- splitter

std::string SplitXml(const char* attributes) {
  // The caller's attributes come after the fixed ones. The spelling left_defaut is the one the
  // splitter reads, while left_default is refused with E_FAIL. The button sits in the top 10 x 10
  // of the bar, and the three ctl children follow it as numbers 1 to 3.
  return std::string("<split split_width=\"10\" left_defaut=\"100\" ") + attributes +
         "><split_left/><split_mid sizewe=\"1\" skin_left=\"open-skin\" skin_right=\"close-skin\" "
         "left_bt_tip=\"Open\" right_bt_tip=\"Close\"><imgbtn pos=\"0,0,10,10\"/><ctl/><ctl/>"
         "<ctl/></split_mid><split_right/></split>";
}

// A splitter laid out at 300 x 200 by default with a bar 10 wide. The split pointer belongs to the
// layout, and the tests check it for null before using the helpers.
struct Split {
  explicit Split(const char* attributes, int width = 300) : layout(SplitXml(attributes).c_str()) {
    split = dynamic_cast<CBkSplit*>(layout.Root());
    if (!split) return;
    // Attached before the first layout, so a test that expects no records covers the layout as
    // well.
    split->SetNotify(&owner);
    layout.Place(width, 200);
  }
  int LeftWidth() const { return split->LeftPane()->Rect().right - split->LeftPane()->Rect().left; }
  RECT Bar() const { return split->Bar()->Rect(); }
  // Press and release at one point with no move between, which on the button counts as a click.
  void Click(int x, int y) {
    split->OnLButtonDown(0, x, y);
    split->OnLButtonUp(0, x, y, 1);
  }
  // The default height of 100 keeps the pointer below the button, so the press grabs the bar
  // itself.
  void Drag(int fromX, int toX, int y = 100) {
    split->OnLButtonDown(0, fromX, y);
    split->OnMouseMove(0, toX, y);
    split->OnLButtonUp(0, toX, y, 1);
  }
  CLoaded layout;
  CBkSplit* split = nullptr;
  CAnsweringOwner owner;
};

// Without an expand attribute the splitter starts collapsed, as with 0. The bar follows the left
// pane directly and the right pane takes the rest: from 110 to 300 when open, from 10 when
// collapsed.
TEST(Splitter, InitialLayout) {
  struct Case {
    const char* attributes;
    int left;
    const char* skin;
  } cases[] = {{"expand=\"1\"", 100, "close-skin"}, {"expand=\"0\"", 0, "open-skin"}, {"", 0, "open-skin"}};
  for (const Case& c : cases) {
    Split s(c.attributes);
    ASSERT_NE(nullptr, s.split);
    ASSERT_NE(nullptr, s.split->Bar());
    SCOPED_TRACE(c.attributes);
    EXPECT_EQ(c.left, s.LeftWidth());
    RECT bar = s.Bar();
    EXPECT_EQ(c.left, bar.left);
    EXPECT_EQ(c.left + 10, bar.right);
    EXPECT_EQ(200, bar.bottom);
    EXPECT_EQ(c.left + 10, s.split->RightPane()->Rect().left);
    EXPECT_EQ(300, s.split->RightPane()->Rect().right);
    // The button is the bar's first child, and its skin shows what a click would do: close while
    // open, open while collapsed.
    auto* button = dynamic_cast<CFakeImageButton*>(s.split->Bar()->GetChildAt(0));
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(c.skin, button->skin);
    // The second child shows while collapsed, the third and fourth while open.
    bool collapsed = c.left == 0;
    EXPECT_EQ(collapsed, s.split->Bar()->GetChildAt(1)->IsVisible() != 0);
    EXPECT_EQ(!collapsed, s.split->Bar()->GetChildAt(2)->IsVisible() != 0);
    EXPECT_EQ(!collapsed, s.split->Bar()->GetChildAt(3)->IsVisible() != 0);
  }
}

// The press at 105 is 5 pixels inside the bar, so a move to 135 puts its edge at 130. With no
// usable maximum the limit is 300 - 10 = 290, which keeps the whole bar visible. When the limits
// are crossed, the maximum of 50 wins over the minimum of 200, and a negative minimum acts as 0.
TEST(Splitter, DragLimits) {
  struct Case {
    const char* attributes;
    int toX;
    int left;
  } cases[] = {
      {"expand=\"1\" left_min=\"20\" left_max=\"150\"", 250, 150},
      {"expand=\"1\" left_min=\"20\" left_max=\"150\"", 0, 20},
      {"expand=\"1\" left_min=\"20\" left_max=\"150\"", 135, 130},
      // A maximum of 0 is no limit but the splitter's width.
      {"expand=\"1\"", 900, 290},
      {"expand=\"1\"", -500, 0},
      // Limits beyond the splitter, or crossed, still keep the bar inside.
      {"expand=\"1\" left_max=\"5000\"", 900, 290},
      {"expand=\"1\" left_min=\"200\" left_max=\"50\"", 180, 50},
      {"expand=\"1\" left_min=\"-40\"", -500, 0},
  };
  for (const Case& c : cases) {
    Split s(c.attributes);
    ASSERT_NE(nullptr, s.split);
    s.Drag(105, c.toX);
    SCOPED_TRACE(testing::Message() << c.attributes << " to " << c.toX);
    EXPECT_EQ(c.left, s.Bar().left);
    EXPECT_EQ(c.left, s.LeftWidth());
    EXPECT_GE(s.Bar().left, 0);
    EXPECT_LE(s.Bar().right, 300);
    EXPECT_FALSE(s.split->Dragging());
    // Dragging is silent. Only collapse and restore raise records of the splitter's own.
    EXPECT_TRUE(s.owner.records.empty());
  }
}

// Each position is worked out from the pointer less the grab offset of 5, not added to the last
// position. Adding up moves would take the bar to 150 - 80 = 70 at pointer 200, while the rule
// gives 195, held to 150.
TEST(Splitter, BarFollowsThePointerAfterALimit) {
  Split s("expand=\"1\" left_max=\"150\"");
  ASSERT_NE(nullptr, s.split);
  s.split->OnLButtonDown(0, 105, 100);  // grabbed 5 pixels right of its left edge
  s.split->OnMouseMove(0, 280, 100);
  EXPECT_EQ(150, s.Bar().left);
  s.split->OnMouseMove(0, 200, 100);  // still right of the limit: the bar stays
  EXPECT_EQ(150, s.Bar().left);
  s.split->OnMouseMove(0, 125, 100);
  EXPECT_EQ(120, s.Bar().left);
  s.split->OnLButtonUp(0, 125, 100, 1);
}

TEST(Splitter, NoDragWithoutSizeweOrOnTheButton) {
  Split s("expand=\"1\"");
  ASSERT_NE(nullptr, s.split);
  // Changed on the live bar, so sizewe has to be looked at when the press comes and not just at
  // loading.
  s.split->Bar()->SetAttribute("sizewe", "0", 0);
  s.Drag(105, 200);
  EXPECT_EQ(100, s.Bar().left);
  s.split->Bar()->SetAttribute("sizewe", "1", 0);
  // The open bar starts at 100, so this point is inside its button, and a press there must not
  // start a drag.
  s.split->OnLButtonDown(0, 105, 5);  // on the button
  EXPECT_FALSE(s.split->Dragging());
  s.split->OnMouseMove(0, 200, 5);
  EXPECT_EQ(100, s.Bar().left);
}

// The button travels with the bar, so the click goes to x 5 while collapsed and to x 105 while
// open.
TEST(Splitter, ButtonCollapsesAndRestores) {
  Split s("expand=\"0\"");
  ASSERT_NE(nullptr, s.split);
  s.Click(5, 5);  // collapsed at the start: the first click restores the default width
  EXPECT_EQ(100, s.LeftWidth());
  s.Click(105, 5);
  EXPECT_EQ(0, s.LeftWidth());
  s.Click(5, 5);
  EXPECT_EQ(100, s.LeftWidth());
  // The extra parentheses keep the commas of the list from splitting the macro's arguments.
  EXPECT_EQ((std::vector<uint32_t>{BKN_SPLIT_RESTORE, BKN_SPLIT_COLLAPSE, BKN_SPLIT_RESTORE}),
            s.owner.Codes());
  EXPECT_EQ(static_cast<IBkWnd*>(s.split), s.owner.records[0].sender);
}

// The dragged width outlives a collapse: restoring gives 180 and not the default 100.
TEST(Splitter, CollapseAndRestoreAfterADrag) {
  Split s("expand=\"1\"");
  ASSERT_NE(nullptr, s.split);
  s.Drag(105, 185);
  ASSERT_EQ(180, s.Bar().left);
  s.Click(185, 5);
  EXPECT_EQ(0, s.LeftWidth());
  EXPECT_EQ(0, s.Bar().left);
  s.layout.Place(300, 200);  // a relayout keeps it collapsed
  EXPECT_EQ(0, s.LeftWidth());
  s.Click(5, 5);
  EXPECT_EQ(180, s.LeftWidth());
  s.layout.Place(300, 200);
  EXPECT_EQ(180, s.LeftWidth());
  // A narrower splitter pulls the bar in.
  s.layout.Place(150, 200);
  // 150 - 10 = 140 is the furthest the bar can go, so the width of 180 gives way to it.
  EXPECT_EQ(140, s.Bar().left);
  EXPECT_EQ(150, s.Bar().right);
}

TEST(Splitter, EveryButtonUpEndsADrag) {
  Split s("expand=\"1\"");
  ASSERT_NE(nullptr, s.split);
  s.split->OnLButtonDown(0, 105, 100);
  ASSERT_TRUE(s.split->Dragging());
  s.split->OnMouseMove(0, 135, 100);
  // The point of the release does not count: the bar keeps the 130 of the last move instead of
  // jumping to its limit.
  s.split->OnLButtonUp(0, 1000, 1000, 1);  // far outside
  EXPECT_FALSE(s.split->Dragging());
  // A move after the release must be ignored, or the bar would go on to 195.
  s.split->OnMouseMove(0, 200, 100);
  EXPECT_EQ(130, s.Bar().left);
  // A drag that ends over the button is no click on it.
  s.Drag(135, 105);
  EXPECT_EQ(100, s.Bar().left);
  EXPECT_TRUE(s.owner.records.empty());
}

// Covers no parts, one part alone, parts in another order, a second bar and unknown elements.
TEST(Splitter, MissingPartsNeverCrash) {
  const char* layouts[] = {
      "<split/>",
      "<split expand=\"1\" left_defaut=\"50\"><split_left/></split>",
      "<split expand=\"1\" left_defaut=\"50\"><split_mid/></split>",
      "<split expand=\"1\" left_defaut=\"50\"><split_right/><split_mid sizewe=\"1\"/></split>",
      "<split><split_mid><text/></split_mid><split_mid/><other/></split>",
  };
  for (const char* xml : layouts) {
    CLoaded layout(xml);
    CBkSplit* split = dynamic_cast<CBkSplit*>(layout.Root());
    ASSERT_NE(nullptr, split) << xml;
    // Placed before the mouse calls, so the parts that do exist have their rectangles.
    layout.Place(200, 100);
    split->OnLButtonDown(0, 10, 10);
    split->OnMouseMove(0, 60, 10);
    split->OnLButtonUp(0, 60, 10, 1);
    split->OnLButtonDown(0, 1, 1);
    split->OnLButtonUp(0, 1, 1, 1);
    // Called directly, since a layout without a bar has no button to click.
    split->Collapse();
    split->Restore();
    split->Relayout();
    EXPECT_FALSE(split->Dragging()) << xml;
  }
}

// An unknown code goes up to the owner unchanged and with its first sender. For the splitter's own
// records the sender is the splitter.
TEST(Splitter, PartsPassRecordsOn) {
  Split s("expand=\"1\"");
  ASSERT_NE(nullptr, s.split);
  EXPECT_EQ(static_cast<INotify*>(s.split), s.split->LeftPane()->GetOwner());
  BkNotifyRecord r{0x12345, 1, 2, s.split->LeftPane(), 3, 4};
  s.split->OnNotify(&r);
  ASSERT_EQ(1u, s.owner.records.size());
  EXPECT_EQ(0x12345u, s.owner.records[0].code);
  EXPECT_EQ(static_cast<IBkWnd*>(s.split->LeftPane()), s.owner.records[0].sender);
}

// Resets in the middle of a drag, when there is a press, a dragged width and a set of parts to
// forget.
TEST(Splitter, ResetRestoresItsFields) {
  Split s("expand=\"1\" left_min=\"20\" left_max=\"150\"");
  ASSERT_NE(nullptr, s.split);
  s.split->OnLButtonDown(0, 105, 100);
  s.split->OnMouseMove(0, 125, 100);
  s.split->Reset();
  EXPECT_FALSE(s.split->Dragging());
  EXPECT_EQ(0, s.split->DraggedWidth());
  // The part pointers are cleared too, so nothing may use the bar after a Reset.
  EXPECT_EQ(nullptr, s.split->Bar());
  EXPECT_EQ(E_FAIL, s.split->SetAttribute("left_default", "3", 0));
}

}  // namespace
