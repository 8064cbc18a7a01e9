#pragma once
// The list ("list"): rows built from one row template, stacked in its body ("list_body"),
// selected by mouse and keys, scrolled by two bars it makes itself (the horizontal one with a
// header), rows dragged inside the program and outside data dropped on it. Everything is
// reported to the owner with the list as sender.
#include <windows.h>

#include <memory>
#include <vector>

#include "bk/BkPanel.h"
#include "ctl/BkDivs.h"

class CBkListHead;
class CBkScroll;
namespace Glint {
class IXmlElement;
}

// What the list reports (x, y and data as each code says; row data keep the row in the high
// 16 bits, so rows from 256 on are told apart).
enum : uint32_t {
  BKN_LIST_SELCHANGED = 0x10000102,  // data: last selected (arrow keys: the new row)
  BKN_LIST_DBLCLK = 0x10000103,      // data: last selected
  BKN_LIST_KEYDOWN = 0x10000109,     // data: 13, 46 or 113
  BKN_LIST_ITEMHOVER = 0x1000010a,   // data: row << 16 | element << 8 | column
  BKN_LIST_ITEMLEAVE = 0x1000010b,   // data: row << 16 | column; -1 for the body
  BKN_LIST_SELTOGGLED = 0x1000010e,  // data: the row
  BKN_LIST_SELEMPTY = 0x1000010f,
};

// What the application fills and asks a list through; rows are indexes in the body's row list.
class IBkList {
 public:
  virtual int AddRow() = 0;
  virtual int InsertRow(int index) = 0;
  virtual BOOL SetItemText(int row, int column, int n, const wchar_t* text) = 0;
  virtual const wchar_t* GetItemText(int row, int column, int n) = 0;
  virtual BOOL SetRowData(int row, int data) = 0;
  virtual int GetRowData(int row) = 0;
  virtual void ClearSelection() = 0;
  virtual BOOL SelectRow(int row, BOOL select) = 0;
  virtual BOOL IsRowSelected(int row) = 0;
  virtual int GetLastSelected() = 0;
  virtual BOOL SetSelection(const std::vector<int>& rows) = 0;
  virtual BOOL GetSelection(std::vector<int>& out) = 0;
  virtual void SelectAll() = 0;
  virtual BOOL DeleteRow(int row) = 0;
  virtual BOOL DeleteAllRows() = 0;
  virtual int GetRowCount() = 0;
  virtual int GetSelectedCount() = 0;
  virtual IBkWnd* GetItem(int row, int column, int n) = 0;
  virtual BOOL MoveRow(int from, int before) = 0;
  virtual int GetTotalHeight() = 0;
  virtual int GetColumnCount() = 0;
  virtual IBkWnd* GetHeadItem(int column, int n) = 0;
  virtual BOOL SetRowTextOption(int row, int value) = 0;
  virtual void SetColumnWidth(int column, int width) = 0;
  virtual void SortRows(IBkComparer* comparer) = 0;
  virtual BOOL MoveRowAndSelect(int from, int to) = 0;

 protected:
  ~IBkList() = default;
};

class CBkListBody;

// A row ("list_row"): its children are the cells, each cell holds the row's elements.
class CBkListRow : public CBkDivH {
 public:
  CBkListRow();
  BOOL IsClass(const char* tag) override { return IsAttributeName("list_row", tag); }
  const char* GetClass() override { return "list_row"; }
  int Load(Glint::IXmlElement* element) override;
  int OnMouseEnter() override;
  int OnMouseLeave() override;
  BOOL HasStateVisuals() override { return 1; }
  void Reset() override;
  int Release() override;
  void OnChildMouseEnter(CBkWnd* child, POINT point) override;
  void OnChildMouseLeave(CBkWnd* child, POINT point) override;

  void SetBody(CBkListBody* body) { m_body = body; }
  // A cell placed by a width alone gets max(width, 0) and is placed again.
  void SetCellWidth(int column, int width);
  // Every text control of the row, in nested containers too.
  void ApplyTextColor(COLORREF color);
  void ApplyTextOption(int value);
  CBkWnd* GetHoverButton() const { return m_hoverButton; }

 private:
  void Tell(uint32_t code, intptr_t data);
  CBkListBody* m_body = nullptr;
  CBkWnd* m_hoverButton = nullptr;
};

class CBkListBody : public CBkDivV, public INotify {
 public:
  CBkListBody();
  ~CBkListBody() override;
  BOOL IsClass(const char* tag) override { return IsAttributeName("list_body", tag); }
  const char* GetClass() override { return "list_body"; }
  // Keeps the first child element as the row template; no children come from the layout.
  int Load(Glint::IXmlElement* element) override;
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int OnMouseMove(UINT flags, int x, int y) override;
  int OnMouseLeave() override;
  int OnLButtonDown(UINT flags, int x, int y) override;
  int OnLButtonUp(UINT flags, int x, int y, int real) override;
  int OnLButtonDblClk(UINT flags, int x, int y) override;
  int OnRButtonDown(UINT flags, int x, int y) override;
  int OnRButtonUp(UINT flags, int x, int y, int real) override;
  int OnMouseWheel(UINT flags, int delta, int x, int y) override;
  int OnKeyDown(UINT, UINT, UINT) override { return 0; }
  int Move(WINDOWPOS* pos) override;
  void Reset() override;
  CBkWnd* SetFocusChild(CBkWnd* control) override;
  void SortChildren(IBkComparer* comparer) override;
  void OnChildMouseLeave(CBkWnd* child, POINT point) override;
  int OnNotify(const BkNotifyRecord* record) override;

  // A row from the template (null when it makes no row); not yet in the list.
  CBkListRow* CreateRow();
  void AppendRow(CBkListRow* row);
  void InsertRowAt(int index, CBkListRow* row);
  CBkListRow* GetRow(int row);
  int GetRowCount() const { return static_cast<int>(m_children.size()); }

