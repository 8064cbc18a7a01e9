// The picture-strip skins: "imglst", "png" and "button".
#include "ctl/ImageSkins.h"

#include <algorithm>
#include <cstring>

#include "ctl/SkinAttributes.h"
#include "ctl/SkinDrawing.h"

namespace {

// Draws one picture out of a horizontal strip, either at natural size or stretched with its
// borders kept. A state or index is turned into a picture number, that into the picture's left
// edge in the strip, and the drawing modes then copy from there. ResolveStrip supplies the
// measurements for drawing and for the reported size, so the two agree. The list skin takes a
// plain index, the png skin maps a state directly, and the button passes the state through its own
// table of picture numbers.
constexpr uint32_t kNoState = 0xFFFFFFFF;

// What every strip skin knows of its picture for one draw.
struct Strip {
  Gdiplus::Image* image;
  int iw, ih;  // the strip's size
  int sw;      // one picture's width as given (0 = the whole strip is one picture)
  int pw;      // one picture's width as drawn
};

// Keeps two widths because they serve different sums: sw moves from picture to picture, pw says
// how much to draw. A strip 100 wide with a subwidth of 20 gives 20 for both. With a subwidth of
// 0, sw is 0 and pw is 100, so any index starts at 0 and draws the whole strip.
Strip ResolveStrip(const std::string& src, int subWidth) {
  SkinPicture p = ResolveSkinPicture(src);
  int sw = std::max(subWidth, 0);  // a negative width reads as one picture
  return Strip{p.image, p.w, p.h, sw, sw ? sw : p.w};
}

void NaturalSize(const std::string& src, int subWidth, SIZE* out) {
  if (!out) return;
  Strip s = ResolveStrip(src, subWidth);
  *out = s.image ? SIZE{s.pw, s.ih} : SIZE{0, 0};
}

// The caps and middle along one side. The right (bottom) cap is taken from the picture's own
// right (bottom) edge: pw stands where a strip of one picture would have a width of 0.
void DrawStretchX(const Strip& s, Gdiplus::Graphics* g, int sx, int f, int l, int t, int r) {
  int wr = r - l;
  // The caps may not overlap in the source: a picture 30 wide limits a cap of 20 to 15, which
  // leaves nothing for the middle.
  f = std::min(f, s.pw / 2);
  DrawImageStretched(s.image, g, l, t, f, s.ih, sx, 0, f, s.ih);
  DrawImageStretched(s.image, g, r - f, t, f, s.ih, sx + s.pw - f, 0, f, s.ih);
  // With a picture 30 wide, caps of 5 and a target 100 wide, the 20 middle columns are stretched
  // over 90. The height stays that of the strip.
  DrawImageStretched(s.image, g, l + f, t, wr - 2 * f, s.ih, sx + f, 0, s.pw - 2 * f, s.ih);
}

// The same split along the height, so the cap limit comes from ih and the width stays that of one
// picture.
void DrawStretchY(const Strip& s, Gdiplus::Graphics* g, int sx, int f, int l, int t, int b) {
  int hr = b - t;
  f = std::min(f, s.ih / 2);
  DrawImageStretched(s.image, g, l, t, s.pw, f, sx, 0, s.pw, f);
  DrawImageStretched(s.image, g, l, b - f, s.pw, f, sx, s.ih - f, s.pw, f);
  DrawImageStretched(s.image, g, l, t + f, s.pw, hr - 2 * f, sx, f, s.pw, s.ih - 2 * f);
}

}  // namespace

// --- imglst ---------------------------------------------------------------------------------

BOOL CBkImageSkin::IsClass(const char* tag) { return IsAttributeName("imglst", tag); }

HRESULT CBkImageSkin::SetAttribute(const char* name, const char* value, int) {
  if (TakeSkinText("src", name, value, &m_src) ||
      TakeSkinInt("subwidth", name, value, &m_subWidth))
    return S_OK;
  return E_FAIL;
}

Gdiplus::Image* CBkImageSkin::GetImage() const { return GetImageBitmap(m_src); }

