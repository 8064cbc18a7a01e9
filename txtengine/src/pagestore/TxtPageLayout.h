// What the page stores need of the page layout that owns them, and the layouts' rendering
// routines that the stores dispatch to by their kind of data.
#pragma once

#include <windows.h>

#include "WString.h"

class CTxtLinePageData;
class CTxtFullPageData;

class ITxtPageLayout {
 public:
  // Splits textOrPath (a file when fromFile) whose first character is the document's
  // baseOffset; lastBlock when it runs to the end of the document.
  virtual void FireSplitPage(const CWString& textOrPath, int baseOffset, bool fromFile,
                             bool lastBlock) = 0;
  // The pages of a show request are there.
  virtual void RenderPages() = 0;
  // The pages of a print request are there.
  virtual void PrintPageDataReady() = 0;
  // Goes to the page of the pending offset once it is split; the offset is then none.
  virtual int ApplyPendingOffset() = 0;
  virtual void OnLayoutFinished() = 0;
  virtual void UpdateContentHeight() = 0;
  // The character offset waiting for the split, -1 for none.
  virtual int GetPendingOffset() const = 0;
  // The pending position takes this offset.
  virtual void SetPendingPositionOffset(int offset) = 0;
  // The view's whole decoded text.
  virtual CWString GetFullText() const = 0;
  // The view window, which receives MessageContinueSplit and MessageLayoutComplete.
  virtual HWND GetViewWindow() const = 0;

 protected:
  ~ITxtPageLayout() = default;
};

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
