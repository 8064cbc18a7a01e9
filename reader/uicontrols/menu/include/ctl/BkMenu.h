#pragma once
// Popup menus: a menu ("menu", made by code) is a floating window whose body ("menu-body")
// stacks its items ("menu-item": item, separator or sub-menu entry). Sub-menus open and close
// on 300 ms timers of the host window; a click on an item climbs as BKN_MENU_COMMAND from the
// item through each body and menu (each menu hiding itself) to the top menu's owner.
#include <windows.h>

#include <memory>
#include <vector>

#include "bk/BkControlRef.h"
#include "ctl/BkDivs.h"
#include "ctl/BkFloatingWindow.h"
#include "glint/Xml.h"

class CBkMenu;
class CBkMenuBody;

// {code, x, y, sender, item id, 0}; the top menu's owner gets {code, 0, 0, the menu, id, 0}.
constexpr uint32_t BKN_MENU_COMMAND = 0x10000c01;
// Flags of the reader's menu helpers: find by position; disable.
enum : UINT { BKMF_BYPOSITION = 0x400, BKMF_DISABLED = 2 };

// Item types.
enum BkMenuItemType { BKMIT_ITEM = 1, BKMIT_SEPARATOR = 2, BKMIT_SUBMENU = 3 };

// Where the menus read the cursor (screen coordinates); tests put a point of their own.
typedef POINT (*BkMenuCursorSource)();
// Null puts GetCursorPos back; the previous source is returned.
BkMenuCursorSource SetMenuCursorSource(BkMenuCursorSource source);
POINT GetMenuCursorPos();

class CBkMenuItem : public CBkDiv, public INotify {
 public:
  // Timer offsets on the host window (ids: the item's address plus these).
  static const UINT kOpenTimer = 1;
  static const UINT kCloseTimer = 2;
  static const UINT kSubmenuDelayMs = 300;

  CBkMenuItem() = default;
  ~CBkMenuItem() override;

  BOOL IsClass(const char* tag) override { return IsAttributeName("menu-item", tag); }
  const char* GetClass() override { return "menu-item"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int OnMouseEnter() override;
  int OnMouseLeave() override;
  // No pressed look, no focus.
  int OnLButtonDown(UINT, int, int) override { return 0; }
  int OnLButtonUp(UINT flags, int x, int y, int real) override;
  int Release() override;
  void Reset() override;
  void OnChildCreated(Glint::IXmlElement* element, CBkWnd* control) override;
  // The bit on the item and on every child that follows its parent's state ("accept_parent").
  void SetCheck(BOOL check) override;
  void SetDisable(BOOL disable) override;
  // What a sub-menu reports, passed on unchanged to the body.
  int OnNotify(const BkNotifyRecord* record) override;

  // "text-margin-left" + "text-margin-right" + the caption width when the first child is a text.
  int GetTextWidth();
  // Starts the close timer of a shown sub-menu and clears the hover look (another item got
  // the pointer).
  void ClearSiblingHover();
  void OpenSubmenuTimer();
  void CloseSubmenuTimer();
  // Opens the sub-menu beside the item inside the item's monitor, or hides it.
  void ShowSubmenu(bool open);

  int GetType() const { return m_type; }
  void SetType(int type) { m_type = type; }
  CBkMenu* GetSubmenu() const { return m_submenu.Get(); }
  int GetSubmenuGap() const { return m_submenuGap; }
  int GetSubmenuGapY() const { return m_submenuGapY; }

 private:
  // Sets or clears state bits on the item and its state-following children.
  void SetStateBits(uint32_t bits, bool set);
  void StartTimer(UINT offset, void (CBkMenuItem::*tick)());
  void DropSubmenu();

  int m_type = BKMIT_ITEM;
  // Made by code, no child: released and deleted when it goes.
  CBkControlRef<CBkMenu> m_submenu;
  int m_textMarginLeft = 0;
  int m_textMarginRight = 0;
  int m_submenuGap = 2;
  int m_submenuGapY = 0;
};

class CBkMenuBody : public CBkDivV, public INotify {
 public:
  CBkMenuBody() = default;
  ~CBkMenuBody() override;

  BOOL IsClass(const char* tag) override { return IsAttributeName("menu-body", tag); }
  const char* GetClass() override { return "menu-body"; }
  int CreateChildren(Glint::IXmlElement* first) override;
  void Reset() override;
  // Only command records become commands: {BKN_MENU_COMMAND, 0, 0, the body, data, 0}.
  int OnNotify(const BkNotifyRecord* record) override;

