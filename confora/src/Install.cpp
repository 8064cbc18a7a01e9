/*
 * Carries out the verbs by combining the association steps, the program's own registry entries and
 * the copy of its data files. Each verb runs to its end whatever fails, leaving failures counted
 * in the shared RegistrySteps. The returned 0 or 1 says something else: whether there was anything
 * to report, which decides if the caller waits for delivery.
 */
#include "confora/Install.h"

#include <shlobj.h>

#include "ZvTrakLog.h"
#include "app/ProductValues.h"
#include "confora/Associations.h"
#include "confora/ConforaPaths.h"
#include "confora/ConforaReport.h"
#include "kit/Handles.h"

namespace confora {

namespace {

const wchar_t kApplicationsKey[] = L"Applications\\FolianVesp.exe";
// A subkey may not begin with a backslash: with one the write fails.
const wchar_t kMuiCacheKey[] = L"Software\\Microsoft\\Windows\\ShellNoRoam\\MUICache";

std::wstring Str(const CWString& text) { return std::wstring(text.GetString()); }

// A missing settings manager and a failed read both count as 0, that is, switched off.
int Setting(IZQConfMgr* settings, WORD index) {
  int value = 0;
  if (settings && !settings->GetInt(ZQSettingGroupGeneral, index, &value)) value = 0;
  return value;
}

void TellShellAssociationsChanged() { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr); }

// "Applications": the key of programs Explorer offers under Open With.
const wchar_t* GetApplicationsKey() { return kApplicationsKey; }

// Two texts ended by two zeros, as the shell's file operation reads them.
std::wstring DoubleZero(const std::wstring& text) { return text + L'\0'; }

}  // namespace

int ApplySettings(IZQConfMgr* settings, RegistrySteps& steps, ConforaReport* report) {
  int result = 0;
  if (settings) {
    for (const AssocSetting& row : kAssocSettings) {
      int value = 0;
      // A failed read counts as off, so the extension is given back rather than taken.
      if (!settings->GetInt(row.group, row.index, &value)) value = 0;
      // Collects with |= so that one change is enough: .pdf unchanged (0) and .txt taken (1) give
      // 1.
      result |= value ? AssociateExtension(row.extension, steps, report)
                      : DisassociateExtension(row.extension, steps, report);
    }
  }
  // Sent after the association writes, because Explorer caches associations and would go on using
  // the old ones.
  TellShellAssociationsChanged();
  // The data library has no autorun setting, so the read fails and the value goes every time.
  if (Setting(settings, kAutorunIndex)) {
    steps.SetText(HKEY_LOCAL_MACHINE, kRunKey, kRunValue, L"\"" + Str(ProgramPath()) + L"\"");
  } else {
    steps.DeleteValue(HKEY_LOCAL_MACHINE, kRunKey, kRunValue);
  }
  return result;
}

int InstallOrUpdate(bool update, IZQConfMgr* settings, RegistrySteps& steps,
                    ConforaReport* report) {
  int result = ApplySettings(settings, steps, report);
  const std::wstring command = Str(OpenCommand());
  steps.SetText(HKEY_CLASSES_ROOT, std::wstring(GetApplicationsKey()) + L"\\shell\\open\\command",
                nullptr, command);
  // Must follow ApplySettings: AssociateExtension deletes the Open With entry of an extension it
  // takes, and this puts it back for both.
  for (const AssocSetting& row : kAssocSettings) AddOpenWithEntry(row.extension, steps);
  steps.SetText(HKEY_CURRENT_USER, kMuiCacheKey, command.c_str(), kMuiName);
  if (!CopyDataFiles()) steps.Fail();
  if (update) {
    if (report) report->ReportUpdate();
    // Always 1, whatever the settings changed, so that the caller waits for the update report. The
    // search for other readers belongs to a first install.
    return 1;
  }
  for (const OtherPdfReader& reader : kOtherPdfReaders) {
    // A key whose default is missing or empty does not count as an installed reader.
    if (!ReadText(HKEY_CLASSES_ROOT, reader.progId, nullptr).empty()) {
      if (report) report->ReportOtherReader(reader.name);
      result = 1;
    }
  }
  return result;
}

