// The print window's task: the layout's handler starts one print task per print window; the
// task's thread runs the strategy, which makes the hidden print window and runs its loop.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>

#include "WString.h"
#include "engine/TxtEngine.h"
#include "tasks/ZQTaskEx.h"
#include "winlayer/WindowObject.h"

class CTxtPageHandlerBase;

// "<template folder>\print_single.htm", or the path a test put in its place (empty restores
// it). UI thread.
CWString GetPrintTemplatePath();
void OverridePrintTemplatePath(const CWString& path);

// A hidden top-level window that handles no message (the strategy's own, on the UI thread).
class CPrintMsgDispatch : public wl::CWindowObject {
 public:
  WL_BEGIN_MSG_MAP(CPrintMsgDispatch)
  WL_END_MSG_MAP()
};

class CThreadTxtPrintStrategy {
 public:
  class CThreadPrintMsgDispatch : public CPrintMsgDispatch {};

  // Made on the UI thread, with its dispatch window.
  explicit CThreadTxtPrintStrategy(CWString templatePath);
  ~CThreadTxtPrintStrategy();
  CThreadTxtPrintStrategy(const CThreadTxtPrintStrategy&) = delete;
  CThreadTxtPrintStrategy& operator=(const CThreadTxtPrintStrategy&) = delete;

  // On the task thread: the print window for view, until it ends or stopEvent is signalled.
  void Run(HANDLE stopEvent, HWND view);
  // UI thread: the dispatch window goes (before the handler lets the strategy go).
  void DestroyDispatch();
  HWND GetDispatchWindow() const { return m_dispatchWindow; }
  // The print window while it runs (null before and after).
  HWND GetPrintWindow() const { return m_printWindow.load(); }

 private:
  CWString m_templatePath;
  std::atomic<HWND> m_printWindow{nullptr};
  CThreadPrintMsgDispatch m_dispatch;
  HWND m_dispatchWindow = nullptr;  // a copy the task thread may read
};

// The print task (type 27). It shares the strategy with the handler, so a task detached by a
// stop never runs a freed one.
class TxtPrintPageOutProcessTask : public CZQTaskEx {
 public:
  TxtPrintPageOutProcessTask(HWND notifyWindow, IZQTaskCallback* callback,
                             std::shared_ptr<CThreadTxtPrintStrategy> strategy, HWND view)
      : CZQTaskEx(kTypePrint, notifyWindow, callback), m_strategy(std::move(strategy)), m_view(view) {}
  bool Init() override { return true; }
  void Uninit() override {}
  void Run() override { m_strategy->Run(GetStopEvent(), m_view); }

 private:
  std::shared_ptr<CThreadTxtPrintStrategy> m_strategy;
  HWND m_view;
};

// The single-page layout's print handler: one print window (strategy and task) at a time.
class CPrintPageStrategyHandler : public IZQTaskCallback {
 public:
  explicit CPrintPageStrategyHandler(CTxtPageHandlerBase* owner) : m_owner(owner) {}
  // Stops the task first: no callback reaches the layout once it is going.
  ~CPrintPageStrategyHandler() override;
  CPrintPageStrategyHandler(const CPrintPageStrategyHandler&) = delete;
  CPrintPageStrategyHandler& operator=(const CPrintPageStrategyHandler&) = delete;

  // Stops the previous print window and starts a new one for view; false when its task could
  // not be added.
  bool Start(HWND view);
  // Asks the running print window's loop to end and waits for it (bounded; never killed).
  void Stop();
  bool IsRunning() const { return m_taskId != 0; }
  // True for the print window of the running task, and no other window.
  bool IsOwnPrintWindow(HWND window) const {
    return window && m_strategy && m_strategy->GetPrintWindow() == window;
  }
  CThreadTxtPrintStrategy* GetStrategy() const { return m_strategy.get(); }

  void OnTaskComplete(CZQTaskEx* task) override;
  void OnTaskNotify(int) override {}
  void OnTaskStartFailed(CZQTaskEx* task) override;

 private:
  void Ended();

  CTxtEngine::Holder m_engine;
  CTxtPageHandlerBase* m_owner;  // not owned: the layout owns the handler
  std::shared_ptr<CThreadTxtPrintStrategy> m_strategy;
  int m_taskId = 0;
};
