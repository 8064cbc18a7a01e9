/*
 * Runs the reader's real book list, views and controls in a plain host window and drives them with
 * system input, so tests can act as a user would. A ReaderTestSession must exist first: it starts
 * the libraries, theme and modules and points configuration at a temporary folder that it deletes
 * at the end. A ReaderTestHost then needs Create before Open. Posted messages move only while a
 * pump function runs, and the host's PreTranslateMessage hands keys and mouse events to the
 * current view. Pictures are printed from the windows or copied from the screen into one pixel
 * format.
 */
#include "apptest/ReaderTestHost.h"

#include <objidl.h>
#include <gdiplus.h>
#include <ole2.h>

#include <cstdio>

#include "SettingsTestSupport.h"
#include "ZvTrakLog.h"
#include "app/BookBiz.h"
#include "app/BookMarkTip.h"
#include "app/BookTipUI.h"
#include "app/BookUI.h"
#include "app/FullScreenReadUI.h"
#include "app/ReaderPaths.h"
#include "app/SettingBiz.h"
#include "bk/BkStyle.h"
#include "ctl/BkTabControl.h"
#include "ctl/ControlLayer.h"
#include "ctl/ThemeResources.h"
#include "effects/EffectRegistry.h"
#include "glint/Glint.h"
#include "glint/Theme.h"
#include "glint/TinyXml.h"
#include "kit/Gdi.h"
#include "kit/Handles.h"
#include "winlayer/UiModule.h"
#include "zvtests/ProgramModules.h"
#include "zvtextgen/NovelText.h"

namespace apptest {

namespace {

// Set by the session's constructor and cleared as the last step of its destructor. WriteNovel
// looks at it to choose between the scratch folder and the tests folder.
ReaderTestSession* s_session = nullptr;

// A path without a backslash comes back unchanged, not empty.
std::wstring Parent(const std::wstring& path) {
  const size_t cut = path.find_last_of(L'\\');
  return cut == std::wstring::npos ? path : path.substr(0, cut);
}

void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  kit::CFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &found));
  if (find) {
    do {
      const std::wstring name = found.cFileName;
      // Without skipping these two entries the recursion would go back into the same folder and up
      // into its parent.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
      else DeleteFileW(path.c_str());
    } while (FindNextFileW(find.Get(), &found));
  }
  // This comes after the loop because RemoveDirectoryW only removes an empty folder.
  RemoveDirectoryW(folder.c_str());
}

