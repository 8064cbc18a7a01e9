// A settings manager in a process where the observer class cannot be created: it works
// without broadcasts.
#include <gtest/gtest.h>

#include "CZQConfMgrImpl.h"
#include "DataTestSupport.h"

TEST(SettingsWithoutObserver, ListenersAreRefused) {
  // The component base with its own classes only, without the data library.
  HMODULE base = LoadLibraryW(L"ZVComBase.dll");
  ASSERT_NE(base, nullptr);
  wchar_t basePath[MAX_PATH] = {};
  GetModuleFileNameW(base, basePath, MAX_PATH);
  ZVGetFactory()->RegisterModules(basePath, nullptr);
  CZQConfMgrImpl* created = nullptr;
  CZVObject<CZQConfMgrImpl>::Create(&created);
  CZVPtr<IZQConfMgr> conf(created);
  ASSERT_TRUE(conf);
  EXPECT_FALSE(conf->AddListener(reinterpret_cast<HWND>(0x1234)));
  EXPECT_FALSE(conf->RemoveListener(reinterpret_cast<HWND>(0x1234)));
  CZVString text;
  EXPECT_TRUE(conf->GetDefaultString(1, 23, text.p));
  EXPECT_STREQ(text.c_str(), L"0, 0, 0, 0");
}
