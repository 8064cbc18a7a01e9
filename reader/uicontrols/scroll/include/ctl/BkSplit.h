#pragma once
// The splitter ("split"): a left pane, a bar and a right pane. The bar can be dragged between
// two limits; its button collapses and restores the left pane.
#include <windows.h>

#include <cstdint>
#include <string>

#include "bk/BkPanel.h"

constexpr uint32_t BKN_SPLIT_COLLAPSE = 0x20000200;
constexpr uint32_t BKN_SPLIT_RESTORE = 0x20000201;

class CBkSplitLeft : public CBkDiv {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("split_left", tag); }
  const char* GetClass() override { return "split_left"; }
};

class CBkSplitRight : public CBkDiv {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("split_right", tag); }
  const char* GetClass() override { return "split_right"; }
};

// The bar: its first child is the collapse button, the second shows while collapsed, the third
// and fourth while expanded.
class CBkSplitMid : public CBkDiv {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("split_mid", tag); }
  const char* GetClass() override { return "split_mid"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void Reset() override;
  // 0 when the point is on the button (the first child), else -1.
  int ChildIndexFromPoint(int x, int y) override;
  bool HitButton(int x, int y) { return ChildIndexFromPoint(x, y) == 0; }
  void SetCollapsedLook(bool collapsed);
  bool Sizable() const { return m_sizewe != 0; }

 private:
  std::string m_skinRight;
  std::string m_skinLeft;
  std::wstring m_rightTip;
  std::wstring m_leftTip;
  int m_sizewe = 0;
};

class CBkSplit : public CBkDiv, public INotify {
 public:
  ~CBkSplit() override;
  BOOL IsClass(const char* tag) override { return IsAttributeName("split", tag); }
  const char* GetClass() override { return "split"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int OnMouseMove(UINT flags, int x, int y) override;
  int OnLButtonDown(UINT flags, int x, int y) override;
  int OnLButtonUp(UINT flags, int x, int y, int real) override;
  int Move(WINDOWPOS* pos) override;
  int Release() override;
  void Reset() override;
  int CreateChildren(Glint::IXmlElement* first) override;
  int OnNotify(const BkNotifyRecord* record) override;

  void Relayout();
  void InitialLayout();
  void Collapse();
  void Restore();

  CBkSplitLeft* LeftPane() const { return m_left; }
  CBkSplitMid* Bar() const { return m_mid; }
  CBkSplitRight* RightPane() const { return m_right; }
  bool Dragging() const { return m_dragging != 0; }
  int DraggedWidth() const { return m_draggedWidth; }
  int SavedWidth() const { return m_savedWidth; }
  // The bar's left edge relative to the splitter.
  int BarLeft() const;
  bool Collapsed() const;

 private:
  int BarWidth() const;
  // The largest bar position that keeps the bar inside the splitter.
  int BarLimit() const;
  void PlaceBar(int left);
  void Notify(uint32_t code, int x, int y);
  void EndDrag();
  void ClearParts() {
    m_left = nullptr;
    m_mid = nullptr;
    m_right = nullptr;
  }

  CBkSplitLeft* m_left = nullptr;
  CBkSplitMid* m_mid = nullptr;
  CBkSplitRight* m_right = nullptr;
  int m_leftMin = 0;
  int m_leftMax = 0;
  int m_splitWidth = 15;
  int m_defaultWidth = 0;
  int m_expand = 0;
  int m_draggedWidth = 0;
  int m_savedWidth = 0;
  int m_dragging = 0;
  POINT m_last{};
  int m_grab = 0;  // the pointer's distance from the bar's left edge when grabbed
};
