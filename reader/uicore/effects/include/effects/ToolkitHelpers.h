#pragma once
// The helpers the reader calls on menus, trees, tool bars, memory images and popups, with
// stand-ins of the control classes they work on that the controls layer does not bring yet
// (keeping these fields and operations); the image button, the memory image and the tool bars
// (with their helpers) are real.
#include <windows.h>

#include <functional>
#include <vector>

#include "bk/BkPanel.h"
#include "bk/BkWnd.h"
#include "ctl/BkImageBtnWnd.h"
#include "ctl/BkMemoryImage.h"
#include "ctl/BkScroll.h"
#include "ctl/BkToolBar.h"
#include "ctl/BkTree.h"

// ---- menus

class CBkMenuItem : public CBkPanel {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("menuitem", tag); }
  const char* GetClass() override { return "menuitem"; }
};

class CBkMenuBody : public CBkPanel {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("menubody", tag); }
  const char* GetClass() override { return "menubody"; }
  // The item with that id unlinked, released and given back to its creator: 1, else 0.
  static int RemoveItem(int id, CBkMenuBody* body);
};

enum : UINT { BKMF_BYPOSITION = 0x400, BKMF_DISABLED = 2 };

class CBkMenu : public CBkPanel {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("menu", tag); }
  const char* GetClass() override { return "menu"; }
  ~CBkMenu() override;

  // Takes the body (null before the menu is built).
  void SetBody(CBkMenuBody* body);
  CBkMenuBody* GetBody() const { return m_body; }
  void SetWindow(HWND window) { m_window = window; }
  HWND GetWindow() const { return m_window; }
  void SetSize(SIZE size) { m_size = size; }

  static void GetMenuSize(CBkMenu* menu, SIZE* out);
  // By position with BKMF_BYPOSITION, else by id (depth-first); null when not a menu item.
  static CBkMenuItem* FindMenuItem(CBkMenu* menu, int idOrPosition, UINT flags);
  // -1 when not found; else 2 when the item was disabled before, 0 otherwise.
  static int EnableMenuItem(CBkMenu* menu, int idOrPosition, UINT flags);
  static IBkWnd* GetItemChildAt(CBkMenu* menu, int position, int index);
  static IBkWnd* GetItemFirstChild(CBkMenu* menu, int id);
  // -1 without a body, else RemoveItem.
  static int DeleteMenuItem(CBkMenu* menu, int id);

 private:
  CBkMenuBody* m_body = nullptr;
  HWND m_window = nullptr;
  SIZE m_size{};
};

// The popup at a point of its monitor, at its menu size (see effects/PopupPlacement.h).
void PlacePopupOnMonitor(POINT point, CBkMenu* popup, int alignment);

// ---- trees (the tree classes and the core's operations on them: ctl/BkTree.h)

// The reader's release of a catalog node's data (a stand-in that counts).
void ReleaseTreeNodeData(int itemData);
int ReleasedTreeNodeDataCount();

// Appends the index of every child visible with its ancestors.
void GetVisibleChildIndexes(CBkPanel* container, std::vector<int>* out);
