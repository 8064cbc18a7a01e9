#include "app/WindowFade.h"

void WindowFade::Start() {
  remaining = kShowMs;
  levels = kLevels;
  level = 0;
  direction = 1;
  state = kFadingIn;
  fadesOut = true;
}

void WindowFade::FadeIn() {
  direction = 1;
  state = kFadingIn;
  level = 0;
  running = true;
  fadesOut = false;
}

WindowFade::HideAction WindowFade::Hide(bool animated) {
  direction = 0;
  if (animated) {
    // A bar at rest stays at rest: fading it out would first flash it fully opaque.
    if (state == kHidden && !running) return kKeep;
    state = kFadingOut;
    if (running && level >= 0 && level <= levels) return kKeep;
    level = levels;
    running = true;
    return kStartTimer;
  }
  state = kHidden;
  if (!running) return kHideWindow;
  running = false;
  level = -1;
  return kIdle;
}

WindowFade::Frame WindowFade::Step() {
  Frame frame;
  if (state == kShown && fadesOut) {
    remaining -= kFrameMs;
    if (remaining < 1) {
      state = kFadingOut;
      level = levels;
      direction = 0;
    }
    return frame;
  }
  if (level == -1) {
    // Nothing to fade: the timer idles until the next fade re-arms it.
    running = false;
    frame.answer = 0;
    return frame;
  }
  frame.apply = true;
  frame.alpha = level * 255 / levels;
  frame.visible = level > 0;
  if (direction == 1) {
    if (++level > levels) {
      state = kShown;
      // A tip goes on counting its time shown; a bar stays until it is hidden.
      if (!fadesOut) {
        running = false;
        frame.answer = 0;
      }
    }
  } else if (--level < 0) {
    state = kHidden;
    running = false;
    frame.answer = 0;
    frame.destroy = fadesOut;
  }
  return frame;
}
