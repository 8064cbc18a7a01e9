// The commands a part of the reading view runs on the view: what the context menus' items do
// beyond the document's own calls. The view (BookUI) answers it; UI thread only.
#pragma once

class IBookViewCommands {
 public:
  virtual void ToggleSearch() = 0;
  // The navigation panel opens on its bookmarks and a new bookmark is begun.
  virtual void AddBookmark() = 0;
  virtual bool IsFullScreen() = 0;
  virtual void EnterFullScreen() = 0;
  virtual void LeaveFullScreen() = 0;
  // Fit width or fit page, following the window from now on.
  virtual void ApplyFit(int fitType) = 0;
  virtual bool IsNavigationExpanded() const = 0;
  virtual void ToggleNavigation() = 0;
  // One command of the hot-key table; 1.
  virtual int RunCommand(int command) = 0;
  virtual void CopyText() = 0;
  virtual void CopyImage() = 0;
  virtual int SaveImageAs() = 0;
  // The usage record of a command of this view ("ClientFunction").
  virtual void ReportClientFunction(const wchar_t* func, const wchar_t* source) = 0;

 protected:
  ~IBookViewCommands() = default;
};
