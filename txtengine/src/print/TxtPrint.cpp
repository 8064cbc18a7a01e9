/*
 * Hosts the hidden print window on the task's thread, from creation through its message loop to
 * teardown. Once the template has loaded, the view is told the window is prepared; jobs and
 * thumbnail requests then arrive as posted records, are claimed into unique_ptrs and passed to the
 * runner. The runner calls back through the sink methods to request page content, deliver
 * thumbnails or report the job's end. m_ending is the shared gate: once set, handlers still free
 * what they receive but start no new work.
 */
#include "print/TxtPrint.h"

#include "ZvTrakLog.h"

CTxtPrint::CTxtPrint(HWND view, HWND dispatch, CWString templatePath)
    : m_view(view), m_dispatch(dispatch), m_templatePath(std::move(templatePath)) {}

CTxtPrint::~CTxtPrint() { TearDown(); }

bool CTxtPrint::CreatePrintWindow() {
  return Create(nullptr, nullptr, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                WS_EX_APPWINDOW | WS_EX_WINDOWEDGE) != nullptr;
}

HRESULT CTxtPrint::InitWindow(HANDLE stopEvent) {
  TrakLog(L"CTxtPrint::InitWindow");
  if (!m_hWnd) return E_HANDLE;
  // A folder of that name also counts as a missing template.
  const DWORD attributes = GetFileAttributesW(m_templatePath.GetString());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    // Nothing could be drawn: the window ends at once and the view forgets it.
    TrakLog(L"CTxtPrint::InitWindow no template %s", m_templatePath.GetString());
    TearDown();
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  m_browser.reset(new CPrintWebBrowser(m_hWnd));
  if (!m_browser->Create(m_hWnd)) {
    TearDown();
    return E_FAIL;
  }
  ShowWindow(m_browser->m_hWnd, SW_HIDE);
  // The renderer keeps a reference to the browser's page view and the runner is given the
  // renderer, so they are built in this order and released in reverse by TearDown.
  m_renderer.reset(new CPrintPageRenderer(m_browser->PageView()));
  m_runner.reset(new CPrintJobRunner(*this, *m_renderer));
  // Completion is posted back as MessageLayoutComplete, so it is handled by the loop below.
  m_browser->Navigate(m_templatePath);

  // The loop also ends when the task is asked to stop, so a stop never has to wait for a
  // message or kill the thread that owns these windows.
  const DWORD handles = stopEvent ? 1 : 0;
  bool running = true;
  while (running) {
    // With one handle, WAIT_OBJECT_0 is the stop event and WAIT_OBJECT_0 + 1 means messages;
    // without a handle, WAIT_OBJECT_0 itself means messages, hence the check of handles below.
    const DWORD woke = MsgWaitForMultipleObjects(handles, &stopEvent, FALSE, INFINITE, QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0 && handles == 1) {
      TrakLog(L"CTxtPrint::InitWindow stopped");
      break;
    }
    if (woke == WAIT_FAILED) break;
    MSG msg;
    // The queue is emptied before waiting again, because the wait does not wake for messages that
    // were already there when an earlier peek looked at the queue.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        running = false;
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  TearDown();
  return S_OK;
}

// Reached from InitWindow and again from the destructor, so each step tests whether its object
// still exists.
void CTxtPrint::TearDown() {
  m_ending = true;
  // A job still running is aborted here: its device, and with it the printer DC, goes once.
  if (m_runner) m_runner->Cancel();
  m_runner.reset();
  m_renderer.reset();
  if (m_browser) {
    m_browser->Unadvise();
    m_browser.reset();
  }
  DiscardQueued();
  if (m_hWnd) DestroyWindow(m_hWnd);
  // Another thread can post to the window until it is destroyed, so a second sweep catches a
  // record that came after the first.
  DiscardQueued();
}

void CTxtPrint::DiscardQueued() {
  MSG msg;
  // The null window matches every window of this thread; messages in the range that carry none of
  // these three records are removed and dropped.
  while (PeekMessageW(&msg, nullptr, MessagePrintJob, MessagePrintContentReady, PM_REMOVE)) {
    if (msg.message == MessagePrintJob)
      DropPostedRecord<TxtPrintJob>(PrintRecordKind::Job, msg.wParam);
    else if (msg.message == MessagePrintThumbnail)
      DropPostedRecord<TxtPrintThumbnailRequest>(PrintRecordKind::ThumbnailRequest, msg.wParam);
    else if (msg.message == MessagePrintContentReady)
      DropPostedRecord<TxtPrintContentRecord>(PrintRecordKind::Content, msg.wParam);
  }
}

// Posted messages still in the queue are dispatched before WM_QUIT is returned, so m_ending is set
// first to keep their handlers from starting work; it also limits the quit to one.
void CTxtPrint::EndLoop() {
  if (m_ending) return;
  m_ending = true;
  PostQuitMessage(0);
}

LRESULT CTxtPrint::OnLayoutComplete(UINT, WPARAM, LPARAM, BOOL&) {
  if (m_ending || !m_browser) return 0;
  if (m_browser->LoadFailed()) {
    TrakLog(L"CTxtPrint::OnLayoutComplete template not loaded");
    EndLoop();
    return 0;
  }
  // The view learns the window's handle only after the template has loaded, when pages can be
  // drawn.
  PostMessageW(m_view, MessagePrintWindowPrepared, reinterpret_cast<WPARAM>(m_hWnd), 0);
  return 0;
}

LRESULT CTxtPrint::OnPrintJob(UINT, WPARAM wParam, LPARAM, BOOL&) {
  std::unique_ptr<TxtPrintJob> job(TakePostedRecord<TxtPrintJob>(PrintRecordKind::Job, wParam));
  if (job) StartPrintJob(std::move(job));
  return 0;
}

LRESULT CTxtPrint::OnPrintThumbnail(UINT, WPARAM wParam, LPARAM, BOOL&) {
  std::unique_ptr<TxtPrintThumbnailRequest> request(
      TakePostedRecord<TxtPrintThumbnailRequest>(PrintRecordKind::ThumbnailRequest, wParam));
  if (request) PrepareThumbnailBitmap(std::move(request));
  return 0;
}

LRESULT CTxtPrint::OnPrintContentReady(UINT, WPARAM wParam, LPARAM, BOOL&) {
  std::unique_ptr<TxtPrintContentRecord> content(
      TakePostedRecord<TxtPrintContentRecord>(PrintRecordKind::Content, wParam));
  if (content) SinglePrintComplete(std::move(content));
  return 0;
}

LRESULT CTxtPrint::OnClosePrintWindow(UINT, WPARAM, LPARAM, BOOL&) {
  TrakLog(L"CTxtPrint::OnClosePrintWindow");
  EndLoop();
  return 0;
}

void CTxtPrint::StartPrintJob(std::unique_ptr<TxtPrintJob> job) {
  TrakLog(L"CTxtPrint::StartPrintJob");
  m_isPrint = true;
  if (m_ending || !m_runner) return;  // the job and its DC go with the record
  // Without a printer DC the runner ends the job at once, and with it this window.
  m_runner->StartJob(MakePrintDevice(std::move(job->printer)), job->documentPath,
                     std::move(job->ranges));
}

void CTxtPrint::PrepareThumbnailBitmap(std::unique_ptr<TxtPrintThumbnailRequest> request) {
  TrakLog(L"CTxtPrint::PrepareThumbnailBitmap");
  if (m_ending || !m_runner) return;
  m_runner->RequestThumbnail(std::move(request->memoryDc), request->page, request->width,
                             request->height);
}

void CTxtPrint::SinglePrintComplete(std::unique_ptr<TxtPrintContentRecord> content) {
  TrakLog(L"CTxtPrint::SinglePrintComplete m_IsPrint = %d", m_isPrint ? 1 : 0);
  if (m_ending || !m_runner) return;
  m_runner->OnContent(std::move(content));
}

bool CTxtPrint::PostContentRequest(int page, bool newSequence) {
  std::unique_ptr<TxtPrintContentRequest> request(new TxtPrintContentRequest());
  request->printWindow = m_hWnd;
  request->pages.push_back(page);
  request->newSequence = newSequence;
  if (!PostPrintRecord(m_view, MessagePreparePrintContent, PrintRecordKind::ContentRequest,
                       request.get()))
    return false;
  // The posted message now carries ownership; on the failure path above, the unique_ptr still
  // frees the request.
  request.release();
  return true;
}

void CTxtPrint::PostThumbnail(HBITMAP bitmap, int page) {
  // Owns the bitmap from here, so it is deleted if the post fails; on success both it and the
  // result record are released to the reader.
  kit::CBitmap owned(bitmap);
  // Without a picture the reader is sent nothing.
  if (!owned) return;
  std::unique_ptr<TxtPrintThumbnailResult> result(new TxtPrintThumbnailResult());
  result->bitmap = owned.Get();
  result->page = page;
  if (PostPrintRecord(m_view, MessagePrintThumbnailReady, PrintRecordKind::ThumbnailResult,
                      result.get())) {
    owned.Release();
    result.release();
  }
}

void CTxtPrint::OnJobEnded(HRESULT result) {
  TrakLog(L"CTxtPrint::OnJobEnded 0x%08x", static_cast<unsigned>(result));
  // A second job while one runs is refused (its DC is gone already); the first goes on.
  if (result == E_PENDING) return;
  EndLoop();
}
