/*
 * Escape cancels the drag, a held left or right button continues it, and releasing both drops.
 */
#include "ctl/DropSource.h"

STDMETHODIMP CIDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keys) {
  if (escapePressed) return DRAGDROP_S_CANCEL;
  if (keys & (MK_LBUTTON | MK_RBUTTON)) return S_OK;
  m_dropped = true;
  return DRAGDROP_S_DROP;
}

STDMETHODIMP CIDropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }
