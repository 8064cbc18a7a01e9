/*
 * Gives tests temporary folders, a real window around the page view, a bitmap to paint into and
 * read back, and line ends measured with GDI. An HTML page is loaded by writing it to the window's
 * own temporary folder and navigating there; messages are then pumped until OnDocumentComplete
 * raises the completed counter. Pumping has to run on the thread that created the window, since
 * PeekMessageW takes messages of the calling thread.
 */
#include "TestSupport.h"

#include <atomic>
#include <cstdio>

namespace pvtest {

// The length is passed along, so a null character inside the string does not cut it short.
std::wstring W(const CWString& s) { return std::wstring(s.GetString(), static_cast<size_t>(s.GetLength())); }

namespace {

std::atomic<int> g_dirCounter{0};

// Works depth first, because RemoveDirectoryW refuses a folder that still has something in it.
void RemoveTree(const std::wstring& dir) {
  WIN32_FIND_DATAW fd;
  HANDLE h = ::FindFirstFileW((dir + L"\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = fd.cFileName;
      // These two entries lead back to the folder itself and to its parent; following them would
      // never end, or would delete outside the tree.
      if (name == L"." || name == L"..") continue;
      std::wstring full = dir + L"\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(full);
      } else {
        ::DeleteFileW(full.c_str());
      }
    } while (::FindNextFileW(h, &fd));
    ::FindClose(h);
  }
  ::RemoveDirectoryW(dir.c_str());
}

}  // namespace

// The process id keeps test runs side by side apart, and the counter keeps folders within one run
// apart, as in pvtest-1234-0 and pvtest-1234-1.
TempDir::TempDir() {
  wchar_t base[MAX_PATH];
  ::GetTempPathW(MAX_PATH, base);
  wchar_t name[64];
  _snwprintf(name, 64, L"pvtest-%lu-%d", ::GetCurrentProcessId(), g_dirCounter++);
  // GetTempPathW ends its path with a backslash, so none is added between the parts.
  m_path = std::wstring(base) + name;
  ::CreateDirectoryW(m_path.c_str(), nullptr);
}

TempDir::~TempDir() { RemoveTree(m_path); }

// Saves the text as UTF-8 without a byte order mark, replacing a file of the same name, and
// returns the full path.
std::wstring TempDir::Write(const wchar_t* name, const std::wstring& text) const {
  std::wstring full = m_path + L"\\" + name;
  // The first call just measures: a character may take several bytes, so the byte count is not the
  // text's length.
  int n = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, nullptr);
  std::string bytes(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], n,
                        nullptr, nullptr);
  HANDLE f = ::CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  ::WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(f);
  return full;
}

std::wstring TemplateFolder() {
  wchar_t exe[MAX_PATH];
  ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring dir = exe;
  // The first cut drops the program's name, the second its folder: C:\\out\\tests\\t.exe leads to
  // C:\\out\\program\\template.
  dir.resize(dir.rfind(L'\\'));
  dir.resize(dir.rfind(L'\\'));
  return dir + L"\\program\\template";
}

// Returns as soon as the queue is empty; it does not wait for work that has yet to post a message.
void PumpPending() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// The condition is tested before the clock, so one that already holds succeeds even with a limit
// of 0. It is tested again after each message, and at least about every 20 ms when the queue is
// quiet, so a change made by another thread without a message is noticed too.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  DWORD start = ::GetTickCount();
  while (!done()) {
    // Unsigned subtraction stays right when the tick count wraps round to 0 during the wait.
    if (::GetTickCount() - start > timeoutMs) return false;
    MSG msg;
    if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    } else {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
  }
  return true;
}

namespace {

// Keeps the view filling the frame, so a test can resize the view by resizing the frame.
LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_SIZE) {
    if (HWND child = ::GetWindow(h, GW_CHILD)) {
      ::MoveWindow(child, 0, 0, LOWORD(l), HIWORD(l), TRUE);
    }
    return 0;
  }
  return ::DefWindowProcW(h, m, w, l);
}

