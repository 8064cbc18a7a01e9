/*
 * Checks that notifications a control sends to its parent come back to the control's own object.
 * The parent's map reflects them, the child's map lists them under wl::Reflected(...), and the
 * child's answer returns as the result of the message sent to the parent; if the child declines,
 * default processing answers. Host builds the parent and edit pair for the simpler tests, while
 * Combo adds an inner edit field that is subclassed and served by a second map.
 */
#include <gtest/gtest.h>

#include "kit/Gdi.h"
#include "winlayer/SubclassedWindow.h"
#include "winlayer/WindowObject.h"

namespace {

// The reflecting entry stands before WM_COMMAND, so menuCommands counts just the commands that
// were not handed back to a child.
class ReflectingParent : public wl::CWindowObject {
 public:
  int menuCommands = 0;
  WL_BEGIN_MSG_MAP(ReflectingParent)
    WL_REFLECT_NOTIFICATIONS()
    WL_MESSAGE_HANDLER(WM_COMMAND, OnMenuCommand)
  WL_END_MSG_MAP()
  LRESULT OnMenuCommand(UINT, WPARAM, LPARAM, BOOL&) {
    ++menuCommands;
    return 0;
  }
};

// An edit control that handles its own notifications. It owns the brush it returns for painting,
// so the object has to outlive the painting of its window.
class ColourEdit : public wl::CWindowObject {
 public:
  WL_SUPERCLASS(nullptr, L"EDIT")
  HBRUSH brush = ::CreateSolidBrush(RGB(255, 0, 0));
  bool colour = true;
  int changes = 0;
  ~ColourEdit() override { ::DeleteObject(brush); }

  WL_BEGIN_MSG_MAP(ColourEdit)
    WL_MESSAGE_HANDLER(wl::Reflected(WM_COMMAND), OnCommand)
    WL_MESSAGE_HANDLER(wl::Reflected(WM_CTLCOLOREDIT), OnColour)
  WL_END_MSG_MAP()

  LRESULT OnCommand(UINT, WPARAM wParam, LPARAM, BOOL&) {
    // The high word holds the notification code. The check is needed because an edit reports other
    // events, such as EN_UPDATE, through the same WM_COMMAND.
    if (HIWORD(wParam) == EN_CHANGE) ++changes;
    return 0;
  }
  LRESULT OnColour(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    if (!colour) {
      // Clearing the flag makes the 0 below meaningless: the answer then comes from default
      // processing.
      handled = FALSE;
      return 0;
    }
    ::SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 255));
    ::SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 0, 0));
    return reinterpret_cast<LRESULT>(brush);
  }
};

struct Host {
  ReflectingParent parent;
  ColourEdit edit;
  Host() {
    RECT rc = {50, 50, 350, 150};
    parent.Create(nullptr, &rc, L"reflect", WS_POPUP | WS_VISIBLE);
    RECT erc = {10, 10, 210, 40};
    edit.Create(parent.m_hWnd, &erc, L"", WS_CHILD | WS_VISIBLE, 0, 101);
  }
  // Destroying the parent window takes the edit window with it, and this body runs before the
  // members are destroyed, so the brush is deleted only after the edit has stopped painting.
  ~Host() { parent.Destroy(); }
};

TEST(Reflection, CommandGoesBackToTheChildThatSentIt) {
  Host h;
  ASSERT_NE(h.edit.m_hWnd, nullptr);
  ::SendMessageW(h.edit.m_hWnd, WM_CHAR, L'a', 1);  // the edit notifies EN_CHANGE
  EXPECT_EQ(h.edit.changes, 1);
  // Zero shows that the reflected command was used up by the child and did not go on to the
  // parent's own entry.
  EXPECT_EQ(h.parent.menuCommands, 0);
  // A menu command has no child: it stays with the parent.
  ::SendMessageW(h.parent.m_hWnd, WM_COMMAND, MAKEWPARAM(500, 0), 0);
  EXPECT_EQ(h.parent.menuCommands, 1);
}

TEST(Reflection, CtlColorEditReturnsTheChildsAnswerOrTheDefault) {
  Host h;
  HDC dc = ::GetDC(h.edit.m_hWnd);
  // Sent by hand with the control's handle in lParam, which names the child to reflect to. The
  // colours set by the handler stay in this DC, so the text colour can be read back afterwards.
  LRESULT brush = ::SendMessageW(h.parent.m_hWnd, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                 reinterpret_cast<LPARAM>(h.edit.m_hWnd));
  EXPECT_EQ(brush, reinterpret_cast<LRESULT>(h.edit.brush));
  EXPECT_EQ(::GetTextColor(dc), RGB(0, 0, 255));

  // Unhandled by the child: DefWindowProcW of WM_CTLCOLOREDIT answers, not 0.
  h.edit.colour = false;
  LRESULT fallback = ::SendMessageW(h.parent.m_hWnd, WM_CTLCOLOREDIT,
                                    reinterpret_cast<WPARAM>(dc),
                                    reinterpret_cast<LPARAM>(h.edit.m_hWnd));
  EXPECT_NE(fallback, 0);
  EXPECT_EQ(fallback, ::DefWindowProcW(h.edit.m_hWnd, WM_CTLCOLOREDIT,
                                       reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(h.edit.m_hWnd)));
  ::ReleaseDC(h.edit.m_hWnd, dc);
}

