// What the user has selected: a run of text from one caret to another in reading order
// (across lines and pages), everything, or one picture of a page with its pixels once the
// text worker has read them (asked for when the picture is picked, so that a copy has them).
#pragma once

#include <memory>

#include "text/PageText.h"
#include "text/TextExtractor.h"

namespace pdfengine {

struct Caret {
  int page = -1;   // 0-based
  int index = 0;   // before this unit of the page's text

  bool operator==(const Caret& o) const { return page == o.page && index == o.index; }
  bool operator<(const Caret& o) const { return page < o.page || (page == o.page && index < o.index); }
};

class TextSelection {
 public:
  void Clear();
  // Text from the anchor to the focus; the focus follows the pointer.
  void Begin(Caret anchor);
  void Extend(Caret focus);
  void SelectAll();
  void SelectImage(int page, const ImagePlace& image);

  bool All() const { return m_all; }
  bool HasText() const { return m_all || (m_anchor.page >= 0 && !(m_anchor == m_focus)); }
  bool HasImage() const { return m_imagePage >= 0; }
  Caret First() const { return m_anchor < m_focus ? m_anchor : m_focus; }
  Caret Last() const { return m_anchor < m_focus ? m_focus : m_anchor; }
  // The selected units [from, to) of a page of that length; false when none are.
  bool RangeOn(int page, int length, int* from, int* to) const;
  int ImagePage() const { return m_imagePage; }
  const ImagePlace& Image() const { return m_image; }

  // The picked picture's pixels as the worker answered: taken only for the picture picked.
  void TakePixels(int page, int index, bool grabbed, std::shared_ptr<const ImagePixels> pixels);
  enum class Pixels { kNone, kComing, kHere, kFailed };
  Pixels PixelsState() const;
  const ImagePixels* ImagePixelsHere() const { return m_pixels.get(); }

 private:
  bool m_all = false;
  Caret m_anchor;
  Caret m_focus;
  int m_imagePage = -1;
  ImagePlace m_image;
  std::shared_ptr<const ImagePixels> m_pixels;
  bool m_pixelsFailed = false;
};

}  // namespace pdfengine
