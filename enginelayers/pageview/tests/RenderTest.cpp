// Pictures: off-screen rendering of a hidden view, a shown page on the screen, zoom, and a
// hidden view on a print thread with its own message loop.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "TestSupport.h"
#include "kit/Handles.h"
#include "TextLineRule.h"

using pvtest::W;

namespace {

const COLORREF kPageColour = RGB(0xff, 0xfb, 0xf0);

// A page of the single-page template with the sample's first lines, as the view writes it.
std::vector<pv::ElementPtr> FillPage(pvtest::ViewWindow& view, int lineCount) {
  auto& doc = view.Doc();
  auto bg = doc.CreateElement(L"div"), div = doc.CreateElement(L"div");
  auto text = doc.CreateElement(L"div"), label = doc.CreateElement(L"div");
  bg->SetId(L"DivBG1");
  text->SetId(L"DivContent1");
  div->AppendChild(text);
  div->AppendChild(label);
  bg->AppendChild(div);
  view.Id(L"posDiv")->AppendChild(bg);
  bg->Style().SetCssText(L"background-color:#fffbf0;width:760px;height:1035px");
  div->Style().SetCssText(L"text-align:left;width:630px;HEIGHT:1024px;padding:40px 65px 0 65px;");
  text->Style().SetCssText(L"width:630px;HEIGHT:950px;");
  label->Style().SetCssText(L"width:630px;text-align:right;font-size:12px;line-height:16px");
  label->SetInnerText(L"\x7B2C" L"1\x9875");
  const std::wstring& sample = pvtest::SampleText();
  std::vector<int> ends = pvtest::SplitLines(sample, 630, 14, ZQ_TEXT_DEFAULT_FACE);
  std::vector<pv::ElementPtr> lines;
  int start = 0;
  for (int i = 0; i < lineCount && i < static_cast<int>(ends.size()); ++i) {
    auto line = doc.CreateElement(L"div");
    line->SetId((L"DivContent1" + std::to_wstring(i)).c_str());
    text->AppendChild(line);
    line->SetInnerText(sample.substr(static_cast<size_t>(start), static_cast<size_t>(ends[i] - start + 1)).c_str());
    start = ends[i] + 1;
    lines.push_back(line);
  }
  return lines;
}

RECT ClientRect(const pv::ElementPtr& e, pv::CDocument& doc) {
  auto r = doc.CreateBodyTextRange();
  r->MoveToElementText(e);
  return r->GetBoundingClientRect();
}

// Text pixels inside each non-empty line, none in the right margin of the page.
void ExpectTextWhereTheLinesAre(const pvtest::Canvas& c, pvtest::ViewWindow& view,
                                const std::vector<pv::ElementPtr>& lines, POINT origin) {
  for (size_t i = 0; i < lines.size(); ++i) {
    std::wstring t = W(lines[i]->GetInnerText());
    if (t.find_first_not_of(L"\r\n \x3000") == std::wstring::npos) continue;
    RECT r = ClientRect(lines[i], view.Doc());
    OffsetRect(&r, origin.x, origin.y);
    EXPECT_GT(c.CountNot(r, kPageColour), 10) << "line " << i;
  }
  RECT margin{origin.x + 700, origin.y + 45, origin.x + 755, origin.y + 900};
  EXPECT_EQ(c.CountNot(margin, kPageColour), 0);
}

TEST(RenderTest, HiddenViewRendersIntoAMemoryDc) {
  pvtest::ViewWindow view(800, 1035);  // never shown
  ASSERT_TRUE(view.Load(pvtest::TemplateFolder() + L"\\temp.htm"));
  auto lines = FillPage(view, 20);
  ASSERT_FALSE(::IsWindowVisible(view.DocWindow()));
  pvtest::Canvas canvas(800, 1035, RGB(0, 0, 0));
  view.View().Render(canvas.Dc(), RECT{0, 0, 800, 1035});
  ExpectTextWhereTheLinesAre(canvas, view, lines, POINT{0, 0});
  // Between pages of text the page colour, right of the page the body's.
  EXPECT_EQ(canvas.Pixel(10, 10), kPageColour);
  EXPECT_EQ(canvas.Pixel(780, 10), RGB(0xe6, 0xe6, 0xe6));

  // The selection shows on screen and not in print.
  view.allowSelect = true;
  auto r = view.Doc().CreateBodyTextRange();
  r->MoveToElementText(lines[2]);
  ASSERT_TRUE(r->Select());
  RECT sel = r->GetBoundingClientRect();
  pvtest::Canvas shown(800, 1035), printed(800, 1035);
  view.View().Render(shown.Dc(), RECT{0, 0, 800, 1035});
  view.View().Render(printed.Dc(), RECT{0, 0, 800, 1035}, pv::kRenderNoSelection);
  RECT probe{sel.left, sel.top, sel.left + 3, sel.bottom};
  EXPECT_GT(shown.CountNot(probe, kPageColour), 20);
  EXPECT_EQ(printed.CountNot(RECT{sel.right + 2, sel.top, sel.right + 30, sel.bottom}, kPageColour), 0);
  EXPECT_LT(printed.CountNot(probe, kPageColour), shown.CountNot(probe, kPageColour));

  // Scrolled, the lines are painted where their rectangles say.
  view.Doc().EmptySelection();
  view.Id(L"content")->Style().SetHeight(5000);
  view.Doc().GetBody()->SetScrollTop(100);
  ASSERT_EQ(view.Doc().GetBody()->GetScrollTop(), 100);
  pvtest::Canvas scrolled(800, 1035, RGB(0, 0, 0));
  view.View().Render(scrolled.Dc(), RECT{0, 0, 800, 1035});
  ExpectTextWhereTheLinesAre(scrolled, view, std::vector<pv::ElementPtr>(lines.begin() + 6, lines.end()),
                             POINT{0, 0});
  // The same picture, moved up by the scroll position.
  int differ = 0;
  for (int y = 0; y < 800; y += 3) {
    for (int x = 0; x < 760; x += 2) {
      if (scrolled.Pixel(x, y) != printed.Pixel(x, y + 100)) ++differ;
    }
  }
  EXPECT_EQ(differ, 0);
}

// Fills a line div of element `parent` with as many ideographs as fit and two exclamation
// marks that do not: they hang past the line's end, the second wholly, and the line stays one
// line.
void WriteHangingLine(pvtest::ViewWindow& view, const pv::ElementPtr& parent) {
  auto line = view.Doc().CreateElement(L"div");
  parent->AppendChild(line);
  std::wstring text;
  const int lh = TextLineHeightForFontSize(14);
  do {
    text += L'\x4E00';
    line->SetInnerText((text + L'\x4E00').c_str());
  } while (line->GetOffsetHeight() == lh);
  line->SetInnerText((text + L"\xFF01\xFF01").c_str());
  EXPECT_EQ(lh, line->GetOffsetHeight()) << "the marks stay on their line";
}

// Closing marks hang right of the text area in both templates, where nothing clips them.
TEST(RenderTest, AHangingMarkIsDrawnRightOfTheTextArea) {
  const int lh = TextLineHeightForFontSize(14);
  {
    pvtest::ViewWindow view(800, 1035);
    ASSERT_TRUE(view.Load(pvtest::TemplateFolder() + L"\\temp.htm"));
    auto lines = FillPage(view, 0);
    WriteHangingLine(view, view.Id(L"DivContent1"));
    pvtest::Canvas canvas(800, 1035);
    view.View().Render(canvas.Dc(), RECT{0, 0, 800, 1035});
    // The text area is 630 px from x 65; the first line's band starts at y 40.
    EXPECT_GT(canvas.CountNot(RECT{65 + 630, 40, 65 + 630 + 28, 40 + lh}, kPageColour), 3);
  }
  pvtest::ViewWindow view(1000, 700);
  ASSERT_TRUE(view.Load(pvtest::TemplateFolder() + L"\\index.htm"));
  for (const wchar_t* id : {L"LeftContent", L"RightContent"}) {
    view.Id(id)->Style().SetPixelHeight(0);
    pvtest::StateTextFont(view.Id(id)->Style(), 14);
    WriteHangingLine(view, view.Id(id));
  }
  pvtest::Canvas canvas(1000, 700);
  view.View().Render(canvas.Dc(), RECT{0, 0, 1000, 700});
  // The pages' text areas are 380 px from x 46 and x 476, from y 40.
  for (int left : {46, 476})
    EXPECT_GT(canvas.CountNot(RECT{left + 380, 40, left + 380 + 28, 40 + lh}, RGB(255, 255, 255)), 3)
        << left;
}

TEST(RenderTest, RenderingAtAnotherSizeAndZoomAsAPrintPage) {
  pvtest::ViewWindow view(200, 200);  // a small hidden window; the picture has its own size
  ASSERT_TRUE(view.Load(pvtest::TemplateFolder() + L"\\print_single.htm"));
  auto text = view.Id(L"DivContent1");
  for (int i = 0; i < 3; ++i) {
    auto line = view.Doc().CreateElement(L"div");
    line->SetId((L"DivContent1" + std::to_wstring(i)).c_str());
    text->AppendChild(line);
    line->SetInnerText(L"\x4E2D\x6587\x6587\x5B57 printed line");
  }
  auto body = view.Doc().GetBody();
  body->Style().SetZoom(L"200%");
  body->Style().SetMarginLeft(10);
  body->Style().SetMarginTop(10);
  pvtest::Canvas page(1534, 2090);
  view.View().Render(page.Dc(), RECT{0, 0, 1534, 2090}, pv::kRenderNoSelection);
  // The first line sits at (10 + 65, 10 + 40) unzoomed, twice that on the page.
  const int lh = TextLineHeightForFontSize(14);
  EXPECT_GT(page.CountNot(RECT{150, 100, 400, 100 + 2 * lh}, RGB(255, 255, 255)), 50);
  EXPECT_EQ(page.CountNot(RECT{0, 0, 140, 2090}, RGB(255, 255, 255)), 0);
  EXPECT_EQ(page.CountNot(RECT{150, 100 + 6 * lh + 4, 1400, 1800}, RGB(255, 255, 255)), 0);
  // The window's own layout is untouched by the picture.
  EXPECT_EQ(body->GetScrollTop(), 0);
}

TEST(ScreenTest, ShownPageHasTextWhereTheLinesAre) {
  pvtest::ViewWindow view(800, 1035, true);
  // On top, and clear of where the other tests of this folder show their windows.
  ::SetWindowPos(view.Frame(), HWND_TOPMOST, 790, 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  ASSERT_TRUE(view.Load(pvtest::TemplateFolder() + L"\\temp.htm"));
  auto lines = FillPage(view, 40);
  ::UpdateWindow(view.Frame());
  pvtest::PumpPending();
  ::Sleep(50);
  pvtest::PumpPending();
  RECT wr;
  ::GetWindowRect(view.DocWindow(), &wr);
  HDC screen = ::GetDC(nullptr);
  pvtest::Canvas shot(wr.right, wr.bottom);
  ::BitBlt(shot.Dc(), 0, 0, wr.right, wr.bottom, screen, 0, 0, SRCCOPY);
  ::ReleaseDC(nullptr, screen);
  ExpectTextWhereTheLinesAre(shot, view, lines, POINT{wr.left, wr.top});
  // Also through PrintWindow, as the page-turn effects capture it.
  pvtest::Canvas captured(800, 1035);
  ::PrintWindow(view.View().GetHostWindow(), captured.Dc(), 0);
  ExpectTextWhereTheLinesAre(captured, view, lines, POINT{0, 0});
  wchar_t* keep = _wgetenv(L"PAGEVIEW_SCREENSHOT");
  if (keep && *keep) shot.SaveBmp(keep);
}

// The document window's client size, and the screen's picture of it once it is painted.
SIZE ClientSizeOf(HWND window) {
  RECT r;
  ::GetClientRect(window, &r);
  return SIZE{r.right, r.bottom};
}

void ScreenOf(pvtest::ViewWindow& view, pvtest::Canvas& shot) {
  ::UpdateWindow(view.DocWindow());
  pvtest::PumpPending();
  POINT origin{0, 0};
  ::ClientToScreen(view.DocWindow(), &origin);
  HDC screen = ::GetDC(nullptr);
  ::BitBlt(shot.Dc(), 0, 0, shot.Width(), shot.Height(), screen, origin.x, origin.y, SRCCOPY);
  ::ReleaseDC(nullptr, screen);
}

// The screen's picture once `shows` holds for it (false after two seconds): under Wine a
// window's paint reaches the screen a moment after it is made, later when the machine is busy.
bool ScreenShows(pvtest::ViewWindow& view, pvtest::Canvas& shot,
                 const std::function<bool(const pvtest::Canvas&)>& shows) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    ScreenOf(view, shot);
    if (shows(shot)) return true;
    if (::GetTickCount() - start > 2000) return false;
    ::Sleep(20);
  }
}

