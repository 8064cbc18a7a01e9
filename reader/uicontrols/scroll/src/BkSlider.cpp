/*
 * Turns an integer position between m_min and m_max into thumb, filled and channel rectangles, and
 * turns mouse points back into positions. RecalcLayout goes from position to pixels and ValueAt
 * goes the other way, so the two must use the same formula. Hit testing and painting both read the
 * rectangles it stored, so a change of position, skin or size shows up only after another
 * RecalcLayout. The mouse handlers and PaintContent do their slider work only while IsValid holds.
 */
#include "ctl/BkSlider.h"

#include "SkinLooks.h"
#include "bk/BkPools.h"
#include "ctl/HolderSkins.h"
#include "ctl/ScrollSkinDraw.h"

namespace {

// Saturates instead of wrapping, so an extreme coordinate stays on its own side of zero.
int ToInt(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int>(v);
}

}  // namespace

void CBkSlider::SetSkin(const char* name) { m_skin = AsSliderSkin(name ? FindSkin(name) : nullptr); }

// Besides the skin being present, this guarantees a span of zero or more and a position inside it,
// which the divisions and offsets in RecalcLayout rely on.
bool CBkSlider::IsValid() const {
  return m_skin && m_min <= m_max && m_min <= m_position && m_position <= m_max;
}

void CBkSlider::RecalcLayout() {
  if (!IsValid()) return;
  SIZE thumbSize = m_skin->GetThumbSize();
  int tw = thumbSize.cx, th = thumbSize.cy;
  SIZE channel = m_skin->GetChannelSize();
  int64_t L = m_skin->channelLength;
  // Widened before subtracting, because m_max - m_min can exceed an int when the limits have
  // opposite signs.
  int64_t span = static_cast<int64_t>(m_max) - m_min;
  int64_t done = static_cast<int64_t>(m_position) - m_min;
  const RECT& r = m_rect;
  int width = r.right - r.left, height = r.bottom - r.top;
  if (Horizontal()) {
    int64_t g = r.left + (width - L) / 2;
    // With a channel of 200 in a width of 240, a thumb of 20 and position 50 of 0..100, g is left
    // + 20 and o is 180 * 50 / 100 = 90. The thumb then spans left + 110 to left + 130, and the
    // filled part ends at its centre, left + 120. An empty range puts the thumb at the start
    // instead of dividing by zero.
    int64_t o = span == 0 ? 0 : (L - tw) * done / span;
    int top = r.top + (height - th) / 2;
    int64_t first = o > width - tw ? g + L - tw : g + o;
    m_thumb = RECT{ToInt(first), top, ToInt(first + tw), top + th};
    int ctop = r.top + (height - channel.cy) / 2;
    m_filled = RECT{ToInt(g), ctop, ToInt(g + o + tw / 2), ctop + channel.cy};
    m_channel = RECT{ToInt(g), ctop, ToInt(g + L), ctop + channel.cy};
  } else {
    int64_t g = r.top + (height - L) / 2;
    int64_t o = span == 0 ? 0 : (L - th) * done / span;
    int left = r.left + (width - tw) / 2;
    int64_t first = o > height - th ? g + L - th : g + o;
    m_thumb = RECT{left, ToInt(first), left + tw, ToInt(first + th)};
    int cleft = r.left + (width - channel.cx) / 2;
    m_filled = RECT{cleft, ToInt(g), cleft + channel.cx, ToInt(g + o + th / 2)};
    m_channel = RECT{cleft, ToInt(g), cleft + channel.cx, ToInt(g + L)};
  }
  Invalidate();
}

// A value outside the range is refused, not clamped, and the old position stays.
bool CBkSlider::SetPos(int value) {
  if (value < m_min || value > m_max) return false;
  m_position = value;
  RecalcLayout();
  return true;
}

// Inverse of the layout formula: with a channel of 200 and a thumb of 20, room is 180, and offset
// 90 in 0..100 gives 50. Fractions are cut off, and offsets past either end give m_min or m_max.
// Fails, leaving *value alone, when the thumb has no room to travel. The caller must have checked
// that m_skin is set.
bool CBkSlider::ValueAt(int64_t offset, int thumbLength, int* value) const {
  int64_t room = static_cast<int64_t>(m_skin->channelLength) - thumbLength;
  if (room <= 0) return false;
  if (offset < 0) offset = 0;
  if (offset > room) offset = room;
  *value = ToInt(m_min + (static_cast<int64_t>(m_max) - m_min) * offset / room);
  return true;
}

int CBkSlider::OnMouseMove(UINT, int x, int y) {
  if (!IsValid()) return 0;
  if (Dragging()) {
    int length = Horizontal() ? m_thumb.right - m_thumb.left : m_thumb.bottom - m_thumb.top;
    // Half the thumb is taken off so that its centre, not its leading edge, follows the pointer.
    int64_t offset = Horizontal() ? static_cast<int64_t>(x) - length / 2 - m_channel.left
                                  : static_cast<int64_t>(y) - length / 2 - m_channel.top;
    int value = 0;
    if (ValueAt(offset, length, &value)) SetPos(value);
    return 0;
  }
  if (Marked()) return 0;
  POINT pt{x, y};
  uint32_t before = m_partState[kThumb];
  bool over = ::PtInRect(&m_thumb, pt) != 0;
  for (uint32_t& s : m_partState) s = 0;
  if (over) m_partState[kThumb] = BKS_HOVER;
  // Repaints only when the thumb's state really changed, not on every move.
  if (before != m_partState[kThumb]) Invalidate();
  return 0;
}

int CBkSlider::OnMouseLeave() {
  if (IsValid() && !Dragging() && !Marked()) {
    for (uint32_t& s : m_partState) s = 0;
    Invalidate();
  }
  return CBkWnd::OnMouseLeave();
}

int CBkSlider::OnLButtonDown(UINT flags, int x, int y) {
  if (!IsValid()) return 1;
  POINT pt{x, y};
  if (::PtInRect(&m_thumb, pt)) {
    if (!Marked()) {
      for (uint32_t& s : m_partState) s = 0;
      m_partState[kThumb] = BKS_PRESSED;
      m_pressPoint = pt;
      Invalidate();
    }
  } else if (::PtInRect(&m_channel, pt) && !Marked()) {
    // The thumb's centre jumps to the point; a disabled slider stays where it is.
    int length = Horizontal() ? m_thumb.right - m_thumb.left : m_thumb.bottom - m_thumb.top;
    int64_t offset = Horizontal() ? static_cast<int64_t>(x) - length / 2 - m_channel.left
                                  : static_cast<int64_t>(y) - length / 2 - m_channel.top;
    int value = 0;
    if (ValueAt(offset, length, &value)) SetPos(value);
    RecalcLayout();
  } else {
    RecalcLayout();
  }
  CBkWnd::OnLButtonDown(flags, x, y);
  return 0;
}

// The owner is told on every release over a valid slider, even when the position did not change.
int CBkSlider::OnLButtonUp(UINT flags, int x, int y, int real) {
  if (!IsValid()) return 1;
  if (!Marked()) {
    for (uint32_t& s : m_partState) s = 0;
  }
  Invalidate();
  NotifyPosChanging(x, y);
  CBkWnd::OnLButtonUp(flags, x, y, real);
  return 0;
}

void CBkSlider::NotifyPosChanging(int x, int y) {
  if (!m_owner) return;
  BkNotifyRecord record{BKN_SLIDER_POSCHANGING, x, y, this, m_position, 0};
  m_owner->OnNotify(&record);
}

void CBkSlider::SetDisable(BOOL disable) {
  // Disabling drops hover but keeps the other bits; enabling clears them all, a press included.
  for (uint32_t& s : m_partState) s = disable ? ((s & ~BKS_HOVER) | BKS_DISABLED) : 0;
  Invalidate();
}

int CBkSlider::Move(WINDOWPOS* pos) {
  // The base class goes first because the layout is computed from m_rect.
  int result = CBkWnd::Move(pos);
  RecalcLayout();
  return result;
}

void CBkSlider::Reset() {
  CBkWnd::Reset();
  m_orientation = m_min = m_max = m_position = 0;
  m_thumb = m_filled = m_channel = RECT{};
  for (uint32_t& s : m_partState) s = 0;
  m_pressPoint = POINT{};
  // Without a skin IsValid is false, so the slider neither paints nor reacts until SetSkin
  // supplies one.
  m_skin = nullptr;
}

void CBkSlider::PaintContent(HDC dc) {
  if (!IsValid() || !dc) return;
  SliderSkinLook look = ReadSliderLook(m_skin);
  CGdiplusCanvas canvas(dc);
  DrawSkinBackground(canvas, look.bg, look.type, look.bgFixedSize, m_rect);
  // Order matters: the filled part covers the start of the full channel, and the thumb lies over
  // both.
  DrawSliderChannel(canvas, look.channel2, m_channel, m_partState[kChannel]);
  DrawSliderChannel(canvas, look.channel1, m_filled, m_partState[kFilled]);
  DrawSliderThumb(canvas, look.thumb, Horizontal(), m_thumb, m_partState[kThumb]);
}
