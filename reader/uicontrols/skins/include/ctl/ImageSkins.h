#pragma once
// The skins that draw picture strips of the theme's images: "imglst", "png", "button", and
// the animated "gif".
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bk/Services.h"

// "imglst": one picture of a strip at its natural size; Draw's last argument is the index.
class CBkImageSkin : public CBkSkinBase {
 public:
  BOOL IsClass(const char* tag) override;
  const char* GetClass() override { return "imglst"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void Draw(HDC dc, int left, int top, int right, int bottom, uint32_t index) override;
  void GetSize(SIZE* out) override;
  int IsSingleState() override { return m_subWidth == 0; }

  const std::string& Src() const { return m_src; }
  int SubWidth() const { return m_subWidth; }
  // The strip's drawable image (looked up again at every call).
  Gdiplus::Image* GetImage() const;

 private:
  std::string m_src;
  int m_subWidth = 0;
};

// "png": a picture of a strip chosen by state, drawn clamped, as nine pieces, or stretched
// along one side. Also used by the core and other controls as a short-lived local skin.
class CBkPngSkin : public CBkSkinBase {
 public:
  CBkPngSkin() = default;
  ~CBkPngSkin() override = default;
  BOOL IsClass(const char* tag) override;
  const char* GetClass() override { return "png"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  // state: the state flags (0xFFFFFFFF = picture -1).
  void Draw(HDC dc, int left, int top, int right, int bottom, uint32_t state) override;
  void GetSize(SIZE* out) override;
  int IsSingleState() override { return m_subWidth == 0; }

  // Draws through a graphics object the caller keeps (the DC form makes one per draw).
  void DrawOn(Gdiplus::Graphics* graphics, int left, int top, int right, int bottom,
              uint32_t state);
  const std::string& Src() const { return m_src; }
  int SubWidth() const { return m_subWidth; }
  int FixedSize() const { return m_fixedSize; }
  int FixedCenter() const { return m_fixedCenter; }
  int Align() const { return m_align; }
  int DrawMode() const { return m_drawMode; }
  Gdiplus::Image* GetImage() const;

 private:
  std::string m_src;
  int m_subWidth = 0;
  int m_fixedSize = 0;
  int m_fixedCenter = 0;
  int m_fixedL = 0, m_fixedR = 0, m_fixedT = 0, m_fixedB = 0;  // read by no drawing mode
  int m_align = 0;
  int m_drawMode = 1;
};

// "button": a picture of a strip per state, chosen through the sub-* indexes.
class CBkSkinButton : public CBkSkinBase {
 public:
  BOOL IsClass(const char* tag) override;
  const char* GetClass() override { return "button"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  // state: the state flags (0xFFFFFFFF draws nothing).
  void Draw(HDC dc, int left, int top, int right, int bottom, uint32_t state) override;
  void GetSize(SIZE* out) override;
  int IsSingleState() override { return m_subWidth == 0; }

  enum Sub { kSubNormal, kSubHover, kSubDown, kSubDisabled, kSubCheck, kSubCount };
  int SubIndex(int which) const { return which >= 0 && which < kSubCount ? m_sub[which] : -1; }
  // The picture a state draws, or -1 for none.
  int PictureForState(uint32_t state) const;
  const std::string& Src() const { return m_src; }
  int SubWidth() const { return m_subWidth; }
  int FixedSize() const { return m_fixedSize; }
  int DrawMode() const { return m_drawMode; }
  Gdiplus::Image* GetImage() const;

 private:
  std::string m_src;
  int m_subWidth = 0;
  int m_fixedSize = 0;
  int m_sub[kSubCount] = {0, 1, 2, 3, 4};
  int m_drawMode = 1;
};

// "gif": an animated image from BkPngPool, drawn at its own size at the rectangle's top-left
// in its current frame. The image control steps the frames.
class CBkGifSkin : public CBkSkinBase {
 public:
  BOOL IsClass(const char* tag) override;
  const char* GetClass() override { return "gif"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void Draw(HDC dc, int left, int top, int right, int bottom, uint32_t state) override;
  // Reads the frame count and the frame delays of the image.
  void OnLoaded() override;
  // Forgets the delays; the frame count becomes 0.
  void OnRelease() override;
  void GetSize(SIZE* out) override;
  int IsSingleState() override { return 0; }

  enum Mode { kOnce = 1, kRepeat = 2, kRepeatFrame = 3 };
  const std::wstring& Src() const { return m_src; }
  int FrameFirst() const { return m_frameFirst; }
  int FrameRepeat() const { return m_frameRepeat; }
  int DrawMode() const { return m_drawMode; }
  // The pool's image of "src" (looked up at every call, so a cleared pool never leaves a
  // dangling picture); null without one.
  Gdiplus::Image* GetImage() const;
  UINT FrameCount() const { return m_frameCount; }
  // One delay per frame in hundredths of a second; empty when the image has none.
  const std::vector<UINT>& FrameDelays() const { return m_delays; }
  // The delay of a frame in hundredths, 0 when unknown.
  UINT FrameDelay(UINT frame) const { return frame < m_delays.size() ? m_delays[frame] : 0; }
  // Makes `frame` the image's current frame (of its first dimension); false when it cannot.
  bool SelectFrame(UINT frame);

 private:
  std::wstring m_src;
  int m_frameFirst = 0;
  int m_frameRepeat = 0;
  int m_drawMode = kRepeat;
  GUID m_dimension = {};
  UINT m_frameCount = 0;
  std::vector<UINT> m_delays;
};
