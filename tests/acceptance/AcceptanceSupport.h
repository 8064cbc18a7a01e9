// What the acceptance tests share: starting FolianVesp.exe from the program folder, finding its
// windows, waiting while the test's own messages flow, typing keys, judging screen captures by
// their colours, and a fixture that receives the reader's log.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "WindowShot.h"
#include "kit/Handles.h"
#include "zvtests/LogReceiver.h"

namespace acceptance {

// The folder of the running test program, and the program folder beside it.
std::wstring TestsFolder();
std::wstring ProgramFolder();

// FolianVesp.exe with the given command line after its own path; invalid when it did not start.
kit::CHandle Start(const std::wstring& arguments);
// The exit code, or STILL_ACTIVE when the process did not end within `ms`.
DWORD WaitExit(const kit::CHandle& process, DWORD ms);

// Dispatches this thread's messages for `ms`.
void Pump(DWORD ms);

// Polls `done` (pumping between tries) until it holds or `ms` pass.
template <class F>
bool WaitFor(F done, DWORD ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start >= ms) return false;
    Pump(20);
  }
  return true;
}

// The visible top-level windows of a process.
std::vector<HWND> WindowsOf(DWORD pid);
// Writes `bytes` as the whole file.
bool WriteFile(const std::wstring& path, const std::string& bytes);
std::wstring TitleOf(HWND window);

// Brings the reader's window to the front so that typed keys reach it.
bool Front(HWND window);
// Types a key by SendInput (with Ctrl held when asked) and lets it arrive.
void Key(WORD vk, bool ctrl = false);

// Real mouse input at a screen point: the pointer moves there (as input, so the window under it
// hears the move), then the button goes down and up.
void MoveMouse(POINT screen);
void Click(POINT screen, bool right = false);
// Types text by SendInput, one Unicode character a key.
void Type(const std::wstring& text);

// A point of a window's client area on the screen.
POINT ScreenPoint(HWND window, POINT client);
// One mouse event by SendInput (a button's flag, or the wheel with its data), let arrive.
void MouseEvent(DWORD flags, DWORD data = 0);
// The edit control under a point of the window's client area: the smallest visible child
// window there (the toolkit's edits are the only child windows of their size).
HWND EditAt(HWND window, POINT client);
// Characters posted to an edit as typed characters reach it.
void PostText(HWND edit, const std::wstring& text);
// The visible top-level window of the process with that size, or null.
HWND WindowOfSize(DWORD pid, SIZE size);

// A child window of `parent` (any depth) with the control id, or null.
HWND ChildById(HWND parent, int id);
// The text of another process's window, asked for by WM_GETTEXT.
std::wstring TextOf(HWND window);

// The reader started on a document: its process, its main window (titled by the document) and
// what the tool bar says of the reading position.
class CRunningReader {
 public:
  // Starts FolianVesp.exe with the document and waits for its main window titled `title`.
  bool Start(const std::wstring& document, const std::wstring& title);
  HWND Main() const { return m_main; }
  DWORD Pid() const { return m_pid; }
  const kit::CHandle& Process() const { return m_process; }
  // The number in the tool bar's page box (control 3032), 0 when it shows none.
  int Page() const;
  // Screen point of a point given in the main window's own coordinates.
  POINT At(int x, int y) const;
  testshot::Picture Capture() const { return testshot::CaptureScreenOf(m_main); }
  // Exit from the tray's menu; true when the process ended with code 0.
  bool Exit();

 private:
  kit::CHandle m_process;
  DWORD m_pid = 0;
  HWND m_main = nullptr;
};

// How many colours the middle of a capture holds: a page of text has many, an empty view few.
size_t ColoursInMiddle(const testshot::Picture& shot);
// Dark pixels in the middle: a page of text has thousands, a one-line book almost none.
size_t InkInMiddle(const testshot::Picture& shot);
// The middle halves of two captures are the same pixels.
bool SameMiddle(const testshot::Picture& a, const testshot::Picture& b);

// Receives the reader's log for the test's length; the reader logs only while the switch file
// "enable_reader_log" lies beside it, so the fixture makes it and takes it away.
class CReaderLogFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // True once a log line containing `part` arrived within `ms`.
  bool Logged(const std::wstring& part, DWORD ms) { return m_receiver.WaitForText(part, ms); }
  // How many log lines arrived so far, and whether a line containing `part` arrives after the
  // first `mark` lines within `ms` (for a step that a later reader repeats).
  size_t LogMark() const { return m_receiver.Entries().size(); }
  bool LoggedAfter(size_t mark, const std::wstring& part, DWORD ms);

  zvtests::CLogReceiver m_receiver;
  std::wstring m_switch = ProgramFolder() + L"\\enable_reader_log";
};

}  // namespace acceptance