// A file that cannot be opened gives an empty string, the same answer as an empty file. StripXml
// then finds no tags and returns empty in its turn.
std::string ReadText(const std::wstring& path) {
  std::string bytes;
  kit::CFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return bytes;
  bytes.resize(GetFileSize(file.Get(), nullptr));
  DWORD read = 0;
  if (!bytes.empty()) ReadFile(file.Get(), &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
  // Cuts the buffer to what was really read, so a failed read leaves no run of zero bytes behind.
  bytes.resize(read);
  return bytes;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  kit::CFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  // A short write counts as failure too, so a true answer means every byte was taken.
  return WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

// The strip of main.xml with `tabs` tab items made from its template (the strip's children are
// rebuilt from it: the test host holds one document at a time).
std::string StripXml(int tabs) {
  const std::string text = ReadText(GetThemeDirectory() + L"\\main.xml");
  const size_t open = text.find("<tabcontrol");
  const size_t close = text.find("</tabcontrol>");
  if (open == std::string::npos || close == std::string::npos) return std::string();
  std::string strip = text.substr(open, close - open) + "</tabcontrol>";
  const size_t t0 = strip.find("<template");
  const size_t t1 = strip.find("</template>");
  if (t0 == std::string::npos || t1 == std::string::npos) return std::string();
  const size_t end = t1 + std::string("</template>").size();
  // The item is a copy of the whole template element with only its opening and closing tag names
  // exchanged, so attributes and children stay as the theme has them.
  std::string item = strip.substr(t0, end - t0);
  item.replace(0, std::string("<template").size(), "<tabitem");
  item.replace(item.size() - std::string("</template>").size(), std::string("</template>").size(),
               "</tabitem>");
  // Copies go right after the template, which itself stays in the strip. With tabs = 1 the result
  // holds the template and one tabitem; with 0 it holds the template alone, which is how DropTab
  // empties the strip.
  for (int i = 0; i < tabs; ++i) strip.insert(end, item);
  return strip;
}

// One Print of a window into a top-down buffer.
ReaderTestHost::Picture PrintOf(HWND window, int width, int height, UINT flags) {
  ReaderTestHost::Picture shot;
  if (width <= 0 || height <= 0) return shot;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run from the top down, so pixel (x, y) is at index y * width
  // + x, as Picture::At expects.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  kit::CBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  kit::CMemoryDC dc(nullptr);
  if (!bitmap || !dc || !bits) return shot;
  // Declared after the bitmap and the DC, so it is destroyed before either of them on return.
  kit::CSelect select(dc.Get(), bitmap.Get());
  RECT all = {0, 0, width, height};
  // Whatever the window leaves unpainted shows as white rather than as the black of a fresh
  // bitmap.
  FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  PrintWindow(window, dc.Get(), flags);
  // GDI may batch its drawing, so it has to be flushed before the bits are read directly through
  // the pointer.
  GdiFlush();
  shot.width = width;
  shot.height = height;
  const DWORD* src = static_cast<const DWORD*>(bits);
  shot.pixels.assign(src, src + static_cast<size_t>(width) * height);
  // The fourth byte of a 32-bit pixel carries no colour and can hold anything after drawing.
  // Clearing it lets pixels be compared as plain 0xRRGGBB values.
  for (DWORD& p : shot.pixels) p &= 0xFFFFFF;
  return shot;
}

// Each visible child window paints itself over the picture where it lies (PrintWindow of a
// window draws that window only), children of children after their parents.
void PasteChildren(HWND top, HWND parent, ReaderTestHost::Picture* shot) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT rect;
    GetWindowRect(child, &rect);
    // With a count of 2 the rectangle is mapped as two corner points, from the screen into the
    // client area of the topmost window. The recursion passes the same top along, so grandchildren
    // land in the same coordinates.
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&rect), 2);
    ReaderTestHost::Picture part =
        PrintOf(child, rect.right - rect.left, rect.bottom - rect.top, PW_CLIENTONLY);
    for (int y = 0; y < part.height; ++y) {
      for (int x = 0; x < part.width; ++x) {
        const int tx = rect.left + x, ty = rect.top + y;
        // A child may reach past the edge of the picture. Those pixels are dropped, since writing
        // them would land in another row or outside the buffer.
        if (tx >= 0 && ty >= 0 && tx < shot->width && ty < shot->height)
          shot->pixels[static_cast<size_t>(ty) * shot->width + tx] = part.At(x, y);
      }
    }
    PasteChildren(top, child, shot);
  }
}

POINT ScreenPointOf(const MSG* msg) {
  // The coordinates are signed 16-bit halves. During a capture or a drag they can be negative:
  // 0xFFFB must become -5, not 65531. A message without a window is taken to hold screen
  // coordinates already.
  POINT p = {static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam))};
  if (msg->hwnd) ClientToScreen(msg->hwnd, &p);
  return p;
}

}  // namespace

std::wstring TestsFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return Parent(path);
}

// The program folder lies beside the tests folder: a test at D:\out\tests\t.exe gives
// D:\out\program.
std::wstring ProgramFolder() { return Parent(TestsFolder()) + L"\\program"; }

// Holds what must live as long as the session. settingBiz is built on the configuration owned by
// settings, so settings is made first and released second.
struct ReaderTestSession::Parts {
  Glint::UIGdi ui;
  Glint::Library library;
  std::unique_ptr<CTestSettings> settings;
  std::unique_ptr<CSettingBiz> settingBiz;
};

