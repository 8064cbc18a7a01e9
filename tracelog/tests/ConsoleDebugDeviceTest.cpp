// The console device (read back from the console's screen buffer) and the debugger-output
// device (read back from the debug-string exceptions of this process).
#include <gtest/gtest.h>

#include "DeviceTestSupport.h"
#include "SelfLog.h"
#include "TimeText.h"

using namespace trak_test;

namespace {

const ULONGLONG kTime = 1700000000;

std::wstring Clock(ULONGLONG time) { return LocalStamp(time).substr(11); }

// The text and attributes of one console row, up to its last non-blank character.
struct Row {
  std::wstring text;
  std::vector<WORD> attrs;
};

Row ReadRow(HANDLE out, SHORT y) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  GetConsoleScreenBufferInfo(out, &info);
  Row row;
  row.text.resize(info.dwSize.X);
  row.attrs.resize(info.dwSize.X);
  DWORD n = 0;
  ReadConsoleOutputCharacterW(out, &row.text[0], info.dwSize.X, COORD{0, y}, &n);
  ReadConsoleOutputAttribute(out, row.attrs.data(), info.dwSize.X, COORD{0, y}, &n);
  size_t end = row.text.find_last_not_of(L' ');
  row.text.resize(end == std::wstring::npos ? 0 : end + 1);
  return row;
}

class ConsoleDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeConsole();  // so that the device allocates a console of its own
    m_console = MakeDevice(ZVTRAK_DEVICE_CONSOLE);
  }
  SHORT CursorRow() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info);
    return info.dwCursorPosition.Y;
  }
  wl::CComRef<ILogOutputDevice> m_console;
};

}  // namespace

TEST_F(ConsoleDevice, WritesColouredPartsInOrder) {
  ASSERT_EQ(Open(m_console, L"show_thread:1 show_tag:true"), S_OK);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  ASSERT_TRUE(GetConsoleScreenBufferInfo(out, &info));
  const WORD initial = info.wAttributes;
  SHORT y = CursorRow();
  ASSERT_EQ(Write(m_console, 1, kTime, 5, 4660, 48, L"net", L"hello"), S_OK);
  Row row = ReadRow(out, y);
  const std::wstring time = Clock(kTime) + L".005";
  EXPECT_EQ(row.text, time + L" [4660] net hello");
  EXPECT_EQ(row.attrs[0], 2);                      // the time in green
  EXPECT_EQ(row.attrs[time.size() + 2], initial);  // thread id: -1, the initial colours
  EXPECT_EQ(row.attrs[row.text.size() - 1], 11);   // class 48's text colour

  // A class without a colour writes its text in the initial colours.
  y = CursorRow();
  Write(m_console, 2, kTime, 5, 1, 33, L"", L"plain");
  row = ReadRow(out, y);
  EXPECT_EQ(row.attrs[row.text.size() - 1], initial);
  EXPECT_EQ(m_console->Write(3, kTime, 0, 0, 32, nullptr, B(L"x")), E_INVALIDARG);
}

TEST_F(ConsoleDevice, ReadsItsSettings) {
  ASSERT_EQ(Open(m_console,
                 L"time_fmt:`%Y/%m/%d %H-%M` show_msec:0 show_class:1 "
                 L"attr:'13/10/9 33:5 48:6'"),
            S_OK);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  SHORT y = CursorRow();
  Write(m_console, 1, kTime, 5, 1, 33, L"net", L"x");
  Row row = ReadRow(out, y);
  std::wstring stamp = LocalStamp(kTime);  // YYYY-MM-DD HH:MM:SS
  std::wstring time = stamp.substr(0, 4) + L"/" + stamp.substr(5, 2) + L"/" + stamp.substr(8, 2) +
                      L" " + stamp.substr(11, 2) + L"-" + stamp.substr(14, 2);
  EXPECT_EQ(row.text, time + L" 33 x");
  EXPECT_EQ(row.attrs[0], 13);
  EXPECT_EQ(row.attrs[time.size() + 1], 9);  // the class colour
  EXPECT_EQ(row.attrs[row.text.size() - 1], 5);

  // A value that starts with a pair: the pair's class becomes the time colour.
  Configure(m_console, L"attr:'3:4 3:4'");
  y = CursorRow();
  Write(m_console, 2, kTime, 5, 1, 3, L"", L"y");
  row = ReadRow(out, y);
  EXPECT_EQ(row.attrs[0], 3);
  EXPECT_EQ(row.attrs[row.text.size() - 1], 4);

  // Conversions the runtime does not know are written as they stand.
  Configure(m_console, L"time_fmt:`%Q %H`");
  y = CursorRow();
  Write(m_console, 3, kTime, 5, 1, 3, L"", L"z");
  row = ReadRow(out, y);
  EXPECT_EQ(row.text, L"%Q " + stamp.substr(11, 2) + L" 3 z");
}

TEST_F(ConsoleDevice, ClosedDeviceHasNoConsole) {
  EXPECT_EQ(Write(m_console, 1, kTime, 0, 0, 32, L"", L"x"), ZVTRAK_E_NOT_OPEN);
  ASSERT_EQ(Open(m_console, L""), S_OK);
  EXPECT_EQ(m_console->Close(), S_OK);
  EXPECT_EQ(Write(m_console, 1, kTime, 0, 0, 32, L"", L"x"), ZVTRAK_E_NOT_OPEN);
}

TEST(TrakDebugOutputDevice, WritesOneLinePerEntry) {
  DebugCapture capture;
  wl::CComRef<ILogOutputDevice> d = MakeDevice(ZVTRAK_DEVICE_DEBUGOUTPUT);
  ASSERT_EQ(Open(d, L"anything:1"), S_OK);
  EXPECT_EQ(Write(d, 1, kTime, 42, 0x1a, 32, L"", L"  plain 中文"), S_OK);
  EXPECT_EQ(Write(d, 2, kTime, 7, 0x12345, 64, L"net;io", L"tagged"), S_OK);
  EXPECT_EQ(d->Write(3, kTime, 0, 0, 32, B(L""), nullptr), E_INVALIDARG);
  const std::wstring t = Clock(kTime);
  EXPECT_EQ(capture.Lines(), (std::vector<std::wstring>{t + L".042 32 [001a] " + L"  plain 中文\n",
                                                        t + L".007 64 [12345] {net;io} tagged\n"}));
}

TEST(TrakSelfLog, WritesLabelledLinesOnlyWhenSwitchedOn) {
  DebugCapture capture;
  SelfLog(L"before %d", 1);
  EXPECT_TRUE(capture.Lines().empty());
  SelfLogEnable();
  SelfLog(L"连接管道zv_log_receiver失败:%d", 2);
  SelfLog(L"ends with a break\n");
  EXPECT_EQ(capture.Lines(),
            (std::vector<std::wstring>{L"[zvtrak2] 连接管道zv_log_receiver失败:2\n",
                                       L"[zvtrak2] ends with a break\n"}));
}
