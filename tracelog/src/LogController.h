// The process-wide log controller.
#pragma once

#include "ZvTrak.h"

ILogController* CreateLogController();