// The number passed in is a position in the strip, not a set of state flags.
void CBkImageSkin::Draw(HDC dc, int left, int top, int, int, uint32_t index) {
  int sx = 0;
  if (!dc || !SkinRectUsable(left, top, 0, 0) ||
      !SkinPictureLeft(static_cast<int>(index), std::max(m_subWidth, 0), &sx))
    return;
  Strip s = ResolveStrip(m_src, m_subWidth);
  if (!s.image) return;
  Gdiplus::Graphics g(dc);
  DrawImageStretched(s.image, &g, left, top, s.pw, s.ih, sx, 0, s.pw, s.ih);
}

void CBkImageSkin::GetSize(SIZE* out) { NaturalSize(m_src, m_subWidth, out); }

// --- png ------------------------------------------------------------------------------------

BOOL CBkPngSkin::IsClass(const char* tag) { return IsAttributeName("png", tag); }

HRESULT CBkPngSkin::SetAttribute(const char* name, const char* value, int) {
  if (TakeSkinText("src", name, value, &m_src) ||
      TakeSkinInt("subwidth", name, value, &m_subWidth) ||
      TakeSkinInt("fixed_size", name, value, &m_fixedSize) ||
      TakeSkinInt("fixed_center", name, value, &m_fixedCenter) ||
      TakeSkinInt("fixed_l", name, value, &m_fixedL) ||
      TakeSkinInt("fixed_r", name, value, &m_fixedR) ||
      TakeSkinInt("fixed_t", name, value, &m_fixedT) ||
      TakeSkinInt("fixed_b", name, value, &m_fixedB))
    return S_OK;
  // The helper's result says whether the name was "drawmode", and accepted says whether the word
  // was known. A bad word therefore ends the search here with a failure.
  bool accepted = false;
  if (TakeSkinDrawMode("drawmode", name, value, &m_drawMode, &accepted))
    return accepted ? S_OK : E_FAIL;
  if (IsAttributeName("align", name)) {
    // The values are sums of one bit per side: top 1, bottom 2, left 4, right 8. So "topleft" is 1
    // + 4 = 5 and "bottomright" is 2 + 8 = 10.
    static const struct {
      const char* word;
      int bits;
    } kAligns[] = {{"left", 4},     {"right", 8},       {"top", 1},         {"bottom", 2},
                   {"topleft", 5},  {"topright", 9},    {"bottomleft", 6}, {"bottomright", 10}};
    for (const auto& a : kAligns) {
      if (value && !std::strcmp(value, a.word)) {
        m_align = a.bits;
        return S_OK;
      }
    }
    return E_FAIL;
  }
  return E_FAIL;
}

Gdiplus::Image* CBkPngSkin::GetImage() const { return GetImageBitmap(m_src); }

void CBkPngSkin::GetSize(SIZE* out) { NaturalSize(m_src, m_subWidth, out); }

void CBkPngSkin::Draw(HDC dc, int left, int top, int right, int bottom, uint32_t state) {
  // Aligned skins and unknown modes draw nothing: no graphics object is made for them.
  if (!dc || m_align != 0 || !SkinRectUsable(left, top, right, bottom)) return;
  if (m_drawMode != kDrawClamp && m_drawMode != kDrawStretch && m_drawMode != kDrawStretchX &&
      m_drawMode != kDrawStretchY)
    return;
  if (m_drawMode == kDrawStretch) {
    // Nine pieces go to the DC in one call.
    DrawComposedWith(dc, left, top, right, bottom, [&](Gdiplus::Graphics* g) {
      DrawOn(g, left, top, right, bottom, state);
    });
    return;
  }
  Gdiplus::Graphics g(dc);
  DrawOn(&g, left, top, right, bottom, state);
}

