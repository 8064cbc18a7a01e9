/*
 * Exercises the binding between C++ objects and windows over a window's whole life: creation,
 * message maps, destruction, the final-message hook, window classes, superclassing, subclassing
 * and exceptions in handlers. Small window classes count or record what reaches their maps, and
 * the tests drive them mainly with SendMessageW, which calls the window procedure at once and
 * returns its answer, so mostly no loop is needed. The answers tell the routes apart: handlers
 * return distinctive numbers, while default processing gives 0 for the private messages. Statics
 * and globals that carry results are reset by the tests that read them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "winlayer/LayerLog.h"
#include "winlayer/SubclassedWindow.h"
#include "winlayer/WindowObject.h"

#include <commctrl.h>

namespace {

constexpr UINT kPing = WM_APP + 1;
constexpr UINT kOuter = WM_APP + 2;
constexpr UINT kInner = WM_APP + 3;
constexpr UINT kThrow = WM_APP + 4;
constexpr UINT kDestroyInside = WM_APP + 5;

std::wstring WindowText(HWND hwnd) {
  // The zeroed buffer gives an empty string if the call fails; longer texts are cut to 255
  // characters.
  wchar_t buffer[256] = {};
  ::GetWindowTextW(hwnd, buffer, 256);
  return buffer;
}

// Records what reached its map and whether the object was bound at that moment.
class RecordingWindow : public wl::CWindowObject {
 public:
  struct Seen {
    UINT message;
    bool bound;  // m_hWnd was the window's handle
  };
  std::vector<Seen> seen;

  // The recording statement stands before the map's entries, so it also sees messages that no
  // handler takes. The limit WM_USER keeps the private kPing out of the list.
  WL_BEGIN_MSG_MAP(RecordingWindow)
    if (uMsg < WM_USER) seen.push_back({uMsg, m_hWnd == hWnd});
    WL_MESSAGE_HANDLER(kPing, OnPing)
  WL_END_MSG_MAP()

  LRESULT OnPing(UINT, WPARAM wParam, LPARAM, BOOL&) { return wParam + 1; }

  bool Saw(UINT message) const {
    for (const Seen& s : seen)
      if (s.message == message) return true;
    return false;
  }
};

// Messages arrive while CreateWindowExW is still running, before it has returned a handle. The
// object must therefore be bound from inside the window procedure, which the bound flag of the
// recorded messages proves.
TEST(WindowObject, IsBoundBeforeTheFirstMessageOfCreateWindowEx) {
  RecordingWindow w;
  RECT rc = {10, 10, 210, 110};
  HWND hwnd = w.Create(nullptr, &rc, L"first", WS_OVERLAPPEDWINDOW);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(w.m_hWnd, hwnd);
  ASSERT_FALSE(w.seen.empty());
  // An overlapped window gets WM_GETMINMAXINFO even before WM_NCCREATE.
  EXPECT_EQ(w.seen[0].message, static_cast<UINT>(WM_GETMINMAXINFO));
  EXPECT_TRUE(w.Saw(WM_NCCREATE));
  EXPECT_TRUE(w.Saw(WM_CREATE));
  for (const auto& s : w.seen) EXPECT_TRUE(s.bound) << "message " << s.message;
  // OnPing answers wParam + 1, so 41 gives 42; default processing would give 0.
  EXPECT_EQ(::SendMessageW(hwnd, kPing, 41, 0), 42);
  EXPECT_EQ(w.GetWindowProc(), reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC)));
  EXPECT_TRUE(w.Destroy());
  EXPECT_EQ(w.m_hWnd, nullptr);
}

TEST(WindowObject, MessageOnlyWindowUsesTheSameMaps) {
  RecordingWindow w;
  HWND hwnd = w.Create(HWND_MESSAGE, nullptr, L"mailbox");
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(::SendMessageW(hwnd, kPing, 6, 0), 7);
  // Checks only that the post is accepted, as no loop runs here to dispatch it.
  EXPECT_TRUE(::PostMessageW(hwnd, kPing, 0, 0));
  // Its parent is the message-only root, not the desktop.
  EXPECT_EQ(::FindWindowExW(HWND_MESSAGE, nullptr, nullptr, L"mailbox"), hwnd);
  EXPECT_NE(::GetAncestor(hwnd, GA_PARENT), ::GetDesktopWindow());
  w.Destroy();
}

TEST(WindowObject, CreatingTwiceOrAfterFailureIsRefused) {
  RecordingWindow w;
  ASSERT_NE(w.Create(HWND_MESSAGE), nullptr);
  // A bound object refuses a second window; after Destroy the same object can create one again.
  EXPECT_EQ(w.Create(HWND_MESSAGE), nullptr);
  w.Destroy();
  EXPECT_NE(w.Create(HWND_MESSAGE), nullptr) << "an object may create a window again";
  w.Destroy();
}

// Handled flag: a message sent from inside a handler must not change the outer verdict.
class NestingWindow : public wl::CWindowObject {
 public:
  // The outer flag is cleared before the nested send, so the inner dispatch runs while the outer
  // verdict is already FALSE and has every chance to overwrite it.
  bool clearOuterBeforeSend = false;
  bool clearInner = false;
  LRESULT innerResult = 0;

  WL_BEGIN_MSG_MAP(NestingWindow)
    WL_MESSAGE_HANDLER(kOuter, OnOuter)
    WL_MESSAGE_HANDLER(kInner, OnInner)
  WL_END_MSG_MAP()

  LRESULT OnOuter(UINT, WPARAM, LPARAM, BOOL& handled) {
    if (clearOuterBeforeSend) handled = FALSE;
    innerResult = ::SendMessageW(m_hWnd, kInner, 0, 0);
    return 100;
  }
  LRESULT OnInner(UINT, WPARAM, LPARAM, BOOL&) {
    // Clears the flag through the member function and not through the handler's reference; both
    // ways must have the same effect.
    if (clearInner) SetMsgHandled(FALSE);
    return 5;
  }
};

// Default processing answers our private messages with 0, so the results tell which way
// each message went.
TEST(WindowObject, HandledFlagIsSavedAndRestoredAroundNestedDispatch) {
  struct Case {
    bool clearOuter, clearInner;
    LRESULT outer, inner;
  } cases[] = {
      {false, false, 100, 5},
      {false, true, 100, 0},  // inner unhandled, outer still handled
      {true, false, 0, 5},    // outer unhandled although the inner one set the flag
      {true, true, 0, 0},
  };
  // For {true, false}, OnOuter clears its flag and sends kInner, which is handled and gives 5.
  // Back in OnOuter the flag must be FALSE again, so its 100 is dropped and default processing
  // answers 0.
  for (const Case& c : cases) {
    NestingWindow w;
    ASSERT_NE(w.Create(HWND_MESSAGE), nullptr);
    w.clearOuterBeforeSend = c.clearOuter;
    w.clearInner = c.clearInner;
    EXPECT_EQ(::SendMessageW(w.m_hWnd, kOuter, 0, 0), c.outer) << c.clearOuter << c.clearInner;
    EXPECT_EQ(w.innerResult, c.inner) << c.clearOuter << c.clearInner;
    // Between messages the flag reads TRUE, even after handlers that cleared it.
    EXPECT_TRUE(w.IsMsgHandled());
    w.Destroy();
  }
}

// Final-message hook: an object that deletes itself.
class SelfDeletingWindow : public wl::CWindowObject {
 public:
  // The object is gone when the tests look at the results, so these have to be static. The tests
  // must reset them before each use.
  static int finals;
  static bool handleWasNull;
  static bool hookRanInsideHandler;
  bool insideHandler = false;

  WL_BEGIN_MSG_MAP(SelfDeletingWindow)
    WL_MESSAGE_HANDLER(kDestroyInside, OnDestroyInside)
  WL_END_MSG_MAP()

  LRESULT OnDestroyInside(UINT, WPARAM, LPARAM, BOOL&) {
    insideHandler = true;
    ::DestroyWindow(m_hWnd);
    // Still alive: the hook waits for this message to return.
    EXPECT_EQ(finals, 0);
    // The handle is cleared as soon as the window is gone, although the hook has not run yet.
    EXPECT_EQ(m_hWnd, nullptr);
    // Writing to a member after DestroyWindow works only because the hook, which deletes the
    // object, is held back until this handler has returned.
    insideHandler = false;
    return 1;
  }
  // Reads the members into the statics first, since nothing may touch the object after delete.
  // Such an object has to be created with new.
  void OnFinalMessage(HWND) override {
    ++finals;
    handleWasNull = m_hWnd == nullptr;
    hookRanInsideHandler = insideHandler;
    delete this;
  }
};
int SelfDeletingWindow::finals = 0;
bool SelfDeletingWindow::handleWasNull = false;
// Starts as true, the failing value, so a hook that never ran cannot pass the test.
bool SelfDeletingWindow::hookRanInsideHandler = true;

TEST(WindowObject, FinalMessageHookRunsAfterTheHandleIsCleared) {
  SelfDeletingWindow::finals = 0;
  auto* w = new SelfDeletingWindow;
  // The handle is kept in a local because w dangles once the window is destroyed.
  HWND hwnd = w->Create(HWND_MESSAGE);
  ASSERT_NE(hwnd, nullptr);
  ::DestroyWindow(hwnd);
  EXPECT_EQ(SelfDeletingWindow::finals, 1);
  EXPECT_TRUE(SelfDeletingWindow::handleWasNull);
}

TEST(WindowObject, FinalMessageHookWaitsForTheOutermostMessage) {
  SelfDeletingWindow::finals = 0;
  SelfDeletingWindow::hookRanInsideHandler = true;
  auto* w = new SelfDeletingWindow;
  HWND hwnd = w->Create(HWND_MESSAGE);
  ASSERT_NE(hwnd, nullptr);
  // The handler's answer 1 still reaches the sender, although window and object are both gone when
  // the call returns.
  EXPECT_EQ(::SendMessageW(hwnd, kDestroyInside, 0, 0), 1);
  EXPECT_EQ(SelfDeletingWindow::finals, 1);
  EXPECT_FALSE(SelfDeletingWindow::hookRanInsideHandler);
  EXPECT_FALSE(::IsWindow(hwnd));
}

TEST(WindowObject, ObjectDestroyedBeforeItsWindowLetsGo) {
  HWND hwnd;
  {
    RecordingWindow w;
    hwnd = w.Create(HWND_MESSAGE);
    ASSERT_NE(hwnd, nullptr);
  }
  // The window lives on with the class's default processing.
  EXPECT_TRUE(::IsWindow(hwnd));
  // OnPing would have answered 2; the 0 shows that the destroyed object's map is no longer
  // consulted.
  EXPECT_EQ(::SendMessageW(hwnd, kPing, 1, 0), 0);
  EXPECT_TRUE(::DestroyWindow(hwnd));
}

// Window classes: generated name and settable class settings.
class StyledWindow : public wl::CWindowObject {
 public:
  // A null name asks for a generated one. Win32 takes a system colour index plus one in place of a
  // brush handle, the one being added so that index 0 is not a null brush.
  WL_WINDOW_CLASS(nullptr, CS_DBLCLKS | CS_NOCLOSE, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                  IDC_CROSS)
  WL_BEGIN_MSG_MAP(StyledWindow)
  WL_END_MSG_MAP()
};

class NamedWindow : public wl::CWindowObject {
 public:
  // A stock brush needs no owner and no deletion. The null cursor must show up as a class cursor
  // of 0.
  WL_WINDOW_CLASS(L"WlTestNamedClass", 0, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)),
                  nullptr)
  WL_BEGIN_MSG_MAP(NamedWindow)
  WL_END_MSG_MAP()
};

TEST(WindowClass, RegistersGeneratedOrFixedNamesWithTheirSettings) {
  StyledWindow a;
  ASSERT_NE(a.Create(nullptr, nullptr, L"styled", WS_POPUP), nullptr);
  wchar_t name[64] = {};
  ::GetClassNameW(a.m_hWnd, name, 64);
  // With a start position of 0, rfind can match only at the beginning, so this is a test for the
  // prefix.
  EXPECT_EQ(std::wstring(name).rfind(L"Wl:", 0), 0u) << name;
  EXPECT_EQ(static_cast<UINT>(::GetClassLongPtrW(a.m_hWnd, GCL_STYLE)),
            static_cast<UINT>(CS_DBLCLKS | CS_NOCLOSE));
  EXPECT_EQ(::GetClassLongPtrW(a.m_hWnd, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
  EXPECT_EQ(reinterpret_cast<HCURSOR>(::GetClassLongPtrW(a.m_hWnd, GCLP_HCURSOR)),
            ::LoadCursorW(nullptr, IDC_CROSS));

  // If the second Create registered the class again, RegisterClassExW would fail on the duplicate
  // name.
  NamedWindow b, c;  // two windows of one class: registered once
  ASSERT_NE(b.Create(HWND_MESSAGE), nullptr);
  ASSERT_NE(c.Create(HWND_MESSAGE), nullptr);
  ::GetClassNameW(b.m_hWnd, name, 64);
  EXPECT_STREQ(name, L"WlTestNamedClass");
  EXPECT_EQ(::GetClassLongPtrW(b.m_hWnd, GCLP_HCURSOR), 0);
  a.Destroy();
  b.Destroy();
  c.Destroy();
}

TEST(WindowClass, SomeoneElsesClassOfTheSameNameIsNotTakenOver) {
  WNDCLASSEXW wc = {sizeof(wc)};
  // This class runs DefWindowProcW, so windows made from it would never reach a message map. That
  // is why Register has to fail instead of adopting the existing class.
  wc.lpfnWndProc = &::DefWindowProcW;
  wc.hInstance = wl::ThisModuleInstance();
  wc.lpszClassName = L"WlTestForeignClass";
  ASSERT_NE(::RegisterClassExW(&wc), 0);
  wl::CWindowClass ours(L"WlTestForeignClass");
  EXPECT_EQ(ours.Register(), 0);
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
}

// A superclassed EDIT: our map first, the EDIT procedure for everything else.
class UpperEdit : public wl::CWindowObject {
 public:
  WL_SUPERCLASS(nullptr, L"EDIT")
  int chars = 0;
  WL_BEGIN_MSG_MAP(UpperEdit)
    WL_MESSAGE_HANDLER(WM_CHAR, OnChar)
  WL_END_MSG_MAP()

  // Swallows 'x', lets every other character through to the edit.
  LRESULT OnChar(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    ++chars;
    // Leaving the flag set for 'x' ends the message here, so the edit never sees it.
    if (wParam != L'x') handled = FALSE;
    return 0;
  }
};

TEST(Superclass, EditStillEditsAndKeepsItsOriginalProcedure) {
  RecordingWindow parent;
  RECT rc = {0, 0, 300, 100};
  ASSERT_NE(parent.Create(nullptr, &rc, L"host", WS_POPUP | WS_VISIBLE), nullptr);
  UpperEdit edit;
  RECT erc = {5, 5, 200, 30};
  // The last argument is the control id, which GetDlgCtrlID reads back.
  HWND hwnd = edit.Create(parent.m_hWnd, &erc, L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 77);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(::GetDlgCtrlID(hwnd), 77);
  // The handler counts four characters but swallows both 'x', so "axbx" leaves "ab" in the edit.
  for (wchar_t ch : std::wstring(L"axbx")) ::SendMessageW(hwnd, WM_CHAR, ch, 1);
  EXPECT_EQ(WindowText(hwnd), L"ab");
  EXPECT_EQ(edit.chars, 4);
  ::SendMessageW(hwnd, EM_SETSEL, 0, -1);
  ::SendMessageW(hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"replaced"));
  EXPECT_EQ(WindowText(hwnd), L"replaced");
  EXPECT_EQ(::SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0), 8);

  // GetClassInfoExW needs the structure size filled in beforehand.
  WNDCLASSEXW original = {sizeof(original)};
  ASSERT_TRUE(::GetClassInfoExW(nullptr, L"EDIT", &original));
  // The superclass has to keep the system's EDIT procedure, because messages that its map leaves
  // unhandled end there.
  EXPECT_EQ(edit.GetWindowClass().GetOriginalProc(), original.lpfnWndProc);
  // The parent's destruction reaches the child's object too, which must drop its handle.
  parent.Destroy();  // destroys the child too
  EXPECT_EQ(edit.m_hWnd, nullptr);
}

// A superclass of a common control: the original procedure still does the work.
class HotKeyField : public wl::CWindowObject {
 public:
  WL_SUPERCLASS(nullptr, HOTKEY_CLASSW)
  int killFocus = 0;
  WL_BEGIN_MSG_MAP(HotKeyField)
    WL_MESSAGE_HANDLER(WM_KILLFOCUS, OnKillFocus)
  WL_END_MSG_MAP()
  LRESULT OnKillFocus(UINT, WPARAM, LPARAM, BOOL& handled) {
    ++killFocus;
    // The control needs WM_KILLFOCUS for its own work, so the handler only counts it.
    handled = FALSE;
    return 0;
  }
};

TEST(Superclass, HotKeyControlKeepsItsBehaviour) {
  INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_HOTKEY_CLASS};
  // This registers the hot key class, and it must come before Create, which builds the superclass
  // from that class.
  ASSERT_TRUE(::InitCommonControlsEx(&icc));
  HotKeyField field;
  ASSERT_NE(field.Create(HWND_MESSAGE, nullptr, nullptr, WS_CHILD), nullptr);
  ::SendMessageW(field.m_hWnd, HKM_SETHOTKEY, MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_SHIFT), 0);
  // The key sits in the low byte and the modifiers in the high byte. Getting the same word back
  // shows that the control's own procedure stored it.
  EXPECT_EQ(::SendMessageW(field.m_hWnd, HKM_GETHOTKEY, 0, 0),
            MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_SHIFT));
  ::SendMessageW(field.m_hWnd, WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(field.killFocus, 1);
  field.Destroy();
}

// WM_NOTIFY by notification code: the handler sees the id and header; a handler that clears the
// flag lets the message go on to the next entry.
class NotifyWindow : public wl::CWindowObject {
 public:
  std::vector<UINT> seen;
  WL_BEGIN_MSG_MAP(NotifyWindow)
    WL_NOTIFY_CODE_HANDLER(1001, OnFirst)
    WL_NOTIFY_CODE_HANDLER(1002, OnPassing)
    WL_MESSAGE_HANDLER(WM_NOTIFY, OnAnyNotify)
  WL_END_MSG_MAP()
  LRESULT OnFirst(int id, LPNMHDR header, BOOL&) {
    seen.push_back(header->code);
    // Adding the id to 100 proves that it arrives: id 5 gives 105.
    return 100 + id;
  }
  LRESULT OnPassing(int, LPNMHDR, BOOL& handled) {
    handled = FALSE;
    return 0;
  }
  LRESULT OnAnyNotify(UINT, WPARAM, LPARAM lParam, BOOL&) {
    // The added 10000 marks an entry made by the general handler, so code 1002 is recorded as
    // 11002.
    seen.push_back(reinterpret_cast<LPNMHDR>(lParam)->code + 10000);
    return 7;
  }
};

TEST(MessageMap, NotifyCodeHandlers) {
  NotifyWindow w;
  ASSERT_NE(w.Create(HWND_MESSAGE), nullptr);
  NMHDR first{nullptr, 5, 1001};
  EXPECT_EQ(::SendMessageW(w.m_hWnd, WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&first)), 105);
  NMHDR passing{nullptr, 5, 1002};
  EXPECT_EQ(::SendMessageW(w.m_hWnd, WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&passing)), 7);
  // Code 1003 has no entry of its own and falls through to the general WM_NOTIFY handler.
  NMHDR other{nullptr, 5, 1003};
  EXPECT_EQ(::SendMessageW(w.m_hWnd, WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&other)), 7);
  // The first notification stops at OnFirst. The second is recorded once, by the general handler,
  // because OnPassing lets it go on without recording it.
  EXPECT_EQ(w.seen, (std::vector<UINT>{1001, 11002, 11003}));
  w.Destroy();
}

// Subclassing: an owner serves an existing window under map 1, chaining to a base map.
class BaseOwner : public wl::CWindowObject {
 public:
  int baseSaw = 0;
  WL_BEGIN_MSG_MAP(BaseOwner)
    WL_MESSAGE_HANDLER(kPing, OnBasePing)
  WL_END_MSG_MAP()
  LRESULT OnBasePing(UINT, WPARAM, LPARAM, BOOL&) {
    ++baseSaw;
    return 1000;
  }
};

class Owner : public BaseOwner {
 public:
  // Windows subclassed through this member are served by map 1 of this object, while the owner's
  // own window uses map 0.
  wl::CSubclassedWindow field{this, 1};
  std::vector<UINT> map1;
  HWND lastChild = nullptr;

  // The chain to the base belongs to map 0 alone, so a kPing sent to the field does not reach
  // BaseOwner.
  WL_BEGIN_MSG_MAP(Owner)
    WL_CHAIN_MSG_MAP(BaseOwner)
  WL_ALT_MSG_MAP(1)
    if (uMsg == WM_CHAR || uMsg == kPing) {
      // Runs ahead of the entries. WM_CHAR is noted here but has no handler in map 1, so it still
      // goes on to the edit.
      map1.push_back(uMsg);
      // In map 1 hWnd is the subclassed window, whereas m_hWnd remains the owner's own.
      lastChild = hWnd;
    }
    WL_MESSAGE_HANDLER(kPing, OnFieldPing)
  WL_END_MSG_MAP()
  LRESULT OnFieldPing(UINT, WPARAM, LPARAM, BOOL&) { return 2000; }
};

TEST(Subclass, AlternateMapServesTheWindowUntilUnsubclassed) {
  Owner owner;
  ASSERT_NE(owner.Create(nullptr, nullptr, L"owner", WS_POPUP), nullptr);
  EXPECT_EQ(::SendMessageW(owner.m_hWnd, kPing, 0, 0), 1000) << "chained to the base map";

  HWND edit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 100, 20, owner.m_hWnd, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  // Kept to check later that leaving restores exactly this procedure.
  LONG_PTR original = ::GetWindowLongPtrW(edit, GWLP_WNDPROC);
  ASSERT_TRUE(owner.field.SubclassWindow(edit));
  EXPECT_EQ(owner.field.m_hWnd, edit);
  EXPECT_EQ(::SendMessageW(edit, kPing, 0, 0), 2000) << "map 1, not the base map of map 0";
  EXPECT_EQ(owner.baseSaw, 1);
  ::SendMessageW(edit, WM_CHAR, L'q', 1);
  EXPECT_EQ(WindowText(edit), L"q") << "unhandled messages reach the edit";
  EXPECT_EQ(owner.lastChild, edit);
  // One kPing and one WM_CHAR; the number must not grow once the field is released.
  EXPECT_EQ(owner.map1.size(), 2u);

  EXPECT_EQ(owner.field.UnsubclassWindow(), edit);
  EXPECT_EQ(owner.field.m_hWnd, nullptr);
  EXPECT_EQ(::GetWindowLongPtrW(edit, GWLP_WNDPROC), original);
  // The plain edit procedure does not know kPing and answers 0.
  EXPECT_EQ(::SendMessageW(edit, kPing, 0, 0), 0);
  EXPECT_EQ(owner.map1.size(), 2u);
  owner.Destroy();
}

TEST(Subclass, IsUndoneWhenTheWindowIsDestroyed) {
  Owner owner;
  ASSERT_NE(owner.Create(HWND_MESSAGE), nullptr);
  HWND edit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 100, 20, owner.m_hWnd, nullptr,
                                nullptr, nullptr);
  ASSERT_TRUE(owner.field.SubclassWindow(edit));
  ::DestroyWindow(edit);
  // The window's destruction alone ends the binding, without a call to UnsubclassWindow.
  EXPECT_EQ(owner.field.m_hWnd, nullptr);
  // The object can take another window afterwards.
  HWND edit2 = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 100, 20, owner.m_hWnd, nullptr,
                                 nullptr, nullptr);
  ASSERT_TRUE(owner.field.SubclassWindow(edit2));
  EXPECT_EQ(::SendMessageW(edit2, kPing, 0, 0), 2000);
  // The second edit is a child of the owner's window, so it is destroyed along with it and the
  // field lets go again.
  owner.Destroy();
  EXPECT_EQ(owner.field.m_hWnd, nullptr);
}

LRESULT CALLBACK ForeignProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// ForeignProc stands for plain Win32 subclassing outside the layer. Its predecessor sits in a
// global, so it can serve only one window at a time.
WNDPROC g_foreignPrev = nullptr;
int g_foreignSaw = 0;
LRESULT CALLBACK ForeignProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kPing) ++g_foreignSaw;
  return ::CallWindowProcW(g_foreignPrev, hwnd, msg, wParam, lParam);
}
WNDPROC g_foreign2Prev = nullptr;
LRESULT CALLBACK Foreign2Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return ::CallWindowProcW(g_foreign2Prev, hwnd, msg, wParam, lParam);
}

class PingCounter : public wl::CWindowObject {
 public:
  explicit PingCounter(LRESULT answer) : answer(answer) {}
  LRESULT answer;
  // While true, OnPing counts the message and lets it go on to the procedure below, so answer is
  // not what the sender gets.
  bool passOn = true;
  int saw = 0;
  WL_BEGIN_MSG_MAP(PingCounter)
    WL_MESSAGE_HANDLER(kPing, OnPing)
  WL_END_MSG_MAP()
  LRESULT OnPing(UINT, WPARAM, LPARAM, BOOL& handled) {
    ++saw;
    handled = !passOn;
    return answer;
  }
};

TEST(Subclass, StacksOverSuperclassAndForeignProcedures) {
  // superclass object <- foreign subclass <- our subclass, all on one window.
  UpperEdit edit;
  ASSERT_NE(edit.Create(HWND_MESSAGE), nullptr);
  g_foreignSaw = 0;
  // The previous procedure has to be stored before the next message arrives, because ForeignProc
  // calls through it.
  g_foreignPrev = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(edit.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForeignProc)));
  PingCounter top(7);
  ASSERT_TRUE(top.SubclassWindow(edit.m_hWnd));
  ::SendMessageW(edit.m_hWnd, kPing, 0, 0);
  // The ping passes from the top subclass to the foreign procedure below it, so each of them
  // counts it once.
  EXPECT_EQ(top.saw, 1);
  EXPECT_EQ(g_foreignSaw, 1);
  ::SendMessageW(edit.m_hWnd, WM_CHAR, L'z', 1);
  EXPECT_EQ(edit.chars, 1) << "reaches the superclass object below";
  EXPECT_EQ(WindowText(edit.m_hWnd), L"z");

  // Our top procedure can leave; the foreign one stays.
  EXPECT_EQ(top.UnsubclassWindow(), edit.m_hWnd);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(edit.m_hWnd, GWLP_WNDPROC)),
            &ForeignProc);
  // A subclass under the foreign procedure cannot be taken out of the chain: it stays and
  // passes messages on.
  PingCounter second(8);
  ASSERT_TRUE(second.SubclassWindow(edit.m_hWnd));
  g_foreign2Prev = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
      edit.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Foreign2Proc)));
  // Foreign2Proc is now in front and holds the layer's procedure as its predecessor, so the window
  // cannot simply be given its old procedure back. The object lets go all the same and returns the
  // handle.
  EXPECT_EQ(second.UnsubclassWindow(), edit.m_hWnd);
  EXPECT_EQ(second.m_hWnd, nullptr);
  ::SendMessageW(edit.m_hWnd, kPing, 0, 0);
  EXPECT_EQ(second.saw, 0);
  // The ping runs through Foreign2Proc and the abandoned link down to ForeignProc, which counts
  // its second one, while second sees nothing.
  EXPECT_EQ(g_foreignSaw, 2);
  ::SendMessageW(edit.m_hWnd, WM_CHAR, L'y', 1);
  EXPECT_EQ(WindowText(edit.m_hWnd), L"zy");
  // Destroyed with both foreign procedures still in the chain; the superclass object at the bottom
  // must learn of it all the same.
  edit.Destroy();
  EXPECT_EQ(edit.m_hWnd, nullptr);
}

// Shared between the test and its helper thread. Both events are manual-reset and start clear:
// ready says that hwnd has been written, quit lets the thread destroy its window and end.
struct OtherThreadWindow {
  HWND hwnd = nullptr;
  HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE quit = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

DWORD WINAPI OwnWindowOnThread(void* p) {
  auto* a = static_cast<OtherThreadWindow*>(p);
  // A window belongs to the thread that creates it, and only that thread can destroy it. The
  // thread then waits without taking messages, so a message sent to the window from the test would
  // block.
  a->hwnd = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr,
                              nullptr);
  ::SetEvent(a->ready);
  ::WaitForSingleObject(a->quit, INFINITE);
  ::DestroyWindow(a->hwnd);
  return 0;
}

TEST(Subclass, RefusesWindowsOfOtherThreadsAndBadHandles) {
  PingCounter p(1);
  EXPECT_FALSE(p.SubclassWindow(nullptr));
  OtherThreadWindow other;
  HANDLE thread = ::CreateThread(nullptr, 0, &OwnWindowOnThread, &other, 0, nullptr);
  ::WaitForSingleObject(other.ready, INFINITE);
  // Read only after ready was signalled, since the other thread writes it before setting that
  // event.
  ASSERT_NE(other.hwnd, nullptr);
  EXPECT_FALSE(p.SubclassWindow(other.hwnd));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ::SetEvent(other.quit);
  ::WaitForSingleObject(thread, INFINITE);
  ::CloseHandle(thread);
  ::CloseHandle(other.ready);
  ::CloseHandle(other.quit);
}

// Exceptions never leave a window procedure.
class ThrowingWindow : public wl::CWindowObject {
 public:
  WL_BEGIN_MSG_MAP(ThrowingWindow)
    WL_MESSAGE_HANDLER(kThrow, OnThrow)
    WL_MESSAGE_HANDLER(WM_GETTEXTLENGTH, OnThrow)
  WL_END_MSG_MAP()
  LRESULT OnThrow(UINT, WPARAM wParam, LPARAM, BOOL&) {
    // An int is not a std::exception, so this checks that other thrown types are contained as
    // well.
    if (wParam == 1) throw 42;
    throw std::runtime_error("handler failed");
  }
  // Throws when the window is already gone, which checks that the hook is guarded like the
  // handlers.
  void OnFinalMessage(HWND) override { throw std::logic_error("hook failed"); }
};

std::vector<std::wstring> g_logged;
// Copies the line, so the entry does not depend on how long the caller's buffer lives.
void CollectLog(const wchar_t* line) { g_logged.push_back(line); }

// Is called from DispatchMessageW, so without the guard the exception would pass through system
// code.
void CALLBACK ThrowingTimer(HWND, UINT, UINT_PTR, DWORD) { throw std::runtime_error("timer"); }

TEST(Exceptions, AreContainedAndAnsweredAsUnhandled) {
  g_logged.clear();
  wl::SetLayerLogSink(&CollectLog);
  ThrowingWindow w;
  ASSERT_NE(w.Create(HWND_MESSAGE, nullptr, L"abc"), nullptr);
  EXPECT_EQ(::SendMessageW(w.m_hWnd, kThrow, 0, 0), 0);
  EXPECT_EQ(::SendMessageW(w.m_hWnd, kThrow, 1, 0), 0);
  // The default processing answered instead of the failing handler.
  EXPECT_EQ(::SendMessageW(w.m_hWnd, WM_GETTEXTLENGTH, 0, 0), 3);
  // One line for each of the three sends whose handler threw.
  ASSERT_EQ(g_logged.size(), 3u);
  EXPECT_NE(g_logged[0].find(L"handler failed"), std::wstring::npos) << g_logged[0];

  // A timer procedure through the guard.
  UINT_PTR timer = ::SetTimer(nullptr, 0, 1, wl::GuardedTimerProc<&ThrowingTimer>);
  MSG msg;
  DWORD start = ::GetTickCount();
  // Ends as soon as the timer's line is logged; the limit of five seconds turns a timer that never
  // fires into a failed test instead of a hang.
  while (g_logged.size() < 4 && ::GetTickCount() - start < 5000) {
    if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      ::DispatchMessageW(&msg);
    else
      ::Sleep(1);
  }
  ::KillTimer(nullptr, timer);
  // Must hold before index 3 is read below.
  ASSERT_GE(g_logged.size(), 4u);
  EXPECT_NE(g_logged[3].find(L"timer"), std::wstring::npos);

  w.Destroy();  // the final-message hook throws too
  EXPECT_EQ(w.m_hWnd, nullptr);
  // The hook's line is the latest one, whatever number of timer lines came before it.
  EXPECT_NE(g_logged.back().find(L"hook failed"), std::wstring::npos);
  wl::SetLayerLogSink(nullptr);
}

}  // namespace
