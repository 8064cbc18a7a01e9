/*
 * Hosts a page view in a subclassed window and passes its events on to virtual slots. Create has
 * to come before Navigate, which fails while there is no host window. Two flags gate the events:
 * document completion passes once Create has run, while keys, mouse and selection wait for a first
 * Navigate. Unadvise closes both gates.
 */
#include "view/WebBrowser.h"

#include "TextPageLineRule.h"

CWebBrowser::~CWebBrowser() {
  // Derived parts are already destroyed here, so the sink is detached before the view goes down,
  // and the subclass is removed while the window still exists.
  Unadvise();
  if (m_hWnd) UnsubclassWindow();
  m_view.Destroy();
}

HWND CWebBrowser::Create(HWND parent) {
  if (m_hWnd || !parent) return nullptr;
  m_view.SetLineRule(&TextPageLineRule());
  HWND host = m_view.Create(parent);
  if (!host) return nullptr;
  // A host that cannot be subclassed is destroyed again, so a null answer leaves no window behind.
  if (!SubclassWindow(host)) {
    m_view.Destroy();
    return nullptr;
  }
  m_view.SetEventSink(this);
  m_browserEventsAdvised = true;
  return host;
}

HRESULT CWebBrowser::Navigate(const CWString& url) {
  if (!m_view.GetHostWindow()) return E_FAIL;
  // Every navigation keeps the events attached, however often the view changes template.
  m_view.SetEventSink(this);
  m_browserEventsAdvised = true;
  m_documentEventsAdvised = true;
  return m_view.Navigate(url.GetString());
}

pv::CDocument* CWebBrowser::GetDocument() const {
  return m_view.GetHostWindow() ? m_view.GetDocument() : nullptr;
}

pv::ElementPtr CWebBrowser::GetElementById(const CWString& id) const {
  pv::CDocument* doc = GetDocument();
  return doc ? doc->GetElementById(id.GetString()) : nullptr;
}

pv::ElementPtr CWebBrowser::GetBody() const {
  pv::CDocument* doc = GetDocument();
  return doc ? doc->GetBody() : nullptr;
}

POINT CWebBrowser::GetElementOffset(const pv::ElementPtr& element) const {
  POINT p = {0, 0};
  // An element at (5, 10) in an offset parent at (20, 30) that has no further parent gives (25,
  // 40); a null element gives (0, 0).
  for (pv::ElementPtr e = element; e; e = e->GetOffsetParent()) {
    p.x += e->GetOffsetLeft();
    p.y += e->GetOffsetTop();
  }
  return p;
}

void CWebBrowser::Unadvise() {
  if (m_browserEventsAdvised || m_documentEventsAdvised) {
    // A sink that someone else has set through PageView() stays in place.
    if (m_view.GetEventSink() == this) m_view.SetEventSink(nullptr);
  }
  m_browserEventsAdvised = false;
  m_documentEventsAdvised = false;
}

void CWebBrowser::SetDropTarget(IDropTarget* target) {
  m_dropTarget = target;
  if (m_view.GetHostWindow()) m_view.SetDropTarget(target);
}

void CWebBrowser::OnDocumentComplete(pv::CPageView&, const CWString& url) {
  if (m_browserEventsAdvised) OnDocumentComplete(url);
}
void CWebBrowser::OnKeyDown(const pv::CDomEvent& e) {
  if (m_documentEventsAdvised) OnDocKeyDown(e);
}
void CWebBrowser::OnKeyUp(const pv::CDomEvent& e) {
  if (m_documentEventsAdvised) OnDocKeyUp(e);
}
void CWebBrowser::OnMouseDown(const pv::CDomEvent& e) {
  if (m_documentEventsAdvised) OnDocMouseDown(e);
}
void CWebBrowser::OnMouseUp(const pv::CDomEvent& e) {
  if (m_documentEventsAdvised) OnDocMouseUp(e);
}
void CWebBrowser::OnMouseMove(const pv::CDomEvent& e) {
  if (m_documentEventsAdvised) OnDocMouseMove(e);
}
bool CWebBrowser::OnSelectStart(const pv::CDomEvent& e) {
  // Without advised events the answer is true, the same as the base slot gives.
  return m_documentEventsAdvised ? OnDocSelectStart(e) : true;
}
bool CWebBrowser::OnDblClick(const pv::CDomEvent& e) {
  return m_documentEventsAdvised ? OnDocDblClick(e) : true;
}
HRESULT CWebBrowser::ShowContextMenu(POINT screenPoint) { return OnShowContextMenu(screenPoint); }
