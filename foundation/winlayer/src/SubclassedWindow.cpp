/*
 * Hands a window's messages to the owner object, using its map m_mapId; without an owner they
 * count as unhandled.
 */
#include "winlayer/SubclassedWindow.h"

namespace wl {

BOOL CSubclassedWindow::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                             LRESULT& lResult, DWORD) {
  return m_owner ? m_owner->ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, m_mapId)
                 : FALSE;
}

}  // namespace wl
