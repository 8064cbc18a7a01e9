#pragma once
// What the gallery does besides building its layout: the set-up an owner would do before the
// window shows (fill trees and lists, set scroll bars) and the steps run once it shows (open
// popups, one row per popup) so that the screenshot holds them.
#include <windows.h>

#include <functional>
#include <vector>

class CBkDialog;
class CBkPanel;
class CBkWnd;

// A popup window a step opened: pasted over the screenshot and checked like the window.
struct GalleryPopup {
  HWND window;
  CBkPanel* root;
};

class CGalleryContext {
 public:
  CGalleryContext(CBkDialog* dialog, HWND window) : m_dialog(dialog), m_window(window) {}
  ~CGalleryContext() { CloseAll(); }
  CGalleryContext(const CGalleryContext&) = delete;
  CGalleryContext& operator=(const CGalleryContext&) = delete;

  CBkDialog* Dialog() const { return m_dialog; }
  HWND Window() const { return m_window; }
  // Popups in the order they opened (later ones lie on top).
  void AddPopup(HWND window, CBkPanel* root) { m_popups.push_back({window, root}); }
  const std::vector<GalleryPopup>& Popups() const { return m_popups; }
  // Run (last first) before the window is destroyed: close and free what a step made.
  void OnClose(std::function<void()> close) { m_closers.push_back(std::move(close)); }
  void CloseAll() {
    while (!m_closers.empty()) {
      std::function<void()> close = std::move(m_closers.back());
      m_closers.pop_back();
      close();
    }
    m_popups.clear();
  }

 private:
  CBkDialog* m_dialog;
  HWND m_window;
  std::vector<GalleryPopup> m_popups;
  std::vector<std::function<void()>> m_closers;
};

// A step run once the window shows, in table order. `control` is the control of the window
// with `id` (0: none is needed, the step gets null); a row whose control is absent is skipped.
// A step answers false when it fails (the gallery then fails).
struct GalleryStep {
  const char* what;
  int id;
  bool (*run)(CBkWnd* control, CGalleryContext& gallery);
};

const std::vector<GalleryStep>& GalleryAfterShowSteps();

// Walks the tree and sets up what owners set (before the window shows); what it makes for
// the window goes with the gallery's closers.
void SetUpOwnedControls(CBkWnd* control, CGalleryContext& gallery);
