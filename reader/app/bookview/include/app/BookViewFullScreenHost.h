// What full screen asks of the reading view whose page panel it moves: the view (BookUI)
// answers it. UI thread only.
#pragma once

class IFloatBarOwner;
class IFullScreenView;

class IFullScreenHost {
 public:
  // The view as the full-screen window and its tool bar know it.
  virtual IFullScreenView* ScreenView() = 0;
  virtual IFloatBarOwner* BarOwner() = 0;
  // Before the page panel moves into the full-screen window: the navigation panel closes.
  virtual void OnFullScreenEntering() = 0;
  // The page panel moved either way: the reading time so far goes to the mode it was spent in
  // (full screen when `wasOn`).
  virtual void OnFullScreenChanged(bool wasOn) = 0;
  // The full-screen tool bar is about to fade in over the page: the page's menu goes.
  virtual void OnFloatBarComing() = 0;

 protected:
  ~IFullScreenHost() = default;
};
