/*
 * Gives a file extension to the reader and takes it away again. Taking over rewrites the
 * extension's class default, fills a ProgID with icon and open commands, and sets the user's own
 * Explorer choice aside under the backup name; giving back restores from the backups and deletes
 * the ProgID. Nothing is remembered here between calls: the registry holds the backups, and the
 * caller's RegistrySteps counts the failures.
 */
#include "confora/Associations.h"

#include "confora/ConforaPaths.h"
#include "confora/ConforaReport.h"

namespace confora {

namespace {

std::wstring Str(const CWString& text) { return std::wstring(text.GetString()); }

std::wstring OpenWithKey(const wchar_t* extension) {
  return std::wstring(extension) + L"\\OpenWithList\\" + kProgramFile;
}

std::wstring FileExts(const wchar_t* extension) {
  return std::wstring(kFileExtsKey) + L"\\" + extension;
}

// Compares without regard to case, so .TXT gets the text file extras too.
bool IsTxt(const wchar_t* extension) { return lstrcmpiW(extension, L".txt") == 0; }

}  // namespace

void AddOpenWithEntry(const wchar_t* extension, RegistrySteps& steps) {
  steps.SetText(HKEY_CLASSES_ROOT, OpenWithKey(extension), nullptr, L"");
}

void RemoveOpenWithEntry(const wchar_t* extension, RegistrySteps& steps) {
  steps.DeleteTree(HKEY_CLASSES_ROOT, OpenWithKey(extension));
}

void DeleteUserChoice(const wchar_t* extension, RegistrySteps& steps) {
  steps.DeleteTree(HKEY_CURRENT_USER, FileExts(extension) + L"\\UserChoice");
}

int AssociateExtension(const wchar_t* extension, RegistrySteps& steps, ConforaReport* report) {
  const std::wstring progId = Str(ReaderProgId(extension));
  const std::wstring command = Str(OpenCommand());
  RemoveOpenWithEntry(extension, steps);

  int result = 0;
  // Must be read before the default is overwritten, being the only source of the backup. With .pdf
  // held by Other.Document, that name goes to the backup and FolianVesp.pdf becomes the default.
  // When the default already is FolianVesp.pdf both writes are skipped, so the reader's own ProgID
  // never replaces the backup.
  const std::wstring previous = ReadText(HKEY_CLASSES_ROOT, extension, nullptr);
  if (previous != progId) {
    steps.SetText(HKEY_CLASSES_ROOT, extension, nullptr, progId);
    if (!previous.empty()) steps.SetText(HKEY_CLASSES_ROOT, extension, kBackupValue, previous);
    result = 1;
  }
  // From here on the writes happen even when the default was already the reader's, so a stale
  // command or icon path is renewed while the result stays 0.
  steps.SetText(HKEY_CLASSES_ROOT, progId, nullptr, L"");
  steps.SetText(HKEY_CLASSES_ROOT, progId + L"\\DefaultIcon", nullptr,
                Str(IconPath(extension)) + L",0");
  const std::wstring verb = progId + L"\\shell\\" + kVerbKeyName;
  steps.SetText(HKEY_CLASSES_ROOT, verb, nullptr, L"");
  steps.SetText(HKEY_CLASSES_ROOT, verb + L"\\command", nullptr, command);
  steps.SetText(HKEY_CLASSES_ROOT, progId + L"\\shell\\open\\command", nullptr, command);

  if (IsTxt(extension)) {
    const std::wstring friendly = ReadText(HKEY_CLASSES_ROOT, L"txtfile", L"FriendlyTypeName");
    if (!friendly.empty())
      steps.SetText(HKEY_CLASSES_ROOT, progId, L"FriendlyTypeName", friendly);
    // Replaces the empty default written above with the system's name for text files; it stays
    // empty if txtfile has none.
    steps.SetText(HKEY_CLASSES_ROOT, progId, nullptr,
                  ReadText(HKEY_CLASSES_ROOT, L"txtfile", nullptr));
    // Stored with zero bytes. Explorer reads NullFile under ShellNew as "create an empty file" in
    // its New menu.
    steps.SetText(HKEY_CLASSES_ROOT, std::wstring(extension) + L"\\ShellNew", L"NullFile", L"",
                  false);
  }

  const std::wstring user = FileExts(extension);
  const std::wstring userProgId = ReadText(HKEY_CURRENT_USER, user, L"ProgID");
  // On a second run ProgID is already gone; the check keeps the first run's backup from being
  // overwritten with nothing.
  if (!userProgId.empty()) steps.SetText(HKEY_CURRENT_USER, user, kBackupValue, userProgId);
  steps.DeleteValue(HKEY_CURRENT_USER, user, L"ProgID");
  steps.DeleteValue(HKEY_CURRENT_USER, user, L"application");
  // Explorer prefers UserChoice to the class default, so leaving it would hide the association
  // just written.
  DeleteUserChoice(extension, steps);

  if (result && report) report->ReportAssociate(Str(RemoveDots(extension)).c_str());
  return result;
}

int DisassociateExtension(const wchar_t* extension, RegistrySteps& steps, ConforaReport* report) {
  const std::wstring progId = Str(ReaderProgId(extension));
  AddOpenWithEntry(extension, steps);

  const std::wstring current = ReadText(HKEY_CLASSES_ROOT, extension, nullptr);
  if (current.empty()) return 0;
  int result = 0;
  // Only a default that still names the reader is undone; another program's stays as it is.
  if (current == progId) {
    DWORD type = 0;
    std::vector<BYTE> backup;
    if (ReadRaw(HKEY_CLASSES_ROOT, extension, kBackupValue, &type, &backup)) {
      steps.SetRaw(HKEY_CLASSES_ROOT, extension, nullptr, type, backup);
      steps.DeleteValue(HKEY_CLASSES_ROOT, extension, kBackupValue);
    } else {
      // Without a backup the default would name the key deleted next: a dangling association.
      steps.DeleteValue(HKEY_CLASSES_ROOT, extension, nullptr);
    }
    // Deleted only after the default has stopped naming it.
    steps.DeleteTree(HKEY_CLASSES_ROOT, progId);
    if (report) report->ReportDisassociate(Str(RemoveDots(extension)).c_str());
    result = 1;
  }

  const std::wstring user = FileExts(extension);
  DWORD type = 0;
  std::vector<BYTE> userBackup;
  // Outside the check above, so the user's choice comes back even when another program holds the
  // class default.
  if (ReadRaw(HKEY_CURRENT_USER, user, kBackupValue, &type, &userBackup) && !userBackup.empty()) {
    steps.SetRaw(HKEY_CURRENT_USER, user, L"ProgID", type, userBackup);
    steps.DeleteValue(HKEY_CURRENT_USER, user, kBackupValue);
  }
  return result;
}

}  // namespace confora
