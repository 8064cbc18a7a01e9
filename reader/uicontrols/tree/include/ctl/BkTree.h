#pragma once
// The tree ("tree"): an outline of nodes with children, expanded and collapsed by the user, one
// selected node, indentation by level and two scroll bars the tree makes itself. Its body
// ("tree_body") holds exactly the shown nodes as rows, in pre-order; nodes ("tree_node") come
// from the body's node template at run time.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZVPtr.h"
#include "bk/BkPanel.h"

class CBkScroll;
class CBkText;
class CCaptionMeasure;
class CBkImageWnd;
class CTreeBody;
class CBkTree;
namespace Glint {
class IXmlElement;
}

constexpr uint32_t BKN_TREE_SELCHANGED = 0x10000005;  // data: the selected node's item data, data2: the node

// A container laying its children out in both directions with two offsets; only the base of
// the tree's body.
class CBkDivVH : public CBkPanel {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("divVH", tag); }
  const char* GetClass() override { return "divVH"; }
  virtual void PlaceHorizontally() {}
  virtual void PlaceVertically() {}
};

class CTreeNode : public CBkDiv, public INotify {
 public:
  CTreeNode() = default;
  ~CTreeNode() override;
  BOOL IsClass(const char* tag) override { return IsAttributeName("tree_node", tag); }
  const char* GetClass() override { return "tree_node"; }
  int Load(Glint::IXmlElement* element) override;
  int OnMouseEnter() override;
  int OnMouseLeave() override;
  void Reset() override;
  CBkWnd* SetFocusChild(CBkWnd* control) override;
  int OnNotify(const BkNotifyRecord*) override { return 0; }
  // A row's height is part of the body's content height: a change of it drops the body's
  // kept content size.
  int Move(WINDOWPOS* pos) override;
  void SetPos(const BkPosRecord* record, BOOL redraw) override;

  void Expand();
  void Collapse();
  // The ancestors expanded from the root down.
  void ExpandAncestors();
  // Toggles when the point lies in the expander's rectangle, else selects with notification.
  void OnPress(int x, int y);
  int GetSubtreeHeight();
  // Captions not measured yet are measured with the measure when one is given.
  int GetSubtreeWidth(CCaptionMeasure* measure = nullptr);
  bool IsDescendantOf(const CTreeNode* node) const;

  // The core's tree building (a child one level down; under an expanded node its row follows
  // the node's whole shown subtree), search, deletion and caption text.
  static CTreeNode* InsertChild(CTreeNode* node);
  static CTreeNode* FindInSubtree(CTreeNode* node, const std::function<bool(CTreeNode*)>& match);
  static void DeleteSubtree(CTreeNode* node, void (*callback)(int itemData));
  static void SetCaptionToolTip(CTreeNode* node, const wchar_t* text);

  // The component object the node stands for (a catalog node's heading), held with a
  // reference of the node's own until the node is deleted; null for none.
  void SetObject(IZVInterface* object) { m_object = CZVPtr<IZVInterface>(object); }
  IZVInterface* GetObject() const { return m_object.p; }

  std::vector<CTreeNode*>& ChildNodes() { return m_childNodes; }
  int Level() const { return m_level; }
  CTreeNode* ParentNode() const { return m_parentNode; }
  bool IsExpanded() const { return m_expanded; }
  // The flag alone (no rows change).
  void SetExpanded(bool expanded);
  bool IsInserted() const { return m_inserted; }
  bool IsSelected() const { return m_selected; }
  CBkWnd* Expander() const;
  CBkText* Caption() const { return m_caption; }
  CTreeBody* Body() const { return m_body; }
  CBkTree* Tree() const { return m_tree; }
  // The tree and body a new node belongs to; whether it is a row.
  void Attach(CBkTree* tree, CTreeBody* body) {
    m_tree = tree;
    m_body = body;
  }
  void MarkInserted(bool inserted) { m_inserted = inserted; }
  // Caption and expander taken from the first child (as a load does).
  void AdoptParts();

 private:
  friend class CTreeBody;
  void InsertChildRows();
  // The rows of the shown subtree below the node, in pre-order.
  void CollectShownRows(std::vector<CTreeNode*>* out);
  void RemoveChildRows();
  // The last row of the node's shown subtree (the node itself when collapsed or childless).
  CTreeNode* LastShownRow();
  void ApplyCaptionColor(COLORREF color);
  // Whether the caption shows that colour already (a node without a caption always does).
  bool HasCaptionColor(COLORREF color) const;

  CBkTree* m_tree = nullptr;
  CTreeBody* m_body = nullptr;
  bool m_inserted = false;
  bool m_expanded = false;
  bool m_selected = false;
  std::vector<CTreeNode*> m_childNodes;
  CTreeNode* m_parentNode = nullptr;
  int m_level = 0;
  CZVPtr<IZVInterface> m_object;
  CBkWnd* m_expander = nullptr;  // child 1 of the node's first child
  CBkText* m_caption = nullptr;  // child 0 of the node's first child
  // The caption's width for that text: exact, or (measured among others) at most that much;
  // the widest of the group it was measured with (which `m_group` names, of that many nodes)
  // is that wide.
  bool m_measured = false;
  bool m_widthExact = false;
  unsigned m_group = 0;
  size_t m_groupSize = 0;
  std::wstring m_measuredText;
  int m_measuredWidth = 0;
};

