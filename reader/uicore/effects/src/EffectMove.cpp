/*
 * Slides a snapshot into or out of an area horizontally by moving the edges of a source and a
 * destination rectangle one step per frame. OnSetup places those edges according to the "from" and
 * "to" sides, NextFrame shifts them, and Paint copies the strip they leave. The base class drives
 * these calls and supplies the area and the snapshot.
 */
#include "effects/EffectMove.h"

#include <shlwapi.h>

#include <cstring>

#include "bk/BkWnd.h"

BOOL CBkEffectMove::IsClass(const char* tag) { return tag && !strcmp(tag, "effect-move"); }

HRESULT CBkEffectMove::SetAttribute(const char* name, const char* value, int loading) {
  if (SUCCEEDED(CBkEffectObject::SetAttribute(name, value, loading))) return S_OK;
  if (!name || !value) return E_FAIL;
  if (IsAttributeName("step-horz", name)) {
    m_stepHorz = StrToIntA(value);
    return S_OK;
  }
  if (IsAttributeName("step-vert", name)) {
    m_stepVert = StrToIntA(value);
    return S_OK;
  }
  int* side = IsAttributeName("from", name) ? &m_from
              : IsAttributeName("to", name) ? &m_to
                                            : nullptr;
  if (!side) return E_FAIL;
  if (!strcmp(value, "left")) *side = kLeft;
  else if (!strcmp(value, "right")) *side = kRight;
  else return E_FAIL;
  return S_OK;
}

void CBkEffectMove::OnSetup(const BkEffectSetup& setup) {
  CBkEffectObject::OnSetup(setup);
  if (!setup.target) return;
  setup.target->GetRect(&m_source);
  m_destination = m_area;
  // Sliding in starts from a strip of zero width. With both rectangles spanning 0 to 300 and a
  // step of 100, the first left-to-right frame gives source.left 200 and destination.right 100, so
  // the snapshot's last 100 columns appear at the left edge.
  if (m_from == kLeft && m_to == kRight) {
    m_source.left = m_source.right;
    m_destination.right = m_destination.left;
  } else if (m_from == kRight && m_to == kLeft) {
    m_source.right = m_source.left;
    m_destination.left = m_destination.right;
  }
}

void CBkEffectMove::NextFrame() {
  int s = m_stepHorz;
  if (m_from == kLeft && m_to == kLeft) {
    m_source.left += s;
    m_destination.right -= s;
  } else if (m_from == kLeft && m_to == kRight) {
    m_source.left -= s;
    m_destination.right += s;
  } else if (m_from == kRight && m_to == kLeft) {
    m_source.right += s;
    m_destination.left -= s;
  } else if (m_from == kRight && m_to == kRight) {
    m_source.right -= s;
    m_destination.left += s;
  }
}

void CBkEffectMove::Paint(HDC* dc) {
  if (!m_target || !dc || !*dc || !m_snapshot.Dc()) return;
  int w = m_destination.right - m_destination.left;
  int h = m_destination.bottom - m_destination.top;
  if (w <= 0 || h <= 0) return;
  ::BitBlt(*dc, m_destination.left, m_destination.top, w, h, m_snapshot.Dc(), m_source.left,
           m_source.top, SRCCOPY);
}
