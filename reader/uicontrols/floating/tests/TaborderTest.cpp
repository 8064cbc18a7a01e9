// The tab order: insertion by tab-order value, the accept list and the default control, and
// Next and Prev over eligible controls, as tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Doubles.h"
#include "ctl/BkTaborder.h"

namespace {

// Controls named by index; each case gives their tab orders, accept flags and states.
struct Controls {
  explicit Controls(const std::vector<int>& orders, const std::vector<int>& accept = {}) {
    for (size_t i = 0; i < orders.size(); ++i) {
      auto c = std::make_unique<bktest::CTestControl>();
      c->SetTabOrder(orders[i]);
      c->SetAccept(i < accept.size() ? accept[i] : 0);
      all.push_back(std::move(c));
    }
  }
  IBkWnd* operator[](size_t i) { return all[i].get(); }
  // The indexes of the given list's controls.
  std::vector<int> Names(const std::vector<IBkWnd*>& list) {
    std::vector<int> out;
    for (IBkWnd* w : list)
      for (size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == w) out.push_back(static_cast<int>(i));
    return out;
  }
  int Name(IBkWnd* w) {
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].get() == w) return static_cast<int>(i);
    return -1;
  }
  std::vector<std::unique_ptr<bktest::CTestControl>> all;
};

TEST(Taborder, StartsEmptyWithTheBlueFocusColour) {
  CBkTaborder order;
  EXPECT_EQ(-1, order.GetCurrentIndex());
  EXPECT_EQ(nullptr, order.GetCurrent());
  EXPECT_EQ(nullptr, order.GetDefault());
  EXPECT_EQ(0x00FF0000u, order.GetFocusColor());
  EXPECT_EQ(nullptr, order.Step(1));
  EXPECT_EQ(nullptr, order.Step(-1));
}

TEST(Taborder, KeepsTabOrderValuesAscendingAndArrivalOrderForEqualOnes) {
  Controls c({3, 1, 0, 2, 1, -4, 3});
  CBkTaborder order;
  for (auto& w : c.all) order.Add(w.get());
  order.Add(c[1]);  // already there: nothing changes
  EXPECT_EQ((std::vector<int>{1, 4, 3, 0, 6}), c.Names(order.Order()));
  order.Clear();
  EXPECT_TRUE(order.Order().empty());
  EXPECT_EQ(-1, order.GetCurrentIndex());
}

TEST(Taborder, AcceptControlsAndTheDefault) {
  Controls c({2, 1, 3, 0}, {1, 0, 1, 1});
  CBkTaborder order;
  for (auto& w : c.all) order.Add(w.get());
  // Control 3 has no tab order: it is in neither list.
  EXPECT_EQ((std::vector<int>{0, 2}), c.Names(order.AcceptList()));
  EXPECT_EQ(c[2], order.SetDefault(c[2]));
  EXPECT_EQ(c[0], order.SetDefault(c[1]));  // does not accept: the first accept control
  EXPECT_EQ(c[0], order.SetDefault(nullptr));
  EXPECT_EQ(c[0], order.GetDefault());
  order.ClearAccept();
  EXPECT_EQ(nullptr, order.GetDefault());
  EXPECT_EQ(nullptr, order.SetDefault(c[1]));
}

struct StepCase {
  const char* name;
  std::vector<int> hidden, disabled;  // control indexes
  int current;                        // -1 for none
  int direction;
  int expected;  // the control that gets the focus, -1 for none
};

class TaborderSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(TaborderSteps, FocusTheNextEligibleControl) {
  Controls c({1, 2, 3, 4});
  CBkTaborder order;
  for (auto& w : c.all) order.Add(w.get());
  for (int i : GetParam().hidden) c.all[static_cast<size_t>(i)]->SetVisible(FALSE, FALSE);
  for (int i : GetParam().disabled) c.all[static_cast<size_t>(i)]->SetDisable(TRUE);
  if (GetParam().current >= 0) order.MoveTo(c[static_cast<size_t>(GetParam().current)], false);
  IBkWnd* got = order.Step(GetParam().direction);
  EXPECT_EQ(GetParam().expected, c.Name(got));
  if (got) {
    EXPECT_TRUE(static_cast<CBkWnd*>(got)->HasFocus());
    EXPECT_EQ(got, order.GetCurrent());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TaborderSteps,
    ::testing::Values(StepCase{"FirstFromNone", {}, {}, -1, 1, 0},
                      StepCase{"LastFromNoneBackwards", {}, {}, -1, -1, 3},
                      StepCase{"FirstNotEligible", {0}, {}, -1, 1, 1},
                      StepCase{"LastNotEligibleBackwards", {}, {3}, -1, -1, 2},
                      StepCase{"Forward", {}, {}, 1, 1, 2},
                      StepCase{"SkipsHiddenAndDisabled", {2}, {3}, 1, 1, 0},
                      StepCase{"WrapsForward", {}, {}, 3, 1, 0},
                      StepCase{"WrapsBackward", {}, {}, 0, -1, 3},
                      StepCase{"OnlyTheCurrentIsEligible", {0, 2}, {3}, 1, 1, 1},
                      StepCase{"NothingEligible", {0, 1}, {2, 3}, -1, 1, -1},
                      StepCase{"NothingEligibleFromACurrent", {0, 1}, {2, 3}, 2, -1, -1}),
    [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

TEST(Taborder, SetCurrentMovesEvenToAControlThatMayNotHaveTheFocus) {
  Controls c({1, 2, 2});
  CBkTaborder order;
  for (auto& w : c.all) order.Add(w.get());
  c.all[1]->SetVisible(FALSE, FALSE);
  EXPECT_EQ(nullptr, order.MoveTo(c[1], true));
  EXPECT_EQ(1, order.GetCurrentIndex());
  EXPECT_FALSE(c.all[1]->HasFocus());
  // By value: the first control with it.
  EXPECT_EQ(nullptr, order.MoveToOrder(2, true));
  EXPECT_EQ(1, order.GetCurrentIndex());
  EXPECT_EQ(c[0], order.MoveToOrder(1, true));
  EXPECT_TRUE(c.all[0]->HasFocus());
  EXPECT_EQ(nullptr, order.MoveToOrder(7, true));
  EXPECT_EQ(0, order.GetCurrentIndex());
  // A control that is not in the order changes nothing.
  bktest::CTestControl stranger;
  EXPECT_EQ(nullptr, order.MoveTo(&stranger, true));
  EXPECT_EQ(0, order.GetCurrentIndex());
  // Through the interface, without focus.
  IBkTaborder* base = &order;
  base->SetCurrent(c[2], 0);
  EXPECT_EQ(c[2], base->GetCurrent());
  EXPECT_FALSE(c.all[2]->HasFocus());
}

}  // namespace
