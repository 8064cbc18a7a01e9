#include "export/WholeTextRun.h"

#include "export/ExportProgressWnd.h"
#include "winlayer/MessageLoop.h"

namespace pdfengine {
namespace {

int s_stopAfterPages = 0;

// The reader's window is disabled for the run and enabled again however the run ends.
class DisabledOwner {
 public:
  explicit DisabledOwner(HWND owner) : m_owner(owner && IsWindow(owner) && IsWindowEnabled(owner) ? owner : nullptr) {
    if (m_owner) EnableWindow(m_owner, FALSE);
  }
  ~DisabledOwner() {
    if (m_owner && IsWindow(m_owner)) EnableWindow(m_owner, TRUE);
  }
  DisabledOwner(const DisabledOwner&) = delete;
  DisabledOwner& operator=(const DisabledOwner&) = delete;

 private:
  HWND m_owner;
};

}  // namespace

void WholeTextRun::StopAfterPagesForTest(int pages) { s_stopAfterPages = pages; }

HRESULT WholeTextRun::Read(TextWorker& worker, HWND owner, std::wstring* out) {
  if (!out) return E_POINTER;
  const int stopAfter = s_stopAfterPages;
  s_stopAfterPages = 0;
  worker.StartWholeText();
  HWND root = owner && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;
  const DWORD start = GetTickCount();
  wl::CWaitPump pump;  // a quit met is posted again once the run has ended
  bool stopped = false;
  {
    // The reader's window is enabled again before the progress window goes, so that the
    // focus returns to it.
    ExportProgressWnd progress;
    DisabledOwner disabled(root);
    // Until finished, or ended by the worker (a page of it failed, or the worker did).
    while (worker.WholeTextRunning()) {
      const bool running = pump.Step(worker.WholeTextEvent(), 100, progress.m_hWnd);
      if (!running || progress.StopAsked() || (stopAfter > 0 && worker.WholeTextDone() >= stopAfter)) {
        stopped = true;
        break;
      }
      if (!progress.m_hWnd && GetTickCount() - start >= kShowAfterMs) progress.Show(root);
      if (progress.m_hWnd) progress.SetProgress(worker.WholeTextDone(), worker.PageCount());
    }
    if (stopped) worker.StopWholeText();
  }
  if (stopped) return E_ABORT;
  return worker.TakeWholeText(out) ? S_OK : E_FAIL;
}

}  // namespace pdfengine
