// The control model: keys, attributes, position rules, visibility, host requests, focus, tool
// tips, drops, reset and copies.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Doubles.h"
#include "TestHost.h"
#include "bk/BkPanel.h"
#include "bk/BkPools.h"
#include "bk/KeyTable.h"
#include "glint/TinyXml.h"

using bktest::CTestControl;
using bktest::CTestHost;

namespace {

bool SameRect(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != FALSE; }

// Gives the edges as left,top,right,bottom, such as 10,5,210,105, for failure messages.
std::string Show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

TEST(KeyTable, KeysInCreationOrderAndDeletedControlsVanish) {
  auto a = std::make_unique<CTestControl>();
  auto b = std::make_unique<CTestControl>();
  EXPECT_GT(a->GetKey(), 0);
  // Holds only while no other control is made between the two.
  EXPECT_EQ(a->GetKey() + 1, b->GetKey());
  EXPECT_EQ(a.get(), FindBkWndByKey(a->GetKey()));
  EXPECT_EQ(nullptr, FindBkWndByKey(0));
  // Zero stands for no control: it is what registering null returns, and the lookup above finds
  // nothing under it.
  EXPECT_EQ(0, RegisterBkWnd(nullptr));

  // The parent is kept as a key and looked up on each call, which is why deleting a below cannot
  // leave b with a dangling pointer.
  b->SetParentKey(a->GetKey());
  EXPECT_EQ(static_cast<IBkWnd*>(a.get()), b->GetParent());
  int oldKey = a->GetKey();
  a.reset();
  EXPECT_EQ(nullptr, FindBkWndByKey(oldKey));
  EXPECT_EQ(nullptr, b->GetParent());  // a deleted parent simply stops being found
  auto c = std::make_unique<CTestControl>();
  // The key freed with a is not handed out again, so an old key cannot come to mean a new control.
  EXPECT_GT(c->GetKey(), b->GetKey());  // keys never go back
}

TEST(Attributes, ResultsAndSizeAfterEveryOtherAttribute) {
  CTestControl c;
  // The results tell three cases apart: 1 for an attribute that was taken, 0 for a class with no
  // such style, and E_FAIL for a name that is not handled. The width fails here because
  // SetAttribute does not take it; the load below does.
  struct Case {
    const char* name;
    const char* value;
    HRESULT result;
  } cases[] = {
      {"class", "nothing", 0}, {"id", "12", 1},         {"crbg", "FF0000", 1},
      {"taborder", "3", 1},    {"accept", "1", 1},      {"tooltip", "\xE4\xB8\xAD", 1},
      {"drag_inner", "1", 1},  {"width", "10", E_FAIL}, {"nonsense", "1", E_FAIL},
  };
  for (const Case& k : cases) EXPECT_EQ(k.result, c.SetAttribute(k.name, k.value, 1)) << k.name;
  EXPECT_EQ(12, c.GetID());
  EXPECT_EQ(3, c.GetTabOrder());
  EXPECT_EQ(1, c.GetAccept());
  EXPECT_EQ(1, c.GetDragInner());
  // The three bytes given as the tooltip are the UTF-8 form of this one character.
  EXPECT_EQ(std::wstring(L"\u4E2D"), c.GetToolTipText());

  Glint::TinyXml doc;
  // The pos stands between width and height, so the outcome cannot depend on their order in the
  // text.
  ASSERT_TRUE(doc.Parse("<ctl width=\"40\" pos=\"1,2,3,4\" height=\"full\"/>"));
  CTestControl loaded;
  EXPECT_EQ(1, loaded.Load(doc.RootElement()));
  BkPosRecord pos;
  loaded.GetPos(&pos);
  // Had pos been applied last, the count would be 4.
  EXPECT_EQ(1, pos.count);  // "width" and "height" are read last
  EXPECT_EQ(40, pos.item[0].value);
  // A height of full is stored as a far edge, not as a number.
  EXPECT_EQ(1, pos.item[1].farEdge);
  EXPECT_EQ(0, loaded.Load(nullptr));
}

TEST(Attributes, UnknownClassGivesTheUnnamedStyle) {
  BkStylePool& pool = BkStylePool::Instance();
  // The unnamed style gets a colour of its own, so falling back to it can be told from merely
  // clearing the old style.
  pool.GetOrAdd("").crtext = RGB(1, 2, 3);
  pool.GetOrAdd("red").crbg = RGB(255, 0, 0);
  CTestControl c;
  c.SetAttribute("class", "red", 1);
  EXPECT_EQ(RGB(255, 0, 0), c.Style().crbg);
  c.SetAttribute("class", "nothing", 1);
  EXPECT_EQ(kBkNoColor, c.Style().crbg);  // not the previous style
  EXPECT_EQ(RGB(1, 2, 3), c.Style().crtext);
  // The pool is shared between tests, so the styles added here are taken out again.
  pool.RemoveAll();
}

struct LayoutCase {
  const char* pos;
  RECT expected;
};

TEST(PositionRules, PlacedByADivInsideItsMargins) {
  CBkDiv div;
  div.Style().xMargin = 10;
  div.Style().yMargin = 5;
  WINDOWPOS wp{nullptr, nullptr, 0, 0, 220, 110, 0};
  div.Move(&wp);  // inner rectangle 10,5 - 210,105: 200 x 100
  auto* child = new CTestControl;
  div.AppendChild(child);
  // Plain numbers count from the inner corner, a minus from the far edge and a bar from the
  // middle. The middle of 10 to 210 is 110, so |-50 and |50 give 60 and 160; -30 gives 210 - 30 =
  // 180. For 20,30 the corner is 30,35, and adding the offered 200 x 100 gives 230,135.
  const LayoutCase cases[] = {
      {"0,0,-0,-0", {10, 5, 210, 105}},       {"|-50,10,|50,30", {60, 15, 160, 35}},
      {"20,30", {30, 35, 230, 135}},  // two values keep the offered size beyond the corner
      {"-30,-20,-0,-0", {180, 85, 210, 105}}, {"|0,|0,|10,|10", {110, 55, 120, 65}},
  };
  for (const LayoutCase& c : cases) {
    ParsePosAttribute(c.pos, child, 0);  // placed at once
    EXPECT_TRUE(SameRect(c.expected, child->Rect())) << c.pos << " gave " << Show(child->Rect());
  }
  // A one-value size sits at the inner corner, not at its own width.
  BkPosRecord size{};
  size.count = 1;
  size.item[0].value = 50;
  size.item[1].farEdge = 1;
  child->SetPos(&size, FALSE);
  // The width of 50 runs from the inner left edge, 10 to 60, while the far edge marked for the
  // second value stretches the height to 105.
  EXPECT_TRUE(SameRect(RECT{10, 5, 60, 105}, child->Rect())) << Show(child->Rect());
  // Without a container parent the four values are the rectangle.
  CTestControl alone;
  // With no rectangle to measure from, the bar and the minus have no effect: |5 gives 5 and -6
  // gives 6.
  ParsePosAttribute("|5,-6,7,8", &alone, 0);
  EXPECT_TRUE(SameRect(RECT{5, 6, 7, 8}, alone.Rect()));
  div.Release();
}

// The div of the test above places a child as soon as its position is parsed; a plain panel leaves
// the rectangle alone.
TEST(PositionRules, PanKeepsItsChildrenWhereTheyAre) {
  CBkPanel pan;
  RECT r{0, 0, 100, 100};
  pan.SetRect(&r);
  auto* child = new CTestControl;
  pan.AppendChild(child);
  RECT start{1, 2, 3, 4};
  child->SetRect(&start);
  ParsePosAttribute("10,10,-10,-10", child, 0);
  EXPECT_TRUE(SameRect(start, child->Rect()));
  pan.Release();
}

// A control moved between containers (the full-screen window takes a tab page and gives it
// back): detached without being released, put back at its old place, parent key following.
TEST(Containers, DetachedChildIsNotReleasedAndGoesBackToItsPlace) {
  CBkDiv from, to;
  CTestControl* kids[3] = {new CTestControl, new CTestControl, new CTestControl};
  for (CTestControl* kid : kids) from.AppendChild(kid);
  CTestControl stranger;
  // A control that is not a child, or null, gives -1 and changes nothing; otherwise the result is
  // the index the child had, which is what is needed to put it back.
  EXPECT_EQ(-1, from.DetachChild(&stranger));
  EXPECT_EQ(-1, from.DetachChild(nullptr));

  EXPECT_EQ(1, from.DetachChild(kids[1]));
  EXPECT_EQ(2, from.GetChildCount());
  // The children behind the detached one move up to close the gap.
  EXPECT_EQ(kids[2], from.GetChildAt(1));
  to.AppendChild(kids[1]);
  // Appending sets the parent again, so the lookup leads to the new container.
  EXPECT_EQ(&to, kids[1]->GetParentWnd());
  EXPECT_EQ(0, to.DetachChild(kids[1]));
  to.Release();  // holds nothing of ours any more
  from.InsertChild(kids[1], 1);  // back at the index it left
  EXPECT_EQ(&from, kids[1]->GetParentWnd());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(kids[i], from.GetChildAt(i)) << i;
  CTestControl* late = new CTestControl;
  from.InsertChild(late, 99);  // out of range: appended
  EXPECT_EQ(late, from.GetChildAt(3));
  from.Release();
}

// A div and one child built by hand in a hidden host window. The host is declared before the root,
// and members are destroyed in reverse order, so the window outlasts the controls.
class ObjectHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(nullptr, host.CreateHidden(300, 200));
    root.SetHostHwnd(host.m_hWnd);
    WINDOWPOS wp{nullptr, nullptr, 0, 0, 300, 200, 0};
    root.Move(&wp);
    child = new CTestControl;
    child->SetHostHwnd(host.m_hWnd);
    root.AppendChild(child);
    ParsePosAttribute("10,20,60,70", child, 0);
    // Building the tree may already have asked for repaints; the tests count from an empty list.
    host.invalidated.clear();
  }
  // The root is a member and not from the pool, so it is released without being recycled.
  void TearDown() override { root.Release(); }
  CTestHost host;
  CBkDiv root;
  CTestControl* child = nullptr;
};

