#pragma once
// "button": a caption that reports clicks (514) to its owner, and Enter while it is the
// window's accept control.
#include "ctl/BkText.h"

class CBkButton : public CBkText {
 public:
  CBkButton() = default;
  CBkButton(const CBkButton& other) = default;
  ~CBkButton() override;

  BOOL IsClass(const char* tag) override { return IsAttributeName("button", tag); }
  const char* GetClass() override { return "button"; }
  // "x-margin" and "y-margin" write the control's own copy of the style margins.
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int OnLButtonUp(UINT flags, int x, int y, int real) override;
  int OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
  BOOL HasStateVisuals() override { return TRUE; }
  IBkWnd* Clone() override;
};
