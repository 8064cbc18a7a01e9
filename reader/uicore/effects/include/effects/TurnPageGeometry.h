#pragma once
// The geometry of the page turns as pure functions: the corner fold's curl points and stop,
// the two page swings' steps and the shapes they draw. Degenerate sizes never divide by zero.
#include <windows.h>

#include <vector>

namespace turnpage {

enum Direction { kNone = 0, kPrevious = 1, kNext = 2 };

// Degrees to radians with the factor the effects use (3.14, not pi).
constexpr double kRadiansPerDegree = 3.14 / 180.0;

struct PointD {
  double x;
  double y;
};

// The corner fold. The fold angle grows from `a0` at x = 0 to 90 degrees at x = W.
double FoldAngle(int a0, double x, int width);
struct Curl {
  std::vector<PointD> points;  // 3, or 4 when cut at the top; empty without a side
  bool cut = false;
  double angle = 0;            // degrees
};
// The folded corner of `side` in `inner` for a fold extent of x.
Curl CurlRegion(int side, const RECT& inner, double x, int a0);
// The back of the page: the opposite side's curl shifted and rotated onto the fold.
Curl PageBackRegion(int side, const RECT& inner, double x, int a0);
// Rotation about (cx, cy) by `degrees`, clockwise on the screen (y down) as the drawing uses.
PointD Rotate(PointD p, double cx, double cy, double degrees);
// The fold is complete: (W - spine) / 2 <= x.
bool FoldDone(double x, int width, int spine);

// The page swing of the second turn. g in [-1, 1]; total in pixels.
struct Swing2 {
  double g = 0;
  int total = 0;
};
// One step over a half spread of `half` pixels; v is the page edge's place. True: the turn
// has arrived (a turn without a direction never arrives by itself).
bool Swing2Step(Swing2* swing, int half, int frames, int direction, int* v);

// What the second turn draws for a swing g over a half width hw.
struct Swing2Shape {
  double m;  // 1 - |g|
  int k;     // the page's width
  int F;     // the page's outer edge, from the middle of the spread
  int A;     // the shadows' width
  int S;     // the page's bulge above and below
};
Swing2Shape ShapeOf2(double g, int hw);
// The width of the new page's strip that the swing uncovers (`whole` without a direction).
int NewPageStrip2(const Swing2Shape& shape, int hw, int direction, int whole);

// The eased swing of the third turn.
struct Swing3 {
  double g = 0;
  double p = 0.01;
  int o = 0;
  int pos = 0;
};
// One step with "rate" percent. True: the turn has arrived (pos then at +hw or -hw).
bool Swing3Step(Swing3* swing, int hw, int rate, int direction);
// The new page's strip for the third turn: its left edge inside P and its width.
void NewPageStrip3(int pos, int hw, int direction, int pageWidth, int* left, int* width);

}  // namespace turnpage
