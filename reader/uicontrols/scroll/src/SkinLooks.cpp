/*
 * Narrows pooled skins to the scroll or slider kind and copies their settings into plain look
 * structs. A failed cast gives null, and the readers answer null with a default look, so the two
 * steps chain without a check between them.
 */
#include "SkinLooks.h"

#include "ctl/HolderSkins.h"

CBkSkinScroll* AsScrollSkin(CBkSkinBase* skin) { return dynamic_cast<CBkSkinScroll*>(skin); }

CBkSkinSlider* AsSliderSkin(CBkSkinBase* skin) { return dynamic_cast<CBkSkinSlider*>(skin); }

// The pictures are looked up again at every read, as the skins do at every draw.
ScrollSkinLook ReadScrollLook(CBkSkinScroll* skin) {
  ScrollSkinLook look;
  if (!skin) return look;
  // This must come first: the copies below take the image members as it leaves them.
  skin->ResolveImages();
  look.bg = skin->bgImage;
  look.thumb = skin->thumbImage;
  look.thumb2 = skin->thumb2Image;
  look.arrow1 = skin->arrow1Image;
  look.arrow2 = skin->arrow2Image;
  look.type = skin->type;
  look.bgFixedSize = skin->bgFixedSize;
  look.thumbFixedSize = skin->thumbFixedSize;
  look.thumbMinSize = skin->thumbMinSize;
  return look;
}

SliderSkinLook ReadSliderLook(CBkSkinSlider* skin) {
  SliderSkinLook look;
  if (!skin) return look;
  skin->ResolveImages();
  look.bg = skin->bgImage;
  look.thumb = skin->thumbImage;
  look.channel1 = skin->channel1Image;
  look.channel2 = skin->channel2Image;
  look.type = skin->type;
  look.bgFixedSize = skin->bgFixedSize;
  look.channelLength = skin->channelLength;
  return look;
}
