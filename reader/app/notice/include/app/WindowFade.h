// The fade of a floating window apart from the window: 16 frames of 20 ms from level 0 to 15
// and back. A tip's run (Start) stays shown 1200 ms and fades out by itself, ending with the
// window's destruction; a bar's (FadeIn) stays shown until it is hidden. At rest the fade is
// hidden with level -1 (state 0): the level never stands in for the state.
#pragma once

struct WindowFade {
  enum State { kHidden = 0, kFadingIn = 1, kShown = 2, kFadingOut = 3 };
  static constexpr int kFrameMs = 20;
  static constexpr int kShowMs = 1200;
  static constexpr int kLevels = 15;

  int direction = 0;     // 1 fading in, 0 fading out
  int remaining = 0;     // milliseconds left shown (a tip's run)
  int levels = kLevels;
  int level = -1;        // 0..15 while fading, -1 none
  int state = kHidden;
  bool running = false;  // a bar's fade is under way on the frame timer
  bool fadesOut = false;  // a tip's run: shown for a while, then out by itself

  // What one frame asks of the window.
  struct Frame {
    int answer = 1;         // 0 stops (idles) the frame timer
    bool apply = false;     // alpha and visibility below are to be applied
    int alpha = 0;
    bool visible = false;
    bool destroy = false;   // a tip's run is over: the window goes
  };
  // What a hide asks of the window.
  enum HideAction {
    kKeep,        // nothing to do: already hidden, or the running fade goes on downwards
    kStartTimer,  // fade out from level 15
    kHideWindow,  // hide the window at once
    kIdle         // hide the window and its companion at once, alpha 0; the timer idles
  };

  // A tip's fresh run, whatever ran before.
  void Start();
  // A bar's fade-in from level 0; the caller starts the frame timer.
  void FadeIn();
  HideAction Hide(bool animated);
  Frame Step();
};
