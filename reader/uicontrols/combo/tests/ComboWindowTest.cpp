// The combo boxes of a host dialog built from the controls' test theme, driven with real mouse
// and keyboard input under Xvfb: the popup opens under its box, a clicked row is the choice,
// losing the focus and Enter close it, the editable box reports typing and Enter.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Doubles.h"
#include "InputHost.h"
#include "TestSupport.h"
#include "ctl/BkCombobox.h"
#include "ctl/BkEdit.h"
#include "ctl/BkList.h"
#include "ctl/BkText.h"
#include "ctl/ControlLayer.h"
#include "dialog/BkDialog.h"
#include "glint/Glint.h"

namespace {

using pictest::PumpUntil;

void Key(WORD vk) {
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ::SendInput(2, in, sizeof(INPUT));
}

void ClickAt(POINT screen) {
  pictest::MoveCursor(screen);
  pictest::PumpFor(30);
  pictest::LeftButton(true);
  pictest::PumpFor(30);
  pictest::LeftButton(false);
}

class ComboWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring root = glinttest::ProgramFolder() + L"\\ctltheme\\folder";
    Glint::LoadGlintTheme(root, L"default");
    ASSERT_TRUE(StartControlLayer(root + L"\\default"));
    m_window = m_dialog.CreateFromXml(L"layouts\\combo.xml", nullptr);
    ASSERT_NE(nullptr, m_window);
    // On top, away from where other tests put their windows: the clicks must reach it.
    ::SetWindowPos(m_window, HWND_TOPMOST, 1000, 700, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    m_dialog.ShowDialog(TRUE);
    Activate();
    for (int id : {1, 2, 3}) {
      auto* box = dynamic_cast<CBkCombobox*>(m_dialog.FindChildById(id));
      ASSERT_NE(nullptr, box) << id;
      box->SetNotify(&m_owner);
      if (CBkList* list = box->GetList())
        for (int i = 0; i < 8; ++i)
          list->SetItemText(list->AddRow(), 0, 0, (L"item " + std::to_wstring(i)).c_str());
    }
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == m_window; }, 2000));
  }
  void TearDown() override {
    if (m_window && ::IsWindow(m_window)) ::DestroyWindow(m_window);
    bktest::CTestHost::Pump();
    ShutdownControlLayer();
  }

  void Activate() {
    ::SetForegroundWindow(m_window);
    ::SetActiveWindow(m_window);
    ::SetFocus(m_window);
  }
  CBkCombobox* Box(int id) { return dynamic_cast<CBkCombobox*>(m_dialog.FindChildById(id)); }
  HWND Popup(int id) { return Box(id)->GetDropDown()->GetRealHwnd(); }
  bool IsOpen(int id) { return ::IsWindowVisible(Popup(id)) != FALSE; }
  // A point of the dialog's client area on the screen.
  POINT Screen(int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(m_window, &p);
    return p;
  }
  POINT Body(int id) {
    const RECT& r = Box(id)->Rect();
    return Screen(r.left + 20, (r.top + r.bottom) / 2);
  }
  POINT Button(int id) {
    const RECT& r = Box(id)->GetDropDownButton()->Rect();
    return Screen((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Row n of an open popup on the screen.
  POINT Row(int id, int n) {
    RECT r{};
    ::GetWindowRect(Popup(id), &r);
    return POINT{r.left + 20, r.top + n * 20 + 10};
  }
  std::vector<intptr_t> Chosen() const {
    std::vector<intptr_t> out;
    for (const BkNotifyRecord& r : m_owner.records)
      if (r.code == BKN_COMBO_SELCHANGED) out.push_back(r.data);
    return out;
  }
  bool Heard(uint32_t code) const {
    for (const BkNotifyRecord& r : m_owner.records)
      if (r.code == code) return true;
    return false;
  }
  // Another program's window may take the foreground or the click under load: one more try
  // with the window brought back.
  bool OpenBy(const std::function<void()>& act, int id) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      act();
      if (PumpUntil([&] { return IsOpen(id); }, 2000)) return true;
      Activate();
      PumpUntil([&] { return ::GetForegroundWindow() == m_window; }, 1000);
    }
    return false;
  }
  bool Closes(int id) {
    return PumpUntil([&] { return !IsOpen(id); }, 3000);
  }

  glinttest::GlintSession m_glint;
  CBkDialog m_dialog;
  HWND m_window = nullptr;
  bktest::CTestOwner m_owner;
};

