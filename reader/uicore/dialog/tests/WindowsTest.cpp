// The host windows' company: drop targets and OLE, the posted delete request, the layered
// companion window, message filters, frame messages and floating windows built from layouts.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DialogTestSupport.h"
#include "TestHost.h"
#include "bk/KeyTable.h"
#include "dialog/BkTransRealLayer.h"
#include "dialog/FloatingHost.h"
#include "dialog/HostServices.h"
#include "effects/FrameTimer.h"
#include "winlayer/ComObject.h"
#include "winlayer/UiModule.h"

using dlgtest::ThemeFolder;

namespace {

// Raised and lowered by the target's constructor and destructor, so 0 proves that the last
// reference was released, OLE's included.
int g_liveTargets = 0;
int g_registered = 0;

// A drop target that counts its lives: OLE holds references once registered, so it lives on
// until the window is revoked and every holder let go.
class CCountingTarget : public wl::CComRoot, public IDropTarget, public IBkDropTarget {
 public:
  WL_BEGIN_COM_MAP(CCountingTarget)
  WL_COM_INTERFACE(IDropTarget)
  WL_END_COM_MAP()
  CCountingTarget() {
    ++g_liveTargets;
    // RegisterDragDrop needs OLE initialised on the calling thread. The result is kept because
    // each successful OleInitialize must be balanced by one OleUninitialize, and a failed one by
    // none.
    m_ole = SUCCEEDED(::OleInitialize(nullptr));
  }
  ~CCountingTarget() {
    --g_liveTargets;
    if (m_ole) ::OleUninitialize();
  }
  BOOL Register(HWND window) override {
    // Counts the attempts, before the outcome is known; whether OLE accepted the window is checked
    // in the test by a second registration.
    ++g_registered;
    m_window = window;
    return SUCCEEDED(::RegisterDragDrop(window, this));
  }
  HRESULT DoDrag(const BkDragRecord*) override { return E_FAIL; }
  void Arm(int x, int y) override { armed = POINT{x, y}; }
  void Disarm() override { ++disarms; }
  const FORMATETC* GetFormatEtc() override { return nullptr; }
  BkFileList* GetDroppedFiles() override { return nullptr; }
  void GetDropPoint(POINT* out) override { *out = POINT{0, 0}; }
  void GetDragStart(POINT* out) override { *out = armed; }
  BkDragRecord* GetDragRecord() override { return &record; }
  // Revoking makes OLE drop its reference. The window is then forgotten, so a second call is
  // counted but does not revoke again.
  void Revoke() override {
    ++revokes;
    if (m_window) ::RevokeDragDrop(m_window);
    m_window = nullptr;
  }
  STDMETHOD(DragEnter)(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
  STDMETHOD(DragOver)(DWORD, POINTL, DWORD*) override { return S_OK; }
  STDMETHOD(DragLeave)() override { return S_OK; }
  STDMETHOD(Drop)(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
  // Starts outside any client area, so the 70 read in the test can only come from a call to Arm.
  POINT armed{-1, -1};
  int disarms = 0, revokes = 0;
  BkDragRecord record{};

 private:
  bool m_ole = false;
  HWND m_window = nullptr;
};

// Replaces just the drop target and the theme directory; tab orders still come from the services
// that were current when this object was made. It must therefore be constructed before it is
// installed, or it would forward to itself.
class CCountingServices : public IBkHostServices {
 public:
  explicit CCountingServices(const std::wstring& dir) : m_dir(dir), m_core(BkHostServices()) {}
  std::wstring GetThemeDirectory() override { return m_dir; }
  IBkTaborder* NewTaborder(IBkWnd* owner) override { return m_core.NewTaborder(owner); }
  IBkDropTarget* NewDropTarget(IBkDropContainer*) override {
    wl::CComInstance<CCountingTarget>* t = nullptr;
    wl::CComInstance<CCountingTarget>::CreateInstance(&t);
    // A bare pointer without a reference of its own: it can be used only while the dialog still
    // holds the target.
    last = t;
    return t;
  }
  void ReleaseDropTarget(IBkDropTarget* target) override {
    ++releases;
    // The downcast holds because every target given out by NewDropTarget above is a
    // CCountingTarget. It lets go of one reference, and the object dies only if OLE has let go
    // too.
    static_cast<CCountingTarget*>(target)->Release();
  }
  CCountingTarget* last = nullptr;
  int releases = 0;

 private:
  std::wstring m_dir;
  IBkHostServices& m_core;
};

const char kLayout[] =
    "<div width=\"200\" height=\"100\"><ctl id=\"1\" pos=\"0,0,50,50\"/>"
    "<div id=\"2\" pos=\"60,0,160,60\"><ctl id=\"3\" pos=\"0,0,20,20\"/></div></div>";

TEST(DropTarget, IsRegisteredRevokedAndReleasedOnRecreationAndDestruction) {
  ThemeFolder theme;
  theme.Write(L"drop.xml", kLayout);
  CCountingServices services(theme.Path());
  SetBkHostServices(&services);
  // The counters are globals, so they are cleared before the first dialog is built.
  g_liveTargets = g_registered = 0;
  {
    // The inner block destroys the dialog while the services are still installed, so the second
    // release can be counted after it.
    CBkDialog dialog;
    HWND first = dialog.CreateFromXml(L"drop.xml", nullptr);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1, g_registered);
    EXPECT_EQ(1, g_liveTargets);
    // Registered for real: OLE refuses a second registration of the window.
    EXPECT_EQ(DRAGDROP_E_ALREADYREGISTERED, ::RegisterDragDrop(first, services.last));
    // The controls reach the dialog's target; a press arms it and a release disarms it.
    EXPECT_EQ(static_cast<IBkDropTarget*>(services.last),
              dialog.FindChildById(3)->GetBkDropTarget());
    ::SendMessageW(first, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(70, 5));
    // The press at 70,5 lies in the inner div, which spans 60 to 160; the target gets the point in
    // the dialog's client coordinates, not relative to that div.
    EXPECT_EQ(70, services.last->armed.x);
    ::SendMessageW(first, WM_LBUTTONUP, 0, MAKELPARAM(70, 5));
    EXPECT_EQ(1, services.last->disarms);

    // Building again on the same dialog replaces its window. The old target must be revoked and
    // released, which leaves one live target: that of the new window.
    HWND second = dialog.CreateFromXml(L"drop.xml", nullptr);
    ASSERT_NE(nullptr, second);
    EXPECT_FALSE(::IsWindow(first));
    EXPECT_EQ(1, services.releases);
    EXPECT_EQ(1, g_liveTargets);  // the first one is gone: revoked, then let go
  }
  EXPECT_EQ(2, services.releases);
  EXPECT_EQ(0, g_liveTargets);
  // The services object is a local, so it has to be uninstalled before it goes out of scope.
  SetBkHostServices(nullptr);
}

// A container whose children can be let go of by code, as lists and trees do.
class CLooseDiv : public CBkDiv {
 public:
  const char* GetClass() override { return "loosediv"; }
  BOOL IsClass(const char* tag) override { return IsAttributeName("loosediv", tag); }
  // Takes the child out of the list and nothing more: it is not released and its parent key is
  // left as it was, which is the state the delete request looks for. The index is not checked, and
  // the caller must see to the returned control.
  CBkWnd* Unlink(int index) {
    CBkWnd* c = m_children[static_cast<size_t>(index)];
    m_children.erase(m_children.begin() + index);
    return c;
  }
};

// Has a tag of its own so that its creator's free count moves only with these cells and not with
// the other test controls.
class CCell : public bktest::CTestControl {
 public:
  const char* GetClass() override { return "cell"; }
};
// Kept so the tests can read FreeCount(), which shows whether a control went back to its creator.
bktest::CTestCreator<CCell>* g_cells = nullptr;

struct DeleteCase {
  const char* name;
  bool unlink;       // the container let go of the control first
  // With 1, the message names a key other than the one the control remembers as its parent's.
  int parentOffset;  // added to the right parent key
  bool unknownKey;
  bool given;        // the control goes back to its creator
};

// Both suites call this, in whichever order they run. The HasTag checks keep the first creators,
// so g_cells goes on pointing to the one that is registered.
void RegisterDeleteCreators() {
  bktest::RegisterTestCreators();
  if (!CBkObjectPool::Instance().HasTag("loosediv"))
    CBkObjectPool::Instance().Register(new bktest::CTestCreator<CLooseDiv>("loosediv"));
  if (!CBkObjectPool::Instance().HasTag("cell")) {
    g_cells = new bktest::CTestCreator<CCell>("cell");
    CBkObjectPool::Instance().Register(g_cells);
  }
}

class DeleteControl : public ::testing::TestWithParam<DeleteCase> {
 protected:
  static void SetUpTestSuite() { RegisterDeleteCreators(); }
};

class DeleteOrphan : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterDeleteCreators(); }
};

