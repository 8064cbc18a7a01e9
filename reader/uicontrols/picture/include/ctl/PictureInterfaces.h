#pragma once
// What owners call on the picture controls besides IBkWnd.
#include <windows.h>

class IBkImage {
 public:
  // The state argument the skin is drawn with; redraws.
  virtual void SetSub(int sub) = 0;

 protected:
  ~IBkImage() = default;
};

class IBkIcon {
 public:
  // The shell icon of the file, through the icon cache (never owned); redraws.
  virtual void LoadIcon(const wchar_t* path) = 0;
  // Shows the icon; the control destroys it later only when `owned` is set; redraws.
  virtual void SetIcon(HICON icon, int owned) = 0;

 protected:
  ~IBkIcon() = default;
};

class IBkProgress {
 public:
  // Stores the value unclamped (the next paint clamps it into the range); redraws.
  virtual void SetPos(double value) = 0;
  virtual double GetPos() = 0;
  // The smaller bound becomes the minimum (unsigned comparison); redraws.
  virtual void SetRange(unsigned a, unsigned b) = 0;
  virtual void SetShowPercent(int show) = 0;

 protected:
  ~IBkProgress() = default;
};
