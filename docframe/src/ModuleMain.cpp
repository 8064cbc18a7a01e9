// ZQFrameVesp.dll: the class table the factory reads. The bookmark class is made only here.
#include "CZQFrameImplVesp.h"

ZV_OBJECT_LIST_BEGIN
  ZV_OBJECT_ENTRY(CZQFrameImplVesp, 0, 0)
ZV_OBJECT_LIST_END
