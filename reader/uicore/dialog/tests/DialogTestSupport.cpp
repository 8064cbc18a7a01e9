/*
 * Turns a window's client area into a flat top-down array of 0xRRGGBB values, by printing the
 * window into an off-screen bitmap and reading that back pixel by pixel.
 */
#include "DialogTestSupport.h"

#include "bk/MemoryDc.h"

namespace dlgtest {

DWORD Rgb(DWORD bgra) { return bgra & 0xFFFFFF; }

Shot Capture(HWND window) {
  Shot shot;
  RECT client{};
  ::GetClientRect(window, &client);
  MemoryDc dc;
  dc.Prepare(client, nullptr, false);
  // The shot is still 0 by 0 here, so At() answers 0xFFFFFFFF for any point.
  if (!dc.Dc()) return shot;
  ::PrintWindow(window, dc.Dc(), PW_CLIENTONLY);
  shot.width = client.right;
  shot.height = client.bottom;
  shot.pixels.resize(static_cast<size_t>(shot.width * shot.height));
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      shot.pixels[static_cast<size_t>(y * shot.width + x)] = Rgb(dc.PixelAt(x, y));
  return shot;
}

}  // namespace dlgtest
