// The centred fit that both engines place their printed pages and previews with.
#include <gtest/gtest.h>

#include "printplace/PrintPlace.h"

namespace {

using printplace::CentredFit;
using printplace::FitCentred;

TEST(PrintPlace, APageFitsByItsTighterSideAndIsCentredOnTheOther) {
  const struct {
    const char* name;
    double areaLeft, areaTop, areaWidth, areaHeight, width, height;
    double scale, left, top, fitWidth, fitHeight;
  } cases[] = {
      // A portrait page on wider paper: the height decides, the page sits in the middle.
      {"wider area", 0, 0, 400, 200, 100, 200, 1, 150, 0, 100, 200},
      // On a taller area the width decides.
      {"taller area", 0, 0, 300, 900, 100, 100, 3, 0, 300, 300, 300},
      // The area's own origin (a printable area inside the paper) carries over.
      {"offset area", 10, 20, 200, 200, 50, 100, 2, 60, 20, 100, 200},
      // A page larger than the area is shrunk.
      {"shrunk", 0, 0, 50, 50, 100, 200, 0.25, 12.5, 0, 25, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CentredFit fit =
        FitCentred(c.areaLeft, c.areaTop, c.areaWidth, c.areaHeight, c.width, c.height);
    EXPECT_DOUBLE_EQ(c.scale, fit.scale);
    EXPECT_DOUBLE_EQ(c.left, fit.left);
    EXPECT_DOUBLE_EQ(c.top, fit.top);
    EXPECT_DOUBLE_EQ(c.fitWidth, fit.width);
    EXPECT_DOUBLE_EQ(c.fitHeight, fit.height);
  }
}

TEST(PrintPlace, ANullDcHasNoCaps) {
  const printplace::PrinterCaps caps = printplace::ReadPrinterCaps(nullptr);
  EXPECT_EQ(0, caps.horzRes);
  EXPECT_EQ(0, caps.vertRes);
  EXPECT_EQ(0, caps.physWidth);
  EXPECT_EQ(0, caps.physHeight);
  EXPECT_EQ(0, caps.dpiX);
}

}  // namespace
