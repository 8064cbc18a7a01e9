/*
 * Lets a page render be cut short by skipping drawing operations once a caller's test says stop.
 * Fills and strokes share a countdown so that the test is not asked for each one, while shadings
 * ask it at once. A stop lasts until SetStopTest is called again.
 */
#include "render/StoppableDevice.h"

namespace pdfengine {

void StoppableDevice::SetStopTest(StopTest test, void* data) {
  m_test = test;
  m_data = data;
  m_untilTest = kFillsPerTest;
  m_stopped = false;
}

bool StoppableDevice::Stopped() {
  if (m_stopped || !m_test) return m_stopped;
  // If kFillsPerTest were 4, three operations would pass untested and the fourth would ask. After
  // a yes the test is not asked again, and without a test nothing is counted.
  if (--m_untilTest > 0) return false;
  m_untilTest = kFillsPerTest;
  m_stopped = m_test(m_data);
  return m_stopped;
}

bool StoppableDevice::StoppedNow() {
  // With one left on the countdown, the decrement in Stopped reaches zero and the test is asked
  // now.
  m_untilTest = 1;
  return Stopped();
}

void StoppableDevice::fill(GfxState* state) {
  if (!Stopped()) SplashOutputDev::fill(state);
}

void StoppableDevice::eoFill(GfxState* state) {
  if (!Stopped()) SplashOutputDev::eoFill(state);
}

void StoppableDevice::stroke(GfxState* state) {
  if (!Stopped()) SplashOutputDev::stroke(state);
}

// A shading skipped counts as drawn: the library does not draw it again in small pieces.
bool StoppableDevice::functionShadedFill(GfxState* state, GfxFunctionShading* shading) {
  return StoppedNow() || SplashOutputDev::functionShadedFill(state, shading);
}

bool StoppableDevice::axialShadedFill(GfxState* state, GfxAxialShading* shading, double tMin,
                                      double tMax) {
  return StoppedNow() || SplashOutputDev::axialShadedFill(state, shading, tMin, tMax);
}

bool StoppableDevice::radialShadedFill(GfxState* state, GfxRadialShading* shading, double tMin,
                                       double tMax) {
  return StoppedNow() || SplashOutputDev::radialShadedFill(state, shading, tMin, tMax);
}

bool StoppableDevice::gouraudTriangleShadedFill(GfxState* state,
                                                GfxGouraudTriangleShading* shading) {
  return StoppedNow() || SplashOutputDev::gouraudTriangleShadedFill(state, shading);
}

}  // namespace pdfengine
