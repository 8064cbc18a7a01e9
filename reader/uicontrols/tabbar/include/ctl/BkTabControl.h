#pragma once
// The tab control: a strip of tabs along the top or the left edge, each with an optional page
// read from its own layout file, optional fixed panels before ("front") and after ("backend")
// the tabs, two page buttons that appear when the tabs no longer fit at their smallest length,
// and a selection reported before and after each change.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bk/BkPanel.h"
#include "ctl/BkImageBtnWnd.h"
#include "glint/Xml.h"

// Notifications of the tab control: data = new index << 16 | old index (0xFFFF for none).
enum : uint32_t {
  BKN_TAB_SELCHANGING = 0x10000401,
  BKN_TAB_SELCHANGED = 0x10000402,
  BKN_TAB_CLICK = 513,
  BKN_TAB_DBLCLK = 515,
  BKN_TAB_RCLICK = 517,
};

class CBkTabControl;

// A tab's page ("tabitempanel").
class CBkTabItemPanel : public CBkDiv {
 public:
  CBkTabItemPanel() = default;
  ~CBkTabItemPanel() override;
  BOOL IsClass(const char* tag) override { return IsAttributeName("tabitempanel", tag); }
  const char* GetClass() override { return "tabitempanel"; }
  int Release() override;
  void Reset() override;
  CBkWnd* SetFocusChild(CBkWnd* control) override;

  void SetTabControl(CBkTabControl* control) { m_tabControl = control; }
  CBkTabControl* GetTabControl() const { return m_tabControl; }

 private:
  CBkTabControl* m_tabControl = nullptr;
};

// One tab ("tabitem"); the selected one carries the pressed bit.
class CBkTabItem : public CBkDiv {
 public:
  CBkTabItem() = default;
  ~CBkTabItem() override;
  BOOL IsClass(const char* tag) override { return IsAttributeName("tabitem", tag); }
  const char* GetClass() override { return "tabitem"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int OnMouseMove(UINT flags, int x, int y) override;
  int OnMouseEnter() override;
  int OnMouseLeave() override;
  int OnLButtonDown(UINT flags, int x, int y) override;
  int OnLButtonUp(UINT flags, int x, int y, int real) override;
  int OnLButtonDblClk(UINT flags, int x, int y) override;
  int OnRButtonUp(UINT flags, int x, int y, int real) override;
  int OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
  void PaintContent(HDC dc) override;
  void Reset() override;
  void SetHostHwnd(HWND host) override;
  void SetLayerHwnd(HWND layer) override;
  void SetDropTarget(IBkDropTarget* target) override;
  CBkWnd* SetFocusChild(CBkWnd* control) override;
  CBkWnd* FindChildById(int id) override;
  CBkWnd* ChildFromPoint(POINT* point, BOOL includeBackground) override;

  void SetPage(CBkTabItemPanel* page) { m_page = page; }
  CBkTabItemPanel* GetPage() const { return m_page; }
  int GetPushExtra() const { return m_pushExtra; }
  bool IsSelected() const { return (m_state & BKS_PRESSED) != 0; }

 private:
  void Notify(uint32_t code, int x, int y);

  int m_pushExtra = 0;
  CBkSkinBase* m_skin = nullptr;
  CBkTabItemPanel* m_page = nullptr;
};

class CBkTabControl : public CBkDiv, public INotify {
 public:
  enum TabAlign { kTop = 0, kLeft = 1 };
  enum PageAlign { kNone = 0, kAllFront = 1, kAllBackend = 2, kBothSides = 3 };

  CBkTabControl() = default;
  ~CBkTabControl() override;
  BOOL IsClass(const char* tag) override { return IsAttributeName("tabcontrol", tag); }
  const char* GetClass() override { return "tabcontrol"; }
  int Load(Glint::IXmlElement* element) override;
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int Release() override;
  int Move(WINDOWPOS* pos) override;
  void Reset() override;
  void OnCreated(HWND host) override;
  int Paint(HDC* dc) override;
  CBkWnd* FindChildById(int id) override;
  CBkWnd* ChildFromPoint(POINT* point, BOOL includeBackground) override;
  int CreateChildren(Glint::IXmlElement* first) override;
  // Hooks: nothing in the base.
  virtual void OnTabHook() {}
  virtual void OnSelChanged(int) {}
  // INotify: presses of tabs select them; double and right clicks go to the owner.
  int OnNotify(const BkNotifyRecord* record) override;

