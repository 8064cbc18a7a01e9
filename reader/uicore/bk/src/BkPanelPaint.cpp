// Painting of containers: the container, then its children from last to first (the first
// ends on top), optionally through an offscreen picture blended at a scale.
#include "bk/BkPanel.h"
#include "bk/Services.h"

int CBkPanel::PaintChildren(HDC drawing) {
  for (size_t i = m_children.size(); i-- > 0;) {
    CBkWnd* c = m_children[i];
    if (!c || !c->IsVisibleEx(TRUE)) continue;
    // The child narrows the clip of the DC it draws into: save and restore that same DC.
    kit::CRegion saved(::CreateRectRgn(0, 0, 0, 0));
    int had = ::GetClipRgn(drawing, saved.Get());
    HDC target = drawing;
    c->Paint(&target);
    ::SelectClipRgn(drawing, had == 1 ? saved.Get() : nullptr);
  }
  return 1;
}

int CBkPanel::Paint(HDC* given) {
  if (!given || !*given) return 0;
  int width = m_rect.right - m_rect.left;
  int height = m_rect.bottom - m_rect.top;
  if (!m_needScale || width <= 0 || height <= 0) {
    if (!CBkWnd::Paint(given)) return 0;
    if (!m_effects || m_effects->Empty()) PaintChildren(*given);
    return 1;
  }
  // Scaled: the subtree is drawn in host coordinates into a bitmap whose origin is the
  // container's top-left corner (the viewport moved by -left, -top), so the whole bitmap is the
  // container and the blend takes it from (0, 0).
  if (!::RectVisible(*given, &m_rect)) return 0;
  kit::CMemoryDC offscreen(*given);
  void* bits = nullptr;
  kit::CBitmap bitmap(CreateRectDib(m_rect, &bits));
  if (!offscreen || !bitmap) return 0;
  int result = 0;
  {
    kit::CSelect select(offscreen.Get(), bitmap.Get());
    ::SetBkMode(offscreen.Get(), TRANSPARENT);
    ::SetViewportOrgEx(offscreen.Get(), -m_rect.left, -m_rect.top, nullptr);
    HDC drawing = offscreen.Get();
    result = CBkWnd::Paint(&drawing);
    if (result) {
      if (!m_effects || m_effects->Empty()) PaintChildren(drawing);
      // Scales a theme gives (huge, negative, not a number) never overflow the target size.
      auto scaled = [](int length, float scale) {
        double v = static_cast<double>(length) * static_cast<double>(scale);
        return v > 0 && v < 1048576.0 ? static_cast<int>(v) : 0;
      };
      int w = scaled(width, m_scaleX);
      int h = scaled(height, m_scaleY);
      ::SetViewportOrgEx(offscreen.Get(), 0, 0, nullptr);
      BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
      if (w > 0 && h > 0)
        ::GdiAlphaBlend(*given, m_rect.left + (width - w) / 2, m_rect.top + (height - h) / 2, w, h,
                        offscreen.Get(), 0, 0, width, height, blend);
      result = 1;
    }
  }
  return result;
}
