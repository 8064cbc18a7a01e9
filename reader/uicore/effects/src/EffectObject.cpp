/*
 * Runs the life of an effect: Setup stores where and for whom it plays, Start arms the timer and
 * may take a snapshot, and the timer's messages reach FrameStep through HandleEffectFrameMessage.
 * FrameStep announces the start, advances the derived class through NextFrame, then either paints
 * off-screen and copies to the host or just invalidates the target. Stop detaches the effect and
 * tells the owner. A null m_target means not attached, so it is tested again after calls that may
 * stop the effect.
 */
#include "effects/EffectObject.h"

#include <shlwapi.h>

#include "bk/BkWnd.h"
#include "effects/EffectRegistry.h"
#include "kit/Gdi.h"

CBkEffectObject::~CBkEffectObject() {
  StopFrameTimer(&m_timer);
  m_snapshot.Free();
}

HRESULT CBkEffectObject::SetAttribute(const char* name, const char* value, int) {
  if (!name || !value) return E_FAIL;
  int* field = nullptr;
  if (IsAttributeName("play-time", name)) field = &m_playTime;
  else if (IsAttributeName("frame-interval", name)) field = &m_frameInterval;
  else if (IsAttributeName("update-cache", name)) field = &m_updateCache;
  else if (IsAttributeName("keep-end", name)) field = &m_keepEnd;
  // An unknown name fails here, which lets a derived class try its own names after this call.
  if (!field) return E_FAIL;
  *field = StrToIntA(value);
  return S_OK;
}

void CBkEffectObject::Setup(HWND host, int value, int left, int top, int right, int bottom,
                            int marginLeft, int marginTop, int marginRight, int marginBottom,
                            CBkWnd* target, INotify* owner, intptr_t extra) {
  OnSetup(BkEffectSetup{host, value, RECT{left, top, right, bottom},
                        RECT{marginLeft, marginTop, marginRight, marginBottom}, target, owner,
                        extra});
}

void CBkEffectObject::OnSetup(const BkEffectSetup& setup) {
  // Still attached elsewhere: detach it there, or that control would keep painting it.
  if (m_target && m_target != setup.target && (m_started || m_begun)) Stop();
  m_host = setup.host;
  m_value = setup.value;
  m_area = setup.area;
  m_margins = setup.margins;
  m_target = setup.target;
  m_owner = setup.owner;
  m_extra = setup.extra;
  m_started = false;
  m_paintState = 0;
  m_frameValue = 0;
}

void CBkEffectObject::ArmTimer() { StartFrameTimer(&m_timer, m_host, m_frameInterval, m_id); }

void CBkEffectObject::Start() {
  if (!m_target) return;
  m_elapsed = 0;
  m_begun = false;
  ArmTimer();
  HWND targetHost = m_target->GetHostHwnd();
  if (m_updateCache && targetHost && ::IsWindow(targetHost)) {
    kit::CClientDC dc(targetHost);
    if (dc) m_snapshot.Prepare(m_area, dc.Get(), true);
  }
}

void CBkEffectObject::NotifyOwner(uint32_t code) {
  if (!m_owner) return;
  BkNotifyRecord record{code, 0, 0, m_target ? static_cast<IBkWnd*>(m_target) : nullptr,
                        m_type, reinterpret_cast<intptr_t>(static_cast<IBkEffectObject*>(this))};
  m_owner->OnNotify(&record);
}

void CBkEffectObject::Stop() {
  if (m_target) {
    m_started = false;
    m_running = false;
    m_timer.SetStopped();
    // The callbacks below can change m_target, so the window to repaint is kept in a local.
    CBkWnd* target = m_target;
    target->RemoveEffect(this);
    if (ReportsStop()) {
      OnStopped();
      NotifyOwner(BKN_EFFECT_STOPPED);
    }
    target->Invalidate();
  }
  m_begun = false;
  m_host = nullptr;
  m_area = RECT{};
  m_target = nullptr;
  m_owner = nullptr;
}

void CBkEffectObject::PaintIfHost(HWND host, HDC* dc) {
  if (m_target && m_running && host == m_target->GetHostHwnd()) Paint(dc);
}

void CBkEffectObject::FrameStep() {
  // A frame that was already on its way when a stop was asked for draws nothing.
  if (!m_target || m_timer.StopRequested()) return;
  if (m_elapsed == 0 && !m_begun) {
    m_begun = true;
    m_paintState = 1;
    m_target->AddEffect(this);
    if (ReportsStart()) {
      m_started = true;
      NotifyOwner(BKN_EFFECT_STARTED);
      OnFirstFrame();
    }
  }
  if (m_started) {
    // Time is counted in nominal intervals, not measured: with play-time 500 and interval 40 the
    // thirteenth frame reaches 520 and stops. A negative play-time becomes a huge unsigned limit.
    m_elapsed += static_cast<uint32_t>(m_frameInterval);
    m_running = true;
    NextFrame();
    if (m_target && m_elapsed >= static_cast<uint32_t>(m_playTime)) Stop();
  }
  if (!m_target) return;
  if (!m_paintState) {
    m_target->Invalidate();
    return;
  }
  HWND host = m_host;
  int w = m_area.right - m_area.left, h = m_area.bottom - m_area.top;
  if (!host || w <= 0 || h <= 0) return;
  kit::CClientDC screen(host);
  if (!screen) return;
  kit::CMemoryDC mem(screen.Get());
  kit::CBitmap bitmap(::CreateCompatibleBitmap(screen.Get(), w, h));
  if (!mem || !bitmap) return;
  // GDI cannot delete a bitmap while it is selected into a DC, so select is declared last and
  // destroyed first.
  kit::CSelect select(mem.Get(), bitmap.Get());
  // The bitmap is the area: its origin is the area's top-left, so effects draw in host
  // coordinates wherever the area lies.
  ::SetViewportOrgEx(mem.Get(), -m_area.left, -m_area.top, nullptr);
  // An effect that leaves part of the area unpainted starts from the pixels now on screen, or the
  // copy back would overwrite them with an unpainted bitmap.
  if (!CoversArea())
    ::BitBlt(mem.Get(), m_area.left, m_area.top, w, h, screen.Get(), m_area.left, m_area.top,
             SRCCOPY);
  HDC drawing = mem.Get();
  PaintIfHost(host, &drawing);
  ::BitBlt(screen.Get(), m_area.left, m_area.top, w, h, mem.Get(), m_area.left, m_area.top,
           SRCCOPY);
}

LRESULT HandleEffectFrameMessage(HWND host, WPARAM, LPARAM lParam) {
  CBkEffectObject* effect = FindEffectById(static_cast<int>(lParam));
  // lParam is an id rather than a pointer, so a late frame of a removed effect finds nothing, and
  // the host that Stop nulls turns away late frames of a stopped one. The answer is still nonzero,
  // because the timer thread goes idle on zero.
  if (effect && host && effect->GetHost() == host) effect->FrameStep();
  return 1;
}
