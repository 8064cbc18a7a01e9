/*
 * Starts and stops the control layer by driving the process-wide pools in a fixed order.
 */
#include "ctl/ControlLayer.h"

#include "bk/BkPanel.h"
#include "bk/BkPools.h"
#include "ctl/BkPngPool.h"
#include "ctl/ControlCreators.h"
#include "ctl/ThemeResources.h"
#include "kit/Guard.h"

int StartControlLayer(const std::wstring& themeDirectory) {
  return kit::Guarded(0, [&] {
    CBkObjectPool& pool = CBkObjectPool::Instance();
    RegisterControlCreators(pool);
    SetThemeDirectory(themeDirectory);
    // Each result is stored before they are combined, so a file that fails does not keep the later
    // ones from loading.
    int strings = LoadBkStringXml();
    int skins = LoadBkSkinXml();
    int styles = LoadBkStyleXml();
    return strings && skins && styles ? 1 : 0;
  });
}

int StartControlLayer() {
  return kit::Guarded(0, [] { return StartControlLayer(GetModuleDirectory() + L"themes\\default"); });
}

// Every step has a guard of its own, so a failure in one does not skip the next. Controls go
// before the skins and pictures they draw with.
void ShutdownControlLayer() {
  kit::GuardedRun([] { CBkObjectPool::Instance().Clear(); });
  kit::GuardedRun([] { ClearSkinPool(); });
  kit::GuardedRun([] { BkPngPool::Instance().Shutdown(); });
}
