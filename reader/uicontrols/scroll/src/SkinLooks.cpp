#include "SkinLooks.h"

#include "bk/Services.h"

CBkSkinScroll* AsScrollSkin(CBkSkinBase*) { return nullptr; }
CBkSkinSlider* AsSliderSkin(CBkSkinBase*) { return nullptr; }
ScrollSkinLook ReadScrollLook(CBkSkinScroll*) { return ScrollSkinLook{}; }
SliderSkinLook ReadSliderLook(CBkSkinSlider*) { return SliderSkinLook{}; }
