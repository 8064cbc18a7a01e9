// The engine's page layouts for the reading view's modes.
#include <memory>

#include "pages/TxtPageHandlerBase.h"
#include "pages/TxtSinglePageHandler.h"

std::unique_ptr<CTxtPageHandlerBase> MakeEnginePageHandler(int mode, ITxtPageView* view) {
  // The spreads (mode 1) come with the double-page layout; until then every mode is a strip.
  (void)mode;
  return std::unique_ptr<CTxtPageHandlerBase>(new CTxtSinglePageHandler(view));
}
