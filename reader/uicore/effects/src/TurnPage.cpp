/*
 * Draws three page-turn animations over a snapshot of the old page: a corner fold whose back is a
 * rotated gradient polygon, and two swings of a page about the vertical middle. NextFrame advances
 * a small state with helpers from turnpage and calls Stop once the page has arrived; Paint turns
 * that state into a picture. OnSetup has to run before the first frame, since it resets the state
 * and drops the bitmaps of an earlier run. Both swings compose in a bitmap of the page area, which
 * reaches the host in one blit, and both take the new page from a capture of the target's real
 * window.
 */
#include "effects/TurnPage.h"

#include <objidl.h>
#include <gdiplus.h>
#include <shlwapi.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "bk/BkPools.h"
#include "bk/BkStyle.h"
#include "bk/BkWnd.h"
#include "kit/Gdi.h"

using turnpage::kNext;
using turnpage::kPrevious;

namespace {

// Leaves *type untouched when the word is neither of the two, so a refused attribute keeps the
// former direction. The comparison is case-sensitive.
HRESULT ParseDirection(const char* value, int* type) {
  if (!strcmp(value, "previous")) *type = kPrevious;
  else if (!strcmp(value, "next")) *type = kNext;
  else return E_FAIL;
  return S_OK;
}

Gdiplus::Color Opaque(COLORREF c) {
  return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c));
}

// Alpha is narrowed to a byte, so callers have to keep it within 0 to 255; 0x80 is about half
// transparent.
Gdiplus::Color WithAlpha(COLORREF c, int alpha) {
  return Gdiplus::Color(static_cast<BYTE>(alpha), GetRValue(c), GetGValue(c), GetBValue(c));
}

// GDI+ drawing in a DC's logical coordinates, whatever its viewport origin.
class CLogicalGraphics {
 public:
  // Turns the viewport origin into a GDI+ translation. With an origin of (-120, -60), logical
  // (120, 60) still lands on pixel (0, 0). The origin is zeroed before the Graphics is made so
  // that the offset cannot count twice.
  explicit CLogicalGraphics(HDC dc) : m_dc(dc) {
    ::GetViewportOrgEx(dc, &m_origin);
    ::SetViewportOrgEx(dc, 0, 0, nullptr);
    m_graphics = std::make_unique<Gdiplus::Graphics>(dc);
    m_graphics->TranslateTransform(static_cast<Gdiplus::REAL>(m_origin.x),
                                   static_cast<Gdiplus::REAL>(m_origin.y));
  }
  ~CLogicalGraphics() {
    // The Graphics has to go first: it is bound to the DC and must be finished with it before the
    // viewport origin changes back.
    m_graphics.reset();
    ::SetViewportOrgEx(m_dc, m_origin.x, m_origin.y, nullptr);
  }
  Gdiplus::Graphics& G() { return *m_graphics; }

 private:
  HDC m_dc;
  POINT m_origin{};
  std::unique_ptr<Gdiplus::Graphics> m_graphics;
};

// Nearest-neighbour, half-pixel offset while drawing; the former modes back afterwards.
class CPixelModes {
 public:
  // The initialiser list reads the former modes before the body sets the new ones; that order
  // makes the restore possible.
  explicit CPixelModes(Gdiplus::Graphics& g)
      : m_g(g), m_interpolation(g.GetInterpolationMode()), m_offset(g.GetPixelOffsetMode()) {
    g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  }
  ~CPixelModes() {
    m_g.SetInterpolationMode(m_interpolation);
    m_g.SetPixelOffsetMode(m_offset);
  }

 private:
  // Held by reference, so the Graphics has to outlive this object. Declaring it just after the
  // Graphics in the same block ensures that.
  Gdiplus::Graphics& m_g;
  Gdiplus::InterpolationMode m_interpolation;
  Gdiplus::PixelOffsetMode m_offset;
};

