// The small window of a long text export: how many pages are done, and a button that stops.
#pragma once

#include <windows.h>

#include "winlayer/WindowObject.h"

namespace pdfengine {

class ExportProgressWnd : public wl::CWindowObject {
 public:
  enum : int { kStopButton = IDCANCEL, kText = 100 };

  ~ExportProgressWnd() override {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  }
  // A popup over the owner (the reader's window), centred on it.
  bool Show(HWND owner);
  void SetProgress(int done, int total);
  bool StopAsked() const { return m_stopAsked; }

  WL_BEGIN_MSG_MAP(ExportProgressWnd)
    WL_MESSAGE_HANDLER(WM_CREATE, OnCreate)
    WL_MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    WL_MESSAGE_HANDLER(WM_CLOSE, OnClose)
  WL_END_MSG_MAP()

 private:
  LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnCommand(UINT, WPARAM, LPARAM, BOOL&);
  LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);

  HWND m_text = nullptr;
  bool m_stopAsked = false;
  int m_shownDone = -1;
};

}  // namespace pdfengine
