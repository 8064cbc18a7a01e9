// The hidden print window: a top-level window with its own message loop on a print task's
// thread, holding the second page view on "print_single.htm". It answers the reading view's
// preview requests and print jobs through the job runner, asks the view for each page's
// content and draws it with the print renderer. It ends when the view closes it, when its job
// ends, or when its task is asked to stop; whatever records are still queued to it are freed.
#pragma once

#include <windows.h>

#include <memory>

#include "WString.h"
#include "print/PrintJobRunner.h"
#include "print/PrintPageRenderer.h"
#include "print/PrintRecords.h"
#include "view/WebBrowser.h"

// The print view: tells its print window when the template has loaded.
class CPrintWebBrowser : public CWebBrowser {
 public:
  explicit CPrintWebBrowser(HWND printWindow) : m_printWindow(printWindow) {}
  // The template could not be read (the view completed with an empty document).
  bool LoadFailed() { return FAILED(PageView().GetLoadResult()); }

 protected:
  void OnDocumentComplete(const CWString&) override {
    PostMessageW(m_printWindow, MessageLayoutComplete, 0, 0);
  }

 private:
  HWND m_printWindow;
};

class CTxtPrint : public wl::CWindowObject, private IPrintRunnerSink {
 public:
  // view: the reading view the requests go to; dispatch: the strategy's window (kept for
  // the record only); templatePath: "<template folder>\print_single.htm".
  CTxtPrint(HWND view, HWND dispatch, CWString templatePath);
  ~CTxtPrint() override;

  // The hidden window; false when it cannot be made.
  bool CreatePrintWindow();
  // The print view, the template and the message loop until the window is closed, its job
  // ends or stopEvent is signalled; then everything is torn down on this thread. S_OK, or an
  // error when the view or the template is missing (nothing then waits for this window).
  HRESULT InitWindow(HANDLE stopEvent);

  WL_BEGIN_MSG_MAP(CTxtPrint)
    WL_MESSAGE_HANDLER(WM_CREATE, OnCreateDestroy)
    WL_MESSAGE_HANDLER(WM_DESTROY, OnCreateDestroy)
    WL_MESSAGE_HANDLER(MessageLayoutComplete, OnLayoutComplete)
    WL_MESSAGE_HANDLER(MessagePrintJob, OnPrintJob)
    WL_MESSAGE_HANDLER(MessagePrintThumbnail, OnPrintThumbnail)
    WL_MESSAGE_HANDLER(MessagePrintContentReady, OnPrintContentReady)
    WL_MESSAGE_HANDLER(MessageClosePrintWindow, OnClosePrintWindow)
  WL_END_MSG_MAP()

 private:
  LRESULT OnCreateDestroy(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
  LRESULT OnLayoutComplete(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnPrintJob(UINT, WPARAM wParam, LPARAM, BOOL&);
  LRESULT OnPrintThumbnail(UINT, WPARAM wParam, LPARAM, BOOL&);
  LRESULT OnPrintContentReady(UINT, WPARAM wParam, LPARAM, BOOL&);
  LRESULT OnClosePrintWindow(UINT, WPARAM, LPARAM, BOOL&);

  void StartPrintJob(std::unique_ptr<TxtPrintJob> job);
  void PrepareThumbnailBitmap(std::unique_ptr<TxtPrintThumbnailRequest> request);
  void SinglePrintComplete(std::unique_ptr<TxtPrintContentRecord> content);
  // Ends the loop; the teardown follows it.
  void EndLoop();
  void TearDown();
  // Frees the records still queued to this thread.
  static void DiscardQueued();

  // IPrintRunnerSink
  bool PostContentRequest(int page, bool newSequence) override;
  void PostThumbnail(HBITMAP bitmap, int page) override;
  void OnJobEnded(HRESULT result) override;

  HWND m_view;
  HWND m_dispatch;
  CWString m_templatePath;
  bool m_isPrint = false;  // a job has been received
  bool m_ending = false;
  std::unique_ptr<CPrintWebBrowser> m_browser;
  std::unique_ptr<CPrintPageRenderer> m_renderer;
  std::unique_ptr<CPrintJobRunner> m_runner;
};