// Start-up goes on after a failed step. Each failure in the theme, control layer, effects or
// modules adds its name to m_problem, so one run reports them all; a test should check that
// Problem() is empty before it trusts the host.
ReaderTestSession::ReaderTestSession() : m_parts(new Parts) {
  s_session = this;
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&m_gdiplus, &input, nullptr);
  // Remembered because OleUninitialize may only balance a successful OleInitialize.
  m_ole = SUCCEEDED(OleInitialize(nullptr));
  wl::UiModule().AddMessageLoop(&m_loop);

  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // The process id in the name keeps test processes that run at the same time out of each other's
  // settings and scratch files.
  m_confFolder = std::wstring(temp) + L"zvhost-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(m_confFolder.c_str(), nullptr);
  CreateDirectoryW((m_confFolder + L"\\scratch").c_str(), nullptr);
  // Both overrides are in place before the theme, modules and settings are loaded, so whatever
  // asks for these folders during start-up gets the test ones.
  OverrideConfDir(m_confFolder.c_str());
  OverrideProgramFolder(ProgramFolder().c_str());

  m_parts->ui.Init("GDI", "GDI", "GDI", "GDI", &m_parts->library);
  const std::wstring themes = ProgramFolder() + L"\\themes";
  if (!Glint::LoadGlintTheme(themes, L"default")) m_problem += L"base library theme; ";
  if (StartControlLayer(themes + L"\\default") != 1) m_problem += L"control layer files; ";
  Glint::TinyXml xml;
  if (!EffectXmlLoader(&xml, themes + L"\\default")) m_problem += L"effects; ";
  if (!RegisterProgramModules({L"ZQDataVesp.dll", L"ZQTxtVesp.dll", L"ZQPdfVesp.dll", L"ZQFrameVesp.dll"}))
    m_problem += L"modules; ";
  m_parts->settings.reset(new CTestSettings());
  m_parts->settingBiz.reset(new CSettingBiz(m_parts->settings->Conf()));
  SetBookViewMaker(&BookUI::Make);
}

ReaderTestSession::~ReaderTestSession() {
  // Takes start-up apart roughly backwards: the settings first, then the effects, control layer
  // and styles, then the base library. The conf folder is deleted only after the settings objects
  // are gone, and GDI+ is shut down after the code that may still hold its objects.
  SetBookViewMaker(nullptr);
  m_parts->settingBiz.reset();
  m_parts->settings.reset();
  BkEffect::Instance().Clear();
  ShutdownControlLayer();
  SetThemeDirectory(std::wstring());
  ClearBkStrings();
  BkStylePool::Instance().RemoveAll();
  Glint::GlintShutdown();
  m_parts->ui.Shutdown();
  wl::UiModule().RemoveMessageLoop();
  OverrideConfDir(L"");
  OverrideProgramFolder(L"");
  RemoveTree(m_confFolder);
  if (m_ole) OleUninitialize();
  if (m_gdiplus) Gdiplus::GdiplusShutdown(m_gdiplus);
  s_session = nullptr;
}

ReaderTestSession* ReaderTestSession::Instance() { return s_session; }

std::wstring ReaderTestSession::ScratchFile(const wchar_t* name) const {
  return m_confFolder + L"\\scratch\\" + name;
}