// A horizontal gradient from x0 to x1; a band of no or negative width is skipped (GDI+
// refuses such a brush).
std::unique_ptr<Gdiplus::LinearGradientBrush> HorizontalGradient(double x0, double x1,
                                                                 const Gdiplus::Color* colors,
                                                                 const Gdiplus::REAL* positions,
                                                                 int count) {
  // The negated comparison also refuses a NaN width, which a plain "<= 0" test would let through.
  if (!(x1 - x0 > 0)) return nullptr;
  // The two end colours only serve to construct the brush; SetInterpolationColors then replaces
  // them with the whole list. GDI+ wants the first position to be 0 and the last to be 1. Callers
  // have to expect null.
  auto brush = std::make_unique<Gdiplus::LinearGradientBrush>(
      Gdiplus::PointF(static_cast<Gdiplus::REAL>(x0), 0),
      Gdiplus::PointF(static_cast<Gdiplus::REAL>(x1), 0), colors[0], colors[count - 1]);
  if (brush->GetLastStatus() != Gdiplus::Ok) return nullptr;
  brush->SetInterpolationColors(colors, positions, count);
  return brush;
}

void FillPolygon(Gdiplus::Graphics& g, const std::vector<turnpage::PointD>& points,
                 Gdiplus::Brush* brush) {
  // A region without points means that there is nothing to draw, and a null brush is what
  // HorizontalGradient gives for an empty band, so both simply end here.
  if (points.size() < 3 || !brush) return;
  std::vector<Gdiplus::PointF> pts;
  for (const auto& p : points)
    pts.emplace_back(static_cast<Gdiplus::REAL>(p.x), static_cast<Gdiplus::REAL>(p.y));
  Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
  path.AddPolygon(pts.data(), static_cast<int>(pts.size()));
  g.FillPath(brush, &path);
}

}  // namespace

// ---- the corner fold

BOOL CBkEffectTurnPage::IsClass(const char* tag) { return tag && !strcmp(tag, "effect-turnpage"); }

// The base class is asked first, so names it accepts, such as play-time, never reach the tables
// below. The tables are built on each call because they hold pointers to this object's own fields.
// Text without a number is stored as 0 by StrToIntA, not refused.
HRESULT CBkEffectTurnPage::SetAttribute(const char* name, const char* value, int loading) {
  if (SUCCEEDED(CBkEffectObject::SetAttribute(name, value, loading))) return S_OK;
  if (!name || !value) return E_FAIL;
  struct IntField {
    const char* name;
    int* field;
  } ints[] = {{"step", &m_step},
              {"turnpage-angle", &m_angle},
              {"page-spine", &m_spine},
              {"border-margin-x", &m_marginX},
              {"border-margin-y", &m_marginY}};
  for (const IntField& f : ints) {
    if (IsAttributeName(f.name, name)) {
      *f.field = StrToIntA(value);
      return S_OK;
    }
  }
  struct ColorField {
    const char* name;
    COLORREF* field;
  } colors[] = {{"color-turnpage-spin", &m_spin},
                {"color-turnpage-center", &m_center},
                {"color-turnpage-edge", &m_edge}};
  for (const ColorField& f : colors) {
    if (IsAttributeName(f.name, name)) {
      *f.field = ParseHexColor(value);
      return S_OK;
    }
  }
  if (IsAttributeName("skin-underpage", name)) {
    // While this is null, Paint leaves out the layer under the lifted corner.
    m_underpage = FindSkin(value);
    return S_OK;
  }
  // The result is passed on, so an unknown word is reported as a refused attribute.
  if (IsAttributeName("type", name)) return ParseDirection(value, &m_type);
  return E_FAIL;
}

void CBkEffectTurnPage::OnSetup(const BkEffectSetup& setup) {
  CBkEffectObject::OnSetup(setup);
  // Each run starts with the page flat; without this a second run would go on from where the first
  // one ended.
  m_x = 0;
}

// The rectangle in which the whole fold is measured, in the same coordinates as m_area. An area
// from 0 to 300 with a horizontal margin of 10 gives 10 to 290, a width of 280.
RECT CBkEffectTurnPage::Inner() const {
  return RECT{m_area.left + m_marginX, m_area.top + m_marginY, m_area.right - m_marginX,
              m_area.bottom - m_marginY};
}

void CBkEffectTurnPage::NextFrame() {
  RECT in = Inner();
  // The test comes before the step, so the position that reaches the end is kept and only the next
  // call stops. With a width of 300, no spine and a step of 8, the position grows to 152 in 19
  // calls and the twentieth call stops.
  if (turnpage::FoldDone(m_x, in.right - in.left, m_spine)) {
    Stop();
    return;
  }
  m_x += m_step;
}

