// The process entry's order and the main run of the first instance.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <memory>

#include "ZvTrakLog.h"
#include "app/AboutDialog.h"
#include "app/AutoUpdate.h"
#include "app/BookUI.h"
#include "app/CrashReportClient.h"
#include "app/EngineWarmUp.h"
#include "app/GlobalSettingDlg.h"
#include "app/LastRunNotice.h"
#include "app/ProgramStart.h"
#include "app/ReaderPaths.h"
#include "app/ReaderUI.h"
#include "app/SingleInstance.h"
#include "app/TrayWnd.h"
#include "app/VespReport.h"
#include "bk/BkStyle.h"
#include "ctl/ControlLayer.h"
#include "ctl/ThemeResources.h"
#include "effects/EffectRegistry.h"
#include "glint/Resources.h"
#include "glint/Theme.h"
#include "kit/Guard.h"
#include "winlayer/MessageLoop.h"
#include "winlayer/UiModule.h"

namespace {

void RunAboutDialog(HWND owner) {
  CAboutDialog about;
  about.Run(owner);
}

std::wstring ProgramFileFolder() {
  std::wstring path = GetModulePath(nullptr).GetString();
  const size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// Milliseconds since this process was made: what the user waited before the main run.
unsigned MsSinceProcessStart() {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER made{}, at{};
  made.LowPart = created.dwLowDateTime;
  made.HighPart = created.dwHighDateTime;
  at.LowPart = now.dwLowDateTime;
  at.HighPart = now.dwHighDateTime;
  return at.QuadPart > made.QuadPart ? static_cast<unsigned>((at.QuadPart - made.QuadPart) / 10000)
                                     : 0;
}

}  // namespace

// The main window could not be built (main.xml missing or broken): said plainly, instead of a
// message loop without a window.
const wchar_t kNoMainWindowText[] = L"无法创建主窗口，界面文件可能丢失或损坏，请重新安装。";

int RunReader(const wchar_t* commandLine) {
  if (!commandLine) commandLine = L"";
  VespReport& report = VespReport::Instance();
  report.ReportLaunch();
  const DWORD start = ::GetTickCount();
  // The start's steps in the log, for what the user waits for until the first page.
  TrakLog(L"Time %u: process made to the main run", MsSinceProcessStart());
  int commandLineResult = 0;
  // Beside the theme and the main window, which take far longer.
  EngineWarmUp engines;

  wl::CMsgLoop loop;
  wl::UiModule().AddMessageLoop(&loop);

  auto ui = std::make_unique<Glint::UIGdi>();
  Glint::Library library;
  ui->Init("GDI", "GDI", "GDI", "GDI", &library);
  Glint::LoadGlintTheme(ProgramFileFolder() + L"\\themes", L"default");
  TrakLog(L"Time %u: theme", static_cast<unsigned>(::GetTickCount() - start));

  auto update = std::make_unique<AutoUpdate>();
  update->CheckUpdateMode();

  LoadBkResources();
  SetAboutDialogRunner(&RunAboutDialog);
  TrakLog(L"Time %u: control layer", static_cast<unsigned>(::GetTickCount() - start));

  CTrayWnd tray;
  tray.CreateTray(kReaderInstance.trayTitle);
  TrakLog(L"Time %u: tray", static_cast<unsigned>(::GetTickCount() - start));

  // Before the first document opens: a crash of the last run is told after this run's
  // documents are there, and this run's own crash leaves its marker.
  auto lastRun = std::make_unique<LastRunNotice>(CrashMarkerPath());

  // The books the main window opens are read in the reading view.
  SetBookViewMaker(&BookUI::Make);
  ReaderUI* main = new ReaderUI();
  DWORD loopStart = start;
  if (CreateMainDialogFromXml(main, ::GetDesktopWindow())) {
    if (HWND updateWindow = update->CreateUpdateWindow(main->m_hWnd)) {
      ::ShowWindow(updateWindow, SW_HIDE);
      // The settings dialog's "check now" and a changed update mode reach the update window.
      CGlobalSettingDlg::SetUpdateWindow(updateWindow);
      CGlobalSettingDlg::SetUpdateCheckAction([](int) { AutoUpdate::StartUserCheck(); });
    }
    tray.SetMainWindow(main, [main] { main->Exit(); });
    TrakLog(L"Time %u: main window", static_cast<unsigned>(::GetTickCount() - start));
    if (*commandLine) commandLineResult = main->OpenCommandLine(commandLine);
    lastRun->Tell(main);
    loopStart = ::GetTickCount();
    TrakLog(L"Time %u: message loop", static_cast<unsigned>(loopStart - start));
    loop.Run();
  } else {
    TrakLog(L"RunReader: the main window could not be built from main.xml");
    ::MessageBoxW(nullptr, kNoMainWindowText, kStartFailedCaption, MB_OK | MB_ICONERROR);
  }

  // Teardown, in order. The tray and the settings dialog forget the windows before they go.
  tray.SetMainWindow(nullptr, nullptr);
  CGlobalSettingDlg::SetUpdateWindow(nullptr);
  CGlobalSettingDlg::SetUpdateCheckAction(nullptr);
  kit::GuardedRun([&] { delete main; });
  main = nullptr;
  // The run ended cleanly: nothing to tell the next start.
  lastRun.reset();
  if (tray.m_hWnd && ::IsWindow(tray.m_hWnd)) {
    tray.DeleteTrayMenu();
    ::DestroyWindow(tray.m_hWnd);
  }
  update.reset();
  const DWORD now = ::GetTickCount();
  report.ReportActive(commandLineResult, loopStart - start, (now - start) / 1000);
  report.Uninit();
  kit::GuardedRun([] { BkEffect::Instance().Clear(); });
  // Every control goes before the skins they point at.
  ShutdownControlLayer();
  kit::GuardedRun([] { ClearBkStrings(); });
  kit::GuardedRun([] { BkStylePool::Instance().RemoveAll(); });
  if (Glint::GlintIsStarted()) Glint::GlintShutdown();
  ui->Shutdown();
  ui.reset();
  wl::UiModule().RemoveMessageLoop();
  return 0;
}

int ReaderWinMain(HINSTANCE instance, const wchar_t* commandLine) {
  if (!commandLine) commandLine = L"";
  // A document's folder is often the current one: no module is ever looked for there.
  ::SetDllDirectoryW(L"");
  InstallInvalidParameterHandler();
  CrashReportClient::Install();

  kit::CHandle mutex;
  if (TakeSingleInstance(commandLine, kReaderInstance, mutex) == InstanceRole::Handed) return 0;

  AdmitHandOverMessages();
  if (!LoadComponents()) {
    ::MessageBoxW(nullptr, kStartFailedText, kStartFailedCaption, MB_OK);
    return 0;
  }
  const HRESULT com = ::CoInitialize(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&controls);
  wl::UiModule().Init(instance);
  SetupLogging();

  const int result = RunReader(commandLine);

  wl::UiModule().Term();
  if (SUCCEEDED(com)) ::CoUninitialize();
  UnloadComponents();
  mutex.Reset();
  return result;
}
