// The frame skins: "background", "tile", "bgborder" and "progress".
#include "ctl/FrameSkins.h"

#include <algorithm>
#include <cstring>

#include "ctl/SkinDrawing.h"
#include "kit/Gdi.h"

namespace {

// Paints skins put together from several pictures: nine-part frames with an overlay, tiled strips,
// bordered backgrounds, and progress bars or rings. Setters store picture names, wrap modes,
// colours and sizes, and drawing turns the names into pictures through ResolveSkinPicture. Each
// draw checks its target and rectangle, then places pieces by measuring from the rectangle's edges
// and the pictures' sizes. Order matters, as later pieces cover earlier ones. The background and
// tile skins also clip to their rectangle, because pictures drawn at their own size may be larger
// than it.
SIZE NoSize() { return SIZE{0, 0}; }

Gdiplus::Color WithAlpha(COLORREF c, int alpha) {
  // Limits the value before the cast to BYTE, where 300 would otherwise wrap to 44.
  alpha = std::min(std::max(alpha, 0), 255);
  return Gdiplus::Color(static_cast<BYTE>(alpha), GetRValue(c), GetGValue(c), GetBValue(c));
}

// Clips a graphics object to a rectangle (within its clip) for a scope.
class CClipScope {
 public:
  // The old clip has to be read before the new one is set, since the destructor puts it back. The
  // graphics object is borrowed and must outlive this scope.
  CClipScope(Gdiplus::Graphics* g, int x, int y, int w, int h) : m_g(g) {
    m_g->GetClip(&m_old);
    m_g->SetClip(Gdiplus::Rect(x, y, w, h), Gdiplus::CombineModeIntersect);
  }
  ~CClipScope() { m_g->SetClip(&m_old); }
  // A copy would restore the saved clip a second time, possibly after someone else had changed it.
  CClipScope(const CClipScope&) = delete;
  CClipScope& operator=(const CClipScope&) = delete;

 private:
  Gdiplus::Graphics* m_g;
  Gdiplus::Region m_old;
};

// A wrap-mode word into a field: E_FAIL (the field kept) for another word.
HRESULT TakeWrap(const char* value, int* field) {
  // A negative result marks a word the parser doesn't know; it is stopped here so that it can't
  // reach a field.
  int mode = ParseSkinWrapMode(value);
  if (mode < 0) return E_FAIL;
  *field = mode;
  return S_OK;
}

}  // namespace

// --- background -----------------------------------------------------------------------------

BOOL CBkSkinBackground::IsClass(const char* tag) { return IsAttributeName("background", tag); }

// Both tables are matched by position: entry i fills m_ids[i] or m_wrap[i]. Their order has to
// follow the piece and side constants that DrawOn uses as indexes, or a picture would turn up in
// another piece's place.
HRESULT CBkSkinBackground::SetAttribute(const char* name, const char* value, int) {
  static const char* const kPieces[kPieceCount] = {"src_tl", "src_t",  "src_tr", "src_l",
                                                   "src_c",  "src_r",  "src_bl", "src_b",
                                                   "src_br", "overlay"};
  for (int i = 0; i < kPieceCount; ++i)
    if (TakeSkinText(kPieces[i], name, value, &m_ids[i])) return S_OK;
  static const char* const kSides[kSideCount] = {"top_wrapmode", "bottom_wrapmode",
                                                 "left_wrapmode", "right_wrapmode",
                                                 "center_wrapmode"};
  for (int i = 0; i < kSideCount; ++i)
    if (IsAttributeName(kSides[i], name)) return TakeWrap(value, &m_wrap[i]);
  if (TakeSkinColor("cr_center", name, value, &m_crCenter)) return S_OK;
  return E_FAIL;
}

void CBkSkinBackground::GetSize(SIZE* out) {
  if (out) *out = NoSize();
}