void CBkPngSkin::DrawOn(Gdiplus::Graphics* g, int L, int T, int R, int B, uint32_t state) {
  if (!g || m_align != 0 || !SkinRectUsable(L, T, R, B)) return;
  Strip s = ResolveStrip(m_src, m_subWidth);
  if (!s.image) return;
  // Without a state the index is -1 and the source starts one picture width left of the strip; for
  // a strip of a single picture sw is 0, so it still starts at 0.
  int i = state == kNoState ? -1 : SkinPictureIndex(state);
  int sx = i * s.sw;
  int wr = R - L, hr = B - T;
  int f = std::max(m_fixedSize, 0);
  switch (m_drawMode) {
    case kDrawClamp:
      DrawImageStretched(s.image, g, L, T, s.pw, s.ih, sx, 0, s.pw, s.ih);
      break;
    case kDrawStretch: {
      // Corners larger than half the picture would take pixels from beyond it.
      f = std::min(f, std::min(s.pw, s.ih) / 2);
      int rx = sx + s.pw - f;  // the right column of the picture
      int by = s.ih - f;       // its bottom row
      if (!m_fixedCenter) {
        // Corners are copied unscaled, edges stretch in one direction and the centre in both. With
        // a picture of 30 x 20, corners of 5 and a target of 100 x 60, the top edge goes from 20 x
        // 5 to 90 x 5 and the centre from 20 x 10 to 90 x 50.
        DrawImageStretched(s.image, g, L, T, f, f, sx, 0, f, f);
        DrawImageStretched(s.image, g, R - f, T, f, f, rx, 0, f, f);
        DrawImageStretched(s.image, g, L + f, T, wr - 2 * f, f, sx + f, 0, s.pw - 2 * f, f);
        DrawImageStretched(s.image, g, L, B - f, f, f, sx, by, f, f);
        DrawImageStretched(s.image, g, R - f, B - f, f, f, rx, by, f, f);
        DrawImageStretched(s.image, g, L + f, B - f, wr - 2 * f, f, sx + f, by, s.pw - 2 * f, f);
        DrawImageStretched(s.image, g, L, T + f, f, hr - 2 * f, sx, f, f, s.ih - 2 * f);
        DrawImageStretched(s.image, g, R - f, T + f, f, hr - 2 * f, rx, f, f, s.ih - 2 * f);
        DrawImageStretched(s.image, g, L + f, T + f, wr - 2 * f, hr - 2 * f, sx + f, f,
                           s.pw - 2 * f, s.ih - 2 * f);
      } else {
        // The centre keeps its natural size; corners and edges take the rest.
        int cw = s.pw - 2 * f, ch = s.ih - 2 * f;
        // The space around the centre is halved. In the same example the centre stays 20 x 10, so
        // each side column is 40 wide and each outer row 25 high, and the corners are stretched to
        // 40 x 25.
        int lw = (wr - cw) / 2, th = (hr - ch) / 2;
        // These are places in the picture, not in the target: where its right column and its
        // bottom row begin.
        int cx = sx + f + cw, cy = f + ch;
        DrawImageStretched(s.image, g, L, T, lw, th, sx, 0, f, f);
        DrawImageStretched(s.image, g, L + lw, T, cw, th, sx + f, 0, cw, f);
        DrawImageStretched(s.image, g, R - lw, T, lw, th, cx, 0, f, f);
        DrawImageStretched(s.image, g, L, T + th, lw, ch, sx, f, f, ch);
        DrawImageStretched(s.image, g, L + lw, T + th, cw, ch, sx + f, f, cw, ch);
        DrawImageStretched(s.image, g, R - lw, T + th, lw, ch, cx, f, f, ch);
        DrawImageStretched(s.image, g, L, B - th, lw, th, sx, cy, f, f);
        DrawImageStretched(s.image, g, L + lw, B - th, cw, th, sx + f, cy, cw, f);
        DrawImageStretched(s.image, g, R - lw, B - th, lw, th, cx, cy, f, f);
      }
      break;
    }
    case kDrawStretchX:
      if (wr > 0) DrawStretchX(s, g, sx, f, L, T, R);
      break;
    case kDrawStretchY:
      // An empty or reversed height is turned away here because both branches below divide it
      // among the pieces.
      if (hr <= 0) break;
      if (!m_fixedCenter) {
        DrawStretchY(s, g, sx, f, L, T, B);
      } else {
        f = std::min(f, s.ih / 2);
        int ch = s.ih - 2 * f;
        // With a picture 20 high, caps of 5 and a target 60 high, the middle keeps its 10 rows and
        // each cap is stretched to 25.
        int th = (hr - ch) / 2;
        DrawImageStretched(s.image, g, L, T, s.pw, th, sx, 0, s.pw, f);
        DrawImageStretched(s.image, g, L, T + th, s.pw, ch, sx, f, s.pw, ch);
        DrawImageStretched(s.image, g, L, B - th, s.pw, th, sx, s.ih - f, s.pw, f);
      }
      break;
    default:
      break;
  }
}

