// Test main of the control model: GDI+ runs for the whole test program, as the host starts it.
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 2;
  int rc = RUN_ALL_TESTS();
  Gdiplus::GdiplusShutdown(token);
  return rc;
}
