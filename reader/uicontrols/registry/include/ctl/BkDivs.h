#pragma once
// The flow containers of the layouts: "divH" (children side by side, from the left or from the
// right), "divV" (children stacked, scrolled up by an offset) and "divZ" (rows of equal items
// that wrap, scrolled up by an offset). Each owns the visibility of the children it places:
// children past the far edge are hidden, not moved.
#include <windows.h>

#include "bk/BkPanel.h"

// Width and height a flow container counts for a child: the fixed size of a one-value
// position ("width"/"height", not "full"), else the size of its current rectangle.
int DeclaredWidth(CBkWnd* child);
int DeclaredHeight(CBkWnd* child);

class CBkDivH : public CBkPanel {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("divH", tag); }
  const char* GetClass() override { return "divH"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void Reset() override;
  int Move(WINDOWPOS* pos) override;
  void LayoutChildren() override;
  void LayoutChild(CBkWnd* child) override;
  // Lays out the child and every one after it; E_FAIL for a control that is not a child.
  virtual HRESULT LayoutFrom(CBkWnd* child);

  int GetRightAlign() const { return m_rightAlign; }
  // Pixels the content is scrolled to the left; shows at the next layout.
  int GetOffsetX() const { return m_offsetX; }
  void SetOffsetX(int offset) { m_offsetX = offset; }

 protected:
  int m_rightAlign = 0;
  int m_offsetX = 0;
};

class CBkDivV : public CBkPanel {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("divV", tag); }
  const char* GetClass() override { return "divV"; }
  void Reset() override;
  int Move(WINDOWPOS* pos) override;
  void LayoutChildren() override;
  void LayoutChild(CBkWnd* child) override;
  virtual HRESULT LayoutFrom(CBkWnd* child);

  // Pixels the content is scrolled up; shows at the next layout.
  int GetOffsetY() const { return m_offsetY; }
  void SetOffsetY(int offset) { m_offsetY = offset; }

 protected:
  int m_offsetY = 0;
};

class CBkDivZ : public CBkPanel {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("divZ", tag); }
  const char* GetClass() override { return "divZ"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void Reset() override;
  int Move(WINDOWPOS* pos) override;
  void LayoutChildren() override;
  void LayoutChild(CBkWnd* child) override;
  void DrawBackground(HDC* dc) override;
  virtual HRESULT LayoutFrom(CBkWnd* child);

  // Total height of the rows (the item offsets not counted).
  int GetContentHeight();

  int GetOffsetY() const { return m_offsetY; }
  void SetOffsetY(int offset) { m_offsetY = offset; }
  int GetItemsOffsetH() const { return m_itemsOffsetH; }
  int GetItemsOffsetV() const { return m_itemsOffsetV; }
  int GetScrollBg() const { return m_scrollBg; }

 protected:
  int m_offsetY = 0;
  int m_itemsOffsetH = 0;
  int m_itemsOffsetV = 0;
  int m_scrollBg = 0;
};
