#include "engine/TxtEngine.h"

#include "content/EnginePaths.h"

CTxtEngine* CTxtEngine::s_engine = nullptr;
int CTxtEngine::s_holders = 0;

CTxtEngine::Holder::Holder() {
  if (s_holders++ == 0) s_engine = new CTxtEngine();
}

CTxtEngine::Holder::~Holder() {
  if (--s_holders == 0) {
    CTxtEngine* engine = s_engine;
    s_engine = nullptr;
    delete engine;
  }
}

CTxtEngine::CTxtEngine()
    : m_speedScroll(ReadSpeedScrollOption()),
      m_splitTasks(new CZQTaskMgrEx()),
      m_blockSize(ReadBlockOption()),
      m_printTasks(new CZQTaskMgrEx()),
      m_loadTasks(new CZQTaskMgrEx()) {
  // One load per open tab runs at once.
  m_loadTasks->SetMaxRunning(20);
  if (m_speedScroll) m_scrollThread.Start();
}

CTxtEngine::~CTxtEngine() {
  // Stopped and waited for while the module is still loaded.
  m_scrollThread.Stop();
  // The loads go first (a split may wait for their text), then the print manager, then the
  // split manager; each stops its tasks.
  m_loadTasks.reset();
  m_printTasks.reset();
  m_splitTasks.reset();
}
