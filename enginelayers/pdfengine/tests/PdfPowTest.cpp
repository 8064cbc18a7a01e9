// The engine's pow (the linker sends every pow call of a program linking the core to it): the
// results of the table-driven algorithm that the host's native C library uses too, and the
// special values of IEEE 754's pow.
#include <gtest/gtest.h>
#include <math.h>

#include <cstring>

namespace {

struct PowCase {
  double x, y, expected;
};

// Through volatile values, so that the compiler cannot work the powers out itself.
double Pow(double x, double y) {
  volatile double vx = x, vy = y;
  return pow(vx, vy);
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(PdfPow, GivesTheTableDrivenResultsOfTheNativeLibrary) {
  // The exponents of tone curves (gamma 2.2, 1.8, sRGB's 2.4 and their inverses); on each the
  // compiler runtime's x87 pow rounds the other way.
  const PowCase cases[] = {
      {0x1.edaccp-6, 0x1p-1, 0x1.63802e164fd36p-3},
      {0x1.047910p-1, 0x1.3333333333333p+1, 0x1.947e7b332069bp-3},
      {0x1.e9e514p-2, 0x1.ccccccccccccdp+0, 0x1.0f9c119fcea39p-2},
      {0x1.dcb18p-7, 0x1.8p+1, 0x1.9d375ba7c889dp-19},
      {0x1.bb3cecp-2, 0x1.aaaaaaaaaaaabp-2, 0x1.693257a73aaa2p-1},
      {0x1.8c6c9ep-1, 0x1.199999999999ap+1, 0x1.23a0a974265dbp-1},
      {0x1.b822aep-1, 0x1.ccccccccccccdp-2, 0x1.de502c3d8b699p-1},
  };
  for (const PowCase& c : cases)
    EXPECT_TRUE(SameBits(Pow(c.x, c.y), c.expected))
        << c.x << " ^ " << c.y << " = " << Pow(c.x, c.y) << ", not " << c.expected;
}

TEST(PdfPow, SpecialValuesAsIeee754Defines) {
  const double inf = INFINITY;
  const PowCase cases[] = {
      {0.0, 0.0, 1.0},      {NAN, 0.0, 1.0},        {1.0, NAN, 1.0},
      {-1.0, inf, 1.0},     {0.0, -1.0, inf},       {-0.0, -1.0, -inf},
      {-0.0, 3.0, -0.0},    {-0.0, 2.0, 0.0},       {-2.0, 3.0, -8.0},
      {-2.0, -2.0, 0.25},   {inf, -1.0, 0.0},       {-inf, 3.0, -inf},
      {0.5, inf, 0.0},      {2.0, -inf, 0.0},       {2.0, 1024.0, inf},
      {-2.0, 1025.0, -inf}, {2.0, -1075.0, 0.0},    {2.0, -1074.0, 0x1p-1074},
      {10.0, 308.0, 1e308}, {4.0, 0.5, 2.0},        {1.0, 1e300, 1.0},
      {-0.0, 1.0, -0.0},    {-3.0, 1.0, -3.0},      {-0.0, 2.0, 0.0},
      {-3.0, 2.0, 9.0},     {0x1p600, 2.0, inf},    {-inf, 2.0, inf},
  };
  for (const PowCase& c : cases)
    EXPECT_TRUE(SameBits(Pow(c.x, c.y), c.expected))
        << c.x << " ^ " << c.y << " = " << Pow(c.x, c.y) << ", not " << c.expected;
  EXPECT_TRUE(isnan(Pow(-2.0, 0.5)));
  EXPECT_TRUE(isnan(Pow(NAN, 1.0)));
}
