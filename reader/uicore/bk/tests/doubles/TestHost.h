#pragma once
// A small host window: answers the repaint and capture requests as the toolkit's host does,
// records every other notification and posted delete, and paints a root control through a
// back buffer (also for PrintWindow).
#include <windows.h>

#include <vector>

#include "bk/BkTypes.h"
#include "bk/BkWnd.h"
#include "bk/MemoryDc.h"
#include "winlayer/MessageMap.h"
#include "winlayer/WindowObject.h"

namespace bktest {

class CTestHost : public wl::CWindowObject {
 public:
  CTestHost();
  ~CTestHost() override;
  // A shown popup of that client size at (x, y).
  HWND CreateHost(int width, int height, int x = 40, int y = 40);
  // The same, hidden: showing a window costs Wine a round trip to the X server, and PrintWindow
  // captures hidden windows too (only WM_PAINT needs a shown one).
  HWND CreateHidden(int width, int height);

  WL_BEGIN_MSG_MAP(CTestHost)
  WL_NOTIFY_CODE_HANDLER(BKNM_INVALIDATE, OnInvalidate)
  WL_NOTIFY_CODE_HANDLER(BKNM_CAPTURE, OnCapture)
  WL_MESSAGE_HANDLER(WM_NOTIFY, OnOtherNotify)
  WL_MESSAGE_HANDLER(MessageDeleteControl, OnDeleteControl)
  WL_MESSAGE_HANDLER(WM_NCLBUTTONDOWN, OnCaptionMouse)
  WL_MESSAGE_HANDLER(WM_NCLBUTTONDBLCLK, OnCaptionMouse)
  WL_MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
  WL_MESSAGE_HANDLER(WM_PAINT, OnPaint)
  WL_MESSAGE_HANDLER(WM_PRINTCLIENT, OnPrintClient)
  WL_END_MSG_MAP()

  void SetRoot(CBkWnd* root) { m_root = root; }
  CBkWnd* Capture() const { return m_capture; }
  void SetCapture(CBkWnd* c) { m_capture = c; }
  // Pumps pending messages of this thread.
  static void Pump();
  // The window captured with PrintWindow into a top-down 32-bit buffer.
  std::vector<DWORD> Print(int* width, int* height);

  std::vector<RECT> invalidated;
  std::vector<UINT> otherCodes;
  std::vector<std::pair<WPARAM, LPARAM>> deletes;
  // Window moves and maximises the controls asked for (kept from the default handling).
  std::vector<UINT> ncMessages;
  int captureSets = 0;

 private:
  LRESULT OnInvalidate(int id, LPNMHDR header, BOOL& handled);
  LRESULT OnCapture(int id, LPNMHDR header, BOOL& handled);
  LRESULT OnOtherNotify(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnDeleteControl(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnCaptionMouse(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnEraseBackground(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT OnPrintClient(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  void PaintRoot(HDC dc, const RECT& area);
  CBkWnd* m_root = nullptr;
  CBkWnd* m_capture = nullptr;
  MemoryDc m_back;
};

}  // namespace bktest
