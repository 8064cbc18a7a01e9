// A host of the page view (our stand-in for the embedded browser control): creates it in a
// parent, navigates it, gives access to its document, and turns its events into virtual
// slots that derived views fill. The host window is subclassed for the derived message map.
#pragma once

#include <windows.h>
#include <ole2.h>

#include "WString.h"
#include "pageview/PageView.h"
#include "winlayer/WindowObject.h"

class CWebBrowser : public wl::CWindowObject, public pv::IPageViewEvents {
 public:
  CWebBrowser() = default;
  ~CWebBrowser() override;

  // Creates the host window filling parent's client rectangle; null on failure.
  HWND Create(HWND parent);
  // Loads a template (a local path); the document's events are attached from here on.
  HRESULT Navigate(const CWString& url);
  pv::CDocument* GetDocument() const;
  HWND GetDocumentWindow() const { return m_view.GetDocumentWindow(); }
  pv::ElementPtr GetElementById(const CWString& id) const;
  pv::ElementPtr GetBody() const;
  // offsetLeft and offsetTop summed over the offsetParent chain.
  POINT GetElementOffset(const pv::ElementPtr& element) const;
  // Detaches the browser and document events.
  void Unadvise();
  // The drop target handed to the control (not owned; null revokes it).
  void SetDropTarget(IDropTarget* target);
  IDropTarget* GetDropTarget() const { return m_dropTarget; }
  pv::CPageView& PageView() { return m_view; }
  bool EventsAdvised() const { return m_documentEventsAdvised; }

  WL_BEGIN_MSG_MAP(CWebBrowser)
  WL_END_MSG_MAP()

 protected:
  // The event slots; the base does nothing.
  virtual void OnDocumentComplete(const CWString& url) {}
  virtual void OnDocKeyDown(const pv::CDomEvent& e) {}
  virtual void OnDocKeyUp(const pv::CDomEvent& e) {}
  virtual void OnDocMouseDown(const pv::CDomEvent& e) {}
  virtual void OnDocMouseUp(const pv::CDomEvent& e) {}
  virtual void OnDocMouseMove(const pv::CDomEvent& e) {}
  virtual bool OnDocSelectStart(const pv::CDomEvent& e) { return true; }
  virtual bool OnDocDblClick(const pv::CDomEvent& e) { return true; }
  // The UI handler's ShowContextMenu: E_NOTIMPL lets the control decide.
  virtual HRESULT OnShowContextMenu(POINT screen) { return E_NOTIMPL; }

 private:
  // pv::IPageViewEvents, routed to the slots while the events are advised.
  void OnDocumentComplete(pv::CPageView& view, const CWString& url) override;
  void OnKeyDown(const pv::CDomEvent& e) override;
  void OnKeyUp(const pv::CDomEvent& e) override;
  void OnMouseDown(const pv::CDomEvent& e) override;
  void OnMouseUp(const pv::CDomEvent& e) override;
  void OnMouseMove(const pv::CDomEvent& e) override;
  bool OnSelectStart(const pv::CDomEvent& e) override;
  bool OnDblClick(const pv::CDomEvent& e) override;
  HRESULT ShowContextMenu(POINT screenPoint) override;

  pv::CPageView m_view;
  IDropTarget* m_dropTarget = nullptr;
  bool m_browserEventsAdvised = false;
  bool m_documentEventsAdvised = false;
};
