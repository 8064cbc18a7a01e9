// The engine's page layouts for the reading view's modes.
#include <memory>

#include "pages/TxtDoublePageHandler.h"
#include "pages/TxtPageHandlerBase.h"
#include "pages/TxtSinglePageHandler.h"

std::unique_ptr<CTxtPageHandlerBase> MakeEnginePageHandler(int mode, ITxtPageView* view) {
  // Mode 1 shows spreads; every other mode the strip.
  if (mode == 1) return std::unique_ptr<CTxtPageHandlerBase>(new CTxtDoublePageHandler(view));
  return std::unique_ptr<CTxtPageHandlerBase>(new CTxtSinglePageHandler(view));
}
