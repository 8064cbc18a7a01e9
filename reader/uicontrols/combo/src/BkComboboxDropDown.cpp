// The combo box's popup: a floating window holding one list. A change of the list's selection
// closes it and tells the combo box; Enter and the loss of the focus close it too.
#include <windows.h>

#include <cstring>

#include "bk/BkStyle.h"
#include "ctl/BkCombobox.h"
#include "ctl/BkList.h"
#include "dialog/BkTransRealLayer.h"
#include "glint/Xml.h"
#include "kit/Guard.h"

namespace {

int LowX(LPARAM l) { return static_cast<short>(LOWORD(l)); }
int HighY(LPARAM l) { return static_cast<short>(HIWORD(l)); }

}  // namespace

CBkComboboxDropDown::~CBkComboboxDropDown() {
  // The window goes while this object still serves its messages.
  kit::GuardedRun([this] { Discard(); });
}

HRESULT CBkComboboxDropDown::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkFloatingWindow::SetAttribute(name, value, loading);
  if (base >= 0) return base;
  if (IsAttributeName("max-height", name)) {
    m_maxHeight = BkStrToInt(value ? value : "");
    return 1;
  }
  return E_FAIL;
}

int CBkComboboxDropDown::Load(Glint::IXmlElement* element) {
  // The control's load runs OnCreated, which makes the native window under the host.
  if (!CBkWnd::Load(element)) return 0;
  CreateChildren(element->FirstChildElement());
  LayoutAtOrigin();
  return 1;
}

void CBkComboboxDropDown::OnCreated(HWND host) {
  CBkFloatingWindow::OnCreated(host);
  // The tool tips belong to the box's window: a popup that owns windows counts as a framed
  // top-level window for some window systems (Wine hands it to the window manager, which then
  // places it and makes every hiding wait for its answer).
  HWND tip = GetToolTip();
  if (tip && m_hWnd && ::GetWindow(tip, GW_OWNER) == m_hWnd)
    ::SetWindowLongPtrW(tip, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(m_parent));
}

void CBkComboboxDropDown::BuildWithoutLayout() {
  OnCreated(m_host);
  CreateChildren(nullptr);
  LayoutAtOrigin();
}

void CBkComboboxDropDown::LayoutAtOrigin() {
  WINDOWPOS wp{nullptr, nullptr, 0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top,
               SWP_SHOWWINDOW};
  Move(&wp);
}

int CBkComboboxDropDown::CreateChildren(Glint::IXmlElement* first) {
  if (!GetList()) {
    m_list = nullptr;
    CBkWnd* made = CBkObjectPool::Instance().CreateByTag("list");
    auto* list = dynamic_cast<CBkList*>(made);
    if (!list) {
      if (made) GiveBack(made);
    } else {
      list->SetNotify(this);
      AdoptChild(list);
      m_children.push_back(list);
      m_list = list;
    }
  }
  for (Glint::IXmlElement* e = first; e && m_list; e = e->NextSiblingElement()) {
    const char* tag = e->Name();
    if (tag && std::strcmp(tag, "list") == 0) m_list->Load(e);
  }
  return 1;
}

CBkList* CBkComboboxDropDown::GetList() const {
  // The window's destruction gives the children back without asking this class.
  for (CBkWnd* child : m_children)
    if (child && child == static_cast<CBkWnd*>(m_list)) return m_list;
  return nullptr;
}

bool CBkComboboxDropDown::IsItem(int index) const {
  CBkList* list = GetList();
  return list && index >= 0 && index < list->GetRowCount();
}

void CBkComboboxDropDown::Discard() {
  Destroy();
  CBkPanel::Release();
  m_list = nullptr;
}

