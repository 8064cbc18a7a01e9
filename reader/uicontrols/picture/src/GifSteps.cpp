/*
 * Works out which GIF frame comes next and how long a frame stays, for a caller that keeps the
 * frame number and the timer.
 */
#include "ctl/GifSteps.h"

int NextGifFrame(int current, int count, int mode, int repeatFrame) {
  if (count <= 0) return 0;
  int next = current + 1;
  if (next < count) return next < 0 ? 0 : next;
  switch (mode) {
    case kBkGifRepeat:
      return 0;
    case kBkGifRepeatFrame:
      return repeatFrame >= 0 && repeatFrame < count ? repeatFrame : count;
    default:
      // One past the last frame tells the caller that the run is over.
      return count;
  }
}

unsigned GifFrameDelayMs(const unsigned* delays, unsigned delayCount, int frame, int count) {
  if (frame < 0 || frame >= count) return 0;
  if (!delays || delayCount == 0) return kBkGifDefaultDelayMs;
  if (static_cast<unsigned>(frame) >= delayCount) return 0;
  // GIF delays count hundredths of a second: 5 becomes 50 ms.
  return delays[frame] * 10;
}
