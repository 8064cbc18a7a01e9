/*
 * Runs one command per process: a verb as the single argument, or -writeregstr with a name and a
 * value. Without administrator rights it starts itself again elevated and answers only for that
 * launch. With them it runs the verb against the settings manager, waits for reports if there were
 * any, and turns the counted step failures into the exit code.
 */
#include "confora/ConforaMain.h"

#include <windows.h>

#include "ZQConfMgr.h"
#include "ZVFactory.h"
#include "ZVPtr.h"
#include "ZvTrakLog.h"
#include "app/ReaderPaths.h"
#include "confora/ConforaPaths.h"
#include "confora/ConforaReport.h"
#include "confora/Elevation.h"
#include "confora/Install.h"
#include "kit/Guard.h"
#include "kit/Handles.h"

namespace confora {

namespace {

const unsigned kSettingsManagerClass = 1025;
// Milliseconds that WaitForReports keeps the message loop running.
unsigned g_quitDelay = 1000;

enum class Verb { None, Apply, Install, Update, Uninstall };

Verb VerbOf(const std::wstring& argument) {
  // Exact and case-sensitive: "-Apply" is no verb.
  if (argument == L"-apply") return Verb::Apply;
  if (argument == L"-install") return Verb::Install;
  if (argument == L"-update") return Verb::Update;
  if (argument == L"-uninstall") return Verb::Uninstall;
  return Verb::None;
}

// The component base and the data library, both by full path from the install folder: never
// through the search path, where anybody's copy could stand first.
class ComponentFactory {
 public:
  // A failure is only logged: Exists() then answers false, and the verb runs with a null settings
  // manager.
  void Init() {
    const CWString base = FindInstallDir() + L"\\" + ZV_COMBASE_DLL;
    m_base.Reset(LoadLibraryExW(base, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!m_base) {
      TrakLog(L"confora: \"%ls\" cannot be loaded (%lu)", base.GetString(), GetLastError());
      return;
    }
    // The export is a variable that holds the factory pointer, not a function, hence the single
    // dereference.
    auto slot = reinterpret_cast<IZVFactory**>(GetProcAddress(m_base.Get(), "ZVFACTORY"));
    m_factory = slot ? *slot : nullptr;
    if (m_factory)
      m_factory->RegisterModules(FindInstallDir() + L"\\ZQDataVesp.dll", nullptr);
  }
  // The destructor body runs before m_base is destroyed, so the factory is called while its
  // library is still held.
  ~ComponentFactory() {
    if (m_factory) m_factory->FreeUnusedModules(true);
  }
  bool Exists() const { return m_factory != nullptr; }

 private:
  kit::CLibrary m_base;
  IZVFactory* m_factory = nullptr;
};

void CALLBACK QuitTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  // A timer without a window keeps firing until it is killed.
  KillTimer(nullptr, id);
  PostQuitMessage(0);
}

// Gives the statistics library time to deliver what was reported.
void WaitForReports() {
  // Without the timer nothing would post the quit message and the loop below could wait forever.
  if (!SetTimer(nullptr, 0, g_quitDelay, QuitTimerProc)) return;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
}

int RunVerb(Verb verb, IZQConfMgr* settings, RegistrySteps& steps, ConforaReport& report) {
  switch (verb) {
    case Verb::Apply:
      return ApplySettings(settings, steps, &report);
    case Verb::Install:
      return InstallOrUpdate(false, settings, steps, &report);
    case Verb::Update:
      return InstallOrUpdate(true, settings, steps, &report);
    case Verb::Uninstall:
      return Uninstall(settings, steps, &report);
    case Verb::None:
      break;
  }
  return 0;
}

int RunOneVerb(Verb verb, const CWString& ownPath, ComponentFactory& factory) {
  if (!Elevation().isAdmin()) {
    // The last branch can only mean Uninstall, because ConforaMain turns Verb::None away before
    // calling.
    const std::wstring parameters = verb == Verb::Apply       ? L"-apply"
                                    : verb == Verb::Install   ? L"-install"
                                    : verb == Verb::Update    ? L"-update"
                                                              : L"-uninstall";
    // Success here means that the elevated process was started; its own exit code is not waited
    // for.
    return Elevation().runAs(ownPath, parameters.c_str()) ? kExitOk : kExitElevationFailed;
  }
  RegistrySteps steps;
  ConforaReport report;
  int reported = 0;
  {
    // The block ends the life of the settings object before the wait, and well before the
    // factory's destructor frees unused modules.
    CZVPtr<IZQConfMgr> settings;
    if (factory.Exists()) settings.CreateInstance(kSettingsManagerClass);
    reported = RunVerb(verb, settings.p, steps, report);
  }
  // The wait must come before Finish, which shuts the statistics library down. A verb that returns
  // 0 skips it.
  if (reported) WaitForReports();
  report.Finish();
  return steps.Failures() ? kExitStepFailed : kExitOk;
}

int RunWriteRegStr(const std::wstring& name, const std::wstring& value, const CWString& ownPath) {
  if (!Elevation().isAdmin()) {
    return Elevation().runAs(ownPath, WriteRegStrParameters(name, value).c_str())
               ? kExitOk
               : kExitElevationFailed;
  }
  RegistrySteps steps;
  WriteProductValue(name.c_str(), value.c_str(), steps);
  return steps.Failures() ? kExitStepFailed : kExitOk;
}

}  // namespace

void SetQuitDelay(unsigned milliseconds) { g_quitDelay = milliseconds; }

int ConforaMain(const std::vector<std::wstring>& arguments) {
  return kit::Guarded(static_cast<int>(kExitStepFailed), [&]() -> int {
    const CWString ownPath = GetModulePath(nullptr);
    if (arguments.size() == 1) {
      // Declared here so that it outlives everything RunOneVerb creates from it.
      ComponentFactory factory;
      factory.Init();
      const Verb verb = VerbOf(arguments[0]);
      if (verb == Verb::None) return kExitUsage;
      return RunOneVerb(verb, ownPath, factory);
    }
    if (arguments.size() == 3 && arguments[0] == L"-writeregstr")
      return RunWriteRegStr(arguments[1], arguments[2], ownPath);
    // Reached for no arguments, two, more than three, or three that do not begin with
    // -writeregstr.
    return kExitUsage;
  });
}

}  // namespace confora
