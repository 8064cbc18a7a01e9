/*
 * Holds the module's instance handle and a table with at most one message loop per thread, all
 * changed under one lock. Loops are registered and removed by the thread that runs them, but can
 * be looked up by any thread id.
 */
#include "winlayer/UiModule.h"

#include "kit/Guard.h"
#include "winlayer/WindowClass.h"

namespace wl {

HRESULT CUiModule::Init(HINSTANCE instance) {
  CCritSecLock guard(m_lock);
  m_instance = instance ? instance : ThisModuleInstance();
  return S_OK;
}

void CUiModule::Term() {
  CCritSecLock guard(m_lock);
  m_loops.clear();
}

bool CUiModule::AddMessageLoop(CMsgLoop* loop) {
  if (!loop) return false;
  CCritSecLock guard(m_lock);
  bool added = false;
  // emplace keeps an existing entry, so a second loop on the same thread yields false.
  kit::GuardedRun([&] { added = m_loops.emplace(::GetCurrentThreadId(), loop).second; });
  return added;
}

bool CUiModule::RemoveMessageLoop() {
  CCritSecLock guard(m_lock);
  return m_loops.erase(::GetCurrentThreadId()) != 0;
}

CMsgLoop* CUiModule::GetMessageLoop(DWORD threadId) {
  CCritSecLock guard(m_lock);
  auto it = m_loops.find(threadId);
  return it == m_loops.end() ? nullptr : it->second;
}

CUiModule& UiModule() {
  static CUiModule* module = new CUiModule;  // lives as long as the module's windows
  return *module;
}

}  // namespace wl
