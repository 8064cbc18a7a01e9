/*
 * Turns key presses in an edit field into one stored key combination and shows it as text.
 * OnCaptureKey adds the held modifiers to the pressed key, CaptureKey stores or clears the pair in
 * m_key and m_modifiers, and ShowCombination rewrites the field from it. SetHotKey fills the same
 * pair from code and may run before the window exists; OnCreated then shows what was stored.
 */
#include "ctl/BkHotKeyCtrl.h"

namespace {

// What a captured combination shows when there is none.
const wchar_t kNone[] = L"\u65e0";

// A row matches only with exactly these modifiers: Ctrl+W and Ctrl+Shift+W need a row each, and
// Ctrl+Shift+O stays free although Ctrl+O is taken.
struct Reserved {
  bool ctrl, shift, alt;
  WORD key;
};

// Combinations the reader's own commands and the text fields use.
const Reserved kReserved[40] = {
    {true, false, false, 'O'},      {true, false, false, 'W'},      {true, true, false, 'W'},
    {true, false, false, 'P'},      {true, false, false, VK_F4},    {false, false, true, VK_F4},
    {true, false, false, 'Q'},      {false, false, false, VK_PRIOR}, {false, false, false, VK_NEXT},
    {false, false, false, VK_ESCAPE}, {true, false, false, 'C'},    {true, false, false, 'V'},
    {true, false, false, 'Z'},      {true, false, false, 'X'},      {true, false, false, 'A'},
    {false, false, false, VK_HOME}, {false, false, false, VK_END},  {false, false, false, VK_DELETE},
    {false, false, false, VK_BACK}, {false, false, false, VK_TAB},  {false, false, false, VK_LWIN},
    {false, false, false, VK_RWIN}, {false, false, false, VK_RETURN}, {false, false, false, VK_CAPITAL},
    {false, false, false, VK_MENU}, {false, false, false, VK_CONTROL}, {false, false, false, VK_SHIFT},
    {false, false, false, VK_SPACE}, {true, false, false, VK_TAB},  {false, false, false, VK_LEFT},
    {false, false, false, VK_RIGHT}, {false, false, false, VK_UP},  {false, false, false, VK_DOWN},
    {false, true, true, 'S'},       {false, false, false, VK_F1},
    // Five spare entries: key 0 never matches a pressed key.
};

// GetKeyState sets the high bit for a key that is down, which makes its SHORT result negative.
WORD HeldModifiers() {
  WORD m = 0;
  if (::GetKeyState(VK_CONTROL) < 0) m |= kHotKeyCtrl;
  if (::GetKeyState(VK_SHIFT) < 0) m |= kHotKeyShift;
  if (::GetKeyState(VK_MENU) < 0) m |= kHotKeyAlt;
  return m;
}

}  // namespace

bool IsReservedHotKey(WORD key, WORD modifiers) {
  // Without this test, key 0 with no modifiers would match the zero-filled spare rows.
  if (key == 0) return false;
  for (const Reserved& r : kReserved) {
    WORD m = (r.ctrl ? kHotKeyCtrl : 0) | (r.shift ? kHotKeyShift : 0) | (r.alt ? kHotKeyAlt : 0);
    if (r.key == key && m == modifiers) return true;
  }
  return false;
}

std::wstring LayoutKeyName(UINT vk, bool extended) {
  UINT scan = ::MapVirtualKeyW(vk, 0);
  // GetKeyNameTextW takes the extended flag in bit 24, so 0x100 added here lands on it after the
  // shift by 16.
  if (extended) scan += 0x100;
  wchar_t name[19] = {};
  ::GetKeyNameTextW(static_cast<LONG>(scan << 16), name, 19);
  return name;
}