TEST_F(ObjectHostTest, RepaintRequestsFollowVisibility) {
  child->Invalidate();
  ASSERT_EQ(1u, host.invalidated.size());
  EXPECT_TRUE(SameRect(RECT{10, 20, 60, 70}, host.invalidated[0]));
  EXPECT_TRUE(child->IsDirty());

  // Hiding asks the parent to repaint the area the child leaves.
  host.invalidated.clear();
  child->SetVisible(FALSE, TRUE);
  ASSERT_EQ(1u, host.invalidated.size());
  EXPECT_TRUE(SameRect(RECT{10, 20, 60, 70}, host.invalidated[0]));
  host.invalidated.clear();
  child->Invalidate();  // hidden: nothing asked
  // The child's own flag is on again and just the root is hidden, so the next request can be
  // stopped by nothing but the ancestor.
  child->SetVisible(TRUE, FALSE);
  root.SetVisible(FALSE, FALSE);
  host.invalidated.clear();
  child->Invalidate();  // a hidden ancestor hides it too
  EXPECT_TRUE(host.invalidated.empty());
  EXPECT_FALSE(child->IsVisible());
  // IsVisible takes the ancestors into account. With FALSE, IsVisibleEx looks at the control's own
  // flag, which is still on.
  EXPECT_TRUE(child->IsVisibleEx(FALSE));
  root.SetVisible(TRUE, FALSE);

  root.SetDisable(TRUE);
  EXPECT_TRUE(child->IsDisabled());
  EXPECT_EQ(0u, child->GetState() & BKS_DISABLED);  // inherited when tested, never copied
  root.SetDisable(FALSE);
}