// Fills one edge or the centre according to its wrap mode. A missing picture or an area without
// width or height is skipped, which happens when the corners leave no room between them.
void CBkSkinBackground::FillPiece(Gdiplus::Graphics* g, Gdiplus::Image* image, int mode, int x,
                                  int y, int w, int h) {
  if (!image || w <= 0 || h <= 0) return;
  switch (mode) {
    case kWrapTile:
    case kWrapStretchTileX:
    case kWrapStretchTileY:
      FillRectWithImageTexture(g, image, x, y, w, h, mode);
      break;
    case kWrapClamp:
      DrawImageScaled(image, g, x, y, w, h);
      break;
    case kWrapStretch:
      StretchImage(image, g, x, y, w, h);
      break;
    default:
      break;  // a mode above 4 skips the piece
  }
}

void CBkSkinBackground::Draw(HDC dc, int left, int top, int right, int bottom, uint32_t) {
  if (!dc || !SkinRectUsable(left, top, right, bottom)) return;
  // Up to ten pieces go to the DC in one call.
  DrawComposedWith(dc, left, top, right, bottom,
                   [&](Gdiplus::Graphics* g) { DrawOn(g, left, top, right, bottom); });
}

// Lays out the frame from the outside in: corners at their natural size, edges between them, the
// centre between the edges, and the overlay last. It can be called with a graphics object
// directly, so it repeats the checks made in Draw.
void CBkSkinBackground::DrawOn(Gdiplus::Graphics* g, int L, int T, int R, int B) {
  if (!g || !SkinRectUsable(L, T, R, B)) return;
  int wr = R - L, hr = B - T;
  // Needed because corners and the overlay keep their own size and could reach past a small
  // rectangle.
  CClipScope clip(g, L, T, wr, hr);
  SkinPicture p[kPieceCount];
  for (int i = 0; i < kPieceCount; ++i) p[i] = ResolveSkinPicture(m_ids[i]);
  DrawImageNatural(p[kTL].image, g, L, T);
  DrawImageNatural(p[kTR].image, g, R - p[kTR].w, T);
  // The top edge gets what its two corners leave. In a frame 200 wide with corners 10 and 20 wide,
  // it starts at L + 10 and is 170 wide. Its height is that of its own picture.
  FillPiece(g, p[kT].image, m_wrap[kTop], L + p[kTL].w, T, wr - p[kTL].w - p[kTR].w, p[kT].h);
  DrawImageNatural(p[kBL].image, g, L, B - p[kBL].h);
  DrawImageNatural(p[kBR].image, g, R - p[kBR].w, B - p[kBR].h);
  FillPiece(g, p[kB].image, m_wrap[kBottom], L + p[kBL].w, B - p[kB].h,
            wr - p[kBL].w - p[kBR].w, p[kB].h);
  // The side edges use the corners' heights in the same way: 100 high with corners of 15 and 25
  // leaves 60, starting at T + 15.
  FillPiece(g, p[kL].image, m_wrap[kLeft], L, T + p[kTL].h, p[kL].w, hr - p[kTL].h - p[kBL].h);
  FillPiece(g, p[kR].image, m_wrap[kRight], R - p[kR].w, T + p[kTR].h, p[kR].w,
            hr - p[kTR].h - p[kBR].h);
  // The centre is bounded by the edge pictures, the edges by the corners.
  int cx = L + p[kL].w, cy = T + p[kT].h;
  int cw = wr - p[kL].w - p[kR].w, ch = hr - p[kT].h - p[kB].h;
  if (p[kC].image) {
    // A clamped centre keeps its natural size and is bounded by the outer clip, not by cw and ch;
    // those just decide whether there is room for it at all.
    if (m_wrap[kCenter] == kWrapClamp) {
      if (cw > 0 && ch > 0) DrawImageNatural(p[kC].image, g, cx, cy);
    } else {
      FillPiece(g, p[kC].image, m_wrap[kCenter], cx, cy, cw, ch);
    }
  } else if (m_crCenter != kSkinNoColor) {
    // The centre colour is a fallback for a frame that has no centre picture.
    FillRectWithColor(m_crCenter, g, cx, cy, cw, ch);
  }
  // Anchored to the lower left corner and drawn last, so it lies over the other pieces.
  DrawImageNatural(p[kOverlay].image, g, L, B - p[kOverlay].h);
}