const wchar_t* FrameClass() {
  // A static initialiser runs once per process; registering the same class name a second time
  // would fail.
  static ATOM atom = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PvTestFrame";
    wc.hbrBackground = (HBRUSH)::GetStockObject(BLACK_BRUSH);
    return ::RegisterClassW(&wc);
  }();
  (void)atom;
  return L"PvTestFrame";
}

}  // namespace

ViewWindow::ViewWindow(int width, int height, bool shown) {
  RECT r{0, 0, width, height};
  // A popup without a border has a client area as large as the window, so the view gets exactly
  // the width and height asked for. Clipping children keeps the frame's black background from
  // being painted over the view.
  DWORD style = WS_POPUP | WS_CLIPCHILDREN;
  m_frame = ::CreateWindowExW(0, FrameClass(), L"page view test", style, 10, 10, width, height,
                              nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  // The sink is set before the view is created, so events raised during creation can already reach
  // it.
  m_view.SetEventSink(this);
  m_view.Create(m_frame, &r);
  if (shown) {
    ::ShowWindow(m_frame, SW_SHOWNOACTIVATE);
    ::UpdateWindow(m_frame);
  }
}

// The view goes first, while its parent still exists: destroying the frame would take the child
// window with it.
ViewWindow::~ViewWindow() {
  m_view.Destroy();
  if (m_frame) ::DestroyWindow(m_frame);
}

void ViewWindow::OnDocumentComplete(pv::CPageView&, const CWString& url) {
  ++completed;
  completedUrl = W(url);
}

HRESULT ViewWindow::ShowContextMenu(POINT pt) {
  pv::CDomEvent e;
  e.clientX = pt.x;
  e.clientY = pt.y;
  Fire(L"contextmenu", e);
  return S_OK;
}

bool ViewWindow::Load(const std::wstring& path) {
  // The count is taken before navigating, so a load that completes inside Navigate is noticed as
  // well.
  int before = completed;
  if (FAILED(m_view.Navigate(path.c_str()))) return false;
  return PumpUntil([&] { return completed > before; });
}

bool ViewWindow::LoadHtml(const std::wstring& html) {
  // The counter is shared by all windows of the process, so each call navigates to a file name not
  // used before.
  static int n = 0;
  wchar_t name[32];
  _snwprintf(name, 32, L"page%d.htm", n++);
  return Load(m_temp.Write(name, html));
}

Canvas::Canvas(int width, int height, COLORREF fill) : m_w(width), m_h(height) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = width;
  // A negative height puts the top row first, so pixel (x, y) lies at y * width + x; 32-bit rows
  // need no padding.
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  m_dc = ::CreateCompatibleDC(nullptr);
  m_bmp = ::CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  m_bits = static_cast<DWORD*>(bits);
  m_old = ::SelectObject(m_dc, m_bmp);
  RECT r{0, 0, width, height};
  HBRUSH b = ::CreateSolidBrush(fill);
  ::FillRect(m_dc, &r, b);
  ::DeleteObject(b);
}

// The old bitmap is selected back first, because GDI does not delete a bitmap properly while a DC
// holds it.
Canvas::~Canvas() {
  ::SelectObject(m_dc, m_old);
  ::DeleteObject(m_bmp);
  ::DeleteDC(m_dc);
}