TEST_F(ObjectHostTest, CaptureAndDeleteRequests) {
  EXPECT_EQ(nullptr, GetHostCapture(child));
  // The first argument leads to the host and the second is the control that gets the capture. The
  // capture belongs to the host, so asking through the root gives the same answer.
  SetHostCapture(child, child);
  EXPECT_EQ(child, host.Capture());
  EXPECT_EQ(child, GetHostCapture(&root));
  SetHostCapture(child, nullptr);
  EXPECT_EQ(nullptr, GetHostCapture(child));

  child->DeleteLater(nullptr);
  CTestHost::Pump();
  ASSERT_EQ(1u, host.deletes.size());
  // The request carries the keys of the container and the control instead of pointers, so a
  // control deleted before the message arrives would simply not be found.
  EXPECT_EQ(static_cast<WPARAM>(root.GetKey()), host.deletes[0].first);
  EXPECT_EQ(static_cast<LPARAM>(child->GetKey()), host.deletes[0].second);
  EXPECT_TRUE(host.otherCodes.empty());

  CTestControl orphan;  // no host: requests are skipped
  orphan.Invalidate();
  SetHostCapture(&orphan, &orphan);
  EXPECT_EQ(nullptr, GetHostCapture(&orphan));
}

TEST_F(ObjectHostTest, HoverRepaintsOnlyWithStateVisuals) {
  child->OnMouseEnter();
  EXPECT_TRUE(child->GetState() & BKS_HOVER);
  // The state bit changes, but the style has no look of its own for hover, so a repaint would draw
  // the same picture.
  EXPECT_TRUE(host.invalidated.empty());
  child->Style().crhover = RGB(1, 1, 1);
  child->OnMouseLeave();
  EXPECT_FALSE(child->GetState() & BKS_HOVER);
  EXPECT_EQ(1u, host.invalidated.size());
  // With hover_parent set, the control does not take the hover state for itself.
  child->SetAttribute("hover_parent", "1", 0);
  child->OnMouseEnter();
  EXPECT_FALSE(child->GetState() & BKS_HOVER);
}

