/*
 * Sets up the surroundings of a window test and reads back what the view did. A ThemeSession must
 * be alive before a PageHost is built, because the host's page comes from the loaded theme.
 * Statistics redirects the usage reporter to a log file and turns that log into short records.
 * ModalScript and Pump both depend on this thread's message loop: the script's timer fires only
 * while messages are dispatched.
 */
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include "WindowShot.h"
#include "app/ReaderPaths.h"
#include "app/VespReport.h"
#include "ctl/ControlLayer.h"
#include "glint/Theme.h"
#include "glint/TinyXml.h"
#include "kit/Handles.h"

namespace bvtest {

// The search starts at size - 2 to step over the trailing "\": "C:\b\tests\" is cut at index 4,
// which gives "C:\b\program".
std::wstring BuildProgramFolder() {
  const std::wstring tests = testshot::TestsFolderFile(L"");
  return tests.substr(0, tests.find_last_of(L'\\', tests.size() - 2)) + L"\\program";
}

// The m_glint member is built before this body runs, so the graphics session exists when the theme
// loads.
ThemeSession::ThemeSession() {
  const std::wstring program = BuildProgramFolder();
  Glint::LoadGlintTheme(program + L"\\themes", L"default");
  m_started = StartControlLayer(program + L"\\themes\\default") == 1;
}

// Runs before m_glint is destroyed, so the control layer goes down while the graphics session
// still exists.
ThemeSession::~ThemeSession() { ShutdownControlLayer(); }

namespace {
const char kHost[] =
    "<div width=\"900\" height=\"600\" class=\"canvas\">"
    "<div id=\"1001\" pos=\"0,0,-0,30\"><edit id=\"3032\" pos=\"10,4,60,26\" class=\"edit\"/>"
    "<edit id=\"3037\" pos=\"70,4,130,26\" class=\"edit\"/></div>"
    "<file id=\"9000\" pos=\"0,30,-0,-0\" src=\"book_page.xml\"/></div>";
}  // namespace

// Either early return leaves the window handle null, so a test should check Window() first. The
// size passed in replaces the markup's 900 by 600.
PageHost::PageHost(int width, int height) {
  Glint::TinyXml doc;
  if (!doc.Parse(kHost)) return;
  m_window.CreateFromElement(doc.RootElement(), nullptr);
  if (!m_window.m_hWnd) return;
  ::SetWindowPos(m_window.m_hWnd, nullptr, 40, 40, width, height,
                 SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

// The library, log variable and program folder must be in place before EnsureInit, which starts
// the reporter from them.
Statistics::Statistics() {
  const std::wstring double_ = testshot::TestsFolderFile(L"tallyra\\tallyra.dll");
  m_folder.Write(L"placeholder", "");
  EXPECT_TRUE(::CopyFileW(double_.c_str(), (m_folder.Path() + L"\\tallyra.dll").c_str(), FALSE));
  m_log = m_folder.Path() + L"\\calls.log";
  ::SetEnvironmentVariableW(L"TALLYRA_LOG", m_log.c_str());
  OverrideProgramFolder(m_folder.Path().c_str());
  EXPECT_TRUE(VespReport::Instance().EnsureInit());
}

// The reporter stops before the members are destroyed, while its temporary folder still exists.
Statistics::~Statistics() {
  VespReport::Instance().Uninit();
  OverrideProgramFolder(L"");
  ::SetEnvironmentVariableW(L"TALLYRA_LOG", nullptr);
}

void Statistics::Clear() { ::DeleteFileW(m_log.c_str()); }

// Keeps one report open at a time: the lines "ReportStat|Func|12", "ReportStat|Click|1" and
// "ReportStat|IsFullScrren|0" inside a ClientFunction report become "12 1 0". A missing log gives
// no records.
std::vector<std::string> Statistics::Functions() const {
  std::vector<std::string> records;
  kit::CFileHandle file(::CreateFileW(m_log.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
  if (!file) return records;
  std::wstring text(::GetFileSize(file.Get(), nullptr) / sizeof(wchar_t), L'\0');
  DWORD read = 0;
  if (!text.empty())
    ::ReadFile(file.Get(), &text[0], static_cast<DWORD>(text.size() * sizeof(wchar_t)), &read,
               nullptr);
  bool inFunction = false;
  std::string func, click, screen;
  size_t start = 0;
  // A last line without its line feed is not read.
  for (size_t end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1) {
    const std::wstring line = text.substr(start, end - start);
    if (line.rfind(L"StartReport|", 0) == 0) {
      inFunction = line.find(L"|ClientFunction|") != std::wstring::npos;
      func = click = screen = "";
    } else if (inFunction && line.rfind(L"ReportStat|", 0) == 0) {
      // 11 is the length of "ReportStat|". Without a second bar the rest of the line is the key
      // and the value is empty.
      const size_t bar = line.find(L'|', 11);
      const std::wstring key = line.substr(11, bar - 11);
      const std::wstring value = bar == std::wstring::npos ? L"" : line.substr(bar + 1);
      const std::string narrow(value.begin(), value.end());
      if (key == L"Func") func = narrow;
      else if (key == L"Click") click = narrow;
      else if (key == L"IsFullScrren") screen = narrow;
    } else if (inFunction && line.rfind(L"EndReport", 0) == 0) {
      records.push_back(func + " " + click + " " + screen);
      inFunction = false;
    }
  }
  return records;
}

std::string Statistics::Joined() const {
  std::string out;
  for (const std::string& r : Functions()) out += (out.empty() ? "" : "; ") + r;
  return out;
}

namespace {
// A timer callback gets no user pointer, so the running script is found here; the newest one
// replaces an earlier one.
ModalScript* s_script = nullptr;

struct Search {
  HWND owner;
  HWND found;
};

BOOL CALLBACK FindOwned(HWND window, LPARAM param) {
  Search* search = reinterpret_cast<Search*>(param);
  if (::IsWindowVisible(window) && ::GetWindow(window, GW_OWNER) == search->owner) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}
}  // namespace

ModalScript::ModalScript(HWND owner, std::function<void(HWND)> act)
    : m_owner(owner), m_act(std::move(act)) {
  s_script = this;
  m_timer = ::SetTimer(nullptr, 0, 40, &ModalScript::Tick);
}

ModalScript::~ModalScript() {
  if (m_timer) ::KillTimer(nullptr, m_timer);
  // A newer script may have taken the slot, and must keep it.
  if (s_script == this) s_script = nullptr;
}

void CALLBACK ModalScript::Tick(HWND, UINT, UINT_PTR, DWORD) {
  ModalScript* script = s_script;
  if (!script || script->m_done) return;
  Search search = {script->m_owner, nullptr};
  ::EnumThreadWindows(::GetCurrentThreadId(), &FindOwned, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return;
  // Marked done before acting, because the action may dispatch messages and let another tick in.
  script->m_done = true;
  ::KillTimer(nullptr, script->m_timer);
  script->m_timer = 0;
  script->m_act(search.found);
}

// Makes at least one pass, even for 0. The signed difference stays right when the tick count
// wraps: end 5 and now 0xFFFFFFFB leave 10.
void Pump(int ms) {
  const DWORD end = ::GetTickCount() + static_cast<DWORD>(ms);
  do {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    ::Sleep(5);
  } while (static_cast<int>(end - ::GetTickCount()) > 0);
}

}  // namespace bvtest
