// The layouts' rendering routines for each kind of page data: the stores' RenderSingle,
// RenderDouble and RenderPrintPage dispatch to them (a double dispatch on the store's kind).
// Implemented by the single-page and double-page layouts; called only by the page stores.
#pragma once

class CTxtLinePageData;
class CTxtFullPageData;

// The single-page layout's routines for each kind of page data.
class ISinglePageRender {
 public:
  virtual void ShowPage(int page, CTxtLinePageData& store) = 0;
  virtual void ShowPage(int page, CTxtFullPageData& store) = 0;
  // Adds a page's lines to the print content.
  virtual void AddPrintPage(int page, CTxtLinePageData& store) = 0;

 protected:
  ~ISinglePageRender() = default;
};

// The double-page layout's routines for each kind of page data.
class IDoublePageRender {
 public:
  virtual void ShowPage(int page, CTxtLinePageData& store) = 0;
  virtual void ShowPage(int page, CTxtFullPageData& store) = 0;

 protected:
  ~IDoublePageRender() = default;
};