TEST_P(DeleteControl, ActsOnlyOnAControlItsContainerLetGoOf) {
  ThemeFolder theme;
  theme.Write(L"loose.xml",
              "<div width=\"100\" height=\"100\"><loosediv id=\"1\" pos=\"0,0,100,100\">"
              "<cell id=\"2\" pos=\"0,0,10,10\"/><cell id=\"3\" pos=\"0,20,10,30\"/></loosediv></div>");
  CBkDialog dialog;
  HWND w = dialog.CreateFromXml(L"loose.xml", nullptr);
  ASSERT_NE(nullptr, w);
  auto* loose = static_cast<CLooseDiv*>(dialog.FindChildById(1));
  CBkWnd* cell = dialog.FindChildById(2);
  int key = cell->GetKey();
  // Compared as a difference, since the creator outlives the single test and may already have free
  // cells from earlier cases.
  size_t freeBefore = g_cells->FreeCount();
  // Index 0 is the cell with id 2, the first child in the layout.
  if (GetParam().unlink) loose->Unlink(0);
  LPARAM target = GetParam().unknownKey ? 999999 : key;
  ::PostMessageW(w, MessageDeleteControl, static_cast<WPARAM>(loose->GetKey() + GetParam().parentOffset),
                 target);
  dlgtest::Pump();
  EXPECT_EQ(GetParam().given ? freeBefore + 1 : freeBefore, g_cells->FreeCount());
  if (!GetParam().unlink) EXPECT_EQ(2, loose->GetChildCount());
  // Still there for the creator, which frees it at its end: never deleted behind it.
  EXPECT_EQ(cell, FindBkWndByKey(key));
  // Here the container has let go and the request was refused, so nobody would return the cell.
  // The test does it by hand, releasing it and then recycling it into the pool.
  if (GetParam().unlink && !GetParam().given) {
    cell->Release();
    CBkObjectPool::Instance().Recycle(cell);
  }
}