// Handles what is in the queue now and returns without waiting. Input and posted messages sent by
// the helpers below take effect here, or in a modal loop started from here.
void Pump() {
  wl::CMsgLoop* loop = wl::UiModule().GetMessageLoop();
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The quit message has been removed from the queue by the peek, so it is posted again for
      // the outer loop that has to end on it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    // The loop's filters see a message before its window does. One that they claim is neither
    // translated nor dispatched, so a claimed key yields no WM_CHAR.
    if (loop && loop->PreTranslateMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The condition is tested after each pump and once more at the timeout, so a result that arrives
// in the last round still counts. It may be called many times and should bear that.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    Pump();
    if (done()) return true;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if (GetTickCount() - start > timeoutMs) return done();
    // Sleeps until input arrives but at most 10 ms, so a condition changed by another thread or by
    // time alone is noticed too.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

void PumpFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    Pump();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  // One more round for messages that came in during the last wait.
  Pump();
}

namespace {

void SendKey(UINT vk, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = static_cast<WORD>(vk);
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  switch (vk) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT:
    case VK_HOME: case VK_END: case VK_INSERT: case VK_DELETE:
      // These keys share scan codes with the numeric pad. The extended flag tells the two apart;
      // without it the system would see the pad's key.
      in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
      break;
    default:
      break;
  }
  SendInput(1, &in, sizeof(in));
}

void SendMouse(DWORD flags, DWORD data = 0) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  in.mi.mouseData = data;
  SendInput(1, &in, sizeof(in));
}

}  // namespace

bool Activate(HWND window) {
  if (!::IsWindow(window)) return false;
  ::ShowWindow(window, SW_SHOW);
  ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Asked again while waiting: a window another program shows meanwhile may take it away.
  return PumpUntil(
      [&] {
        // Runs on every round of the wait, so the request is repeated until the window is in front
        // or five seconds have passed.
        if (::GetForegroundWindow() != window) {
          ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
          ::SetForegroundWindow(window);
          ::SetActiveWindow(window);
          ::SetFocus(window);
        }
        return ::GetForegroundWindow() == window;
      },
      5000);
}

// Modifiers go down before the key and come up after it in the opposite order, so the key's down
// and up are both seen with them held. No modifier is left pressed for the next call.
void PressKey(UINT vk, bool ctrl, bool shift, bool alt) {
  if (ctrl) SendKey(VK_CONTROL, false);
  if (shift) SendKey(VK_SHIFT, false);
  if (alt) SendKey(VK_MENU, false);
  SendKey(vk, false);
  SendKey(vk, true);
  if (alt) SendKey(VK_MENU, true);
  if (shift) SendKey(VK_SHIFT, true);
  if (ctrl) SendKey(VK_CONTROL, true);
  Pump();
}

void TypeText(const wchar_t* text) {
  // Each UTF-16 unit is sent as its own down and up pair, without regard to the keyboard layout. A
  // character outside the basic plane therefore goes as two pairs. A null text types nothing.
  for (const wchar_t* c = text; c && *c; ++c) {
    INPUT in[2] = {};
    for (int i = 0; i < 2; ++i) {
      in[i].type = INPUT_KEYBOARD;
      in[i].ki.wScan = *c;
      in[i].ki.dwFlags = KEYEVENTF_UNICODE | (i ? KEYEVENTF_KEYUP : 0);
    }
    SendInput(2, in, sizeof(INPUT));
    Pump();
  }
}

void MoveMouse(POINT screen) {
  ::SetCursorPos(screen.x, screen.y);
  // The move as input too, so the window under the pointer gets its WM_MOUSEMOVE.
  const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
  INPUT in = {};
  in.type = INPUT_MOUSE;
  // Absolute input counts the primary screen as 65536 steps a side, whatever its resolution. Half
  // the width is added for rounding: x = 960 on a 1920 screen gives (62914560 + 960) / 1920 =
  // 32768. The product is 64-bit so that large coordinates cannot overflow.
  in.mi.dx = static_cast<LONG>((screen.x * 65536LL + w / 2) / w);
  in.mi.dy = static_cast<LONG>((screen.y * 65536LL + h / 2) / h);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof(in));
  Pump();
}

void MouseButton(Button button, bool down) {
  DWORD flags = 0;
  switch (button) {
    case Button::Left: flags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP; break;
    case Button::Right: flags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP; break;
    case Button::Middle: flags = down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP; break;
  }
  SendMouse(flags);
  Pump();
}

