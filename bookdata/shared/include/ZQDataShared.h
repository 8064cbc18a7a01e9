// Everything of the shared data code: records, their byte form, file and text helpers.
#pragma once

#include "ZQFileUtil.h"
#include "ZQRecords.h"
#include "ZQSerializer.h"
#include "ZQTextUtil.h"
