#pragma once
// The toolkit's one stretch routine, as the scroll and slider pieces call it.
#include "ctl/SkinDrawing.h"

inline void SkinStretchPart(Gdiplus::Image* image, Gdiplus::Graphics* graphics, int x, int y,
                            int w, int h, int sx, int sy, int sw, int sh) {
  DrawImageStretched(image, graphics, x, y, w, h, sx, sy, sw, sh);
}
