#pragma once
// The windowless control: a rectangle of its host window that loads its attributes from
// layout XML, lays out by position rules, paints with its style into the host's back buffer
// and reports to its owner. It has no window handle; it asks its host to repaint and capture.
#include <ole2.h>
#include <windows.h>

#include <memory>
#include <string>

#include "bk/BkEffects.h"
#include "bk/BkObject.h"
#include "bk/BkStyle.h"
#include "bk/BkTypes.h"
#include "bk/IBkWnd.h"
#include "bk/MemoryDc.h"
#include "bk/Services.h"

// A position in a container's child list.
typedef CBkWnd** BkChildPos;

class CBkWnd : public CBkObject, public IBkWnd, public IBkDropContainer {
 public:
  CBkWnd();
  // A copy with a key of its own: parent key, host and layer windows, position, style, state,
  // attribute values, owner, tool-tip text and visibility; rectangle and caches start empty.
  CBkWnd(const CBkWnd& other);
  CBkWnd& operator=(const CBkWnd&) = delete;
  ~CBkWnd() override;

  // CBkObject
  int Load(Glint::IXmlElement* element) override;
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;

  // Slots 5-66.
  virtual int GetDragInner();
  virtual void AttachHost(HWND host, HWND* toolTipWindow);
  virtual void AddEffect(IBkEffectObject* effect);
  virtual void RemoveEffect(IBkEffectObject* effect);
  virtual int OnMouseMove(UINT flags, int x, int y);
  virtual int OnMouseEnter();
  virtual int OnMouseLeave();
  virtual int OnLButtonDown(UINT flags, int x, int y);
  virtual int OnLButtonUp(UINT flags, int x, int y, int real);
  virtual int OnLButtonDblClk(UINT flags, int x, int y);
  virtual int OnRButtonDown(UINT flags, int x, int y);
  virtual int OnRButtonUp(UINT flags, int x, int y, int real);
  virtual int OnReservedMouse(UINT flags, int x, int y);
  virtual int OnMouseWheel(UINT flags, int delta, int x, int y);
  virtual int OnCreateHook(int value);
  virtual int Release();
  virtual int OnKeyDown(UINT key, UINT repeat, UINT keyFlags);
  virtual int OnKeyUp(UINT key, UINT repeat, UINT keyFlags);
  virtual int CalcSize(SIZE* size);
  virtual void PaintContent(HDC dc);
  virtual int OnSetCursor(HWND window);
  virtual void OnShowChanged(BOOL visible);
  virtual void OnDisableChanged(BOOL disabled);
  virtual void OnEffectChanged(BOOL active);
  virtual int Move(WINDOWPOS* pos);
  virtual IDropTarget* GetDropTarget();
  virtual void Reset();
  virtual BOOL HitTest(int x, int y);
  virtual void SetRect(const RECT* rect);
  virtual void OnCreated(HWND host);
  virtual void SetHostHwnd(HWND host);
  virtual void SetLayerHwnd(HWND layer);
  virtual BOOL HasStateVisuals();
  virtual int Paint(HDC* dc);
  virtual void DrawBackground(HDC* dc);
  virtual void DrawFocus(HDC* dc);
  virtual void DrawDisabledOverlay(HDC* dc);
  virtual BOOL IsBackground();
  virtual void SetBackground(int background);
  virtual void SetItemData(int data);
  virtual int GetItemData();
  virtual BOOL HasFocus();
  virtual CBkWnd* SetFocusChild(CBkWnd* control);
  virtual void DeleteLater(HWND window);
  virtual void SetSkinOffsetY(int offset);
  virtual void SetSkinHeight(int height);
  virtual void GetIdPath(std::string& out);
  virtual BOOL IsContainer();
  virtual CBkWnd* FindChildById(int id);
  virtual CBkWnd* ChildFromPoint(POINT* point, BOOL includeBackground);
  virtual void LayoutChildren();
  virtual void LayoutChild(CBkWnd* child);
  virtual int IndexOfChild(CBkWnd* child);
  virtual BkChildPos FindChildEntry(CBkWnd* child);
  virtual BkChildPos GetChildEntry(int index);
  virtual void SetDropTarget(IBkDropTarget* target);
  virtual void SetToolTipWindow(HWND* toolTipWindow);
  virtual int ShouldShowToolTip();
  virtual BOOL HasToolTip();
  virtual int ReservedHook(int value);
  virtual void ForgetHoverChild(CBkWnd* control);
  virtual void ForgetCaptureChild(CBkWnd* control);

