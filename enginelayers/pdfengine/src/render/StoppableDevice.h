// The library's Splash device with the render's stop test inside its single operations. The
// library asks the test only between drawing operations, but one operation can take seconds:
// a triangle or patch mesh the library breaks into hundreds of thousands of small fills (a
// 200-triangle mesh took 2 s), or shadings of a tenth of a second each, of which the library
// draws several between two checks, or a large picture decoded in one operation. Here every so
// many fills, every shading and every so many rows of a picture ask the test too, and once it
// says stop the rest are skipped (a picture's rows read as blank), so the operation ends at
// once and the library's own check after it ends the page.
#pragma once

#include <windows.h>

#include "SplashOutputDev.h"

namespace pdfengine {

class StoppableDevice : public SplashOutputDev {
 public:
  using StopTest = bool (*)(void* data);
  using SplashOutputDev::SplashOutputDev;

  // For the render under way; null for none.
  void SetStopTest(StopTest test, void* data);

  void fill(GfxState* state) override;
  void eoFill(GfxState* state) override;
  void stroke(GfxState* state) override;
  bool functionShadedFill(GfxState* state, GfxFunctionShading* shading) override;
  bool axialShadedFill(GfxState* state, GfxAxialShading* shading, double tMin, double tMax) override;
  bool radialShadedFill(GfxState* state, GfxRadialShading* shading, double tMin, double tMax) override;
  bool gouraudTriangleShadedFill(GfxState* state, GfxGouraudTriangleShading* shading) override;
  void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                 GfxImageColorMap* colorMap, bool interpolate, const int* maskColors,
                 bool inlineImg) override;
  void drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                       GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr,
                       int maskWidth, int maskHeight, bool maskInvert, bool maskInterpolate) override;
  void drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                           GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr,
                           int maskWidth, int maskHeight, GfxImageColorMap* maskColorMap,
                           bool maskInterpolate) override;

  // True once the test said stop; asks it every kFillsPerTest fills (or rows).
  bool Stopped();
  // Milliseconds of the render under way spent decoding and placing pictures, the one being
  // drawn included: work that a band of the page repeats whole, whatever its rows.
  DWORD PictureMs() const;
  // The same for filling and stroking paths and shadings: work a band does only for its rows.
  DWORD RasterMs() const;
  // Transparency groups and soft masks begun in the render under way (each a surface of its
  // own), for the render's marks.
  int Groups() const { return m_groups; }
  void beginTransparencyGroup(GfxState* state, const double* bbox, GfxColorSpace* blendingColorSpace,
                              bool isolated, bool knockout, bool forSoftMask) override;

 private:
  // The same, asking the test now (before an operation that takes long by itself).
  bool StoppedNow();

  enum : int { kFillsPerTest = 64 };
  StopTest m_test = nullptr;
  void* m_data = nullptr;
  int m_untilTest = kFillsPerTest;
  bool m_stopped = false;
  DWORD m_pictureMs = 0;
  // When the picture or the outermost fill under way began: a start time's own flag, as every
  // value of the tick count is a time (marking "none" in it made short fills count -1 ms).
  DWORD m_pictureSince = 0;
  bool m_inPicture = false;
  int m_groups = 0;
  DWORD m_rasterMs = 0;
  DWORD m_rasterSince = 0;
  bool m_inRaster = false;
  friend class PictureTime;
  friend class RasterTime;
};

}  // namespace pdfengine