// Paints from back to front: the old page, the underpage inside the uncovered corner, then the
// back of the turned page. Changing the order would hide a later layer.
void CBkEffectTurnPage::Paint(HDC* dcp) {
  if (!m_target || !dcp || !*dcp) return;
  HDC dc = *dcp;
  int w = m_area.right - m_area.left, h = m_area.bottom - m_area.top;
  if (m_snapshot.Dc())
    ::BitBlt(dc, m_area.left, m_area.top, w, h, m_snapshot.Dc(), m_area.left, m_area.top,
             SRCCOPY);
  RECT in = Inner();
  if (m_underpage) {
    turnpage::Curl curl = turnpage::CurlRegion(m_type, in, m_x, m_angle);
    if (curl.points.size() >= 3) {
      // Four slots are enough: CurlRegion gives three corners and adds one more only when the fold
      // is cut by the page's top edge.
      POINT pts[4];
      int n = static_cast<int>(curl.points.size());
      for (int i = 0; i < n; ++i)
        pts[i] = POINT{static_cast<LONG>(std::lround(curl.points[i].x)),
                       static_cast<LONG>(std::lround(curl.points[i].y))};
      ::LPtoDP(dc, pts, n);  // regions are in device units
      kit::CRegion region(::CreatePolygonRgn(pts, n, ALTERNATE));
      // GetClipRgn fills an existing region and does not create one, so an empty rectangle is made
      // to receive the old clip.
      kit::CRegion saved(::CreateRectRgn(0, 0, 0, 0));
      // The result is 1 only when the DC had a clip region. In the other cases null is selected
      // afterwards, which removes the clip; restoring the empty rectangle would block all later
      // drawing.
      int had = ::GetClipRgn(dc, saved.Get());
      if (region) {
        ::SelectClipRgn(dc, region.Get());
        // The skin is drawn over the whole inner rectangle and the clip picks the visible part, so
        // its picture stays in place while the corner grows.
        m_underpage->Draw(dc, in.left, in.top, in.right, in.bottom, 0);
        ::SelectClipRgn(dc, had == 1 ? saved.Get() : nullptr);
      }
    }
  }
  turnpage::Curl back = turnpage::PageBackRegion(m_type, in, m_x, m_angle);
  int d = static_cast<int>(m_x);
  // At position 0 the band would have no width, so the frame ends with the old page alone.
  if (back.points.size() < 3 || d <= 0) return;
  // From here on GDI+ draws into the DC. The object has to live until the last fill, as its
  // destructor restores the viewport origin.
  CLogicalGraphics lg(dc);
  Gdiplus::Graphics& g = lg.G();
  // The stops are mirrored for the two directions. In a band 100 wide the middle colour sits 20
  // from the left end for previous and 80 from it for next.
  const Gdiplus::REAL prevPositions[] = {0.0f, 0.2f, 1.0f};
  const Gdiplus::REAL nextPositions[] = {0.0f, 0.8f, 1.0f};
  std::unique_ptr<Gdiplus::LinearGradientBrush> brush;
  Gdiplus::PointF pivot;
  if (m_type == kPrevious) {
    const Gdiplus::Color colors[] = {Opaque(m_edge), Opaque(m_center), Opaque(m_spin)};
    // The band is d wide and the brush tiles by default. Before its rotation the polygon lies one
    // band further right, from in.left + d to in.left + 2d, and so still receives one full run of
    // the three colours. For next the polygon lies one band further left.
    brush = HorizontalGradient(in.left, in.left + d, colors, prevPositions, 3);
    pivot = Gdiplus::PointF(static_cast<Gdiplus::REAL>(in.left + d),
                            static_cast<Gdiplus::REAL>(in.bottom));
  } else {
    const Gdiplus::Color colors[] = {Opaque(m_spin), Opaque(m_center), Opaque(m_edge)};
    brush = HorizontalGradient(in.right - d, in.right, colors, nextPositions, 3);
    pivot = Gdiplus::PointF(static_cast<Gdiplus::REAL>(in.right - d),
                            static_cast<Gdiplus::REAL>(in.bottom));
  }
  if (!brush) return;
  Gdiplus::Matrix rotation;
  // Here back.angle is the rotation that PageBackRegion applied to the polygon, not the angle of
  // the fold. Turning the brush by it about the same pivot keeps the colours lined up with the
  // page's back.
  rotation.RotateAt(static_cast<Gdiplus::REAL>(back.angle), pivot);
  brush->MultiplyTransform(&rotation, Gdiplus::MatrixOrderAppend);
  FillPolygon(g, back.points, brush.get());
}

