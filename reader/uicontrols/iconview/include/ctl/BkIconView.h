#pragma once
// The icon view ("icon_view"): items in wrapping rows (the body is a divZ), a vertical scroll
// bar it makes itself, single or multiple selection by mouse and keys, items the owner may
// paint itself, and item templates chosen per item. The page thumbnails are one.
#include <windows.h>

#include <memory>
#include <vector>

#include "bk/BkPanel.h"
#include "ctl/BkDivs.h"

class CBkScroll;
namespace Glint {
class IXmlElement;
}

// What the view reports to its owner (x, y and data as each code says).
enum : uint32_t {
  BKN_ICON_SELCHANGED = 0x10000501,  // data: first selected
  BKN_ICON_HOVER = 0x10000502,       // data: item index
  BKN_ICON_LEAVE = 0x10000503,       // data: item index, or 0
  BKN_ICON_CUSTOMDRAW = 0x10000504,  // data: item index
  BKN_ICON_CLICK = 0x10000505,       // x, y; data: item under the point or -1
  BKN_ICON_RCLICK = 0x10000506,      // x, y; data: item under the point or -1
  BKN_ICON_DBLCLK = 0x10000507,      // x, y; data: item index
  BKN_ICON_KEYDOWN = 0x10000508,     // data: 13 or 46
};

// One item ("icon_item"): a div; its checked bit is its selected state.
class CBkIconItem : public CBkDiv {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("icon_item", tag); }
  const char* GetClass() override { return "icon_item"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int OnLButtonDblClk(UINT flags, int x, int y) override;
  void PaintContent(HDC dc) override;
  void Reset() override;
  CBkWnd* SetFocusChild(CBkWnd* control) override;
  void OnChildMouseEnter(CBkWnd* child, POINT point) override;
  void OnChildMouseLeave(CBkWnd* child, POINT point) override;
  // Also gives the state to every child that follows its parent's (accept_parent).
  void SetCheck(BOOL check) override;

  int GetCustomDraw() const { return m_customDraw; }

 private:
  void Tell(uint32_t code, int x, int y);
  int m_customDraw = 0;
};

class CBkIconBody : public CBkDivZ, public INotify {
 public:
  CBkIconBody();
  ~CBkIconBody() override;
  BOOL IsClass(const char* tag) override { return IsAttributeName("icon_body", tag); }
  const char* GetClass() override { return "icon_body"; }
  // Keeps its first child element as the item template (no children are made from the
  // layout) and, from an "icon_template" element right after it, the further templates.
  int Load(Glint::IXmlElement* element) override;
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int OnMouseMove(UINT flags, int x, int y) override;
  int OnMouseLeave() override;
  int OnLButtonDown(UINT flags, int x, int y) override;
  int OnLButtonUp(UINT flags, int x, int y, int real) override;
  int OnRButtonDown(UINT flags, int x, int y) override;
  int OnRButtonUp(UINT flags, int x, int y, int real) override;
  int OnMouseWheel(UINT flags, int delta, int x, int y) override;
  void PaintContent(HDC dc) override;
  int Move(WINDOWPOS* pos) override;
  void Reset() override;
  void SortChildren(IBkComparer* comparer) override;
  void OnChildMouseLeave(CBkWnd* child, POINT point) override;
  int OnNotify(const BkNotifyRecord* record) override;

  // An item from the item template (null when the template makes no icon item); the caller
  // makes the body its owner and places it.
  CBkIconItem* CreateItem();
  CBkIconItem* CreateItemFromElement(Glint::IXmlElement* element);
  size_t TemplateCount() const { return m_templates.size(); }
  Glint::IXmlElement* TemplateAt(size_t index) const;

  // The body owns the item from now on; index within 0..count.
  void InsertItemAt(int index, CBkWnd* item);
  // The item leaves the child list; the caller gives it back.
  CBkWnd* TakeItemAt(int index);

  // Selection, none of which notifies.
  BOOL SelectItem(int index, BOOL select);
  void ClearSelection();
  void SetSelection(const std::vector<int>& indexes);
  // From the anchor (the first selected, else the pressed item) to the clicked item.
  void SelectRange(int clicked);
  const std::vector<int>& Selection() const { return m_selection; }

