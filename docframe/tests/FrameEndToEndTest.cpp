// The reading path end to end behind a plain host window: the real modules registered as the
// reader registers them, a generated book opened through the frame, pages turned, closed, and
// opened again at the same position with the stored page tables in use.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FakeBookBiz.h"
#include "IZQFrame.h"
#include "ZQDocTypes.h"
#include "ZQErrors.h"
#include "ZVCom.h"
#include "zvtests/ProgramModules.h"
#include "zvtextgen/NovelText.h"

namespace {

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

class FrameEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(RegisterProgramModules({L"ZQDataVesp.dll", L"ZQTxtVesp.dll", L"ZQFrameVesp.dll"}));
  }
  void SetUp() override {
    m_parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_TRUE(m_parent);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    m_path = std::wstring(temp) + L"frame-e2e-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    zvtextgen::Options o;
    o.seed = GetTickCount();
    // Past one block of 500 pages: the engine stores its tables at block ends.
    o.chapters = 60;
    o.targetBytes = 2400000;
    const std::string bytes = "\xEF\xBB\xBF" + zvtextgen::ToUtf8(zvtextgen::Generate(o).text);
    HANDLE f = CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
  }
  void TearDown() override {
    DestroyWindow(m_parent);
    DeleteFileW(m_path.c_str());
  }

  // Opens the book through a new frame as the reader does and waits for its first page.
  CZVPtr<IZQFrame> OpenBook(const wchar_t* position) {
    CZVPtr<IZQFrame> frame;
    EXPECT_EQ(S_OK, frame.CreateInstance(1018));
    if (!frame) return frame;
    CZVPtr<IZVString> path, start;
    path.CreateInstance(3);
    path->SetString(m_path.c_str());
    if (position) {
      start.CreateInstance(3);
      start->SetString(position);
    }
    ZQOpenParams params = {sizeof(ZQOpenParams), nullptr, nullptr, biz.Notifier(), m_parent,
                           nullptr, start.p, nullptr, nullptr};
    biz.calls.clear();
    EXPECT_EQ(S_OK, frame->Open(path.p, &params));
    frame->SetViewRect(RECT{0, 0, 900, 700});
    frame->SetPageMode(ZQ_PAGEMODE_SINGLE);
    frame->SetActionMode(0);
    EXPECT_TRUE(PumpUntil([&] { return biz.Count("OnOpenStatistics") == 1; }));
    return frame;
  }

  HWND m_parent = nullptr;
  std::wstring m_path;
  FakeBookBiz biz;
};

TEST_F(FrameEndToEnd, ReadsClosesAndResumesWhereTheReaderLeftOff) {
  CZVPtr<IZQFrame> frame = OpenBook(nullptr);
  ASSERT_TRUE(frame);
  // Wait for the whole split (the count stays put), so the stored tables are complete.
  int pages = 0, seen = -1;
  DWORD stableSince = GetTickCount();
  ASSERT_TRUE(PumpUntil([&] {
    frame->GetPageCount(&pages);
    if (pages != seen) seen = pages, stableSince = GetTickCount();
    return GetTickCount() - stableSince > 500;
  }, 30000));
  ASSERT_GT(pages, 500);
  CZVPtr<IZVString> tables;
  tables.CreateInstance(3);
  ASSERT_EQ(S_OK, frame->GetPageInfo(tables.p));
  ASSERT_FALSE(tables->IsEmpty());
  for (int i = 0; i < 3; ++i) ASSERT_EQ(S_OK, frame->NextPage());
  ZQPosition before = {};
  ASSERT_EQ(S_OK, frame->GetPosition(&before));
  EXPECT_EQ(4, before.page);
  CZVPtr<IZVString> position;
  position.CreateInstance(3);
  ASSERT_EQ(S_OK, frame->GetPositionString(position.p, nullptr));
  const std::wstring resumeAt = position->GetString();
  ASSERT_EQ(S_OK, frame->Close());
  frame.Release();

  // The reader passes the history's progress as the start position.
  CZVPtr<IZQFrame> again = OpenBook(resumeAt.c_str());
  ASSERT_TRUE(again);
  ZQPosition after = {};
  ASSERT_EQ(S_OK, again->GetPosition(&after));
  EXPECT_EQ(before.page, after.page);
  EXPECT_EQ(before.offset, after.offset);
  // The stored tables were taken: the last page is reachable at once.
  CZVPtr<IZVString> tablesAgain;
  tablesAgain.CreateInstance(3);
  ASSERT_EQ(S_OK, again->GetPageInfo(tablesAgain.p));
  EXPECT_EQ(std::wstring(tables->GetString()), std::wstring(tablesAgain->GetString()));
  // The last page lies in a block not split yet: the view goes there once that block is.
  ASSERT_EQ(S_OK, again->LastPage());
  ZQPosition last = {};
  EXPECT_TRUE(PumpUntil([&] { return again->GetPosition(&last), last.page == pages; }, 5000))
      << last.page << " of " << pages;
  EXPECT_EQ(S_OK, again->Close());
}

}  // namespace