void CBkComboboxDropDown::Reset() {
  Discard();
  CBkDiv::Reset();
  // The floating window's own settings, as a new drop-down has them.
  m_trackPressed = false;
  m_parent = nullptr;
  m_nativeCapture = false;
  m_title.clear();
  m_hideOnFocusLoss = false;
  m_tabDefault = 0;
  m_focusColor = 0xFF0000;
  m_alpha = 256;
  m_layerTrans = false;
  m_layerActive = false;
  m_layerTransColor = 0xFFFFFF;
  m_layerWindow.reset();
  m_capture = nullptr;
  m_trackMouse = false;
  m_list = nullptr;
  m_maxHeight = 0;
  m_closedByPress = false;
  m_pointerKnown = false;
  m_pointerAt = POINT{};
}

bool CBkComboboxDropDown::TakePressThatClosed(POINT* screen) {
  const bool closed = m_closedByPress;
  m_closedByPress = false;
  if (closed && screen) *screen = m_closedAt;
  return closed;
}

int CBkComboboxDropDown::OnShow(bool shown) {
  if (shown) {
    m_closedByPress = 0;
    m_pointerKnown = ::GetCursorPos(&m_pointerAt) != FALSE;
  }
  // Hidden while it held the keyboard: the keys go back to the window the box lives in.
  if (!shown && m_parent && ::IsWindow(m_parent) && ::GetFocus() == m_hWnd) ::SetFocus(m_parent);
  return CBkFloatingWindow::OnShow(shown);
}

void CBkComboboxDropDown::HideIfOpen() {
  if (IsOpen()) Hide();
}

BOOL CBkComboboxDropDown::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                               LRESULT& lResult, DWORD dwMsgMapID) {
  if (dwMsgMapID == 0) {
    bool mine = true;
    kit::GuardedRun([&] {
      switch (uMsg) {
        case WM_KEYDOWN: {
          BOOL handled = TRUE;
          OnKeyDownMessage(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam), handled);
          if (wParam == VK_RETURN) HideIfOpen();
          break;
        }
        case WM_KILLFOCUS:
          if (IsOpen() && (::GetAsyncKeyState(VK_LBUTTON) & 0x8000)) {
            m_closedByPress = true;
            ::GetCursorPos(&m_closedAt);
          }
          OnKillFocusMessage();
          HideIfOpen();
          break;
        case WM_LBUTTONUP:
          if (m_nativeCapture) {
            m_nativeCapture = false;
            ::ReleaseCapture();
          }
          CBkPanel::OnLButtonUp(static_cast<UINT>(wParam), LowX(lParam), HighY(lParam), 1);
          break;
        case WM_MOUSEMOVE: {
          // The row under the pointer shows by its hover look alone, once the pointer moves:
          // the move a popup shown under a resting pointer gets leaves the keys their row
          // (Down moves on from the chosen row, not from none).
          POINT at{LowX(lParam), HighY(lParam)};
          ::ClientToScreen(hWnd, &at);
          const bool moved = !m_pointerKnown || at.x != m_pointerAt.x || at.y != m_pointerAt.y;
          m_pointerAt = at;
          m_pointerKnown = true;
          if (moved)
            if (CBkList* list = GetList()) list->ClearSelection();
          mine = false;  // the floating window routes the move (hover, tool tips)
          break;
        }
        default:
          mine = false;
          break;
      }
    });
    if (mine) {
      lResult = 0;
      return TRUE;
    }
  }
  return CBkFloatingWindow::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}

int CBkComboboxDropDown::OnNotify(const BkNotifyRecord* record) {
  CBkList* list = GetList();
  if (!record || !list || record->code != BKN_LIST_SELCHANGED ||
      record->sender != static_cast<IBkWnd*>(list))
    return 1;
  HideIfOpen();
  const int chosen = list->GetLastSelected();
  // Empty space (-1) or an index past the rows names no item: nothing is chosen.
  if (m_owner && IsItem(chosen)) {
    BkNotifyRecord r{BKN_COMBO_SELCHANGED, 0, 0, static_cast<IBkWnd*>(this), chosen, 0};
    m_owner->OnNotify(&r);
  }
  return 1;
}
