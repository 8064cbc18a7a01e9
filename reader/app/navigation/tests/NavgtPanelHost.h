// The navigation panel of the real theme's tab page in a dialog of its own, bound to a holder
// over the frame double; the theme copied once per process into a folder of the tests' own,
// with the host's layout beside it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "NavgtFakes.h"
#include "TestSupport.h"
#include "app/BookNavgtBiz.h"
#include "app/BookNavgtUI.h"
#include "dialog/BkDialog.h"

namespace navtest {

// "<copy>\themes": the installed theme and "navgt_host.xml", made once.
const std::wstring& ThemesCopy();
// Drains this thread's messages for about ms milliseconds.
void Pump(int ms = 0);

class PanelHost {
 public:
  // Loads the theme and the control layer, builds the dialog (hidden) and, unless told not
  // to, attaches a holder over the frame double.
  explicit PanelHost(bool withHolder = true);
  ~PanelHost();
  bool Ready() const { return window != nullptr && container != nullptr; }

  CBkWnd* Find(int id) { return dialog.FindChildById(id); }
  // The host-client rectangle of a control; of a row of the bookmark list.
  RECT RectOf(int id);
  // The bookmark list's rows, top to bottom.
  std::vector<std::wstring> Rows();
  // The panel's holder made again (the old one destroyed first).
  void Remake();
  POINT ToScreen(POINT client);

  glinttest::GlintSession glint;
  NavFrame frame;
  CBkDialog dialog;
  HWND window = nullptr;
  CBkWnd* container = nullptr;
  std::unique_ptr<BookNavgtBiz> holder;
};

}  // namespace navtest
