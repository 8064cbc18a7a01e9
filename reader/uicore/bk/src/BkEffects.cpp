#include "bk/BkEffects.h"

#include <algorithm>

bool CBkEffectRenderer::Add(IBkEffectObject* effect) {
  if (!effect || std::find(m_effects.begin(), m_effects.end(), effect) != m_effects.end())
    return false;
  m_effects.push_back(effect);
  return true;
}

bool CBkEffectRenderer::Remove(IBkEffectObject* effect) {
  auto it = std::find(m_effects.begin(), m_effects.end(), effect);
  if (it == m_effects.end()) return false;
  m_effects.erase(it);
  return true;
}

void CBkEffectRenderer::PaintAll(HWND host, HDC dc) {
  for (IBkEffectObject* e : m_effects) e->Paint(host, dc);
}

bool CBkEffectRenderer::AnyPaintState() const {
  for (IBkEffectObject* e : m_effects)
    if (e->GetPaintState()) return true;
  return false;
}

void CBkEffectRenderer::SetPaintStateAll(int state) {
  for (IBkEffectObject* e : m_effects) e->SetPaintState(state);
}