// GDI may batch its drawing, so it is flushed before the bits are read directly. Points outside
// the canvas give CLR_INVALID.
COLORREF Canvas::Pixel(int x, int y) const {
  ::GdiFlush();
  if (x < 0 || y < 0 || x >= m_w || y >= m_h) return CLR_INVALID;
  DWORD v = m_bits[static_cast<size_t>(y) * static_cast<size_t>(m_w) + static_cast<size_t>(x)];
  // The bitmap keeps blue in the low byte and COLORREF keeps red there: 0x00FF8000 becomes
  // RGB(255, 128, 0).
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// Counts pixels that clearly differ from the colour, within the part of the rectangle that lies on
// the canvas. The three channel differences are added up and 24 is still let through: against
// white, (247, 247, 247) differs by 24 and is not counted, (246, 247, 247) is.
int Canvas::CountNot(const RECT& r, COLORREF c) const {
  int n = 0;
  for (int y = std::max<int>(0, r.top); y < std::min<int>(m_h, r.bottom); ++y) {
    for (int x = std::max<int>(0, r.left); x < std::min<int>(m_w, r.right); ++x) {
      COLORREF p = Pixel(x, y);
      int d = abs(GetRValue(p) - GetRValue(c)) + abs(GetGValue(p) - GetGValue(c)) +
              abs(GetBValue(p) - GetBValue(c));
      if (d > 24) ++n;
    }
  }
  return n;
}

bool Canvas::SaveBmp(const std::wstring& path) const {
  ::GdiFlush();
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{};
  ih.biSize = sizeof(ih);
  ih.biWidth = m_w;
  // The negative height matches the canvas, so its rows are written in the order they lie in
  // memory.
  ih.biHeight = -m_h;
  ih.biPlanes = 1;
  ih.biBitCount = 32;
  DWORD size = static_cast<DWORD>(m_w) * static_cast<DWORD>(m_h) * 4;
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof(fh) + sizeof(ih);
  fh.bfSize = fh.bfOffBits + size;
  HANDLE f = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD w;
  ::WriteFile(f, &fh, sizeof(fh), &w, nullptr);
  ::WriteFile(f, &ih, sizeof(ih), &w, nullptr);
  ::WriteFile(f, m_bits, size, &w, nullptr);
  ::CloseHandle(f);
  return true;
}

// Returns the index of the last character of each line, line breaks included. With a wide line,
// "ab\\r\\ncd" gives 3 and 5, and "ab\\n\\ncd" gives 2, 3 and 5. Empty text gives no lines.
std::vector<int> SplitLines(const std::wstring& source, int lineWidth, int fontSize,
                            const wchar_t* face) {
  std::wstring text = source;
  for (auto& c : text) {
    // One character replaces one character, so the indexes still fit the source.
    if (c == L'\t') c = L' ';
  }
  HDC dc = ::CreateCompatibleDC(nullptr);
  LOGFONTW lf{};
  // A negative height asks for the character height; a positive one would mean the whole cell with
  // its internal leading.
  lf.lfHeight = -fontSize;
  lf.lfWeight = 400;
  lf.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  HFONT font = ::CreateFontIndirectW(&lf);
  HGDIOBJ old = ::SelectObject(dc, font);
  // Holds running widths from the start of the text, so a character's own width is the difference
  // from the entry before.
  std::vector<int> ext(text.size());
  SIZE sz;
  int fit = 0;
  ::GetTextExtentExPointW(dc, text.c_str(), static_cast<int>(text.size()), INT_MAX, &fit, ext.data(), &sz);
  ::SelectObject(dc, old);
  ::DeleteObject(font);
  ::DeleteDC(dc);
  std::vector<int> ends;
  // State 0 is inside a line, 1 follows a \\r and 2 follows a \\n. S is the width at which the
  // line began, G the width before the current character and L the width after it.
  int state = 0, S = 0, G = 0, prev = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    int adv = ext[i] - prev;
    prev = ext[i];
    wchar_t c = text[i];
    // Breaks count as having no width, whatever the font gives them; prev has already moved on, so
    // their width does not pass to the next character.
    if (c == L'\r' || c == L'\n') adv = 0;
    int L = G + adv;
    bool zero = L == G;
    int k = static_cast<int>(i);
    auto endAt = [&](int at) {
      ends.push_back(at);
      S = G;
    };
    switch (state) {
      case 0:
        if (zero && c == L'\r') {
          state = 1;
        } else if (zero && c == L'\n') {
          // The line is not closed yet: the character that follows decides where it ends.
          state = 2;
        } else if (L - S >= lineWidth) {
          // The current character opens the next line. Reaching the width already breaks: at width
          // 100 with characters 20 wide, the fifth one moves down and four stay.
          endAt(k - 1);
        }
        break;
      case 1:
        if (!zero) {
          endAt(k - 1);
          state = 0;
        } else if (c == L'\n') {
          // A \\r\\n pair is one break, so the line ends on the \\n and not on the \\r.
          endAt(k);
          state = 0;
        } else if (c == L'\r') {
          endAt(k - 1);
        }
        break;
      default:
        if (!zero) {
          endAt(k - 1);
          state = 0;
        } else if (c == L'\n') {
          // The second \\n closes the line of the first and waits in turn, which makes a blank
          // line.
          endAt(k - 1);
        } else if (c == L'\r') {
          endAt(k - 1);
          state = 1;
        }
        break;
    }
    G = L;
  }
  // The last line has no character after it to close it, so it is added here unless a final \\r\\n
  // has already done so.
  if (!text.empty() && (ends.empty() || ends.back() != static_cast<int>(text.size()) - 1)) {
    ends.push_back(static_cast<int>(text.size()) - 1);
  }
  return ends;
}