TEST_F(ObjectHostTest, FocusMovesTheDefaultButton) {
  bktest::CTestTaborder order;
  auto* second = new CTestControl;
  second->SetHostHwnd(host.m_hWnd);
  root.AppendChild(second);
  // The tab order and accept must be set before OnCreated, since that is the step in which a
  // control joins its order.
  for (CTestControl* c : {child, second}) {
    c->SetTaborderObject(&order);
    c->SetAccept(1);
    c->OnCreated(host.m_hWnd);
  }
  EXPECT_EQ(2u, order.controls.size());
  child->SetFocus();
  EXPECT_TRUE(child->HasFocus());
  // In these tests the checked state goes along with the focus as the mark of the default button.
  EXPECT_TRUE(child->IsChecked());
  second->SetFocus();
  EXPECT_TRUE(second->IsChecked());
  // The first control was not told directly: moving the focus to the second takes its mark away.
  EXPECT_FALSE(child->IsChecked());
  child->KillFocus();
  EXPECT_FALSE(child->HasFocus());
}

// A control made for a container gets what a child takes from its parent, the visibility as
// the container has it now.
TEST(AdoptChild, HandsTheParentsWindowsDropTargetTabOrderAndToolTipDown) {
  bktest::CTestTaborder order;
  bktest::CTestDropTarget drop;
  // These handles are made up. They are compared and not used as windows, so no real window is
  // needed.
  HWND tip = reinterpret_cast<HWND>(0x1230);
  // What is handed down is the address of the cell that holds the tooltip window, not the handle
  // itself.
  HWND* tipCell = &tip;
  CBkPanel parent;
  parent.SetHostHwnd(reinterpret_cast<HWND>(0x4560));
  parent.SetLayerHwnd(reinterpret_cast<HWND>(0x7890));
  parent.SetDropTarget(&drop);
  parent.SetTaborderObject(&order);
  parent.SetToolTipWindow(tipCell);
  // Both values are tried because the child has to get the visibility at the time of adoption, not
  // a fixed default.
  for (bool shown : {true, false}) {
    parent.SetVisible(shown, FALSE);
    CTestControl child;
    parent.AdoptChild(&child);
    EXPECT_EQ(parent.GetKey(), child.GetParentKey());
    EXPECT_EQ(parent.GetHostHwnd(), child.GetHostHwnd());
    EXPECT_EQ(parent.GetLayerHwnd(), child.GetLayerHwnd());
    EXPECT_EQ(&drop, child.GetBkDropTarget());
    EXPECT_EQ(&order, child.GetTaborderObject());
    EXPECT_EQ(tipCell, child.GetToolTipWindow());
    EXPECT_EQ(shown ? 1 : 0, child.GetParentShown());
    EXPECT_EQ(&parent, child.GetParentWnd());
    EXPECT_TRUE(order.controls.empty());  // the order takes it when it is created
  }
  // A control that became its own parent would make any walk up the parents endless, so the parent
  // key has to stay 0.
  parent.AdoptChild(&parent);  // itself: nothing
  EXPECT_EQ(0, parent.GetParentKey());
}

