// Containers: children from layout XML, mouse routing with hover, press and capture, drops,
// lookups, sorting, recycling, and the layout depth limit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Doubles.h"
#include "TestHost.h"
#include "bk/BkPanel.h"

using bktest::CTestControl;
using bktest::CTestHost;
using bktest::CTestPanel;

namespace {

// A layout loaded as the host's root, sized to the host.
class ContainerTest : public ::testing::Test {
 protected:
  // A failed ASSERT here is fatal for the test, so no test body runs without a window to load
  // into.
  void SetUp() override { ASSERT_NE(nullptr, host.CreateHidden(300, 200)); }
  // Release empties the tree first, then Recycle hands the root back to the pool. Both happen
  // before the host member is destroyed, so the controls go while their window still exists.
  void TearDown() override {
    if (root) {
      root->Release();
      CBkObjectPool::Instance().Recycle(root);
    }
  }
  // Builds the tree for the host's window and keeps it in root, so TearDown can free it. The old
  // value of root is overwritten unfreed: a test that loads twice must release and recycle the
  // first tree itself. A refused layout leaves root null and is returned as null.
  CBkPanel* Load(const char* xml) {
    CBkWnd* w = bktest::LoadLayout(xml, host.m_hWnd);
    root = static_cast<CBkPanel*>(w);
    if (root) {
      // The pos values of the children are measured inside the root, so it needs its 300 x 200
      // rectangle before a test sends it points.
      WINDOWPOS wp{nullptr, nullptr, 0, 0, 300, 200, 0};
      root->Move(&wp);
      host.SetRoot(root);
    }
    return root;
  }
  // The cast is unchecked: the id must belong to an element whose creator makes a CTestControl,
  // which the tests rely on for both ctl and text.
  CTestControl* Ctl(int id) { return static_cast<CTestControl*>(root->FindChildById(id)); }
  CBkPanel* Box(int id) { return static_cast<CBkPanel*>(root->FindChildById(id)); }

