// Everything a module needs of the component model.
#pragma once

#include "ZVFactory.h"
#include "ZVIds.h"
#include "ZVObject.h"
#include "ZVPtr.h"
#include "ZVString.h"
#include "ZVValues.h"
