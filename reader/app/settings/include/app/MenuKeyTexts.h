// The key texts menus show beside their items ("Ctrl+F"): taken from the hot-key table as the
// user's settings left it at every opening, so a changed key shows its new text.
#pragma once

#include <cstddef>
#include <string>

#include "app/HotkeyTables.h"

class CBkMenu;

// A menu item that shows the key of a command.
struct MenuKeyItem {
  int item;
  int command;
};

// The binding as a menu shows it: the modifiers held, in the order Ctrl, Shift, Alt, then the
// key ("Shift+Alt+L", "Ctrl+=", "F11"); empty for a binding without a key.
std::wstring HotkeyMenuText(const HotkeyItem& binding);
// The same for the command's binding in the table (empty when the table has none).
std::wstring HotkeyMenuText(int command);

// Puts the key of each listed command into its item's key text (the item's second child, a
// text) and sizes the pair: the key text as wide as its caption from the item's right margin,
// the label up to it, and the item as wide as both, so a long key widens the menu rather than
// covering its label. Items missing from the menu, or without a key text, are left alone.
void ShowMenuKeyTexts(CBkMenu* menu, const MenuKeyItem* items, std::size_t count);
template <std::size_t N>
void ShowMenuKeyTexts(CBkMenu* menu, const MenuKeyItem (&items)[N]) {
  ShowMenuKeyTexts(menu, items, N);
}
