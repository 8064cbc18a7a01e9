/*
 * Keeps the known settings in one constant array and looks a row up by number. FindSettingRow
 * packs a group and an index into one 32-bit id and walks the array from the top until a row
 * carries that id. The section can't be derived from the group: 0x10016 sits in First_Close while
 * the other group 1 rows are in Global_Setting. Nothing here writes to the array, so a returned
 * pointer stays valid as long as the module is loaded, and the caller must not free it.
 */
#include "SettingsTable.h"

// Rows 0-38 in this order; 39-55 are empty. Defaults keep their inner blanks.
const SettingRow SettingsTable[kSettingRowCount] = {
    {0x10005, L"Global_Setting", L"action_onclose", L"1"},
    {0x10006, L"Global_Setting", L"action_record_pos", L"0"},
    {0x10007, L"Global_Setting", L"action_onmin", L"1"},
    {0x10008, L"Global_Setting", L"action_auto_update", L"0"},
    {0x1000A, L"Global_Setting", L"tip_subscribe", L"1"},
    {0x1000B, L"Global_Setting", L"tip_recommend", L"1"},
    {0x1000C, L"Global_Setting", L"tip_task", L"1"},
    {0x1000D, L"Global_Setting", L"tip_wlc", L"1"},
    {0x1000E, L"Global_Setting", L"fa_pdf", L"1"},
    {0x1000F, L"Global_Setting", L"fa_txt", L"0"},
    {0x10013, L"Global_Setting", L"fa_epub", L"1"},
    {0x10014, L"Global_Setting", L"fa_chm", L"0"},
    {0x20015, L"Reading_Setting", L"read_style", L"0"},
    {0x2001A, L"Reading_Setting", L"copy_tip", L"1"},
    {0x2001B, L"Reading_Setting", L"reading_bk_color_default", L"1"},
    {0x2001C, L"Reading_Setting", L"reading_bk_color", L"F1F1F1"},
    {0x2001D, L"Reading_Setting", L"reading_bk_font_color", L"000000"},
    {0x2001E, L"Reading_Setting", L"reading_bk_border_color", L"BFB1AB"},
    {0x10016, L"First_Close", L"first_close", L"0"},
    {0x10017, L"Global_Setting", L"window_pos", L"0, 0, 0, 0"},
    {0x10019, L"Global_Setting", L"main_menu_show", L"0"},
    {0x10018, L"Global_Setting", L"main_win_zoomed", L"0"},
    {0x30023, L"Default_Hotkey", L"readbkg", L"51,1,0,0,69,0"},
    {0x30024, L"Default_Hotkey", L"navgtexpnd", L"52,0,0,0,115,0"},
    {0x30025, L"Default_Hotkey", L"narrow", L"53,1,0,0, 189,0"},
    {0x30026, L"Default_Hotkey", L"enlarge", L"54,1,0,0,187,0"},
    {0x30027, L"Default_Hotkey", L"findtext", L"55,1,0,0,70,0"},
    {0x30028, L"Default_Hotkey", L"autosize", L"56,1,0,0,48,0"},
    {0x30029, L"Default_Hotkey", L"readlsize", L"57,1,0,0,49,0"},
    {0x3002A, L"Default_Hotkey", L"widthsize", L"58,1,0,0,50,0"},
    {0x3002B, L"Default_Hotkey", L"selectarrow", L"59,0,0,1,54,0"},
    {0x3002C, L"Default_Hotkey", L"handarrow", L"60,0,0,1,51,0"},
    {0x3002E, L"Default_Hotkey", L"bookmode", L"61,0, 0,0,116,0"},
    {0x3002F, L"Default_Hotkey", L"fullscreen", L"62,0, 0,0,122,0"},
    {0x30030, L"Default_Hotkey", L"addbookmark", L"63,0, 1,1,76,0"},
    {0x30031, L"Default_Hotkey", L"clockwiserotate", L"88,1, 1,0,187,0"},
    {0x30032, L"Default_Hotkey", L"anticlockwise", L"89,1, 1,0,189,0"},
    {0x3002D, L"Default_Hotkey", L"snapshot", L"200,0,1,1,88,0"},
    {0x30033, L"Default_Hotkey", L"bosskey", L"201,0, 0,1,66,1"},
    {0, L"", L"", L""}, {0, L"", L"", L""}, {0, L"", L"", L""}, {0, L"", L"", L""},
    {0, L"", L"", L""}, {0, L"", L"", L""}, {0, L"", L"", L""}, {0, L"", L"", L""},
    {0, L"", L"", L""}, {0, L"", L"", L""}, {0, L"", L"", L""}, {0, L"", L"", L""},
    {0, L"", L"", L""}, {0, L"", L"", L""}, {0, L"", L"", L""}, {0, L"", L"", L""},
    {0, L"", L"", L""},
};

const SettingRow* FindSettingRow(unsigned group, unsigned index) {
  // Group 3 and index 0x2D give 0x3002D, the snapshot row. The masks drop the higher bits, so
  // index 0x10005 with group 0 becomes id 5 and finds nothing instead of running over into group
  // 1.
  DWORD id = ((group & 0xFFFFu) << 16) | (index & 0xFFFFu);
  // The scan has to be linear, as the rows aren't sorted by id: 0x10019 stands before 0x10018.
  for (const SettingRow& row : SettingsTable) {
    // Group 0 with index 0 forms id 0, which equals the first empty row; the test for 1 or more
    // turns that hit into null.
    if (row.id == id) return row.id >= 1 ? &row : nullptr;
  }
  return nullptr;
}