// Each step pumps, so the move and the press have been worked through before the release is sent.
void ClickAt(POINT screen, Button button) {
  MoveMouse(screen);
  MouseButton(button, true);
  MouseButton(button, false);
}

void TurnWheel(int delta) {
  // A negative delta keeps its bit pattern through the cast, and PreTranslateMessage reads it back
  // as a signed value.
  SendMouse(MOUSEEVENTF_WHEEL, static_cast<DWORD>(delta));
  Pump();
}

// Returns the path of the written file, or an empty string when encoding or writing fails; text is
// filled only on success. The same seed, size and encoding ask the generator for the same book.
std::wstring WriteNovel(const wchar_t* name, unsigned long long bytes, BookEncoding encoding,
                        unsigned seed, std::wstring* text) {
  zvtextgen::Options o;
  o.seed = seed;
  o.targetBytes = bytes;
  o.sizeUnit = encoding == BookEncoding::Gbk ? zvtextgen::SizeUnit::Gbk : zvtextgen::SizeUnit::Utf8;
  // The chapter count grows with the size but never falls below three: 120000 bytes gives 120000 /
  // 40000 + 3 = 6.
  o.chapters = static_cast<uint32_t>(bytes / 40000 + 3);
  const zvtextgen::Book book = zvtextgen::Generate(o);
  std::string encoded;
  if (encoding == BookEncoding::Gbk) {
    if (!zvtextgen::ToGbk(book.text, encoded)) return std::wstring();
  } else {
    // The byte order mark comes on top of the size asked for.
    encoded = "\xEF\xBB\xBF" + zvtextgen::ToUtf8(book.text);
  }
  const std::wstring path = s_session ? s_session->ScratchFile(name) : TestsFolder() + L"\\" + name;
  if (!WriteBytes(path, encoded)) return std::wstring();
  if (text) *text = book.text;
  return path;
}

// Outside the picture the answer is 0xFFFFFFFF, which no captured pixel can equal because their
// top byte is cleared.
DWORD ReaderTestHost::Picture::At(int x, int y) const {
  return x < 0 || y < 0 || x >= width || y >= height ? 0xFFFFFFFF
                                                     : pixels[static_cast<size_t>(y) * width + x];
}

ReaderTestHost::ReaderTestHost()
    : m_tip(new BookTipUI), m_markTip(new BookMarkTip), m_fullScreen(new FullScreenReadUI) {
  m_list.SetOwner(this);
}

ReaderTestHost::~ReaderTestHost() {
  // Cleared before the books are closed, so a message handled during the teardown finds no current
  // view instead of one being destroyed. The window goes next, and the tips and full-screen UI are
  // released after it.
  m_current = nullptr;
  m_list.CloseAll();
  m_list.SetOwner(nullptr);
  if (IsWindow()) ::DestroyWindow(m_hWnd);
  m_fullScreen.reset();
  m_markTip.reset();
  m_tip.reset();
}

// Returns null when the window cannot be made from main.xml. The book list learns its main window
// here, which is why Create has to come before Open. A visible window is shown without taking the
// focus; Activate does that when a test needs it.
HWND ReaderTestHost::Create(int width, int height, bool hidden, int x, int y) {
  HWND window = CreateFromXml(L"main.xml", nullptr);
  if (!window) return nullptr;
  m_list.SetMainWindow(window);
  ::SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (!hidden) ::ShowWindow(window, SW_SHOWNOACTIVATE);
  Pump();
  return window;
}

CBkWnd* ReaderTestHost::Control(int id) { return FindChildById(id); }

// Null when the control is missing or of another type; PagePanel, MakeTab and DropTab all check
// for that.
CBkTabControl* ReaderTestHost::Strip() { return dynamic_cast<CBkTabControl*>(Control(1031)); }