// A control that outlived its container (made by code and deleted) is given back too.
TEST_F(DeleteOrphan, GivesBackAControlWhoseContainerIsGone) {
  ThemeFolder theme;
  theme.Write(L"gone.xml", "<div width=\"100\" height=\"100\"/>");
  CBkDialog dialog;
  HWND w = dialog.CreateFromXml(L"gone.xml", nullptr);
  ASSERT_NE(nullptr, w);
  // Made with new rather than by the pool, so the test can really delete it and leave its key
  // without an object.
  auto* box = new CLooseDiv();
  dialog.AppendChild(box);
  CBkWnd* cell = CBkObjectPool::Instance().CreateByTag("cell");
  ASSERT_NE(nullptr, cell);
  box->AppendChild(cell);
  // Both keys are read now, as the box can no longer be asked after its deletion.
  const int boxKey = box->GetKey(), key = cell->GetKey();
  // The cell leaves the list first, so releasing the box cannot reach it; the dialog then detaches
  // the box, so it keeps no pointer to a deleted child.
  box->Unlink(0);
  dialog.DetachChild(box);
  box->Release();
  delete box;
  // Makes sure the key names nothing any more; otherwise the later messages would test the case of
  // a living container.
  ASSERT_EQ(nullptr, FindBkWndByKey(boxKey));
  size_t freeBefore = g_cells->FreeCount();
  // A parent key of 0 names no container: a root, or a control already given back.
  ::PostMessageW(w, MessageDeleteControl, 0, key);
  dlgtest::Pump();
  EXPECT_EQ(freeBefore, g_cells->FreeCount());
  ::PostMessageW(w, MessageDeleteControl, static_cast<WPARAM>(boxKey), key);
  dlgtest::Pump();
  EXPECT_EQ(freeBefore + 1, g_cells->FreeCount());
  EXPECT_EQ(0, cell->GetParentKey());  // reset by its creator
  // Asked again, it is no longer the gone container's: nothing more happens.
  ::PostMessageW(w, MessageDeleteControl, static_cast<WPARAM>(boxKey), key);
  dlgtest::Pump();
  EXPECT_EQ(freeBefore + 1, g_cells->FreeCount());
}

