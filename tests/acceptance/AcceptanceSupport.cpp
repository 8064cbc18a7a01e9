/*
 * Drives the reader from outside as a user would: it starts the process, finds its windows, sends
 * keys and mouse input, and judges captures by their pixels. The input helpers end with a short
 * Pump, which gives the reader time to react before the next step. CRunningReader ties a process
 * to its main window, and CReaderLogFixture sets up the log around a test. Both a test's Exit and
 * the clearing of leftover readers go through the tray window's command.
 */
#include "AcceptanceSupport.h"

#include <climits>
#include <set>

namespace acceptance {

std::wstring TestsFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring text(path);
  return text.substr(0, text.rfind(L'\\'));
}

std::wstring ProgramFolder() { return TestsFolder() + L"\\..\\program"; }

kit::CHandle Start(const std::wstring& arguments) {
  const std::wstring program = ProgramFolder() + L"\\FolianVesp.exe";
  // The path is quoted because folders may contain spaces. The line is a local string since
  // CreateProcessW may write into the buffer it is given.
  std::wstring line = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info))
    return kit::CHandle();
  // Owned only to be closed on return; the caller needs just the process.
  kit::CHandle thread(info.hThread);
  return kit::CHandle(info.hProcess);
}

DWORD WaitExit(const kit::CHandle& process, DWORD ms) {
  // A failed wait gives STILL_ACTIVE as well, so callers that compare with 0 treat it as not
  // ended.
  if (WaitForSingleObject(process.Get(), ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = 0;
  GetExitCodeProcess(process.Get(), &code);
  return code;
}

void Pump(DWORD ms) {
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
  // ms. The loop body runs at least once, even for 0 ms.
  const DWORD start = GetTickCount();
  do {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(10);
  } while (GetTickCount() - start < ms);
}

namespace {

struct WindowSearch {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM p) {
  auto* search = reinterpret_cast<WindowSearch*>(p);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->pid && IsWindowVisible(window)) search->found.push_back(window);
  return TRUE;
}

}  // namespace

std::vector<HWND> WindowsOf(DWORD pid) {
  WindowSearch search{pid, {}};
  EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool WriteFile(const std::wstring& path, const std::string& bytes) {
  kit::CFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                    nullptr));
  DWORD written = 0;
  // The :: picks the Windows function over this one of the same name. Empty `bytes` succeed with 0
  // written, which is how the switch file is made.
  return file.Valid() && ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                     &written, nullptr) && written == bytes.size();
}

std::wstring TitleOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

bool Front(HWND window) {
  SetForegroundWindow(window);
  // Windows may refuse the request, so success is judged by which window is really in front.
  return WaitFor([&] { return GetForegroundWindow() == window; }, 3000);
}

void Key(WORD vk, bool ctrl) {
  std::vector<INPUT> inputs;
  auto add = [&](WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  };
  // Ctrl goes down before the key and up after it, all in one SendInput call so that other input
  // cannot slip in between.
  if (ctrl) add(VK_CONTROL, false);
  add(vk, false);
  add(vk, true);
  if (ctrl) add(VK_CONTROL, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  Pump(150);
}

void MoveMouse(POINT screen) {
  SetCursorPos(screen.x, screen.y);
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT input{};
  input.type = INPUT_MOUSE;
  // Absolute mouse input spans 0 to 65535 over the primary screen, whatever its size: x 960 of
  // 1920 gives 32768. Adding half the width rounds to the nearest step.
  input.mi.dx = static_cast<LONG>((screen.x * 65536LL + w / 2) / w);
  input.mi.dy = static_cast<LONG>((screen.y * 65536LL + h / 2) / h);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof(input));
  Pump(100);
}

void Click(POINT screen, bool right) {
  MoveMouse(screen);
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  SendInput(1, &inputs[0], sizeof(INPUT));
  // Lets the window handle the press before the release comes.
  Pump(60);
  SendInput(1, &inputs[1], sizeof(INPUT));
  Pump(150);
}