  // IBkWnd
  IBkWnd* Clone() override { return nullptr; }
  IBkWnd* GetParent() override;
  IBkWnd* FindChild(int) override { return nullptr; }
  IBkWnd* GetChild(int) override { return nullptr; }
  void SetText(const wchar_t*) override {}
  const wchar_t* GetText() override { return nullptr; }
  int GetID() override { return m_id; }
  void SetID(int id) override { m_id = id; }
  void GetPos(BkPosRecord* out) override;
  void SetPos(const BkPosRecord* record, BOOL redraw) override;
  RECT* GetRectPtr() override { return &m_rect; }
  void GetRect(RECT* out) override;
  void Invalidate() override;
  BOOL IsChecked() override { return (m_state & BKS_CHECKED) != 0; }
  void SetCheck(BOOL check) override;
  BOOL IsDisabled() override;
  void SetDisable(BOOL disable) override;
  BOOL IsVisible() override { return IsVisibleEx(TRUE); }
  void SetVisible(BOOL show, BOOL redraw) override;
  void* Reserved19() override { return nullptr; }
  int SetClass(const char* name) override;
  HWND GetRealHwnd() override { return nullptr; }
  void SetNotify(INotify* owner) override { m_owner = owner; }
  BOOL IsVisibleEx(BOOL withAncestors) override;
  int GetDrag() override { return m_drag; }
  void SetDrag(int drag) override { m_drag = drag; }
  void SetFocus() override;
  void KillFocus() override;
  int GetTabOrder() override { return m_taborder; }
  void SetTabOrder(int order) override { m_taborder = order; }
  int GetAccept() override { return m_accept; }
  void SetAccept(int accept) override { m_accept = accept; }
  void SetEffectActive(int active) override;

  // IBkDropContainer
  HRESULT QueryAccept(int x, int y, int* accept) override;
  HRESULT DragOver(int x, int y, int* effect) override;
  HRESULT Drop(DWORD keys, int x, int y, int* effect) override;
  HRESULT DragLeave() override { return 1; }

  // Dirty, and a repaint request for the whole rectangle.
  void Redraw();
  // Hands a control made for this one (before it loads) what a child takes from its parent:
  // this control's key as parent key, the host and layered windows, the drop target, the tab
  // order, the tool-tip window and this control's visibility as the parent-shown value.
  void AdoptChild(CBkWnd* child);
  // Places the control from its position record: through the parent's LayoutChild when the
  // parent is a container, else the four values as left, top, right, bottom.
  void ApplyPos();
  // Adds the control's tool when it shows with its ancestors and has a text, or moves the
  // tool it has; a tool whose rectangle did not change costs no message.
  void UpdateToolTip();
  void RemoveToolTip();
  // Whether this control has its tool in that tool-tip window (with its present host).
  bool HasToolIn(HWND tip) const {
    return tip && m_toolIn == tip && m_toolHost == m_host && m_toolOwner == this;
  }
  // Sets the control's tool-tip text and updates, adds or deletes its tool; 0 (text kept)
  // without a live tool-tip window. Built by the caption controls (zvctlcaption).
  static int SetToolTipText(CBkWnd* control, const wchar_t* text);

