#include "app/MenuKeyTexts.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/SettingBiz.h"
#include "bk/BkTypes.h"
#include "ctl/BkMenu.h"
#include "ctl/BkText.h"

namespace {

struct KeyName {
  int vk;
  const wchar_t* name;
};

// Keys whose caps carry a word, as menus name them.
const KeyName kKeyNames[] = {
    {VK_ESCAPE, L"Esc"},     {VK_TAB, L"Tab"},        {VK_RETURN, L"Enter"},
    {VK_SPACE, L"Space"},    {VK_BACK, L"Backspace"}, {VK_PRIOR, L"PgUp"},
    {VK_NEXT, L"PgDn"},      {VK_HOME, L"Home"},      {VK_END, L"End"},
    {VK_INSERT, L"Ins"},     {VK_DELETE, L"Del"},     {VK_LEFT, L"Left"},
    {VK_RIGHT, L"Right"},    {VK_UP, L"Up"},          {VK_DOWN, L"Down"},
    {VK_PAUSE, L"Pause"},    {VK_SNAPSHOT, L"PrtSc"}, {VK_OEM_PLUS, L"="},
    {VK_OEM_MINUS, L"-"},    {VK_ADD, L"Num +"},      {VK_SUBTRACT, L"Num -"},
    {VK_MULTIPLY, L"Num *"}, {VK_DIVIDE, L"Num /"},   {VK_DECIMAL, L"Num ."},
};

std::wstring KeyText(int vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::wstring(1, static_cast<wchar_t>(vk));
  if (vk >= VK_F1 && vk <= VK_F24) return L"F" + std::to_wstring(vk - VK_F1 + 1);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return L"Num " + std::to_wstring(vk - VK_NUMPAD0);
  for (const KeyName& k : kKeyNames)
    if (k.vk == vk) return k.name;
  // Punctuation keys: the character on the cap in the keyboard's layout.
  const UINT ch = ::MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_CHAR) & 0xFFFF;
  if (ch > L' ') return std::wstring(1, static_cast<wchar_t>(ch));
  wchar_t name[32] = {};
  if (::GetKeyNameTextW(static_cast<LONG>(::MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC) << 16), name, 32) > 0)
    return name;
  return std::wstring();
}

CBkText* KeyTextOf(CBkMenuItem* item) {
  CBkWnd* second = item ? item->GetChildAt(1) : nullptr;
  return second && second->IsClass("text") ? dynamic_cast<CBkText*>(second) : nullptr;
}

// Room between the label and the key, and the space an item keeps right of its key when it
// says none.
constexpr int kLabelGap = 16;
constexpr int kKeyRightMargin = 12;

void SetIntAttribute(CBkWnd* control, const char* name, int value) {
  char text[16];
  std::snprintf(text, sizeof(text), "%d", value);
  control->SetAttribute(name, text, 0);
}

void FitKeyText(CBkMenuItem* item, CBkText* key) {
  RECT measured{};
  if (!key->MeasureText(&measured)) return;  // not measured: the layout's places stay
  BkPosRecord keyPos{};
  key->GetPos(&keyPos);
  if (keyPos.count != 4 || !keyPos.item[0].farEdge) return;
  const int right = keyPos.item[2].farEdge ? keyPos.item[2].value : kKeyRightMargin;
  const int keyLeft = right + (measured.right - measured.left);
  keyPos.item[0].value = keyLeft;
  key->SetPos(&keyPos, FALSE);
  int labelLeft = 0;
  if (CBkWnd* label = item->GetChildAt(0)) {
    BkPosRecord labelPos{};
    label->GetPos(&labelPos);
    if (labelPos.count == 4 && labelPos.item[2].farEdge) {
      labelPos.item[2].value = keyLeft;
      label->SetPos(&labelPos, FALSE);
    }
    if (labelPos.count >= 1 && !labelPos.item[0].farEdge) labelLeft = labelPos.item[0].value;
  }
  // The menu is as wide as its widest item's label with these margins.
  SetIntAttribute(item, "text-margin-left", labelLeft);
  SetIntAttribute(item, "text-margin-right", keyLeft + kLabelGap);
}

}  // namespace

std::wstring HotkeyMenuText(const HotkeyItem& binding) {
  if (binding.vk <= 0) return std::wstring();
  const std::wstring key = KeyText(binding.vk);
  if (key.empty()) return key;
  std::wstring text;
  if (binding.ctrl) text += L"Ctrl+";
  if (binding.shift) text += L"Shift+";
  if (binding.alt) text += L"Alt+";
  return text + key;
}

std::wstring HotkeyMenuText(int command) {
  const HotkeyItem& binding = CSettingBiz::FindHotkey(command);
  if (binding.command != command) return std::wstring();
  return HotkeyMenuText(binding);
}

void ShowMenuKeyTexts(CBkMenu* menu, const MenuKeyItem* items, std::size_t count) {
  if (!menu || !items) return;
  int widest = 0;
  for (std::size_t i = 0; i < count; ++i) {
    CBkMenuItem* item = CBkMenu::FindMenuItem(menu, items[i].item, 0);
    CBkText* key = KeyTextOf(item);
    if (!key) continue;
    const std::wstring text = HotkeyMenuText(items[i].command);
    key->SetText(text.c_str());
    FitKeyText(item, key);
    widest = std::max(widest, item->GetTextWidth());
  }
  // A body of a fixed width lays its items out at that width whatever the menu measures:
  // it grows to the widest item that shows a key.
  CBkMenuBody* body = menu->GetBody();
  if (!body) return;
  BkPosRecord pos{};
  body->GetPos(&pos);
  if (pos.count == 1 && !pos.item[0].farEdge && pos.item[0].value > 0 && pos.item[0].value < widest) {
    pos.item[0].value = widest;
    body->SetPos(&pos, FALSE);
  }
}
