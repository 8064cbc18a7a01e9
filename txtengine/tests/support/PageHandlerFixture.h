// Shared by the page-handler tests: the engine options of the test, books of numbered short
// lines with their pages, and a handler whose split requests are recorded instead of run.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FakeTxtPageView.h"
#include "TxtTestSupport.h"
#include "content/EnginePaths.h"

// The options of this test process: [Intro] Full as given.
class PageOptions {
 public:
  explicit PageOptions(bool full, int block = 500) {
    std::string ini = full ? "[Intro]\r\nFull=1\r\n" : "[Intro]\r\nFull=0\r\n";
    ini += "Block=" + std::to_string(block) + "\r\n";
    WriteBytes(m_dir / L"zvreader.ini", ini);
    OverrideConfIniPath((m_dir / L"zvreader.ini").c_str());
  }

 private:
  TempFolder m_dir;
};

// "Line 01\r\n", "Line 02\r\n", ...: every line 9 characters, short enough for any page.
inline CWString NumberedLines(int lines) {
  CWString text;
  for (int i = 1; i <= lines; ++i) text.AppendFormat(L"Line %02d\r\n", i);
  return text;
}

// Paragraphs of Chinese sentences that fill whole lines and wrap, each after two ideographic
// blanks and ending in CR LF.
inline CWString Paragraphs(int characters) {
  const CWString sentence = W("\xE4\xBB\x96\xE8\xB5\xB0\xE8\xBF\x9B\xE4\xBA\x86\xE9\x9B\xA8"
                              "\xE9\x87\x8C\xEF\xBC\x8C\xE6\xB2\xA1\xE6\x9C\x89\xE5\x9B\x9E"
                              "\xE5\xA4\xB4\xE3\x80\x82");
  CWString text;
  for (int i = 0; text.GetLength() < characters; ++i) {
    text += L"\x3000\x3000";
    for (int k = 0; k < 3 + i % 7; ++k) text += sentence;
    text += L"\r\n";
  }
  return text;
}

// Without line breaks: what a line div shows, compared with the split's line.
inline CWString Unbroken(CWString text) {
  text.Remove(L'\r');
  text.Remove(L'\n');
  return text;
}

// The pages of such a book, linesPerPage lines each (the last page may hold fewer).
inline PageBatch NumberedPages(int lines, int linesPerPage) {
  PageBatch pages;
  for (int i = 0; i < lines; ++i) {
    if (i % linesPerPage == 0) pages.emplace_back();
    pages.back().push_back(9 * i + 8);
  }
  return pages;
}

inline std::vector<int> PageEndsOf(const PageBatch& pages) {
  std::vector<int> ends;
  for (const auto& page : pages) ends.push_back(page.back());
  return ends;
}

// A handler of type H whose FireSplitPage records its arguments.
template <class H>
class RecordingHandler : public H {
 public:
  struct Fire {
    CWString textOrPath;
    int baseOffset;
    bool fromFile;
    bool lastBlock;
  };
  explicit RecordingHandler(ITxtPageView* view) : H(view) {}
  void FireSplitPage(const CWString& textOrPath, int baseOffset, bool fromFile,
                     bool lastBlock) override {
    fires.push_back({textOrPath, baseOffset, fromFile, lastBlock});
  }
  std::vector<Fire> fires;
};

// Waits for the handler's template to be loaded and prepared.
inline bool WaitReady(CTxtPageHandlerBase& handler) {
  return PumpUntil([&] { return handler.IsDocumentReady(); });
}

// The inner text of an element of the view's document ("" when there is none).
inline CWString TextOf(FakeTxtPageView& view, const wchar_t* id) {
  pv::ElementPtr element = view.GetElementById(id);
  return element ? element->GetInnerText() : CWString();
}

// The picture of a window as PrintWindow paints it.
class WindowPicture {
 public:
  explicit WindowPicture(HWND window) {
    RECT client = {};
    GetClientRect(window, &client);
    m_width = client.right;
    m_height = client.bottom;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = m_width;
    info.bmiHeader.biHeight = -m_height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PrintWindow(window, dc, PW_CLIENTONLY);
    GdiFlush();
    const DWORD* px = static_cast<const DWORD*>(bits);
    m_pixels.assign(px, px + m_width * m_height);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
  }
  // 0x00RRGGBB.
  DWORD At(int x, int y) const { return m_pixels[y * m_width + x] & 0xFFFFFF; }
  // Pixels darker than mid grey inside the rectangle.
  int DarkPixels(const RECT& r) const {
    int n = 0;
    for (int y = std::max(0L, r.top); y < std::min<LONG>(m_height, r.bottom); ++y)
      for (int x = std::max(0L, r.left); x < std::min<LONG>(m_width, r.right); ++x) {
        const DWORD c = At(x, y);
        if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 0x60) ++n;
      }
    return n;
  }

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<DWORD> m_pixels;
};