// A control leaves its tab order when it is reset or deleted; one that outlived its order
// touches nothing.
TEST(TabOrder, ResetAndDeletedControlsLeaveTheirOrder) {
  bktest::CTestTaborder order;
  CTestControl kept;
  auto* gone = new CTestControl;
  // One control is on the stack and one on the heap, so the same order can lose one by deletion
  // and the other by Reset.
  for (CTestControl* c : {&kept, gone}) {
    c->SetTaborderObject(&order);
    c->SetTabOrder(1);
    c->OnCreated(nullptr);
  }
  ASSERT_EQ(2u, order.controls.size());
  delete gone;
  EXPECT_EQ((std::vector<IBkWnd*>{&kept}), order.controls);
  // Reset takes the control out of the order and also forgets the order, so it cannot be removed a
  // second time on deletion.
  kept.Reset();
  EXPECT_TRUE(order.controls.empty());
  EXPECT_EQ(nullptr, kept.GetTaborderObject());

  // On the heap so that it can be deleted before the control that refers to it.
  auto* shortLived = new bktest::CTestTaborder;
  auto* outliving = new CTestControl;
  outliving->SetTaborderObject(shortLived);
  EXPECT_TRUE(IsLiveTaborder(shortLived));
  delete shortLived;
  // The control still holds the old pointer. Its value is looked up among the live orders and not
  // followed.
  EXPECT_FALSE(IsLiveTaborder(outliving->GetTaborderObject()));
  delete outliving;  // its order is gone: nothing is asked of it
}

// A root that keeps one focus child of its own choosing.
class CChoosyRoot : public CBkDiv {
 public:
  // Ignores the control that asks and answers with the chosen one, so a control cannot take its
  // own request for granted.
  CBkWnd* SetFocusChild(CBkWnd*) override { return chosen; }
  CBkWnd* chosen = nullptr;
};

TEST(Focus, RootChoosingAnotherControlTakesTheMarkBack) {
  CChoosyRoot root;
  auto* a = new CTestControl;
  auto* b = new CTestControl;
  root.AppendChild(a);
  root.AppendChild(b);
  root.chosen = b;
  // The root answers with b, so a must drop the focus mark it asked for; b then asks and is
  // confirmed.
  a->SetFocus();
  EXPECT_FALSE(a->HasFocus());
  b->SetFocus();
  EXPECT_TRUE(b->HasFocus());
  root.Release();
}

TEST_F(ObjectHostTest, ToolTipFollowsTheControl) {
  HWND tip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                               0, host.m_hWnd, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, tip);
  // Without a tooltip window the answer is 0 and no tool is registered.
  EXPECT_EQ(0, CBkWnd::SetToolTipText(child, L"no window yet"));
  // The control keeps the address of this local variable, so it has to be cleared before the test
  // returns: the child lives on until TearDown.
  child->SetToolTipWindow(&tip);
  EXPECT_EQ(1, CBkWnd::SetToolTipText(child, L"hello"));
  EXPECT_EQ(1, ::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0));
  WINDOWPOS wp{nullptr, nullptr, 5, 5, 30, 30, 0};
  child->Move(&wp);  // updates the tool's rectangle, no second tool
  EXPECT_EQ(1, ::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0));
  // Hiding removes the tool, or the tip would still show over an empty place; showing the control
  // adds it again without setting the text anew.
  child->SetVisible(FALSE, FALSE);
  EXPECT_EQ(0, ::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0));
  child->SetVisible(TRUE, FALSE);
  EXPECT_EQ(1, ::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0));
  child->Release();
  EXPECT_EQ(0, ::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0));
  child->SetToolTipWindow(nullptr);
  ::DestroyWindow(tip);
}

