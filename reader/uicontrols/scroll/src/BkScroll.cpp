/*
 * Turns mouse input, timer ticks and owner calls into a position, lays out the thumb for it and
 * tells the owner. Steps and jumps first ask the owner, who may replace the proposed position,
 * then limit the result, call RecalcLayout and send BKN_VSCROLL or BKN_HSCROLL. A thumb drag sets
 * the position directly and can hold its notifications back by a time lapse, with a timer to
 * deliver the last one. A press on the track or an arrow starts a second timer that repeats the
 * step. Both timers call back into the bar, so they are stopped before it is released, reset or
 * destroyed.
 */
#include "ctl/BkScroll.h"

#include <mmsystem.h>

#include <cmath>
#include <cstdint>

#include "SkinLooks.h"
#include "bk/BkPools.h"
#include "ctl/ControlTimers.h"
#include "ctl/HolderSkins.h"
#include "ctl/ScrollSkinDraw.h"

namespace {

BkScrollClock g_clock = nullptr;

DWORD Now() { return g_clock ? g_clock() : ::timeGetTime(); }

// Saturates instead of wrapping, so a sum beyond the int range stays at the end it was heading
// for.
int ToInt(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int>(v);
}

}  // namespace

void SetBkScrollClock(BkScrollClock clock) { g_clock = clock; }

// The timer callbacks capture this, so none may remain once the bar is gone.
CBkScroll::~CBkScroll() { KillControlTimers(this); }

// The base class gets the first try; only a name it refuses with a negative result is compared
// here.
HRESULT CBkScroll::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkWnd::SetAttribute(name, value, loading);
  if (base >= 0) return base;
  if (IsAttributeName("scroll_time_lapse", name)) {
    m_timeLapse = BkStrToInt(value ? value : "");
    return 1;
  }
  return E_FAIL;
}

// The upper limit is applied before the lower one: with a page larger than the range the top is
// negative, and the second test brings the result back to 0. Range 100, page 30, position 90 gives
// 70.
int CBkScroll::Limit(int position) const {
  int64_t v = position;
  int64_t top = static_cast<int64_t>(m_range) - m_page;
  if (v > top) v = top;
  if (v < 0) v = 0;
  return ToInt(v);
}

// Orientation has to be set first, as it selects the picture side that gives the arrow length. An
// unknown name or another kind of skin leaves the bar without a skin and the sizes unchanged. New
// sizes show after the next RecalcLayout.
void CBkScroll::SetSkin(const char* name) {
  m_skin = AsScrollSkin(name ? FindSkin(name) : nullptr);
  if (!m_skin) return;
  int length = Horizontal() ? m_skin->GetBgHeight() : m_skin->GetBgWidth();
  (Horizontal() ? m_arrowLengthH : m_arrowLengthV) = length;
  m_minThumb = m_skin->thumbMinSize != 0 ? m_skin->thumbMinSize : length;
  m_arrowsShown = m_skin->HasArrows() != 0;
}

// The steps follow the page: 1000 gives a page step of 1000 and a line step of 100, while 25 gives
// a line step of 3 because a tenth of it is only 2, which is above zero and kept as 2.
void CBkScroll::SetPage(int page) {
  m_page = page;
  m_pageStep = page <= 0 ? 10 : page;
  m_lineStep = page / 10 <= 0 ? 3 : page / 10;
  RecalcLayout();
}

void CBkScroll::SetPos(int position) {
  m_position = Limit(position);
  RecalcLayout();
}

