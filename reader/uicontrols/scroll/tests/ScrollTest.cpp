// The scroll bar's rules with a recording owner and a fake clock: steps, actions and the
// owner's answers, layout, presses, drags with and without a time lapse, repeat steps.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ScrollFixtures.h"
#include "ctl/BkScroll.h"

namespace {

using scrolltest::CAnsweringOwner;

// A vertical bar at (0, 0, 20, 200) without arrows.
struct Bar {
  // The fields are written straight into the bar, so the page does not pass through SetPage and
  // the steps keep their defaults. Orientation 1 swaps the sides to 200 by 20. The owner is
  // attached last, so its records start empty.
  explicit Bar(int range, int page, int position = 0, int orientation = 0) {
    bar.m_orientation = orientation;
    bar.m_range = range;
    bar.m_page = page;
    bar.m_position = position;
    WINDOWPOS wp{};
    wp.cx = orientation ? 200 : 20;
    wp.cy = orientation ? 20 : 200;
    bar.Move(&wp);
    bar.SetNotify(&owner);
  }
  CBkScroll bar;
  CAnsweringOwner owner;
};

TEST(ScrollSteps, SetPageChoosesTheSteps) {
  // The rows show the line step as a tenth of the page: 25 gives 2 and 100 gives 10. A page of 9
  // would give 0, so 3 stands in while the page step stays 9. A page of 0 or less gives both
  // fallbacks, 3 and 10.
  struct Case {
    bool callSetPage;
    int page, line, pageStep;
  } cases[] = {
      {false, 0, 10, 3},  // never set: the reverse of SetPage's fallbacks
      {true, 0, 3, 10},  {true, 25, 2, 25}, {true, -5, 3, 10}, {true, 9, 3, 9},
      {true, 100, 10, 100},
  };
  for (const Case& c : cases) {
    CBkScroll bar;
    if (c.callSetPage) bar.SetPage(c.page);
    EXPECT_EQ(c.line, bar.m_lineStep) << c.page;
    EXPECT_EQ(c.pageStep, bar.m_pageStep) << c.page;
  }
}

TEST(ScrollActions, ProposalsCodesAndResults) {
  // The steps are the untouched 10 a line and 3 a page, so 50 becomes 40 or 60, 47 or 53. The
  // proposal is held at 0 first and at range - page last: with range 20 and page 50 the owner is
  // asked with -30, and the stored value is then raised to 0.
  struct Case {
    int range, page, position, action, value;
    uint32_t code;       // 0: nothing sent
    intptr_t proposal;   // what the owner is asked with
    int result;
  } cases[] = {
      {100, 30, 50, 0, 0, BKN_SCROLL_LINEUP, 40, 40},
      {100, 30, 50, 1, 0, BKN_SCROLL_LINEDOWN, 60, 60},
      {100, 30, 50, 2, 0, BKN_SCROLL_PAGEUP, 47, 47},
      {100, 30, 50, 3, 0, BKN_SCROLL_PAGEDOWN, 53, 53},
      {100, 30, 50, 4, 12, BKN_SCROLL_THUMB, 12, 12},
      {100, 30, 50, 4, 500, BKN_SCROLL_THUMB, 70, 70},
      {100, 30, 50, 4, -9, BKN_SCROLL_THUMB, 0, 0},
      {100, 30, 50, 6, 0, BKN_SCROLL_THUMB, 0, 0},
      {100, 30, 10, 7, 0, BKN_SCROLL_THUMB, 70, 70},
      {100, 30, 5, 0, 0, BKN_SCROLL_LINEUP, 0, 0},
      // No thumb: page at or beyond the range still stores 0 and notifies.
      {30, 30, 0, 1, 0, BKN_SCROLL_LINEDOWN, 0, 0},
      {20, 50, 0, 7, 0, BKN_SCROLL_THUMB, -30, 0},
      {-40, 0, 0, 3, 0, BKN_SCROLL_PAGEDOWN, -40, 0},
      {100, 30, 50, 5, 0, 0, 0, 50},  // not an action
      {100, 30, 50, 8, 0, 0, 0, 50},
  };
  for (const Case& c : cases) {
    Bar b(c.range, c.page, c.position);
    b.bar.Scroll(c.action, c.value);
    SCOPED_TRACE(testing::Message() << "action " << c.action << " range " << c.range);
    EXPECT_EQ(c.result, b.bar.m_position);
    if (!c.code) {
      EXPECT_TRUE(b.owner.records.empty());
      continue;
    }
    // An action sends a pair: the asking code with the proposal, then BKN_VSCROLL with the stored
    // position. With no answer set the owner returns 1, which lets the proposal stand.
    ASSERT_EQ(2u, b.owner.records.size());
    EXPECT_EQ(c.code, b.owner.records[0].code);
    EXPECT_EQ(c.proposal, b.owner.records[0].data);
    EXPECT_EQ(BKN_VSCROLL, b.owner.records[1].code);
    EXPECT_EQ(c.result, b.owner.records[1].data);
  }
}

TEST(ScrollActions, OwnerAnswersCorrectTheProposal) {
  // Answer 0 makes the bar take the record's data, limited to 0 .. 70. Answer 1 keeps the proposal
  // 50 + 10 = 60, although the data was changed to 42.
  struct Case {
    int answer;
    intptr_t data;
    int result;
  } cases[] = {
      {0, 42, 42},    // the record's data is used
      {0, 1000, 70},  // limited to range - page
      {0, -5, 0},
      {1, 42, 60},    // not consumed... but any other answer keeps the proposal
  };
  for (const Case& c : cases) {
    Bar b(100, 30, 50);
    b.owner.answer = [&](BkNotifyRecord* r) {
      // Just the asking code is answered. The BKN_VSCROLL that follows keeps its data, so the last
      // record still shows the stored position.
      if (r->code != BKN_SCROLL_LINEDOWN) return 0;
      r->data = c.data;
      return c.answer;
    };
    b.bar.Scroll(CBkScroll::kLineForward, 0);
    EXPECT_EQ(c.result, b.bar.m_position) << c.data;
    EXPECT_EQ(c.result, b.owner.records.back().data);
  }
}

TEST(ScrollActions, TheCoresForms) {
  Bar b(100, 30, 50);
  CBkScroll::Scroll(CBkScroll::kToValue, &b.bar, 20);
  EXPECT_EQ(20, b.bar.m_position);
  // Both static forms must pass over a null bar; getting past the two calls is the check.
  CBkScroll::Scroll(CBkScroll::kToValue, nullptr, 20);
  CBkScroll::RecalcLayout(nullptr);
  // A direct write to the position bypasses Scroll, so the layout is asked for by hand. At 70 =
  // 100 - 30 the thumb touches the bar's end at 200.
  b.bar.m_position = 70;
  CBkScroll::RecalcLayout(&b.bar);
  EXPECT_EQ(200, b.bar.ThumbRect().bottom);
}

TEST(ScrollActions, HiddenBarDoesNothing) {
  Bar b(100, 30, 50);
  b.bar.SetVisible(FALSE, FALSE);
  // A visible bar would go to 100 - 30 = 70 here; the hidden one keeps 50 and does not even ask
  // the owner.
  b.bar.Scroll(CBkScroll::kToEnd, 0);
  EXPECT_EQ(50, b.bar.m_position);
  EXPECT_TRUE(b.owner.records.empty());
}

TEST(ScrollLayout, ThumbRectangles) {
  // The thumb's length is bar length x page / range. In the last row 200 x 1073741823 / 2147483647
  // rounds down to 99, which leaves 101 free; the position equals range - page, so the thumb runs
  // from 101 to 200.
  struct Case {
    int orientation, range, page, position;
    RECT thumb;
  } cases[] = {
      {0, 100, 50, 0, {0, 0, 20, 100}},
      {0, 100, 50, 50, {0, 100, 20, 200}},
      {0, 100, 50, 25, {0, 50, 20, 150}},
      {0, 100, 25, 40, {0, 80, 20, 130}},  // (200 - 50) * 40 / 75 = 80
      {1, 100, 25, 40, {80, 0, 130, 20}},
      {0, 100, 50, 90, {0, 100, 20, 200}},  // position + page beyond the range: at the end
      // 64-bit products: a range near the int limit.
      {0, 2000000000, 1000000000, 500000000, {0, 50, 20, 150}},
      {1, 2147483647, 1073741823, 1073741824, {101, 0, 200, 20}},
  };
  for (const Case& c : cases) {
    Bar b(c.range, c.page, c.position, c.orientation);
    b.bar.RecalcLayout();
    RECT t = b.bar.ThumbRect();
    EXPECT_TRUE(::EqualRect(&t, &c.thumb))
        << c.range << "/" << c.page << "@" << c.position << ": " << t.left << "," << t.top
        << "," << t.right << "," << t.bottom;
  }
}

TEST(ScrollLayout, NoThumbNoLayoutNoHover) {
  // Both a page equal to the range and one beyond it leave nothing to scroll. A thumb at position
  // 0 would lie under the point (5, 5), so the state of 0 shows that hover is skipped.
  for (int page : {100, 150}) {
    Bar b(100, page);
    EXPECT_FALSE(b.bar.HasThumb());
    RECT t = b.bar.ThumbRect();
    EXPECT_TRUE(::IsRectEmpty(&t));
    b.bar.OnMouseMove(0, 5, 5);
    EXPECT_EQ(0u, b.bar.PartState(0));
  }
}

TEST(ScrollMouse, TrackPressesStepAPageAndRepeat) {
  struct Case {
    int y;
    uint32_t code;
    int result;
  } cases[] = {
      {10, BKN_SCROLL_PAGEUP, 15},     // before the thumb (50 .. 150 at 25)
      {190, BKN_SCROLL_PAGEDOWN, 35},  // after it
  };
  for (const Case& c : cases) {
    Bar b(100, 50, 25);
    // The step is set to 10 apart from the page of 50, so 25 goes to 15 or 35 without meeting the
    // limits 0 and 50.
    b.bar.m_pageStep = 10;
    b.bar.RecalcLayout();
    b.bar.OnLButtonDown(0, 5, c.y);
    ASSERT_EQ(2u, b.owner.records.size());
    EXPECT_EQ(c.code, b.owner.records[0].code);
    // A track press asks with -1, not with a proposed position as Scroll does. The owner's default
    // answer of 1 leaves the move to the bar's own page step.
    EXPECT_EQ(-1, b.owner.records[0].data);
    EXPECT_EQ(5, b.owner.records[0].x);
    EXPECT_EQ(c.y, b.owner.records[0].y);
    EXPECT_EQ(BKN_VSCROLL, b.owner.records[1].code);
    EXPECT_EQ(c.result, b.owner.records[1].data);
    EXPECT_EQ(CBkScroll::kTrack, b.bar.PressedPart());
    EXPECT_TRUE(b.bar.RepeatArmed());
    b.bar.OnLButtonUp(0, 5, c.y, 1);
    EXPECT_FALSE(b.bar.RepeatArmed());
    EXPECT_EQ(CBkScroll::kNone, b.bar.PressedPart());
  }
}

TEST(ScrollMouse, OwnerAnswersToAPress) {
  // With answer 0 the data decides: -1 leaves the bar at 25, 3 is taken as it is, and 99 is cut to
  // 100 - 50 = 50. With answer 1 the bar pages by itself from 25 to 35.
  struct Case {
    int answer;
    intptr_t data;
    int result;
  } cases[] = {{0, -1, 25}, {0, 3, 3}, {0, 99, 50}, {1, -1, 35}};
  for (const Case& c : cases) {
    Bar b(100, 50, 25);
    b.bar.m_pageStep = 10;
    b.bar.RecalcLayout();
    b.owner.answer = [&](BkNotifyRecord* r) {
      if (r->code != BKN_SCROLL_PAGEDOWN) return 0;
      r->data = c.data;
      return c.answer;
    };
    b.bar.OnLButtonDown(0, 5, 190);
    EXPECT_EQ(c.result, b.bar.m_position) << c.data;
  }
}

TEST(ScrollRepeat, TrackRepeatsUntilTheThumbReachesTheCursor) {
  for (int orientation : {0, 1}) {
    // By the plain ratio the thumb is 200 x 100 / 1000 = 20 pixels long and a page step of 100
    // moves it 20 pixels. Position 700 then puts it at 140 to 160, over the cursor at 150.
    Bar b(1000, 100, 0, orientation);
    b.bar.SetPage(100);
    POINT cursor = orientation ? POINT{150, 5} : POINT{5, 150};
    b.bar.OnLButtonDown(0, cursor.x, cursor.y);
    int steps = 0;
    // RepeatStep is called by hand in place of a timer. The cap of 100 keeps the test from hanging
    // if the repeat never disarms.
    while (b.bar.RepeatArmed() && steps < 100) {
      b.bar.RepeatStep(cursor);
      ++steps;
    }
    SCOPED_TRACE(orientation);
    EXPECT_FALSE(b.bar.RepeatArmed());
    RECT t = b.bar.ThumbRect();
    EXPECT_TRUE(::PtInRect(&t, cursor));
    EXPECT_LT(steps, 20);
  }
}

TEST(ScrollRepeat, TrackPressStopsWhenTheThumbCannotMove) {
  // A minimum thumb length keeps the thumb short of the cursor at the end: the repeat must not
  // page in place forever.
  Bar b(1000, 100, 890);
  b.bar.SetPage(100);
  // At 890 the thumb covers about 178 to 198, so y 199 is still track. The press pages towards 990
  // and is held at 1000 - 100 = 900.
  b.bar.OnLButtonDown(0, 5, 199);
  POINT cursor{5, 199};
  for (int i = 0; i < 5 && b.bar.RepeatArmed(); ++i) b.bar.RepeatStep(cursor);
  EXPECT_EQ(900, b.bar.m_position);
  // The thumb ends at the bar's end, beyond the cursor only when the cursor is inside it.
  RECT t = b.bar.ThumbRect();
  EXPECT_EQ(200, t.bottom);
  b.bar.OnLButtonUp(0, 5, 199, 1);
  b.bar.OnLButtonDown(0, 5, 5);  // nothing can move up from the start either
  b.bar.Scroll(CBkScroll::kToStart, 0);
  b.bar.OnLButtonDown(0, 5, 199);
  // The press above armed a repeat towards the end. Moving the bar to its limit by hand leaves
  // that repeat with nowhere to go.
  b.bar.m_position = 900;
  b.bar.RecalcLayout();
  size_t before = b.owner.records.size();
  b.bar.RepeatStep(POINT{5, 250});  // below the bar: the thumb never holds it
  EXPECT_FALSE(b.bar.RepeatArmed());
  EXPECT_EQ(900, b.bar.m_position);
  EXPECT_GE(b.owner.records.size(), before);
}

TEST(ScrollDrag, ThumbDragMapsTheDelta) {
  // A delta of 20 gives 20 x 50 / 100 = 10 units, and 1 pixel gives half a unit, cut to 0. Deltas
  // of -20 and 300 run past an end and are held at 0 and 50.
  struct Case {
    int orientation, dy;
    int result;
  } cases[] = {
      // range 100, page 50 on 200 pixels: thumb 100, free length 100, 50 units.
      {0, 20, 10}, {0, -20, 0}, {0, 300, 50}, {1, 40, 20}, {0, 1, 0},
  };
  for (const Case& c : cases) {
    Bar b(100, 50, 0, c.orientation);
    b.bar.RecalcLayout();
    POINT start = c.orientation ? POINT{10, 5} : POINT{5, 10};
    b.bar.OnLButtonDown(0, start.x, start.y);
    ASSERT_TRUE(b.bar.ThumbPressed());
    // Taking hold of the thumb sends nothing; the owner hears of the drag once a move changes the
    // position.
    EXPECT_TRUE(b.owner.records.empty());
    POINT to = c.orientation ? POINT{start.x + c.dy, 5} : POINT{5, start.y + c.dy};
    b.bar.OnMouseMove(0, to.x, to.y);
    EXPECT_EQ(c.result, b.bar.m_position) << c.dy;
    if (c.result == 0) {
      EXPECT_TRUE(b.owner.records.empty());  // nothing changed, nothing told
    } else {
      ASSERT_EQ(2u, b.owner.records.size());
      EXPECT_EQ(BKN_SCROLL_THUMB, b.owner.records[0].code);
      EXPECT_EQ(c.orientation ? BKN_HSCROLL : BKN_VSCROLL, b.owner.records[1].code);
      EXPECT_EQ(c.result, b.owner.records[1].data);
      EXPECT_EQ(to.x, b.owner.records[1].x);
    }
  }
}

// The clock is handed over as a plain function, so the time it returns has to sit in a global.
DWORD g_now = 0;
DWORD FakeNow() { return g_now; }

TEST(ScrollDrag, TimeLapseDefersToTheLastPosition) {
  SetBkScrollClock(FakeNow);
  g_now = 10000;
  Bar b(1000, 100);
  ASSERT_EQ(1, b.bar.SetAttribute("scroll_time_lapse", "200", 0));
  b.bar.RecalcLayout();
  b.bar.OnLButtonDown(0, 5, 2);
  int immediate = 0;
  // A fast drag: a move every 20 ms for 600 ms.
  for (int i = 1; i <= 30; ++i) {
    // Each move adds 4 pixels, enough to change the position, so a move without a record is one
    // the lapse held back. The 600 ms hold three lapses of 200, hence the bound of 3.
    g_now += 20;
    size_t before = b.owner.records.size();
    b.bar.OnMouseMove(0, 5, 2 + i * 4);
    if (b.owner.records.size() > before) ++immediate;
  }
  EXPECT_LE(immediate, 3);  // at most one pair per 200 ms
  EXPECT_GE(immediate, 2);
  ASSERT_TRUE(b.bar.DragNotifyPending());
  // The position already follows the drag while the notice waits, so this is the value the
  // deferred pair must start from.
  int last = b.bar.m_position;
  b.owner.records.clear();
  b.bar.OnLButtonUp(0, 5, 122, 1);
  EXPECT_TRUE(b.bar.DragNotifyPending());  // the release does not drop the last position
  b.owner.answer = [](BkNotifyRecord* r) {
    if (r->code == BKN_SCROLL_THUMB) r->data += 1;  // the owner corrects the deferred one
    return 0;
  };
  // The deferred pair asks first like a direct one, so the owner's + 1 with answer 0 is stored and
  // then told as last + 1.
  b.bar.DragNotifyTimer();
  ASSERT_EQ(2u, b.owner.records.size());
  EXPECT_EQ(BKN_SCROLL_THUMB, b.owner.records[0].code);
  EXPECT_EQ(BKN_VSCROLL, b.owner.records[1].code);
  EXPECT_EQ(last + 1, b.owner.records[1].data);
  EXPECT_FALSE(b.bar.DragNotifyPending());
  // The clock is set outside the bar and would outlive it, so the fake one is taken out before
  // other tests run.
  SetBkScrollClock(nullptr);
}

TEST(ScrollMouse, HoverAndLeave) {
  Bar b(100, 50, 0);
  // At position 0 the thumb covers y 0 to 100: 50 is on it and 150 is on the track, and the hover
  // state must follow each move.
  b.bar.RecalcLayout();
  b.bar.OnMouseMove(0, 5, 50);
  EXPECT_EQ(static_cast<uint32_t>(BKS_HOVER), b.bar.PartState(0));
  b.bar.OnMouseMove(0, 5, 150);
  EXPECT_EQ(0u, b.bar.PartState(0));
  b.bar.OnMouseMove(0, 5, 50);
  b.bar.OnMouseLeave();
  EXPECT_EQ(0u, b.bar.PartState(0));
  b.bar.OnKeyDown(VK_DOWN, 1, 0);
  ASSERT_FALSE(b.owner.records.empty());
  EXPECT_EQ(256u, b.owner.records.back().code);
}

TEST(ScrollLifecycle, ResetRestoresEveryField) {
  Bar b(100, 50, 20);
  b.bar.SetAttribute("scroll_time_lapse", "50", 0);
  b.bar.SetPage(50);
  // Position 20 puts the thumb at 40 to 140, so y 190 is track. The press leaves a pressed part
  // and an armed repeat for Reset to clear.
  b.bar.OnLButtonDown(0, 5, 190);
  b.bar.Reset();
  EXPECT_EQ(0, b.bar.m_range);
  EXPECT_EQ(0, b.bar.m_position);
  // SetPage(50) had changed the steps. Reset must bring back the initial 10 and 3, not the 3 and
  // 10 that SetPage falls back to.
  EXPECT_EQ(10, b.bar.m_lineStep);
  EXPECT_EQ(3, b.bar.m_pageStep);
  EXPECT_EQ(0, b.bar.TimeLapse());
  EXPECT_EQ(CBkScroll::kNone, b.bar.PressedPart());
  EXPECT_FALSE(b.bar.RepeatArmed());
  EXPECT_EQ(8, b.bar.ArrowLength());
  EXPECT_EQ(nullptr, b.bar.Skin());
  EXPECT_EQ(nullptr, b.bar.GetOwner());
}

TEST(ScrollSkin, UnknownSkinLeavesTheFallback) {
  CBkScroll bar;
  // A name that is not found and a null name both leave the skin null, and neither call may fail.
  bar.SetSkin("no-such-skin");
  EXPECT_EQ(nullptr, bar.Skin());
  bar.SetSkin(nullptr);
  EXPECT_EQ(nullptr, bar.Skin());
  EXPECT_EQ(E_FAIL, bar.SetAttribute("no_such_attribute", "1", 0));
}

}  // namespace