  // A "menu-item" of that type from the registry, owned by the body's owner chain and
  // prepared like a child of the body, but neither loaded nor added; null when none is made.
  CBkMenuItem* CreateItem(int type);
  // The largest text width of the visible, enabled items, raised to the body's own width.
  int GetItemsWidth();
  // The sum of the items' heights, hidden ones included.
  int GetContentHeight();
  // Copies of the "menu-template" elements, in document order.
  const std::vector<std::unique_ptr<Glint::IXmlElement>>& Templates() const { return m_templates; }
  Glint::IXmlElement* Template(size_t index) const {
    return index < m_templates.size() ? m_templates[index].get() : nullptr;
  }

  // The reader's removal of an item by id (defined with its helpers in the core's effects
  // library): unlinked, released and given back; 1, else 0.
  static int RemoveItem(int id, CBkMenuBody* body);

 private:
  std::vector<std::unique_ptr<Glint::IXmlElement>> m_templates;
};

class CBkMenu : public CBkFloatingWindow, public INotify {
 public:
  CBkMenu();
  ~CBkMenu() override;

  BOOL IsClass(const char* tag) override { return IsAttributeName("menu", tag); }
  const char* GetClass() override { return "menu"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void Reset() override;
  int CreateChildren(Glint::IXmlElement* first) override;
  int OnShow(bool shown) override;
  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD dwMsgMapID = 0) override;
  // Hides the menu, then passes a command on to the owner as sent by the menu itself.
  int OnNotify(const BkNotifyRecord* record) override;
  // Menus are built again at every opening: a rebuild for the same parent keeps the native
  // window and its tool-tip window (hidden, emptied), as making them costs more than the rest
  // of an opening; another parent, or a layout that does not load, destroys them.
  void DestroyFloating() override;
  void SetFloatingParent(HWND parent) override;
  void OnLayoutCreated() override { m_loaded = true; }
  HWND CreateFromXml(const wchar_t* file, HWND parent);
  // Sub-menus: the tree is built at loading, the native window at the first showing
  // (EnsureWindow, owned by the given window when the build had none).
  void SetDeferWindow(bool defer) { m_deferWindow = defer; }
  void OnCreated(HWND host) override;
  HWND EnsureWindow(HWND owner);

  // A body made by code becomes the menu's body and last child.
  void SetBody(CBkMenuBody* body);
  CBkMenuBody* GetBody() const { return m_body; }
  // The item whose sub-menu this is (null for a top menu).
  CBkMenuItem* GetParentItem() const { return m_parentItem; }
  void SetParentItem(CBkMenuItem* item) { m_parentItem = item; }

  int GetMenuWidth();
  void GetMenuSize(int* width, int* height);
  static void GetMenuSize(CBkMenu* menu, SIZE* out);
  // Moves, sizes and shows the window without activating it; nothing without a window.
  void ShowAt(int x, int y, int width, int height);
  void HideSubmenus();

  int GetMarginTop() const { return m_marginTop; }
  int GetMarginBottom() const { return m_marginBottom; }
  int GetMarginLeft() const { return m_marginLeft; }
  int GetMarginRight() const { return m_marginRight; }
  int GetMaxWidth() const { return m_maxWidth; }

  // The reader's helpers (defined in the core's effects library): by position with
  // BKMF_BYPOSITION, else by id (depth-first); null when not a menu item.
  static CBkMenuItem* FindMenuItem(CBkMenu* menu, int idOrPosition, UINT flags);
  // -1 when not found; else 2 when the item was disabled before, 0 otherwise.
  static int EnableMenuItem(CBkMenu* menu, int idOrPosition, UINT flags);
  static IBkWnd* GetItemChildAt(CBkMenu* menu, int position, int index);
  static IBkWnd* GetItemFirstChild(CBkMenu* menu, int id);
  // -1 without a body, else CBkMenuBody::RemoveItem.
  static int DeleteMenuItem(CBkMenu* menu, int id);

 private:
  CBkMenuBody* m_body = nullptr;
  CBkMenuItem* m_parentItem = nullptr;
  int m_marginTop = 0;
  int m_marginBottom = 0;
  int m_marginLeft = 0;
  int m_marginRight = 0;
  int m_maxWidth = 0;
  // A kept window placed at the size it already has gets no WM_SIZE, yet its tree was built
  // again at the layout's size and items were added or deleted since: showing lays it out.
  void LayOutAtWindowSize();

  bool m_loaded = false;
  bool m_deferWindow = false;
};