// --- tile -----------------------------------------------------------------------------------

BOOL CBkSkinTile::IsClass(const char* tag) { return IsAttributeName("tile", tag); }

HRESULT CBkSkinTile::SetAttribute(const char* name, const char* value, int) {
  if (TakeSkinText("src_l", name, value, &m_ids[kLeft]) ||
      TakeSkinText("src_c", name, value, &m_ids[kCenter]) ||
      TakeSkinText("src_r", name, value, &m_ids[kRight]) ||
      TakeSkinInt("margin_x", name, value, &m_marginX) ||
      TakeSkinInt("margin_y", name, value, &m_marginY))
    return S_OK;
  if (IsAttributeName("center_wrapmode", name)) return TakeWrap(value, &m_centerWrap);
  // Just the three tiling modes make sense for repeating a strip, so "stretch" and "clamp" style
  // modes are refused along with unknown words, and the old mode stays.
  if (IsAttributeName("tile_wrapmode", name)) {
    int mode = ParseSkinWrapMode(value);
    if (mode != kWrapTile && mode != kWrapStretchTileX && mode != kWrapStretchTileY)
      return E_FAIL;
    m_tileWrap = mode;
    return S_OK;
  }
  return E_FAIL;
}

void CBkSkinTile::GetSize(SIZE* out) {
  if (out) *out = NoSize();
}

// Computes the size of the strip that Draw repeats. Take a left piece 10 wide, a right one 20 wide
// and a centre of 50 x 40. Plain tiling gives 80 x 40; stretching along x in a rectangle 300 wide
// makes the centre 270 wide and the strip 300 x 40. Without a centre picture one side of the
// result is 0, and Draw then paints nothing.
SIZE CBkSkinTile::StripSize(int tileMode, int wr, int hr, SIZE l, SIZE c, SIZE r) {
  SIZE centre{0, 0};
  if (c.cx > 0 && c.cy > 0) {
    if (tileMode == kWrapStretchTileX) centre = SIZE{wr - l.cx - r.cx, c.cy};
    else if (tileMode == kWrapStretchTileY) centre = SIZE{c.cx, hr - l.cy - r.cy};
    else centre = c;
  }
  // The vertical strip stacks its pieces from top to bottom.
  if (tileMode == kWrapStretchTileY) return SIZE{centre.cx, l.cy + centre.cy + r.cy};
  return SIZE{l.cx + centre.cx + r.cx, centre.cy};
}

// With a strip 100 high, a top of -250 becomes -50, so two whole repeats above the origin are left
// out and the rows still line up. A top of 0 or more is returned unchanged.
int CBkSkinTile::FillTop(int top, int stripHeight) {
  // Remainder toward zero (-K < T <= 0): the pattern keeps its phase without starting far above.
  if (top < 0 && stripHeight > 0) return top % stripHeight;
  return top;
}

