/*
 * Rolls a snapshot open or shut vertically, with optional effects chained before and after. With a
 * start effect the roll waits inactive: OnFirstFrame launches that effect with this one as its
 * owner, and OnNotify resumes the roll when it reports its stop. NextFrame then raises m_current
 * to the limit, and launches the end effect or waits out end-time before stopping. Paint shows the
 * part given by m_current, with a skin at its moving edge while the roll is under way.
 */
#include "effects/EffectScroll.h"

#include <shlwapi.h>

#include <cstring>

#include "bk/BkPools.h"
#include "bk/BkWnd.h"
#include "effects/EffectRegistry.h"

BOOL CBkEffectScroll::IsClass(const char* tag) { return tag && !strcmp(tag, "effect-scroll"); }

HRESULT CBkEffectScroll::SetAttribute(const char* name, const char* value, int loading) {
  if (SUCCEEDED(CBkEffectObject::SetAttribute(name, value, loading))) return S_OK;
  if (!name || !value) return E_FAIL;
  struct IntField {
    const char* name;
    int* field;
  } ints[] = {{"frames", &m_frames},          {"start", &m_start},
              {"end", &m_end},                {"start-time", &m_startTime},
              {"end-time", &m_endTime},       {"xoffset-scroll", &m_xOffset},
              {"yoffset-scroll", &m_yOffset}};
  for (const IntField& f : ints) {
    if (IsAttributeName(f.name, name)) {
      *f.field = StrToIntA(value);
      return S_OK;
    }
  }
  if (IsAttributeName("skin-scroll", name)) {
    m_skin = FindSkin(value);
    return S_OK;
  }
  if (IsAttributeName("effect-start", name)) {
    // The name is looked up at once, so the named effect must already be registered; otherwise the
    // pointer becomes null and no start effect runs.
    m_startEffect = FindEffect(value);
    return S_OK;
  }
  if (IsAttributeName("effect-end", name)) {
    m_endEffect = FindEffect(value);
    return S_OK;
  }
  if (IsAttributeName("type", name)) {
    static const char* const kTypes[] = {"horz-expand", "horz-collaps", "vert-expand",
                                         "vert-collaps"};
    for (int i = 0; i < 4; ++i) {
      if (!strcmp(value, kTypes[i])) {
        // The table order fixes the stored value: "vert-expand" at index 2 becomes 3, so the order
        // must match the type constants.
        m_type = i + 1;
        m_direction = m_type == kVertExpand ? -1.0 : 1.0;
        return S_OK;
      }
    }
  }
  return E_FAIL;
}

void CBkEffectScroll::OnSetup(const BkEffectSetup& setup) {
  CBkEffectObject::OnSetup(setup);
  // The caller's structure is copied, so it need only live through this call.
  m_chain = setup.extra ? *reinterpret_cast<const BkScrollExtra*>(setup.extra) : BkScrollExtra{};
  m_active = !m_startEffect;
  m_current = m_start;
  m_afterTime = 0;
  if (m_type == kVertExpand) m_direction = -1.0;
  else if (m_type == kVertCollaps) m_direction = 1.0;
}

void CBkEffectScroll::RunChained(CBkEffectObject* effect, const RECT& band, intptr_t extra,
                                 CBkWnd* target) {
  effect->Setup(BkEffectSetup{m_host, m_value, band, m_margins, target ? target : m_target, this,
                             extra});
  // This effect's own frames pause while the chained one runs. OnNotify arms the timer again after
  // the start effect, or stops this effect after the end one.
  m_timer.SetStopped();
  effect->Start();
}

void CBkEffectScroll::OnFirstFrame() {
  if (!m_startEffect || m_startEffect == this) return;
  RECT band = m_area;
  if (m_type == kVertExpand) band.bottom = band.top + m_start;
  else if (m_type == kVertCollaps) band.top = band.bottom - m_start;
  RunChained(m_startEffect, band, m_chain.startExtra, m_chain.startTarget);
}

