/*
 * Builds the fixture the book tests stand on: a scripted engine module loaded from beside the test
 * program, a recording view, and helpers for files and history records. SetUpFakeFrame comes
 * first, since it loads the module once and on each later call puts the script, the history and
 * the view maker back to a known start. Books then get their views from MakeTestView, and
 * g_lastView lets a test reach the newest one. Tests read back what happened from two separate
 * logs, the fake's own call text and the view's list of lines.
 */
#include "BookTestSupport.h"

#include <objidl.h>
#include <gdiplus.h>

#include <fstream>
#include <iterator>

#include "../src/HistoryStore.h"
#include "app/BookBiz.h"
#include "ZVPtr.h"
#include "zvtests/ProgramModules.h"

CTestView* g_lastView = nullptr;

namespace {

FakeFrameControl* s_fake = nullptr;

// Resolves against the running program's folder, not the current directory: for C:\t\a.exe the
// name x.dll gives C:\t\x.dll.
std::wstring TestsFile(const wchar_t* name) {
  wchar_t buf[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, buf, MAX_PATH);
  std::wstring self(buf);
  return self.substr(0, self.find_last_of(L'\\') + 1) + name;
}

wchar_t* Narrow(const std::wstring& text, std::string* out) {
  out->clear();
  for (wchar_t ch : text) out->push_back(static_cast<char>(ch));
  return nullptr;
}

}  // namespace

FakeFrameControl& SetUpFakeFrame() {
  // The initializer runs on the first call only, so a failed load is not tried again. The module
  // is never freed, which keeps s_fake valid for the rest of the process.
  static bool s_once = [] {
    static ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    IZVFactory* factory = RegisterProgramModules({L"ZQDataVesp.dll"});
    if (!factory) return false;
    const std::wstring fake = TestsFile(L"book-fixtures\\ZQFakeFrame.dll");
    factory->RegisterModules(fake.c_str(), nullptr);
    HMODULE module = LoadLibraryW(fake.c_str());
    auto getter = module ? reinterpret_cast<FakeFrameGetter>(GetProcAddress(module, "FakeFrame"))
                         : nullptr;
    s_fake = getter ? getter() : nullptr;
    return s_fake != nullptr;
  }();
  (void)s_once;
  // Without the fake, callers still get a writable object, but nothing reads what they script
  // there, and the history and view maker are left untouched.
  static FakeFrameControl s_none = {};
  if (!s_fake) return s_none;
  FakeFrameControl& c = *s_fake;
  // Assigning the whole struct drops whatever an earlier test scripted, including its call text;
  // the lines below then set the default answers.
  c = FakeFrameControl();
  c.openAnswer = S_OK;
  c.pageCount = 10;
  c.page = 1;
  c.zoom = 100;
  c.extentAnswer = S_OK;
  c.fitAnswer = E_NOTIMPL;
  c.textAnswer = S_OK;
  c.imageAnswer = E_NOTIMPL;
  c.viewRect = RECT{0, 0, 800, 600};
  if (CZVPtr<IZQCommonDAO> store = GetHistoryStore()) store->DeleteAll();
  SetBookViewMaker(MakeTestView);
  g_lastView = nullptr;
  return c;
}

std::string FakeCalls() { return s_fake ? std::string(s_fake->calls) : std::string(); }
void ClearFakeCalls() {
  // Ending the text at its first character empties it while the script stays as set.
  if (s_fake) s_fake->calls[0] = 0;
}

