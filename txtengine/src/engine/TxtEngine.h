// The engine-wide objects: the split, print and load task managers and the options read once.
// They are made on first use on the UI thread, never while the module is being loaded, and go
// (stopping their tasks) when the last holder lets go, so no task thread outlives the objects
// that use the module.
#pragma once

#include <memory>

#include "engine/SpeedScrollThread.h"
#include "tasks/ZQTaskMgrEx.h"

class CTxtEngine {
 public:
  // Keeps the engine alive while it lives. UI thread only.
  class Holder {
   public:
    Holder();
    ~Holder();
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    CTxtEngine* operator->() const { return s_engine; }
    CTxtEngine& operator*() const { return *s_engine; }
  };

  CZQTaskMgrEx& SplitTasks() { return *m_splitTasks; }
  CZQTaskMgrEx& PrintTasks() { return *m_printTasks; }
  // The opens' background loads: their own manager, so that a split waiting for text never
  // keeps the load it waits for from running.
  CZQTaskMgrEx& LoadTasks() { return *m_loadTasks; }
  // [Intro] Block, at least 1.
  int BlockSize() const { return m_blockSize; }
  // [Intro] SpeedScroll is 1.
  bool SpeedScrollEnabled() const { return m_speedScroll; }
  // The running speed-scroll thread, null when the option is off or it could not start.
  CSpeedScrollThread* SpeedScroll() { return m_scrollThread.IsRunning() ? &m_scrollThread : nullptr; }

  // The engine, or null while nothing holds it.
  static CTxtEngine* Current() { return s_engine; }

 private:
  CTxtEngine();
  ~CTxtEngine();

  bool m_speedScroll;
  std::unique_ptr<CZQTaskMgrEx> m_splitTasks;
  int m_blockSize;
  std::unique_ptr<CZQTaskMgrEx> m_printTasks;
  std::unique_ptr<CZQTaskMgrEx> m_loadTasks;
  CSpeedScrollThread m_scrollThread;

  static CTxtEngine* s_engine;
  static int s_holders;
};
