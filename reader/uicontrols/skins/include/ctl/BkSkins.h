#pragma once
// Every skin kind of "skin.xml", the drawing routines and the theme resources of the
// control layer.
#include "ctl/BkPngPool.h"
#include "ctl/ColorSkins.h"
#include "ctl/FrameSkins.h"
#include "ctl/HolderSkins.h"
#include "ctl/ImageSkins.h"
#include "ctl/SkinAttributes.h"
#include "ctl/SkinDrawing.h"
#include "ctl/ThemeResources.h"
