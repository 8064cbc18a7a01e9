/*
 * Checks how record pointers travel through posted messages: a pointer that arrives is accepted
 * only if it was issued under the same kind and not taken yet. One test calls issue and take
 * directly; the other posts through a real window and reads the queue with PeekMessageW instead of
 * dispatching.
 */
#include <gtest/gtest.h>

#include "winlayer/PostedRecords.h"

namespace {

constexpr UINT kCarry = WM_APP + 20;
enum : int { kJob = 1, kOther = 2 };

struct Job {
  int value = 0;
};

TEST(PostedRecords, OnlyARecordThisModuleIssuedIsTakenAndOnlyOnce) {
  Job issued, stranger;
  wl::IssueRecord(kJob, &issued);
  // A take under the wrong kind must not use up the entry, since the matching take further down
  // still gets the record.
  EXPECT_EQ(nullptr, wl::TakePostedRecord<Job>(kOther, reinterpret_cast<UINT_PTR>(&issued)))
      << "another kind";
  EXPECT_EQ(nullptr, wl::TakePostedRecord<Job>(kJob, reinterpret_cast<UINT_PTR>(&stranger)))
      << "never issued";
  EXPECT_EQ(nullptr, wl::TakePostedRecord<Job>(kJob, 0));
  EXPECT_EQ(nullptr, wl::TakePostedRecord<Job>(kJob, 0x10));
  EXPECT_EQ(&issued, wl::TakePostedRecord<Job>(kJob, reinterpret_cast<UINT_PTR>(&issued)));
  EXPECT_EQ(nullptr, wl::TakePostedRecord<Job>(kJob, reinterpret_cast<UINT_PTR>(&issued)))
      << "taken already";
}

TEST(PostedRecords, APostedRecordArrivesInItsSlotAndAFailedPostWithdrawsIt) {
  HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
  ASSERT_NE(nullptr, window);
  Job a, b;
  ASSERT_TRUE(wl::PostRecordAsWParam(window, kCarry, kJob, &a, 5));
  ASSERT_TRUE(wl::PostRecordAsLParam(window, kCarry, 7, kJob, &b));
  MSG msg;
  // Both posts use kCarry and arrive in posting order, so the first message carries a in wParam
  // and 5 in lParam.
  ASSERT_TRUE(::PeekMessageW(&msg, window, kCarry, kCarry, PM_REMOVE));
  EXPECT_EQ(5, msg.lParam);
  EXPECT_EQ(&a, wl::TakePostedRecord<Job>(kJob, msg.wParam));
  ASSERT_TRUE(::PeekMessageW(&msg, window, kCarry, kCarry, PM_REMOVE));
  EXPECT_EQ(7u, msg.wParam);
  EXPECT_EQ(&b, wl::TakePostedRecord<Job>(kJob, msg.lParam));
  ::DestroyWindow(window);

  // No window, or one that is gone: the sender keeps the record, nothing stays issued.
  EXPECT_FALSE(wl::PostRecordAsWParam(nullptr, kCarry, kJob, &a));
  EXPECT_FALSE(wl::PostRecordAsLParam(window, kCarry, 0, kJob, &a));
  // An entry left behind by either failed post would make this succeed.
  EXPECT_FALSE(wl::TakeRecord(kJob, &a));
}

}  // namespace
