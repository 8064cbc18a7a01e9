#pragma once
// A small host window: answers the repaint and capture requests as the toolkit's host does,
// records every other notification and posted delete, and paints a root control through a
// back buffer (also for PrintWindow).
#include <windows.h>

#include <vector>

#include "bk/BkWnd.h"
#include "bk/MemoryDc.h"
#include "winlayer/WindowObject.h"

namespace bktest {

class CTestHost : public wl::CWindowObject {
 public:
  CTestHost();
  ~CTestHost() override;
  // A visible popup of that client size at (x, y).
  HWND CreateHost(int width, int height, int x = 40, int y = 40);

  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                            LRESULT& lResult, DWORD dwMsgMapID) override;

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
  void PaintRoot(HDC dc, const RECT& area);
  CBkWnd* m_root = nullptr;
  CBkWnd* m_capture = nullptr;
  MemoryDc m_back;
};

}  // namespace bktest
