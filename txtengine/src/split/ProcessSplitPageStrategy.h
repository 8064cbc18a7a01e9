// The split in the split program ZQWBProcess.exe: started per split with the request on its
// command line, the text in a shared block (or the file path), page ends back by WM_COPYDATA.
#pragma once

#include <vector>

#include "kit/Handles.h"
#include "split/PageEndFilter.h"
#include "split/SharedTextBlock.h"
#include "split/SplitPageStrategyBase.h"
#include "winlayer/CritSec.h"
#include "winlayer/WindowObject.h"

class CProcessSplitPageStrategy : public CSplitPageStragegyBase {
 public:
  explicit CProcessSplitPageStrategy(ISplitPageCallback* callback);
  ~CProcessSplitPageStrategy() override;

  // Task thread: starts the program and waits for it or for the stop event.
  void Start(SplitRequest* request, HANDLE stopEvent) override;
  // UI thread: closes the shared block, ends a program that still runs and closes the result
  // window.
  void Stop() override;
  // The program has ended on its own: the layout has every page end.
  void OnSplitTaskComplete() override;

  HWND ResultWindow() const { return m_dispatch.m_hWnd; }
  DWORD ProgramProcessId();

  // Takes page ends sent by a process: only from the program started here, only ascending
  // from the last accepted one and inside the text. False leaves out empty.
  bool AcceptPageEnds(DWORD sender, const int* ends, int count, std::vector<int>& out);

  // The split program beside the engine.
  static CWString ProgramPath();
  // Starts a program by its full path (no search) with that command line; it inherits no
  // handle. False when it cannot be started.
  static bool Launch(const CWString& program, const CWString& commandLine,
                     PROCESS_INFORMATION& info);

 private:
  class CProcessSplitMsgDispatch : public wl::CWindowObject {
   public:
    explicit CProcessSplitMsgDispatch(CProcessSplitPageStrategy* owner) : m_owner(owner) {}
    WL_BEGIN_MSG_MAP(CProcessSplitMsgDispatch)
    WL_MESSAGE_HANDLER(WM_COPYDATA, OnCopyData)
    WL_END_MSG_MAP()

   private:
    LRESULT OnCopyData(UINT, WPARAM wParam, LPARAM lParam, BOOL&);
    CProcessSplitPageStrategy* m_owner;
  };

  CProcessSplitMsgDispatch m_dispatch;
  wl::CCritSec m_lock;           // the program's handle and id, the block and the accepted range
  HANDLE m_stopEvent = nullptr;  // the running task's, not owned
  CSharedTextBlock m_block;
  kit::CHandle m_process;
  CPageEndFilter m_filter;
};
