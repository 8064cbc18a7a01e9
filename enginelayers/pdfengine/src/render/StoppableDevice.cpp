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

// Counts a picture operation's time into the device's picture time.
class PictureTime {
 public:
  explicit PictureTime(StoppableDevice* device) : m_device(device) {
    m_device->m_pictureSince = GetTickCount();
    m_device->m_inPicture = true;
  }
  ~PictureTime() {
    m_device->m_pictureMs += GetTickCount() - m_device->m_pictureSince;
    m_device->m_inPicture = false;
  }
  PictureTime(const PictureTime&) = delete;
  PictureTime& operator=(const PictureTime&) = delete;

 private:
  StoppableDevice* m_device;
};

// Counts a fill's, stroke's or shading's time into the device's raster time (outermost only:
// a pattern's fills inside a fill are the fill's).
class RasterTime {
 public:
  explicit RasterTime(StoppableDevice* device) : m_device(device), m_outer(!device->m_inRaster) {
    if (!m_outer) return;
    m_device->m_rasterSince = GetTickCount();
    m_device->m_inRaster = true;
  }
  ~RasterTime() {
    if (!m_outer) return;
    m_device->m_rasterMs += GetTickCount() - m_device->m_rasterSince;
    m_device->m_inRaster = false;
  }
  RasterTime(const RasterTime&) = delete;
  RasterTime& operator=(const RasterTime&) = delete;

 private:
  StoppableDevice* m_device;
  bool m_outer;
};

DWORD StoppableDevice::RasterMs() const {
  return m_rasterMs + (m_inRaster ? GetTickCount() - m_rasterSince : 0);
}

DWORD StoppableDevice::PictureMs() const {
  return m_pictureMs + (m_inPicture ? GetTickCount() - m_pictureSince : 0);
}

void StoppableDevice::SetStopTest(StopTest test, void* data) {
  m_test = test;
  m_data = data;
  m_untilTest = kFillsPerTest;
  m_stopped = false;
  m_pictureMs = 0;
  m_inPicture = false;
  m_rasterMs = 0;
  m_inRaster = false;
  m_groups = 0;
}

void StoppableDevice::beginTransparencyGroup(GfxState* state, const double* bbox,
                                             GfxColorSpace* blendingColorSpace, bool isolated,
                                             bool knockout, bool forSoftMask) {
  ++m_groups;
  SplashOutputDev::beginTransparencyGroup(state, bbox, blendingColorSpace, isolated, knockout,
                                          forSoftMask);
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
  if (Stopped()) return;
  RasterTime timed(this);
  SplashOutputDev::fill(state);
}

void StoppableDevice::eoFill(GfxState* state) {
  if (Stopped()) return;
  RasterTime timed(this);
  SplashOutputDev::eoFill(state);
}

void StoppableDevice::stroke(GfxState* state) {
  if (Stopped()) return;
  RasterTime timed(this);
  SplashOutputDev::stroke(state);
}

// A shading skipped counts as drawn: the library does not draw it again in small pieces.
bool StoppableDevice::functionShadedFill(GfxState* state, GfxFunctionShading* shading) {
  if (StoppedNow()) return true;
  RasterTime timed(this);
  return SplashOutputDev::functionShadedFill(state, shading);
}

bool StoppableDevice::axialShadedFill(GfxState* state, GfxAxialShading* shading, double tMin,
                                      double tMax) {
  if (StoppedNow()) return true;
  RasterTime timed(this);
  return SplashOutputDev::axialShadedFill(state, shading, tMin, tMax);
}

bool StoppableDevice::radialShadedFill(GfxState* state, GfxRadialShading* shading, double tMin,
                                       double tMax) {
  if (StoppedNow()) return true;
  RasterTime timed(this);
  return SplashOutputDev::radialShadedFill(state, shading, tMin, tMax);
}

bool StoppableDevice::gouraudTriangleShadedFill(GfxState* state,
                                                GfxGouraudTriangleShading* shading) {
  if (StoppedNow()) return true;
  RasterTime timed(this);
  return SplashOutputDev::gouraudTriangleShadedFill(state, shading);
}

void StoppableDevice::drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                GfxImageColorMap* colorMap, bool interpolate,
                                const int* maskColors, bool inlineImg) {
  if (StoppedNow()) return;
  PictureTime timed(this);
  StoppableImageData data(str, this);
  SplashOutputDev::drawImage(state, ref, &data, width, height, colorMap, interpolate, maskColors,
                             inlineImg);
}

// A picture with a mask of its own: the picture's rows stop as a plain picture's do (the mask,
// read whole first, is a bit or a byte a pixel).
void StoppableDevice::drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width,
                                      int height, GfxImageColorMap* colorMap, bool interpolate,
                                      Stream* maskStr, int maskWidth, int maskHeight,
                                      bool maskInvert, bool maskInterpolate) {
  if (StoppedNow()) return;
  PictureTime timed(this);
  StoppableImageData data(str, this);
  SplashOutputDev::drawMaskedImage(state, ref, &data, width, height, colorMap, interpolate, maskStr,
                                   maskWidth, maskHeight, maskInvert, maskInterpolate);
}

void StoppableDevice::drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width,
                                          int height, GfxImageColorMap* colorMap, bool interpolate,
                                          Stream* maskStr, int maskWidth, int maskHeight,
                                          GfxImageColorMap* maskColorMap, bool maskInterpolate) {
  if (StoppedNow()) return;
  PictureTime timed(this);
  StoppableImageData data(str, this);
  SplashOutputDev::drawSoftMaskedImage(state, ref, &data, width, height, colorMap, interpolate,
                                       maskStr, maskWidth, maskHeight, maskColorMap, maskInterpolate);
}

}  // namespace pdfengine