// ---- what the swings share

void CBkEffectSwingBase::OnSetup(const BkEffectSetup& setup) {
  CBkEffectObject::OnSetup(setup);
  // Paint captures the new page only when no capture is held, so the old one is dropped here;
  // otherwise a second run would show the page of the first.
  m_capture.Free();
  m_canvas.Free();
}

// The starting value of g: -1 is the left end and 1 the right end. Each swing runs to the opposite
// end, so previous goes from -1 to 1 and next from 1 to -1. Without a type g starts in the middle.
int CBkEffectSwingBase::StartDirection() const {
  return m_type == kPrevious ? -1 : m_type == kNext ? 1 : 0;
}

RECT CBkEffectSwingBase::PageArea() const {
  int x0 = m_area.left + m_margins.left, y0 = m_area.top + m_margins.top;
  return RECT{x0, y0, m_area.right - m_margins.right, m_area.bottom - m_margins.bottom};
}

// The part of the capture that corresponds to the page area, counted from the target's own corner
// because the capture starts at 0, 0. InflateRect moves both opposite sides: with a target 300
// wide and a left margin of 10, offset 0 gives 10 to 290 and offset 10 gives 0 to 300.
RECT CBkEffectSwingBase::CaptureSource(int offsetX, int offsetY) const {
  RECT t{};
  if (m_target) m_target->GetRect(&t);
  RECT s{0, 0, t.right - t.left, t.bottom - t.top};
  ::InflateRect(&s, offsetX - m_margins.left, offsetY - m_margins.top);
  return s;
}

// Prints the target's real window into m_capture. It returns false without a live window, with an
// empty target or without a bitmap; the Paint methods ignore the result and ask HasCapture
// instead.
bool CBkEffectSwingBase::CaptureNewPage() {
  HWND real = m_target ? m_target->GetRealHwnd() : nullptr;
  if (!real || !::IsWindow(real)) return false;
  RECT t{};
  m_target->GetRect(&t);
  int w = t.right - t.left, h = t.bottom - t.top;
  if (w <= 0 || h <= 0) return false;
  m_capture.Prepare(RECT{0, 0, w, h}, nullptr, false);
  if (!m_capture.Dc()) return false;
  LONG style = ::GetWindowLongW(real, GWL_STYLE);
  // A hidden window is given the visible style just for the printing, since PrintWindow would
  // otherwise find nothing to render. The flags of SetWindowPos keep its size, place, order and
  // activation, and suppress a redraw.
  bool lent = (style & WS_VISIBLE) == 0;
  if (lent) {
    ::SetWindowLongW(real, GWL_STYLE, style | WS_VISIBLE);
    ::SetWindowPos(real, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
  }
  ::PrintWindow(real, m_capture.Dc(), 0);
  // The style is read again instead of writing back the saved value, so other style bits changed
  // during the printing survive.
  if (lent) ::SetWindowLongW(real, GWL_STYLE, ::GetWindowLongW(real, GWL_STYLE) & ~WS_VISIBLE);
  return true;
}

// The attributes common to both swings. The derived classes call it last, so its E_FAIL becomes
// their answer for an unknown name.
HRESULT CBkEffectSwingBase::SetSwingAttribute(const char* name, const char* value) {
  if (IsAttributeName("canvas-padding", name)) {
    m_padding = StrToIntA(value);
    return S_OK;
  }
  if (IsAttributeName("frames", name)) {
    m_frames = StrToIntA(value);
    return S_OK;
  }
  if (IsAttributeName("skin-underpage", name)) {
    m_underpage = FindSkin(value);
    return S_OK;
  }
  if (IsAttributeName("type", name)) return ParseDirection(value, &m_type);
  return E_FAIL;
}

namespace {

// The composition of a swing's frame: the old pages of the snapshot in a bitmap of the page
// area, copied to the host once at the end.
struct SwingCanvas {
  explicit SwingCanvas(MemoryDc& kept) : page(kept) {}
  // A reference to the effect's own bitmap, which therefore outlives the canvas object made anew
  // in each Paint.
  MemoryDc& page;
  int w = 0;
  int h = 0;
  // Puts the old page on the host, margins included, and then into the page bitmap. On false the
  // caller has to return without calling End. An empty page area fails before anything is drawn; a
  // missing bitmap fails after the host has received the snapshot.
  bool Begin(HDC dc, const RECT& area, const RECT& pageArea, MemoryDc& snapshot) {
    w = pageArea.right - pageArea.left;
    h = pageArea.bottom - pageArea.top;
    if (w <= 0 || h <= 0) return false;
    if (snapshot.Dc())
      ::BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top,
               snapshot.Dc(), area.left, area.top, SRCCOPY);
    page.Prepare(RECT{0, 0, w, h}, nullptr, false);
    if (!page.Dc()) return false;
    if (snapshot.Dc())
      ::BitBlt(page.Dc(), 0, 0, w, h, snapshot.Dc(), pageArea.left, pageArea.top, SRCCOPY);
    return true;
  }
  // A strip [left, left + width) of P from the capture's columns (fromRight: counted from the
  // source's right edge), clamped to P.
  void CopyStrip(const MemoryDc& capture, const RECT& src, int left, int width, bool fromRight) {
    if (!capture.Dc()) return;
    // With a page 280 wide, a strip at -20 with width 100 is cut to 0 to 80. The source column is
    // derived from the clamped start, so cutting does not shift the picture.
    int l = std::max(left, 0), r = std::min(left + width, w);
    if (r <= l) return;
    // Counting from the right keeps the right edges of page and source together: with w 280, l 200
    // and src.right 290, reading starts at column 210 and ends at 290.
    int sx = fromRight ? src.right - (w - l) : src.left + l;
    ::BitBlt(page.Dc(), l, 0, r - l, h, capture.Dc(), sx, src.top, SRCCOPY);
  }
  void End(HDC dc, const RECT& pageArea) {
    ::BitBlt(dc, pageArea.left, pageArea.top, w, h, page.Dc(), 0, 0, SRCCOPY);
  }
};

}  // namespace

