/*
 * Runs the print window as a task. Start makes the strategy and its dispatch window on the calling
 * thread, then gives a shared reference to a task whose thread builds the CTxtPrint and stays in
 * its message loop. While that loop runs, the window's handle is published through an atomic,
 * which the handler compares to recognise its own print window. Stop and the task callbacks both
 * destroy the dispatch window and drop the handler's reference; the task's reference keeps the
 * strategy alive until the task lets go.
 */
#include "print/PrintStrategy.h"

#include "ZvTrakLog.h"
#include "kit/Guard.h"
#include "pages/TxtPageHandlerBase.h"
#include "print/TxtPrint.h"

namespace {
CWString& TemplateOverride() {
  static CWString path;
  return path;
}
const DWORD kPrintWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
const DWORD kPrintWindowExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
}  // namespace

CWString GetPrintTemplatePath() {
  if (!TemplateOverride().IsEmpty()) return TemplateOverride();
  return GetTemplateFolder() + L"\\print_single.htm";
}

void OverridePrintTemplatePath(const CWString& path) { TemplateOverride() = path; }

CThreadTxtPrintStrategy::CThreadTxtPrintStrategy(CWString templatePath)
    : m_templatePath(std::move(templatePath)) {
  m_dispatchWindow = m_dispatch.Create(nullptr, nullptr, L"", kPrintWindowStyle, kPrintWindowExStyle);
}

CThreadTxtPrintStrategy::~CThreadTxtPrintStrategy() {
  // The handler destroys the window on the UI thread; a strategy freed by a detached task's
  // thread only lets go of the object.
  if (m_dispatch.m_hWnd && GetWindowThreadProcessId(m_dispatch.m_hWnd, nullptr) == GetCurrentThreadId())
    DestroyWindow(m_dispatch.m_hWnd);
}

void CThreadTxtPrintStrategy::DestroyDispatch() {
  if (m_dispatch.m_hWnd) DestroyWindow(m_dispatch.m_hWnd);
}

void CThreadTxtPrintStrategy::Run(HANDLE stopEvent, HWND view) {
  kit::GuardedRun(
      [&] {
        CTxtPrint print(view, m_dispatchWindow, m_templatePath);
        if (!print.CreatePrintWindow()) {
          TrakLog(L"CThreadTxtPrintStrategy::Run no print window");
          return;
        }
        m_printWindow = print.m_hWnd;
        // Blocks until the message loop has ended and the window is torn down, so the handle is
        // published just before and cleared just after.
        print.InitWindow(stopEvent);
        m_printWindow = nullptr;
      },
      [] { TrakLog(L"CThreadTxtPrintStrategy::Run failed"); });
}

CPrintPageStrategyHandler::~CPrintPageStrategyHandler() { Stop(); }

void CPrintPageStrategyHandler::Stop() {
  if (m_taskId) {
    m_engine->PrintTasks().StopTask(m_taskId, true);
    m_taskId = 0;
  }
  if (m_strategy) m_strategy->DestroyDispatch();
  m_strategy.reset();
}

bool CPrintPageStrategyHandler::Start(HWND view) {
  CZQTaskMgrEx& tasks = m_engine->PrintTasks();
  tasks.SetMaxRunning(3);
  // The old task must be stopped before m_strategy and m_taskId are overwritten, or nothing here
  // could reach it again.
  Stop();
  m_strategy = std::make_shared<CThreadTxtPrintStrategy>(GetPrintTemplatePath());
  const int id = tasks.AddTask(
      std::make_unique<TxtPrintPageOutProcessTask>(tasks.m_hWnd, this, m_strategy, view));
  // An id of 0 or less means the task was not added; it is stored as 0, the value IsRunning reads
  // as idle.
  m_taskId = id > 0 ? id : 0;
  if (!m_taskId) {
    m_strategy->DestroyDispatch();
    m_strategy.reset();
  }
  return m_taskId != 0;
}

void CPrintPageStrategyHandler::Ended() {
  m_taskId = 0;
  if (m_strategy) m_strategy->DestroyDispatch();
  m_strategy.reset();
  if (m_owner) m_owner->ForgetPrintWindow();
}

void CPrintPageStrategyHandler::OnTaskComplete(CZQTaskEx* task) {
  // A late callback from a task that was already replaced carries a different id and must not end
  // the current window.
  if (task && task->GetId() == m_taskId) Ended();
}

void CPrintPageStrategyHandler::OnTaskStartFailed(CZQTaskEx* task) {
  if (task && task->GetId() == m_taskId) Ended();
}