// A control inside a hidden parent (a row scrolled out of view) has no tool, so it cannot
// answer for what shows in its place; shown again, its tool comes back at its new place.
TEST_F(ObjectHostTest, ToolTipOnlyWhileShownWithItsAncestors) {
  HWND tip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                               0, host.m_hWnd, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, tip);
  auto count = [&] { return static_cast<int>(::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0)); };
  auto toolRect = [&] {
    TOOLINFOW info{};
    info.cbSize = 48;
    info.hwnd = host.m_hWnd;
    // The tool is identified by the address of its control, so the query has to use the same
    // value.
    info.uId = reinterpret_cast<UINT_PTR>(child);
    EXPECT_TRUE(::SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)));
    return info.rect;
  };
  child->SetToolTipWindow(&tip);
  EXPECT_EQ(1, CBkWnd::SetToolTipText(child, L"hello"));
  EXPECT_TRUE(SameRect(child->Rect(), toolRect()));
  // Just the root is hidden. The child's own flag does not change, yet its tool has to go.
  root.SetVisible(FALSE, FALSE);
  EXPECT_EQ(0, count());
  EXPECT_EQ(0, CBkWnd::SetToolTipText(child, L"while hidden"));  // kept, not registered
  WINDOWPOS wp{nullptr, nullptr, 5, 100, 40, 30, 0};
  // Moving a hidden control must not bring its tool back, but the new place has to be used once it
  // is shown.
  child->Move(&wp);
  EXPECT_EQ(0, count());
  root.SetVisible(TRUE, FALSE);
  ASSERT_EQ(1, count());
  EXPECT_EQ(100, child->Rect().top);
  EXPECT_TRUE(SameRect(child->Rect(), toolRect()));
  wchar_t got[64] = {};
  TOOLINFOW info{};
  info.cbSize = 48;
  info.hwnd = host.m_hWnd;
  info.uId = reinterpret_cast<UINT_PTR>(child);
  // The tooltip window copies the text into this buffer; the 64 in the message below is its length
  // in characters.
  info.lpszText = got;
  ::SendMessageW(tip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&info));
  // The text set while hidden has replaced the first one and is the one registered when the tool
  // came back.
  EXPECT_STREQ(L"while hidden", got);
  // Moved while shown: one tool, at the new place.
  wp = WINDOWPOS{nullptr, nullptr, 0, 0, 20, 10, 0};
  child->Move(&wp);
  EXPECT_EQ(1, count());
  EXPECT_EQ(0, child->Rect().top);
  EXPECT_TRUE(SameRect(child->Rect(), toolRect()));
  child->Release();
  EXPECT_EQ(0, count());
  child->SetToolTipWindow(nullptr);
  ::DestroyWindow(tip);
}

