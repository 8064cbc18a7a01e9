#include "zvtests/FilePrinter.h"

#include <winspool.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "kit/Gdi.h"
#include "kit/Handles.h"

namespace {

const wchar_t kPrinterName[] = L"FolianVesp File Printer";
const wchar_t kDriverName[] = L"Wine PostScript Driver";

// The driver reads its printer description from the driver folder; the platform's spooler
// carries a generic one as a resource.
bool WriteGenericDescription(const std::wstring& path) {
  kit::CLibrary spooler(LoadLibraryExW(L"winspool.drv", nullptr, LOAD_LIBRARY_AS_DATAFILE));
  if (!spooler) return false;
  bool written = false;
  if (HRSRC resource = FindResourceW(spooler.Get(), MAKEINTRESOURCEW(1), L"PPDFILE")) {
    const DWORD size = SizeofResource(spooler.Get(), resource);
    const void* data = LockResource(LoadResource(spooler.Get(), resource));
    kit::CFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD done = 0;
    written = data && file && WriteFile(file.Get(), data, size, &done, nullptr) && done == size;
  }
  return written;
}

std::wstring Define() {
  DWORD needed = 0;
  wchar_t folder[MAX_PATH] = {};
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder),
                                  sizeof(folder), &needed))
    return L"";
  if (!WriteGenericDescription(std::wstring(folder) + L"\\generic.ppd")) return L"";
  DRIVER_INFO_3W driver = {};
  driver.cVersion = 3;
  driver.pName = const_cast<wchar_t*>(kDriverName);
  driver.pDriverPath = const_cast<wchar_t*>(L"wineps.drv");
  driver.pDataFile = const_cast<wchar_t*>(L"generic.ppd");
  driver.pConfigFile = const_cast<wchar_t*>(L"wineps.drv");
  AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&driver));  // may exist already
  PRINTER_INFO_2W printer = {};
  printer.pPrinterName = const_cast<wchar_t*>(kPrinterName);
  printer.pDriverName = const_cast<wchar_t*>(kDriverName);
  printer.pPortName = const_cast<wchar_t*>(L"FILE:");
  printer.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
  printer.pDatatype = const_cast<wchar_t*>(L"RAW");
  if (HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printer))) ClosePrinter(added);
  kit::CCreatedDC probe(CreateDCW(L"WINSPOOL", kPrinterName, nullptr, nullptr));
  return probe ? kPrinterName : L"";
}

}  // namespace

std::wstring DefineFilePrinter() {
  static std::once_flag once;
  static std::wstring name;
  std::call_once(once, [] { name = Define(); });
  return name;
}

HDC CreateFilePrinterDC() {
  const std::wstring name = DefineFilePrinter();
  return name.empty() ? nullptr : CreateDCW(L"WINSPOOL", name.c_str(), nullptr, nullptr);
}

namespace {

char GlyphCharacter(const std::string& name) {
  static const char* const kDigits[] = {"zero", "one", "two",   "three", "four",
                                        "five", "six", "seven", "eight", "nine"};
  if (name.size() == 1 && isalpha(static_cast<unsigned char>(name[0]))) return name[0];
  for (int d = 0; d < 10; ++d)
    if (name == kDigits[d]) return static_cast<char>('0' + d);
  if (name == "space") return ' ';
  if (name == "hyphen") return '-';
  return '?';
}

}  // namespace

PostScriptSummary ReadPostScript(const std::wstring& path) {
  PostScriptSummary summary;
  std::ifstream in(path.c_str(), std::ios::binary);
  if (!in) return summary;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  summary.isPostScript = text.compare(0, 4, "%!PS") == 0;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.compare(0, 8, "%%Page: ") == 0) {
      summary.pageText.emplace_back();
      continue;
    }
    const size_t show = line.find(" glyphshow");
    if (summary.pageText.empty() || line.empty() || line[0] != '/' || show == std::string::npos)
      continue;
    summary.pageText.back() += GlyphCharacter(line.substr(1, show - 1));
  }
  summary.pages = static_cast<int>(summary.pageText.size());
  return summary;
}