CBkWnd* ReaderTestHost::PagePanel() {
  CBkTabControl* strip = Strip();
  return strip ? strip->GetCurPage() : nullptr;
}

CBkWnd* ReaderTestHost::ToolArea() { return Control(1001); }

BookUI* ReaderTestHost::CurrentView() {
  return m_current ? dynamic_cast<BookUI*>(m_current->GetView()) : nullptr;
}

HWND ReaderTestHost::PageWindow() {
  BookUI* view = CurrentView();
  HWND window = view ? view->GetViewWindow() : nullptr;
  // The page is the first child window inside the view's own window, so it is null until that
  // child has been made.
  return window ? ::GetWindow(window, GW_CHILD) : nullptr;
}

bool ReaderTestHost::MakeTab() {
  CBkTabControl* strip = Strip();
  if (!strip) return false;
  Glint::TinyXml xml;
  const std::string text = StripXml(1);
  if (text.empty() || !xml.Parse(text.c_str()) || !xml.RootElement()) return false;
  // The parsed root is the tabcontrol element itself, so its children are handed over: the
  // template and one tabitem. The count check below catches a theme whose strip did not yield
  // exactly one tab.
  strip->CreateChildren(xml.RootElement()->FirstChildElement());
  if (strip->GetItemCount() != 1) return false;
  strip->SetCurSel(0);
  strip->RelayoutTabs();
  return strip->GetCurPage() != nullptr;
}

void ReaderTestHost::DropTab() {
  CBkTabControl* strip = Strip();
  if (!strip) return;
  Glint::TinyXml xml;
  const std::string text = StripXml(0);
  if (text.empty() || !xml.Parse(text.c_str()) || !xml.RootElement()) return;
  strip->CreateChildren(xml.RootElement()->FirstChildElement());
  strip->RelayoutTabs();
}

// One book at a time: an open one is closed first, even if the new path then fails. result gets
// the list's answer, and is changed to ZQ_OPEN_FAILED when the book opened but no tab could be
// made for it.
BookBiz* ReaderTestHost::Open(const std::wstring& path, int* result, int entry) {
  if (m_current) CloseCurrent();
  int answer = 0;
  BookBiz* book = m_list.OpenBook(path.c_str(), &answer);
  if (result) *result = answer;
  if (!book) return nullptr;
  // Timing marks as the reader's own road writes them (the benchmarks break the open down).
  TrakLog(L"#Start:TestHost_Tab");
  if (CBkWnd* start = Control(1003)) start->SetVisible(FALSE, TRUE);
  if (CBkWnd* area = Control(1002)) area->SetVisible(TRUE, TRUE);
  if (!MakeTab()) {
    // The list already holds the book, so it has to be closed again or it would stay open without
    // a tab.
    m_list.CloseBook(path.c_str());
    if (result) *result = ZQ_OPEN_FAILED;
    return nullptr;
  }
  // Set only once the tab exists. Until then CurrentView returns null and messages are not passed
  // to a view that has no page.
  m_current = book;
  const CWString title = book->GetTitle();
  if (CBkTabControl* strip = Strip()) {
    if (CBkWnd* name = strip->GetItem(0)->FindChildById(1033)) name->SetText(static_cast<const wchar_t*>(title));
  }
  if (CBkWnd* caption = Control(1010)) caption->SetText(static_cast<const wchar_t*>(title));
  TrakLog(L"#End:TestHost_Tab");
  TrakLog(L"#Start:TestHost_Attach");
  if (BookUI* view = CurrentView()) {
    view->StartReadingClock(entry);
    // Needs the page panel that MakeTab has just created and selected.
    view->Attach(PagePanel(), ToolArea());
  }
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
  TrakLog(L"#End:TestHost_Attach");
  return book;
}

