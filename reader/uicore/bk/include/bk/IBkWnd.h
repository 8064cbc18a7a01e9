/*
 * Declares two abstract interfaces that CBkWnd implements side by side, so that owners, containers
 * and drop code can drive a control without depending on its class.
 */
#pragma once
// The interfaces owners and containers use on a control, and its drop side.
#include <windows.h>

#include "bk/BkTypes.h"

class INotify;

class IBkWnd {
 public:
  // CBkWnd answers null here and in FindChild, GetChild and GetText, so callers must check the
  // result.
  virtual IBkWnd* Clone() = 0;
  virtual IBkWnd* GetParent() = 0;
  virtual IBkWnd* FindChild(int id) = 0;
  virtual IBkWnd* GetChild(int index) = 0;
  virtual void SetText(const wchar_t* text) = 0;
  virtual const wchar_t* GetText() = 0;
  virtual int GetID() = 0;
  virtual void SetID(int id) = 0;
  virtual void GetPos(BkPosRecord* out) = 0;
  virtual void SetPos(const BkPosRecord* record, BOOL redraw) = 0;
  // CBkWnd returns the address of its own rectangle, so a write through it bypasses SetRect.
  virtual RECT* GetRectPtr() = 0;
  virtual void GetRect(RECT* out) = 0;
  virtual void Invalidate() = 0;
  virtual BOOL IsChecked() = 0;
  virtual void SetCheck(BOOL check) = 0;
  virtual BOOL IsDisabled() = 0;
  virtual void SetDisable(BOOL disable) = 0;
  virtual BOOL IsVisible() = 0;
  virtual void SetVisible(BOOL show, BOOL redraw) = 0;
  virtual void* Reserved19() = 0;
  virtual int SetClass(const char* name) = 0;
  virtual HWND GetRealHwnd() = 0;
  // CBkWnd keeps the bare pointer: the owner must outlive the control or be replaced first.
  virtual void SetNotify(INotify* owner) = 0;
  virtual BOOL IsVisibleEx(BOOL withAncestors) = 0;
  virtual int GetDrag() = 0;
  virtual void SetDrag(int drag) = 0;
  virtual void SetFocus() = 0;
  virtual void KillFocus() = 0;
  virtual int GetTabOrder() = 0;
  virtual void SetTabOrder(int order) = 0;
  virtual int GetAccept() = 0;
  virtual void SetAccept(int accept) = 0;
  virtual void SetEffectActive(int active) = 0;

 protected:
  // Protected, so outside code cannot delete a control through this interface.
  ~IBkWnd() = default;
};

// Points are host client coordinates.
class IBkDropContainer {
 public:
  virtual HRESULT QueryAccept(int x, int y, int* accept) = 0;
  virtual HRESULT DragOver(int x, int y, int* effect) = 0;
  virtual HRESULT Drop(DWORD keys, int x, int y, int* effect) = 0;
  // CBkWnd answers 1 (S_FALSE), which SUCCEEDED still accepts but a comparison with S_OK does not.
  virtual HRESULT DragLeave() = 0;

 protected:
  ~IBkDropContainer() = default;
};
