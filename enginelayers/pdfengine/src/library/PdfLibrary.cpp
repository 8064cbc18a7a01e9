#include "library/PdfLibrary.h"

#include <shlobj.h>
#include <windows.h>

#include <memory>
#include <mutex>

#include "GlobalParams.h"
#include "ZvTrakLog.h"
#include "goo/GooString.h"
#include "kit/Guard.h"
#include "poppler/Error.h"

namespace pdfengine {
namespace {

std::once_flag g_once;
bool g_ready = false;
const wchar_t kDataFolderName[] = L"poppler-data";
// The library keeps a pointer to the data folder's name for the process's life.
std::string g_dataFolder;
volatile LONG g_messages = 0;
// A damaged file can make the library complain once per object: the log keeps the first ones.
const LONG kLoggedMessages = 200;

void OnLibraryMessage(ErrorCategory category, Goffset pos, const char* msg) {
  const LONG n = InterlockedIncrement(&g_messages);
  if (n > kLoggedMessages || !msg) return;
  // The library's messages name objects and offsets, never a password.
  wchar_t text[256];
  int len = MultiByteToWideChar(CP_UTF8, 0, msg, -1, text, 255);
  if (len <= 0) text[0] = 0;
  text[255] = 0;
  TrakLog(L"pdf library %d at %lld: %s", static_cast<int>(category), static_cast<long long>(pos), text);
}

std::string Narrow(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string s(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
  return s;
}

// The library opens files by narrow names: a path the code page cannot spell goes by its short
// name.
std::string NarrowPath(const std::wstring& path) {
  BOOL lost = FALSE;
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.c_str(), -1, nullptr, 0, nullptr, &lost);
  wchar_t shortName[MAX_PATH] = {};
  const DWORD n = lost ? GetShortPathNameW(path.c_str(), shortName, MAX_PATH) : 0;
  return Narrow(n > 0 && n < MAX_PATH ? std::wstring(shortName) : path);
}

std::wstring FolderOfModule(HMODULE module) {
  wchar_t path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  std::wstring folder(path, n);
  const size_t slash = folder.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The library's data files ("poppler-data": the CMaps and CID-to-Unicode tables of the CJK
// collections) beside the module that holds this code, else beside the component base (the
// program folder, when these classes are linked into another program).
std::wstring FindDataFolder() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&FindDataFolder), &self);
  for (HMODULE module : {self, GetModuleHandleW(L"ZVComBase.dll")}) {
    if (!module) continue;
    const std::wstring folder = FolderOfModule(module) + L"\\" + kDataFolderName;
    if (IsFolder(folder)) return folder;
  }
  return {};
}

// Faces the standard fonts and the CJK collections fall back to, in order, when the fonts
// folder lacks the library's own choice (a slim system, or a prefix with few fonts).
struct Fallback {
  const char* face;
  const wchar_t* files[6];
};
const Fallback kFallbacks[] = {
    {"Helvetica", {L"arial.ttf", L"tahoma.ttf", L"msyh.ttc", L"msyh.ttf", L"simsun.ttc", L"simsun.ttf"}},
    {"Helvetica-Bold", {L"arialbd.ttf", L"tahomabd.ttf", L"tahoma.ttf", L"msyh.ttf", L"simsun.ttf", nullptr}},
    {"Helvetica-Oblique", {L"ariali.ttf", L"tahoma.ttf", L"msyh.ttf", L"simsun.ttf", nullptr}},
    {"Helvetica-BoldOblique", {L"arialbi.ttf", L"tahomabd.ttf", L"tahoma.ttf", L"simsun.ttf", nullptr}},
    {"Times-Roman", {L"times.ttf", L"simsun.ttc", L"simsun.ttf", L"tahoma.ttf", nullptr}},
    {"Times-Bold", {L"timesbd.ttf", L"simsun.ttf", L"tahomabd.ttf", nullptr}},
    {"Times-Italic", {L"timesi.ttf", L"simsun.ttf", L"tahoma.ttf", nullptr}},
    {"Times-BoldItalic", {L"timesbi.ttf", L"simsun.ttf", L"tahomabd.ttf", nullptr}},
    {"Courier", {L"cour.ttf", L"simsun.ttf", L"tahoma.ttf", nullptr}},
    {"Courier-Bold", {L"courbd.ttf", L"simsun.ttf", L"tahomabd.ttf", nullptr}},
    {"Courier-Oblique", {L"couri.ttf", L"simsun.ttf", L"tahoma.ttf", nullptr}},
    {"Courier-BoldOblique", {L"courbi.ttf", L"simsun.ttf", L"tahomabd.ttf", nullptr}},
    // The library's faces for the Chinese (simplified, traditional), Japanese and Korean
    // collections, and for any other collection.
    {"SimSun", {L"simsun.ttc", L"simsun.ttf", L"msyh.ttc", L"msyh.ttf", nullptr}},
    {"MingLiU", {L"mingliu.ttc", L"msjh.ttc", L"simsun.ttc", L"simsun.ttf", L"msyh.ttf", nullptr}},
    {"MS-Mincho", {L"msmincho.ttc", L"msgothic.ttc", L"simsun.ttc", L"simsun.ttf", L"msyh.ttf", nullptr}},
    {"Batang", {L"batang.ttc", L"malgun.ttf", L"simsun.ttc", L"simsun.ttf", L"msyh.ttf", nullptr}},
    {"ArialUnicode", {L"arialuni.ttf", L"msyh.ttc", L"msyh.ttf", L"simsun.ttc", L"simsun.ttf", nullptr}},
};

void AddFallbacks() {
  const std::wstring folder = FontsFolder();
  if (folder.empty()) return;
  for (const Fallback& f : kFallbacks) {
    std::unique_ptr<GooString> found(globalParams->findFontFile(f.face));
    if (found) continue;
    for (const wchar_t* file : f.files) {
      if (!file) break;
      const std::wstring path = folder + L"\\" + file;
      if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
      GooString face(f.face);
      GooString narrow(NarrowPath(path));
      globalParams->addFontFile(&face, &narrow);
      break;
    }
  }
}

}  // namespace

std::wstring FontsFolder() {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_FONTS, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return path;
}

long LibraryMessageCount() { return g_messages; }

bool EnsureLibrary() {
  std::call_once(g_once, [] {
    g_ready = kit::GuardedRun([] {
      setErrorCallback(&OnLibraryMessage);
      const std::wstring data = FindDataFolder();
      if (data.empty())
        TrakLog(L"pdf: no %s folder: CJK fonts that a file does not embed will not show", kDataFolderName);
      g_dataFolder = NarrowPath(data);
      if (!globalParams)
        globalParams = std::make_unique<GlobalParams>(g_dataFolder.empty() ? nullptr : g_dataFolder.c_str());
      globalParams->setErrQuiet(false);
      globalParams->setupBaseFonts(nullptr);
      AddFallbacks();
    });
  });
  return g_ready;
}

}  // namespace pdfengine
