// Shows a page of real text through the page view, the way the reading view lays it out:
// the single-page template with one page slot of line divs (or, with --double, the two-page
// spread). A text file given on the command line (UTF-8 or UTF-16 with its byte order mark)
// replaces the built-in sample. --shot <file.bmp> saves what the shown window holds (captured
// with PrintWindow) and ends the program; the exit code is 0 only when the page has text
// where its lines are.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "PageText.h"
#include "TextLineRule.h"
#include "TextPageLineRule.h"
#include "kit/Gdi.h"
#include "kit/Handles.h"
#include "pageview/PageView.h"

namespace {

// The page states its text font as the engine's views do: the size and the rule's line height.
void StateTextFont(pv::CStyle& style, int fontSize) {
  // For size 14 the line height is (56 + 2) / 3 = 19. The size stated here has to be the one
  // WriteLines splits with, or the shown lines would not match the measured ones.
  style.SetFontSize(fontSize);
  style.SetValue(L"line-height", TextLineHeightForFontSize(fontSize));
}

// SaveShot passes the same colour as numbers to tell text from background, so the two have to
// change together.
const wchar_t kPageColour[] = L"#fffbf0";

// The result has no backslash at its end, so the paths joined to it begin with one.
std::wstring ExeFolder() {
  wchar_t exe[MAX_PATH];
  ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring dir = exe;
  return dir.substr(0, dir.rfind(L'\\'));
}

// Looks beside the program first, then in the program folder next to its own; an empty result
// means neither has the template.
std::wstring FindTemplate(const wchar_t* name) {
  for (const wchar_t* rel : {L"\\template\\", L"\\..\\program\\template\\"}) {
    std::wstring p = ExeFolder() + rel + name;
    if (::GetFileAttributesW(p.c_str()) != INVALID_FILE_ATTRIBUTES) return p;
  }
  return std::wstring();
}

std::wstring ReadText(const wchar_t* path) {
  kit::CFileHandle f(
      ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!f) return std::wstring();
  std::string bytes;
  char buf[65536];
  DWORD got = 0;
  // Reading stops at 8 MB, so of a longer file only the beginning is shown.
  while (::ReadFile(f.Get(), buf, sizeof(buf), &got, nullptr) && got > 0 &&
         bytes.size() < (8u << 20)) {
    bytes.append(buf, got);
  }
  f.Reset();
  // UTF-16 is recognised by its little-endian mark alone. The two mark bytes are skipped, and an
  // odd byte at the end is dropped by the division.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  }
  size_t skip = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  // Everything else is taken as UTF-8, with or without a mark. Without the strict flag, invalid
  // bytes are replaced and do not make the call fail.
  int n = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data() + skip,
                                static_cast<int>(bytes.size() - skip), nullptr, 0);
  std::wstring w(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0)
    ::MultiByteToWideChar(CP_UTF8, 0, bytes.data() + skip, static_cast<int>(bytes.size() - skip),
                          &w[0], n);
  return w;
}

// Receives the view's events and builds the page in its document. WriteLines collects the line
// elements in lines, and LinesShowText later looks for their text in the captured picture.
class Demo : public pv::IPageViewEvents {
 public:
  std::wstring text;
  bool twoPages = false;
  bool ready = false;
  pv::CPageView view;
  std::vector<pv::ElementPtr> lines;

  // The page can be built only now, because its parts are looked up in the loaded template. ready
  // is set even when they are not found; lines then stays empty and a shot ends with exit code 1.
  void OnDocumentComplete(pv::CPageView&, const CWString&) override {
    if (twoPages) {
      ShowSpread();
    } else {
      ShowSinglePage();
    }
    ready = true;
  }