  int GetKey() const { return m_key; }
  int GetParentKey() const { return m_parentKey; }
  void SetParentKey(int key) { m_parentKey = key; }
  CBkWnd* GetParentWnd() const;
  HWND GetHostHwnd() const { return m_host; }
  HWND GetLayerHwnd() const { return m_layer; }
  uint32_t GetState() const { return m_state; }
  void SetState(uint32_t state) { m_state = state; }
  BkStyle& Style() { return m_style; }
  const RECT& Rect() const { return m_rect; }
  INotify* GetOwner() const { return m_owner; }
  IBkTaborder* GetTaborderObject() const { return m_tabOrder; }
  void SetTaborderObject(IBkTaborder* order) { m_tabOrder = order; }
  HWND* GetToolTipWindow() const { return m_toolTipWindow; }
  const std::wstring& GetToolTipText() const { return m_toolTipText; }
  IBkDropTarget* GetBkDropTarget() const { return m_dropTarget; }
  int GetParentShown() const { return m_parentShown; }
  void SetParentShown(int shown) { m_parentShown = shown; }
  bool IsDirty() const { return m_dirty; }
  bool IsMoved() const { return m_moved; }
  int GetSpace() const { return m_space; }
  int GetAcceptParent() const { return m_acceptParent; }
  int GetHoverParent() const { return m_hoverParent; }
  int GetFocusAttr() const { return m_focus; }
  int GetSkinOffsetY() const { return m_skinOffsetY; }
  int GetSkinHeight() const { return m_skinHeight; }
  int GetEffectActive() const { return m_effectActive; }
  CBkEffectRenderer* GetEffects() const { return m_effects.get(); }
  const MemoryDc& PrivateCache() const { return m_cache; }
  BkPosRecord& PosRecord() { return m_pos; }

 protected:
  // The pixel coordinate of one rule against a length of the parent.
  static int PosCoord(const BkPosItem& item, int length);
  // Whether a child may receive the mouse at a point: visible with its ancestors, its own
  // disabled flag clear, the point inside.
  static bool IsEligible(CBkWnd* child, int x, int y);
  // The skin state: the state flags, 0x10 added when an ancestor is disabled.
  uint32_t SkinState();
  void InvalidateIfStateVisuals();
  // Out of the tab order it was given (while that order exists), and the pointer dropped: a
  // control given back to its creator (reset) or deleted stays in none. Release keeps it: a
  // container releases itself to rebuild its children.
  void LeaveTaborder();

  int m_key = 0;
  int m_parentKey = 0;
  HWND m_host = nullptr;
  HWND m_layer = nullptr;
  int m_id = 0;
  BkPosRecord m_pos{};
  RECT m_rect{};
  BkStyle m_style;
  uint32_t m_state = 0;
  INotify* m_owner = nullptr;
  int m_itemData = 0;
  bool m_focused = false;
  int m_space = 1;
  int m_acceptParent = 1;
  int m_hoverParent = 0;
  int m_taborder = 0;
  int m_focus = 1;
  int m_accept = 0;
  IBkTaborder* m_tabOrder = nullptr;
  HWND* m_toolTipWindow = nullptr;
  std::wstring m_toolTipText;
  // The tool this control added, kept here so that a layout asks the tool-tip window nothing
  // (its searches walk every tool): window, host and control of the tool, and its rectangle.
  // A copy has another address, so it owns no tool.
  HWND m_toolIn = nullptr;
  HWND m_toolHost = nullptr;
  const CBkWnd* m_toolOwner = nullptr;
  RECT m_toolRect{};
  int m_parentShown = 1;
  MemoryDc m_cache;
  bool m_dirty = true;
  bool m_moved = false;
  int m_skinOffsetY = 0;
  int m_skinHeight = 0;
  int m_effectActive = 0;
  std::unique_ptr<CBkEffectRenderer> m_effects;
  int m_drag = 0;
  IBkDropTarget* m_dropTarget = nullptr;
  int m_dragInner = 0;
};

// Host requests. Nothing happens unless the control and its ancestors are visible and the
// host window exists.
void InvalidateBkWnd(CBkWnd* control, const RECT* rect);
// The host's capture control, or null.
CBkWnd* GetHostCapture(CBkWnd* control);
void SetHostCapture(CBkWnd* control, CBkWnd* capture);
// Reads a position rule into the control's record; with loading 0 places it at once.
void ParsePosAttribute(const char* value, CBkWnd* control, int loading);
// Same, into a record only (for tests and callers that build records).
void ParsePosText(const char* value, BkPosRecord* record);
