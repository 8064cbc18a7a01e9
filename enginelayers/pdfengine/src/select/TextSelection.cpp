/*
 * Holds one selection at a time: every way of starting one goes through Clear first, so text,
 * everything and a picture never mix. Extend then moves only the focus, and RangeOn cuts the
 * ordered caret pair down to a single page.
 */
#include "select/TextSelection.h"

#include <algorithm>

namespace pdfengine {

void TextSelection::Clear() {
  m_all = false;
  m_anchor = m_focus = Caret();
  m_imagePage = -1;
  m_image = ImagePlace();
  m_pixels.reset();
  m_pixelsFailed = false;
}

void TextSelection::Begin(Caret anchor) {
  Clear();
  m_anchor = m_focus = anchor;
}

void TextSelection::Extend(Caret focus) {
  if (m_anchor.page < 0) return;
  m_focus = focus;
}

void TextSelection::SelectAll() {
  Clear();
  m_all = true;
}

void TextSelection::SelectImage(int page, const ImagePlace& image) {
  Clear();
  m_imagePage = page;
  m_image = image;
}

void TextSelection::TakePixels(int page, int index, bool grabbed, std::shared_ptr<const ImagePixels> pixels) {
  // The first answer for the picked picture settles it, failure included; later ones are dropped.
  if (page != m_imagePage || index != m_image.index || m_pixels || m_pixelsFailed) return;
  m_pixelsFailed = !grabbed || !pixels;
  if (!m_pixelsFailed) m_pixels = std::move(pixels);
}

TextSelection::Pixels TextSelection::PixelsState() const {
  if (m_imagePage < 0) return Pixels::kNone;
  if (m_pixels) return Pixels::kHere;
  return m_pixelsFailed ? Pixels::kFailed : Pixels::kComing;
}

bool TextSelection::RangeOn(int page, int length, int* from, int* to) const {
  if (m_all) {
    *from = 0;
    *to = length;
    return length > 0;
  }
  if (!HasText()) return false;
  // From page 2 index 40 to page 4 index 10: page 2 gives [40, length), page 3 all, page 4 [0,
  // 10).
  const Caret a = First(), b = Last();
  if (page < a.page || page > b.page) return false;
  *from = page == a.page ? std::min(a.index, length) : 0;
  *to = page == b.page ? std::min(b.index, length) : length;
  return *to > *from;
}

}  // namespace pdfengine
