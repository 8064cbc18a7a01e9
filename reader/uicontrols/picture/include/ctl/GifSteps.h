#pragma once
// The frame rule of an animated image: which frame follows, and how long a frame stays.

// Repeat modes of a gif skin: stay on the last frame, start again at 0, go on at a set frame.
enum BkGifMode { kBkGifOnce = 1, kBkGifRepeat = 2, kBkGifRepeatFrame = 3 };

// The frame after `current`; `count` (outside the frames) once a "once" animation is over or
// when the repeat frame lies outside the frames.
int NextGifFrame(int current, int count, int mode, int repeatFrame);

// A frame's delay in ms: its delay in hundredths times 10, 0 for a frame outside the frames,
// and kBkGifDefaultDelayMs when the image carries no delays at all.
constexpr unsigned kBkGifDefaultDelayMs = 100;
unsigned GifFrameDelayMs(const unsigned* delays, unsigned delayCount, int frame, int count);
