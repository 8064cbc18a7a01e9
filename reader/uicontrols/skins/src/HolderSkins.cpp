// "scroll" and "slider": names and sizes for the scroll bar and the slider.
#include "ctl/HolderSkins.h"

#include "ctl/SkinAttributes.h"
#include "ctl/SkinDrawing.h"

namespace {

// Keeps the picture names, sizes and direction that a scroll bar or slider needs, and draws
// nothing itself. Setters store the attributes; ResolveImages then turns the names into image
// pointers and stores them in members. The size queries don't use those pointers but resolve the
// name afresh, so they work before ResolveImages has run.
HRESULT TakeType(const char* value, int* field) {
  if (IsAttributeName("vert", value)) *field = 1;
  else if (IsAttributeName("horz", value)) *field = 2;
  else return E_FAIL;
  return S_OK;
}

}  // namespace

BOOL CBkSkinScroll::IsClass(const char* tag) { return IsAttributeName("scroll", tag); }

// The direction is stored as 1 for "vert" and 2 for "horz"; another word fails and keeps the old
// one.
HRESULT CBkSkinScroll::SetAttribute(const char* name, const char* value, int) {
  if (TakeSkinText("bg", name, value, &bg) || TakeSkinText("thumb", name, value, &thumb) ||
      TakeSkinText("thumb2", name, value, &thumb2) ||
      TakeSkinText("arrow1", name, value, &arrow1) ||
      TakeSkinText("arrow2", name, value, &arrow2) ||
      TakeSkinInt("bg_fixed_size", name, value, &bgFixedSize) ||
      TakeSkinInt("thumb_min_size", name, value, &thumbMinSize) ||
      TakeSkinInt("thumb_fixed_size", name, value, &thumbFixedSize))
    return S_OK;
  if (IsAttributeName("type", name)) return TakeType(value, &type);
  return E_FAIL;
}

void CBkSkinScroll::GetSize(SIZE* out) {
  if (out) *out = SIZE{0, 0};
}

// Has to be called again after a name changes, or the stored pointers still belong to the old
// names.
void CBkSkinScroll::ResolveImages() {
  bgImage = ResolveSkinPicture(bg).image;
  thumbImage = ResolveSkinPicture(thumb).image;
  thumb2Image = ResolveSkinPicture(thumb2).image;
  arrow1Image = ResolveSkinPicture(arrow1).image;
  arrow2Image = ResolveSkinPicture(arrow2).image;
}

// Answers -1 when there is no picture, so callers have to test for it before using the width in a
// sum.
int CBkSkinScroll::GetBgWidth() {
  SkinPicture p = ResolveSkinPicture(bg);
  return p.image ? p.w : -1;
}

int CBkSkinScroll::GetBgHeight() {
  SkinPicture p = ResolveSkinPicture(bg);
  return p.image ? p.h : -1;
}

// Both arrows are required; a skin with just one counts as having none.
bool CBkSkinScroll::HasArrows() {
  return ResolveSkinPicture(arrow1).image && ResolveSkinPicture(arrow2).image;
}

BOOL CBkSkinSlider::IsClass(const char* tag) { return IsAttributeName("slider", tag); }

HRESULT CBkSkinSlider::SetAttribute(const char* name, const char* value, int) {
  if (TakeSkinText("bg", name, value, &bg) || TakeSkinText("thumb", name, value, &thumb) ||
      TakeSkinText("channel1", name, value, &channel1) ||
      TakeSkinText("channel2", name, value, &channel2) ||
      TakeSkinInt("bg_fixed_size", name, value, &bgFixedSize) ||
      TakeSkinInt("channel_length", name, value, &channelLength))
    return S_OK;
  if (IsAttributeName("type", name)) return TakeType(value, &type);
  return E_FAIL;
}

void CBkSkinSlider::GetSize(SIZE* out) {
  if (out) *out = SIZE{0, 0};
}

// As with the scroll bar, the pointers match the names held at the time of this call.
void CBkSkinSlider::ResolveImages() {
  bgImage = ResolveSkinPicture(bg).image;
  thumbImage = ResolveSkinPicture(thumb).image;
  channel1Image = ResolveSkinPicture(channel1).image;
  channel2Image = ResolveSkinPicture(channel2).image;
}

// The thumb picture is read as four pictures side by side, so one is a quarter of the width. The
// division rounds down: 50 gives 12.
SIZE CBkSkinSlider::GetThumbSize() {
  SkinPicture p = ResolveSkinPicture(thumb);
  return p.image ? SIZE{p.w / 4, p.h} : SIZE{0, 0};
}

// Measured from the first channel picture alone; the second one has no influence on the size.
SIZE CBkSkinSlider::GetChannelSize() {
  SkinPicture p = ResolveSkinPicture(channel1);
  return p.image ? SIZE{p.w, p.h} : SIZE{0, 0};
}
