#pragma once
// A page document: the body element and its tree, the id index, the text stream, the
// selection and the layout. Made by CPageView::Navigate; one per loaded page.
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "WString.h"
#include "pageview/LineRule.h"
#include "pageview/PageElement.h"
#include "pageview/TextRange.h"

namespace pv {

namespace detail {
class Layout;
class DocHost;
class FontCache;
class ImageCache;
}  // namespace detail

class CDocument {
 public:
  CDocument();
  ~CDocument();
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  const CWString& GetUrl() const { return m_url; }
  ElementPtr GetBody() const { return m_body; }
  // The first element in document order with this id (case-sensitive), or null.
  ElementPtr GetElementById(const wchar_t* id) const;
  // Every element with this tag (case-insensitive) in document order.
  std::vector<ElementPtr> GetElementsByTagName(const wchar_t* tag) const;
  // A new element outside the tree ("div", "br", "span" ...).
  ElementPtr CreateElement(const wchar_t* tag);

  // A range over the body's text.
  RangePtr CreateBodyTextRange();
  // A range over the selection (collapsed at the start of the text when there is none).
  RangePtr CreateSelectionRange();
  bool HasSelection() const;
  void EmptySelection();

  // The body's zoom in percent (100 without one).
  int GetZoomPercent() const;

  // ---- for the layer itself ----
  void SetUrl(const CWString& url) { m_url = url; }
  void SetBody(const ElementPtr& body);
  const std::shared_ptr<detail::DocLink>& Link() const { return m_link; }
  void SetHost(detail::DocHost* host) { m_host = host; }
  detail::DocHost* Host() const { return m_host; }
  // The rule lines break by (null: nothing hangs past a line's end); the view's.
  void SetLineRule(const ILineRule* rule);
  const ILineRule* LineRule() const { return m_lineRule; }

  // Change notifications from nodes.
  void TreeChanged();     // elements or text added, removed or replaced
  void TextChanged();     // text changed in place (the tree is the same)
  void StyleChanged();    // geometry may change
  void PaintChanged();    // only the picture changes (highlights, selection)
  void Attach(detail::Node& node);   // a subtree joined the tree
  void Detach(detail::Node& node);   // a subtree left the tree
  void IdChanged(CElement& element, const std::wstring& oldId);

  // The text stream (rebuilt on demand).
  const std::vector<detail::Unit>& Units();
  const std::wstring& StreamText();       // one character per position, breaks as '\n'
  const std::wstring& StreamTextLower();  // the same, lower-cased
  unsigned StreamStamp() const { return m_streamStamp; }
  bool IsCurrent(const detail::Node& node);  // in the tree, with a current stream place

  // Layout for the view's viewport (unzoomed pixels); rebuilt on demand.
  detail::Layout& EnsureLayout();
  detail::Layout& EnsureLayout(int viewportWidth, int viewportHeight);
  unsigned LayoutStamp() const;
  detail::FontCache& Fonts() { return *m_fonts; }
  detail::ImageCache& Images() { return *m_images; }

  // Scrolling of the body (unzoomed pixels).
  int ScrollX() { ClampScroll(); return m_scrollX; }
  int ScrollY() { ClampScroll(); return m_scrollY; }
  void SetScroll(int x, int y);
  int ScrollXRaw() const { return m_scrollX; }
  int ScrollYRaw() const { return m_scrollY; }
  void ClampScroll();

  // Selection (native): stream positions; start == end means none.
  bool SelectionRange(int& start, int& end);
  void SetSelection(int start, int end);
  double Zoom() const;  // scale factor

 private:
  void BuildStream();
  bool Refresh(int viewportWidth, int viewportHeight);
  void ClampTo(const detail::Layout& layout);

  std::shared_ptr<detail::DocLink> m_link;
  CWString m_url;
  ElementPtr m_body;
  detail::DocHost* m_host = nullptr;
  const ILineRule* m_lineRule = nullptr;
  std::multimap<std::wstring, std::weak_ptr<CElement>> m_ids;

  std::vector<detail::Unit> m_units;
  std::wstring m_streamText, m_streamLower;
  bool m_lowerValid = false;
  bool m_streamValid = false;
  unsigned m_streamStamp = 1;

  std::unique_ptr<detail::Layout> m_layout;
  std::unique_ptr<detail::FontCache> m_fonts;
  std::unique_ptr<detail::ImageCache> m_images;
  bool m_layoutValid = false;

  int m_scrollX = 0, m_scrollY = 0;
  std::unique_ptr<CTextRange> m_selection;
};

}  // namespace pv