bool ReaderTestHost::CloseCurrent() {
  if (!m_current) return false;
  // The path is copied while the book is still there, because the list closes by path and the
  // pointer is given up first.
  const CWString path = m_current->GetPath();
  m_current = nullptr;
  const bool closed = m_list.CloseBook(static_cast<const wchar_t*>(path));
  // The tab goes after the book, so the page panel outlives the close of the view attached to it.
  DropTab();
  if (CBkWnd* area = Control(1002)) area->SetVisible(FALSE, TRUE);
  if (CBkWnd* start = Control(1003)) start->SetVisible(TRUE, TRUE);
  return closed;
}

// Ready means that the book has at least one page, a current page counted from 1, and a visible
// page window. Page counting may still be going on, so a test that needs more pages waits for them
// itself.
bool ReaderTestHost::WaitForFirstPage(DWORD timeoutMs) {
  return PumpUntil(
      [&] {
        if (!m_current || m_current->GetPageCount() < 1 || m_current->GetCurrentPage() < 1)
          return false;
        HWND page = PageWindow();
        return page && ::IsWindowVisible(page);
      },
      timeoutMs);
}

// In client coordinates of the host window, not of the screen; a caller that aims the mouse
// converts them first. All zeros when there is no view window.
RECT ReaderTestHost::ViewRect() {
  RECT rect = {};
  BookUI* view = CurrentView();
  HWND window = view ? view->GetViewWindow() : nullptr;
  if (!window) return rect;
  ::GetWindowRect(window, &rect);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Built from the windows' own painting, so it does not depend on what lies in front of the host.
// Separate top-level windows such as a popup are not in it.
ReaderTestHost::Picture ReaderTestHost::Capture() {
  RECT client = {};
  ::GetClientRect(m_hWnd, &client);
  Picture shot = PrintOf(m_hWnd, client.right, client.bottom, PW_CLIENTONLY);
  PasteChildren(m_hWnd, m_hWnd, &shot);
  return shot;
}

ReaderTestHost::Picture ReaderTestHost::CaptureView() {
  BookUI* view = CurrentView();
  HWND window = view ? view->GetViewWindow() : nullptr;
  Picture shot;
  if (!window) return shot;
  RECT client = {};
  ::GetClientRect(window, &client);
  shot = PrintOf(window, client.right, client.bottom, PW_CLIENTONLY);
  PasteChildren(window, window, &shot);
  return shot;
}

// Copies the pixels on the screen, so it shows other windows lying over the client area, such as
// the bookmark tip, but also needs the host to be visible and uncovered.
ReaderTestHost::Picture ReaderTestHost::CaptureScreen() {
  Picture shot;
  RECT client = {};
  ::GetClientRect(m_hWnd, &client);
  POINT origin = {0, 0};
  ::ClientToScreen(m_hWnd, &origin);
  const int width = client.right, height = client.bottom;
  if (width <= 0 || height <= 0) return shot;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  kit::CClientDC screen(nullptr);
  kit::CBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  kit::CMemoryDC dc(screen.Get());
  if (!bitmap || !dc || !bits) return shot;
  kit::CSelect select(dc.Get(), bitmap.Get());
  ::BitBlt(dc.Get(), 0, 0, width, height, screen.Get(), origin.x, origin.y, SRCCOPY);
  GdiFlush();
  shot.width = width;
  shot.height = height;
  const DWORD* src = static_cast<const DWORD*>(bits);
  shot.pixels.assign(src, src + static_cast<size_t>(width) * height);
  for (DWORD& p : shot.pixels) p &= 0xFFFFFF;
  return shot;
}

bool ReaderTestHost::Save(const Picture& picture, const wchar_t* name) {
  if (picture.width <= 0 || picture.height <= 0) return false;
  // Bitmap rows are padded to a multiple of four bytes: a width of 5 takes 15 bytes and becomes
  // (15 + 3) & ~3 = 16.
  const int stride = (picture.width * 3 + 3) & ~3;
  BITMAPFILEHEADER header = {};
  BITMAPINFOHEADER info = {};
  header.bfType = 0x4D42;
  header.bfOffBits = sizeof(header) + sizeof(info);
  header.bfSize = header.bfOffBits + stride * picture.height;
  info.biSize = sizeof(info);
  info.biWidth = picture.width;
  info.biHeight = picture.height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof(header));
  bytes.append(reinterpret_cast<const char*>(&info), sizeof(info));
  std::string line(stride, '\0');
  // The positive height in the header means that rows are stored bottom first, so the picture is
  // written from its last row up. Each pixel goes out as blue, green, red; the padding keeps the
  // zeros the line was made with.
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x) {
      const DWORD p = picture.At(x, y);
      line[x * 3] = static_cast<char>(p & 0xFF);
      line[x * 3 + 1] = static_cast<char>((p >> 8) & 0xFF);
      line[x * 3 + 2] = static_cast<char>((p >> 16) & 0xFF);
    }
    bytes += line;
  }
  return WriteBytes(TestsFolder() + L"\\" + name, bytes);
}