// Computes arrows and thumb from m_rect, range, page and position, and has to run after a change
// to any of them. HasThumb also guards the divisions: it guarantees that both the range and range
// - page are above zero.
void CBkScroll::RecalcLayout() {
  if (!HasThumb()) return;
  const RECT& r = m_rect;
  int64_t start, end;
  if (Horizontal()) {
    start = r.left;
    end = r.right;
    if (m_arrowsShown) {
      int a = m_arrowLengthH;
      m_arrow1 = RECT{r.left, r.top, r.left + a, r.bottom};
      m_arrow2 = RECT{r.right - a, r.top, r.right, r.bottom};
      start += a;
      end -= a;
    }
  } else {
    start = r.top;
    end = r.bottom;
    if (m_arrowsShown) {
      int a = m_arrowLengthV;
      m_arrow1 = RECT{r.left, r.top, r.right, r.top + a};
      m_arrow2 = RECT{r.left, r.bottom - a, r.right, r.bottom};
      start += a;
      end -= a;
    }
  }
  // In 64 bits: a long document's range times the track length overflows 32.
  int64_t track = end - start;
  // A track of 600 pixels with page 1000 and range 100000 gives a 6-pixel thumb, unless the skin's
  // minimum is longer.
  int64_t thumb = track * m_page / m_range;
  if (thumb < m_minThumb) thumb = m_minThumb;
  int64_t first, last;
  // Owners write the fields directly and SetPage does not limit the position, so it can lie past
  // range - page; the thumb then sits at the end of the track.
  if (static_cast<int64_t>(m_position) + m_page > m_range) {
    last = end;
    first = end - thumb;
  } else {
    // The thumb's start travels over track - thumb pixels while the position covers range - page:
    // position 49500 of 99000 puts a 6-pixel thumb 297 pixels down a 600-pixel track.
    first = start + (track - thumb) * m_position / (static_cast<int64_t>(m_range) - m_page);
    last = first + thumb;
  }
  if (Horizontal())
    m_thumb = RECT{ToInt(first), r.top, ToInt(last), r.bottom};
  else
    m_thumb = RECT{r.left, ToInt(first), r.right, ToInt(last)};
  Invalidate();
}

// An answer of 0 means that the owner decided and data holds its value; any other answer accepts
// the bar's own step. Without an owner the answer is 1 and data stays as passed.
int CBkScroll::AskOwner(uint32_t code, int x, int y, intptr_t* data) {
  if (!m_owner) return 1;
  BkNotifyRecord record{code, x, y, this, *data, 0};
  int answer = m_owner->OnNotify(&record);
  *data = record.data;
  return answer;
}

// For notifications whose answer does not matter: neither the result nor a changed record is read
// back.
void CBkScroll::Tell(uint32_t code, int x, int y, intptr_t data) {
  if (!m_owner) return;
  BkNotifyRecord record{code, x, y, this, data, 0};
  m_owner->OnNotify(&record);
}

void CBkScroll::NotifyMoved(int x, int y) {
  Tell(Horizontal() ? BKN_HSCROLL : BKN_VSCROLL, x, y, m_position);
}

void CBkScroll::Scroll(int action, int value) {
  if (m_state & BKS_HIDDEN) return;
  int64_t proposal;
  uint32_t code;
  switch (action) {
    case kLineBack:
      proposal = static_cast<int64_t>(m_position) - m_lineStep;
      code = BKN_SCROLL_LINEUP;
      break;
    case kLineForward:
      proposal = static_cast<int64_t>(m_position) + m_lineStep;
      code = BKN_SCROLL_LINEDOWN;
      break;
    case kPageBack:
      proposal = static_cast<int64_t>(m_position) - m_pageStep;
      code = BKN_SCROLL_PAGEUP;
      break;
    case kPageForward:
      proposal = static_cast<int64_t>(m_position) + m_pageStep;
      code = BKN_SCROLL_PAGEDOWN;
      break;
    case kToValue:
      proposal = value;
      code = BKN_SCROLL_THUMB;
      break;
    case kToStart:
      proposal = 0;
      code = BKN_SCROLL_THUMB;
      break;
    case kToEnd:
      proposal = m_range;
      code = BKN_SCROLL_THUMB;
      break;
    default:
      return;
  }
  int64_t top = static_cast<int64_t>(m_range) - m_page;
  if (proposal < 0)
    proposal = 0;
  else if (proposal > top)
    proposal = top;
  intptr_t data = ToInt(proposal);
  // The owner's value may be out of range, so it passes through Limit again. The layout comes
  // before the notification, so the owner already finds the new thumb rectangle.
  if (AskOwner(code, 0, 0, &data) == 0) proposal = data;
  m_position = Limit(ToInt(proposal));
  RecalcLayout();
  NotifyMoved(0, 0);
}

