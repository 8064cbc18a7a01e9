#pragma once
// "scroll" and "slider": skins that only hold picture ids and sizes for the scroll bar and the
// slider, which draw the pieces themselves; Draw draws nothing.
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <cstdint>
#include <string>

#include "bk/Services.h"

class CBkSkinScroll : public CBkSkinBase {
 public:
  BOOL IsClass(const char* tag) override;
  const char* GetClass() override { return "scroll"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void Draw(HDC, int, int, int, int, uint32_t) override {}
  void GetSize(SIZE* out) override;
  int IsSingleState() override { return 1; }

  enum Type { kNone = 0, kVert = 1, kHorz = 2 };
  // Looks the five pictures up again (a missing id gives null).
  void ResolveImages();
  // Of the "bg" picture, -1 when it is missing.
  int GetBgWidth();
  int GetBgHeight();
  // Both arrow pictures exist.
  bool HasArrows();

  std::string bg, thumb, thumb2, arrow1, arrow2;
  int type = kNone;
  int bgFixedSize = 0;
  int thumbMinSize = 0;
  int thumbFixedSize = 0;
  // Filled by ResolveImages; the textures' cuts, not owned.
  Gdiplus::Image* bgImage = nullptr;
  Gdiplus::Image* thumbImage = nullptr;
  Gdiplus::Image* thumb2Image = nullptr;
  Gdiplus::Image* arrow1Image = nullptr;
  Gdiplus::Image* arrow2Image = nullptr;
};

class CBkSkinSlider : public CBkSkinBase {
 public:
  BOOL IsClass(const char* tag) override;
  const char* GetClass() override { return "slider"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void Draw(HDC, int, int, int, int, uint32_t) override {}
  void GetSize(SIZE* out) override;
  int IsSingleState() override { return 1; }

  enum Type { kNone = 0, kVert = 1, kHorz = 2 };
  // Looks the four pictures up again (a missing id gives null).
  void ResolveImages();
  // A quarter of the "thumb" picture's width by its height; {0, 0} without it.
  SIZE GetThumbSize();
  // The "channel1" picture's size; {0, 0} without it.
  SIZE GetChannelSize();

  std::string bg, thumb, channel1, channel2;
  int type = kNone;
  int bgFixedSize = 0;
  int channelLength = 0;
  Gdiplus::Image* bgImage = nullptr;
  Gdiplus::Image* thumbImage = nullptr;
  Gdiplus::Image* channel1Image = nullptr;
  Gdiplus::Image* channel2Image = nullptr;
};