// Mixes Chinese and English paragraphs, wide-space indents, \\r\\n breaks and one blank line, and
// ends with a break.
const std::wstring& SampleText() {
  static const std::wstring text =
      L"\x3000\x3000" L"第一章　山中的书店\r\n"
      L"\x3000\x3000" L"清晨六点，雾气还没有散去，镇子东头那家小书店的木门就已经开了。"
      L"店主老周把一摞旧杂志搬到门口的长凳上，顺手擦了擦窗台上的灰。他开这家店已经二十多年，"
      L"来来往往的客人换了一茬又一茬，可他每天早上做的事情从来没有变过：开门、扫地、泡一壶茶，"
      L"然后坐在柜台后面，翻开昨天没有读完的那本书。\r\n"
      L"\x3000\x3000" L"The bookshop had no sign above its door, only a small brass plate that read "
      L"\"Books, old and new\". Visitors from the city often walked past it twice before they "
      L"noticed it, and those who did come in tended to stay for hours.\r\n"
      L"\x3000\x3000" L"\"你们这里有没有关于天文的书？\"一个背着双肩包的年轻人推门进来，"
      L"声音里带着一点犹豫。老周抬起头，指了指最里面的那排书架：\"左边第三层，"
      L"有几本旧的星图，还有一本 1987 年出版的《星空漫步》，你自己看看。\"\r\n"
      L"\x3000\x3000" L"年轻人道了谢，走到书架前蹲下身子。阳光从天窗斜斜地照进来，"
      L"落在一排排泛黄的书脊上，空气里有纸张和茶叶混在一起的味道。他抽出那本《星空漫步》，"
      L"封面已经褪色，扉页上用钢笔写着一行小字：\"送给喜欢看星星的人。\"\r\n"
      L"\r\n"
      L"\x3000\x3000" L"Late in the afternoon the rain came back. Zhou closed the window, "
      L"poured another cup of tea and watched the young man turn the pages, one by one, "
      L"as if each of them held a map to somewhere he had always wanted to go.\r\n"
      L"\x3000\x3000" L"雨一直下到傍晚。等年轻人终于合上书，抬头看钟，才发现已经快七点了。"
      L"他有些不好意思地走到柜台前，问这本书多少钱。老周想了想，说：\"你要是真喜欢，就拿去吧。"
      L"书放在这里，也是等一个会读它的人。\"\r\n"
      L"\x3000\x3000" L"年轻人愣了一下，随即认真地把书放进背包，又从口袋里掏出一张写着地址的纸条："
      L"\"等我下次回来，一定给您带一张我自己拍的星空照片。\"说完，他推开门，"
      L"消失在细细的雨幕里。\r\n";
  return text;
}

}  // namespace pvtest