// Only the first row meets every condition: unlinked, the right parent key and a known control.
// The other rows each break one of them, and the free count must then stay unchanged.
INSTANTIATE_TEST_SUITE_P(Table, DeleteControl,
                         ::testing::Values(DeleteCase{"LetGo", true, 0, false, true},
                                           DeleteCase{"StillAChild", false, 0, false, false},
                                           DeleteCase{"OtherParent", true, 1, false, false},
                                           DeleteCase{"UnknownKey", true, 0, true, false}),
                         [](const ::testing::TestParamInfo<DeleteCase>& i) {
                           return std::string(i.param.name);
                         });

TEST(Companion, FollowsTheDialogAndTakesItsNativeChildren) {
  ThemeFolder theme;
  theme.Write(L"layer.xml",
              "<div width=\"120\" height=\"80\" layer-trans=\"1\" layer-trans-color=\"FF00FF\">"
              "<ctl id=\"1\" pos=\"0,0,10,10\"/></div>");
  CBkDialog dialog;
  HWND w = dialog.CreateFromXml(L"layer.xml", nullptr);
  // The layer comes from the layer-trans attribute of the root, so these checks stop the test
  // before a null companion is used.
  ASSERT_NE(nullptr, w);
  ASSERT_NE(nullptr, dialog.GetLayer());
  HWND layer = dialog.GetLayer()->m_hWnd;
  ASSERT_NE(nullptr, layer);
  EXPECT_EQ(layer, dialog.FindChildById(1)->GetLayerHwnd());
  // Being owned by the dialog's window keeps the companion above it and makes the system destroy
  // it together with that window.
  EXPECT_EQ(w, ::GetWindow(layer, GW_OWNER));
  DWORD ex = static_cast<DWORD>(::GetWindowLongW(layer, GWL_EXSTYLE));
  EXPECT_TRUE(ex & WS_EX_LAYERED);
  EXPECT_TRUE(ex & WS_EX_NOACTIVATE);
  DWORD style = static_cast<DWORD>(::GetWindowLongW(layer, GWL_STYLE));
  EXPECT_EQ(0u, style & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX));
  EXPECT_EQ(RGB(255, 0, 255), dialog.GetLayer()->GetColorKey());
  COLORREF key = 0;
  DWORD flags = 0;
  // The system can refuse to report these attributes for a layered window, so the values are
  // compared only when the call succeeds.
  if (::GetLayeredWindowAttributes(layer, &key, nullptr, &flags)) {
    EXPECT_EQ(RGB(255, 0, 255), key);
    EXPECT_TRUE(flags & LWA_COLORKEY);
  }
  RECT r{};
  ::GetWindowRect(layer, &r);
  // The companion is as wide as the dialog's root, and in the move below it takes the same top
  // left corner.
  EXPECT_EQ(120, r.right - r.left);
  // Moves, shows and hides with the dialog.
  ::SetWindowPos(w, nullptr, 70, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::GetWindowRect(layer, &r);
  EXPECT_EQ(70, r.left);
  EXPECT_EQ(90, r.top);
  dialog.ShowDialog(TRUE);
  EXPECT_TRUE(::IsWindowVisible(layer));
  dialog.ShowDialog(FALSE);
  EXPECT_FALSE(::IsWindowVisible(layer));
  // Closing and minimising from the system menu are swallowed.
  ::SendMessageW(layer, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(::IsWindow(layer));
  // It goes with the dialog's window.
  ::DestroyWindow(w);
  EXPECT_FALSE(::IsWindow(layer));
  EXPECT_EQ(nullptr, dialog.GetLayer());
}

TEST(Companion, ReportsALostFocusToItsOwner) {
  CBkTransRealLayer layer(RGB(0, 0, 0), 1);
  bktest::CTestOwner owner;
  layer.SetNotify(&owner);
  ASSERT_NE(nullptr, layer.Create(nullptr));
  // A second call must not make another window; it hands back the existing handle.
  EXPECT_EQ(layer.m_hWnd, layer.Create(nullptr));  // once
  // Unlike the dialog's companion in the test above, this one lacks the style.
  EXPECT_FALSE(::GetWindowLongW(layer.m_hWnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
  ::SendMessageW(layer.m_hWnd, WM_KILLFOCUS, 0, 0);
  ASSERT_EQ(1u, owner.records.size());
  EXPECT_EQ(8u, owner.records[0].code);
  EXPECT_EQ(static_cast<IBkWnd*>(&layer), owner.records[0].sender);
  EXPECT_EQ(reinterpret_cast<LRESULT>(layer.GetBrush()),
            ::SendMessageW(layer.m_hWnd, WM_CTLCOLORDLG, 0, 0));
}

// The picture a layered window hands to UpdateLayeredWindow: 0xAARRGGBB, top-down.
std::vector<DWORD> g_picture;
int g_pictureWidth = 0;
// Takes the place of UpdateLayeredWindow while SetLayeredUpdater points to it: it copies the
// source bitmap and draws nothing. TRUE is returned on both paths, so the caller takes the update
// as done.
BOOL WINAPI KeepPicture(HWND, HDC, POINT*, SIZE*, HDC source, POINT*, COLORREF, BLENDFUNCTION*,
                        DWORD) {
  DIBSECTION dib{};
  // GetObject fills a whole DIBSECTION only for a DIB section. For another bitmap there are no
  // bits to read, and the globals keep what they had.
  if (::GetObjectW(::GetCurrentObject(source, OBJ_BITMAP), sizeof(dib), &dib) != sizeof(dib) ||
      !dib.dsBm.bmBits)
    return TRUE;
  const int w = dib.dsBm.bmWidth, h = dib.dsBm.bmHeight;
  const DWORD* bits = static_cast<const DWORD*>(dib.dsBm.bmBits);
  g_pictureWidth = w;
  g_picture.assign(static_cast<size_t>(w) * h, 0);
  // The rows are stored bottom-up and are turned round here: with a height of 80, row 10 of the
  // picture is read from stored row 69.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) g_picture[static_cast<size_t>(y) * w + x] = bits[(h - 1 - y) * w + x];
  return TRUE;
}

TEST(Companion, ItsShownChildWindowsAreInALayeredOwnersPictureOpaque) {
  // The platform shows only the layered picture of the owner: native controls on the
  // companion are seen there or nowhere.
  WNDCLASSW wc{};
  wc.lpfnWndProc = &::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  // DefWindowProc erases with the class brush, which makes the child black. GDI fills leave the
  // alpha byte at 0, so the 0xFF expected in its pixels must be added when the picture is put
  // together.
  wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = L"CompanionBlackChild";
  ::RegisterClassW(&wc);
  ThemeFolder theme;
  theme.Write(L"layered.xml",
              "<div width=\"120\" height=\"80\" alpha=\"200\" crbg=\"FFFFFF\" layer-trans=\"1\"/>");
  CBkDialog dialog;
  HWND w = dialog.CreateFromXml(L"layered.xml", nullptr);
  ASSERT_NE(nullptr, w);
  ASSERT_NE(nullptr, dialog.GetLayer());
  HWND layer = dialog.GetLayer()->m_hWnd;
  // Covers x 20 to 49 and y 10 to 29, so 20,10 and 49,29 are its outermost pixels and x 50 is the
  // first column beside it.
  HWND shown = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 20, 10, 30, 20,
                                 layer, nullptr, wc.hInstance, nullptr);
  // Differs from the first child by the missing WS_VISIBLE and its place, x 70 to 99; the check at
  // 80,20 looks inside it.
  HWND hidden = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD, 70, 10, 30, 20, layer,
                                  nullptr, wc.hInstance, nullptr);
  ASSERT_TRUE(shown && hidden);
  dialog.ShowDialog(TRUE);
  g_picture.clear();
  // Swapped in for this one paint only, and put back before the ASSERT below, which could leave
  // the test early.
  BkLayeredUpdater old = SetLayeredUpdater(&KeepPicture);
  ::SendMessageW(w, WM_PAINT, 0, 0);
  SetLayeredUpdater(old);
  // Also guards the lambda: without a picture the vector is empty and indexing it would be
  // undefined.
  ASSERT_EQ(120, g_pictureWidth);
  auto at = [](int x, int y) { return g_picture[static_cast<size_t>(y) * g_pictureWidth + x]; };
  // Inside the shown child (both corners), opaque black; the hidden one and the rest are the
  // dialog's white.
  EXPECT_EQ(0xFF000000u, at(20, 10)) << std::hex << at(20, 10);
  EXPECT_EQ(0xFF000000u, at(49, 29)) << std::hex << at(49, 29);
  EXPECT_TRUE(dlgtest::Near(0xFFFFFFu, at(50, 20) & 0xFFFFFF)) << std::hex << at(50, 20);
  EXPECT_TRUE(dlgtest::Near(0xFFFFFFu, at(80, 20) & 0xFFFFFF)) << std::hex << at(80, 20);
  // An edit's change on the companion draws the owner anew.
  ::ValidateRect(w, nullptr);
  ::SendMessageW(layer, WM_COMMAND, MAKEWPARAM(5, EN_CHANGE), reinterpret_cast<LPARAM>(shown));
  // ValidateRect emptied the update region just before the notification, so a region found now was
  // caused by EN_CHANGE. GetUpdateRect returns zero when there is none.
  RECT dirty{};
  EXPECT_TRUE(::GetUpdateRect(w, &dirty, FALSE));
  ::DestroyWindow(w);
}

// A host window that records the last mouse message it got.
UINT g_mouseMessage = 0;
LPARAM g_mouseAt = 0;
LRESULT CALLBACK MouseHostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // Keeps the raw lParam, so the test can compare both packed coordinates at once; the message
  // still goes on to DefWindowProc.
  if (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) g_mouseMessage = m, g_mouseAt = lp;
  return ::DefWindowProcW(w, m, wp, lp);
}

