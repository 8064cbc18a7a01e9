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

// ---- trees

class CTreeBody;
class CBkTree;

// The caption text of a tree node (the controls layer's text control stands here).
class CTreeCaptionText : public CBkWnd {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("text", tag); }
  const char* GetClass() override { return "text"; }
  void SetText(const wchar_t* text) override { m_text = text ? text : L""; }
  const wchar_t* GetText() override { return m_text.c_str(); }

 private:
  std::wstring m_text;
};

// A control's height: its fixed height when its position is a size without "full" height,
// else its rectangle's height.
int BkControlHeight(CBkWnd* control);

class CTreeNode : public CBkPanel {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("treenode", tag); }
  const char* GetClass() override { return "treenode"; }

  // A child one level down; under an expanded node its row follows the node's whole subtree.
  static CTreeNode* InsertChild(CTreeNode* node);
  static CTreeNode* FindInSubtree(CTreeNode* node, const std::function<bool(CTreeNode*)>& match);
  // Depth-first: the callback gets each node's item data; child nodes released and recycled.
  static void DeleteSubtree(CTreeNode* node, void (*callback)(int itemData));
  // The caption's text control (the first child of the node's first child) gets the text as
  // caption and as tool tip; nothing when it is missing.
  static void SetCaptionToolTip(CTreeNode* node, const wchar_t* text);

  std::vector<CTreeNode*>& ChildNodes() { return m_childNodes; }
  int Level() const { return m_level; }
  CTreeNode* ParentNode() const { return m_parentNode; }
  bool IsExpanded() const { return m_expanded; }
  void SetExpanded(bool expanded) { m_expanded = expanded; }
  CBkWnd* Expander() const { return m_expander; }
  CTreeBody* Body() const { return m_body; }

 private:
  friend class CTreeBody;
  std::vector<CTreeNode*> m_childNodes;
  int m_level = 0;
  CTreeNode* m_parentNode = nullptr;
  bool m_expanded = false;
  CBkWnd* m_expander = nullptr;  // one of the node's own children
  CTreeBody* m_body = nullptr;
  CBkTree* m_tree = nullptr;
};

class CTreeBody : public CBkPanel {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("treebody", tag); }
  const char* GetClass() override { return "treebody"; }

  static CTreeNode* CreateNode(CTreeBody* body);
  static CTreeNode* AddRootNode(CTreeBody* body);
  static void InsertNodeAfter(CTreeBody* body, CTreeNode* after, CTreeNode* node);
  static void DeleteAllNodes(CTreeBody* body);

  std::vector<CTreeNode*>& Roots() { return m_roots; }
  std::vector<CTreeNode*>& Rows() { return m_rows; }
  void SetTree(CBkTree* tree) { m_tree = tree; }
  int Indent() const { return m_indent; }

 private:
  friend class CTreeNode;
  std::vector<CTreeNode*> m_roots;
  std::vector<CTreeNode*> m_rows;  // the shown nodes in order (not owned)
  CBkTree* m_tree = nullptr;
  int m_indent = 16;
};

class CBkTree : public CBkPanel {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("tree", tag); }
  const char* GetClass() override { return "tree"; }
  // Takes the body.
  void SetBody(CTreeBody* body);
  CTreeBody* GetBody() const { return m_body; }
  // Takes the vertical scroll bar.
  void SetVScroll(CBkScroll* bar);
  CBkScroll* GetVScroll() const { return m_vscroll; }
  // The first node, depth-first from the roots in order, that the catalog predicate accepts.
  static CTreeNode* FindNode(CBkTree* tree, const std::function<bool(CTreeNode*)>& match);
  // Whether the row lies in the body's shown extent (wholly, with `full`).
  static bool IsNodeVisible(int index, CTreeBody* body, int full);
  // The vertical bar from the rows' height against the body's: range, page, shown or hidden.
  static void UpdateScrollBars(CBkTree* tree, int flag);
  // Scrolls the row into view: its bottom to the body's bottom, or its top to the top when
  // the row fits in the first screen. Nothing without a shown bar or for a row wholly shown.
  static void EnsureNodeVisible(int index, CBkTree* tree);
  // Scroll bars recomputed, the body laid out and repainted, then the tree.
  static void Relayout(CBkTree* tree);
  // Every node deleted (their data released), the bar back at 0.
  static void DeleteAllNodes(CBkTree* tree);

 private:
  CTreeBody* m_body = nullptr;
  CBkScroll* m_vscroll = nullptr;
};

// The reader's release of a catalog node's data (a stand-in that counts).
void ReleaseTreeNodeData(int itemData);
int ReleasedTreeNodeDataCount();

// Appends the index of every child visible with its ancestors.
void GetVisibleChildIndexes(CBkPanel* container, std::vector<int>* out);
