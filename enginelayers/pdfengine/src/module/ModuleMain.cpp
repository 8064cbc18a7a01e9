// ZQPdfVesp.dll: the PDF document engine's component module. Nothing runs while it loads or
// unloads: the library is set up when its factory is first made, and each document joins its
// own render threads when it goes. The module's entry point is the library's own (it only notes the
// module's handle), linked in with it.
#include <windows.h>

#include "ZVCom.h"
#include "document/PdfFactory.h"

// The classes of this module: the document factory, found by the PDF category.
ZV_OBJECT_LIST_BEGIN
ZV_OBJECT_ENTRY(CZQPdfFactoryImpl, ZQCategoryPdf, 0)
ZV_OBJECT_LIST_END
