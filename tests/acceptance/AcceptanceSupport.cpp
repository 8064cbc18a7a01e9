#include "AcceptanceSupport.h"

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
  std::wstring line = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info))
    return kit::CHandle();
  kit::CHandle thread(info.hThread);
  return kit::CHandle(info.hProcess);
}

DWORD WaitExit(const kit::CHandle& process, DWORD ms) {
  if (WaitForSingleObject(process.Get(), ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = 0;
  GetExitCodeProcess(process.Get(), &code);
  return code;
}

void Pump(DWORD ms) {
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
  if (ctrl) add(VK_CONTROL, false);
  add(vk, false);
  add(vk, true);
  if (ctrl) add(VK_CONTROL, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  Pump(150);
}

size_t ColoursInMiddle(const testshot::Picture& shot) {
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

void CReaderLogFixture::SetUp() {
  ASSERT_TRUE(m_receiver.Start());
  ASSERT_TRUE(WriteFile(m_switch, ""));
}

void CReaderLogFixture::TearDown() {
  DeleteFileW(m_switch.c_str());
  m_receiver.Stop();
}

}  // namespace acceptance
