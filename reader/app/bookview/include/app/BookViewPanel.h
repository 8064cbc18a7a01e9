// The page panel a part of the reading view works in: the windows it floats over or draws
// into, the controls it finds by id and the page mode it reads. The view (BookUI) answers it.
// UI thread only.
#pragma once

#include <windows.h>

class CBkWnd;

class IBookViewPanel {
 public:
  // The document's page panel, null before the attach.
  virtual CBkWnd* GetPagePanel() const = 0;
  // The page panel's control the engine's window lies over, null before the attach.
  virtual CBkWnd* ViewHost() const = 0;
  virtual HWND MainWindow() const = 0;
  // The engine's window, null while it has none.
  virtual HWND ViewWindow() = 0;
  // A control of the main tool area or of the page panel by id, null when missing.
  virtual CBkWnd* FindTool(int id) = 0;
  virtual CBkWnd* FindPanel(int id) = 0;
  // The document's page mode, -1 without one.
  virtual int PageMode() = 0;
  // Keeps the engine's window over the view host control.
  virtual void PlaceViewWindow() = 0;

 protected:
  ~IBookViewPanel() = default;
};