// ---- the swing

BOOL CBkEffectTurnPage2::IsClass(const char* tag) {
  return tag && !strcmp(tag, "effect-turnpage2");
}

HRESULT CBkEffectTurnPage2::SetAttribute(const char* name, const char* value, int loading) {
  if (SUCCEEDED(CBkEffectObject::SetAttribute(name, value, loading))) return S_OK;
  if (!name || !value) return E_FAIL;
  if (IsAttributeName("color-underpage", name)) {
    m_underColor = ParseHexColor(value);
    return S_OK;
  }
  return SetSwingAttribute(name, value);
}

void CBkEffectTurnPage2::OnSetup(const BkEffectSetup& setup) {
  CBkEffectSwingBase::OnSetup(setup);
  // extra carries a pointer in an integer. The structure is copied here, so it has to be valid
  // only during this call; 0 selects the defaults.
  m_extra2 = setup.extra ? *reinterpret_cast<const BkTurnPage2Extra*>(setup.extra)
                         : BkTurnPage2Extra{};
  m_swing.total = 0;
  m_swing.g = StartDirection();
}

void CBkEffectTurnPage2::NextFrame() {
  RECT pa = PageArea();
  int v = 0;
  // The half width includes the padding, unlike hw in Paint. That works because only the ratio g
  // is kept and Paint scales it to its own width. The pixel position v is not needed here.
  if (turnpage::Swing2Step(&m_swing, (pa.right - pa.left) / 2, m_frames, m_type, &v)) Stop();
}

