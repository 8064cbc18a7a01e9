#pragma once
// The line ("hr"): a pen of the style's crbg along the top edge of the control.
#include <windows.h>

#include "bk/BkWnd.h"

class CBkLine : public CBkWnd {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("hr", tag); }
  const char* GetClass() override { return "hr"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void PaintContent(HDC dc) override;
  void Reset() override;

  // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot (the GDI+ dash styles).
  int GetDashStyle() const { return m_dash; }
  int GetWidth() const { return m_width; }

 private:
  int m_dash = 0;
  int m_width = 1;
};