TEST(Companion, PassesTheMouseOnItsKeyedSurfaceToTheHostBelow) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &MouseHostProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"DialogTestMouseHost";
  ::RegisterClassW(&wc);
  // A plain popup has no frame, so its client area starts at the window position 100,100.
  HWND host = ::CreateWindowExW(0, L"DialogTestMouseHost", L"", WS_POPUP, 100, 100, 200, 100,
                                nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(nullptr, host);
  CBkTransRealLayer layer;
  ASSERT_NE(nullptr, layer.Create(host));
  // Placed 5 px right of and below the host: the point comes in the host's coordinates.
  ::SetWindowPos(layer.m_hWnd, nullptr, 105, 105, 50, 50, SWP_NOZORDER | SWP_NOACTIVATE);
  for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONUP}) {
    // Cleared on each round so that the message of the round before cannot count as received.
    g_mouseMessage = 0;
    ::SendMessageW(layer.m_hWnd, message, 0, MAKELPARAM(10, 20));
    EXPECT_EQ(message, g_mouseMessage);
    // The point 10,20 on the layer is 115,125 on the screen, which is 15,25 in the host's client
    // area.
    EXPECT_EQ(MAKELPARAM(15, 25), g_mouseAt);
  }
  ::DestroyWindow(host);
}

