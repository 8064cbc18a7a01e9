// Every visible control of the gallery painted, inside its own rectangle.
#include "GalleryCheck.h"

#include <cstdio>

#include "bk/BkPanel.h"
#include "bk/MemoryDc.h"

namespace {

// Each control is painted alone over two different blank colours, and the two results are compared
// pixel by pixel. A pixel still blank in both was not touched, one that agrees in both is opaque,
// and one that differs let the blank through. The walk goes from the root down, narrowing the
// visible part at each level, and opaque pixels in that part are looked up in the screenshot.
// Controls with a native window of their own are judged from the screenshot alone.
const DWORD kBlanks[2] = {0xFF00FF, 0x00FF01};

// Equal but for rounding: opaque fills through the alpha blend may differ by a unit or two.
bool Near(DWORD a, DWORD b) {
  for (int shift = 0; shift < 24; shift += 8) {
    int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    // Each colour byte may differ by 3: FF0000 and FC0003 are near, FF0000 and FB0000 are not. The
    // top byte is not compared.
    if (d > 3 || d < -3) return false;
  }
  return true;
}

class CControlChecker {
 public:
  CControlChecker(HWND window, POINT offset, const GalleryPicture& picture,
                  GalleryCheckResult* result)
      : m_window(window), m_offset(offset), m_picture(picture), m_result(result) {
    ::GetClientRect(window, &m_client);
    // The blanks have the size of the whole client area, not of one control, so that ink outside a
    // control's rectangle can be caught; they are reused for every control.
    for (MemoryDc& blank : m_blank) blank.Prepare(m_client, nullptr, false);
  }

  void Walk(CBkWnd* control, const RECT& clip) {
    if (!control || !control->IsVisibleEx(FALSE)) return;
    RECT shows;
    // A control at 80,0,150,40 in a parent that shows 0,0,100,100 keeps 80,0,100,40. If nothing is
    // left, its children are not visited either.
    if (!::IntersectRect(&shows, &control->Rect(), &clip)) return;
    Check(control, shows);
    if (auto* panel = dynamic_cast<CBkPanel*>(control))
      for (int i = 0; i < panel->GetChildCount(); ++i) Walk(panel->GetChildAt(i), shows);
  }
  const RECT& Client() const { return m_client; }

 private:
  void Fault(CBkWnd* control, const char* what) {
    const RECT& r = control->Rect();
    std::string path;
    control->GetIdPath(path);
    char line[256];
    std::snprintf(line, sizeof(line), "%s id %d (path %s) at %ld,%ld,%ld,%ld: %s",
                  control->GetClass(), control->GetID(), path.c_str(), r.left, r.top, r.right,
                  r.bottom, what);
    m_result->faults.push_back(line);
  }

  DWORD Shown(int x, int y) const {
    int px = x + m_offset.x, py = y + m_offset.y;
    return m_picture.Contains(px, py) ? m_picture.At(px, py) : 0xFFFFFFFF;
  }

  void Check(CBkWnd* control, const RECT& shows) {
    ++m_result->checked;
    HWND own = control->GetRealHwnd();
    if (own && own != m_window) {
      // One pixel unlike the top left one is enough to pass.
      DWORD first = Shown(shows.left, shows.top);
      for (int y = shows.top; y < shows.bottom; ++y)
        for (int x = shows.left; x < shows.right; ++x)
          if (Shown(x, y) != first) return;
      Fault(control, "its window shows one colour only");
      return;
    }
    const int width = m_client.right, height = m_client.bottom;
    for (int b = 0; b < 2; ++b) {
      DWORD* bits = m_blank[b].Bits();
      for (int i = 0; i < width * height; ++i) bits[i] = kBlanks[b];
      // The clip region is cleared so that one left by an earlier control cannot hide stray
      // painting. The flush after painting is needed because the bits are read directly, and GDI
      // may still hold back drawing calls.
      HDC dc = m_blank[b].Dc();
      ::SelectClipRgn(dc, nullptr);
      control->Paint(&dc);
      ::GdiFlush();
    }
    const DWORD* one = m_blank[0].Bits();
    const DWORD* two = m_blank[1].Bits();
    const RECT& rect = control->Rect();
    bool outside = false, painted = false, solid = false, seen = false;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // The blanks' rows are bottom-up.
        size_t i = static_cast<size_t>((height - 1 - y) * width + x);
        DWORD a = one[i] & 0xFFFFFF, b = two[i] & 0xFFFFFF;
        // Both must be blank: an opaque pixel in the first blank's colour looks untouched there
        // but shows up against the second.
        if (Near(a, kBlanks[0]) && Near(b, kBlanks[1])) continue;
        POINT p{x, y};
        // The right and bottom edges do not belong to the rectangle, so a pixel at x equal to
        // right is outside.
        if (!::PtInRect(&rect, p)) {
          outside = true;
          continue;
        }
        painted = true;
        // A row cut by its list may have all its ink in the part that is cut away: only what
        // lies in the part that shows is looked for on the screen.
        if (!::PtInRect(&shows, p)) continue;
        // Half transparent black gives about 7F007F over one blank and 007F00 over the other, so
        // it is passed over.
        if (!Near(a, b)) continue;  // blended over the blank: not the control's own colour
        solid = true;
        if (Near(Shown(x, y), a)) seen = true;
      }
    }
    if (outside) Fault(control, "painted outside its rectangle");
    // A control whose visible ink is all blended, or whose ink is all cut away, has no opaque
    // pixel to look for and gets no screen fault.
    if (!painted) Fault(control, "painted nothing");
    else if (solid && !seen) Fault(control, "none of its pixels reached the screen");
  }

  HWND m_window;
  POINT m_offset;
  const GalleryPicture& m_picture;
  GalleryCheckResult* m_result;
  RECT m_client{};
  MemoryDc m_blank[2];
};

}  // namespace

void CheckPaintedControls(CBkPanel* root, HWND window, POINT offset,
                          const GalleryPicture& picture, GalleryCheckResult* result) {
  if (!root || !window || !result) return;
  CControlChecker checker(window, offset, picture, result);
  // The walk starts with the client area as the visible part.
  checker.Walk(root, checker.Client());
}
