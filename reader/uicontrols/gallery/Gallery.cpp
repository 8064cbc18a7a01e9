// The controls gallery (a test program, not part of the reader): builds the controls of a
// layout file of the test theme in one window, opens the popups of its step table, saves a
// screenshot of the window with its popups and checks that every control painted.
// Usage: ctl_gallery <theme root> <layout file under the theme> <screenshot.bmp>
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GalleryCheck.h"
#include "GalleryShot.h"
#include "GallerySteps.h"
#include "bk/BkPanel.h"
#include "ctl/ControlLayer.h"
#include "dialog/BkDialog.h"
#include "glint/Glint.h"
#include "glint/TinyXml.h"

namespace {

// Starts the drawing library, the theme and the control layer, builds a dialog from the layout,
// runs the step table on it and judges one picture that holds the dialog and its popups. The
// message queue is drained after showing, after each step that ran and after closing, so that
// posted work is done before the next stage relies on it. The outcome travels as an exit code: 2
// for bad usage, 3 for a layout that gives no window, 4 for a failed step, 5 for faulty controls,
// 6 for a picture of one colour and 7 for a failed save.
void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// The control itself counts, so a panel with two plain children gives 3.
int CountControls(CBkWnd* w) {
  int n = 1;
  if (auto* panel = dynamic_cast<CBkPanel*>(w))
    for (int i = 0; i < panel->GetChildCount(); ++i) n += CountControls(panel->GetChildAt(i));
  return n;
}

// Runs the after-show table; false when a step failed.
bool RunSteps(CGalleryContext& gallery) {
  bool ok = true;
  for (const GalleryStep& step : GalleryAfterShowSteps()) {
    CBkWnd* control = step.id ? gallery.Dialog()->FindChildById(step.id) : nullptr;
    // An id of 0 marks a step that needs no control and runs with null. A control absent from this
    // layout skips its step without failing the run.
    if (step.id && !control) {
      std::printf("step \"%s\": no control %d, skipped\n", step.what, step.id);
      continue;
    }
    if (!step.run(control, gallery)) {
      std::fprintf(stderr, "step \"%s\" failed\n", step.what);
      ok = false;
    }
    Pump();
  }
  return ok;
}

int ShowAndCheck(CBkDialog& dialog, HWND window, const std::wstring& shotPath) {
  CGalleryContext gallery(&dialog, window);
  SetUpOwnedControls(&dialog, gallery);
  dialog.ShowDialog(TRUE);
  ::InvalidateRect(window, nullptr, FALSE);
  ::UpdateWindow(window);
  Pump();
  int rc = RunSteps(gallery) ? 0 : 4;

  GalleryPicture shot = CaptureClient(window);
  // The popups have windows of their own, so they are pasted in before the checks below, which
  // look for popup pixels in this same picture.
  for (const GalleryPopup& popup : gallery.Popups()) PasteWindow(&shot, window, popup.window);
  bool drawn = false;
  // An empty picture skips the loop and also counts as not drawn.
  for (DWORD p : shot.pixels) drawn = drawn || (p != shot.pixels.front());
  if (!drawn) rc = 6;
  if (!SaveBmp(shotPath, shot)) rc = 7;

  GalleryCheckResult check;
  CheckPaintedControls(&dialog, window, POINT{0, 0}, shot, &check);
  int controls = CountControls(&dialog);
  for (const GalleryPopup& popup : gallery.Popups()) {
    CheckPaintedControls(popup.root, popup.window, ClientOffset(window, popup.window), shot,
                         &check);
    controls += CountControls(popup.root);
  }
  for (const std::string& fault : check.faults) std::fprintf(stderr, "%s\n", fault.c_str());
  // A failed save overrides a blank picture, which overrides a failed step; control faults set the
  // code only if it is still 0.
  if (!check.faults.empty() && !rc) rc = 5;
  std::printf("%d controls (%zu popups), %d shown and checked, %zu faults, %d x %d, screenshot %ls\n",
              controls, gallery.Popups().size(), check.checked, check.faults.size(), shot.width,
              shot.height, shotPath.c_str());
  // Comes after the checks and the count, which still use the popups' roots and windows.
  gallery.CloseAll();
  Pump();
  return rc;
}

int Run(const std::wstring& root, const std::wstring& layout, const std::wstring& shotPath) {
  Glint::UIGdi ui;
  Glint::Library library;
  ui.Init("GDI", "GDI", "GDI", "GDI", &library);
  Glint::LoadGlintTheme(root, L"default");
  const std::wstring themeDirectory = root + L"\\default";
  // Missing theme files are reported, but the run goes on and the exit code is unaffected.
  if (!StartControlLayer(themeDirectory)) std::fprintf(stderr, "theme files missing\n");

  int rc = 0;
  {
    // The inner block ends the dialog's life before the control layer and the drawing library are
    // shut down.
    CBkDialog dialog;
    HWND window = dialog.CreateFromXml(layout.c_str(), nullptr);
    if (!window) {
      std::fprintf(stderr, "the layout cannot be read or built\n");
      rc = 3;
    } else {
      rc = ShowAndCheck(dialog, window, shotPath);
      ::DestroyWindow(window);
      Pump();
    }
  }
  ShutdownControlLayer();
  Glint::GlintShutdown();
  ui.Shutdown();
  return rc;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: ctl_gallery <theme root> <layout> <screenshot.bmp>\n");
    return 2;
  }
  return Run(argv[1], argv[2], argv[3]);
}
