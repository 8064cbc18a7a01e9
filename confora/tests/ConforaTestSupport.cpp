/*
 * Gives a test private registry roots for the life of one object, and lets it write and read text
 * there through Confora's own registry functions. The constructor moves the roots and the
 * destructor puts them back, so a root passed to the helpers in between leads to the test's keys.
 */
#include "ConforaTestSupport.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include "confora/RegistrySteps.h"
#include "kit/Handles.h"

RedirectedRegistry::RedirectedRegistry() {
  static int s_counter = 0;
  // The process id and the counter keep two test processes, or two objects in one process, from
  // sharing keys.
  m_base = L"Software\\FolianVespTests\\Confora" + std::to_wstring(GetCurrentProcessId()) + L"_" +
           std::to_wstring(++s_counter);
  const HKEY roots[3] = {HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER};
  const wchar_t* names[3] = {L"\\classes", L"\\machine", L"\\user"};
  // All three keys are opened before any root moves: the user root is redirected last.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, (m_base + names[i]).c_str(), 0,
                                             nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_keys[i],
                                             nullptr));
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ERROR_SUCCESS, RegOverridePredefKey(roots[i], m_keys[i]));
}

RedirectedRegistry::~RedirectedRegistry() {
  const HKEY roots[3] = {HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER};
  // The roots go back first; otherwise the delete below would look for m_base inside the
  // redirected user key.
  for (int i = 0; i < 3; ++i) RegOverridePredefKey(roots[i], nullptr);
  for (HKEY& key : m_keys) kit::CRegKey owned(key);
  SHDeleteKeyW(HKEY_CURRENT_USER, m_base.c_str());
}

BOOL TableSettings::GetInt(WORD group, WORD index, int* out) {
  auto found = values.find(ZQSettingId(group, index));
  if (found == values.end()) return FALSE;
  *out = found->second;
  return TRUE;
}

std::wstring Value(HKEY root, const std::wstring& key, const wchar_t* name) {
  DWORD type = 0;
  std::vector<BYTE> data;
  // The raw read comes first to tell a missing value from one that holds empty text.
  if (!confora::ReadRaw(root, key, name, &type, &data)) return L"<absent>";
  return confora::ReadText(root, key, name);
}

void Put(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& text) {
  confora::RegistrySteps steps;
  steps.SetText(root, key, name, text);
  EXPECT_EQ(0, steps.Failures());
}

bool HasKey(HKEY root, const std::wstring& key) { return confora::KeyExists(root, key); }
