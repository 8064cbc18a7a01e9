/*
 * Keeps the registry names and tables that the verbs share, and builds the paths and command lines
 * made from them. Everything on the program's side starts from FindInstallDir; only the user's
 * data folder comes from the shell.
 */
#include "confora/ConforaPaths.h"

#include <shlobj.h>

#include "app/ReaderPaths.h"

namespace confora {

const wchar_t kProgramFile[] = L"FolianVesp.exe";
const wchar_t kProgIdBase[] = L"FolianVesp";
const wchar_t kVerbKeyName[] = L"用福莲阅读器轻享版打开";
const wchar_t kBackupValue[] = L"FolianVesp.bak";
const wchar_t kMuiName[] = L"福莲阅读器轻享版";
const wchar_t kFileExtsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts";
const wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kRunValue[] = L"FolianVesp";

// Setting group, setting index, extension: a nonzero setting 14 of group 1 associates .pdf, and 15
// does so for .txt.
const AssocSetting kAssocSettings[2] = {{1, 14, L".pdf"}, {1, 15, L".txt"}};

// The ProgID to look for, then the name to report. Reports follow the order of this table.
const OtherPdfReader kOtherPdfReaders[7] = {
    {L"FoxitReader.Document", L"FoxitReader"}, {L"AcroExch.Document", L"Adobe"},
    {L"shreader.document", L"ShReader"},       {L"PDF.Document", L"apabi"},
    {L"SSReader", L"ssReader"},                {L"Folian.pdf", L"Folian"},
    {L"STDUViewerFile.PDF", L"stdu viewer"}};

// The reader's own lookup: the same product modules, the same fallback, no length limit.
const CWString& FindInstallDir() { return GetProgramFolder(); }

CWString ProgramPath() { return FindInstallDir() + L"\\" + kProgramFile; }

// Both parts are quoted so that spaces do not split them: C:\Folian gives
// "C:\Folian\FolianVesp.exe" "%1".
CWString OpenCommand() { return CWString(L"\"") + ProgramPath() + L"\" \"%1\""; }

CWString ReaderProgId(const wchar_t* extension) {
  return CWString(kProgIdBase) + (extension ? extension : L"");
}

// Drops every dot, so .pdf is reported as pdf; null gives an empty text.
CWString RemoveDots(const wchar_t* extension) {
  CWString out;
  for (const wchar_t* c = extension; c && *c; ++c) {
    if (*c != L'.') out += *c;
  }
  return out;
}

// Extensions other than these two, and null, give an empty path.
CWString IconPath(const wchar_t* extension) {
  const wchar_t* file = nullptr;
  if (extension && lstrcmpiW(extension, L".pdf") == 0) file = L"PDF.ico";
  if (extension && lstrcmpiW(extension, L".txt") == 0) file = L"TXT.ico";
  if (!file) return CWString();
  return FindInstallDir() + L"\\images\\" + file;
}

CWString GetUserDataDir() {
  static CWString s_dir;
  // Only a successful lookup is kept. After a failure the text stays empty, which CopyDataFiles
  // treats as an error, and the next call tries again.
  if (s_dir.IsEmpty()) {
    wchar_t appData[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData)))
      s_dir = CWString(appData) + L"\\Zorvo\\Folian\\data";
  }
  return s_dir;
}

CWString GetInstallDataDir() { return FindInstallDir() + L"\\data"; }

}  // namespace confora