// A native child that answers WM_GETDLGCODE as told.
LRESULT CALLBACK ChildProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // The answer is stored in the window's user data, so one class serves every row of the table.
  if (m == WM_GETDLGCODE) return static_cast<LRESULT>(::GetWindowLongPtrW(w, GWLP_USERDATA));
  return ::DefWindowProcW(w, m, wp, lp);
}

// Makes a hidden child that gives the chosen dialog code. The class is registered on the first
// call only, as registering the same name again would fail and return 0.
HWND MakeChild(HWND parent, LRESULT dlgCode) {
  static ATOM cls = 0;
  if (!cls) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &ChildProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DialogTestChild";
    cls = ::RegisterClassW(&wc);
  }
  HWND child = ::CreateWindowExW(0, L"DialogTestChild", L"", WS_CHILD, 0, 0, 20, 20, parent, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
  ::SetWindowLongPtrW(child, GWLP_USERDATA, dlgCode);
  return child;
}

struct FilterCase {
  UINT message;
  WPARAM key;
  LRESULT dlgCode;
  bool redirected;
};

class Filters : public ::testing::TestWithParam<FilterCase> {};

// Redirecting means rewriting msg.hwnd. The filter returns FALSE in every row because the message
// is not consumed: the loop still dispatches it, either to the dialog's window or to the child.
TEST_P(Filters, HandKeysOfChildrenThatDoNotWantThemToTheHost) {
  ThemeFolder theme;
  theme.Write(L"f.xml", "<div width=\"100\" height=\"50\" layer-trans=\"1\"/>");
  CBkDialog dialog;
  HWND w = dialog.CreateFromXml(L"f.xml", nullptr);
  ASSERT_NE(nullptr, w);
  // Tries a child directly on the dialog, then one on the companion, whose own filter has to reach
  // the same result.
  for (HWND parent : {w, dialog.GetLayer()->m_hWnd}) {
    HWND child = MakeChild(parent, GetParam().dlgCode);
    MSG msg{child, GetParam().message, GetParam().key, 0, 0, {0, 0}};
    if (parent == w)
      EXPECT_FALSE(dialog.PreTranslateMessage(&msg));
    else
      EXPECT_FALSE(dialog.GetLayer()->PreTranslateMessage(&msg));
    // The companion hands them to its owner, the dialog.
    EXPECT_EQ(GetParam().redirected ? w : child, msg.hwnd);
    ::DestroyWindow(child);
  }
}

