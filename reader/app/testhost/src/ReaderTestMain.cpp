// The main of the reader's window tests: the process started as the reader starts it around
// the whole test run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "apptest/ReaderTestHost.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no start-up.
  for (int i = 1; i < argc; ++i) {
    if (std::strstr(argv[i], "gtest_list_tests")) return RUN_ALL_TESTS();
  }
  int rc = 0;
  {
    apptest::ReaderTestSession session;
    if (!session.Problem().empty())
      std::fprintf(stderr, "start-up incomplete: %ls\n", session.Problem().c_str());
    rc = RUN_ALL_TESTS();
  }
  return rc;
}