  // The summed heights of the rows above item n's row.
  int GetItemTop(int n);
  // The vertical offset; relayout and redraw when it changed.
  void SetVerticalOffset(int offset);
  void UpdateContentHeight() { m_contentHeight = GetContentHeight(); }
  int StoredContentHeight() const { return m_contentHeight; }
  int GetScrollMarginV() const { return m_scrollMarginV; }
  int GetMultSelect() const { return m_multSelect; }
  // An item is under the point when one of its visible children is: its index, else -1.
  int ItemOnPoint(int x, int y);
  // The item whose rectangle holds the point (children not asked), -1.
  int ItemUnderPoint(int x, int y);
  void Tell(uint32_t code, int x, int y, intptr_t data);

 private:
  CBkIconItem* Prepare(CBkWnd* made, Glint::IXmlElement* element);

  std::unique_ptr<Glint::IXmlElement> m_template;
  std::vector<std::unique_ptr<Glint::IXmlElement>> m_templates;
  int m_multSelect = 0;
  std::vector<int> m_selection;  // in selection order; the first is the anchor
  int m_drawVisiblesBg = 0;
  int m_contentHeight = 0;
  int m_itemsBgGap = 0;
  int m_scrollMarginV = 0;
  int m_pending = 0;
  CBkSkinBase* m_itemsBgSkin = nullptr;
};

class CBkIconView : public CBkDiv, public INotify {
 public:
  CBkIconView() = default;
  ~CBkIconView() override;
  BOOL IsClass(const char* tag) override { return IsAttributeName("icon_view", tag); }
  const char* GetClass() override { return "icon_view"; }
  int Load(Glint::IXmlElement* element) override;
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int OnMouseLeave() override;
  int OnLButtonUp(UINT flags, int x, int y, int real) override;
  int OnMouseWheel(UINT flags, int delta, int x, int y) override;
  int OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
  int Move(WINDOWPOS* pos) override;
  int Release() override;
  void Reset() override;
  CBkWnd* SetFocusChild(CBkWnd* control) override;
  void OnChildCreated(Glint::IXmlElement* element, CBkWnd* control) override;

  // Item indexes are positions in the body's child list.
  virtual int AddItem(BOOL redraw, BOOL layout);
  virtual int AddItemFromTemplate(int templateIndex, BOOL redraw, BOOL layout);
  virtual int InsertItem(int index, BOOL update);
  virtual BOOL DeleteItem(int index);
  virtual int DeleteItems(int first, int last);
  virtual int ClearItems();
  virtual IBkWnd* GetItem(int index, int id);
  virtual BOOL SetItemData(int index, int data);
  virtual int GetItemData(int index);
  virtual RECT* GetItemRect(RECT* out, int index);
  virtual int GetItemCount();
  virtual int GetContentHeight();
  virtual int GetFirstSelected();
  // TRUE when the selection is empty.
  virtual BOOL GetSelection(std::vector<int>& out);
  virtual int GetSelectedCount();
  virtual BOOL IsItemSelected(int index);
  virtual BOOL SelectItem(int index, BOOL select);
  virtual void ClearSelection();
  virtual int SelectAll();
  virtual int ItemFromPoint(int x, int y);
  // Mode 0: value is a wide string compared with the item's first child's text; mode 1: value
  // is compared with its item data.
  virtual int FindItem(int mode, intptr_t value);
  virtual void SortItems(IBkComparer* comparer);

  void EnsureVisible(int index);
  void UpdateScrollBar(BOOL relayout);
  // Items in the first row; 0 when they all fit in one row.
  int GetItemsPerRow();
  BOOL IsItemFullyVisible(int index);

  int OnNotify(const BkNotifyRecord* record) override;

  CBkIconBody* GetBody() const { return m_body; }
  CBkScroll* GetScrollBar() const { return m_bar; }

 private:
  void CreateScrollBar();
  void SetBarPosition(int position);
  void RemoveItems(int first, int last);
  void Tell(uint32_t code, int x, int y, intptr_t data);

  int m_scrollOffset = 0;
  int m_timeLapse = 0;
  CBkIconBody* m_body = nullptr;
  CBkScroll* m_bar = nullptr;
};
