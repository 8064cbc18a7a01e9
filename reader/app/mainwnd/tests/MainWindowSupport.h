// Shared set-up of the main-window tests: the installed theme, the component base with the data
// library and the fake frame, settings and the settings file in a folder of the test's own,
// message boxes recorded instead of run, a stand-in tray window, and the main window built
// (hidden) from the theme's main.xml.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "BookTestSupport.h"
#include "app/ReaderUI.h"
#include "app/SettingBiz.h"
#include "bk/BkTypes.h"

struct RecordedBox {
  std::wstring text;
  std::wstring caption;
  int kind;
  int style;
};
extern std::vector<RecordedBox> g_boxes;

// A hidden window titled as the tray window that counts MessageHideMainWindow.
class CFakeTray {
 public:
  CFakeTray();
  ~CFakeTray();
  int hides = 0;
  HWND window = nullptr;
};

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Builds the window (hidden) after the test's settings are written.
  HWND Build(bool testViews = true);
  void SetUi(int uiId, int value);
  void SetUiText(int uiId, const wchar_t* text);
  int GetUi(int uiId);
  std::wstring GetUiText(int uiId);
  std::wstring WriteText(const wchar_t* name, const char* bytes = "0123456789");
  CBkWnd* Control(int id) { return m_ui->Control(id); }
  int TabCount();
  std::wstring CurrentPath();
  // History records named "Book 1" .. "Book n" (newest "Book n"), for files that exist.
  void SeedHistory(int n);
  void Pump(int ms = 0);
  // Takes a WM_QUIT waiting in the queue; true when there was one.
  bool TakeQuit();

  std::unique_ptr<CTestSettings> m_settings;
  std::unique_ptr<CSettingBiz> m_biz;
  std::unique_ptr<ReaderUI> m_ui;
  HWND m_window = nullptr;
  FakeFrameControl* m_fake = nullptr;
};

// A notification record as a control sends it.
BkNotifyRecord Record(uint32_t code, CBkWnd* sender, intptr_t data = 0);
