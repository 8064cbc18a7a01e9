#pragma once
// Containers: a panel ("pan") owns an ordered child list, creates it from its layout element,
// routes mouse, keyboard and drops to the child under the pointer and paints its children; a
// div ("div") also lays its children out by their position records inside its margins.
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bk/BkWnd.h"

// Decides a sort: non-zero when the children at i and j must change places.
class IBkComparer {
 public:
  virtual int Compare(int i, int j) = 0;

 protected:
  ~IBkComparer() = default;
};

class CBkPanel : public CBkWnd {
 public:
  // Layouts nested deeper than this are refused.
  static const int kMaxLayoutDepth = 64;

  CBkPanel() = default;
  ~CBkPanel() override;

  BOOL IsClass(const char* tag) override { return IsAttributeName("pan", tag); }
  const char* GetClass() override { return "pan"; }
  int Load(Glint::IXmlElement* element) override;
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;

  // Overridden slots.
  void AttachHost(HWND host, HWND* toolTipWindow) override;
  int OnMouseMove(UINT flags, int x, int y) override;
  int OnMouseEnter() override { return 1; }
  int OnMouseLeave() override;
  int OnLButtonDown(UINT flags, int x, int y) override;
  int OnLButtonUp(UINT flags, int x, int y, int real) override;
  int OnLButtonDblClk(UINT flags, int x, int y) override;
  int OnRButtonDown(UINT flags, int x, int y) override;
  int OnRButtonUp(UINT flags, int x, int y, int real) override;
  int OnReservedMouse(UINT, int, int) override { return 1; }
  int OnMouseWheel(UINT flags, int delta, int x, int y) override;
  int Release() override;
  int OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
  int OnSetCursor(HWND window) override;
  void OnShowChanged(BOOL visible) override;
  void OnDisableChanged(BOOL disabled) override;
  void OnEffectChanged(BOOL active) override;
  void Reset() override;
  void SetHostHwnd(HWND host) override;
  void SetLayerHwnd(HWND layer) override;
  int Paint(HDC* dc) override;
  BOOL IsContainer() override { return TRUE; }
  CBkWnd* FindChildById(int id) override;
  CBkWnd* ChildFromPoint(POINT* point, BOOL includeBackground) override;
  int IndexOfChild(CBkWnd* child) override;
  BkChildPos FindChildEntry(CBkWnd* child) override;
  BkChildPos GetChildEntry(int index) override;
  void SetDropTarget(IBkDropTarget* target) override;
  void SetToolTipWindow(HWND* toolTipWindow) override;
  void ForgetHoverChild(CBkWnd* control) override;
  void ForgetCaptureChild(CBkWnd* control) override;
  IBkWnd* FindChild(int id) override { return FindChildById(id); }
  IBkWnd* GetChild(int index) override { return GetChildAt(index); }
  HRESULT QueryAccept(int x, int y, int* accept) override;
  HRESULT DragOver(int x, int y, int* effect) override;
  HRESULT Drop(DWORD keys, int x, int y, int* effect) override;
  HRESULT DragLeave() override;

  // Slots 67-78.
  virtual int CreateChildren(Glint::IXmlElement* first);
  virtual void OnChildCreated(Glint::IXmlElement* element, CBkWnd* control);
  virtual void SortChildrenOf(CBkWnd* child, IBkComparer* comparer);
  virtual void SortChildren(IBkComparer* comparer);
  virtual void OnHitTestHook(int x, int y, CBkWnd** newHover, CBkWnd** oldHover);
  virtual void OnBeforeMouseLeave(CBkWnd** hover);
  virtual void OnChildMouseEnter(CBkWnd* child, POINT point);
  virtual void OnChildMouseLeave(CBkWnd* child, POINT point);
  virtual int ChildIndexFromPoint(int x, int y);
  virtual int GetChildCount();
  virtual CBkWnd* GetChildAt(int index);
  virtual CBkWnd* GetHoverChild();

  // Appends a control made by code; the container owns it from now on.
  void AppendChild(CBkWnd* child);
  // Takes a child out without releasing it (the caller owns it now); its index, or -1 when
  // it is not a child. The container forgets it as its hover and pressed child.
  int DetachChild(CBkWnd* child);
  // Puts a control in at `index` (appended when the index is out of range); the container owns
  // it from now on.
  void InsertChild(CBkWnd* child, int index);
  CBkWnd* GetPressedChild() const { return m_pressed; }
  float GetScaleX() const { return m_scaleX; }
  float GetScaleY() const { return m_scaleY; }
  bool GetNeedScale() const { return m_needScale; }

 protected:
  // A copy for Clone: the source's control state (CBkWnd's copy), whether it remembers its
  // pressed child and click-done-sub; no children, no hover or pressed child.
  CBkPanel(const CBkPanel& other);
  // Gives a child back to its creator (deleted when no creator knows its tag).
  static void GiveBack(CBkWnd* child);
  bool OwnDisabled() const { return (m_state & BKS_DISABLED) != 0; }
  bool Unavailable() { return !IsVisibleEx(TRUE) || OwnDisabled(); }
  int PaintChildren(HDC drawing);

  std::vector<CBkWnd*> m_children;
  CBkWnd* m_hover = nullptr;
  CBkWnd* m_pressed = nullptr;
  bool m_trackPressed = true;
  bool m_clickDoneSub = false;
  bool m_eventBreak = false;
  bool m_dropBreak = false;
  float m_scaleX = 0;
  float m_scaleY = 0;
  bool m_needScale = false;
  int m_further[2] = {0, 0};
};

class CBkDiv : public CBkPanel {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("div", tag); }
  const char* GetClass() override { return "div"; }
  int Move(WINDOWPOS* pos) override;
  void LayoutChildren() override;
  void LayoutChild(CBkWnd* child) override;

  // Lays out that child and every one after it; E_FAIL (nothing done) for a control that is
  // not a child.
  virtual HRESULT LayoutFrom(CBkWnd* child);
  // LayoutChild against the given rectangle (less the margins); nothing for a null child or
  // an all-zero rectangle.
  virtual void LayoutChildIn(CBkWnd* child, const RECT* rect);
};

// The process-wide control registry: layout tag -> creator.
class CBkObjectPool {
 public:
  static CBkObjectPool& Instance();
  ~CBkObjectPool() { Clear(); }
  // Takes the creator; a second creator for a tag already present is refused (and deleted).
  bool Register(ICreator* creator);
  bool HasTag(const char* tag) const;
  // Null for an empty or unknown tag.
  CBkWnd* CreateByTag(const char* tag);
  // 1 when the creator of the control's class took it back; 0 for null, an unknown tag or a
  // control the creator refused.
  int Recycle(CBkWnd* control);
  // Every creator destroys what it made and is deleted; the map is emptied.
  void Clear();

 private:
  CBkObjectPool() = default;
  std::map<std::string, std::unique_ptr<ICreator>> m_creators;
};