  // The whole text is split on each call, so first counts lines from the start of the text, not
  // from the page.
  void WriteLines(const pv::ElementPtr& container, const std::wstring& sep, int width, size_t first,
                  size_t count) {
    pv::CDocument& doc = *view.GetDocument();
    std::vector<int> ends = pvdemo::SplitLines(text, width, 14, ZQ_TEXT_DEFAULT_FACE);
    // Ends are inclusive, so a later page starts one character past the end of the line before it.
    // When first lies beyond the last line, 0 is only a filler, as the loop does not run.
    int start = first == 0 || first > ends.size() ? 0 : ends[first - 1] + 1;
    for (size_t i = 0; i < count && first + i < ends.size(); ++i) {
      auto line = doc.CreateElement(L"div");
      CWString id;
      // The number counts from 0 within its container: the spread's first line on the left is
      // LeftContent_0.
      id.Format(L"%s%s%d", container->GetId().GetString(), sep.c_str(), static_cast<int>(i));
      line->SetId(id.GetString());
      container->AppendChild(line);
      int end = ends[first + i];
      line->SetInnerText(
          text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start + 1)).c_str());
      lines.push_back(line);
      start = end + 1;
    }
  }

  void ShowSinglePage() {
    pv::CDocument& doc = *view.GetDocument();
    auto posDiv = doc.GetElementById(L"posDiv");
    auto content = doc.GetElementById(L"content");
    if (!posDiv || !content) return;
    auto bg = doc.CreateElement(L"div"), div = doc.CreateElement(L"div");
    auto body = doc.CreateElement(L"div"), label = doc.CreateElement(L"div");
    bg->SetId(L"DivBG1");
    div->SetId(L"Div1");
    body->SetId(L"DivContent1");
    label->SetId(L"DivPage1");
    div->AppendChild(body);
    div->AppendChild(label);
    bg->AppendChild(div);
    posDiv->AppendChild(bg);
    bg->Style().SetCssText(
        (std::wstring(L"background-color:") + kPageColour + L";width:760px;height:1035px").c_str());
    // The text width and both side paddings add up to the background: 630 + 65 + 65 = 760.
    div->Style().SetCssText(L"text-align:left;width:630px;HEIGHT:1024px;padding:40px 65px 0 65px;");
    body->Style().SetCssText(L"width:630px;HEIGHT:950px;");
    label->Style().SetCssText(L"width:630px;text-align:right;font-size:12px;line-height:16px");
    StateTextFont(content->Style(), 14);
    content->Style().SetHeight(1035);
    label->Style().SetColor(L"#b2b4c0");
    // The literal is cut in two because the digit 1 would otherwise be read as part of the hex
    // escape before it.
    label->SetInnerText(
        L"\x7B2C"
        L"1\x9875");
    // The width is asked of the laid-out element, so the styles have to be set before this. 931 /
    // 19 gives exactly 49 lines.
    WriteLines(body, L"", body->GetOffsetWidth(), 0,
               static_cast<size_t>(931 / TextLineHeightForFontSize(14)));
  }

  void ShowSpread() {
    pv::CDocument& doc = *view.GetDocument();
    auto left = doc.GetElementById(L"LeftContent"), right = doc.GetElementById(L"RightContent");
    if (!left || !right) return;
    doc.GetElementById(L"drag")->Style().SetBackground(kPageColour);
    StateTextFont(left->Style(), 14);
    StateTextFont(right->Style(), 14);
    // The division drops a remainder, so no line is cut off at the bottom. The right page starts
    // at line perPage, where the left one stops.
    int perPage = left->GetParentElement()->GetOffsetHeight() / TextLineHeightForFontSize(14);
    WriteLines(left, L"_", left->GetOffsetWidth(), 0, static_cast<size_t>(perPage));
    WriteLines(right, L"_", right->GetOffsetWidth(), static_cast<size_t>(perPage),
               static_cast<size_t>(perPage));
    doc.GetElementById(L"LeftPageNum")
        ->SetInnerHTML(
            L"\x7B2C"
            L"1\x9875");
    doc.GetElementById(L"RightPageNum")
        ->SetInnerHTML(
            L"\x7B2C"
            L"2\x9875");
  }

  // Text pixels in every line that has visible characters.
  bool LinesShowText(HDC dc, POINT origin, COLORREF page) {
    int checked = 0;
    for (const auto& line : lines) {
      CWString t = line->GetInnerText();
      std::wstring s(t.GetString(), static_cast<size_t>(t.GetLength()));
      // Lines of only breaks, spaces or ideographic spaces leave no pixels and are not counted.
      if (s.find_first_not_of(L"\r\n \x3000") == std::wstring::npos) continue;
      auto r = view.GetDocument()->CreateBodyTextRange();
      r->MoveToElementText(line);
      RECT rc = r->GetBoundingClientRect();
      int ink = 0;
      for (int y = rc.top; y < rc.bottom; ++y) {
        // Every second column is sampled, which halves the slow GetPixel calls.
        for (int x = rc.left; x < rc.right; x += 2) {
          COLORREF c = ::GetPixel(dc, x + origin.x, y + origin.y);
          // The three channel differences are summed, so small shifts of shade are not ink. A
          // point outside the bitmap reads as white, which differs from the page by only 0 + 4 +
          // 15 = 19, so a line outside the picture counts as having no text.
          if (abs(GetRValue(c) - GetRValue(page)) + abs(GetGValue(c) - GetGValue(page)) +
                  abs(GetBValue(c) - GetBValue(page)) >
              60) {
            ++ink;
          }
        }
      }
      // One line without enough ink fails the whole check.
      if (ink < 5) return false;
      ++checked;
    }
    // A page with no visible line at all is a failure too, not an empty success.
    return checked > 0;
  }
};

LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_SIZE:
      // The view is the frame's only child and fills it. Sizes that arrive before it is created
      // find no child and are passed over.
      if (HWND child = ::GetWindow(h, GW_CHILD))
        ::MoveWindow(child, 0, 0, LOWORD(l), HIWORD(l), TRUE);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(h, m, w, l);
  }
}

