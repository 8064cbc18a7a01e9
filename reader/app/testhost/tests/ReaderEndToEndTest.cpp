// One generated book read end to end in the stand-in main window: opened through the list of
// open books, its first page painted into the view.
#include <gtest/gtest.h>

#include <set>

#include "app/BookBiz.h"
#include "app/BookUI.h"
#include "apptest/ReaderTestHost.h"

namespace {

using apptest::ReaderTestHost;

// How many colours a rectangle of the picture holds (text on a page gives many).
size_t Colours(const ReaderTestHost::Picture& shot, const RECT& r) {
  std::set<DWORD> seen;
  for (int y = r.top; y < r.bottom; y += 2)
    for (int x = r.left; x < r.right; x += 2) seen.insert(shot.At(x, y));
  return seen.size();
}

class ReaderEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(L"", apptest::ReaderTestSession::Instance()->Problem());
    m_path = apptest::WriteNovel(L"e2e-novel.txt", 300000, apptest::BookEncoding::Utf8, 7, &m_text);
    ASSERT_FALSE(m_path.empty());
    ASSERT_NE(nullptr, m_host.Create(1000, 660));
  }
  ReaderTestHost m_host;
  std::wstring m_path;
  std::wstring m_text;
};

TEST_F(ReaderEndToEnd, OpensThroughTheListAndPaintsTheFirstPage) {
  int result = 0;
  BookBiz* book = m_host.Open(m_path, &result);
  ASSERT_NE(nullptr, book);
  EXPECT_EQ(ZQ_OPEN_OK, result);
  ASSERT_TRUE(m_host.WaitForFirstPage());
  apptest::PumpFor(300);
  EXPECT_EQ(1, book->GetCurrentPage());
  const RECT view = m_host.ViewRect();
  EXPECT_GT(view.right - view.left, 600);
  EXPECT_GT(view.bottom - view.top, 400);
  ReaderTestHost::Picture shot = m_host.Capture();
  ReaderTestHost::Save(shot, L"reader-e2e-first.bmp");
  EXPECT_GT(Colours(shot, view), 8u);
}

}  // namespace