class CTreeBody : public CBkDivVH, public INotify {
 public:
  CTreeBody();
  ~CTreeBody() override;
  BOOL IsClass(const char* tag) override { return IsAttributeName("tree_body", tag); }
  const char* GetClass() override { return "tree_body"; }
  // Keeps a copy of the first child element as the node template; makes no children.
  int Load(Glint::IXmlElement* element) override;
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int OnLButtonDown(UINT flags, int x, int y) override;
  int OnLButtonDblClk(UINT flags, int x, int y) override;
  int OnMouseWheel(UINT flags, int delta, int x, int y) override;
  int Release() override;
  int OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
  int Move(WINDOWPOS* pos) override;
  void Reset() override;
  void LayoutChildren() override;
  void LayoutChild(CBkWnd*) override {}
  void PlaceHorizontally() override;
  void PlaceVertically() override;
  int OnNotify(const BkNotifyRecord*) override { return 0; }

  void SelectNode(CTreeNode* node, BOOL notify);
  void SetVerticalOffset(int offset);
  void SetHorzOffset(int offset);
  // The shown nodes' height and widest extent, kept until the rows, a row's height, level or
  // caption, or the indent change (a step of a long tree asks for them several times).
  int GetContentHeight();
  int GetContentWidth();
  // Drops the kept content size (the tree's own changes call it).
  void ContentChanged() { m_contentHeight = m_contentWidth = -1; }
  // The first shown node whose rectangle holds the point.
  CTreeNode* NodeFromPoint(int x, int y);
  int RowIndex(CTreeNode* node);

  // The core's tree building.
  static CTreeNode* CreateNode(CTreeBody* body);
  static CTreeNode* AddRootNode(CTreeBody* body);
  static void InsertNodeAfter(CTreeBody* body, CTreeNode* after, CTreeNode* node);
  // The nodes as rows, in their order, right after `after` (at the end when it is no row).
  static void InsertNodesAfter(CTreeBody* body, CTreeNode* after,
                               const std::vector<CTreeNode*>& nodes);
  static void DeleteAllNodes(CTreeBody* body);

  std::vector<CTreeNode*>& Roots() { return m_roots; }
  // The rows (the child list) as nodes.
  std::vector<CTreeNode*> Rows() const;
  void SetTree(CBkTree* tree) { m_tree = tree; }
  CBkTree* Tree() const { return m_tree; }
  int Indent() const { return m_indent; }
  int VerticalOffset() const { return m_vOffset; }
  int HorzOffset() const { return m_hOffset; }
  CTreeNode* Selected() const { return m_selectedNode; }
  COLORREF TextSel() const { return m_crTextSel; }
  COLORREF TextNormal() const { return m_crTextNormal; }
  COLORREF TextHover() const { return m_crTextHover; }
  Glint::IXmlElement* Template() const { return m_template.get(); }
  // The node leaves the rows and the roots (also as pressed, hover or selected node).
  void ForgetRow(CTreeNode* node);

 private:
  friend class CTreeNode;
  int m_vOffset = 0;
  int m_hOffset = 0;
  int m_lastHChange = 0;
  CBkTree* m_tree = nullptr;
  std::unique_ptr<Glint::IXmlElement> m_template;
  int m_indent = 0;
  COLORREF m_crTextSel = 0;
  COLORREF m_crTextNormal = 0;
  COLORREF m_crTextHover = 0;
  std::vector<CTreeNode*> m_roots;
  CTreeNode* m_selectedNode = nullptr;
  // The node the last press landed on and whether it toggled it (for the double click).
  CTreeNode* m_pressNode = nullptr;
  bool m_pressToggled = false;
  int m_contentHeight = -1;  // -1: to be summed again
  int m_contentWidth = -1;
  unsigned m_lastGroup = 0;  // of captions measured together
};

class CBkTree : public CBkDiv, public INotify {
 public:
  CBkTree() = default;
  ~CBkTree() override;
  BOOL IsClass(const char* tag) override { return IsAttributeName("tree", tag); }
  const char* GetClass() override { return "tree"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
  int Move(WINDOWPOS* pos) override;
  int Release() override;
  void Reset() override;
  CBkWnd* SetFocusChild(CBkWnd* control) override;
  int CreateChildren(Glint::IXmlElement* first) override;
  int OnNotify(const BkNotifyRecord* record) override;

  // Takes the body (appended, the tree its tree).
  void SetBody(CTreeBody* body);
  CTreeBody* GetBody() const { return m_body; }
  // Takes the vertical bar (appended).
  void SetVScroll(CBkScroll* bar);
  CBkScroll* GetVScroll() const { return m_vbar; }
  CBkScroll* GetHScroll() const { return m_hbar; }

  void NotifySelChanged();
  void LineUp();
  void LineDown();
  void ScrollToRow(int row);

  static BOOL IsNodeVisible(int row, CTreeBody* body, BOOL fully);
  static void UpdateScrollBars(CBkTree* tree, BOOL relayout);
  static void ExpandToNode(CBkTree* tree, CTreeNode* node);
  // The core's operations: search, scrolling a row into view, relayout and clearing.
  static CTreeNode* FindNode(CBkTree* tree, const std::function<bool(CTreeNode*)>& match);
  static void EnsureNodeVisible(int index, CBkTree* tree);
  static int Relayout(CBkTree* tree);
  static void DeleteAllNodes(CBkTree* tree);

 private:
  CBkScroll* MakeBar(bool horizontal);

  CTreeBody* m_body = nullptr;
  CBkScroll* m_hbar = nullptr;
  CBkScroll* m_vbar = nullptr;
  std::string m_vscrollSkin;
  std::string m_hscrollSkin;
  int m_vTimeLapse = 0;
  int m_hTimeLapse = 0;
};

// A control's height: its fixed height when its position holds one value without "full"
// height, else its rectangle's height.
int BkControlHeight(CBkWnd* control);
// The heights of the first n children (all when n is negative or at least the count).
int GetChildrenHeight(CBkPanel* container, int n);
