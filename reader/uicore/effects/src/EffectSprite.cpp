/*
 * Plays pictures that lie side by side in one image, a fixed width each. OnSetup works out the
 * first and last index, NextFrame moves m_current between them according to the play type, and
 * Paint draws the picture at that index. The looping types do not stop by themselves; the base
 * class ends them when play-time is over.
 */
#include "effects/EffectSprite.h"

#include <shlwapi.h>

#include <cstring>

#include "ctl/BkPngPool.h"
#include "ctl/SkinDrawing.h"

BOOL CBkEffectSprite::IsClass(const char* tag) { return tag && !strcmp(tag, "effect-sprite"); }

HRESULT CBkEffectSprite::SetAttribute(const char* name, const char* value, int loading) {
  if (SUCCEEDED(CBkEffectObject::SetAttribute(name, value, loading))) return S_OK;
  if (!name || !value) return E_FAIL;
  if (IsAttributeName("src", name)) {
    m_src = value;
    return S_OK;
  }
  struct IntField {
    const char* name;
    int* field;
  } ints[] = {{"sprite-width", &m_spriteWidth}, {"aligment", &m_aligment},
              {"frames", &m_frames},            {"start", &m_start},
              {"end", &m_end}};
  for (const IntField& f : ints) {
    if (IsAttributeName(f.name, name)) {
      *f.field = StrToIntA(value);
      return S_OK;
    }
  }
  if (IsAttributeName("type", name)) {
    if (!strcmp(value, "play-once")) m_type = kPlayOnce;
    else if (!strcmp(value, "play-loop")) m_type = kPlayLoop;
    else if (!strcmp(value, "play-loop-bidirection")) m_type = kPlayLoopBidirection;
    else return E_FAIL;
    return S_OK;
  }
  return E_FAIL;
}

void CBkEffectSprite::OnSetup(const BkEffectSetup& setup) {
  CBkEffectObject::OnSetup(setup);
  m_runStart = m_start == -1 ? 0 : m_start;
  m_runEnd = m_end;
  if (m_runEnd == -1) {
    // The last picture: an index, so one less than the number of pictures.
    Gdiplus::Image* image = BkPngPool::Instance().GetPngPoolImageFromBytes(m_src.c_str());
    // An image 640 wide with sprite-width 64 holds 10 pictures, so the last index is 9; a
    // remainder narrower than a sprite is dropped.
    int count = (image && m_spriteWidth > 0) ? static_cast<int>(image->GetWidth()) / m_spriteWidth
                                             : 0;
    if (count > 0) m_frames = count;
    m_runEnd = count > 0 ? count - 1 : 0;
  }
  m_current = m_runStart;
  // A nonzero extra overrides the start index; zero counts as none given, so it cannot ask for
  // picture 0.
  if (setup.extra) m_runStart = m_current = static_cast<int>(setup.extra);
  m_firstShown = false;
  m_endHeld = false;
}

void CBkEffectSprite::NextFrame() {
  // FrameStep advances before it paints, so the first call must leave m_current alone or the first
  // picture would be skipped.
  if (!m_firstShown) {
    m_firstShown = true;
    return;
  }
  if (m_current != m_runEnd) {
    m_current += m_runStart < m_runEnd ? 1 : -1;
    return;
  }
  // For pictures 0 to 2, play-loop shows 0 1 2 2 0 and the two-way loop 0 1 2 2 1 0 0 1, since the
  // swap itself moves nothing. Play-once stops one frame after reaching the last picture.
  switch (m_type) {
    case kPlayLoop:
      if (!m_endHeld) {
        m_endHeld = true;
      } else {
        m_endHeld = false;
        m_current = m_runStart;
      }
      break;
    case kPlayLoopBidirection:
      std::swap(m_runStart, m_runEnd);
      break;
    default:
      Stop();
      break;
  }
}

void CBkEffectSprite::Paint(HDC* dc) {
  if (!m_target || !dc || !*dc || m_spriteWidth <= 0) return;
  Gdiplus::Image* image = BkPngPool::Instance().GetPngPoolImageFromBytes(m_src.c_str());
  if (!image) return;
  int h = static_cast<int>(image->GetHeight());
  int x = m_aligment == 2 ? m_area.right - m_spriteWidth : m_area.left;
  Gdiplus::Graphics graphics(*dc);
  DrawImageStretched(image, &graphics, x, m_area.top, m_spriteWidth, h, m_current * m_spriteWidth,
                   0, m_spriteWidth, h);
}
