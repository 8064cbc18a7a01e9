#pragma once
// Value rules shared by the skins' attributes and drawing.
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <cstdint>
#include <string>

constexpr COLORREF kSkinNoColor = static_cast<COLORREF>(-1);

// Six hexadecimal digits RRGGBB -> COLORREF; an unreadable pair reads as 0.
COLORREF ParseSkinColor(const char* value);
// The usual decimal parse; text that is not a number gives 0. Values are kept within
// +-kSkinIntLimit, so that the few sums a drawing makes of them never overflow.
constexpr int kSkinIntLimit = 1 << 28;
int ParseSkinInt(const char* value);
// Whether a rectangle given to Draw is one the skins can compute with (coordinates within
// +-kSkinIntLimit); others draw nothing.
bool SkinRectUsable(int left, int top, int right, int bottom);
// i * width, or false when it leaves +-kSkinIntLimit.
bool SkinPictureLeft(int index, int width, int* left);
// The picture of a state: checked 4, else disabled 3, else pressed 2, else hover 1, else 0.
int SkinPictureIndex(uint32_t state);
// The drawable image of an image id of the theme's images.xml: the cut of its texture for the
// image's rectangle (cached by the texture), null when the id, its texture or its picture is
// missing.
Gdiplus::Image* GetImageBitmap(const std::string& id);

// Draw modes of the picture strips ("clamp" 1, "stretch" 2, "stretchx" 5, "stretchy" 6).
enum SkinDrawMode { kDrawClamp = 1, kDrawStretch = 2, kDrawStretchX = 5, kDrawStretchY = 6 };
// The mode a word names, or 0 for another word.
int ParseSkinDrawMode(const char* value);

// Wrap modes of the background and tile skins.
enum SkinWrapMode {
  kWrapTile = 0,
  kWrapClamp = 1,
  kWrapStretch = 2,
  kWrapStretchTileX = 3,
  kWrapStretchTileY = 4
};
// The mode a word names, or -1 for another word.
int ParseSkinWrapMode(const char* value);

// Attribute helpers: true (and the field stored) when `name` is `expected`.
bool TakeSkinInt(const char* expected, const char* name, const char* value, int* field);
bool TakeSkinColor(const char* expected, const char* name, const char* value, COLORREF* field);
bool TakeSkinText(const char* expected, const char* name, const char* value, std::string* field);
// Stored only when the word is one of the draw modes; `accepted` tells which happened.
bool TakeSkinDrawMode(const char* expected, const char* name, const char* value, int* field,
                      bool* accepted);
// For each piece, its picture and natural size; {0, 0} without one.
struct SkinPicture {
  Gdiplus::Image* image;
  int w, h;
};
SkinPicture ResolveSkinPicture(const std::string& id);