  CTestHost host;
  CBkPanel* root = nullptr;
};

TEST_F(ContainerTest, ChildrenFromTheLayoutUnknownTagsSkipped) {
  ASSERT_NE(nullptr, Load("<pan id=\"9\"><ctl id=\"1\"/><bogus id=\"5\"/><div id=\"2\">"
                          "<ctl id=\"3\"/></div><ctl id=\"4\" visible=\"0\"/></pan>"));
  auto* pan = static_cast<CTestPanel*>(root);
  // Four elements give three children: the unknown tag makes none, while the hidden control counts
  // like the others.
  ASSERT_EQ(3, pan->GetChildCount());
  EXPECT_EQ((std::vector<std::string>{"ctl", "bogus", "div", "ctl"}), pan->seenTags);
  // The unknown tag was still offered to the panel, at index 1, with no control to go with it.
  EXPECT_EQ(nullptr, pan->seenControls[1]);
  for (int i = 0; i < 3; ++i) {
    CBkWnd* c = pan->GetChildAt(i);
    EXPECT_EQ(pan->GetKey(), c->GetParentKey());
    EXPECT_EQ(host.m_hWnd, c->GetHostHwnd());
  }
  EXPECT_EQ(nullptr, pan->GetChildAt(3));
  EXPECT_EQ(3, Ctl(3)->GetID());  // depth-first through the div
  // The parent key names the direct container, the div, and not the root of the layout.
  EXPECT_EQ(Box(2)->GetKey(), Ctl(3)->GetParentKey());
  EXPECT_EQ(nullptr, root->FindChildById(5));
  // The skipped element leaves no gap: the fourth element of the text is child 2.
  EXPECT_EQ(2, pan->IndexOfChild(Ctl(4)));
  EXPECT_FALSE(Ctl(4)->IsVisible());
  EXPECT_EQ(pan->GetChildEntry(1), pan->FindChildEntry(Box(2)));
  EXPECT_EQ(nullptr, pan->GetChildEntry(3));
}

// Wraps one control in the given number of divs. Nested(2) gives two opening divs, the control
// with id 77, then two closing divs; the outermost div becomes the root and counts towards the
// depth.
std::string Nested(int depth) {
  std::string xml;
  for (int i = 0; i < depth; ++i) xml += "<div>";
  xml += "<ctl id=\"77\"/>";
  for (int i = 0; i < depth; ++i) xml += "</div>";
  return xml;
}

TEST_F(ContainerTest, LayoutsNestedTooDeepAreRefused) {
  // Checks both sides of the limit: exactly kMaxLayoutDepth divs load with the innermost control
  // in place, and one more makes the whole load fail instead of cutting the tree short.
  ASSERT_NE(nullptr, Load(Nested(CBkPanel::kMaxLayoutDepth).c_str()));
  EXPECT_NE(nullptr, root->FindChildById(77));
  // The next Load overwrites root, so this tree has to go back by hand first.
  root->Release();
  CBkObjectPool::Instance().Recycle(root);
  root = nullptr;
  EXPECT_EQ(nullptr, Load(Nested(CBkPanel::kMaxLayoutDepth + 1).c_str()));
  EXPECT_EQ(nullptr, Load(Nested(400).c_str()));
  // A later layout loads normally again.
  EXPECT_NE(nullptr, Load("<div><ctl id=\"1\"/></div>"));
}

// Controls 1 and 2 share the square from 30,30 to 60,60. So 40,40 hits both, 15,15 only the first
// and 70,70 only the second; control 3 stands apart, and 150,150 hits none.
const char* kOverlap =
    "<div>"
    "<ctl id=\"1\" pos=\"10,10,60,60\"/>"
    "<ctl id=\"2\" pos=\"30,30,80,80\"/>"
    "<ctl id=\"3\" pos=\"200,100,250,150\"/>"
    "</div>";

TEST_F(ContainerTest, FirstOverlappingChildTakesThePressAndTheCapture) {
  ASSERT_NE(nullptr, Load(kOverlap));
  // The point is inside controls 1 and 2. The one listed first wins, and the search stops there.
  EXPECT_EQ(0, root->OnLButtonDown(MK_LBUTTON, 40, 40));
  EXPECT_EQ(1, Ctl(1)->downs);
  EXPECT_EQ(0, Ctl(2)->downs);
  EXPECT_EQ(Ctl(1), host.Capture());
  EXPECT_TRUE(Ctl(1)->GetState() & BKS_PRESSED);
  EXPECT_EQ(Ctl(1), root->GetPressedChild());
  // The keyboard goes to the pressed child.
  bktest::CTestOwner owner;
  // The owner is attached after the press, so the single record expected below can come only from
  // the key.
  Ctl(1)->SetNotify(&owner);
  root->OnKeyDown('A', 1, 0);
  ASSERT_EQ(1u, owner.records.size());
  EXPECT_EQ(static_cast<IBkWnd*>(Ctl(1)), owner.records[0].sender);
  root->OnLButtonUp(0, 40, 40, 1);
  EXPECT_EQ(nullptr, host.Capture());
}

TEST_F(ContainerTest, ReleaseAnywhereReachesThePressedControlOnce) {
  ASSERT_NE(nullptr, Load(kOverlap));
  // The four releases fall on empty background, on control 3, on control 2 and back on the pressed
  // control. The last has otherId 0 because its own count is already checked for every case.
  struct Case {
    POINT release;
    int otherId;  // the control under the release point, 0 for none
  } cases[] = {{{150, 150}, 0}, {{220, 120}, 3}, {{70, 70}, 2}, {{20, 20}, 0}};
  for (const Case& c : cases) {
    // The tree is shared by all cases, so the counts start again from zero in each round.
    for (int id : {1, 2, 3}) Ctl(id)->ups = 0;
    root->OnLButtonDown(MK_LBUTTON, 15, 15);
    ASSERT_EQ(Ctl(1), host.Capture());
    // The pointer leaves the pressed control with the button still down, which must not cost it
    // the release that follows.
    root->OnMouseMove(MK_LBUTTON, c.release.x, c.release.y);
    root->OnLButtonUp(0, c.release.x, c.release.y, 1);
    EXPECT_EQ(1, Ctl(1)->ups) << c.release.x;
    EXPECT_FALSE(Ctl(1)->GetState() & BKS_PRESSED) << c.release.x;
    EXPECT_EQ(nullptr, host.Capture()) << c.release.x;
    // The control under the release point hears of the release as well, besides the pressed one.
    if (c.otherId) EXPECT_EQ(1, Ctl(c.otherId)->ups) << c.release.x;
    // Later moves go where the pointer is, not to the old press.
    int before = Ctl(1)->moves;
    // The point lies on control 3. A press that was not forgotten would send this move to control
    // 1 and raise its count.
    root->OnMouseMove(0, 220, 120);
    EXPECT_EQ(before, Ctl(1)->moves);
  }
}

TEST_F(ContainerTest, ATakenPressEndsTheSearchInEveryAncestor) {
  // The edges given as -0 make div 11 fill div 10, so the press on control 1 passes through three
  // containers: the root, 10 and 11.
  ASSERT_NE(nullptr, Load("<div>"
                          "<div id=\"10\" pos=\"0,0,100,100\"><div id=\"11\" pos=\"0,0,-0,-0\">"
                          "<ctl id=\"1\" pos=\"10,10,50,50\"/></div></div>"
                          "<ctl id=\"2\" pos=\"0,0,100,100\"/>"
                          "</div>"));
  EXPECT_EQ(0, root->OnLButtonDown(MK_LBUTTON, 20, 20));
  EXPECT_EQ(1, Ctl(1)->downs);
  EXPECT_EQ(0, Ctl(2)->downs);  // the overlapping later sibling never sees it
  EXPECT_EQ(Ctl(1), host.Capture());
  // The capture is set once, although the taken press returns through every container on the way
  // up.
  EXPECT_EQ(1, host.captureSets);
  root->OnLButtonUp(0, 20, 20, 1);

  // A container with nothing under the point lets the sibling behind it try.
  EXPECT_EQ(0, root->OnLButtonDown(MK_LBUTTON, 80, 80));
  EXPECT_EQ(1, Ctl(2)->downs);
  EXPECT_EQ(Ctl(2), host.Capture());
  root->OnLButtonUp(0, 80, 80, 1);
}

TEST_F(ContainerTest, ClickDoneSubKeepsTheReleaseFromSiblingsBehind) {
  // Control 2 lies behind the whole of div 10. The placeholder takes the value of click-done-sub,
  // so both runs use the same geometry.
  const char* layout =
      "<div><div id=\"10\" pos=\"0,0,100,100\" click-done-sub=\"%d\">"
      "<ctl id=\"1\" pos=\"0,0,50,50\"/></div><ctl id=\"2\" pos=\"0,0,100,100\"/></div>";
  for (int doneSub : {0, 1}) {
    char xml[512];
    std::snprintf(xml, sizeof xml, layout, doneSub);
    // The second round still holds the tree of the first, which must be freed before Load
    // overwrites root.
    if (root) {
      root->Release();
      CBkObjectPool::Instance().Recycle(root);
    }
    ASSERT_NE(nullptr, Load(xml));
    // A result of 0 ends the search among the siblings and 1 lets it go on. This direct call
    // already counts a release on control 1, hence the reset below; control 2 is outside the box
    // and keeps its zero.
    EXPECT_EQ(doneSub ? 0 : 1, Box(10)->OnLButtonUp(0, 10, 10, 1));
    Ctl(1)->ups = 0;
    root->OnLButtonUp(0, 10, 10, 1);
    EXPECT_EQ(1, Ctl(1)->ups);
    EXPECT_EQ(doneSub ? 0 : 1, Ctl(2)->ups) << doneSub;
  }
}

TEST_F(ContainerTest, CaptureGetsOneMovePerMove) {
  ASSERT_NE(nullptr, Load("<div><div id=\"10\" pos=\"0,0,100,100\">"
                          "<ctl id=\"1\" pos=\"10,10,60,60\"/></div></div>"));
  // From here control 1 can be reached in two ways, as the capture and as the child under the
  // pointer. Each move below must count once, whether the point is over it or outside its
  // container too.
  root->OnLButtonDown(MK_LBUTTON, 20, 20);
  ASSERT_EQ(Ctl(1), host.Capture());
  int before = Ctl(1)->moves;
  root->OnMouseMove(MK_LBUTTON, 30, 30);  // over it
  EXPECT_EQ(before + 1, Ctl(1)->moves);
  root->OnMouseMove(MK_LBUTTON, 250, 150);  // far from it
  EXPECT_EQ(before + 2, Ctl(1)->moves);
  root->OnLButtonUp(0, 250, 150, 1);
}

TEST_F(ContainerTest, HoverEntersAndLeaves) {
  ASSERT_NE(nullptr, Load(kOverlap));
  root->OnMouseMove(0, 15, 15);
  EXPECT_EQ(Ctl(1), root->GetHoverChild());
  EXPECT_EQ(1, Ctl(1)->enters);
  // A second move inside the same child is passed on as a move but is no new entry; the first move
  // counted as both.
  root->OnMouseMove(0, 16, 16);
  EXPECT_EQ(1, Ctl(1)->enters);
  EXPECT_EQ(2, Ctl(1)->moves);
  // The point is past the edge of control 1 at 60 but inside control 2, which ends at 80, so one
  // move gives a leave and an enter.
  root->OnMouseMove(0, 75, 75);
  EXPECT_EQ(1, Ctl(1)->leaves);
  EXPECT_EQ(1, Ctl(2)->enters);
  root->OnMouseMove(0, 150, 20);
  EXPECT_EQ(1, Ctl(2)->leaves);
  EXPECT_EQ(nullptr, root->GetHoverChild());
  root->OnMouseMove(0, 15, 15);
  // OnMouseLeave answers 1 when there was a hover child to leave and 0 when there was none, as the
  // second call shows.
  EXPECT_EQ(1, root->OnMouseLeave());
  EXPECT_EQ(2, Ctl(1)->leaves);
  EXPECT_EQ(0, root->OnMouseLeave());
  // A hidden or disabled child is passed over.
  Ctl(1)->SetVisible(FALSE, FALSE);
  // The point is in both controls, but with the first one hidden the press falls through to the
  // second.
  root->OnLButtonDown(MK_LBUTTON, 40, 40);
  EXPECT_EQ(1, Ctl(2)->downs);
  root->OnLButtonUp(0, 40, 40, 1);
}

TEST_F(ContainerTest, BackgroundMovesAndMaximisesTheWindow) {
  ASSERT_NE(nullptr, Load("<div background=\"1\"><ctl id=\"1\" pos=\"10,10,60,60\"/>"
                          "<text id=\"2\" pos=\"100,10,150,60\"/></div>"));
  bktest::CTestDropTarget target;
  root->SetDropTarget(&target);
  root->Style().background = 1;
  // No child covers 200,150, so the root handles the press itself: it disarms the drop target and
  // passes the press to the window as a caption press.
  EXPECT_EQ(0, root->OnLButtonDown(MK_LBUTTON, 200, 150));
  EXPECT_EQ(1, target.disarms);
  root->OnLButtonDblClk(0, 200, 150);
  // The caption messages are looked at after the queue has run; checked earlier, they might not
  // have reached the host yet.
  CTestHost::Pump();
  EXPECT_EQ((std::vector<UINT>{WM_NCLBUTTONDOWN, WM_NCLBUTTONDBLCLK}), host.ncMessages);

  // A text on the background takes the press but not the capture.
  EXPECT_EQ(0, root->OnLButtonDown(MK_LBUTTON, 120, 20));
  EXPECT_EQ(1, Ctl(2)->downs);
  EXPECT_EQ(nullptr, host.Capture());
  root->OnLButtonUp(0, 120, 20, 1);
  EXPECT_EQ(0, root->OnLButtonDown(MK_LBUTTON, 20, 20));
  EXPECT_EQ(Ctl(1), host.Capture());
  root->OnLButtonUp(0, 20, 20, 1);
  CTestHost::Pump();
  // Still the two messages from before: a press taken by a child must not start moving the window.
  EXPECT_EQ(2u, host.ncMessages.size());
}

TEST_F(ContainerTest, ACaptionMarkedBackgroundLetsThePointerThroughToTheControlBeneath) {
  // A button's caption laid over it (painted on top, so listed first), as message boxes do.
  ASSERT_NE(nullptr, Load("<div><text id=\"2\" pos=\"10,10,60,60\" background=\"1\"/>"
                          "<ctl id=\"1\" pos=\"10,10,60,60\"/></div>"));
  root->OnMouseMove(0, 20, 20);
  EXPECT_EQ(Ctl(1), root->GetHoverChild());
  EXPECT_EQ(0, root->OnLButtonDown(MK_LBUTTON, 20, 20));
  EXPECT_EQ(Ctl(1), host.Capture());
  root->OnLButtonUp(0, 20, 20, 1);
  EXPECT_EQ(1, Ctl(1)->downs);
  EXPECT_EQ(1, Ctl(1)->ups);
  // The sum is zero only if the caption saw no press, no release and no entry. Without the
  // background mark a text does take the press, as the test above shows.
  EXPECT_EQ(0, Ctl(2)->downs + Ctl(2)->ups + Ctl(2)->enters);
}

TEST_F(ContainerTest, DropsGoToTheChildThatTakesThem) {
  ASSERT_NE(nullptr, Load("<div><ctl id=\"1\" pos=\"10,10,60,60\" drag=\"1\"/>"
                          "<ctl id=\"2\" pos=\"100,10,150,60\"/></div>"));
  bktest::CTestOwner owner;
  bktest::CTestDropTarget target;
  root->SetDropTarget(&target);
  Ctl(1)->SetNotify(&owner);
  int accept = 0;
  EXPECT_EQ(E_INVALIDARG, root->QueryAccept(20, 20, nullptr));
  EXPECT_EQ(1, root->QueryAccept(20, 20, &accept));  // the root itself does not take drops
  EXPECT_EQ(1, accept);                              // its child does
  // Cleared so that the 1 from the first query cannot pass for an answer to the next one.
  accept = 0;
  // The point is on control 2, which has no drag attribute, so nothing there accepts.
  root->QueryAccept(120, 20, &accept);
  EXPECT_EQ(0, accept);
  int effect = 0;
  EXPECT_EQ(0, root->Drop(0, 20, 20, &effect));
  ASSERT_EQ(1u, owner.records.size());
  EXPECT_EQ(BKN_DROP, owner.records[0].code);
  EXPECT_EQ(E_INVALIDARG, root->Drop(0, 20, 20, nullptr));
  EXPECT_EQ(0, root->DragLeave());
}

// A control whose press runs another window's tree to its end, as a modal dialog does.
class CModalOpener : public CTestControl {
 public:
  // The other tree handles a complete press and release before this control handles its own press,
  // so the inner events run while the outer container is still in the middle of its search.
  int OnLButtonDown(UINT f, int x, int y) override {
    if (other) {
      other->OnLButtonDown(MK_LBUTTON, 5, 5);
      other->OnLButtonUp(0, 5, 5, 1);
    }
    return CTestControl::OnLButtonDown(f, x, y);
  }
  CBkPanel* other = nullptr;
};

TEST_F(ContainerTest, AnotherWindowsEventsInsideAHandlerLeaveThisOneAlone) {
  ASSERT_NE(nullptr, Load("<div><ctl id=\"1\" pos=\"0,0,50,50\"/></div>"));
  CTestHost modalHost;
  ASSERT_NE(nullptr, modalHost.CreateHidden(100, 100));
  // This root lives on the stack and did not come from the pool, so it is released at the end but
  // not recycled.
  CBkDiv modalRoot;
  modalRoot.SetHostHwnd(modalHost.m_hWnd);
  WINDOWPOS wp{nullptr, nullptr, 0, 0, 100, 100, 0};
  modalRoot.Move(&wp);
  // Built by hand, so it gets its window and rectangle here instead of from the loader. The test
  // does not delete it: that is left to the container's Release.
  auto* inside = new CTestControl;
  inside->SetHostHwnd(modalHost.m_hWnd);
  RECT r{0, 0, 20, 20};
  inside->SetRect(&r);
  modalRoot.AppendChild(inside);

  auto* opener = new CModalOpener;
  opener->other = &modalRoot;
  opener->SetHostHwnd(host.m_hWnd);
  RECT o{100, 100, 150, 150};
  opener->SetRect(&o);
  root->AppendChild(opener);
  EXPECT_EQ(0, root->OnLButtonDown(MK_LBUTTON, 120, 120));
  EXPECT_EQ(1, inside->downs);
  EXPECT_EQ(1, inside->ups);
  // The inner press and release balance each other in their own host.
  EXPECT_EQ(nullptr, modalHost.Capture());
  EXPECT_EQ(opener, host.Capture());  // the outer press still decides its own capture
  root->OnLButtonUp(0, 120, 120, 1);
  EXPECT_EQ(nullptr, host.Capture());
  modalRoot.Release();
}

// Answers 1 for every pair whatever the order, so a sort that ran until nothing needed swapping
// would not end with it.
class CAlways : public IBkComparer {
 public:
  int Compare(int, int) override { return 1; }
};

// Compare receives child indexes, not controls, and looks them up at the time of the call, so it
// follows the order as the sort changes it. A 1 means that the child at i belongs after the one at
// j.
class CById : public IBkComparer {
 public:
  explicit CById(CBkPanel* p) : m_panel(p) {}
  int Compare(int i, int j) override {
    return m_panel->GetChildAt(i)->GetID() > m_panel->GetChildAt(j)->GetID();
  }

