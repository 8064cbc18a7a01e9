/*
 * Support code for page tests: scratch folders, a view hosted in its own frame window, and a
 * bitmap that can be read pixel by pixel. A page given as HTML text is written to the window's
 * scratch folder, navigated to as a file, and then waited for by pumping messages until the
 * completion event raises a counter. That wait dispatches on the calling thread, so handlers run
 * inside the load call. The bitmap shares its memory with GDI, so GDI is flushed before the pixels
 * are read or saved.
 */
#include "TestSupport.h"

#include "TextLineRule.h"
#include "TextPageLineRule.h"

#include <atomic>
#include <cstdio>

namespace pvtest {

// Built from pointer and length, so a null character inside the text does not cut it short.
std::wstring W(const CWString& s) { return std::wstring(s.GetString(), static_cast<size_t>(s.GetLength())); }

namespace {

std::atomic<int> g_dirCounter{0};

void RemoveTree(const std::wstring& dir) {
  WIN32_FIND_DATAW fd;
  HANDLE h = ::FindFirstFileW((dir + L"\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = fd.cFileName;
      // Every listing holds these two entries; following them would recurse without end.
      if (name == L"." || name == L"..") continue;
      std::wstring full = dir + L"\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // Children go first because RemoveDirectoryW only takes an empty folder.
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

TempDir::TempDir() {
  wchar_t base[MAX_PATH];
  ::GetTempPathW(MAX_PATH, base);
  wchar_t name[64];
  _snwprintf(name, 64, L"pvtest-%lu-%d", ::GetCurrentProcessId(), g_dirCounter++);
  // GetTempPathW ends its result with a backslash, so none is added. In process 1234 the first
  // folder is named pvtest-1234-0.
  m_path = std::wstring(base) + name;
  ::CreateDirectoryW(m_path.c_str(), nullptr);
}

TempDir::~TempDir() { RemoveTree(m_path); }

std::wstring TempDir::Write(const wchar_t* name, const std::wstring& text) const {
  std::wstring full = m_path + L"\\" + name;
  // The first call only measures. With an explicit length no terminator is counted, so the file
  // holds just the text's bytes, without a byte order mark.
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
  // Two cuts: C:\b\tests\t.exe becomes C:\b\tests, then C:\b, giving C:\b\program\template.
  dir.resize(dir.rfind(L'\\'));
  dir.resize(dir.rfind(L'\\'));
  return dir + L"\\program\\template";
}

void PumpPending() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// The condition is tested before the clock and again after each message, so one that already holds
// succeeds even with a zero time-out. With an empty queue it sleeps at most 20 ms, so a condition
// that changes without a message is still noticed.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  DWORD start = ::GetTickCount();
  while (!done()) {
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32 ms.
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

LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Keeps the view filling the frame. The size message sent before the view exists finds no child
  // and does nothing.
  if (m == WM_SIZE) {
    if (HWND child = ::GetWindow(h, GW_CHILD)) {
      ::MoveWindow(child, 0, 0, LOWORD(l), HIWORD(l), TRUE);
    }
    return 0;
  }
  return ::DefWindowProcW(h, m, w, l);
}

const wchar_t* FrameClass() {
  // A static initialiser runs once per process; registering the same class name again would fail.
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
  // A popup without a border has a client area equal to its window size, so r fits it exactly.
  DWORD style = WS_POPUP | WS_CLIPCHILDREN;
  m_frame = ::CreateWindowExW(0, FrameClass(), L"page view test", style, 10, 10, width, height,
                              nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  // Pages break lines as the text engine's views do.
  m_view.SetLineRule(&TextPageLineRule());
  m_view.SetEventSink(this);
  m_view.Create(m_frame, &r);
  if (shown) {
    ::ShowWindow(m_frame, SW_SHOWNOACTIVATE);
    ::UpdateWindow(m_frame);
  }
}

ViewWindow::~ViewWindow() {
  // The view goes before its parent, since DestroyWindow takes child windows with it. The scratch
  // folder is a member, so it is removed after both.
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
  // Taken before navigating, so a completion reported during the Navigate call itself also counts.
  int before = completed;
  if (FAILED(m_view.Navigate(path.c_str()))) return false;
  return PumpUntil([&] { return completed > before; });
}

bool ViewWindow::LoadHtml(const std::wstring& html) {
  // Shared by all windows, so each load gets a fresh file name.
  static int n = 0;
  wchar_t name[32];
  _snwprintf(name, 32, L"page%d.htm", n++);
  return Load(m_temp.Write(name, html));
}

Canvas::Canvas(int width, int height, COLORREF fill) : m_w(width), m_h(height) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = width;
  // A negative height puts the top row first, and 32-bit rows need no padding, which is why Pixel
  // can index by y * width + x.
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  m_dc = kit::CMemoryDC(nullptr);
  m_bmp.Reset(::CreateDIBSection(m_dc.Get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  m_bits = static_cast<DWORD*>(bits);
  m_select = std::make_unique<kit::CSelect>(m_dc.Get(), m_bmp.Get());
  RECT r{0, 0, width, height};
  kit::CBrush b(::CreateSolidBrush(fill));
  ::FillRect(m_dc.Get(), &r, b.Get());
}

// The bitmap is selected out before it and the DC go (members go in reverse order).
Canvas::~Canvas() { m_select.reset(); }

COLORREF Canvas::Pixel(int x, int y) const {
  ::GdiFlush();
  if (x < 0 || y < 0 || x >= m_w || y >= m_h) return CLR_INVALID;
  DWORD v = m_bits[static_cast<size_t>(y) * static_cast<size_t>(m_w) + static_cast<size_t>(x)];
  // The bitmap stores 0x00RRGGBB while COLORREF is 0x00BBGGRR: 0x00FF8000 comes back as RGB(255,
  // 128, 0).
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

int Canvas::CountNot(const RECT& r, COLORREF c) const {
  int n = 0;
  // Clipping to the bitmap keeps Pixel from returning CLR_INVALID, which would be counted as a
  // colour.
  for (int y = std::max<int>(0, r.top); y < std::min<int>(m_h, r.bottom); ++y) {
    for (int x = std::max<int>(0, r.left); x < std::min<int>(m_w, r.right); ++x) {
      COLORREF p = Pixel(x, y);
      int d = abs(GetRValue(p) - GetRValue(c)) + abs(GetGValue(p) - GetGValue(c)) +
              abs(GetBValue(p) - GetBValue(c));
      // The three channel differences are summed: against white, (247, 247, 247) gives 24 and
      // passes as equal, (246, 247, 247) gives 25 and counts.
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
  // Negative as in the bitmap itself, so the rows are written in memory order.
  ih.biHeight = -m_h;
  ih.biPlanes = 1;
  ih.biBitCount = 32;
  DWORD size = static_cast<DWORD>(m_w) * static_cast<DWORD>(m_h) * 4;
  // The letters BM in little-endian order. The pixels start at 14 + 40 = 54, so a 100 by 50 canvas
  // makes a file of 20054 bytes.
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

void StateTextFont(pv::CStyle& style, int fontSize) {
  style.SetFontSize(fontSize);
  style.SetValue(L"line-height", TextLineHeightForFontSize(fontSize));
}

int NormalLineHeight(const wchar_t* face, int fontSize) {
  kit::CMemoryDC dc(nullptr);
  LOGFONTW lf{};
  // Negative asks for the character height without internal leading; the cell height measured
  // below includes that leading.
  lf.lfHeight = -fontSize;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  // The structure was zeroed, so copying one character less than the field holds leaves a
  // terminator.
  wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  kit::CFont font(::CreateFontIndirectW(&lf));
  kit::CSelect select(dc.Get(), font.Get());
  TEXTMETRICW tm{};
  ::GetTextMetricsW(dc.Get(), &tm);
  return tm.tmHeight + tm.tmExternalLeading;
}

}  // namespace pvtest
