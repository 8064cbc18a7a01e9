// The engine's page layouts for the reading view's modes.
#include <memory>

#include "pages/TxtPageHandlerBase.h"

std::unique_ptr<CTxtPageHandlerBase> MakeEnginePageHandler(int mode, ITxtPageView* view) {
  (void)mode;
  (void)view;
  return nullptr;  // the layouts are not part of the engine yet
}