// Composes one strip in a bitmap, then repeats it over the rectangle, so the pieces are resolved
// and joined once however many repeats are needed.
void CBkSkinTile::Draw(HDC dc, int L, int T, int R, int B, uint32_t) {
  if (!dc || !SkinRectUsable(L, T, R, B)) return;
  Gdiplus::Graphics g(dc);
  int wr = R - L, hr = B - T;
  CClipScope clip(&g, L, T, wr, hr);
  SkinPicture l = ResolveSkinPicture(m_ids[kLeft]);
  SkinPicture c = ResolveSkinPicture(m_ids[kCenter]);
  SkinPicture r = ResolveSkinPicture(m_ids[kRight]);
  bool vertical = m_tileWrap == kWrapStretchTileY;
  SIZE strip = StripSize(m_tileWrap, wr, hr, SIZE{l.w, l.h}, SIZE{c.w, c.h}, SIZE{r.w, r.h});
  if (strip.cx <= 0 || strip.cy <= 0) return;
  // The centre's place in the strip.
  int cw = vertical ? strip.cx : strip.cx - l.w - r.w;
  int ch = vertical ? strip.cy - l.h - r.h : strip.cy;
  Gdiplus::Bitmap bitmap(strip.cx, strip.cy, PixelFormat32bppPARGB);
  // A bitmap that couldn't be created ends the draw before anything is painted.
  if (bitmap.GetLastStatus() != Gdiplus::Ok) return;
  {
    // The inner scope ends this graphics object before the bitmap is used as the source of the
    // fill.
    Gdiplus::Graphics sg(&bitmap);
    DrawImageNatural(l.image, &sg, 0, 0);
    if (vertical) {
      // In a vertical strip the "src_r" picture serves as the bottom piece and "src_l" as the top
      // one.
      DrawImageNatural(r.image, &sg, 0, strip.cy - r.h);
    } else {
      DrawImageNatural(r.image, &sg, strip.cx - r.w, 0);
    }
    int cx = vertical ? 0 : l.w, cy = vertical ? l.h : 0;
    if (c.image && cw > 0 && ch > 0) {
      if (m_centerWrap == kWrapClamp) DrawImageNatural(c.image, &sg, cx, cy);
      else if (m_centerWrap == kWrapStretch) StretchImage(c.image, &sg, cx, cy, cw, ch);
      else FillRectWithImageTexture(&sg, c.image, cx, cy, cw, ch, m_centerWrap);
    }
  }
  // The height is measured from the shifted top, which keeps the lower end at B. With T = -250, B
  // = 50, a strip 100 high and no margin, top is -50 and the fill is 100 high.
  int top = FillTop(T, strip.cy);
  int x = L + m_marginX, y = top + m_marginY;
  int w = wr - m_marginX, h = B - top - m_marginY;
  if (w <= 0 || h <= 0) return;
  SkinDrawCall call{};
  call.op = SkinDrawOp::kStripFill;
  call.x = x, call.y = y, call.w = w, call.h = h;
  call.srcX = x, call.srcY = y, call.srcW = strip.cx, call.srcH = strip.cy;
  RecordSkinDraw(call);
  FillTiled(&g, &bitmap, x, y, x, y, w, h);
}

// --- bgborder -------------------------------------------------------------------------------

BOOL CBkSkinBgBorder::IsClass(const char* tag) { return IsAttributeName("bgborder", tag); }

HRESULT CBkSkinBgBorder::SetAttribute(const char* name, const char* value, int) {
  if (TakeSkinText("src_tl", name, value, &m_ids[kTL]) ||
      TakeSkinText("src_tr", name, value, &m_ids[kTR]) ||
      TakeSkinText("src_bl", name, value, &m_ids[kBL]) ||
      TakeSkinText("src_br", name, value, &m_ids[kBR]) ||
      TakeSkinColor("cr_background", name, value, &m_crBackground) ||
      TakeSkinColor("cr_border", name, value, &m_crBorder) ||
      TakeSkinInt("border", name, value, &m_border) ||
      TakeSkinInt("alpha", name, value, &m_alpha))
    return S_OK;
  return E_FAIL;
}

void CBkSkinBgBorder::GetSize(SIZE* out) {
  if (out) *out = NoSize();
}

