#pragma once
// Tool bars: a container that lines its items up from one edge with a fixed spacing, skipping
// the items hidden through it, and the pin tool bar whose image buttons form a one-of-many
// selection (or a set of toggles) with its own notifications.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "bk/BkPanel.h"
#include "ctl/BkImageBtnWnd.h"

// Notifications of the pin tool bar: {code, x, y, the bar, visible index, 0}.
enum : uint32_t {
  BKN_TOOLBAR_ITEMSELECTED = 0x20000300,
  BKN_TOOLBAR_ITEMDESELECTED = 0x20000301,
  BKN_TOOLBAR_NOSELECTION = 0x20000302,
  BKN_TOOLBAR_MOUSELEAVE = 0x20000303,
  BKN_TOOLBAR_ITEMRECLICK = 0x20000304,
  BKN_TOOLBAR_CLICK = 514,
};

class IBkToolBar {
 public:
  // The item with that id (anywhere below the bar) shown or hidden; with relayout the bar lays
  // its items out again and redraws.
  virtual void ShowItem(int id, BOOL show, BOOL relayout) = 0;
  // Image buttons only: enabled or disabled.
  virtual void EnableItem(int id, BOOL enable) = 0;

 protected:
  ~IBkToolBar() = default;
};

class CBkToolBar : public CBkDiv, public IBkToolBar, public INotify {
 public:
  enum Alignment { kHorzLeft = 1, kHorzRight = 2, kVertTop = 3, kVertBottom = 4 };

  CBkToolBar() = default;
  ~CBkToolBar() override;
  BOOL IsClass(const char* tag) override { return IsAttributeName("toolbar", tag); }
  const char* GetClass() override { return "toolbar"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void Reset() override;
  void LayoutChildren() override;

  // IBkToolBar
  void ShowItem(int id, BOOL show, BOOL relayout) override;
  void EnableItem(int id, BOOL enable) override;
  // INotify: the items' reports stop here.
  int OnNotify(const BkNotifyRecord*) override { return 1; }

  bool IsItemHidden(CBkWnd* item) const;
  void UnhideItem(CBkWnd* item);
  int GetAlignment() const { return m_alignment; }
  int GetSpacing() const { return m_spacing; }

  // The reader's helpers. Whether the item is in the bar's hidden list (false without a bar).
  static bool IsItemHidden(CBkToolBar* bar, CBkWnd* item);
  // The n-th image button that is neither hidden nor disabled, or null.
  static CBkImageBtnWnd* GetEnabledItemAt(CBkToolBar* bar, int n);

 protected:
  int m_alignment = kHorzLeft;
  int m_spacing = 0;
  std::vector<IBkWnd*> m_hidden;
};

class CBkPinToolBar : public CBkToolBar {
 public:
  CBkPinToolBar() = default;
  ~CBkPinToolBar() override;
  BOOL IsClass(const char* tag) override { return IsAttributeName("pintoolbar", tag); }
  const char* GetClass() override { return "pintoolbar"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void Reset() override;
  int Release() override;
  int OnMouseLeave() override;
  // The buttons get no button-down: a click is a release over them.
  int OnLButtonDown(UINT, int, int) override { return 1; }
  int OnLButtonUp(UINT flags, int x, int y, int real) override;

  // A selection as if the button had been clicked, with its reports; the button's index among
  // the non-hidden image buttons (-1 for no button).
  int SelectItem(CBkImageBtnWnd* button, int x, int y);
  // The first non-hidden, enabled image button under the point, or null.
  CBkImageBtnWnd* HitItem(int x, int y);
  CBkWnd* GetSelected() const { return m_selected; }
  int GetNoTabSel() const { return m_noTabSel; }

  // The reader's helpers.
  static void SelectItem(CBkPinToolBar* bar, CBkImageBtnWnd* item, int x, int y);
  static void SelectItemAt(int n, CBkPinToolBar* bar);
  // The selected button's index among the non-hidden buttons, -1 without one.
  static int GetSelectedIndex(CBkPinToolBar* bar);

 private:
  void Notify(uint32_t code, int x, int y, int index);

  int m_noTabSel = 0;
  CBkWnd* m_selected = nullptr;
};
