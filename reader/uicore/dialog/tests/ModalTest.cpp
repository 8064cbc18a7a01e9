// Modal runs of the host dialog: end codes, the modal stack, the owner, WM_QUIT, and the main
// window's placement.
#include <gtest/gtest.h>

#include <thread>

#include "DialogTestSupport.h"
#include "TestHost.h"

using dlgtest::CScriptedDialog;
using dlgtest::ThemeFolder;

namespace {

const char kModal[] =
    "<div width=\"160\" height=\"90\" crbg=\"FFFFFF\">"
    "<ctl id=\"1\" pos=\"0,0,50,50\" crbg=\"FF0000\" taborder=\"1\"/></div>";

class Modal : public ::testing::Test {
 protected:
  // Each test gets a fresh layout file, owner window and dialog. The ASSERT matters because the
  // tests pass the owner's handle to RunModal and then read its enabled state.
  void SetUp() override {
    m_theme.Write(L"modal.xml", kModal);
    ASSERT_NE(nullptr, m_owner.CreateHost(300, 200));
  }
  ThemeFolder m_theme;
  bktest::CTestHost m_owner;
  CScriptedDialog m_dialog;
};

struct EndCase {
  const char* name;
  // Handed to SetEscEnds before the run; with 1, Escape ends the run with code 1.
  int escEnds;
  std::function<void(CScriptedDialog*)> script;
  int expected;
};

// The parameter comes from WithParamInterface because Modal already derives from ::testing::Test,
// and TestWithParam would bring that base in a second time.
class ModalEnds : public Modal, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ModalEnds, WithTheirEndCode) {
  // Starts as false, so a run that never reaches onShow fails the check below as well.
  bool wasDisabled = false;
  m_dialog.SetEscEnds(GetParam().escEnds);
  m_dialog.onShow = [&](CScriptedDialog* d) {
    // Read from inside the run, the only time the owner is expected to be disabled; after RunModal
    // it must be enabled again.
    wasDisabled = !::IsWindowEnabled(m_owner.m_hWnd);
    GetParam().script(d);
  };
  int code = m_dialog.RunModal(L"modal.xml", m_owner.m_hWnd);
  EXPECT_EQ(GetParam().expected, code);
  EXPECT_TRUE(wasDisabled);
  EXPECT_TRUE(::IsWindowEnabled(m_owner.m_hWnd));
  EXPECT_TRUE(GetModalDialogStack().empty());
  EXPECT_EQ(nullptr, m_dialog.m_hWnd);
  EXPECT_EQ(0, m_dialog.IsModal());
  EXPECT_EQ(0, m_dialog.IsEnded());
  EXPECT_EQ(0, m_dialog.GetChildCount());
  MSG msg;
  // A quit message left in the queue would end the next message loop of this thread, so the run
  // must end without leaving one.
  EXPECT_FALSE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

// EndDialog, Close and DestroyWindow act inside onShow, before the loop starts, while Escape and
// WM_CLOSE are posted and wait for the loop. Both kinds must come out of RunModal with their own
// code: closing gives -1, Escape 1, and a destroyed window 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ModalEnds,
    ::testing::Values(
        EndCase{"EndDialog", 0, [](CScriptedDialog* d) { d->EndDialog(42); }, 42},
        EndCase{"Esc", 1,
                [](CScriptedDialog* d) { ::PostMessageW(d->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1); }, 1},
        EndCase{"Close", 0, [](CScriptedDialog* d) { d->Close(); }, -1},
        EndCase{"WM_CLOSE", 1,
                [](CScriptedDialog* d) { ::PostMessageW(d->m_hWnd, WM_CLOSE, 0, 0); }, -1},
        // A window that goes away ends its run by itself.
        EndCase{"Destroyed", 0, [](CScriptedDialog* d) { ::DestroyWindow(d->m_hWnd); }, 0}),
    [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

TEST_F(Modal, EscWithoutItsFlagDoesNotEndTheRun) {
  m_dialog.onShow = [](CScriptedDialog* d) {
    ::PostMessageW(d->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    // Escape is only queued above, while this call takes effect at once. The result must be 7, not
    // the 1 that an Escape end gives in the table.
    d->EndDialog(7);
  };
  EXPECT_EQ(7, m_dialog.RunModal(L"modal.xml", m_owner.m_hWnd));
}

// Inside the outer run, a timer of the outer dialog opens a second modal dialog over it.
CScriptedDialog* g_second = nullptr;
// A timer procedure has no argument for the test's own data, so the two dialogs and the inner
// result travel through globals.
CScriptedDialog* g_outer = nullptr;
int g_secondCode = 0;

// A window timer keeps firing until it is killed. It is killed first because the inner modal loop
// dispatches timer messages too, and another tick there would open the second dialog again.
void CALLBACK OpenSecond(HWND w, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(w, id);
  // Blocks until the inner dialog ends with 2; only then is the outer one told to end with 1, so
  // the runs unwind from the inside out.
  g_secondCode = g_second->RunModal(L"modal.xml", w);
  g_outer->EndDialog(1);
}

TEST_F(Modal, NestedRunsStackInnermostLast) {
  std::vector<HWND> inner;
  CScriptedDialog second;
  second.onShow = [&](CScriptedDialog* d) {
    // The list is copied during the inner show, since the stack is empty again once both runs are
    // over.
    inner = GetModalDialogStack();
    d->EndDialog(2);
  };
  g_second = &second;
  g_outer = &m_dialog;
  // Cleared so that a value from an earlier run cannot pass for the 2 expected below.
  g_secondCode = 0;
  HWND outerWindow = nullptr;
  m_dialog.onShow = [&](CScriptedDialog* d) {
    outerWindow = d->m_hWnd;
    ::SetTimer(d->m_hWnd, 77, 1, &OpenSecond);
  };
  EXPECT_EQ(1, m_dialog.RunModal(L"modal.xml", m_owner.m_hWnd));
  EXPECT_EQ(2, g_secondCode);
  // Seen from the inner dialog's show: only the outer one runs yet.
  ASSERT_EQ(1u, inner.size());
  EXPECT_EQ(outerWindow, inner[0]);
  EXPECT_TRUE(GetModalDialogStack().empty());
  EXPECT_TRUE(::IsWindowEnabled(m_owner.m_hWnd));
}

TEST_F(Modal, AQuitWaitingEndsTheRunAndStaysForTheOuterLoop) {
  m_dialog.onShow = [](CScriptedDialog*) { ::PostQuitMessage(5); };
  m_dialog.RunModal(L"modal.xml", m_owner.m_hWnd);
  EXPECT_TRUE(GetModalDialogStack().empty());
  EXPECT_TRUE(::IsWindowEnabled(m_owner.m_hWnd));
  MSG msg;
  // PM_REMOVE takes the quit out of the queue, both to read its exit code and to keep it from
  // ending the loops of later tests.
  ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(5u, msg.wParam);
}

TEST_F(Modal, AQuitTakenWhileWaitingEndsTheRunAndIsPostedAgain) {
  // Taken here, on the thread that runs the dialog; inside the lambda the same call would name the
  // poster thread.
  DWORD ui = ::GetCurrentThreadId();
  std::thread poster;
  m_dialog.onShow = [&](CScriptedDialog*) {
    // Arrives while the loop waits in GetMessageW, which takes it from the queue.
    poster = std::thread([ui] {
      ::Sleep(100);
      ::PostThreadMessageW(ui, WM_QUIT, 9, 0);
    });
  };
  m_dialog.RunModal(L"modal.xml", m_owner.m_hWnd);
  // The thread is not joinable if onShow never ran. A started one must be joined before the
  // checks, because an ASSERT that returns early would destroy a joinable thread, which terminates
  // the program.
  if (poster.joinable()) poster.join();
  EXPECT_EQ(nullptr, m_dialog.m_hWnd);
  MSG msg;
  ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(9u, msg.wParam);
}

TEST_F(Modal, TheDesktopAsOwnerIsNeverDisabled) {
  // False until onShow has looked, so a dialog that is never shown cannot pass.
  bool desktopEnabled = false;
  m_dialog.onShow = [&](CScriptedDialog* d) {
    desktopEnabled = ::IsWindowEnabled(::GetDesktopWindow()) != FALSE;
    d->EndDialog(3);
  };
  EXPECT_EQ(3, m_dialog.RunModal(L"modal.xml", ::GetDesktopWindow()));
  EXPECT_TRUE(desktopEnabled);
}

struct PlacementCase {
  int startX, startY;
  bool placed;
};

class MainPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(MainPlacement, UsesTheStartOnlyWhenBothArePositive) {
  ThemeFolder theme;
  std::string layout = "<div width=\"120\" height=\"80\" start_x=\"" +
                       std::to_string(GetParam().startX) + "\" start_y=\"" +
                       std::to_string(GetParam().startY) + "\" tabdefault=\"1\">"
                       "<ctl id=\"1\" pos=\"0,0,10,10\" taborder=\"1\"/></div>";
  theme.Write(L"main.xml", layout);
  // Keeps the last value passed to OnPlacement; the 0 it starts with tells a missing call from the
  // expected 1.
  struct Main : CBkDialog {
    void OnPlacement(int v) override { placement = v; }
    int placement = 0;
  } dialog;
  bktest::CTestHost parent;
  // The parent measures 400 by 300 and is moved to 200,100. A dialog of 120 by 80 centred over it
  // lands at 200 + 140 = 340 and 100 + 110 = 210.
  ASSERT_NE(nullptr, parent.CreateHidden(400, 300));
  ::SetWindowPos(parent.m_hWnd, nullptr, 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  HWND w = CreateMainDialogFromXml(&dialog, parent.m_hWnd);
  ASSERT_NE(nullptr, w);
  EXPECT_EQ(1, dialog.placement);
  EXPECT_TRUE(::IsWindowVisible(w));
  RECT r{};
  ::GetWindowRect(w, &r);
  if (GetParam().placed) {
    EXPECT_EQ(GetParam().startX, r.left);
    EXPECT_EQ(GetParam().startY, r.top);
  } else {
    // Centred over the parent.
    EXPECT_EQ(200 + (400 - 120) / 2, r.left);
    EXPECT_EQ(100 + (300 - 80) / 2, r.top);
  }
  // The tab-order entry "tabdefault" has the focus.
  EXPECT_EQ(dialog.FindChildById(1), dialog.GetFocusChild());
}

// A main.xml with another root builds no main window (the program then says so and ends);
// nothing is shown or left behind.
TEST(MainDialog, AMainLayoutWithAnotherRootGivesNoWindow) {
  for (const char* layout : {"<menu id=\"2001\" width=\"120\" height=\"80\">"
                             "<ctl id=\"1\" pos=\"0,0,10,10\"/></menu>",
                             "<text width=\"120\" height=\"80\">main</text>"}) {
    ThemeFolder theme;
    theme.Write(L"main.xml", layout);
    CBkDialog dialog;
    EXPECT_EQ(nullptr, CreateMainDialogFromXml(&dialog, nullptr)) << layout;
    EXPECT_EQ(nullptr, dialog.m_hWnd) << layout;
    EXPECT_EQ(0, dialog.GetChildCount()) << layout;
    EXPECT_EQ(nullptr, dialog.GetTaborder()) << layout;
    // Other windows' files still build wherever they are asked for.
    theme.Write(L"any.xml", layout);
    // A second dialog is used, with the same layout text under another file name: the limit on the
    // root belongs to CreateMainDialogFromXml, not to CreateFromXml.
    CBkDialog plain;
    EXPECT_NE(nullptr, plain.CreateFromXml(L"any.xml", nullptr)) << layout;
  }
}

// One value that is zero or negative is enough to drop both, and 1,1 is the smallest start that
// still counts.
INSTANTIATE_TEST_SUITE_P(Table, MainPlacement,
                         ::testing::Values(PlacementCase{100, 120, true},
                                           PlacementCase{0, 120, false},
                                           PlacementCase{100, -1, false},
                                           PlacementCase{1, 1, true}));

}  // namespace