void CBkScroll::SetPartState(int part, uint32_t bits) {
  for (int i = 0; i < 3; ++i) m_partState[i] = (i == part) ? bits : 0;
}

int CBkScroll::OnMouseMove(UINT, int x, int y) {
  if (ThumbPressed()) {
    int along = Horizontal() ? m_rect.right - m_rect.left : m_rect.bottom - m_rect.top;
    int thumb = Horizontal() ? m_thumb.right - m_thumb.left : m_thumb.bottom - m_thumb.top;
    // A bar no longer than its thumb has nowhere to drag it.
    int64_t length = static_cast<int64_t>(along) - thumb;
    if (length <= 0) return 0;
    // The distance is measured from the press point and added to the position at the press, so
    // rounding does not build up over many moves. With 594 free pixels and a span of 99000, 2
    // pixels give 333.
    int64_t delta = static_cast<int64_t>(Along(x, y)) - Along(m_dragStart.x, m_dragStart.y);
    int64_t span = static_cast<int64_t>(m_range) - m_page;
    double moved = static_cast<double>(span) * static_cast<double>(delta) /
                       static_cast<double>(length) +
                   m_dragStartPos;
    // Converting a double outside the 64-bit range is undefined, so such values are replaced
    // before the cast.
    int64_t now = moved > 4e18 ? INT64_MAX : moved < -4e18 ? INT64_MIN
                                                            : static_cast<int64_t>(moved);
    if (now < 0)
      now = 0;
    else if (now + m_page > m_range)
      now = span;
    if (now == m_lastDragPos) return 0;
    m_lastDragPos = m_position = ToInt(now);
    RecalcLayout();
    uint32_t code = Horizontal() ? BKN_HSCROLL : BKN_VSCROLL;
    if (m_timeLapse < 1) {
      Tell(BKN_SCROLL_THUMB, x, y, m_position);
      Tell(code, x, y, m_position);
      return 0;
    }
    DWORD t = Now();
    // Unsigned subtraction stays right when the millisecond clock wraps. With a lapse of 50 and
    // moves every 4 ms, a report at 0 is followed by a direct one at 52; the moves between are
    // deferred.
    if (t - m_lastDragNotify > static_cast<DWORD>(m_timeLapse)) {
      // An older deferred position must not reach the owner after this newer one.
      StopDragTimer();
      m_lastDragNotify = t;
      Tell(BKN_SCROLL_THUMB, x, y, m_position);
      Tell(code, x, y, m_position);
    } else {
      // Each deferred move overwrites the one before, so only the latest position is delivered.
      // Without a host the move stays pending and no timer is set.
      m_deferredPoint = POINT{x, y};
      m_deferredCode = code;
      m_deferredPos = m_position;
      m_dragPending = true;
      if (m_host)
        SetControlTimer(m_host, this, kDragTimer, static_cast<UINT>(m_timeLapse),
                        [this] { DragNotifyTimer(); });
    }
    return 0;
  }
  if (!HasThumb()) return 0;
  POINT pt{x, y};
  int part = ::PtInRect(&m_thumb, pt)    ? 0
             : ::PtInRect(&m_arrow1, pt) ? 1
             : ::PtInRect(&m_arrow2, pt) ? 2
                                         : -1;
  uint32_t before[3] = {m_partState[0], m_partState[1], m_partState[2]};
  // This replaces a pressed look on an arrow too; the auto-repeat goes on because it follows
  // m_pressedPart.
  SetPartState(part, BKS_HOVER);
  if (before[0] != m_partState[0] || before[1] != m_partState[1] || before[2] != m_partState[2])
    Invalidate();
  return 0;
}

int CBkScroll::OnMouseLeave() {
  if (!ThumbPressed()) {
    SetPartState(-1, 0);
    Invalidate();
  }
  return CBkWnd::OnMouseLeave();
}