// Paints from back to front: background, border line, corner pictures. The border and background
// are each optional, and the corners cover both where they overlap.
void CBkSkinBgBorder::Draw(HDC dc, int L, int T, int R, int B, uint32_t) {
  if (!dc || !SkinRectUsable(L, T, R, B)) return;
  Gdiplus::Graphics g(dc);
  int wr = R - L, hr = B - T;
  if (m_crBackground != kSkinNoColor && wr > 0 && hr > 0) {
    SkinDrawCall call{};
    call.op = SkinDrawOp::kAlphaFill;
    call.x = L, call.y = T, call.w = wr, call.h = hr;
    call.color = m_crBackground, call.alpha = m_alpha;
    // The record holds the full rectangle and is made before the clip is looked at, so it doesn't
    // vary with what happens to be visible.
    RecordSkinDraw(call);
    // Only the part the DC can show: the platform's fill costs by the area it is given, also
    // where the clip leaves nothing of it (a dialog repainting a few pixels of its frame).
    RECT area{L, T, R, B}, clip{};
    const int kind = ::GetClipBox(dc, &clip);
    // If the clip box can't be read, area stays the whole rectangle and is filled as it is.
    // Otherwise it shrinks to the visible part, and an empty overlap skips the fill.
    if (kind != NULLREGION && (kind == ERROR || ::IntersectRect(&area, &area, &clip))) {
      Gdiplus::SolidBrush brush(WithAlpha(m_crBackground, m_alpha));
      g.FillRectangle(&brush, static_cast<INT>(area.left), static_cast<INT>(area.top),
                      static_cast<INT>(area.right - area.left),
                      static_cast<INT>(area.bottom - area.top));
    }
  }
  if (m_border > 0 && m_crBorder != kSkinNoColor) {
    SkinDrawCall call{};
    call.op = SkinDrawOp::kOutline;
    // The far sides move in by the border's width. With L = 0, a width of 100 and a border of 1,
    // the right line falls on column 99, the last one inside.
    call.x = L, call.y = T, call.w = wr - m_border, call.h = hr - m_border;
    call.color = m_crBorder, call.value = m_border;
    RecordSkinDraw(call);
    // Skipped when what the DC shows lies wholly inside the frame, clear of its lines.
    RECT clip{}, inner{L + m_border + 1, T + m_border + 1, R - m_border - 1, B - m_border - 1};
    const int kind = ::GetClipBox(dc, &clip);
    // An unreadable clip box counts as not inside, so in doubt the border is drawn.
    const bool inside = kind != ERROR && clip.left >= inner.left && clip.top >= inner.top &&
                        clip.right <= inner.right && clip.bottom <= inner.bottom;
    if (kind != NULLREGION && !inside && m_border == 1) {
      // The one-pixel line as four strips of plain fills: the same pixels the platform's pen
      // draws, without its cost over the whole frame.
      kit::CBrush line(::CreateSolidBrush(m_crBorder));
      // The strips overlap at the corners, which does no harm because the fill is opaque.
      const RECT strips[4] = {{L, T, R, T + 1}, {L, B - 1, R, B}, {L, T, L + 1, B}, {R - 1, T, R, B}};
      for (const RECT& strip : strips) ::FillRect(dc, &strip, line.Get());
    } else if (kind != NULLREGION && !inside) {
      Gdiplus::Pen pen(WithAlpha(m_crBorder, 255), static_cast<Gdiplus::REAL>(m_border));
      g.DrawRectangle(&pen, L, T, wr - m_border, hr - m_border);
    }
  }
  // Resolved after the border is drawn, so the corner pictures go over the ends of its lines.
  SkinPicture p[kCornerCount];
  for (int i = 0; i < kCornerCount; ++i) p[i] = ResolveSkinPicture(m_ids[i]);
  DrawImageNatural(p[kTL].image, &g, L, T);
  DrawImageNatural(p[kTR].image, &g, R - p[kTR].w, T);
  DrawImageNatural(p[kBL].image, &g, L, B - p[kBL].h);
  DrawImageNatural(p[kBR].image, &g, R - p[kBR].w, B - p[kBR].h);
}

// --- progress -------------------------------------------------------------------------------

BOOL CBkProgressSkin::IsClass(const char* tag) { return IsAttributeName("progress", tag); }