// Enter is passed on for key down and key up, Tab for key down only, and a letter stays with the
// child. A child that answers DLGC_WANTALLKEYS or DLGC_WANTTAB keeps its Enter or Tab.
INSTANTIATE_TEST_SUITE_P(Table, Filters,
                         ::testing::Values(FilterCase{WM_KEYDOWN, VK_TAB, 0, true},
                                           FilterCase{WM_KEYDOWN, VK_RETURN, 0, true},
                                           FilterCase{WM_KEYDOWN, VK_ESCAPE, 0, true},
                                           FilterCase{WM_KEYUP, VK_RETURN, 0, true},
                                           FilterCase{WM_KEYUP, VK_TAB, 0, false},
                                           FilterCase{WM_KEYDOWN, 'A', 0, false},
                                           FilterCase{WM_KEYDOWN, VK_RETURN, DLGC_WANTALLKEYS, false},
                                           FilterCase{WM_KEYDOWN, VK_TAB, DLGC_WANTTAB, false}));

TEST(Filters, AreAddedToTheCurrentLoopAndLeaveItWithTheWindow) {
  ThemeFolder theme;
  theme.Write(L"f.xml", "<div width=\"100\" height=\"50\"/>");
  wl::CMsgLoop loop;
  // The loop has to be known to the module before the dialog is built, since the dialog adds its
  // filter to the current loop on creation.
  ASSERT_TRUE(wl::UiModule().AddMessageLoop(&loop));
  {
    CBkDialog dialog;
    HWND w = dialog.CreateFromXml(L"f.xml", nullptr);
    ASSERT_NE(nullptr, w);
    HWND child = MakeChild(w, 0);
    MSG msg{child, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_FALSE(loop.PreTranslateMessage(&msg));
    // FALSE alone would not show that a filter ran; the changed window handle does.
    EXPECT_EQ(w, msg.hwnd);
    ::DestroyWindow(w);
    // The child went with its parent, so its handle is only a value to compare here. It stays
    // unchanged because the dialog's filter has left the loop, although the dialog object still
    // exists.
    msg = MSG{child, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    loop.PreTranslateMessage(&msg);
    EXPECT_EQ(child, msg.hwnd);
  }
  // The loop is a local, so it is taken out of the module before it goes out of scope.
  wl::UiModule().RemoveMessageLoop();
}

TEST(FrameMessages, AnUnknownEffectIsAnsweredWithoutAction) {
  ThemeFolder theme;
  theme.Write(L"f.xml", "<div width=\"100\" height=\"50\"/>");
  CBkDialog dialog;
  HWND w = dialog.CreateFromXml(L"f.xml", nullptr);
  ASSERT_NE(nullptr, w);
  // No effect has the id 12345 here, yet the message must be answered with 1.
  EXPECT_EQ(1, ::SendMessageW(w, MessageEffectFrame, 0, 12345));
}

// A floating window of the tests: its own root container, whose window it makes when the
// layout's root is created.
class CTestFloating : public CBkDiv, public IBkFloatingHost, public wl::IMsgFilter {
 public:
  // In a destructor the call runs this class's own version, so the children, tab order and window
  // are freed before the base classes go.
  ~CTestFloating() override { DestroyFloating(); }
  void OnCreated(HWND) override {
    // The handle passed in is ignored. A window is made the first time only, with the parent from
    // SetFloatingParent and the root's size from the layout, and it is used again until
    // DestroyFloating clears it.
    if (!m_window) {
      m_window = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, m_rect.right,
                                   m_rect.bottom, m_parent, nullptr, ::GetModuleHandleW(nullptr),
                                   nullptr);
      // Recorded before SetHostHwnd below, to show which host the root had while its window was
      // being made.
      hostWhenCreated = m_host;
    }
    // The host is set before the base OnCreated runs, so that step already finds the new window.
    SetHostHwnd(m_window);
    CBkWnd::OnCreated(m_window);
  }
  CBkPanel* FloatingRoot() override { return this; }
  HWND FloatingHwnd() override { return m_window; }
  IBkTaborder* FloatingTaborder() override {
    // Made on the first request and owned by this object; after DestroyFloating has deleted it,
    // the next request makes a new one.
    if (!GetTaborderObject()) SetTaborderObject(BkHostServices().NewTaborder(this));
    return GetTaborderObject();
  }
  // Lets go of the children first, then the tab order, then the window. The pointers are cleared,
  // so the method can run on an empty object and more than once.
  void DestroyFloating() override {
    ++destroys;
    CBkPanel::Release();
    delete GetTaborderObject();
    SetTaborderObject(nullptr);
    if (m_window) ::DestroyWindow(m_window);
    m_window = nullptr;
  }
  wl::IMsgFilter* FloatingFilter() override { return this; }
  COLORREF FloatingFocusColor() override { return RGB(1, 2, 3); }
  void SetFloatingParent(HWND parent) override { m_parent = parent; }
  void OnLayoutCreated() override { ++created; }
  BOOL PreTranslateMessage(MSG*) override { return FALSE; }
  HWND m_window = nullptr;
  HWND m_parent = nullptr;
  // A marker that is neither null nor a real handle: it tells an OnCreated that never ran from one
  // that ran without a host.
  HWND hostWhenCreated = reinterpret_cast<HWND>(1);
  int destroys = 0, created = 0;
};

TEST(Floating, IsBuiltFromItsLayoutWithoutTouchingTheParent) {
  ThemeFolder theme;
  theme.Write(L"float.xml", "<div width=\"90\" height=\"40\"><ctl id=\"1\" pos=\"0,0,-0,-0\" "
                            "visible=\"1\" taborder=\"1\"/></div>");
  bktest::CTestHost parent;
  ASSERT_NE(nullptr, parent.CreateHidden(100, 100));
  CTestFloating floating;
  HWND w = CreateFloatingFromXml(&floating, L"float.xml", parent.m_hWnd);
  ASSERT_NE(nullptr, w);
  EXPECT_EQ(nullptr, floating.hostWhenCreated);
  EXPECT_EQ(1, floating.created);
  // One call even on a first build: old content is cleared before the layout is read.
  EXPECT_EQ(1, floating.destroys);
  EXPECT_EQ(parent.m_hWnd, ::GetWindow(w, GW_OWNER));
  ASSERT_NE(nullptr, floating.GetTaborderObject());
  EXPECT_EQ(RGB(1, 2, 3), floating.GetTaborderObject()->GetFocusColor());
  // The right edge given as -0 is measured from the parent's right side, so the control fills the
  // root's width of 90.
  EXPECT_EQ(90, floating.FindChildById(1)->Rect().right);
  // The controls belong to the floating window itself, not to the parent that owns it.
  EXPECT_EQ(w, floating.FindChildById(1)->GetHostHwnd());
  // Building must not ask the parent for a repaint, and the new window stays hidden until somebody
  // shows it.
  EXPECT_TRUE(parent.invalidated.empty());
  EXPECT_FALSE(::IsWindowVisible(w));
  // Enabled and disabled, its companion with it.
  CBkTransRealLayer layer;
  ASSERT_NE(nullptr, layer.Create(w));
  // Both windows start enabled, so the two checks that follow show that the call reached each of
  // them.
  EnableFloatingWindow(FALSE, w, 1, &layer);
  EXPECT_FALSE(::IsWindowEnabled(w));
  EXPECT_FALSE(::IsWindowEnabled(layer.m_hWnd));
  // With 0 as the third argument the window is enabled again while its companion stays disabled.
  EnableFloatingWindow(TRUE, w, 0, &layer);
  EXPECT_TRUE(::IsWindowEnabled(w));
  EXPECT_FALSE(::IsWindowEnabled(layer.m_hWnd));
  // A missing layout gives the current handle (none after the old window went).
  EXPECT_EQ(nullptr, CreateFloatingFromXml(&floating, L"missing.xml", parent.m_hWnd));
}

}  // namespace