 private:
  CBkPanel* m_panel;
};

TEST_F(ContainerTest, SortingAndLayoutFrom) {
  ASSERT_NE(nullptr, Load("<div><div id=\"10\" pos=\"0,0,-0,-0\"><ctl id=\"3\"/><ctl id=\"1\"/>"
                          "<ctl id=\"4\"/><ctl id=\"2\"/></div></div>"));
  CBkPanel* box = Box(10);
  auto ids = [box] {
    std::vector<int> out;
    for (int i = 0; i < box->GetChildCount(); ++i) out.push_back(box->GetChildAt(i)->GetID());
    return out;
  };
  CAlways always;
  root->SortChildrenOf(box, &always);
  // With every pair reported as out of order, 3,1,4,2 comes out exactly reversed.
  EXPECT_EQ((std::vector<int>{2, 4, 1, 3}), ids());
  CById byId(box);
  box->SortChildren(&byId);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), ids());
  box->SortChildren(nullptr);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), ids());

  // LayoutFrom answers for a stranger instead of throwing through the caller.
  CTestControl stranger;
  auto* div = static_cast<CBkDiv*>(box);
  EXPECT_EQ(E_FAIL, div->LayoutFrom(&stranger));
  RECT zero{};
  Ctl(4)->SetRect(&zero);
  // After the sort control 4 follows control 3, so laying out from 3 reaches it. It has no pos and
  // gets the full width of the box again, 300 instead of the zero set above.
  EXPECT_EQ(S_OK, div->LayoutFrom(Ctl(3)));
  EXPECT_EQ(300, Ctl(4)->Rect().right);
}

