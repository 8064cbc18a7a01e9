#pragma once
// The header of a list: a row of columns above the rows. It marks the element the rows are
// sorted by with a sort-arrow skin, reports clicks on its elements, and lets the user drag
// column borders; the list then gives the same width to that cell of every row.
#include <windows.h>

#include "bk/BkPanel.h"
#include "ctl/BkDivs.h"

// Notifications of the header to its owner (the list).
enum : uint32_t {
  // data = column | element << 8 | sort state << 16, one byte each.
  BKN_LIST_HEADCLICK = 0x10000101,
  // data = new width << 16 | drag column.
  BKN_LIST_COLRESIZE = 0x10000107,
};

// One column ("list_col"): a div with the smallest width a border drag may give it.
class CBkListCol : public CBkDiv {
 public:
  CBkListCol() = default;
  BOOL IsClass(const char* tag) override { return IsAttributeName("list_col", tag); }
  const char* GetClass() override { return "list_col"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void Reset() override;
  // A new column with clones of every child; null when it cannot be made.
  IBkWnd* Clone() override;

  int GetMinWidth() const { return m_minWidth; }

 protected:
  CBkListCol(const CBkListCol& other);

 private:
  int m_minWidth = 0;
};

class CBkListHead : public CBkDivH {
 public:
  // A pointer this close to a column border is on it.
  static const int kBorderReach = 5;

  CBkListHead();
  BOOL IsClass(const char* tag) override { return IsAttributeName("list_head", tag); }
  const char* GetClass() override { return "list_head"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int OnMouseMove(UINT flags, int x, int y) override;
  int OnLButtonDown(UINT flags, int x, int y) override;
  int OnLButtonUp(UINT flags, int x, int y, int real) override;
  int OnSetCursor(HWND window) override;
  void Reset() override;
  int Paint(HDC* dc) override;
  void LayoutChildren() override;
  // Only "list_col" elements become children (columns), in document order.
  int CreateChildren(Glint::IXmlElement* first) override;

  // The width of a column placed by a "width" alone becomes max(width, 0) and the columns
  // from it on are placed again; other columns keep their width.
  void SetColumnWidth(int column, int width);
  // The sum of the columns' widths: a width alone counts as given, else the rectangle's.
  int GetContentWidth();
  void UpdateSortArrowRect();

  // The element clicked last (its item data holds its sort state), or null.
  CBkWnd* GetSortedElement() const;
  const RECT& GetArrowRect() const { return m_arrowRect; }
  bool IsOnBorder() const { return m_onBorder != 0; }
  bool IsDragging() const { return m_dragging != 0; }
  int GetDragColumn() const { return m_dragColumn; }

 private:
  // Whether the column's position is a width alone, so that a drag may change it.
  static bool HasSettableWidth(CBkWnd* column);
  void FindBorder(int x, int y);
  void EndDrag();

  int m_sortedKey = 0;  // the sorted element, by key: it may go with its column
  CBkSkinBase* m_arrowSkin = nullptr;
  RECT m_arrowRect{};
  int m_startWidth = 0;
  bool m_onBorder = false;
  int m_allowDrag = 0;
  int m_lastX = 0;
  int m_lastY = 0;
  int m_dragging = 0;
  int m_dragColumn = -1;
  int m_minWidth = 0;
  int m_pressX = 0;
  int m_pressY = 0;
  HCURSOR m_cursor = nullptr;
};