TEST(Reflection, ChildPaintsWithTheReflectedBrush) {
  Host h;
  ::InvalidateRect(h.edit.m_hWnd, nullptr, TRUE);
  ::UpdateWindow(h.edit.m_hWnd);
  RECT rc;
  ::GetClientRect(h.edit.m_hWnd, &rc);
  // The edit's own picture: the shared screen may hold other test programs' windows on top.
  kit::CClientDC screen(nullptr);
  kit::CMemoryDC dc(screen.Get());
  // Compatible with the screen DC and not with the memory DC: a new memory DC holds a monochrome
  // bitmap, and one made to match it could not show red.
  kit::CBitmap bitmap(::CreateCompatibleBitmap(screen.Get(), rc.right, rc.bottom));
  // Declared last and so destroyed first, because GDI does not delete a bitmap that is still
  // selected into a DC.
  kit::CSelect select(dc.Get(), bitmap.Get());
  ASSERT_TRUE(::PrintWindow(h.edit.m_hWnd, dc.Get(), PW_CLIENTONLY));
  // The field is empty, so a point near the right edge at half height shows plain background.
  COLORREF pixel = ::GetPixel(dc.Get(), rc.right - 5, rc.bottom / 2);
  EXPECT_EQ(pixel, RGB(255, 0, 0));
}

// The native combo box: the combo window in map 0, its edit field subclassed into map 1.
class Combo : public wl::CWindowObject {
 public:
  WL_SUPERCLASS(nullptr, L"COMBOBOX")
  wl::CSubclassedWindow field{this, 1};
  int selChanges = 0;
  int fieldReturns = 0;

  WL_BEGIN_MSG_MAP(Combo)
    WL_MESSAGE_HANDLER(wl::Reflected(WM_COMMAND), OnCommand)
  WL_ALT_MSG_MAP(1)
    WL_MESSAGE_HANDLER(WM_KEYDOWN, OnFieldKey)
    WL_DEFAULT_REFLECTION_HANDLER()
  WL_END_MSG_MAP()

  LRESULT OnCommand(UINT, WPARAM wParam, LPARAM, BOOL&) {
    if (HIWORD(wParam) == CBN_SELCHANGE) ++selChanges;
    return 0;
  }
  // Counts the Return key but leaves the message unhandled, so the field's own procedure still
  // gets it.
  LRESULT OnFieldKey(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    if (wParam == VK_RETURN) ++fieldReturns;
    handled = FALSE;
    return 0;
  }
};

TEST(Reflection, ComboServesItsEditFieldUnderMapOne) {
  ReflectingParent parent;
  RECT rc = {0, 0, 300, 200};
  ASSERT_NE(parent.Create(nullptr, &rc, L"combo host", WS_POPUP), nullptr);
  Combo combo;
  RECT crc = {10, 10, 200, 150};
  ASSERT_NE(combo.Create(parent.m_hWnd, &crc, L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 0, 7),
            nullptr);
  // In a CBS_DROPDOWN combo the child window is the edit field; the drop-down list is not a child
  // of the combo.
  HWND field = ::GetWindow(combo.m_hWnd, GW_CHILD);
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(combo.field.SubclassWindow(field));

  ::SendMessageW(combo.m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"one"));
  ::SendMessageW(parent.m_hWnd, WM_COMMAND, MAKEWPARAM(7, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo.m_hWnd));
  // The selection change is sent by hand in the control's name, and it arrives in map 0 through
  // the parent.
  EXPECT_EQ(combo.selChanges, 1);

  ::SendMessageW(field, WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_EQ(combo.fieldReturns, 1);
  HDC dc = ::GetDC(field);
  // Map 1 has no handler for this reflected message. Its default reflection entry has to translate
  // it back and return what DefWindowProcW gives for the original message.
  EXPECT_EQ(::SendMessageW(field, wl::Reflected(WM_CTLCOLOREDIT), reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(field)),
            ::DefWindowProcW(field, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                             reinterpret_cast<LPARAM>(field)));
  ::ReleaseDC(field, dc);
  // Takes the combo and its field along; both objects have to notice this, or they would keep dead
  // handles.
  parent.Destroy();
  EXPECT_EQ(combo.m_hWnd, nullptr);
  EXPECT_EQ(combo.field.m_hWnd, nullptr);
}

}  // namespace
