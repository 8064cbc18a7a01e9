// PDF documents in FolianVesp.exe as the user reads them: the sample PDF of the program folder
// shows its page, turns, shows its thumbnails and its outline in the navigation panel (a click on
// each moves the document), zooms in and fits the width from the tool bar and turns a quarter
// by its keys; PDF files of other makers that this machine has (Debian's documentation) open
// and turn. What the reader did is seen from outside: the screen under its window and the page
// box of its tool bar.
#include <gtest/gtest.h>
#include <windows.h>

#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AcceptanceSupport.h"

namespace {

using namespace acceptance;

// Places in the main window, from the theme's layouts (main.xml, book_page.xml): a document's
// page starts below the 24-px tab row at y 72; the navigation panel is its first 276 px, with
// the tab bar's buttons 32 px apart down its left edge (a PDF's first is the thumbnails').
const int kPageX = 1, kPageY = 96;
const POINT kThumbnailTab{kPageX + 20, kPageY + 20};
const POINT kCatalogTab{kPageX + 20, kPageY + 52};
const int kBodyLeft = kPageX + 41, kBodyRight = kPageX + 276;
// Thumbnail items of 104 x 150 px, 12 px apart across and 8 down, the picture 8 px in and 4 down.
const int kItemsLeft = kBodyLeft + 12, kItemsTop = kPageY + 37 + 8;
const int kItemWidth = 104 + 12, kItemHeight = 150 + 8;
const int kCatalogTop = kPageY + 37, kRowHeight = 28;
// Tool bar buttons (main.xml): zoom out and in, the fit button; the zoom edit 3037.
const POINT kZoomOut{1 + 303 + 12, 32 + 20}, kZoomIn{1 + 303 + 120, 32 + 20};
const POINT kFitButton{1 + 303 + 152, 32 + 20};

const wchar_t kTitle[] = L"sample";

std::wstring SamplePdf() { return ProgramFolder() + L"\\data\\sample.pdf"; }

void Save(const testshot::Picture& shot, const std::wstring& name) {
  testshot::SaveBmp(shot, testshot::TestsFolderFile(name.c_str()));
}

bool White(DWORD c) { return (c & 0xFFFFFF) == 0xFFFFFF; }
bool Dark(DWORD c) { return ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) < 3 * 110; }

// The bounding box of the page's white paper in a part of the capture.
RECT PaperIn(const testshot::Picture& shot, const RECT& part) {
  RECT box{part.right, part.bottom, part.left, part.top};
  for (int y = part.top; y < part.bottom; ++y)
    for (int x = part.left; x < part.right; ++x)
      if (White(shot.At(x, y))) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

size_t DarkIn(const testshot::Picture& shot, const RECT& part) {
  size_t n = 0;
  for (int y = part.top; y < part.bottom; ++y)
    for (int x = part.left; x < part.right; ++x) n += Dark(shot.At(x, y));
  return n;
}

size_t WhiteIn(const testshot::Picture& shot, const RECT& part) {
  size_t n = 0;
  for (int y = part.top; y < part.bottom; ++y)
    for (int x = part.left; x < part.right; ++x) n += White(shot.At(x, y));
  return n;
}

void PostKey(HWND window, WORD vk) {
  PostMessageW(window, WM_KEYDOWN, vk, 0);
  PostMessageW(window, WM_KEYUP, vk, 0);
  Pump(200);
}

// Keys typed with Ctrl and Shift held (the reader reads the modifiers from the key state).
void CtrlShiftKey(WORD vk) {
  std::vector<INPUT> inputs;
  for (WORD key : {WORD(VK_CONTROL), WORD(VK_SHIFT), vk, vk, WORD(VK_SHIFT), WORD(VK_CONTROL)}) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    inputs.push_back(input);
  }
  for (size_t i = 3; i < inputs.size(); ++i) inputs[i].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  Pump(300);
}