void CBkEffectTurnPage2::Paint(HDC* dcp) {
  if (!m_target || !dcp || !*dcp) return;
  HDC dc = *dcp;
  RECT pa = PageArea();
  SwingCanvas canvas(m_canvas);
  if (!canvas.Begin(dc, m_area, pa, m_snapshot)) return;
  int W2 = canvas.w;
  // Half the page inside the padding: 300 wide with a padding of 10 gives 140.
  int hw = (W2 - 2 * m_padding) / 2;
  int Hr = canvas.h - 2 * m_padding;
  turnpage::Swing2Shape s = turnpage::ShapeOf2(m_swing.g, hw);
  // The capture is normally taken once per run; with refresh set it is taken again for each frame,
  // for a page that changes during the turn.
  if (!HasCapture() || m_extra2.refresh) CaptureNewPage();
  if (HasCapture()) {
    RECT src = CaptureSource(m_extra2.offsetX, m_extra2.offsetY);
    int strip = turnpage::NewPageStrip2(s, hw, m_type, W2);
    // The new page appears from the side that the turning page leaves, so next counts its strip
    // from the right edge and previous from the left.
    if (m_type == kNext) canvas.CopyStrip(m_capture, src, W2 - strip, strip, true);
    else canvas.CopyStrip(m_capture, src, 0, strip, false);
  }
  {
    // The block ends the Graphics before canvas.End copies the bitmap, so GDI+ has no drawing left
    // pending at that time.
    Gdiplus::Graphics g(canvas.page.Dc());
    CPixelModes modes(g);
    // Moves the origin to the middle of the page, at the top inside the padding. Negative x is
    // then the left page and positive x the right one.
    g.TranslateTransform(static_cast<Gdiplus::REAL>(W2 / 2),
                         static_cast<Gdiplus::REAL>(m_padding));
    using Gdiplus::REAL;
    // The shadow is strongest halfway through, with alpha 15 and width 30 at m = 1, and is gone at
    // both ends, where a pen would have no width.
    if (s.m > 0) {
      Gdiplus::Pen fold(Gdiplus::Color(static_cast<BYTE>(15 * s.m), 0, 0, 0),
                        static_cast<REAL>(30 * s.m));
      g.DrawLine(&fold, static_cast<REAL>(s.F - s.k), static_cast<REAL>(-s.S / 2),
                 static_cast<REAL>(s.F - s.k), static_cast<REAL>(Hr + s.S / 2));
    }
    if (s.A > 0) {
      // The shadow beyond the edge F is darkest at the edge and has faded out after 80 percent of
      // A.
      const Gdiplus::Color beyond[] = {Gdiplus::Color(static_cast<BYTE>(30 * s.m), 0, 0, 0),
                                       Gdiplus::Color(0, 0, 0, 0), Gdiplus::Color(0, 0, 0, 0)};
      const REAL beyondAt[] = {0.0f, 0.8f, 1.0f};
      if (auto b = HorizontalGradient(s.F, s.F + s.A, beyond, beyondAt, 3))
        g.FillRectangle(b.get(), static_cast<REAL>(s.F), 0.0f, static_cast<REAL>(s.A),
                        static_cast<REAL>(Hr));
      // On the other side the shadow grows towards F - k and reaches full strength at 80 percent,
      // because it shares the positions of the first one.
      const Gdiplus::Color before[] = {Gdiplus::Color(0, 0, 0, 0),
                                       Gdiplus::Color(static_cast<BYTE>(20 * s.m), 0, 0, 0),
                                       Gdiplus::Color(static_cast<BYTE>(20 * s.m), 0, 0, 0)};
      if (auto b = HorizontalGradient(s.F - s.k - s.A, s.F - s.k, before, beyondAt, 3))
        g.FillRectangle(b.get(), static_cast<REAL>(s.F - s.k - s.A), 0.0f,
                        static_cast<REAL>(s.A), static_cast<REAL>(Hr));
    }
    REAL F = static_cast<REAL>(s.F), k = static_cast<REAL>(s.k), S = static_cast<REAL>(s.S);
    REAL H = static_cast<REAL>(Hr), halfK = static_cast<REAL>(s.k / 2);
    Gdiplus::GraphicsPath path;
    // The outline runs down the edge at F, along the curved bottom to F - k, up to -S and back
    // along the curved top. S lengthens the far edge at both ends, which makes the page seem to
    // rise towards the viewer.
    path.AddLine(F, 0.0f, F, H);
    path.AddBezier(F, H, F, H + 2 * S, F - halfK, H + S, F - k, H + S);
    path.AddLine(F - k, H + S, F - k, -S);
    path.AddBezier(F - k, -S, F - halfK, -S, F, -2 * S, F, 0.0f);
    path.CloseFigure();
    const Gdiplus::Color page[] = {Gdiplus::Color(255, 0xFA, 0xFA, 0xFA),
                                   Gdiplus::Color(255, 0xEE, 0xEE, 0xEE),
                                   Gdiplus::Color(255, 0xFA, 0xFA, 0xFA),
                                   Gdiplus::Color(255, 0xE2, 0xE2, 0xE2)};
    const REAL pageAt[] = {0.0f, 0.73f, 0.9f, 1.0f};
    if (auto b = HorizontalGradient(s.F - s.k, s.F, page, pageAt, 4)) g.FillPath(b.get(), &path);
    Gdiplus::Pen outline(Gdiplus::Color(15, 0, 0, 0), 0.5f);
    g.DrawPath(&outline, &path);
  }
  canvas.End(dc, pa);
}