TEST(Drops, PlainControlAsksItsOwner) {
  CTestControl c;
  RECT r{0, 0, 50, 50};
  c.SetRect(&r);
  bktest::CTestOwner owner;
  bktest::CTestDropTarget target;
  int value = 0;
  EXPECT_EQ(E_INVALIDARG, c.QueryAccept(1, 1, nullptr));
  // Here 1 means that the control does not take the drop and 0 that it does. With drag at 0 it
  // refuses, although the point is inside.
  EXPECT_EQ(1, c.QueryAccept(1, 1, &value));  // drag 0
  EXPECT_EQ(E_INVALIDARG, c.DragOver(1, 1, &value));
  EXPECT_EQ(1, c.Drop(0, 1, 1, &value));
  c.SetDrag(1);
  // The rectangle ends at 50, so the point at 80 is refused even with drag on.
  EXPECT_EQ(1, c.QueryAccept(80, 1, &value));  // outside
  EXPECT_EQ(0, c.QueryAccept(1, 1, &value));
  EXPECT_EQ(1, value);
  EXPECT_EQ(0, c.DragOver(1, 1, &value));  // no owner yet
  c.SetNotify(&owner);
  c.SetDropTarget(&target);
  owner.answerEffect = 4;
  value = 0;
  EXPECT_EQ(0, c.DragOver(3, 4, &value));
  EXPECT_EQ(4, value);  // the owner's choice comes back
  // This mark in the target's record turns the notification from BKN_DROP into BKN_DROP_INTERNAL.
  target.record.internalDrag = 1;
  EXPECT_EQ(0, c.Drop(0, 5, 6, &value));
  // The queries and the calls made before an owner was set left no record, so just the last
  // DragOver and Drop are listed.
  ASSERT_EQ(2u, owner.records.size());
  EXPECT_EQ(BKN_DRAGOVER, owner.records[0].code);
  EXPECT_EQ(3, owner.records[0].x);
  EXPECT_EQ(BKN_DROP_INTERNAL, owner.records[1].code);
  EXPECT_EQ(static_cast<IBkWnd*>(&c), owner.records[1].sender);
  // The owner gets the address of the target's own record, not a copy, so it must not be kept
  // longer than the target.
  EXPECT_EQ(reinterpret_cast<intptr_t>(&target.record), owner.records[1].data);
  EXPECT_EQ(1, c.DragLeave());
}

TEST(Notifications, KeysReachTheOwner) {
  CTestControl c;
  EXPECT_EQ(0, c.OnKeyDown(VK_RETURN, 1, 0));  // no owner: nothing, still taken
  bktest::CTestOwner owner;
  c.SetNotify(&owner);
  c.OnKeyDown(VK_RETURN, 1, 0);
  c.OnKeyUp(VK_RETURN, 1, 0);
  ASSERT_EQ(2u, owner.records.size());
  // The codes are the values of WM_KEYDOWN and WM_KEYUP, 256 and 257.
  EXPECT_EQ(256u, owner.records[0].code);
  EXPECT_EQ(257u, owner.records[1].code);
  EXPECT_EQ(0, owner.records[1].x);
}

TEST(Lifecycle, IdPathResetAndCopy) {
  CBkDiv root;
  root.SetID(3);
  auto* mid = new CBkDiv;
  mid->SetID(12);
  root.AppendChild(mid);
  auto* leaf = new CTestControl;
  leaf->SetID(7);
  mid->AppendChild(leaf);
  std::string path;
  leaf->GetIdPath(path);
  // The ids are joined from the root down to the control itself.
  EXPECT_EQ("3,12,7", path);

  leaf->SetAttribute("drag", "1", 1);
  leaf->SetAttribute("tooltip", "tip", 1);
  // A reset control has space at 1, as checked further down, so 0 shows that the copy really took
  // the value.
  leaf->SetAttribute("space", "0", 1);
  leaf->SetAttribute("crbg", "FF0000", 1);
  leaf->Style().name = "kept";
  ParsePosAttribute("1,2,3,4", leaf, 0);
  leaf->SetCheck(TRUE);

  // The copy gets a key of its own but the same parent key. It is not in the parent's list of
  // children, so releasing the tree does not touch this stack object.
  CTestControl copy(*leaf);
  EXPECT_NE(leaf->GetKey(), copy.GetKey());
  EXPECT_EQ(leaf->GetParentKey(), copy.GetParentKey());
  EXPECT_EQ(7, copy.GetID());
  EXPECT_EQ(1, copy.GetDrag());
  EXPECT_EQ(0, copy.GetSpace());
  EXPECT_TRUE(copy.IsChecked());
  EXPECT_EQ(RGB(255, 0, 0), copy.Style().crbg);
  EXPECT_EQ(std::wstring(L"tip"), copy.GetToolTipText());
  // The position rule is copied, as the count below shows, but not the rectangle, which has to
  // come from a new layout.
  EXPECT_TRUE(SameRect(RECT{}, copy.Rect()));
  BkPosRecord pos;
  copy.GetPos(&pos);
  EXPECT_EQ(4, pos.count);

  int key = leaf->GetKey();
  leaf->AddEffect(nullptr);
  leaf->Reset();
  // The key stays the same through a reset, so the control can still be found by it; the style's
  // name stays too, while its colours go.
  EXPECT_EQ(key, leaf->GetKey());
  EXPECT_EQ(0, leaf->GetParentKey());
  EXPECT_EQ(0, leaf->GetDrag());
  EXPECT_EQ(1, leaf->GetSpace());
  EXPECT_EQ(1, leaf->GetFocusAttr());
  EXPECT_EQ(0u, leaf->GetState());
  EXPECT_EQ(kBkNoColor, leaf->Style().crbg);
  EXPECT_EQ("kept", leaf->Style().name);
  EXPECT_TRUE(leaf->GetToolTipText().empty());
  EXPECT_TRUE(leaf->IsDirty());
  // A reset control carries no effects but has its list again, as a new one.
  ASSERT_NE(nullptr, leaf->GetEffects());
  EXPECT_TRUE(leaf->GetEffects()->Empty());
  leaf->GetPos(&pos);
  EXPECT_EQ(0, pos.count);
  // Reset cleared the parent key although mid still lists the leaf. It is put back so that the
  // tree is consistent again when it is released.
  leaf->SetParentKey(mid->GetKey());
  root.Release();
}

