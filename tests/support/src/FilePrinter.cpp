/*
 * Sets up printers on Wine's PostScript driver and reads back the PostScript they produce.
 * DefineFilePrinter installs the driver with its description, and both DC functions call it first,
 * so the port printer finds the driver in place. CreatePortPrinterDC then points its port at a
 * host file through the registry before it opens the DC. ReadPostScript splits such a file into
 * the text of its pages, with GlyphCharacter turning glyph names back into characters. The outcome
 * of each installation is kept in function statics for the life of the process.
 */
#include "zvtests/FilePrinter.h"

#include <winspool.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "kit/Gdi.h"
#include "kit/Handles.h"

namespace {

const wchar_t kPrinterName[] = L"FolianVesp File Printer";
const wchar_t kPortPrinterName[] = L"FolianVesp Port Printer";
// Serves both as the printer's port and as the registry value that names the host file; the two
// must match for output to reach that file.
const wchar_t kPort[] = L"LPT3:";
const wchar_t kDriverName[] = L"Wine PostScript Driver";

// The driver reads its printer description from the driver folder; the platform's spooler
// carries a generic one as a resource.
bool WriteGenericDescription(const std::wstring& path) {
  // Mapped as data, since only a resource is read and no code of the library has to run.
  kit::CLibrary spooler(LoadLibraryExW(L"winspool.drv", nullptr, LOAD_LIBRARY_AS_DATAFILE));
  if (!spooler) return false;
  bool written = false;
  if (HRSRC resource = FindResourceW(spooler.Get(), MAKEINTRESOURCEW(1), L"PPDFILE")) {
    const DWORD size = SizeofResource(spooler.Get(), resource);
    const void* data = LockResource(LoadResource(spooler.Get(), resource));
    kit::CFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD done = 0;
    // A short write counts as failure, so the driver is not installed on a truncated description.
    written = data && file && WriteFile(file.Get(), data, size, &done, nullptr) && done == size;
  }
  return written;
}

// Success is judged by opening a DC, not by AddPrinterW: adding fails when the printer is already
// defined, yet that printer can still be used.
bool AddPrinterOn(const wchar_t* name, const wchar_t* port) {
  PRINTER_INFO_2W printer = {};
  printer.pPrinterName = const_cast<wchar_t*>(name);
  printer.pDriverName = const_cast<wchar_t*>(kDriverName);
  printer.pPortName = const_cast<wchar_t*>(port);
  printer.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
  printer.pDatatype = const_cast<wchar_t*>(L"RAW");
  if (HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printer))) ClosePrinter(added);
  kit::CCreatedDC probe(CreateDCW(L"WINSPOOL", name, nullptr, nullptr));
  return probe.Get() != nullptr;
}

std::wstring Define() {
  DWORD needed = 0;
  wchar_t folder[MAX_PATH] = {};
  // The buffer size is in bytes, not characters: 260 wide characters make 520.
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
  return AddPrinterOn(kPrinterName, L"FILE:") ? kPrinterName : L"";
}

}  // namespace

std::wstring DefineFilePrinter() {
  static std::once_flag once;
  static std::wstring name;
  // A failed attempt is remembered too: later calls return the same empty name without trying
  // again.
  std::call_once(once, [] { name = Define(); });
  return name;
}

// The caller owns the DC and releases it with DeleteDC; null means there is no usable printer.
HDC CreateFilePrinterDC() {
  const std::wstring name = DefineFilePrinter();
  return name.empty() ? nullptr : CreateDCW(L"WINSPOOL", name.c_str(), nullptr, nullptr);
}