// --- button ---------------------------------------------------------------------------------

BOOL CBkSkinButton::IsClass(const char* tag) { return IsAttributeName("button", tag); }

// The "sub-" attributes choose which picture in the strip stands for each state, so states can
// share one or come in another order.
HRESULT CBkSkinButton::SetAttribute(const char* name, const char* value, int) {
  if (TakeSkinText("src", name, value, &m_src) ||
      TakeSkinInt("subwidth", name, value, &m_subWidth) ||
      TakeSkinInt("fixed_size", name, value, &m_fixedSize) ||
      TakeSkinInt("sub-normal", name, value, &m_sub[kSubNormal]) ||
      TakeSkinInt("sub-hover", name, value, &m_sub[kSubHover]) ||
      TakeSkinInt("sub-down", name, value, &m_sub[kSubDown]) ||
      TakeSkinInt("sub-disabled", name, value, &m_sub[kSubDisabled]) ||
      TakeSkinInt("sub-check", name, value, &m_sub[kSubCheck]))
    return S_OK;
  bool accepted = false;
  if (TakeSkinDrawMode("drawmode", name, value, &m_drawMode, &accepted))
    return accepted ? S_OK : E_FAIL;
  return E_FAIL;
}

Gdiplus::Image* CBkSkinButton::GetImage() const { return GetImageBitmap(m_src); }

void CBkSkinButton::GetSize(SIZE* out) { NaturalSize(m_src, m_subWidth, out); }

// Takes two steps: the state gives a position in kByPicture, and the slot found there gives the
// picture number set by the matching "sub-" attribute. The table has five entries, so
// SkinPictureIndex has to stay within 0 to 4.
int CBkSkinButton::PictureForState(uint32_t state) const {
  if (state == kNoState) return -1;
  static const int kByPicture[] = {kSubNormal, kSubHover, kSubDown, kSubDisabled, kSubCheck};
  return m_sub[kByPicture[SkinPictureIndex(state)]];
}

void CBkSkinButton::Draw(HDC dc, int L, int T, int R, int B, uint32_t state) {
  int p = PictureForState(state);
  int sx = 0;
  // A negative picture number draws nothing. That covers both the missing state and a "sub-"
  // attribute set below 0.
  if (!dc || p < 0 || !SkinRectUsable(L, T, R, B) ||
      !SkinPictureLeft(p, std::max(m_subWidth, 0), &sx))
    return;
  if (m_drawMode != kDrawClamp && m_drawMode != kDrawStretch && m_drawMode != kDrawStretchX &&
      m_drawMode != kDrawStretchY)
    return;
  Strip s = ResolveStrip(m_src, m_subWidth);
  if (!s.image) return;
  Gdiplus::Graphics g(dc);
  int f = std::max(m_fixedSize, 0);
  switch (m_drawMode) {
    case kDrawClamp:
      DrawImageStretched(s.image, &g, L, T, s.pw, s.ih, sx, 0, s.pw, s.ih);
      break;
    case kDrawStretch:
      // The whole picture is scaled in one piece here, so fixed_size has no effect, unlike the
      // nine pieces of the png skin in this mode.
      DrawImageStretched(s.image, &g, L, T, R - L, B - T, sx, 0, s.pw, s.ih);
      break;
    case kDrawStretchX:
      // The two one-way modes share their helpers with the png skin, so a change to the cap sums
      // affects both.
      if (R - L >= 1) DrawStretchX(s, &g, sx, f, L, T, R);
      break;
    case kDrawStretchY:
      if (B - T > 0) DrawStretchY(s, &g, sx, f, L, T, B);
      break;
    default:
      break;
  }
}
