/*
 * Sets up the PDF library once per process and finds files for its standard fonts. EnsureLibrary
 * runs the set-up under a once flag: the error callback first, then the global parameters, the
 * library's own base fonts, and last the fallback files from the Windows fonts folder. Later calls
 * return the stored outcome. The library's complaints arrive in OnLibraryMessage, which counts
 * them and logs the first ones.
 */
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
volatile LONG g_messages = 0;
// A damaged file can make the library complain once per object: the log keeps the first ones.
const LONG kLoggedMessages = 200;

void OnLibraryMessage(ErrorCategory category, Goffset pos, const char* msg) {
  const LONG n = InterlockedIncrement(&g_messages);
  // A message past the limit, or a null one, has already been counted, so LibraryMessageCount can
  // go on rising after the log has stopped.
  if (n > kLoggedMessages || !msg) return;
  // The library's messages name objects and offsets, never a password.
  wchar_t text[256];
  int len = MultiByteToWideChar(CP_UTF8, 0, msg, -1, text, 255);
  // A message that does not fit in 255 characters with its terminator fails the conversion; its
  // log line then carries just the category and offset.
  if (len <= 0) text[0] = 0;
  text[255] = 0;
  TrakLog(L"pdf library %d at %lld: %s", static_cast<int>(category), static_cast<long long>(pos), text);
}

std::string Narrow(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
  // The count includes the terminator: "a.ttf" gives n = 6 and a string of 5. The second call
  // writes all 6, the last one onto the string's own terminator.
  std::string s(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
  return s;
}

// Faces the standard fonts and the Chinese default fall back to, in order, when the fonts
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
    {"SimSun", {L"simsun.ttc", L"simsun.ttf", L"msyh.ttc", L"msyh.ttf", nullptr}},
    {"ArialUnicode", {L"arialuni.ttf", L"msyh.ttc", L"msyh.ttf", L"simsun.ttc", L"simsun.ttf", nullptr}},
};

void AddFallbacks() {
  const std::wstring folder = FontsFolder();
  if (folder.empty()) return;
  for (const Fallback& f : kFallbacks) {
    // A face the library already has a file for is left alone. Otherwise the first listed file
    // that exists is taken: with arial.ttf absent and tahoma.ttf present, Helvetica gets
    // tahoma.ttf.
    std::unique_ptr<GooString> found(globalParams->findFontFile(f.face));
    if (found) continue;
    for (const wchar_t* file : f.files) {
      if (!file) break;
      const std::wstring path = folder + L"\\" + file;
      if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
      GooString face(f.face);
      GooString narrow(Narrow(path));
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
    // The guard turns an error into false, so call_once counts a failed set-up as done: g_ready
    // stays false and later calls do not try again.
    g_ready = kit::GuardedRun([] {
      setErrorCallback(&OnLibraryMessage);
      if (!globalParams) globalParams = std::make_unique<GlobalParams>();
      globalParams->setErrQuiet(false);
      // This must come before AddFallbacks, which asks the library which faces still lack a file.
      globalParams->setupBaseFonts(nullptr);
      AddFallbacks();
    });
  });
  return g_ready;
}

}  // namespace pdfengine