  // Selects tab n: the previous selection, or -1 (nothing done) outside the tab list.
  int SetCurSel(int n);
  int GetCurSel() const { return m_curSel; }
  // No tab selected: every page hidden, the current index -1 and the current page forgotten
  // (for an application that takes tabs out of the strip); nothing is reported.
  void ClearSelection() { DeselectAll(); }
  CBkTabItem* GetItem(int n) const;
  int GetItemCount() const { return static_cast<int>(m_tabs.size()); }
  int IndexOfTab(CBkWnd* tab) const;
  void RelayoutTabs();
  void EnsureVisible(int n);
  // The page of the tab's "file" (theme directory first); none when it cannot be read.
  void LoadTabPage(Glint::IXmlElement* tabElement, CBkTabItem* tab);
  // The tab length that fits the most tabs at or above the smallest length (see the notes).
  int FitTabLength(int usable) const;
  int GetStripSpace() const;

  // The application's access to the strip.
  std::vector<CBkTabItem*>& Tabs() { return m_tabs; }
  const std::vector<std::unique_ptr<Glint::IXmlElement>>& Templates() const { return m_templates; }
  CBkWnd* GetFront() const { return m_front; }
  CBkWnd* GetBackend() const { return m_backend; }
  CBkImageBtnWnd* GetPrevButton() const { return m_prev; }
  CBkImageBtnWnd* GetNextButton() const { return m_next; }
  CBkTabItemPanel* GetCurPage() const { return m_curPage; }
  int GetTabLength() const { return m_tabLength; }
  int GetFirstVisible() const { return m_first; }
  int GetVisibleCount() const { return m_visible; }
  bool PageButtonsShown() const { return m_pageButtonsShown; }

 private:
  void SetFront(CBkWnd* panel, Glint::IXmlElement* element);
  void SetBackend(CBkWnd* panel, Glint::IXmlElement* element);
  void CreatePageButtons();
  void ReleasePageButtons();
  // Places the buttons for the strip's usable length; the room they take.
  int PlacePageButtons(int usable);
  void ShowPageButtons(bool show);
  void PlacePage(CBkTabItemPanel* page);
  void DeselectAll();
  void Notify(uint32_t code, intptr_t data);
  void ForgetRunState();
  bool IsTop() const { return m_tabAlign == kTop; }

  // Attributes.
  int m_tabAlign = kTop;
  int m_pageAlign = kNone;
  int m_tabWidth = 1;
  int m_tabHeight = 1;
  int m_tabMinSize = 1;
  int m_tabMarginX = 0;
  int m_tabMarginY = 0;
  int m_tabPanelGap = 0;
  int m_tabStartPos = 0;
  int m_curSelAttr = -1;
  std::string m_prevSkin;
  std::string m_nextSkin;
  int m_pageWidth = 0;
  int m_pageHeight = 0;

  // Run-time state.
  std::vector<CBkTabItem*> m_tabs;
  int m_curSel = -1;
  CBkTabItemPanel* m_curPage = nullptr;
  CBkWnd* m_front = nullptr;
  CBkWnd* m_backend = nullptr;
  int m_frontExtent = 0;
  int m_backendExtent = 0;
  int m_backendMargin = 0;
  int m_backendMinSize = 0;
  int m_backendAutoHide = 0;
  CBkImageBtnWnd* m_prev = nullptr;
  CBkImageBtnWnd* m_next = nullptr;
  bool m_pageButtonsShown = false;
  int m_tabLength = 0;
  int m_first = 0;
  int m_visible = 0;
  std::vector<std::unique_ptr<Glint::IXmlElement>> m_templates;
};