// Paints of one window share their back buffer: each paint shows the document as it is now,
// and a window made larger is painted whole at its new size.
TEST(ScreenTest, RepaintsShowTheCurrentPageAfterChangesAndResizes) {
  pvtest::ViewWindow view(800, 500, true);
  ::SetWindowPos(view.Frame(), HWND_TOPMOST, 790, 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  ASSERT_TRUE(view.Load(pvtest::TemplateFolder() + L"\\temp.htm"));
  auto lines = FillPage(view, 40);
  const RECT text{70, 60, 690, 480};  // inside the page's text area, within 500 px
  {
    pvtest::Canvas shot(800, 500);
    EXPECT_TRUE(ScreenShows(view, shot, [&](const pvtest::Canvas& s) {
      return s.CountNot(text, kPageColour) > 1000;
    })) << shot.CountNot(text, kPageColour);
  }
  // The lines emptied: the same buffer painted again holds none of the old text.
  for (auto& line : lines) line->SetInnerText(L"");
  {
    pvtest::Canvas shot(800, 500);
    EXPECT_TRUE(ScreenShows(view, shot, [&](const pvtest::Canvas& s) {
      return s.CountNot(text, kPageColour) == 0;
    })) << shot.CountNot(text, kPageColour);
  }
  // Larger: the lines below the old height are painted too.
  ::SetWindowPos(view.Frame(), nullptr, 0, 0, 800, 1035, SWP_NOMOVE | SWP_NOZORDER);
  ::SetWindowPos(view.View().GetHostWindow(), nullptr, 0, 0, 800, 1035,
                 SWP_NOMOVE | SWP_NOZORDER);
  pvtest::PumpPending();
  const SIZE size = ClientSizeOf(view.DocWindow());
  ASSERT_EQ(1035, size.cy);
  const std::wstring& sample = pvtest::SampleText();
  for (auto& line : lines) line->SetInnerText(sample.substr(0, 20).c_str());
  pvtest::Canvas shot(size.cx, size.cy);
  EXPECT_TRUE(ScreenShows(view, shot, [&](const pvtest::Canvas& s) {
    return s.CountNot(RECT{70, 600, 690, 900}, kPageColour) > 1000;
  }));
  ExpectTextWhereTheLinesAre(shot, view, lines, POINT{0, 0});
}

// A print thread: a hidden top-level window with its own view and message loop.
void PrintThread(int id, int& textPixels, bool& completed) {
  ::OleInitialize(nullptr);
  {
    pvtest::ViewWindow view(757, 1035);
    completed = view.Load(pvtest::TemplateFolder() + L"\\print_single.htm");
    if (completed) {
      auto text = view.Id(L"DivContent1");
      for (int i = 0; i < 30; ++i) {
        auto line = view.Doc().CreateElement(L"div");
        text->AppendChild(line);
        line->SetInnerText((L"thread " + std::to_wstring(id) + L" \x884C line " + std::to_wstring(i)).c_str());
      }
      pvtest::Canvas c(757, 1035);
      view.View().Render(c.Dc(), RECT{0, 0, 757, 1035}, pv::kRenderNoSelection);
      textPixels = c.CountNot(RECT{0, 0, 757, 1035}, RGB(255, 255, 255));
    }
  }
  ::OleUninitialize();
}

TEST(ThreadTest, HiddenViewsOnPrintThreadsRenderAlongsideTheUiThread) {
  int pixels[3] = {0, 0, 0};
  bool done[3] = {false, false, false};
  std::thread a(PrintThread, 1, std::ref(pixels[0]), std::ref(done[0]));
  std::thread b(PrintThread, 2, std::ref(pixels[1]), std::ref(done[1]));
  PrintThread(3, pixels[2], done[2]);
  a.join();
  b.join();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(done[i]) << i;
    EXPECT_GT(pixels[i], 1000) << i;
  }
}

}  // namespace