TEST(Pools, DefaultFontMadeOnce) {
  HFONT font = BkFontPool::Instance().GetDefaultFont();
  ASSERT_NE(nullptr, font);
  // The same handle comes back on each call. It belongs to the pool, so a caller must not delete
  // it.
  EXPECT_EQ(font, BkFontPool::Instance().GetDefaultFont());
  LOGFONTW lf{};
  ASSERT_NE(0, ::GetObjectW(font, sizeof(lf), &lf));
  // A negative height asks GDI for a character height of 11 pixels, not a cell height.
  EXPECT_EQ(-11, lf.lfHeight);
  EXPECT_EQ(std::wstring(L"Tahoma"), lf.lfFaceName);
  EXPECT_EQ(ANTIALIASED_QUALITY, lf.lfQuality);
  HFONT bold = BkFontPool::Instance().GetDefaultFont(true);
  ASSERT_NE(nullptr, bold);
  // Bold is a second font beside the plain one, not a change made to it.
  EXPECT_NE(font, bold);
  ::GetObjectW(bold, sizeof(lf), &lf);
  EXPECT_EQ(FW_BOLD, lf.lfWeight);
}

TEST_F(ObjectHostTest, CursorAndNamedStyles) {
  child->SetAttribute("class", "", 1);
  EXPECT_EQ(0, child->OnSetCursor(nullptr));  // not its host
  EXPECT_EQ(1, child->OnSetCursor(host.m_hWnd));
  // The style is filled in before SetClass looks it up by name.
  BkStylePool::Instance().GetOrAdd("link").SetAttribute("cursor", "hand", 1);
  BkStylePool::Instance().GetOrAdd("link").SetAttribute("crhover", "0000FF", 1);
  host.invalidated.clear();
  EXPECT_EQ(1, child->SetClass("link"));
  // 32649 is the value of IDC_HAND, the system's hand cursor.
  EXPECT_EQ(32649, child->Style().cursor);
  EXPECT_TRUE(child->HasStateVisuals());
  // Taking on a new style changes the look, so SetClass asks for one repaint by itself.
  EXPECT_EQ(1u, host.invalidated.size());
  // The container asks its hover child first.
  root.OnMouseMove(0, 20, 30);
  EXPECT_EQ(child, root.GetHoverChild());
  EXPECT_EQ(1, root.OnSetCursor(host.m_hWnd));
  // LoadCursorW gives the same shared handle for a system cursor each time, so the two can be
  // compared directly.
  EXPECT_EQ(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)), ::GetCursor());
  BkStylePool::Instance().RemoveAll();
}

}  // namespace