TEST_F(ComboWindow, TheListOnlyBoxOpensUnderItselfAndTheClickedRowIsChosen) {
  ASSERT_TRUE(OpenBy([&] { ClickAt(Body(1)); }, 1));
  RECT popup{};
  ::GetWindowRect(Popup(1), &popup);
  const RECT& box = Box(1)->Rect();
  POINT corner = Screen(box.left, box.bottom);
  EXPECT_EQ(corner.x, popup.left);
  EXPECT_EQ(corner.y, popup.top);
  EXPECT_EQ(140, popup.right - popup.left);   // its layout's width
  EXPECT_EQ(100, popup.bottom - popup.top);   // 160 pixels of rows, cut to max-height
  EXPECT_EQ(Popup(1), ::GetFocus());

  ClickAt(Row(1, 2));
  ASSERT_TRUE(Closes(1));
  EXPECT_EQ(std::vector<intptr_t>{2}, Chosen());
  EXPECT_EQ(L"item 2", Box(1)->GetTextPart()->Caption());
  EXPECT_EQ(L"item 2", Box(1)->GetTextPart()->GetToolTipText());
  std::vector<int> selection;
  Box(1)->GetList()->GetSelection(selection);
  EXPECT_EQ(std::vector<int>{2}, selection);
}

// While a popup is open no tool tip of the dialog shows over it: the pointer on another box,
// whose caption has its tip, brings none; once the popup has closed it does again.
TEST_F(ComboWindow, ToolTipsGiveWayWhileAPopupIsOpen) {
  Box(1)->SetCurSel(3);
  ASSERT_EQ(L"item 3", Box(1)->GetTextPart()->GetToolTipText());
  HWND tip = m_dialog.GetToolTip();
  ASSERT_NE(nullptr, tip);
  const auto hoverBox1 = [&] {
    const POINT screen = Body(1);
    pictest::MoveCursor(screen);
    POINT client = screen;
    ::ScreenToClient(m_window, &client);
    for (int dx : {0, 1}) ::PostMessageW(m_window, WM_MOUSEMOVE, 0, MAKELPARAM(client.x + dx, client.y));
  };
  const auto tipShown = [&] { return ::IsWindowVisible(tip) != FALSE; };
  ASSERT_TRUE(OpenBy([&] { ClickAt(Button(2)); }, 2));
  hoverBox1();
  PumpUntil(tipShown, 2500);
  EXPECT_FALSE(tipShown()) << "a tip over the open popup's dialog";
  ASSERT_TRUE(IsOpen(2));
  Key(VK_ESCAPE);
  ClickAt(Screen(290, 240));  // the empty area
  ASSERT_TRUE(Closes(2));
  // The pointer rests on the box until its tip comes (a move now and then).
  bool again = false;
  for (int attempt = 0; attempt < 3 && !again; ++attempt) {
    hoverBox1();
    again = PumpUntil(tipShown, 2000);
  }
  EXPECT_TRUE(again) << "the tips show again";
  pictest::MoveCursor(Screen(290, 240));
}

TEST_F(ComboWindow, AClickElsewhereTakesTheFocusAndClosesThePopup) {
  Box(1)->SetCurSel(3);
  m_owner.records.clear();
  ASSERT_TRUE(OpenBy([&] { ClickAt(Button(1)); }, 1));
  ClickAt(Screen(290, 240));  // the empty area
  ASSERT_TRUE(Closes(1));
  EXPECT_TRUE(Chosen().empty());
  EXPECT_EQ(L"item 3", Box(1)->GetTextPart()->Caption());
}

TEST_F(ComboWindow, AClickOnTheOpenBoxOrItsButtonClosesThePopupForGood) {
  for (bool button : {false, true}) {
    auto target = [&] { return button ? Button(1) : Body(1); };
    ASSERT_TRUE(OpenBy([&] { ClickAt(target()); }, 1)) << button;
    ClickAt(target());
    ASSERT_TRUE(Closes(1)) << button;
    pictest::PumpFor(200);
    EXPECT_FALSE(IsOpen(1)) << button;
  }
  EXPECT_TRUE(Chosen().empty());
}