int Uninstall(IZQConfMgr* settings, RegistrySteps& steps, ConforaReport* report) {
  int result = 0;
  if (settings) {
    for (const AssocSetting& row : kAssocSettings)
      result |= DisassociateExtension(row.extension, steps, report);
  }
  TellShellAssociationsChanged();
  steps.DeleteValue(HKEY_LOCAL_MACHINE, kRunKey, kRunValue);
  steps.DeleteTree(HKEY_CLASSES_ROOT, GetApplicationsKey());
  // Must follow the loop above, since DisassociateExtension adds the very Open With entries
  // removed here.
  for (const AssocSetting& row : kAssocSettings) RemoveOpenWithEntry(row.extension, steps);
  const wchar_t kProtocol[] = L"SOFTWARE\\Microsoft\\Internet Explorer\\ProtocolExecute\\folian";
  steps.DeleteTree(HKEY_LOCAL_MACHINE, kProtocol);
  steps.DeleteTree(HKEY_CURRENT_USER, kProtocol);
  steps.DeleteTree(HKEY_CLASSES_ROOT, kProgIdBase);
  return result;
}

bool CopyDataFiles() {
  const std::wstring target = Str(GetUserDataDir());
  const std::wstring source = Str(GetInstallDataDir());
  if (target.empty()) {
    TrakLog(L"confora: no per-user application data folder");
    return false;
  }
  // The shell's folder creation and copy take no longer paths: say so rather than copying
  // nothing and answering success.
  if (source.size() + 4 >= MAX_PATH || target.size() >= MAX_PATH - 12) {
    // With MAX_PATH at 260, the source may have at most 255 characters, as the four of \*.* and a
    // terminating zero must still fit. The target may have at most 247, matching the shorter limit
    // Windows sets for creating folders.
    TrakLog(L"confora: the data folders are too long to copy (%u and %u characters)",
            static_cast<unsigned>(source.size()), static_cast<unsigned>(target.size()));
    return false;
  }
  int made = SHCreateDirectoryExW(nullptr, target.c_str(), nullptr);
  // A folder left by an earlier run is fine; the call also makes missing parents.
  if (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS && made != ERROR_FILE_EXISTS) {
    TrakLog(L"confora: the data folder \"%ls\" cannot be made (%d)", target.c_str(), made);
    return false;
  }
  // Nothing to copy is no failure (the shell's copy of an empty pattern says it is).
  WIN32_FIND_DATAW found;
  kit::CFindHandle first(FindFirstFileW((source + L"\\*.*").c_str(), &found));
  if (!first) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
    TrakLog(L"confora: the data files in \"%ls\" cannot be listed (%lu)", source.c_str(), error);
    return false;
  }
  // The shell reads pFrom and pTo as lists that end with an empty text. DoubleZero adds one zero
  // and c_str() supplies the second; without it the shell would read on past the text.
  const std::wstring from = DoubleZero(source + L"\\*.*");
  const std::wstring to = DoubleZero(target);
  SHFILEOPSTRUCTW operation = {};
  operation.hwnd = GetDesktopWindow();
  operation.wFunc = FO_COPY;
  operation.pFrom = from.c_str();
  operation.pTo = to.c_str();
  // No progress window, no questions and no error boxes: existing files are overwritten, and
  // errors show only in the result.
  operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;  // 0x414
  const int copied = SHFileOperationW(&operation);
  // The call can return 0 although part of the work was aborted, so both are checked.
  if (copied != 0 || operation.fAnyOperationsAborted) {
    TrakLog(L"confora: copying \"%ls\" to \"%ls\" failed (%d)", source.c_str(), target.c_str(),
            copied);
    return false;
  }
  return true;
}

void WriteProductValue(const wchar_t* name, const wchar_t* value, RegistrySteps& steps) {
  // Stored without the terminating zero, so "test" takes 8 bytes; ReadText accepts either form. A
  // null value is written as an empty text.
  steps.SetText(HKEY_LOCAL_MACHINE, kProductKey, name, value ? value : L"", false);
}

}  // namespace confora