int CBkEffectScroll::Limit() const {
  int h = (m_area.bottom - m_area.top) - m_margins.top - m_margins.bottom;
  return h - m_end;
}

void CBkEffectScroll::NextFrame() {
  if (!m_active) return;
  int h = (m_area.bottom - m_area.top) - m_margins.top - m_margins.bottom;
  // An area 400 high with margins of 10 and end 30 gives h 380 and a limit of 350. With 20 frames
  // the step is 19, so from start 30 the roll ends at 353 after 17 steps; it may pass the limit by
  // less than one step.
  if (m_current < h - m_end) {
    // "frames" 0 (or an area smaller than the frame count) still advances, a pixel at least.
    int step = m_frames > 0 ? h / m_frames : h;
    m_current += step > 0 ? step : 1;
    return;
  }
  // m_afterTime is zero on the first frame at the limit, and the interval added below keeps the
  // end effect from starting again. Without an end effect, end-time 100 and interval 40 stop on
  // the fourth such frame, at 120.
  if (m_afterTime == 0 && m_endEffect && m_endEffect != this) {
    RECT band = m_area;
    if (m_type == kVertExpand) band.top = band.bottom - m_end;
    else if (m_type == kVertCollaps) band.bottom = band.top + m_end;
    RunChained(m_endEffect, band, m_chain.endExtra, m_chain.endTarget);
  } else if (!m_endEffect && m_afterTime >= m_endTime) {
    Stop();
    return;
  }
  m_afterTime += m_frameInterval;
}

RECT CBkEffectScroll::VisiblePart() const {
  RECT part{m_area.left + m_margins.left, m_area.top + m_margins.top,
            m_area.right - m_margins.right, m_area.bottom - m_margins.bottom};
  if (m_type == kVertExpand) part.bottom = part.top + m_current;
  else if (m_type == kVertCollaps) part.bottom = part.bottom - m_current;
  return part;
}

void CBkEffectScroll::Paint(HDC* dc) {
  if (!m_target || !dc || !*dc) return;
  RECT part = VisiblePart();
  int w = part.right - part.left, h = part.bottom - part.top;
  if (m_snapshot.Dc() && w > 0 && h > 0)
    ::BitBlt(*dc, part.left, part.top, w, h, m_snapshot.Dc(), part.left, part.top, SRCCOPY);
  if (m_active && m_current < Limit() && m_skin) {
    RECT r = part;
    ::OffsetRect(&r, m_xOffset, m_yOffset);
    if (m_type == kVertExpand || m_type == kVertCollaps) {
      SIZE size{};
      m_skin->GetSize(&size);
      r.top = r.bottom - size.cy;
    }
    m_skin->Draw(*dc, r.left, r.top, r.right, r.bottom, 0);
  }
}

int CBkEffectScroll::OnNotify(const BkNotifyRecord* record) {
  if (!record) return 1;
  auto* from = reinterpret_cast<IBkEffectObject*>(record->data2);
  IBkEffectObject* start = m_startEffect;
  IBkEffectObject* end = m_endEffect;
  auto passOn = [this](uint32_t code) {
    if (!m_owner) return;
    BkNotifyRecord r{code, 0, 0, m_target ? static_cast<IBkWnd*>(m_target) : nullptr, m_type,
                     reinterpret_cast<intptr_t>(static_cast<IBkEffectObject*>(this))};
    m_owner->OnNotify(&r);
  };
  if (from && from == start && record->code == BKN_EFFECT_STARTED) {
    passOn(BKN_EFFECT_CHAIN_STARTED);
  } else if (from && from == start && record->code == BKN_EFFECT_STOPPED) {
    ArmTimer();
    // The play-time clock resumes at start-time: with start-time 200 and play-time 1000, 800 ms
    // remain for the roll.
    m_elapsed = static_cast<uint32_t>(m_startTime);
    m_active = true;
    NextFrame();
    passOn(BKN_EFFECT_CHAIN_STOPPED);
  } else if (from && from == end && record->code == BKN_EFFECT_STOPPED) {
    Stop();
  }
  return 1;
}
