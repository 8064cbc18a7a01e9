#include <gtest/gtest.h>

#include "MainWindowSupport.h"

#include <gdiplus.h>
#include <ole2.h>

#include "HistoryStore.h"
#include "TestHost.h"
#include "ThemeSupport.h"
#include "app/BookBiz.h"
#include "app/BookUI.h"
#include "app/ReaderPaths.h"
#include "ctl/BkTabControl.h"

std::vector<RecordedBox> g_boxes;

namespace {

// Answers 1 at once instead of waiting for a user, so a test cannot hang on a box. Null text or
// caption is stored as empty, since a std::wstring must not be built from a null pointer.
int RecordBox(HWND, const wchar_t* text, const wchar_t* caption, int kind, int style) {
  g_boxes.push_back({text ? text : L"", caption ? caption : L"", kind, style});
  return 1;
}

LRESULT CALLBACK TrayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == MessageHideMainWindow) {
    // The pointer is null until the constructor stores it after CreateWindowExW returns, and
    // messages already arrive during creation.
    auto* tray = reinterpret_cast<CFakeTray*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (tray) ++tray->hides;
    return 1;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

CFakeTray::CFakeTray() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = TrayProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ZvFakeTray";
  // The result is not checked: for a second tray in the same process the class already exists,
  // registration fails and the window is created from the earlier one.
  RegisterClassW(&wc);
  window = CreateWindowExW(0, L"ZvFakeTray", kTrayWindowTitle, WS_POPUP, 0, 0, 1, 1, nullptr,
                           nullptr, wc.hInstance, nullptr);
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CFakeTray::~CFakeTray() {
  if (window) DestroyWindow(window);
}

BkNotifyRecord Record(uint32_t code, CBkWnd* sender, intptr_t data) {
  return BkNotifyRecord{code, 0, 0, static_cast<IBkWnd*>(sender), data, 0};
}

void MainWindowTest::SetUp() {
  m_fake = &SetUpFakeFrame();
  m_settings.reset(new CTestSettings());
  std::wstring folder = m_settings->IniPath();
  // Cuts the file name off, so "X:\t\a.ini" becomes "X:\t". The path must contain a backslash, or
  // erase throws.
  folder.erase(folder.find_last_of(L'\\'));
  OverrideConfDir(folder.c_str());
  OverrideProgramFolder(themetest::ProgramFolder().c_str());
  // No first-run tips unless a test asks for them.
  for (const wchar_t* key : {L"ShowTip", L"OpenDoc", L"ReadBackground", L"Navigation"})
    m_settings->Write(L"Intro", key, L"0");
  m_biz.reset(new CSettingBiz(m_settings->Conf()));
  g_boxes.clear();
  SetMessageBoxRunner(&RecordBox);
}

// The window goes first, and the pumping then drains what its destruction left in the queue. m_biz
// was built on the settings' Conf(), so it is released before them. A WM_QUIT left behind would
// make the next test's Pump return early.
void MainWindowTest::TearDown() {
  m_ui.reset();
  Pump();
  m_biz.reset();
  SetMessageBoxRunner(nullptr);
  m_settings.reset();
  OverrideConfDir(nullptr);
  TakeQuit();
}

HWND MainWindowTest::Build(bool testViews) {
  m_ui.reset(new ReaderUI());
  // The program gives the reading view where it puts the window together; the tests do here.
  SetBookViewMaker(testViews ? MakeTestView : &BookUI::Make);
  m_window = m_ui->CreateFromXml(ReaderUI::kLayout, nullptr);
  return m_window;
}

void MainWindowTest::SetUi(int uiId, int value) { m_biz->SetInt(uiId, value); }

void MainWindowTest::SetUiText(int uiId, const wchar_t* text) {
  CZVPtr<IZVString> value = MakeString(text);
  m_biz->SetString(uiId, value.p);
}

int MainWindowTest::GetUi(int uiId) {
  // An unlikely value that shows up in a failed comparison when GetInt did not write a result.
  int value = -12345;
  m_biz->GetInt(uiId, &value);
  return value;
}

std::wstring MainWindowTest::GetUiText(int uiId) {
  CZVPtr<IZVString> value = MakeString();
  if (!m_biz->GetString(uiId, value.p)) return L"<none>";
  return value->GetString();
}

std::wstring MainWindowTest::WriteText(const wchar_t* name, const char* bytes) {
  return WriteTestFile(name, bytes);
}

int MainWindowTest::TabCount() {
  // -1 keeps a missing window or tab strip apart from a strip with 0 tabs.
  return m_ui && m_ui->GetTabStrip() ? m_ui->GetTabStrip()->GetItemCount() : -1;
}

std::wstring MainWindowTest::CurrentPath() {
  BookBiz* book = m_ui ? m_ui->CurrentBook() : nullptr;
  return book ? std::wstring(book->GetPath().GetString()) : L"<none>";
}

void MainWindowTest::SeedHistory(int n) {
  CZVPtr<IZQCommonDAO> store = GetHistoryStore();
  ASSERT_TRUE(store);
  store->DeleteAll();
  for (int i = 1; i <= n; ++i) {
    COpenHistoryVesp record;
    record.name = (L"Book " + std::to_wstring(i)).c_str();
    record.local_path = WriteText((L"seed" + std::to_wstring(i) + L".txt").c_str()).c_str();
    wchar_t date[32];
    // The day is the record number in two digits, so record 7 gets 2026-01-07; beyond 31 it is no
    // longer a calendar date.
    swprintf(date, 32, L"2026-01-%02d_00-00-00", i);  // Book n the newest
    record.date = date;
    CZVPtr<IZVBuffer> buffer = HistoryRecordBuffer(record);
    ASSERT_TRUE(buffer);
    store->SaveRecord(buffer.p, nullptr, nullptr);
  }
  store->Flush();
}

void MainWindowTest::Pump(int ms) {
  DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  do {
    MSG msg;
    // Looks without removing first, so that WM_QUIT can be seen and left for TakeQuit.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (msg.message == WM_QUIT) return;
      PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
      if (!m_ui || !m_ui->PreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    if (ms) Sleep(5);
  } while (ms && static_cast<int>(end - GetTickCount()) > 0);
}

bool MainWindowTest::TakeQuit() {
  MSG msg;
  bool quit = false;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) quit = true;
  return quit;
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  OleInitialize(nullptr);
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 2;
  int rc = 0;
  {
    // The inner block destroys the theme session before GDI+ and OLE are shut down.
    themetest::ThemeSession theme;
    rc = RUN_ALL_TESTS();
  }
  Gdiplus::GdiplusShutdown(token);
  OleUninitialize();
  return rc;
}