TEST_F(ContainerTest, ReleasedChildrenGoBackToTheirCreators) {
  ASSERT_NE(nullptr, Load("<div><ctl id=\"1\"/><ctl id=\"2\"/></div>"));
  CTestControl* first = Ctl(1);
  // Gives the root a hover child, so that the check after Release has something to prove.
  root->OnMouseMove(0, 5, 5);
  // Release empties the root but leaves the object usable. TearDown releases it a second time, so
  // a repeated Release must be harmless.
  root->Release();
  EXPECT_EQ(0, root->GetChildCount());
  EXPECT_EQ(nullptr, root->GetHoverChild());
  // Reading through the old pointer relies on the creator keeping a returned control instead of
  // deleting it.
  EXPECT_EQ(0, first->GetID());  // reset on its way back
  CBkWnd* again = CBkObjectPool::Instance().CreateByTag("ctl");
  EXPECT_TRUE(again == first || again == Ctl(2) || again != nullptr);
  CBkObjectPool::Instance().Recycle(again);

  // A tag that already has a creator refuses a second one.
  EXPECT_FALSE(CBkObjectPool::Instance().Register(new bktest::CTestCreator<CTestControl>("ctl")));
  EXPECT_EQ(nullptr, CBkObjectPool::Instance().CreateByTag(""));
  EXPECT_EQ(nullptr, CBkObjectPool::Instance().CreateByTag("nothing"));
  EXPECT_EQ(0, CBkObjectPool::Instance().Recycle(nullptr));
}

}  // namespace
