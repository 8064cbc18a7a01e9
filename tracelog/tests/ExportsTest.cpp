/*
 * Checks that the export hands out the same controller twice and that, before Init, Log is refused
 * while TrakLog simply returns.
 */
#include <gtest/gtest.h>

#include "ZvTrakLog.h"

TEST(TrakExports, ControllerIsOneObjectAndLogsNothingBeforeInit) {
  ILogController* a = nullptr;
  ILogController* b = nullptr;
  ASSERT_EQ(GetLogController(&a), S_OK);
  ASSERT_EQ(GetLogController(&b), S_OK);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  BSTR tag = SysAllocString(L"");
  BSTR text = SysAllocString(L"x");
  EXPECT_EQ(a->Log(32, tag, text), ZVTRAK_E_NOT_INIT);
  SysFreeString(tag);
  SysFreeString(text);
  TrakLog(L"%s %d", L"before init", 1);
}
