/*
 * Translates setting ids into the group and index of the settings manager, and keeps the live
 * hot-key table and the system-wide registrations. Constructing a CSettingBiz resets the table to
 * the built-in keys and makes that object the shared instance; LoadHotkeys then lays the stored
 * keys over it. Registration needs SetHotkeyWindow first and is a separate step,
 * RegisterGlobalHotkeys.
 */
#include "app/SettingBiz.h"

#include <cwctype>

#include "ZvTrakLog.h"

const UiSettingKey kUiSettingKeys[kUiSettingKeyCount] = {
    {1, 1, 1},   {1, 2, 2},   {1, 10, 3},  {1, 11, 4},  {1, 14, 5},  {1, 15, 6},
    {1, 19, 7},  {1, 20, 8},  {1, 5, 9},   {1, 7, 10},  {1, 8, 11},  {1, 22, 12},
    {1, 23, 13}, {1, 24, 14}, {1, 25, 15}, {2, 27, 16}, {2, 28, 17}, {2, 29, 18},
    {2, 30, 19}, {3, 35, 20}, {3, 36, 21}, {3, 37, 22}, {3, 38, 23}, {3, 39, 24},
    {3, 40, 25}, {3, 41, 26}, {3, 42, 27}, {3, 43, 28}, {3, 44, 29}, {3, 46, 30},
    {3, 47, 31}, {3, 48, 32}, {3, 49, 33}, {3, 50, 34}, {3, 45, 35}, {3, 51, 36},
};

// Null for an unknown id, which the getters and setters turn into FALSE.
const UiSettingKey* FindUiSettingKey(int uiId) {
  for (const UiSettingKey& key : kUiSettingKeys) {
    if (key.uiId == uiId) return &key;
  }
  return nullptr;
}

namespace {

CSettingBiz* g_instance = nullptr;
HWND g_hotkeyWindow = nullptr;
SettingMessageBoxFn g_messageBox = nullptr;

int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  return g_messageBox ? g_messageBox(owner, text, caption, type)
                      : MessageBoxW(owner, text, caption, type);
}

}  // namespace

void OverrideSettingMessageBox(SettingMessageBoxFn box) { g_messageBox = box; }

// If the manager cannot be created the object still works as the instance: reads and writes return
// FALSE and the built-in keys stay in force.
CSettingBiz::CSettingBiz() {
  const HRESULT hr = m_conf.CreateInstance(1025);
  if (FAILED(hr)) TrakLog(L"settings: the settings manager cannot be created (0x%08lX)", hr);
  ResetHotkeyTables();
  g_instance = this;
}

CSettingBiz::CSettingBiz(IZQConfMgr* conf) : m_conf(conf) {
  ResetHotkeyTables();
  g_instance = this;
}

CSettingBiz::~CSettingBiz() {
  m_conf.Release();
  // A newer object may have taken over as the instance, and destroying an older one must not clear
  // it.
  if (g_instance == this) g_instance = nullptr;
}

CSettingBiz* CSettingBiz::Instance() { return g_instance; }

BOOL CSettingBiz::GetInt(int uiId, int* out) {
  const UiSettingKey* key = FindUiSettingKey(uiId);
  if (!key || !m_conf) return FALSE;
  return m_conf->GetInt(key->group, key->index, out);
}

BOOL CSettingBiz::GetString(int uiId, IZVString* out) {
  const UiSettingKey* key = FindUiSettingKey(uiId);
  if (!key || !m_conf) return FALSE;
  return m_conf->GetString(key->group, key->index, out);
}

BOOL CSettingBiz::SetInt(int uiId, int value) {
  const UiSettingKey* key = FindUiSettingKey(uiId);
  if (!key || !m_conf) return FALSE;
  return m_conf->SetInt(key->group, key->index, value);
}

BOOL CSettingBiz::SetString(int uiId, IZVString* value) {
  const UiSettingKey* key = FindUiSettingKey(uiId);
  if (!key || !m_conf) return FALSE;
  return m_conf->SetString(key->group, key->index, value);
}

// Returns a reference into the live table, so writing to it changes what a key press runs. An
// unknown command gets the last record, the none record, and callers must test for that before
// writing.
HotkeyItem& CSettingBiz::FindHotkey(int command) {
  for (HotkeyItem& item : kDefaultHotkeys) {
    if (item.command == command) return item;
  }
  return kDefaultHotkeys[kDefaultHotkeyCount - 1];
}

// Replaces the whole record and, unlike FindHotkey, reports an unknown command with false.
bool CSettingBiz::UpdateHotkey(const HotkeyItem& item) {
  if (item.command == kNoneHotkeyCommand) return false;
  for (HotkeyItem& record : kDefaultHotkeys) {
    if (record.command == item.command) {
      record = item;
      return true;
    }
  }
  return false;
}

int CSettingBiz::CommandFromKey(int vk) {
  // The high bit of GetKeyState says that the key is down.
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
  return CommandFromKeyState(vk, ctrl, shift, alt);
}

