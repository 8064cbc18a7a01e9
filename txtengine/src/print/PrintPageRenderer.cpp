/*
 * Draws print content by writing it into the elements of a page view's document and rendering that
 * view to a DC. FillPage must come first; RenderPage or RenderThumbnail then sets the body's zoom
 * and margins for its target and draws whatever the document holds. Both share the one view, so
 * each sets the body layout anew before it renders. Elements the document lacks are skipped.
 */
#include "print/PrintPageRenderer.h"

#include <string>

#include "kit/Gdi.h"
#include "pageview/PageDocument.h"
#include "pageview/PageElement.h"

// Null when the view has no document or the document has no such element; callers test for it.
pv::ElementPtr CPrintPageRenderer::Element(const wchar_t* id) const {
  pv::CDocument* doc = m_view.GetDocument();
  return doc ? doc->GetElementById(id) : nullptr;
}

void CPrintPageRenderer::ApplyPrintStyles(const TxtPrintContentRecord& content) {
  if (pv::ElementPtr e = Element(L"content")) {
    e->Style().SetCssText(content.contentStyle.GetString());
    // The fixed template size is set after the style text so that it prevails; the geometry's zoom
    // and margins are computed for exactly this size.
    e->Style().SetHeight(PrintPageHeight);
    e->Style().SetWidth(PrintPageWidth);
  }
  if (pv::ElementPtr e = Element(L"posDiv")) e->Style().SetCssText(content.containerStyle.GetString());
  if (pv::ElementPtr e = Element(L"DivBG1")) {
    e->Style().SetCssText(content.backgroundStyle.GetString());
    // Set after the record's style, so its background colour or image is not printed.
    e->Style().SetBackground(L"none");
    e->Style().SetBackgroundImage(L"none");
  }
  // The table refers to the record's strings without copying them, which holds because content
  // outlives this call.
  const struct {
    const wchar_t* id;
    const CWString& css;
  } rest[] = {{L"Div1", content.pageStyle},
              {L"DivContent1", content.contentTextStyle},
              {L"DivPage1", content.labelStyle}};
  for (const auto& r : rest)
    if (pv::ElementPtr e = Element(r.id)) e->Style().SetCssText(r.css.GetString());
}

pv::ElementPtr CPrintPageRenderer::GetLineElement(int index) {
  pv::ElementPtr parent = Element(L"DivContent1");
  if (!parent) return nullptr;
  std::wstring id = std::wstring(parent->GetId().GetString()) + std::to_wstring(index);
  if (pv::ElementPtr line = Element(id.c_str())) return line;
  pv::ElementPtr line = m_view.GetDocument()->CreateElement(L"div");
  line->SetId(id.c_str());
  parent->AppendChild(line);
  return line;
}

void CPrintPageRenderer::FillPage(const TxtPrintContentRecord& content) {
  // Styles are applied once; later pages keep those of the record that was current then, and only
  // their text changes.
  if (m_applyStyles) {
    ApplyPrintStyles(content);
    m_applyStyles = false;
  }
  const int count = static_cast<int>(content.lines.size());
  for (int i = 0; i < count; ++i)
    if (pv::ElementPtr line = GetLineElement(i)) line->SetInnerText(content.lines[i].GetString());
  // Lines left over from a longer page are emptied.
  const int capacity = PrintLinesPerPage(content.textAreaHeight, content.lineHeight);
  for (int i = count; i < capacity; ++i)
    if (pv::ElementPtr line = GetLineElement(i)) line->SetInnerText(L"");
  if (pv::ElementPtr label = Element(L"DivPage1")) {
    label->Style().SetTextAlign(content.labelAlignment == 1   ? L"center"
                                : content.labelAlignment == 2 ? L"right"
                                                              : L"left");
    label->Style().SetColor(L"#b2b4c0");
    label->SetInnerText(content.label.GetString());
  }
}

// The margins are in template pixels, before the zoom. The layout stays on the body until the next
// call, so each render has to set its own.
void CPrintPageRenderer::SetBodyLayout(int zoomPercent, int left, int right, int top,
                                       int bottom) {
  pv::CDocument* doc = m_view.GetDocument();
  pv::ElementPtr body = doc ? doc->GetBody() : nullptr;
  if (!body) return;
  body->Style().SetZoom((std::to_wstring(zoomPercent) + L"%").c_str());
  body->Style().SetMarginLeft(left);
  body->Style().SetMarginRight(right);
  body->Style().SetMarginTop(top);
  body->Style().SetMarginBottom(bottom);
}

void CPrintPageRenderer::RenderPage(IPrintDevice& device) {
  PrintPageLayout layout = ComputePrintPageLayout(device.Caps());
  // Without a printable area nothing is drawn, yet the caller still ends the page, which comes out
  // empty.
  if (!layout.valid) return;
  SetBodyLayout(layout.zoomPercent, layout.marginX, layout.marginX, layout.marginY,
                layout.marginY);
  // The view lays itself out for the bounds at its zoom, as a window of that size would.
  RECT bounds = {0, 0, layout.viewWidth, layout.viewHeight};
  m_view.Render(device.Dc(), bounds, pv::kRenderNoSelection | pv::kRenderFromTop);
}

// The caller owns the bitmap; a size that is not positive gives null. At 32 bits per pixel rows
// need no padding, so width * height * 4 covers the whole bitmap, and the size_t cast keeps that
// product from overflowing an int.
HBITMAP CreateWhiteDib(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) memset(bits, 0xFF, static_cast<size_t>(width) * height * 4);
  return bitmap;
}

HBITMAP CPrintPageRenderer::RenderThumbnail(HDC dc, int width, int height) {
  if (!dc) return nullptr;
  // The page proportions come from the caps of the request's DC, the size from the caller.
  ThumbnailLayout layout = ComputeThumbnailLayout(printplace::ReadPrinterCaps(dc), width, height);
  if (!layout.valid) return nullptr;
  SetBodyLayout(layout.zoomPercent, layout.marginLeft, layout.marginRight, layout.marginTop,
                layout.marginBottom);
  // The drawing can be smaller than the thumbnail because the zoom is cut to a whole percentage.
  // It is rendered on its own bitmap and copied in at the offset: 196 pixels in a width of 200
  // land at 2, leaving a white edge on both sides.
  kit::CBitmap drawing(CreateWhiteDib(layout.drawWidth, layout.drawHeight));
  kit::CBitmap result(CreateWhiteDib(width, height));
  kit::CMemoryDC from(dc), to(dc);
  if (!drawing || !result || !from || !to) return nullptr;
  {
    // The inner scope selects both bitmaps out before the result is handed on and before the DCs
    // and the drawing are freed.
    kit::CSelect a(from.Get(), drawing.Get());
    kit::CSelect b(to.Get(), result.Get());
    RECT bounds = {0, 0, layout.drawWidth, layout.drawHeight};
    m_view.Render(from.Get(), bounds, pv::kRenderNoSelection | pv::kRenderFromTop);
    BitBlt(to.Get(), layout.offsetX, layout.offsetY, layout.drawWidth, layout.drawHeight,
           from.Get(), 0, 0, SRCCOPY);
  }
  // Ownership passes to the caller here; on the earlier failure return both bitmaps are freed by
  // their holders.
  return result.Release();
}
