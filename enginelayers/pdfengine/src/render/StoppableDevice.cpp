#include "render/StoppableDevice.h"

#include "Stream.h"

namespace pdfengine {
namespace {

// A picture's data as the decoder gives it, until the render is to stop: then it ends, and
// the library fills the rows still to come as blank instead of decoding them.
class StoppableImageData : public FilterStream {
 public:
  StoppableImageData(Stream* data, StoppableDevice* device) : FilterStream(data), m_device(device) {}
  StreamKind getKind() const override { return str->getKind(); }
  void reset() override { str->reset(); }
  int getChar() override { return m_device->Stopped() ? EOF : str->getChar(); }
  int lookChar() override { return m_device->Stopped() ? EOF : str->lookChar(); }
  bool isBinary(bool last = true) const override { return str->isBinary(last); }

 private:
  // The library reads a picture a row at a time.
  bool hasGetChars() override { return true; }
  int getChars(int count, unsigned char* buffer) override {
    return m_device->Stopped() ? 0 : str->doGetChars(count, buffer);
  }

  StoppableDevice* m_device;
};

}  // namespace

void StoppableDevice::SetStopTest(StopTest test, void* data) {
  m_test = test;
  m_data = data;
  m_untilTest = kFillsPerTest;
  m_stopped = false;
}

bool StoppableDevice::Stopped() {
  if (m_stopped || !m_test) return m_stopped;
  if (--m_untilTest > 0) return false;
  m_untilTest = kFillsPerTest;
  m_stopped = m_test(m_data);
  return m_stopped;
}

bool StoppableDevice::StoppedNow() {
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

void StoppableDevice::drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                GfxImageColorMap* colorMap, bool interpolate,
                                const int* maskColors, bool inlineImg) {
  if (StoppedNow()) return;
  StoppableImageData data(str, this);
  SplashOutputDev::drawImage(state, ref, &data, width, height, colorMap, interpolate, maskColors,
                             inlineImg);
}

}  // namespace pdfengine
