/*
 * Turns the text of skin attributes into numbers, colours, modes and pictures, and bounds the
 * coordinates computed from them. The Take functions compare the attribute's name first and return
 * false with the field untouched on a mismatch, so a caller can try them one after another. A true
 * result says that the name matched, not that the value was good. Pictures are found by id through
 * Glint and come back with their size.
 */
#include "ctl/SkinAttributes.h"

#include <cstring>

#include "bk/BkObject.h"
#include "bk/BkStyle.h"
#include "bk/Services.h"
#include "ctl/SkinDrawing.h"
#include "glint/Image.h"

COLORREF ParseSkinColor(const char* value) { return ParseHexColor(value ? value : ""); }

int ParseSkinInt(const char* value) {
  int v = value ? BkStrToInt(value) : 0;
  if (v > kSkinIntLimit) return kSkinIntLimit;
  if (v < -kSkinIntLimit) return -kSkinIntLimit;
  return v;
}

bool SkinRectUsable(int left, int top, int right, int bottom) {
  for (int v : {left, top, right, bottom})
    if (v > kSkinIntLimit || v < -kSkinIntLimit) return false;
  return true;
}

// The product is formed in 64 bits so that it cannot overflow before the range check. Index 3 with
// width 20 gives 60; on false, left keeps its old value.
bool SkinPictureLeft(int index, int width, int* left) {
  long long x = static_cast<long long>(index) * width;
  if (x > kSkinIntLimit || x < -kSkinIntLimit) return false;
  *left = static_cast<int>(x);
  return true;
}

// Several bits may be set at once and the first match wins, so disabled with hover gives 3, not 1.
int SkinPictureIndex(uint32_t state) {
  if (state & BKSKIN_CHECKED) return 4;
  if (state & BKSKIN_DISABLED) return 3;
  if (state & BKSKIN_PRESSED) return 2;
  if (state & BKSKIN_HOVER) return 1;
  return 0;
}

Gdiplus::Image* GetImageBitmap(const std::string& id) {
  if (id.empty()) return nullptr;
  Glint::Image* image = Glint::FindImage(id);
  if (!image || !image->GetTexture()) return nullptr;
  Glint::RectT<int> r = image->GetRect();
  return static_cast<Gdiplus::Image*>(
      image->GetTexture()->GetSubBitmap(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

int ParseSkinDrawMode(const char* value) {
  if (!value) return 0;
  if (!std::strcmp(value, "clamp")) return kDrawClamp;
  if (!std::strcmp(value, "stretch")) return kDrawStretch;
  if (!std::strcmp(value, "stretchx")) return kDrawStretchX;
  if (!std::strcmp(value, "stretchy")) return kDrawStretchY;
  return 0;
}

// Returns the word's position in kWords, so the order of the table matters. Failure is -1 because
// 0 already means "tile".
int ParseSkinWrapMode(const char* value) {
  if (!value) return -1;
  static const char* const kWords[] = {"tile", "clamp", "stretch", "stretchtilex",
                                       "stretchtiley"};
  for (int i = 0; i < 5; ++i)
    if (!std::strcmp(value, kWords[i])) return i;
  return -1;
}

bool TakeSkinInt(const char* expected, const char* name, const char* value, int* field) {
  if (!IsAttributeName(expected, name)) return false;
  *field = ParseSkinInt(value);
  return true;
}

bool TakeSkinColor(const char* expected, const char* name, const char* value, COLORREF* field) {
  if (!IsAttributeName(expected, name)) return false;
  *field = ParseSkinColor(value);
  return true;
}

bool TakeSkinText(const char* expected, const char* name, const char* value, std::string* field) {
  if (!IsAttributeName(expected, name)) return false;
  *field = value ? value : "";
  return true;
}

bool TakeSkinDrawMode(const char* expected, const char* name, const char* value, int* field,
                      bool* accepted) {
  if (!IsAttributeName(expected, name)) return false;
  int mode = ParseSkinDrawMode(value);
  *accepted = mode != 0;
  // An unknown word keeps the earlier mode.
  if (mode) *field = mode;
  return true;
}

SkinPicture ResolveSkinPicture(const std::string& id) {
  Gdiplus::Image* image = GetImageBitmap(id);
  int w = ImageWidth(image), h = ImageHeight(image);
  // A non-null image in the result therefore comes with a positive width and height.
  if (w <= 0 || h <= 0) return SkinPicture{nullptr, 0, 0};
  return SkinPicture{image, w, h};
}
