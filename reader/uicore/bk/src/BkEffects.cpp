#include "bk/BkEffects.h"

#include <algorithm>

#include "kit/Gdi.h"

bool CBkEffectRenderer::Add(IBkEffectObject* effect) {
  if (!effect || std::find(m_effects.begin(), m_effects.end(), effect) != m_effects.end())
    return false;
  m_effects.push_back(effect);
  return true;
}

bool CBkEffectRenderer::Remove(IBkEffectObject* effect, bool destroy) {
  auto it = std::find(m_effects.begin(), m_effects.end(), effect);
  if (it == m_effects.end()) return false;
  m_effects.erase(it);
  if (destroy) delete effect;
  return true;
}

void CBkEffectRenderer::StartEffect(IBkEffectObject* effect) {
  if (effect) effect->Start();
}

void CBkEffectRenderer::StopEffect(IBkEffectObject* effect) {
  if (effect) effect->Stop();
}

void CBkEffectRenderer::PaintAll(HWND host, HDC* dc) {
  // A copy: an effect that stops while painting leaves the list.
  std::vector<IBkEffectObject*> effects = m_effects;
  for (IBkEffectObject* e : effects) e->PaintIfHost(host, dc);
}

void CBkEffectRenderer::PaintClipped(HWND host, HDC* dc, const RECT* clip) {
  if (!dc || !*dc) return;
  if (!clip) {
    PaintAll(host, dc);
    return;
  }
  kit::CRegion saved(CreateRectRgn(0, 0, 0, 0));
  int had = GetClipRgn(*dc, saved.Get());
  // Clip regions are in device units; the rectangle is logical.
  POINT pts[2] = {{clip->left, clip->top}, {clip->right, clip->bottom}};
  LPtoDP(*dc, pts, 2);
  kit::CRegion r(CreateRectRgn(pts[0].x, pts[0].y, pts[1].x, pts[1].y));
  SelectClipRgn(*dc, r.Get());
  PaintAll(host, dc);
  SelectClipRgn(*dc, had == 1 ? saved.Get() : nullptr);
}

bool CBkEffectRenderer::AnyPainted() const {
  for (IBkEffectObject* e : m_effects)
    if (e->GetPaintState()) return true;
  return false;
}

void CBkEffectRenderer::SetPaintStateAll(int state) {
  for (IBkEffectObject* e : m_effects) e->SetPaintState(state);
}