namespace {

// Tries the "uniXXXX" form first, then single letters, digit names and the punctuation table.
// "uni2014" has 7 characters and its last four parse as hex 0x2014, an em dash. A name that
// matches nothing gives '?', so the glyph still takes a place in the text.
wchar_t GlyphCharacter(const std::string& name) {
  if (name.size() == 7 && name.compare(0, 3, "uni") == 0) {
    const unsigned long code = std::strtoul(name.c_str() + 3, nullptr, 16);
    // strtoul gives 0 when there are no hex digits, so 0 is refused and the name falls through to
    // the other forms.
    if (code > 0 && code < 0x10000) return static_cast<wchar_t>(code);
  }
  static const char* const kDigits[] = {"zero", "one", "two",   "three", "four",
                                        "five", "six", "seven", "eight", "nine"};
  if (name.size() == 1 && isalpha(static_cast<unsigned char>(name[0]))) return name[0];
  for (int d = 0; d < 10; ++d)
    if (name == kDigits[d]) return static_cast<wchar_t>(L'0' + d);
  static const struct {
    const char* name;
    wchar_t character;
  } kNamed[] = {{"space", L' '},          {"hyphen", L'-'},          {"period", L'.'},
                {"comma", L','},          {"colon", L':'},           {"semicolon", L';'},
                {"exclam", L'!'},         {"question", L'?'},        {"parenleft", L'('},
                {"parenright", L')'},     {"quotedbl", L'"'},        {"quotesingle", L'\''},
                {"ellipsis", 0x2026},     {"quotedblleft", 0x201C},  {"quotedblright", 0x201D},
                {"quoteleft", 0x2018},    {"quoteright", 0x2019},    {"emdash", 0x2014},
                {"endash", 0x2013}};
  for (const auto& named : kNamed)
    if (name == named.name) return named.character;
  return L'?';
}

}  // namespace

HDC CreatePortPrinterDC(const std::wstring& path) {
  if (DefineFilePrinter().empty()) return nullptr;
  // Wine's spooler sends a port listed under its Spooler key to the host file named there.
  typedef char*(__cdecl * UnixName)(const wchar_t*);
  // This export exists only in Wine, so it is looked up at run time; elsewhere the function
  // returns null instead of failing to link.
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  UnixName unixName =
      kernel ? reinterpret_cast<UnixName>(GetProcAddress(kernel, "wine_get_unix_file_name")) : nullptr;
  if (!unixName) return nullptr;
  char* hostPath = unixName(path.c_str());
  if (!hostPath) return nullptr;
  std::wstring target;
  // The cast through unsigned char stops sign extension: byte 0xC3 becomes 0x00C3, not 0xFFC3.
  for (const char* c = hostPath; *c; ++c) target += static_cast<wchar_t>(static_cast<unsigned char>(*c));
  HeapFree(GetProcessHeap(), 0, hostPath);
  kit::CRegKey key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Printing\\Spooler", 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, key.Receive(), nullptr) != ERROR_SUCCESS)
    return nullptr;
  // A REG_SZ size includes the terminator: a 6-character path is stored as 14 bytes.
  const LONG set = RegSetValueExW(key.Get(), kPort, 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(target.c_str()),
                                  static_cast<DWORD>((target.size() + 1) * sizeof(wchar_t)));
  // The printer is added once per process, but the registry value above is written on every call,
  // so each call can name a different output file.
  static std::once_flag once;
  static bool added = false;
  std::call_once(once, [] { added = AddPrinterOn(kPortPrinterName, kPort); });
  if (set != ERROR_SUCCESS || !added) return nullptr;
  return CreateDCW(L"WINSPOOL", kPortPrinterName, nullptr, nullptr);
}

std::wstring PortPrinterName() { return kPortPrinterName; }

PostScriptSummary ReadPostScript(const std::wstring& path) {
  PostScriptSummary summary;
  std::ifstream in(path.c_str(), std::ios::binary);
  if (!in) return summary;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  summary.isPostScript = text.compare(0, 4, "%!PS") == 0;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // The colon and space keep the "%%Pages:" header line from counting as a page. Glyphs before
    // the first page line are dropped.
    if (line.compare(0, 8, "%%Page: ") == 0) {
      summary.pageText.emplace_back();
      continue;
    }
    const size_t show = line.find(" glyphshow");
    if (summary.pageText.empty() || line.empty() || line[0] != '/' || show == std::string::npos)
      continue;
    // For "/space glyphshow" the match is at 6, so the name is the 5 characters after the slash.
    summary.pageText.back() += GlyphCharacter(line.substr(1, show - 1));
  }
  summary.pages = static_cast<int>(summary.pageText.size());
  return summary;
}