// Modifiers come in the fixed order Ctrl, Shift, Alt, each followed by the separator, so a
// modifier without a key leaves text that ends in " + ". The empty result for no combination is
// what makes ShowCombination fall back to kNone.
std::wstring FormatHotKeyText(WORD key, WORD modifiers, const KeyNameFunc& name) {
  if (key == 0 && modifiers == 0) return std::wstring();
  std::wstring text;
  if (modifiers & kHotKeyCtrl) text += name(VK_CONTROL, false) + L" + ";
  if (modifiers & kHotKeyShift) text += name(VK_SHIFT, false) + L" + ";
  if (modifiers & kHotKeyAlt) text += name(VK_MENU, false) + L" + ";
  if (key == VK_OEM_PLUS) {
    text += L"+";
  } else if (key == VK_OEM_MINUS) {
    text += L"-";
  } else if (key) {
    // Page Up, Page Down, End, Home, the arrows, Insert and Delete share scan codes with the
    // numeric pad; without the flag the pad key's name would come back.
    bool extended = (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_INSERT || key == VK_DELETE;
    text += name(key, extended);
  }
  return text;
}

CBkHotKeyCtrl::CBkHotKeyCtrl() { m_mouseMovesToWindow = 0; }

CBkHotKeyCtrl::~CBkHotKeyCtrl() {
  if (IsWindow()) Destroy();
  m_real = nullptr;
}

void CBkHotKeyCtrl::Reset() {
  CBkEdit::Reset();
  m_key = m_modifiers = 0;
  m_mouseMovesToWindow = 0;
}

void CBkHotKeyCtrl::OnCreated(HWND host) {
  if (IsWindow()) Destroy();
  m_real = nullptr;
  CoreCreated(host);
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  if (!CreateEditWindow(ParentFor(host), style, 50)) return;
  if (m_key || m_modifiers) ShowCombination();
  SyncShown();
}

std::wstring CBkHotKeyCtrl::GetHotKeyText() {
  return FormatHotKeyText(m_key, m_modifiers, m_keyName);
}

void CBkHotKeyCtrl::ShowCombination() {
  if (!IsWindow()) return;
  std::wstring text = GetHotKeyText();
  ::SetWindowTextW(m_hWnd, L"");
  ::SetWindowTextW(m_hWnd, text.empty() ? kNone : text.c_str());
}

void CBkHotKeyCtrl::SetHotKey(WORD key, WORD modifiers) {
  m_hintShown = 0;
  // The numeric pad's plus and minus are stored under the main keyboard's codes, as CaptureKey
  // does, so FormatHotKeyText has one code for each sign.
  m_key = key == VK_ADD ? VK_OEM_PLUS : key == VK_SUBTRACT ? VK_OEM_MINUS : key;
  m_modifiers = modifiers & (kHotKeyCtrl | kHotKeyShift | kHotKeyAlt);
  ShowCombination();
}

void CBkHotKeyCtrl::CaptureKey(UINT vk, WORD held, bool systemKey) {
  m_hintShown = 0;
  // A modifier press by itself clears the combination: Ctrl, Shift, K clears twice, then stores K
  // with both modifiers held.
  if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
    m_key = m_modifiers = 0;
  } else if (systemKey && vk == VK_F10) {
    // F10 alone arrives as a system key: it is taken as it is, with what is held.
    m_key = VK_F10;
    m_modifiers = held;
  } else {
    WORD key = static_cast<WORD>(vk == VK_ADD ? VK_OEM_PLUS : vk == VK_SUBTRACT ? VK_OEM_MINUS : vk);
    // A reserved combination also drops the one stored before: after Ctrl+Shift+K, pressing Alt+F4
    // leaves none.
    if (IsReservedHotKey(key, held)) {
      m_key = m_modifiers = 0;
    } else {
      m_key = key;
      m_modifiers = held;
    }
  }
  ShowCombination();
}

// The message carries only the key, so the modifiers are read from the keyboard state. Windows
// sends WM_SYSKEYDOWN for F10 and for keys pressed while Alt is held.
LRESULT CBkHotKeyCtrl::OnCaptureKey(UINT msg, WPARAM wParam, LPARAM, BOOL&) {
  CaptureKey(static_cast<UINT>(wParam), HeldModifiers(), msg == WM_SYSKEYDOWN);
  return 1;
}
