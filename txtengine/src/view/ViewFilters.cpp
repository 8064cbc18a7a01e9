/*
 * Puts the message filters on the page view's windows and takes them off again. Both filters
 * attach through one helper, so each holds a single window at a time.
 */
#include "view/ViewFilters.h"

namespace {

template <class Filter>
void AttachOnce(Filter& filter, HWND window) {
  if (!window || filter.m_hWnd == window) return;
  if (filter.m_hWnd) filter.UnsubclassWindow();
  filter.SubclassWindow(window);
}

}  // namespace

CViewInputFilter::~CViewInputFilter() {
  if (m_hWnd) UnsubclassWindow();
}

void CViewInputFilter::Attach(HWND window) { AttachOnce(*this, window); }

LRESULT CViewInputFilter::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& handled) {
  if (m_selectMode && m_selectMode()) SetCapture(m_hWnd);
  handled = FALSE;  // the page view handles the press too
  return 0;
}

LRESULT CViewInputFilter::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& handled) {
  // Releases only its own capture, whatever the select mode is by now; it may have changed since
  // the press.
  if (GetCapture() == m_hWnd) ReleaseCapture();
  handled = FALSE;
  return 0;
}

CViewBackgroundFilter::~CViewBackgroundFilter() {
  if (m_hWnd) UnsubclassWindow();
}

void CViewBackgroundFilter::Attach(HWND window) { AttachOnce(*this, window); }
