// Where Confora finds the reader and what it writes about it: the install folder, the program
// path and open command, the ProgIDs and the fixed names of the registry entries.
#pragma once

#include <windows.h>

#include "WString.h"

namespace confora {

extern const wchar_t kProgramFile[];     // "FolianVesp.exe"
extern const wchar_t kProgIdBase[];      // "FolianVesp": the ProgID is this + the extension
extern const wchar_t kVerbKeyName[];     // the shell verb shown in Explorer's menu
extern const wchar_t kBackupValue[];     // "FolianVesp.bak"
extern const wchar_t kMuiName[];         // the program's name in the shell's cache
extern const wchar_t kFileExtsKey[];     // HKCU: Explorer's per-user choices
extern const wchar_t kRunKey[];          // HKLM: programs started at log-on
extern const wchar_t kRunValue[];        // "FolianVesp"

// The settings of the default-reader choice: (group 1, index) -> extension.
struct AssocSetting {
  WORD group;
  WORD index;
  const wchar_t* extension;
};
extern const AssocSetting kAssocSettings[2];
const WORD kAutorunIndex = 1;  // (group 1, index 1)

// Other PDF readers probed at install, in probe order: ProgID under HKCR, reported name.
struct OtherPdfReader {
  const wchar_t* progId;
  const wchar_t* name;
};
extern const OtherPdfReader kOtherPdfReaders[7];

// The folder of the first product module loaded in this process, else Confora's own: the
// reader's folder. Any length (the module path is not cut at 260 characters).
const CWString& FindInstallDir();
// FindInstallDir + "\FolianVesp.exe".
CWString ProgramPath();
// The program path in double quotes, a blank, "%1" in double quotes.
CWString OpenCommand();
// "FolianVesp" + extension (".pdf" -> "FolianVesp.pdf").
CWString ReaderProgId(const wchar_t* extension);
// The extension without its dots (".pdf" -> "pdf").
CWString RemoveDots(const wchar_t* extension);
// The icon of an extension in the install folder's "images" ("PDF.ico", "TXT.ico"); empty for
// another extension.
CWString IconPath(const wchar_t* extension);
// CSIDL_APPDATA + "\Zorvo\Folian\data" and FindInstallDir + "\data".
CWString GetUserDataDir();
CWString GetInstallDataDir();

}  // namespace confora
