// What the other parts of the reading view ask of its floating aids (the arrows, the search box
// and the tips): BookViewAids answers it. UI thread only.
#pragma once

#include <windows.h>

class IFloatingAids {
 public:
  // The message tip and the bookmark-name tip go.
  virtual void HideTips() = 0;
  // The tip centred over the page panel (not over a tip still on screen).
  virtual void ShowPanelTip(const wchar_t* text, int width) = 0;
  // The aids go under the window that now holds the page panel: a search box that was open is
  // made again there, the arrows move, show as the page mode wants, are placed and styled.
  virtual void FollowPagePanel(HWND owner) = 0;
  // Each arrow that has a window goes under `owner` (before the window it floats over goes).
  virtual void ReturnArrowsTo(HWND owner) = 0;
  // A shown arrow lies under the screen point (it keeps its own cursor there).
  virtual bool IsOverShownArrow(POINT screenPoint) = 0;
  virtual bool IsSearchBoxFocused() = 0;
  // Esc in the box: it closes.
  virtual void CloseSearchBox() = 0;
  // The window is the search box's or an arrow's.
  virtual bool IsAidWindow(HWND window) = 0;

 protected:
  ~IFloatingAids() = default;
};
