/*
 * Computes where a turning page lies, with plain numbers and no drawing. The fold goes from
 * FoldAngle through CurlRegion to PageBackRegion, while each swing has a step function and a
 * function for the visible strip of the new page. The only state between frames is the Swing2 or
 * Swing3 of the caller, which the step functions change.
 */
#include "effects/TurnPageGeometry.h"

#include <algorithm>
#include <cmath>

namespace turnpage {

// Grows evenly from a0 to 90 degrees: with a0 45 and width 300, x 150 gives 67.5.
double FoldAngle(int a0, double x, int width) {
  double angle = width > 0 ? a0 + (90.0 - a0) * x / width : a0;
  return std::min(angle, 90.0);
}

Curl CurlRegion(int side, const RECT& inner, double x, int a0) {
  Curl c;
  int W = inner.right - inner.left, H = inner.bottom - inner.top;
  c.angle = FoldAngle(a0, x, W);
  if ((side != kPrevious && side != kNext) || W <= 0 || H <= 0) return c;
  double t = std::tan(c.angle * kRadiansPerDegree);
  double l = x * t;
  double o = x;
  // The fold line would leave through the top edge, so the triangle becomes a quadrilateral. In a
  // page 300 by 200 with a0 45 and x 150, l is about 362 and is cut to 200, which leaves o at
  // about 67.
  if (l > H) {
    l = H;
    c.cut = true;
    o = t != 0 ? x - l / t : x;
  }
  double b = inner.bottom;
  if (side == kPrevious) {
    double left = inner.left;
    c.points = {{left, b - l}, {left, b}, {left + x, b}};
    if (c.cut) c.points.push_back({left + o, b - l});
  } else {
    double right = inner.right;
    c.points = {{right, b - l}, {right, b}, {right - x, b}};
    if (c.cut) c.points.push_back({right - o, b - l});
  }
  return c;
}

// With y pointing down, positive degrees turn clockwise on the screen.
PointD Rotate(PointD p, double cx, double cy, double degrees) {
  // A drawing rotation (true degrees); only the fold's tangent uses the 3.14 factor.
  double r = degrees * 3.14159265358979323846 / 180.0;
  double s = std::sin(r), co = std::cos(r);
  double dx = p.x - cx, dy = p.y - cy;
  return PointD{cx + dx * co - dy * s, cy + dx * s + dy * co};
}

// Takes the opposite corner's region, shifts its tip onto the fold and rotates it there. For next
// with width 300, x 100 and a0 45, the shift is 100, the tip lands at 200 and the rotation is 60
// degrees. The returned angle is this rotation.
Curl PageBackRegion(int side, const RECT& inner, double x, int a0) {
  int W = inner.right - inner.left;
  Curl c = CurlRegion(side == kPrevious ? kNext : side == kNext ? kPrevious : kNone, inner, x, a0);
  double shift, rotation, cx;
  if (side == kPrevious) {
    shift = -(W - 2 * x);
    rotation = 2 * c.angle - 180;
    cx = inner.left + x;
  } else if (side == kNext) {
    shift = W - 2 * x;
    rotation = 180 - 2 * c.angle;
    cx = inner.right - x;
  } else {
    c.points.clear();
    return c;
  }
  for (PointD& p : c.points) p = Rotate(PointD{p.x + shift, p.y}, cx, inner.bottom, rotation);
  c.angle = rotation;
  return c;
}

bool FoldDone(double x, int width, int spine) { return (width - spine) / 2 <= x; }

bool Swing2Step(Swing2* s, int half, int frames, int direction, int* vOut) {
  // "frames" 0 turns the page in one step.
  s->total += frames > 0 ? half / frames : half;
  int d = direction == kPrevious ? s->total - half : direction == kNext ? half - s->total : 0;
  double f = half != 0 ? static_cast<double>(d) / half : 0.0;
  f = std::max(-1.0, std::min(1.0, f));
  // Covers 90 percent of the remaining way. With half 150 and 10 frames, next first aims at 0.9
  // and g goes from 1 to 0.91.
  s->g += (f - s->g) * 0.9;
  int v = static_cast<int>(static_cast<int>((1 - s->g) * half * 0.5) + half * s->g);
  if (vOut) *vOut = v;
  if (direction == kPrevious) return v >= half - 10;
  if (direction == kNext) return v <= 10;
  return false;
}

// For hw 140 and g 0: m 1, k 70, F 70, A 35 and S 20.
Swing2Shape ShapeOf2(double g, int hw) {
  Swing2Shape r;
  r.m = 1 - std::fabs(g);
  r.k = static_cast<int>((1 - g) * hw / 2);
  r.F = static_cast<int>(hw * g + r.k);
  r.A = static_cast<int>(std::min(std::max(1 - std::fabs(g), 0.0), 0.5) * hw / 2);
  r.S = static_cast<int>(20 * r.m);
  return r;
}

int NewPageStrip2(const Swing2Shape& s, int hw, int direction, int whole) {
  if (direction == kPrevious) return s.F - s.k + hw + s.A + 15;
  if (direction == kNext) return s.k + s.A + 15;
  return whole;
}

bool Swing3Step(Swing3* s, int hw, int rate, int direction) {
  if (direction != kPrevious && direction != kNext) return false;
  if (hw <= 0) {
    // No page to swing: it has arrived.
    s->pos = direction == kPrevious ? hw : -hw;
    s->g = direction == kPrevious ? 1 : -1;
    return true;
  }
  double r = rate / 100.0;
  // The distance from the nearer end: p grows until the middle and then shrinks again for a rate
  // above 100, so the page starts and lands slowly.
  s->o = static_cast<int>(2 * hw * s->p);
  if (direction == kNext) {
    // Clamped so that the page stops at the middle once before it changes sides.
    if (s->g > 0) s->pos = std::max(hw - s->o, 0);
    else s->pos = s->o - hw;
  } else {
    if (s->g >= 0) s->pos = hw - s->o;
    else s->pos = std::min(s->o - hw, 0);
  }
  s->g = static_cast<double>(s->pos) / hw;
  if (direction == kPrevious) {
    if (s->g < 0) s->p *= r;
    else s->p /= r;
    if (s->g >= 1) {
      s->pos = hw;
      return true;
    }
  } else {
    if (s->g > 0) s->p *= r;
    else s->p /= r;
    if (s->g <= -1) {
      s->pos = -hw;
      return true;
    }
  }
  return false;
}

void NewPageStrip3(int pos, int hw, int direction, int pageWidth, int* left, int* width) {
  int l = 0, w = pageWidth;
  if (direction == kPrevious) {
    w = pos < 0 ? hw + pos - 10 : hw + std::abs(pos) + 10;
  } else if (direction == kNext) {
    if (pos <= 0) {
      w = hw + std::abs(pos) + 10;
      l = pageWidth - w;
    } else {
      // With hw 140 and a page 300 wide, pos 60 starts the strip at column 190 and leaves 110.
      l = pos + hw - 10;
      w = pageWidth - l;
    }
  }
  if (left) *left = l;
  if (width) *width = w;
}

}  // namespace turnpage