int CBkScroll::OnLButtonDown(UINT flags, int x, int y) {
  POINT pt{x, y};
  if (HasThumb() && ::PtInRect(&m_thumb, pt)) {
    SetPartState(0, BKS_PRESSED);
    Invalidate();
    m_dragStart = pt;
    m_dragStartPos = m_lastDragPos = m_position;
  } else if (HasThumb()) {
    // The thumb itself was handled above, so a point not before its start lies after it.
    bool back = Along(x, y) < Along(m_thumb.left, m_thumb.top);
    int target = kTrack;
    if (m_arrowsShown && ::PtInRect(back ? &m_arrow1 : &m_arrow2, pt))
      target = back ? kArrow1 : kArrow2;
    m_pressedPart = target;
    SetPartState(target == kTrack ? -1 : target, BKS_PRESSED);
    uint32_t code = target == kTrack ? (back ? BKN_SCROLL_PAGEUP : BKN_SCROLL_PAGEDOWN)
                                     : (back ? BKN_SCROLL_LINEUP : BKN_SCROLL_LINEDOWN);
    int step = target == kTrack ? m_pageStep : m_lineStep;
    // Here the owner gets -1 instead of a proposed position. If it answers 0 and leaves -1 in
    // place, the position does not move; if it answers 0 with another value, that value is taken.
    intptr_t data = -1;
    int64_t position = m_position;
    if (AskOwner(code, x, y, &data) != 0)
      position += back ? -static_cast<int64_t>(step) : step;
    else if (data != -1)
      position = data;
    m_position = Limit(ToInt(position));
    RecalcLayout();
    NotifyMoved(x, y);
    ArmRepeat();
  }
  CBkWnd::OnLButtonDown(flags, x, y);
  return 0;
}

// The flag is set even without a host, so RepeatStep can also be driven directly.
void CBkScroll::ArmRepeat() {
  m_repeatArmed = true;
  if (m_host) SetControlTimer(m_host, this, kRepeatTimer, kRepeatMs, [this] { RepeatTimer(); });
}

void CBkScroll::StopRepeat() {
  m_repeatArmed = false;
  KillControlTimer(this, kRepeatTimer);
}

void CBkScroll::StopDragTimer() {
  m_dragPending = false;
  KillControlTimer(this, kDragTimer);
}

void CBkScroll::StopTimers() {
  m_repeatArmed = false;
  m_dragPending = false;
  KillControlTimers(this);
}

void CBkScroll::RepeatTimer() {
  POINT cursor{};
  // Without a host window or a readable cursor there is no point to compare with, so the repeat
  // ends.
  if (!m_host || !::GetCursorPos(&cursor) || !::ScreenToClient(m_host, &cursor)) {
    StopRepeat();
    return;
  }
  RepeatStep(cursor);
}

// The repeat timer is periodic at the repeat period: a step that re-arms leaves it running.
void CBkScroll::RepeatStep(POINT cursor) {
  if (!m_repeatArmed) return;
  if (m_pressedPart == kTrack) {
    if (::PtInRect(&m_thumb, cursor)) {
      StopRepeat();
      return;
    }
    int before = m_position;
    // The direction is found anew at each tick, so paging turns round when the cursor moves to the
    // other side of the thumb.
    bool forward = Along(cursor.x, cursor.y) >= Along(m_thumb.left, m_thumb.top);
    Scroll(forward ? kPageForward : kPageBack, 0);
    // At either end the thumb may never reach the cursor: stop instead of paging in place.
    if (m_position == before) StopRepeat();
    return;
  }
  if (m_pressedPart == kArrow1 || m_pressedPart == kArrow2) {
    const RECT& arrow = m_pressedPart == kArrow1 ? m_arrow1 : m_arrow2;
    // Off the arrow the repeat only pauses: the timer keeps running and stepping resumes when the
    // cursor comes back.
    if (!::PtInRect(&arrow, cursor)) return;
    int before = m_position;
    Scroll(m_pressedPart == kArrow1 ? kLineBack : kLineForward, 0);
    // The repeat notification carries the position from before the step; Scroll has already
    // reported the new one.
    Tell(m_pressedPart == kArrow1 ? BKN_SCROLL_ARROW1REPEAT : BKN_SCROLL_ARROW2REPEAT, cursor.x,
         cursor.y, before);
    return;
  }
  StopRepeat();
}