// ---- the eased swing

BOOL CBkEffectTurnPage3::IsClass(const char* tag) {
  return tag && !strcmp(tag, "effect-turnpage3");
}

HRESULT CBkEffectTurnPage3::SetAttribute(const char* name, const char* value, int loading) {
  if (SUCCEEDED(CBkEffectObject::SetAttribute(name, value, loading))) return S_OK;
  if (!name || !value) return E_FAIL;
  if (IsAttributeName("rate", name)) {
    // A percentage: Swing3Step divides it by 100 and uses it as the factor between frames.
    m_rate = StrToIntA(value);
    return S_OK;
  }
  if (IsAttributeName("color-turnpage", name)) {
    m_pageColor = ParseHexColor(value);
    return S_OK;
  }
  if (IsAttributeName("color-turnborder", name)) {
    m_borderColor = ParseHexColor(value);
    return S_OK;
  }
  return SetSwingAttribute(name, value);
}

void CBkEffectTurnPage3::OnSetup(const BkEffectSetup& setup) {
  CBkEffectSwingBase::OnSetup(setup);
  // As in the other swing the structure is copied. A colour of -1 means that the caller gave none,
  // and Paint then takes the attribute's colour.
  m_extra3 = setup.extra ? *reinterpret_cast<const BkTurnPage3Extra*>(setup.extra)
                         : BkTurnPage3Extra{0, 0, 0, static_cast<COLORREF>(-1),
                                            static_cast<COLORREF>(-1)};
  // Resets the position and the easing state together; g is set afterwards because the reset
  // overwrites it.
  m_swing = turnpage::Swing3{};
  m_swing.g = StartDirection();
  m_oldPage.Free();
}

// Prepares m_oldPage from the host's client DC over the page area inside the padding. Paint later
// reads it with host coordinates. When there is no host or no area left, it stays freed and Paint
// leaves out that copy.
void CBkEffectTurnPage3::OnFirstFrame() {
  m_oldPage.Free();
  HWND host = m_target ? m_target->GetHostHwnd() : m_host;
  if (!host) return;
  RECT r = PageArea();
  ::InflateRect(&r, -m_padding, -m_padding);
  if (r.right <= r.left || r.bottom <= r.top) return;
  kit::CClientDC dc(host);
  if (dc) m_oldPage.Prepare(r, dc.Get(), true);
}

void CBkEffectTurnPage3::NextFrame() {
  RECT pa = PageArea();
  // Has to match hw in Paint: this swing keeps its position in pixels, so a different width would
  // end the turn beside the page's edge.
  int hw = (pa.right - pa.left - 2 * m_padding) / 2;
  if (turnpage::Swing3Step(&m_swing, hw, m_rate, m_type)) Stop();
}