namespace {

TEST(RenderTest, BackgroundColourAndImageFromARawWindowsPath) {
  pvtest::TempDir dir;
  std::wstring folder = dir.Path() + L"\\with blanks";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  std::wstring image = folder + L"\\bg image.bmp";
  {
    pvtest::Canvas tile(8, 8, RGB(10, 200, 30));
    ASSERT_TRUE(tile.SaveBmp(image));
  }
  pvtest::ViewWindow view(1000, 700);
  ASSERT_TRUE(view.Load(pvtest::TemplateFolder() + L"\\index.htm"));
  auto drag = view.Id(L"drag");
  drag->Style().SetBackground(L"#ff0000");
  pvtest::Canvas plain(1000, 700);
  view.View().Render(plain.Dc(), RECT{0, 0, 1000, 700});
  EXPECT_EQ(plain.Pixel(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(plain.Pixel(950, 5), RGB(255, 255, 255));  // beyond the spread: the body
  drag->Style().SetBackground((L"#ff0000 url(" + image + L")").c_str());
  pvtest::Canvas tiled(1000, 700);
  view.View().Render(tiled.Dc(), RECT{0, 0, 1000, 700});
  EXPECT_EQ(tiled.Pixel(5, 5), RGB(10, 200, 30));
  EXPECT_EQ(tiled.Pixel(901, 596), RGB(10, 200, 30));  // repeated over the element
  EXPECT_EQ(tiled.Pixel(903, 5), RGB(255, 255, 255));
  // A missing image leaves the colour.
  drag->Style().SetBackground((L"#ff0000 url(" + folder + L"\\missing.png)").c_str());
  view.View().Render(tiled.Dc(), RECT{0, 0, 1000, 700});
  EXPECT_EQ(tiled.Pixel(5, 5), RGB(255, 0, 0));
}

// Pictures are kept for the process, one per version of their file: documents made after a
// change of the file (its time of last write or its size) show the new picture, one made
// after it is gone shows the colour; zoomed documents stretch what the file holds now.
TEST(RenderTest, BackgroundPicturesFollowTheirFilesAcrossDocuments) {
  pvtest::TempDir dir;
  const std::wstring image = dir.Path() + L"\\page picture.bmp";
  FILETIME now = {};
  ::GetSystemTimeAsFileTime(&now);
  auto secondsAgo = [&](ULONGLONG seconds) {
    ULARGE_INTEGER t = {{now.dwLowDateTime, now.dwHighDateTime}};
    t.QuadPart -= seconds * 10000000ull;
    return FILETIME{t.LowPart, t.HighPart};
  };
  auto write = [&](int size, COLORREF colour, FILETIME written) {
    {
      pvtest::Canvas tile(size, size, colour);
      ASSERT_TRUE(tile.SaveBmp(image));
    }
    kit::CFileHandle file(::CreateFileW(image.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    ASSERT_TRUE(::SetFileTime(file.Get(), nullptr, nullptr, &written));
  };
  // A new document each time, as each open of a book makes one; the colour at (5, 5).
  auto shown = [&](const wchar_t* zoom) {
    pvtest::ViewWindow view(1000, 700);
    EXPECT_TRUE(view.Load(pvtest::TemplateFolder() + L"\\index.htm"));
    if (zoom) view.Doc().GetBody()->Style().SetZoom(zoom);
    view.Id(L"drag")->Style().SetBackground((L"#ff0000 url(" + image + L")").c_str());
    pvtest::Canvas picture(1000, 700);
    view.View().Render(picture.Dc(), RECT{0, 0, 1000, 700});
    return picture.Pixel(5, 5);
  };
  const COLORREF green = RGB(10, 200, 30), blue = RGB(20, 40, 220), grey = RGB(90, 90, 90);
  write(8, green, secondsAgo(60));
  EXPECT_EQ(green, shown(nullptr));
  EXPECT_EQ(green, shown(nullptr));
  EXPECT_EQ(green, shown(L"150%"));
  write(8, blue, secondsAgo(30));  // the same size, written later
  EXPECT_EQ(blue, shown(nullptr));
  EXPECT_EQ(blue, shown(L"150%"));
  write(16, grey, secondsAgo(30));  // the same time, another size
  EXPECT_EQ(grey, shown(nullptr));
  EXPECT_EQ(grey, shown(L"150%"));
  {
    // Laid out (the picture made ready off the window thread) and gone before any paint: the
    // work ends with the document, and the file is free to be written again.
    pvtest::ViewWindow view(1000, 700);
    EXPECT_TRUE(view.Load(pvtest::TemplateFolder() + L"\\index.htm"));
    view.Doc().GetBody()->Style().SetZoom(L"175%");
    view.Id(L"drag")->Style().SetBackground((L"#ff0000 url(" + image + L")").c_str());
    EXPECT_LT(0, view.Id(L"drag")->GetOffsetHeight());
  }
  write(16, green, secondsAgo(20));
  EXPECT_EQ(green, shown(L"175%"));
  ASSERT_TRUE(::DeleteFileW(image.c_str()));
  EXPECT_EQ(RGB(255, 0, 0), shown(nullptr));
  EXPECT_EQ(RGB(255, 0, 0), shown(L"150%"));
}

}  // namespace
