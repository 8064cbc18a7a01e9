/*
 * Makes and at once drops one factory for each registered text and PDF engine on a worker thread,
 * so that their modules are already loaded when the first document opens. The component modules
 * must be registered before this object is made, or the walk finds no classes.
 */
#include "app/EngineWarmUp.h"

#include <windows.h>

#include "IZQDocument.h"
#include "ZVCom.h"
#include "ZvTrakLog.h"
#include "kit/Guard.h"

EngineWarmUp::EngineWarmUp() {
  if (!m_thread.Start([this] { kit::GuardedRun([this] { Run(); }); }))
    TrakLog(L"EngineWarmUp: no thread; the first open readies its engine");
}

void EngineWarmUp::Run() {
  IZVFactory* factory = ZVGetFactory();
  if (!factory) return;
  const DWORD start = ::GetTickCount();
  int found = 0;
  for (unsigned category : {ZQCategoryText, ZQCategoryPdf}) {
    for (unsigned id = factory->FindFirstClassByCategory(category); id;
         id = factory->FindNextClassByCategory(category, id)) {
      ++found;
      // The module stays loaded for the process; the factory made here goes at once.
      CZVPtr<IZQDocumentFactory> engine;
      if (SUCCEEDED(engine.CreateInstance(id)) && engine) ++m_made;
    }
  }
  TrakLog(L"EngineWarmUp: document engines ready (%d of %d) in %u ms", m_made.load(), found,
          static_cast<unsigned>(::GetTickCount() - start));
}