// Returns 0 for a null value and 1 otherwise, even when the registration fails. In that case the
// user is told and the table still takes the new keys.
int CSettingBiz::SetHotkey(const HotkeyValue* value) {
  if (!value) return 0;
  HotkeyItem& record = FindHotkey(value->command);
  // Without a hot-key window a registration would go to the thread and block the window's own
  // registration later: nothing is registered until the window exists.
  if (value->global == 1 && g_hotkeyWindow) {
    // The command number is the registration's id, so the old combination is released before the
    // new one is requested.
    UnregisterHotKey(g_hotkeyWindow, value->command);
    if (!RegisterHotKey(g_hotkeyWindow, value->command,
                        HotkeyModifiers(value->ctrl, value->shift, value->alt), value->vk)) {
      TrakLog(L"settings: hot key %d cannot be registered (%lu)", value->command, GetLastError());
      ShowMessageBox(nullptr, L"此系统热键不能注册!", L"提示框", MB_OK);
    }
  }
  // The none record stands for every missing command: it never takes keys, or those keys
  // would run command 300.
  if (record.command == kNoneHotkeyCommand) return 1;
  record.ctrl = value->ctrl;
  record.shift = value->shift;
  record.alt = value->alt;
  record.vk = value->vk;
  return 1;
}

// Covers commands from kFirstGlobalHotkeyCommand up to, but not including,
// kGlobalHotkeyCommandEnd. A refused registration is passed over silently here, unlike in
// SetHotkey.
int CSettingBiz::RegisterGlobalHotkeys(bool on) {
  if (!g_hotkeyWindow) return 1;
  for (const HotkeyItem& item : kDefaultHotkeys) {
    if (item.command < kFirstGlobalHotkeyCommand || item.command >= kGlobalHotkeyCommandEnd)
      continue;
    if (on) {
      RegisterHotKey(g_hotkeyWindow, item.command, HotkeyModifiers(item.ctrl, item.shift, item.alt),
                     item.vk);
    } else {
      UnregisterHotKey(g_hotkeyWindow, item.command);
    }
  }
  return 1;
}

// Changes the table only and registers nothing. A setting that cannot be read or names an unknown
// command leaves the built-in keys in place.
void CSettingBiz::LoadHotkeys() {
  if (!m_conf) return;
  for (int uiId = kUiFirstHotkey; uiId <= kUiLastHotkey; ++uiId) {
    CZVPtr<IZVString> text;
    if (FAILED(text.CreateInstance(3)) || !GetString(uiId, text.p)) continue;
    const HotkeyValue value = ParseHotkeyText(text->GetString());
    HotkeyItem& record = FindHotkey(value.command);
    if (record.command == kNoneHotkeyCommand) continue;
    record.ctrl = value.ctrl;
    record.shift = value.shift;
    record.alt = value.alt;
    record.vk = value.vk;
  }
}

void CSettingBiz::SetHotkeyWindow(HWND window) { g_hotkeyWindow = window; }

HWND CSettingBiz::HotkeyWindow() { return g_hotkeyWindow; }

namespace {

// Looks at an optional sign and the first digit: "-5" passes, "-" does not.
bool IsNumber(const std::wstring& piece) {
  std::size_t i = 0;
  if (i < piece.size() && (piece[i] == L'-' || piece[i] == L'+')) ++i;
  return i < piece.size() && iswdigit(piece[i]);
}

}  // namespace

// "10,20,300,400" fills left, top, right and bottom in that order. All pieces are checked before
// the first is stored, so a false result leaves the rectangle unchanged.
bool ParseWindowPosText(const wchar_t* text, RECT* out) {
  const std::vector<std::wstring> pieces = SplitText(text, L',');
  if (!out || pieces.size() != 4) return false;
  for (const std::wstring& piece : pieces) {
    if (!IsNumber(piece)) return false;
  }
  out->left = _wtoi(pieces[0].c_str());
  out->top = _wtoi(pieces[1].c_str());
  out->right = _wtoi(pieces[2].c_str());
  out->bottom = _wtoi(pieces[3].c_str());
  return true;
}

// Tries the stored text first and the default second; false means that neither gave four numbers.
bool ReadWindowPosSetting(RECT* out) {
  CSettingBiz* biz = CSettingBiz::Instance();
  if (!out || !biz || !biz->ConfMgr()) return false;
  const UiSettingKey* key = FindUiSettingKey(kUiWindowPos);
  CZVPtr<IZVString> text;
  if (FAILED(text.CreateInstance(3))) return false;
  if (biz->GetString(kUiWindowPos, text.p) && ParseWindowPosText(text->GetString(), out))
    return true;
  // A damaged text reads as the default placement.
  text->SetString(nullptr);
  return biz->ConfMgr()->GetDefaultString(key->group, key->index, text.p) &&
         ParseWindowPosText(text->GetString(), out);
}