// The pointer resting where the popup opens: the popup shown under it gets a move of the
// pointer all the same, which took the chosen row from the keys, and Down then did nothing.
TEST_F(ComboWindow, APointerRestingWhereThePopupOpensLeavesTheKeysTheirRow) {
  CBkCombobox* box = Box(1);
  box->SetCurSel(3);
  box->SetFocus();
  const RECT& r = box->Rect();
  pictest::MoveCursor(Screen(r.left + 40, r.bottom + 50));  // over the popup's rows, once open
  pictest::PumpFor(50);
  m_owner.records.clear();
  ASSERT_TRUE(OpenBy([&] { Key(VK_DOWN); }, 1));
  ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == Popup(1); }, 2000));
  pictest::PumpFor(100);  // the move the shown popup gets under the pointer
  Key(VK_DOWN);
  ASSERT_TRUE(Closes(1));
  EXPECT_EQ(std::vector<intptr_t>{4}, Chosen());
  // A pointer that does move over the open popup still shows its row by the hover alone.
  ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == m_window; }, 2000));
  ASSERT_TRUE(OpenBy([&] { Key(VK_DOWN); }, 1));
  pictest::MoveCursor(Screen(r.left + 44, r.bottom + 30));
  ASSERT_TRUE(PumpUntil([&] {
    std::vector<int> selection;
    box->GetList()->GetSelection(selection);
    return selection.empty();
  }, 2000));
  Key(VK_ESCAPE);
  Activate();
}

TEST_F(ComboWindow, DownOpensEnterClosesAndDownInThePopupChoosesTheNextRow) {
  CBkCombobox* box = Box(1);
  box->SetCurSel(3);
  box->SetFocus();
  m_owner.records.clear();
  // Typed keys reach the focus of the foreground window: each key waits for the popup to be
  // in front holding the keyboard, or it lands on whatever had it a moment before.
  const auto popupHasTheKeys = [&] {
    return ::GetForegroundWindow() == Popup(1) && ::GetFocus() == Popup(1);
  };
  ASSERT_TRUE(OpenBy([&] { Key(VK_DOWN); }, 1));
  ASSERT_TRUE(PumpUntil(popupHasTheKeys, 2000));
  Key(VK_RETURN);
  ASSERT_TRUE(Closes(1));
  EXPECT_TRUE(Chosen().empty());
  // The keys are the box's again: Down opens, and Down in the list moves to the next row.
  ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == m_window; }, 2000));
  ASSERT_TRUE(OpenBy([&] { Key(VK_DOWN); }, 1));
  ASSERT_TRUE(PumpUntil(popupHasTheKeys, 2000));
  Key(VK_DOWN);
  ASSERT_TRUE(Closes(1));
  EXPECT_EQ(std::vector<intptr_t>{4}, Chosen());
  EXPECT_EQ(L"item 4", box->GetTextPart()->Caption());
}

TEST_F(ComboWindow, TheEditableBoxTypesAndOpensOnlyByItsButton) {
  CBkCombobox* box = Box(2);
  HWND edit = box->GetEditPart()->GetRealHwnd();
  ASSERT_NE(nullptr, edit);
  EXPECT_TRUE(::IsWindowVisible(edit));
  ClickAt(Body(2));
  ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == edit; }, 2000));
  pictest::PumpFor(100);
  EXPECT_FALSE(IsOpen(2));
  Key('A');
  ASSERT_TRUE(PumpUntil([&] { return Heard(BKN_COMBO_EDITCHANGE); }, 2000));
  Key(VK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return Heard(BKN_COMBO_EDITRETURN); }, 2000));
  ASSERT_TRUE(OpenBy([&] { ClickAt(Button(2)); }, 2));
  RECT popup{};
  ::GetWindowRect(Popup(2), &popup);
  EXPECT_EQ(60, popup.bottom - popup.top);  // max-height 0: the layout's size
  ClickAt(Row(2, 1));
  ASSERT_TRUE(Closes(2));
  EXPECT_EQ(std::vector<intptr_t>{1}, Chosen());
  EXPECT_EQ(L"item 1", std::wstring(box->GetEditPart()->GetEditText()));
}

TEST_F(ComboWindow, ABoxWithoutADropDownInItsLayoutOpensOneAsWideAsItself) {
  ASSERT_TRUE(OpenBy([&] { ClickAt(Button(3)); }, 3));
  RECT popup{};
  ::GetWindowRect(Popup(3), &popup);
  const RECT& box = Box(3)->Rect();
  POINT corner = Screen(box.left, box.bottom);
  EXPECT_EQ(corner.x, popup.left);
  EXPECT_EQ(corner.y, popup.top);
  EXPECT_EQ(box.right - box.left, popup.right - popup.left);
  ClickAt(Screen(290, 240));
  ASSERT_TRUE(Closes(3));
}

}  // namespace