POINT ScreenPoint(HWND window, POINT client) {
  ClientToScreen(window, &client);
  return client;
}

void MouseEvent(DWORD flags, DWORD data) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  input.mi.mouseData = data;
  SendInput(1, &input, sizeof(input));
  Pump(50);
}

namespace {

struct EditSearch {
  POINT screen;
  HWND found;
  LONG area;
};

BOOL CALLBACK FindEditAt(HWND child, LPARAM p) {
  auto* search = reinterpret_cast<EditSearch*>(p);
  RECT r{};
  GetWindowRect(child, &r);
  const LONG area = (r.right - r.left) * (r.bottom - r.top);
  // Nested children are enumerated too, so the smallest hit wins: a 200 x 24 edit (4800) beats the
  // 300 x 400 pane (120000) around it. The search starts from LONG_MAX so that the first hit
  // counts.
  if (IsWindowVisible(child) && PtInRect(&r, search->screen) && area < search->area) {
    search->found = child;
    search->area = area;
  }
  return TRUE;
}

}  // namespace

HWND EditAt(HWND window, POINT client) {
  EditSearch search{ScreenPoint(window, client), nullptr, LONG_MAX};
  EnumChildWindows(window, &FindEditAt, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void PostText(HWND edit, const std::wstring& text) {
  // Goes straight to the control's queue, so unlike Type it needs neither the foreground nor the
  // focus.
  for (wchar_t c : text) PostMessageW(edit, WM_CHAR, c, 1);
  Pump(300);
}

HWND WindowOfSize(DWORD pid, SIZE size) {
  for (HWND w : WindowsOf(pid)) {
    RECT r{};
    GetWindowRect(w, &r);
    if (r.right - r.left == size.cx && r.bottom - r.top == size.cy) return w;
  }
  return nullptr;
}

void Type(const std::wstring& text) {
  for (wchar_t ch : text) {
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    // With KEYEVENTF_UNICODE the character travels in wScan and wVk stays 0, so the keyboard
    // layout plays no part.
    inputs[0].ki.wScan = inputs[1].ki.wScan = ch;
    inputs[0].ki.dwFlags = KEYEVENTF_UNICODE;
    inputs[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    SendInput(2, inputs, sizeof(INPUT));
    Pump(30);
  }
  Pump(100);
}

namespace {

struct ChildSearch {
  int id;
  HWND found;
};

BOOL CALLBACK FindChild(HWND window, LPARAM p) {
  auto* search = reinterpret_cast<ChildSearch*>(p);
  if (GetDlgCtrlID(window) != search->id) return TRUE;
  search->found = window;
  // FALSE ends the enumeration at the first match.
  return FALSE;
}

}  // namespace

HWND ChildById(HWND parent, int id) {
  ChildSearch search{id, nullptr};
  EnumChildWindows(parent, &FindChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  DWORD_PTR copied = 0;
  // GetWindowTextW does not fetch a control's text from another process, so the message is sent.
  // The time limit keeps a hung reader from blocking the test; it then reads as empty. At most 511
  // characters come back.
  if (!window || !SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text),
                                      SMTO_ABORTIFHUNG, 2000, &copied))
    return std::wstring();
  return text;
}

bool CRunningReader::Start(const std::wstring& document, const std::wstring& title) {
  m_main = nullptr;
  m_process = acceptance::Start(L"\"" + document + L"\"");
  if (!m_process.Valid()) return false;
  m_pid = GetProcessId(m_process.Get());
  return WaitFor(
      [&] {
        // The title has to begin with `title`; what follows it is free.
        for (HWND w : WindowsOf(m_pid))
          if (TitleOf(w).find(title) == 0) m_main = w;
        return m_main != nullptr;
      },
      60000);
}

int CRunningReader::Page() const {
  const std::wstring text = TextOf(ChildById(m_main, 3032));
  return text.empty() ? 0 : _wtoi(text.c_str());
}

POINT CRunningReader::At(int x, int y) const {
  RECT r{};
  GetWindowRect(m_main, &r);
  return POINT{r.left + x, r.top + y};
}

bool CRunningReader::Exit() {
  // Without a tray window nothing is posted, and the wait below simply runs until the process ends
  // by itself or 30 seconds pass.
  if (HWND tray = FindWindowW(nullptr, L"FolianVespTray")) PostMessageW(tray, WM_COMMAND, 3602, 0);
  return WaitExit(m_process, 30000) == 0;
}

size_t ColoursInMiddle(const testshot::Picture& shot) {
  // Every second pixel each way is enough here: an 800 x 600 capture gives 200 x 150 samples.
  std::set<DWORD> colours;
  for (int y = shot.height / 4; y < shot.height * 3 / 4; y += 2)
    for (int x = shot.width / 4; x < shot.width * 3 / 4; x += 2) colours.insert(shot.At(x, y));
  return colours.size();
}

size_t InkInMiddle(const testshot::Picture& shot) {
  size_t ink = 0;
  for (int y = shot.height / 4; y < shot.height * 3 / 4; ++y)
    for (int x = shot.width / 4; x < shot.width * 3 / 4; ++x) {
      const DWORD c = shot.At(x, y);
      // Dark means a channel average below 110: grey 96 (sum 288) counts, grey 112 (sum 336) does
      // not.
      if (((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) < 3 * 110) ++ink;
    }
  return ink;
}

bool SameMiddle(const testshot::Picture& a, const testshot::Picture& b) {
  if (a.width != b.width || a.height != b.height) return false;
  for (int y = a.height / 4; y < a.height * 3 / 4; ++y)
    for (int x = a.width / 4; x < a.width * 3 / 4; ++x)
      if (a.At(x, y) != b.At(x, y)) return false;
  return true;
}

// A reader left by a test that was stopped from outside (its time ran out) would take every later
// start's hand-over: it leaves through its tray's Exit, or is ended as a last resort.
static void EndLeftoverReaders() {
  // One reader a round, at most five, so that a reader that will not go cannot hold the tests for
  // ever.
  for (int round = 0; round < 5; ++round) {
    HWND tray = FindWindowW(nullptr, L"FolianVespTray");
    if (!tray) return;
    DWORD pid = 0;
    GetWindowThreadProcessId(tray, &pid);
    // Opened before the exit is posted, while the process still exists to be opened by its id.
    kit::CHandle process(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid));
    PostMessageW(tray, WM_COMMAND, 3602, 0);
    if (process.Valid() && WaitForSingleObject(process.Get(), 20000) != WAIT_OBJECT_0) {
      TerminateProcess(process.Get(), 1);
      // TerminateProcess returns before the process is gone, so its end is waited for.
      WaitForSingleObject(process.Get(), 5000);
    }
    Pump(200);
  }
}

void CReaderLogFixture::SetUp() {
  EndLeftoverReaders();
  // The receiver listens before the switch file turns logging on, so the first lines find it
  // ready.
  ASSERT_TRUE(m_receiver.Start());
  ASSERT_TRUE(WriteFile(m_switch, ""));
}

bool CReaderLogFixture::LoggedAfter(size_t mark, const std::wstring& part, DWORD ms) {
  return WaitFor(
      [&] {
        const std::vector<zvtests::ReceivedEntry> entries = m_receiver.Entries();
        // Entries before `mark` are skipped: with a mark of 40, a match at index 39 does not
        // count.
        for (size_t i = mark; i < entries.size(); ++i)
          if (entries[i].text.find(part) != std::wstring::npos) return true;
        return false;
      },
      ms);
}

void CReaderLogFixture::TearDown() {
  // A test that failed half-way leaves its reader running, still writing to the log pipe,
  // which the receiver would wait for.
  EndLeftoverReaders();
  DeleteFileW(m_switch.c_str());
  m_receiver.Stop();
}

}  // namespace acceptance