void CBkScroll::DragNotifyTimer() {
  if (!m_dragPending) return;
  // Stopped before the owner is called, so one deferred move is delivered once. The deferred
  // fields keep their values for the calls below.
  StopDragTimer();
  intptr_t data = m_deferredPos;
  if (AskOwner(BKN_SCROLL_THUMB, m_deferredPoint.x, m_deferredPoint.y, &data) == 0)
    m_deferredPos = static_cast<int>(data);
  Tell(m_deferredCode, m_deferredPoint.x, m_deferredPoint.y, m_deferredPos);
}

int CBkScroll::OnLButtonUp(UINT flags, int x, int y, int real) {
  // Only the repeat stops here. A deferred drag notification stays pending, so the owner still
  // learns the final position after the button is up.
  StopRepeat();
  m_partState[0] &= ~BKS_PRESSED;
  m_partState[1] = m_partState[2] = 0;
  m_pressedPart = kNone;
  CBkWnd::OnLButtonUp(flags, x, y, real);
  Invalidate();
  return 0;
}

// A key press ends a thumb drag where it is: later moves only update the hover look.
int CBkScroll::OnKeyDown(UINT key, UINT repeat, UINT keyFlags) {
  m_partState[0] &= ~BKS_PRESSED;
  m_partState[1] = m_partState[2] = 0;
  Invalidate();
  return CBkWnd::OnKeyDown(key, repeat, keyFlags);
}

int CBkScroll::Release() {
  StopTimers();
  return CBkWnd::Release();
}

// The layout reads m_rect, so it follows the base class's move.
int CBkScroll::Move(WINDOWPOS* pos) {
  int result = CBkWnd::Move(pos);
  RecalcLayout();
  return result;
}

// Returns the fields to their initial values, which have to match the initializers in the class.
// StopTimers also clears the two pending flags, so they are not repeated below.
void CBkScroll::Reset() {
  StopTimers();
  CBkWnd::Reset();
  m_orientation = m_range = m_position = m_page = 0;
  m_lineStep = 10;
  m_pageStep = 3;
  m_thumb = m_arrow1 = m_arrow2 = RECT{};
  SetPartState(-1, 0);
  m_arrowsShown = false;
  m_dragStart = POINT{};
  m_dragStartPos = m_lastDragPos = 0;
  m_minThumb = 0;
  m_arrowLengthV = m_arrowLengthH = 8;
  m_pressedPart = kNone;
  m_skin = nullptr;
  m_timeLapse = 0;
  m_lastDragNotify = 0;
  m_deferredPoint = POINT{};
  m_deferredCode = 0;
  m_deferredPos = 0;
}

void CBkScroll::PaintContent(HDC dc) {
  if (!HasThumb() || !dc) return;
  CGdiplusCanvas canvas(dc);
  // The disabled bit belongs to the whole control, so it is added to each part's state only for
  // drawing.
  uint32_t disabled = SkinState() & BKS_DISABLED;
  if (!m_skin) {
    canvas.Fill(RGB(209, 209, 188), m_rect);
    canvas.Fill(RGB(48, 44, 41), m_thumb);
    return;
  }
  ScrollSkinLook look = ReadScrollLook(m_skin);
  // The background covers the whole bar, so it is drawn before the thumb and arrows that lie on
  // it.
  DrawSkinBackground(canvas, look.bg, look.type, look.bgFixedSize, m_rect);
  DrawScrollThumb(canvas, look, Horizontal(), m_thumb, m_partState[0] | disabled);
  DrawScrollArrow(canvas, look.arrow1, m_arrow1, m_partState[1] | disabled);
  DrawScrollArrow(canvas, look.arrow2, m_arrow2, m_partState[2] | disabled);
}