// Returns the result of the text check, not of the writing. The picture is saved even when the
// check fails, so that it can be looked at.
bool SaveShot(HWND host, const std::wstring& path, Demo& demo) {
  RECT rc;
  ::GetClientRect(host, &rc);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = rc.right;
  // A negative height puts the top row first, so rows in memory run in the same order as y in the
  // window.
  bi.bmiHeader.biHeight = -rc.bottom;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  // Points into memory the bitmap owns. GdiFlush below finishes pending drawing before these bytes
  // are written out.
  void* bits = nullptr;
  kit::CMemoryDC mem(nullptr);
  kit::CBitmap bmp(::CreateDIBSection(mem.Get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  kit::CSelect select(mem.Get(), bmp.Get());
  // What the window shows, captured as the page-turn effects capture it (other windows on
  // the screen cannot get in the way).
  ::PrintWindow(host, mem.Get(), 0);
  bool ok = demo.LinesShowText(mem.Get(), POINT{0, 0}, RGB(0xff, 0xfb, 0xf0));
  ::GdiFlush();
  BITMAPFILEHEADER fh{};
  // At 32 bits a pixel rows need no padding: 760 by 1035 takes 3146400 bytes.
  DWORD size = static_cast<DWORD>(rc.right) * static_cast<DWORD>(rc.bottom) * 4;
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof(fh) + sizeof(BITMAPINFOHEADER);
  fh.bfSize = fh.bfOffBits + size;
  kit::CFileHandle f(
      ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (f) {
    DWORD w;
    ::WriteFile(f.Get(), &fh, sizeof(fh), &w, nullptr);
    ::WriteFile(f.Get(), &bi.bmiHeader, sizeof(bi.bmiHeader), &w, nullptr);
    ::WriteFile(f.Get(), bits, size, &w, nullptr);
  }
  return ok;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
  int argc = 0;
  LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  Demo demo;
  std::wstring shot, textFile;
  // --shot uses up the argument after it. Of several plain arguments the last one is the text
  // file.
  for (int i = 1; i < argc; ++i) {
    std::wstring a = argv[i];
    if (a == L"--double") {
      demo.twoPages = true;
    } else if (a == L"--shot" && i + 1 < argc) {
      shot = argv[++i];
    } else {
      textFile = a;
    }
  }
  ::LocalFree(argv);
  demo.text =
      textFile.empty() ? pvdemo::SampleText() + pvdemo::SampleText() : ReadText(textFile.c_str());
  std::wstring page = FindTemplate(demo.twoPages ? L"index.htm" : L"temp.htm");
  if (page.empty() || demo.text.empty()) {
    ::MessageBoxW(
        nullptr,
        page.empty() ? L"The page templates were not found." : L"The text file could not be read.",
        L"Page view demo", MB_ICONERROR);
    return 2;
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = FrameProc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = L"PageViewDemo";
  ::RegisterClassW(&wc);
  // This is the wanted inner size; AdjustWindowRect widens it by the frame and title bar.
  RECT size{0, 0, demo.twoPages ? 902 : 760, demo.twoPages ? 597 : 1035};
  ::AdjustWindowRect(&size, WS_OVERLAPPEDWINDOW, FALSE);
  HWND frame = ::CreateWindowW(L"PageViewDemo", L"Page view", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                               0, 0, size.right - size.left, size.bottom - size.top, nullptr,
                               nullptr, instance, nullptr);
  // The line rule and the event sink are set before Navigate, so that the page is laid out by the
  // rule and its completion reaches the demo.
  demo.view.SetLineRule(&TextPageLineRule());
  demo.view.SetEventSink(&demo);
  if (!frame || !demo.view.Create(frame)) return 3;
  ::ShowWindow(frame, shot.empty() ? show : SW_SHOWNORMAL);
  demo.view.Navigate(page.c_str());
  int rc = 0;
  MSG msg;
  DWORD start = ::GetTickCount();
  while (true) {
    // The 300 ms run from the start of the loop, not from ready. Destroying the frame makes
    // FrameProc post WM_QUIT, which ends the loop with the shot's result in rc.
    if (!shot.empty() && demo.ready && ::GetTickCount() - start > 300) {
      ::UpdateWindow(frame);
      rc = SaveShot(demo.view.GetHostWindow(), shot, demo) ? 0 : 1;
      ::DestroyWindow(frame);
    }
    // Gives up with exit code 4 after 20 seconds, so an unattended run cannot hang on a page that
    // never completes.
    if (!shot.empty() && ::GetTickCount() - start > 20000) return 4;
    // A shot has to watch the clock even when no message comes, so it polls; without one the
    // program sleeps in GetMessage.
    BOOL got = shot.empty() ? ::GetMessageW(&msg, nullptr, 0, 0)
                            : ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
    if (got == -1) break;
    // A zero means WM_QUIT from GetMessage but only an empty queue from PeekMessage, which hands
    // over WM_QUIT as an ordinary message; hence the separate test below.
    if (!got) {
      if (shot.empty()) break;
      ::Sleep(10);
      continue;
    }
    if (msg.message == WM_QUIT) break;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return rc;
}
