#pragma once
// The drop source of a drag started by a window's drop target.
#include <ole2.h>

#include "winlayer/ComObject.h"

class CIDropSource : public wl::CComRoot, public IDropSource {
 public:
  WL_BEGIN_COM_MAP(CIDropSource)
  WL_COM_INTERFACE_IID(IID_IDropSource, IDropSource)
  WL_END_COM_MAP()

  // Esc cancels; the drag goes on while the left or right button is down, else it drops.
  STDMETHOD(QueryContinueDrag)(BOOL escapePressed, DWORD keys) override;
  STDMETHOD(GiveFeedback)(DWORD effect) override;

  bool Dropped() const { return m_dropped; }

 private:
  bool m_dropped = false;
};