class PdfAcceptance : public CReaderLogFixture {
 protected:
  // Starts the reader on a document and waits for its page to show, settled.
  bool StartOn(const std::wstring& document, const std::wstring& title) {
    const size_t mark = LogMark();
    if (!m_reader.Start(document, title)) return false;
    if (!LoggedAfter(mark, L"#End:TraceOpenBook_UI_After_Open", 30000)) return false;
    Front(m_reader.Main());
    // The reader comes back where the document was left (the history): Home goes to its start.
    if (!WaitFor([&] { return m_reader.Page() > 0 && PageShown(true); }, 30000)) return false;
    PostKey(m_reader.Main(), VK_HOME);
    const bool shown = WaitFor([&] { return m_reader.Page() == 1 && PageShown(); }, 15000);
    Pump(1000);
    return shown;
  }
  // The part of the main window the document's view takes (right of the panel or its strip).
  RECT ViewPart() {
    RECT main{};
    GetWindowRect(m_reader.Main(), &main);
    RECT widest{};
    for (HWND w = GetWindow(m_reader.Main(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
      RECT r{};
      GetWindowRect(w, &r);
      if (IsWindowVisible(w) && r.right - r.left > widest.right - widest.left) widest = r;
    }
    OffsetRect(&widest, -main.left, -main.top);
    return widest;
  }
  // The view shows paper, with print on it unless the page is blank.
  bool PageShown(bool blank = false) {
    const testshot::Picture shot = m_reader.Capture();
    const RECT view = ViewPart();
    const LONG area = (view.right - view.left) * (view.bottom - view.top);
    return area > 0 && WhiteIn(shot, view) > static_cast<size_t>(area / 5) &&
           (blank || DarkIn(shot, view) > 200);
  }
  int PageAfterChange(int from, DWORD ms = 15000) {
    WaitFor([&] { return m_reader.Page() != from; }, ms);
    Pump(300);
    return m_reader.Page();
  }
  std::wstring Zoom() { return TextOf(ChildById(m_reader.Main(), 3037)); }
  std::wstring ZoomAfterChange(const std::wstring& from, DWORD ms = 10000) {
    WaitFor([&] { return Zoom() != from; }, ms);
    return Zoom();
  }
  POINT Thumbnail(int index) {
    return m_reader.At(kItemsLeft + (index % 2) * kItemWidth + kItemWidth / 2,
                       kItemsTop + (index / 2) * kItemHeight + 60);
  }

  CRunningReader m_reader;
};

TEST_F(PdfAcceptance, TheSamplePdfShowsTurnsZoomsAndNavigates) {
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(SamplePdf().c_str())) << "the sample ships";
  ASSERT_TRUE(StartOn(SamplePdf(), kTitle)) << "the first page of the sample PDF shows";
  Save(m_reader.Capture(), L"acceptance-pdf-first.bmp");

  // Pages turn by keys (Right: the page is as wide as the view); the view shows another page.
  const testshot::Picture first = m_reader.Capture();
  PostKey(m_reader.Main(), VK_RIGHT);
  EXPECT_EQ(2, PageAfterChange(1));
  EXPECT_TRUE(WaitFor([&] { return !SameMiddle(first, m_reader.Capture()) && PageShown(); }, 15000));
  Save(m_reader.Capture(), L"acceptance-pdf-turned.bmp");

  // The navigation panel opens on the thumbnails: each page's picture in its cell.
  PostKey(m_reader.Main(), VK_F4);
  EXPECT_TRUE(WaitFor(
      [&] {
        const testshot::Picture shot = m_reader.Capture();
        for (int i = 0; i < 4; ++i) {
          const POINT at{kItemsLeft + (i % 2) * kItemWidth, kItemsTop + (i / 2) * kItemHeight};
          const RECT cell{at.x + 8, at.y + 4, at.x + 104 - 8, at.y + 150 - 26};
          if (WhiteIn(shot, cell) < 3000) return false;
        }
        return true;
      },
      20000))
      << "the first four thumbnails show their pages";
  Save(m_reader.Capture(), L"acceptance-pdf-thumbnails.bmp");
  Click(Thumbnail(3));
  EXPECT_EQ(4, PageAfterChange(2)) << "a click on the fourth thumbnail goes to page 4";

  // The outline as the chapter list: a click on a heading goes to its page.
  Click(m_reader.At(kCatalogTab.x, kCatalogTab.y));
  EXPECT_TRUE(WaitFor([&] { return DarkIn(m_reader.Capture(), RECT{kBodyLeft + 8, kCatalogTop, kBodyRight - 8, kCatalogTop + 3 * kRowHeight}) > 60; }, 10000))
      << "the outline's headings show";
  Save(m_reader.Capture(), L"acceptance-pdf-outline.bmp");
  Click(m_reader.At(kBodyLeft + 80, kCatalogTop + kRowHeight + kRowHeight / 2));
  EXPECT_EQ(2, PageAfterChange(4)) << "the second heading, the Latin note, is on page 2";
  PostKey(m_reader.Main(), VK_F4);  // the panel closes
  Pump(1000);

  // The tool bar: zoom out to 75 %, where the A5 page stands upright in the view.
  std::wstring zoom = Zoom();
  for (int i = 0; i < 8 && zoom != L"75%"; ++i) {
    Click(m_reader.At(kZoomOut.x, kZoomOut.y));
    zoom = ZoomAfterChange(zoom);
  }
  ASSERT_EQ(L"75%", zoom);
  RECT upright{};
  EXPECT_TRUE(WaitFor([&] {
    upright = PaperIn(m_reader.Capture(), ViewPart());
    return upright.bottom - upright.top > (upright.right - upright.left) * 6 / 5;
  }, 10000)) << "the page stands upright";
  Save(m_reader.Capture(), L"acceptance-pdf-zoom75.bmp");
  // A quarter turn clockwise (Ctrl+Shift+=): the page lies on its side.
  Front(m_reader.Main());
  CtrlShiftKey(VK_OEM_PLUS);
  EXPECT_TRUE(WaitFor([&] {
    const RECT r = PaperIn(m_reader.Capture(), ViewPart());
    return r.right - r.left > (r.bottom - r.top) * 6 / 5;
  }, 10000)) << "the page turned on its side";
  Save(m_reader.Capture(), L"acceptance-pdf-turned-quarter.bmp");
  // Zoom in one step, then fit the width: the page fills the view's width.
  Click(m_reader.At(kZoomIn.x, kZoomIn.y));
  EXPECT_EQ(L"100%", ZoomAfterChange(L"75%"));
  Click(m_reader.At(kFitButton.x, kFitButton.y));
  ZoomAfterChange(L"100%");
  EXPECT_TRUE(WaitFor([&] {
    const RECT view = ViewPart();
    const RECT r = PaperIn(m_reader.Capture(), view);
    return r.right - r.left > (view.right - view.left) * 9 / 10;
  }, 10000)) << "fit width: the page as wide as the view";
  Save(m_reader.Capture(), L"acceptance-pdf-fit-width.bmp");

  EXPECT_TRUE(m_reader.Exit());
}

// A document read far in: F4 opens the thumbnails on the page being read, its thumbnail in
// view and framed (they opened on the first rows, the framed one out of sight below them).
TEST_F(PdfAcceptance, TheThumbnailsOpenOnThePageBeingRead) {
  const std::wstring pages = TestsFolder() + L"\\pdf-fixtures\\pages.pdf";  // twelve pages
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(pages.c_str())) << "the engine's test files";
  ASSERT_TRUE(StartOn(pages, L"pages"));
  PostKey(m_reader.Main(), VK_END);
  ASSERT_EQ(12, PageAfterChange(1));
  PostKey(m_reader.Main(), VK_F4);
  RECT window{};
  GetClientRect(m_reader.Main(), &window);
  const RECT items{kBodyLeft, kItemsTop, kBodyRight, window.bottom - 2};
  auto framed = [&](const testshot::Picture& shot) {
    size_t n = 0;
    for (int y = items.top; y < items.bottom; ++y)
      for (int x = items.left; x < items.right; ++x) n += (shot.At(x, y) & 0xFFFFFF) == 0x3A7CA5;
    return n;
  };
  EXPECT_TRUE(WaitFor([&] { return framed(m_reader.Capture()) > 150; }, 20000))
      << "the last page's thumbnail shows, framed";
  Save(m_reader.Capture(), L"acceptance-pdf-thumbnails-far.bmp");
  EXPECT_TRUE(m_reader.Exit());
}

// The PDF files of Debian's documentation packages that this machine has (none is part of the
// project): written by other programs (TeX, FOP, ...), some compressed by gzip. Unpacked into the
// temporary folder, at most eight, by name.
std::vector<std::wstring> PdfFilesOfThisMachine() {
  std::vector<std::wstring> found;
  const std::wstring docs = L"Z:\\usr\\share\\doc";
  WIN32_FIND_DATAW folder{};
  kit::CFindHandle folders(FindFirstFileW((docs + L"\\*").c_str(), &folder));
  if (!folders.Valid()) return found;
  do {
    if (!(folder.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || folder.cFileName[0] == L'.') continue;
    const std::wstring dir = docs + L"\\" + folder.cFileName;
    for (const wchar_t* pattern : {L"\\*.pdf", L"\\*.pdf.gz"}) {
      WIN32_FIND_DATAW file{};
      kit::CFindHandle files(FindFirstFileW((dir + pattern).c_str(), &file));
      if (!files.Valid()) continue;
      do {
        if (file.nFileSizeLow < 8 * 1024 * 1024) found.push_back(dir + L"\\" + file.cFileName);
      } while (FindNextFileW(files.Get(), &file));
    }
  } while (FindNextFileW(folders.Get(), &folder));
  std::sort(found.begin(), found.end());
  if (found.size() > 8) found.resize(8);
  return found;
}

std::string ReadWhole(const std::wstring& path) {
  kit::CFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (file.Valid() && ::ReadFile(file.Get(), buffer, sizeof(buffer), &got, nullptr) && got)
    bytes.append(buffer, got);
  return bytes;
}

std::string Gunzipped(const std::string& packed) {
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return std::string();
  std::string out;
  char buffer[65536];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  int result = Z_OK;
  while (result == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof(buffer);
    result = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof(buffer) - z.avail_out);
  }
  inflateEnd(&z);
  return result == Z_STREAM_END ? out : std::string();
}

