#pragma once
// The scroll and slider skins of the skin pool, read as looks with their pictures resolved.
#include "ctl/ScrollSkinDraw.h"

class CBkSkinBase;
class CBkSkinScroll;
class CBkSkinSlider;

// Null unless the skin is of that kind.
CBkSkinScroll* AsScrollSkin(CBkSkinBase* skin);
CBkSkinSlider* AsSliderSkin(CBkSkinBase* skin);
// Pictures that do not resolve are null.
ScrollSkinLook ReadScrollLook(CBkSkinScroll* skin);
SliderSkinLook ReadSliderLook(CBkSkinSlider* skin);