void CBkEffectTurnPage3::Paint(HDC* dcp) {
  if (!m_target || !dcp || !*dcp) return;
  HDC dc = *dcp;
  RECT pa = PageArea();
  SwingCanvas canvas(m_canvas);
  if (!canvas.Begin(dc, m_area, pa, m_snapshot)) return;
  int W2 = canvas.w;
  int hw = (W2 - 2 * m_padding) / 2;
  int Hr = canvas.h - 2 * m_padding;
  int pos = m_swing.pos;
  double g = m_swing.g;
  // Without a real window there is nothing to capture, and the page under the fold remains the old
  // one.
  if (m_target->GetRealHwnd()) {
    if (!HasCapture()) CaptureNewPage();
    if (HasCapture()) {
      RECT src = CaptureSource(m_extra3.offsetX, m_extra3.offsetY);
      int left = 0, width = 0;
      turnpage::NewPageStrip3(pos, hw, m_type, W2, &left, &width);
      canvas.CopyStrip(m_capture, src, left, width, m_type == kNext);
    }
  }
  {
    Gdiplus::Graphics gr(canvas.page.Dc());
    gr.ResetTransform();
    gr.TranslateTransform(static_cast<Gdiplus::REAL>(W2 / 2),
                          static_cast<Gdiplus::REAL>(m_padding));
    using Gdiplus::REAL;
    // The lift is greatest when the page stands in the middle. With a padding of 10 and g = 0.5, m
    // is 0.5, v is 5 and C is -5; at g = 0 they are 1, 10 and -20. The free edge thus rises up to
    // twice the padding.
    double m = 1 - std::fabs(g);
    int v = static_cast<int>(m * m_padding);
    int C = -static_cast<int>(m * 2 * v);
    REAL P = static_cast<REAL>(pos), H = static_cast<REAL>(Hr), V = static_cast<REAL>(v);
    REAL P5 = static_cast<REAL>(pos / 5), P3 = static_cast<REAL>(pos / 3);
    Gdiplus::GraphicsPath path;
    // The page hangs on the middle line at x = 0 and its free edge is at P. The top and bottom
    // edges are curves whose control points lie at a fifth and a third of the way.
    path.AddBezier(0.0f, 0.0f, P5, -V, P3, -2 * V, P, static_cast<REAL>(C));
    path.AddLine(P, static_cast<REAL>(C), P, H - 2 * V);
    path.AddBezier(P, H - 2 * V, P3, H - 2 * V, P5, H - V, 0.0f, H);
    path.AddLine(0.0f, H, 0.0f, 0.0f);
    path.CloseFigure();
    COLORREF pageColor = m_extra3.pageColor != static_cast<COLORREF>(-1) ? m_extra3.pageColor
                                                                         : m_pageColor;
    COLORREF border = m_extra3.borderColor != static_cast<COLORREF>(-1) ? m_extra3.borderColor
                                                                        : m_borderColor;
    // True while the page is still over the half it started from; only there is its old front side
    // shown.
    bool ownHalf = m_type == kPrevious ? g < 0 : m_type == kNext ? pos > 0 : false;
    // Over the last hundredth of the way the page counts as arrived and is no longer drawn, which
    // leaves the new page uncovered. With hw 140 that begins at a distance of 139 from the middle.
    bool arrived = m_type == kPrevious ? g > 0.99 : m_type == kNext ? g < -0.99 : false;
    if (ownHalf) {
      Gdiplus::SolidBrush solid(Opaque(m_pageColor));
      gr.FillPath(&solid, &path);
      int mid = W2 / 2;
      // For next with W2 300 and pos 60 the columns are 150 to 200. At a pos of 10 or less the
      // range is empty and nothing is copied.
      int c0 = m_type == kPrevious ? mid + pos : mid;
      int c1 = m_type == kPrevious ? mid : mid + pos - 10;
      if (m_oldPage.Dc() && c1 > c0) {
        // BitBlt bypasses GDI+. Without the flush the solid fill could still be queued and land on
        // top of the old page.
        gr.Flush(Gdiplus::FlushIntentionSync);
        ::BitBlt(canvas.page.Dc(), c0, m_padding, c1 - c0, Hr, m_oldPage.Dc(), pa.left + c0,
                 pa.top + m_padding, SRCCOPY);
      }
    }
    if (ownHalf || !arrived) {
      const REAL at[] = {0.0f, 0.7f, 1.0f};
      // The fold left of the middle: the same gradient mirrored, the faint side at the middle.
      const Gdiplus::Color right[] = {WithAlpha(pageColor, 0x80), Opaque(pageColor),
                                      Opaque(pageColor)};
      const Gdiplus::Color left[] = {Opaque(pageColor), Opaque(pageColor),
                                     WithAlpha(pageColor, 0x80)};
      const REAL leftAt[] = {0.0f, 0.3f, 1.0f};
      std::unique_ptr<Gdiplus::LinearGradientBrush> b =
          pos > 0 ? HorizontalGradient(0, pos, right, at, 3)
                  : HorizontalGradient(pos, 0, left, leftAt, 3);
      // At pos 0 the band has no width, so there is no brush and only the outline is drawn.
      if (b) gr.FillPath(b.get(), &path);
      Gdiplus::Pen pen(WithAlpha(border, 0x80), 1.0f);
      gr.DrawPath(&pen, &path);
    }
  }
  canvas.End(dc, pa);
}
