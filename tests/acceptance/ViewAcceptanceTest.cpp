// The reading view's tool bar of FolianVesp.exe as a new user meets it at the default window
// size, driven with the real mouse: the page-mode label as much a button as its icon.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AcceptanceSupport.h"

namespace {

using namespace acceptance;

// Places in the main window, from the theme's layout main.xml: the tool row is y 32 to 72; the
// tool bar 1011 ends 1 px inside the right edge and right-aligns its items 12 px apart, so the
// page-mode group (76 px: the icon's 24-px cell, the label from 28) ends 13 px inside it.
const int kToolRowMiddle = 32 + 20;
const int kPageModeGroupRightInset = 13, kPageModeGroupWidth = 76;

void Save(const testshot::Picture& shot, const std::wstring& name) {
  testshot::SaveBmp(shot, testshot::TestsFolderFile(name.c_str()));
}

// The text's black on the page, well below the frame's shadows and the page labels.
bool IsInk(DWORD c) { return (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF) < 240; }

// The visible child window of the main window that shows the document: the widest one.
RECT ViewPart(HWND main) {
  RECT frame{};
  GetWindowRect(main, &frame);
  RECT widest{};
  for (HWND w = GetWindow(main, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(w, &r);
    if (IsWindowVisible(w) && r.right - r.left > widest.right - widest.left) widest = r;
  }
  OffsetRect(&widest, -frame.left, -frame.top);
  return widest;
}

class ViewAcceptance : public CReaderLogFixture {
 protected:
  void TearDown() override {
    if (m_reader.Process().Valid()) {
      EXPECT_TRUE(m_reader.Exit());
    }
    CReaderLogFixture::TearDown();
  }
  // Starts the reader on a document and waits for its page to be painted, settled.
  bool StartOn(const std::wstring& document, const std::wstring& title) {
    const size_t mark = LogMark();
    if (!m_reader.Start(document, title)) return false;
    if (!LoggedAfter(mark, L"#End:TraceOpenBook_UI_After_Open", 30000)) return false;
    Front(m_reader.Main());
    const bool painted = WaitFor([&] { return InkIn(View()) > 500; }, 30000);
    Pump(1500);
    return painted;
  }
  RECT View() { return ViewPart(m_reader.Main()); }
  testshot::Picture Shot() { return m_reader.Capture(); }
  size_t InkIn(const RECT& part) {
    const testshot::Picture shot = Shot();
    size_t n = 0;
    for (int y = part.top; y < part.bottom; y += 2)
      for (int x = part.left; x < part.right; x += 2) n += IsInk(shot.At(x, y));
    return n;
  }
  // Waits until two captures a moment apart are the same (the view stopped moving).
  testshot::Picture Settled() {
    testshot::Picture last = Shot();
    WaitFor(
        [&] {
          Pump(300);
          testshot::Picture now = Shot();
          const bool same = now.pixels == last.pixels;
          last = now;
          return same;
        },
        8000);
    return last;
  }
  void TypeKey(WORD vk) {
    Front(m_reader.Main());
    Key(vk);
  }
  void ClickIn(POINT window) {
    Front(m_reader.Main());
    MoveMouse(m_reader.At(window.x, window.y));
    Pump(100);
    Click(m_reader.At(window.x, window.y));
    Pump(300);
  }

  CRunningReader m_reader;
};

// The pixels of a part of a capture, row by row.
std::vector<DWORD> PixelsOf(const testshot::Picture& shot, const RECT& part) {
  std::vector<DWORD> out;
  for (int y = part.top; y < part.bottom; ++y)
    for (int x = part.left; x < part.right; ++x) out.push_back(shot.At(x, y) & 0xFFFFFF);
  return out;
}

TEST_F(ViewAcceptance, ThePageModeLabelIsOneButtonWithItsIcon) {
  ASSERT_TRUE(StartOn(ProgramFolder() + L"\\data\\sample-book.txt", L"sample-book"));
  RECT client{};
  GetClientRect(m_reader.Main(), &client);
  const int groupRight = client.right - kPageModeGroupRightInset;
  const int groupLeft = groupRight - kPageModeGroupWidth;
  const RECT icon{groupLeft, kToolRowMiddle - 12, groupLeft + 24, kToolRowMiddle + 12};
  const POINT onIcon{groupLeft + 12, kToolRowMiddle};
  const POINT onLabel{groupLeft + 28 + 24, kToolRowMiddle};
  const POINT away{client.right / 2 + 100, kToolRowMiddle};
  auto iconWithPointerAt = [&](POINT at) {
    MoveMouse(m_reader.At(at.x + 1, at.y));
    Pump(100);
    MoveMouse(m_reader.At(at.x, at.y));
    Pump(400);
    return PixelsOf(Shot(), icon);
  };
  Front(m_reader.Main());
  // The hover look: the pointer on the label lights the icon as the pointer on the icon does.
  const std::vector<DWORD> idle = iconWithPointerAt(away);
  const std::vector<DWORD> hoverIcon = iconWithPointerAt(onIcon);
  const std::vector<DWORD> hoverLabel = iconWithPointerAt(onLabel);
  EXPECT_NE(idle, hoverIcon) << "the icon shows the pointer over it";
  EXPECT_EQ(hoverIcon, hoverLabel) << "the pointer on the label gives the icon's hover look";
  Save(Shot(), L"acceptance-view-page-mode-hover.bmp");

  // A click on the label switches to single pages (another icon, another view), a second one
  // back to the spread.
  const testshot::Picture spread = Shot();
  ClickIn(onLabel);
  EXPECT_TRUE(WaitFor([&] { return PixelsOf(Shot(), icon) != hoverLabel; }, 10000))
      << "the label's click switches the mode: the icon changes";
  const testshot::Picture single = Settled();
  Save(single, L"acceptance-view-page-mode-single.bmp");
  EXPECT_FALSE(SameMiddle(spread, single)) << "single pages in the view";
  ClickIn(onLabel);
  EXPECT_TRUE(WaitFor([&] { return PixelsOf(Shot(), icon) == hoverLabel; }, 10000))
      << "a second click on the label gives the spread back";
  Settled();
}

}  // namespace