CTestView::CTestView(int width, int height, BookBiz* book) : m_book(book) {
  // The wanted client area is widened to a window rectangle, so the client size comes out as width
  // by height. Without WS_VISIBLE the window stays hidden.
  RECT r = {0, 0, width, height};
  AdjustWindowRect(&r, WS_POPUP, FALSE);
  m_window = CreateWindowExW(0, L"STATIC", L"view", WS_POPUP, 0, 0, r.right - r.left,
                             r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
}

CTestView::~CTestView() {
  if (m_window) DestroyWindow(m_window);
  // An older view destroyed after a newer one was made must leave the pointer to the newer one
  // alone.
  if (g_lastView == this) g_lastView = nullptr;
}

bool CTestView::GetScrollBarState(bool vertical, int* pos, int* minimum, int* maximum) {
  *pos = vertical ? vPos : hPos;
  *minimum = vertical ? vMin : hMin;
  *maximum = vertical ? vMax : hMax;
  return true;
}

void CTestView::UpdateZoomControls(int fitType, bool showZoomTip) {
  // Fit type 2 with the tip logs "UpdateZoomControls(2,tip)", without it "UpdateZoomControls(2)".
  Log(L"UpdateZoomControls(" + std::to_wstring(fitType) + (showZoomTip ? L",tip)" : L")"));
}
void CTestView::ApplyMouseMode(int mode) { Log(L"ApplyMouseMode(" + std::to_wstring(mode) + L")"); }
void CTestView::OnExtentChanged(bool singlePage, int width, int height) {
  Log(L"OnExtentChanged(" + std::to_wstring(singlePage) + L"," + std::to_wstring(width) + L"," +
      std::to_wstring(height) + L")");
}
void CTestView::SyncScrollBars(int x, int y) {
  Log(L"SyncScrollBars(" + std::to_wstring(x) + L"," + std::to_wstring(y) + L")");
}
void CTestView::ShowSearchResult(int current, int total) {
  Log(L"ShowSearchResult(" + std::to_wstring(current) + L"," + std::to_wstring(total) + L")");
}
void CTestView::SetOpenStatistics(int openMs, int fileSize) {
  // Kept in fields rather than logged; both stay -1 until the first call.
  statisticsMs = openMs;
  statisticsSize = fileSize;
}
std::function<void()> g_duringAskPassword;

bool CTestView::AskPassword(CWString* password) {
  Log(L"AskPassword");
  // Runs before the answer is read, so the hook can still change passwordAnswer.
  if (g_duringAskPassword) g_duringAskPassword();
  if (!passwordAnswer) return false;
  *password = passwordAnswer;
  return true;
}
void CTestView::ShowTip(const wchar_t* text) { Log(std::wstring(L"ShowTip:") + text); }
void CTestView::LeaveFullScreen() {
  Log(L"LeaveFullScreen");
  fullScreen = false;
}
void CTestView::GotoPage(int page) { Log(L"GotoPage(" + std::to_wstring(page) + L")"); }
// The tool bar's refresh a tab change asks of a view, as the main window's steps name it.
void CTestView::SetActive(bool on) {
  // Turning off logs only UpdateArrows(0); turning on logs the five refreshes in this order, then
  // UpdateArrows(1).
  if (on) {
    UpdateMouseButtons();
    UpdateZoomControls(m_book ? m_book->GetFitType() : 0, false);
    UpdatePageControls();
    UpdatePageModeControls();
    UpdatePdfTools();
  }
  UpdateArrows(on);
}
void CTestView::PrevPage() {
  if (m_book) m_book->PrevPage();
}
void CTestView::NextPage() {
  if (m_book) m_book->NextPage();
}

std::wstring CTestView::Calls() const {
  std::wstring all;
  for (const std::wstring& line : log) all += line + L";";
  return all;
}

bool CTestView::Called(const wchar_t* line) const {
  // The whole line must match, arguments included: "GotoPage(3)" is found, "GotoPage" is not.
  for (const std::wstring& l : log) {
    if (l == line) return true;
  }
  return false;
}

std::unique_ptr<IBookView> MakeTestView(HWND, BookBiz* book, IZQFrame*) {
  g_lastView = new CTestView(800, 600, book);
  return std::unique_ptr<IBookView>(g_lastView);
}

std::wstring TestFolder() {
  static std::wstring s_folder = [] {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps test programs running side by side out of each other's files.
    std::wstring folder = std::wstring(temp) + L"zvbook-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
  }();
  return s_folder;
}

std::wstring WriteTestFile(const wchar_t* name, const std::string& bytes) {
  const std::wstring path = TestFolder() + L"\\" + name;
  std::string narrow;
  Narrow(path, &narrow);
  // Binary mode stops newline translation, and the stream closes on return, so the caller finds
  // the file complete.
  std::ofstream out(narrow.c_str(), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string ReadFileBytes(const std::wstring& path) {
  std::string narrow;
  Narrow(path, &narrow);
  std::ifstream in(narrow.c_str(), std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SaveHistory(const wchar_t* path, const wchar_t* progress) {
  CZVPtr<IZQCommonDAO> store = GetHistoryStore();
  if (!store) return;
  COpenHistoryVesp record;
  record.name = L"saved";
  record.local_path = path;
  record.date = L"2020-01-01_00-00-00";
  record.progress = progress;
  CZVPtr<IZVBuffer> buffer = HistoryRecordBuffer(record);
  if (buffer) store->SaveRecord(buffer.p, nullptr, nullptr);
}

bool FindHistory(const wchar_t* path, COpenHistoryVesp* out) {
  CZVPtr<IZQCommonDAO> store = GetHistoryStore();
  // Having no store counts as not found.
  return store && FindHistoryRecord(store.p, path, out) != 0;
}
