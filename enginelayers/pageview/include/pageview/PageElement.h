#pragma once
// An element of a page document. Elements are shared references (ElementPtr); compare them
// with == for identity. An element keeps working after it left the document (or after its
// document was replaced by a new navigation): it then has no geometry and no text stream.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "WString.h"
#include "pageview/PageEvents.h"
#include "pageview/PageNode.h"
#include "pageview/PageStyle.h"

namespace pv {

class CDocument;
class CElement;
using ElementPtr = std::shared_ptr<CElement>;

class CElement : public detail::Node {
 public:
  CElement(std::shared_ptr<detail::DocLink> link, const wchar_t* tag);
  ~CElement() override;

  // "DIV", "BODY", "BR" ...: always upper case.
  CWString GetTagName() const { return CWString(m_tag.c_str()); }
  CWString GetId() const { return CWString(m_id.c_str()); }
  void SetId(const wchar_t* id);

  CStyle& Style() { return m_style; }
  const CStyle& Style() const { return m_style; }

  // Tree. AppendChild moves the child from where it was; an element cannot take itself or
  // one of its ancestors (E_INVALIDARG). RemoveNode(true) takes the element out with its
  // subtree; RemoveNode(false) puts its children in its place first (unwraps it).
  HRESULT AppendChild(const ElementPtr& child);
  HRESULT RemoveNode(bool withChildren);
  ElementPtr GetParentElement() const;
  std::vector<ElementPtr> GetChildElements() const;

  // Text. Setting innerText replaces the children by the text; "\r\n", "\r" and "\n" are line
  // breaks, blanks are kept as they are. Reading gives line and block breaks as "\r\n".
  CWString GetInnerText() const;
  void SetInnerText(const wchar_t* text);
  // Parses the markup (a small, tolerant HTML reader: elements, text, entities, <br>;
  // scripts, styles, objects and comments are dropped) into the children.
  void SetInnerHTML(const wchar_t* html);

  // Geometry in unzoomed document pixels (width and height include the padding).
  int GetOffsetLeft() const;   // relative to GetOffsetParent()
  int GetOffsetTop() const;
  int GetOffsetWidth() const;
  int GetOffsetHeight() const;
  // The nearest positioned ancestor, else the body; null for the body and detached elements.
  ElementPtr GetOffsetParent() const;

  // Scrolling (the body only; other elements read 0 and ignore writes). Values are unzoomed
  // pixels, clamped to the document; each change fires the body's onscroll later.
  int GetScrollLeft() const;
  int GetScrollTop() const;
  void SetScrollLeft(int x);
  void SetScrollTop(int y);

  // Handlers; they run before the document's own handler of the same event. An empty
  // function detaches.
  void SetOnMouseDown(DomEventHandler handler) { m_onMouseDown = std::move(handler); }
  void SetOnMouseUp(DomEventHandler handler) { m_onMouseUp = std::move(handler); }
  void SetOnScroll(DomEventHandler handler) { m_onScroll = std::move(handler); }  // body
  const DomEventHandler& GetOnMouseDown() const { return m_onMouseDown; }
  const DomEventHandler& GetOnMouseUp() const { return m_onMouseUp; }
  const DomEventHandler& GetOnScroll() const { return m_onScroll; }

  // ---- for the layer itself ----
  const std::wstring& Tag() const { return m_tag; }
  const std::wstring& Id() const { return m_id; }
  std::vector<std::shared_ptr<detail::Node>>& Children() { return m_children; }
  const std::vector<std::shared_ptr<detail::Node>>& Children() const { return m_children; }
  ElementPtr Self() { return std::static_pointer_cast<CElement>(shared_from_this()); }
  void StyleChanged();

  // Layout results (document pixels, border box), valid while layoutStamp is current.
  struct Box {
    RECT rect{};            // border box
    bool shown = false;     // laid out (not display:none, not inside one)
    bool clips = false;     // overflow:hidden
    bool positioned = false;
    bool back = false;       // background colour set
    COLORREF backColor = 0;
    std::wstring image;      // background image path
    bool repeat = true;
    std::wstring cursor;
    std::vector<int> lines;  // line boxes of the inline content directly inside
  };
  Box box;
  unsigned layoutStamp = 0;
  // Line break position of a <br> (line index, x), set by the layout.
  int brLine = -1;
  int brX = 0;

 private:
  std::wstring m_tag;
  std::wstring m_id;
  std::vector<std::shared_ptr<detail::Node>> m_children;
  CStyle m_style;
  DomEventHandler m_onMouseDown, m_onMouseUp, m_onScroll;
};

}  // namespace pv
