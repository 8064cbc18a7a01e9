// What the engine's tests share: the generated test files, a host window, a message pump,
// and a notifier that answers password requests from a script.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "FakeBookBiz.h"
#include "IZQDocument.h"
#include "ZVCom.h"
#include "zvtests/LogCapture.h"

// A file of the generated set beside the test program (pdf-fixtures\name).
std::wstring Fixture(const wchar_t* name);

// Runs the thread's messages until done() or the time is up; false on time-out.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 15000);
// Runs the messages that are there now and those that arrive within ms.
void Pump(DWORD ms);

// A visible top-level window the documents are made in.
class HostWindow {
 public:
  HostWindow(int width = 900, int height = 700);
  ~HostWindow();
  HWND Get() const { return m_hwnd; }

 private:
  HWND m_hwnd;
};

// Answers each password request with the next scripted text; an empty script cancels.
class ScriptedNotifier : public FakeBookBiz {
 public:
  std::deque<std::wstring> answers;
  int asked = 0;
  HRESULT OnPasswordRequest(IZVString* password) override {
    ++asked;
    FakeBookBiz::OnPasswordRequest(nullptr);
    if (answers.empty() || !password) return E_FAIL;
    password->SetString(answers.front().c_str());
    answers.pop_front();
    return 0;
  }
};

// The opened document of a file through the engine's factory, or null (result in *hr).
CZVPtr<IZQDocument> OpenPdf(const std::wstring& path, HWND parent, IZQFrameNotifier* notifier,
                            HRESULT* hr, const wchar_t* position = nullptr);

// The threads of this process now.
int ThreadCount();

// While it lives, the next `count` pieces of work of the named worker throw (its guard's test
// hook).
struct WorkerFault {
  WorkerFault(const wchar_t* name, int count);
  ~WorkerFault();
  const wchar_t* name;
};

// The log's lines while it lives (the log's memory device), on a folder of the engine's tests;
// inactive when the log could not be set up.
class LogCapture : public zvtests::LogCapture {
 public:
  LogCapture();
};

// What a window paints, taken through WM_PRINTCLIENT (other tests' windows may cover it on
// the screen): the colour at a point of its client area.
class WindowPicture {
 public:
  explicit WindowPicture(HWND window);
  COLORREF At(int x, int y) const;

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<unsigned> m_pixels;
};
