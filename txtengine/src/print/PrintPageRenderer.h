// Draws print content with the hidden print view on the "print_single.htm" template: the
// lines go into "DivContent1", the label into "DivPage1", the reading view's styles onto the
// template once, and the page is drawn at the zoom and margins of PrintGeometry. A printed
// page is drawn straight onto the device (no page-sized bitmap at printer resolution); a
// preview is a 32-bpp DIB section.
#pragma once

#include "pageview/PageView.h"
#include "print/PrintJobRunner.h"

class CPrintPageRenderer : public IPrintPageRenderer {
 public:
  explicit CPrintPageRenderer(pv::CPageView& view) : m_view(view) {}

  void FillPage(const TxtPrintContentRecord& content) override;
  void RenderPage(IPrintDevice& device) override;
  HBITMAP RenderThumbnail(HDC dc, int width, int height) override;

  // Line element i of "DivContent1" (made when missing); null without the template.
  pv::ElementPtr GetLineElement(int index);

 private:
  void ApplyPrintStyles(const TxtPrintContentRecord& content);
  void SetBodyLayout(int zoomPercent, int left, int right, int top, int bottom);
  pv::ElementPtr Element(const wchar_t* id) const;

  pv::CPageView& m_view;
  bool m_applyStyles = true;  // the first content of a print view carries the styles
};

// A width x height 32-bpp top-down DIB section filled white; null for a size of 0.
HBITMAP CreateWhiteDib(int width, int height);