// An unknown type word fails and keeps the type set before.
HRESULT CBkProgressSkin::SetAttribute(const char* name, const char* value, int) {
  if (TakeSkinText("src", name, value, &m_src) ||
      TakeSkinInt("fixed_size", name, value, &m_fixedSize))
    return S_OK;
  if (IsAttributeName("type", name)) {
    if (IsAttributeName("binding", value)) m_type = kBinding;
    else if (IsAttributeName("ring", value)) m_type = kRing;
    else return E_FAIL;
    return S_OK;
  }
  return E_FAIL;
}

Gdiplus::Image* CBkProgressSkin::GetImage() const { return GetImageBitmap(m_src); }

void CBkProgressSkin::GetSize(SIZE* out) {
  if (out) *out = NoSize();
}

// The value means different things by type. For a bar, zero or nonzero decides whether the right
// cap is drawn; for a ring, it is an angle in degrees. A bar keeps its picture's height and
// doesn't use B.
void CBkProgressSkin::Draw(HDC dc, int L, int T, int R, int B, uint32_t value) {
  if (!dc || !SkinRectUsable(L, T, R, B)) return;
  SkinPicture p = ResolveSkinPicture(m_src);
  if (!p.image) return;
  Gdiplus::Graphics g(dc);
  int wr = R - L, hr = B - T;
  if (m_type == kBinding) {
    // The default -1 (and any negative cap) is no cap; a cap never takes more than half.
    int f = std::min(std::max(m_fixedSize, 0), p.w / 2);
    // Too narrow even for the left cap: its first wr columns are shown unscaled.
    if (wr < f) {
      DrawImageStretched(p.image, &g, L, T, wr, p.h, 0, 0, wr, p.h);
    } else if (value != 0) {
      // With a picture 30 wide, caps of 10 and a bar 100 wide, the right cap comes from column 20
      // of the picture, and the 10 columns between the caps are stretched over 80.
      DrawImageStretched(p.image, &g, L, T, f, p.h, 0, 0, f, p.h);
      DrawImageStretched(p.image, &g, R - f, T, f, p.h, p.w - f, 0, f, p.h);
      DrawImageStretched(p.image, &g, L + f, T, wr - 2 * f, p.h, f, 0, p.w - 2 * f, p.h);
    } else {
      // At value 0 the middle runs on to the right edge in place of the right cap: 90 columns in
      // the same example.
      DrawImageStretched(p.image, &g, L, T, f, p.h, 0, 0, f, p.h);
      DrawImageStretched(p.image, &g, L + f, T, wr - f, p.h, f, 0, p.w - 2 * f, p.h);
    }
    return;
  }
  if (m_type != kRing || value == 0) return;
  // Full turns drop out, so 450 gives 90. A value of 360 gives 0 and counts as a complete ring,
  // which is why a value of 0 has to be turned away before this line.
  uint32_t sweep = value % 360;
  if (sweep == 0) {
    DrawImageNatural(p.image, &g, L, T);
    return;
  }
  if (wr <= 0 || hr <= 0) return;
  SkinDrawCall call{};
  call.op = SkinDrawOp::kPieClip;
  call.x = L, call.y = T, call.w = wr, call.h = hr;
  call.value = static_cast<int>(sweep);
  RecordSkinDraw(call);
  Gdiplus::Region old;
  g.GetClip(&old);
  Gdiplus::GraphicsPath pie;
  // GDI+ measures angles clockwise from the right, so -90 starts at the top. A sweep of 90 shows
  // the upper right quarter.
  pie.AddPie(L, T, wr, hr, -90.0f, static_cast<Gdiplus::REAL>(sweep));
  g.SetClip(&pie, Gdiplus::CombineModeIntersect);
  // The whole picture is scaled to the rectangle and the pie clip decides how much of it appears,
  // so the image doesn't shift as the value grows.
  StretchImage(p.image, &g, L, T, wr, hr);
  g.SetClip(&old);
}