class OtherPdfAcceptance : public PdfAcceptance {
 protected:
  void TearDown() override {
    for (const std::wstring& path : m_unpacked) DeleteFileW(path.c_str());
    PdfAcceptance::TearDown();
  }
  // A readable copy of each file: as it is, or unpacked into the temporary folder.
  std::wstring Readable(const std::wstring& path) {
    if (path.size() < 3 || path.compare(path.size() - 3, 3, L".gz") != 0) return path;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring name = path.substr(path.rfind(L'\\') + 1);
    const std::wstring out = std::wstring(temp) + name.substr(0, name.size() - 3);
    const std::string bytes = Gunzipped(ReadWhole(path));
    if (bytes.empty() || !WriteFile(out, bytes)) return std::wstring();
    m_unpacked.push_back(out);
    return out;
  }
  std::vector<std::wstring> m_unpacked;
};

std::wstring TitleFor(const std::wstring& path) {
  std::wstring name = path.substr(path.rfind(L'\\') + 1);
  return name.substr(0, name.rfind(L'.'));
}

TEST_F(OtherPdfAcceptance, PdfFilesOfOtherMakersOpenShowTheirPagesAndTurn) {
  const std::vector<std::wstring> files = PdfFilesOfThisMachine();
  if (files.empty()) GTEST_SKIP() << "this machine has no documentation PDF files";
  int shown = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::wstring path = Readable(files[i]);
    SCOPED_TRACE(std::string(files[i].begin(), files[i].end()));
    ASSERT_FALSE(path.empty()) << "unpacked";
    const std::wstring title = TitleFor(path);
    if (i == 0) {
      ASSERT_TRUE(m_reader.Start(path, title));
    } else {
      // A second start hands the file over; the first reader opens it in a tab of its own.
      kit::CHandle second = Start(L"\"" + path + L"\"");
      ASSERT_TRUE(second.Valid());
      EXPECT_EQ(0u, WaitExit(second, 30000));
      ASSERT_TRUE(WaitFor([&] { return TitleOf(m_reader.Main()).find(title) == 0; }, 30000));
    }
    Front(m_reader.Main());
    // At the place the file was left (perhaps a blank page), then at its start.
    ASSERT_TRUE(WaitFor([&] { return m_reader.Page() > 0 && PageShown(true); }, 30000))
        << "the page shows";
    PostKey(m_reader.Main(), VK_HOME);
    ASSERT_TRUE(WaitFor([&] { return m_reader.Page() == 1 && PageShown(); }, 15000));
    const testshot::Picture first = m_reader.Capture();
    Save(first, L"acceptance-pdf-other-" + std::to_wstring(i + 1) + L".bmp");
    PostKey(m_reader.Main(), VK_RIGHT);
    EXPECT_EQ(2, PageAfterChange(1)) << "the next page";
    // A book's second page is often the title's blank back.
    EXPECT_TRUE(WaitFor([&] { return !SameMiddle(first, m_reader.Capture()) && PageShown(true); },
                        15000));
    ++shown;
  }
  EXPECT_EQ(static_cast<int>(files.size()), shown);
  EXPECT_TRUE(m_reader.Exit());
}

}  // namespace