  BOOL SelectRow(int row, BOOL select);
  void ClearSelection();
  void SetSelection(const std::vector<int>& rows);
  const std::vector<int>& Selection() const { return m_selection; }
  int GetLastSelected() const { return m_selection.empty() ? -1 : m_selection.back(); }
  void SelectAllRows();

  BOOL DeleteRow(int row);
  BOOL DeleteAllRows();
  BOOL MoveRow(int from, int before);
  BOOL MoveRowAndSelect(int from, int to);
  // Shifts the selection for a row inserted at index.
  void OnRowInserted(int index);

  int GetContentHeight();
  // The summed heights of the first n rows (all when n < 0 or n >= count).
  int GetRowsHeight(int n);
  void SetVerticalOffset(int offset);
  void SetRowsHorzOffset(int offset);
  void SetColumnWidth(int column, int width);
  const std::vector<int>& ColumnWidths() const { return m_columnWidths; }
  int GetHoverButtonId() const { return m_hoverButtonId; }
  COLORREF TextSel() const { return m_crTextSel; }
  COLORREF TextNormal() const { return m_crTextNormal; }
  COLORREF TextHover() const { return m_crTextHover; }
  int GetMultSelect() const { return m_multSelect; }
  void SetEditing(int editing) { m_editing = editing; }
  // The first visible row whose rectangle holds the point, -1.
  int RowAt(int x, int y) { return ChildIndexFromPoint(x, y); }
  void Tell(uint32_t code, int x, int y, intptr_t data);

 private:
  void Unselect(int row);
  void ShiftSelection(int removed);
  CBkListRow* TakeRow(int index);

  std::unique_ptr<Glint::IXmlElement> m_template;
  std::vector<int> m_selection;  // in selection order: the first is the anchor
  std::vector<int> m_columnWidths;
  COLORREF m_crTextSel = 0;
  COLORREF m_crTextNormal = 0;
  COLORREF m_crTextHover = 0;
  int m_pressedRow = -1;
  int m_pending = 0;
  POINT m_press{};
  int m_multSelect = 0;
  int m_navigator = 0;
  int m_hoverButtonId = -1;
  int m_editing = 0;
};

class CBkList : public CBkDiv, public IBkList, public INotify {
 public:
  CBkList() = default;
  ~CBkList() override;
  BOOL IsClass(const char* tag) override { return IsAttributeName("list", tag); }
  const char* GetClass() override { return "list"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int OnLButtonUp(UINT flags, int x, int y, int real) override;
  int OnLButtonDblClk(UINT flags, int x, int y) override;
  int OnMouseWheel(UINT flags, int delta, int x, int y) override;
  int OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
  int Move(WINDOWPOS* pos) override;
  int Release() override;
  void Reset() override;
  CBkWnd* SetFocusChild(CBkWnd* control) override;
  int CreateChildren(Glint::IXmlElement* first) override;
  HRESULT QueryAccept(int x, int y, int* accept) override;
  HRESULT DragOver(int x, int y, int* effect) override;
  HRESULT Drop(DWORD keys, int x, int y, int* effect) override;
  HRESULT DragLeave() override;

  // IBkList
  int AddRow() override;
  int InsertRow(int index) override;
  BOOL SetItemText(int row, int column, int n, const wchar_t* text) override;
  const wchar_t* GetItemText(int row, int column, int n) override;
  BOOL SetRowData(int row, int data) override;
  int GetRowData(int row) override;
  void ClearSelection() override;
  BOOL SelectRow(int row, BOOL select) override;
  BOOL IsRowSelected(int row) override;
  int GetLastSelected() override;
  BOOL SetSelection(const std::vector<int>& rows) override;
  BOOL GetSelection(std::vector<int>& out) override;
  void SelectAll() override;
  BOOL DeleteRow(int row) override;
  BOOL DeleteAllRows() override;
  int GetRowCount() override;
  int GetSelectedCount() override;
  IBkWnd* GetItem(int row, int column, int n) override;
  BOOL MoveRow(int from, int before) override;
  int GetTotalHeight() override;
  int GetColumnCount() override;
  IBkWnd* GetHeadItem(int column, int n) override;
  BOOL SetRowTextOption(int row, int value) override;
  void SetColumnWidth(int column, int width) override;
  void SortRows(IBkComparer* comparer) override;
  BOOL MoveRowAndSelect(int from, int to) override;

  // Own operations.
  virtual RECT* GetRowRect(RECT* out, int row);
  virtual int RowFromPoint(int x, int y);
  // Mode 0: value is a wide string compared with the first element of every cell; mode 1:
  // value is compared with the row data.
  virtual int FindRow(int mode, intptr_t value);
  virtual CBkListRow* GetRow(int row);

  void EnsureVisible(int row);
  BOOL IsRowFullyVisible(int row);
  void UpdateScrollBars();

  int OnNotify(const BkNotifyRecord* record) override;

  CBkListHead* GetHead() const { return m_head; }
  CBkListBody* GetBody() const { return m_body; }
  CBkScroll* GetVScroll() const { return m_vbar; }
  CBkScroll* GetHScroll() const { return m_hbar; }

 private:
  CBkScroll* MakeBar(int horizontal);
  void SetVBarPosition(int position);
  void ScrollToRow(int row);
  CBkWnd* FocusTarget();

  CBkListHead* m_head = nullptr;
  CBkListBody* m_body = nullptr;
  CBkScroll* m_hbar = nullptr;
  CBkScroll* m_vbar = nullptr;
  int m_vTimeLapse = 0;
  int m_hTimeLapse = 0;
  int m_focusKey = 0;  // the descendant that asked for the focus, by key
};
