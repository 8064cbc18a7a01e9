// A control's tool-tip text, and its tool in the host's tool-tip window kept in step with it.
#include <windows.h>

#include <commctrl.h>

#include "bk/BkWnd.h"
#include "kit/Guard.h"

int CBkWnd::SetToolTipText(CBkWnd* control, const wchar_t* text) {
  if (!control) return 0;
  HWND* cell = control->m_toolTipWindow;
  // Without a live tool-tip window the old text stays.
  if (!cell || !*cell || !::IsWindow(*cell)) return 0;
  HWND tip = *cell;
  if (!kit::GuardedRun([&] { control->m_toolTipText = text ? text : L""; })) return 0;

  // The control knows its own tool: the window's search of every tool is not asked.
  if (!control->HasToolIn(tip)) {
    control->UpdateToolTip();
    return control->HasToolIn(tip) ? 1 : 0;
  }
  if (control->HasToolTip()) {
    TOOLINFOW update{};
    update.cbSize = 48;
    update.uFlags = 0;
    update.hwnd = control->m_host;
    update.uId = reinterpret_cast<UINT_PTR>(control);
    update.hinst = ::GetModuleHandleW(nullptr);
    update.lpszText = const_cast<wchar_t*>(control->m_toolTipText.c_str());
    ::SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&update));
    return 1;
  }
  // Empty text, or a caption that fits while the tip is limited to overflowing captions.
  control->RemoveToolTip();
  return 1;
}
