// Shared pieces of the view's window tests: the real theme and control layer, a host window
// holding the theme's document page, the usage records through the statistics double, and
// a script that acts on a modal window from inside its loop.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ctl/BkFloatingWindow.h"

namespace bvtest {

// "<build>\program", where the theme is installed.
std::wstring BuildProgramFolder();

// GDI+ back end, the theme "default" and the control layer from the installed theme.
class ThemeSession {
 public:
  ThemeSession();
  ~ThemeSession();
  bool Started() const { return m_started; }

 private:
  glinttest::GlintSession m_glint;
  bool m_started = false;
};

// A shown top-level window whose page panel (9000) is the theme's "book_page.xml", above it
// a strip with the main tool bar's two edits.
class PageHost {
 public:
  explicit PageHost(int width = 900, int height = 600);
  HWND Window() const { return m_window.m_hWnd; }
  CBkWnd* Panel() { return m_window.FindChildById(9000); }
  // The main tool area (1001) with the page-number and zoom edits (3032, 3037).
  CBkWnd* Tools() { return m_window.FindChildById(1001); }
  CBkWnd* Find(int id) { return m_window.FindChildById(id); }

 private:
  CBkFloatingWindow m_window;
};

// The usage reporter loads the statistics double from a program folder of the test's own; the
// double's log gives the ClientFunction records.
class Statistics {
 public:
  Statistics();
  ~Statistics();
  void Clear();
  // The ClientFunction records since the last Clear, each "Func Click IsFullScreen".
  std::vector<std::string> Functions() const;
  std::string Joined() const;

 private:
  glinttest::TempFolder m_folder;
  std::wstring m_log;
};

// Acts on the first shown window of this thread owned by `owner` once it appears (a thread
// timer, so it runs inside a modal loop); Done tells whether it did.
class ModalScript {
 public:
  ModalScript(HWND owner, std::function<void(HWND)> act);
  ~ModalScript();
  bool Done() const { return m_done; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  HWND m_owner;
  std::function<void(HWND)> m_act;
  UINT_PTR m_timer = 0;
  bool m_done = false;
};

// Pumps this thread's messages for about `ms` milliseconds.
void Pump(int ms);

}  // namespace bvtest