// Shows the view keys and mouse events before they reach a window. Mouse moves and buttons are
// only observed and return FALSE, so the window under the pointer still gets them; only a key the
// view takes and a wheel turn it handles are swallowed.
BOOL ReaderTestHost::PreTranslateMessage(MSG* msg) {
  if (CBkDialog::PreTranslateMessage(msg)) return TRUE;
  // The window is disabled while a modal box is up, and the view must not react to input meant for
  // that box.
  if (!m_hWnd || !::IsWindowEnabled(m_hWnd)) return FALSE;
  BookUI* view = CurrentView();
  if (!view) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // A key pressed while a mouse button is held is neither offered to the view nor recorded as
      // unclaimed.
      if (m_leftDown || m_rightDown) return FALSE;
      if (view->OnKeyCommand(static_cast<UINT>(msg->wParam))) return TRUE;
      // Keeps the keys that the view declined, in order, so a test can check what was left for
      // others.
      unclaimedKeys.push_back(static_cast<UINT>(msg->wParam));
      return FALSE;
    case WM_MOUSEMOVE:
      view->OnMouseEvent(ScreenPointOf(msg), static_cast<UINT>(msg->wParam));
      return FALSE;
    case WM_LBUTTONDOWN:
      m_leftDown = true;
      view->OnButtonDown(ScreenPointOf(msg));
      return FALSE;
    case WM_LBUTTONUP:
      m_leftDown = false;
      view->OnButtonUp(ScreenPointOf(msg));
      return FALSE;
    case WM_RBUTTONDOWN:
      m_rightDown = true;
      return FALSE;
    case WM_RBUTTONUP:
      m_rightDown = false;
      return FALSE;
    case WM_MBUTTONDOWN:
      view->OnButtonDown(ScreenPointOf(msg));
      return FALSE;
    case WM_MBUTTONUP:
      if (view->GetBook()) view->EndDrag();
      return FALSE;
    case WM_MOUSEWHEEL:
      if (view->IsFullScreen() || view->IsWheelForOthers()) return FALSE;
      // The high word is a signed distance: 0xFF88 is -120, one notch towards the user.
      view->OnMouseWheel(static_cast<short>(HIWORD(msg->wParam)));
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL ReaderTestHost::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD dwMsgMapID) {
  switch (uMsg) {
    case WM_TIMER:
      // Other timers belong to the dialog and go on to the base class below.
      if (wParam != kChapterSyncTimerId) break;
      m_list.RelayChapterTimer();
      lResult = 1;
      return TRUE;
    case MessageExtentChanged:
      if (BookUI* view = CurrentView()) view->RelayoutScrollBars();
      lResult = 1;
      return TRUE;
    case WM_SIZE: {
      const BOOL handled =
          CBkDialog::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
      if (BookUI* view = CurrentView()) view->OnViewResized();
      return handled;
    }
    default:
      break;
  }
  return CBkDialog::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
}

}  // namespace apptest
