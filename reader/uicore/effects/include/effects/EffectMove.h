#pragma once
// "effect-move": slides the start snapshot in or out horizontally by step-horz pixels a frame.
#include "effects/EffectObject.h"

class CBkEffectMove : public CBkEffectObject {
 public:
  enum Side { kLeft = 1, kRight = 2 };

  BOOL IsClass(const char* tag) override;
  const char* GetClass() override { return "effect-move"; }
  // "step-horz", "step-vert", "from" and "to" ("left" or "right").
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;

  void OnSetup(const BkEffectSetup& setup) override;
  void NextFrame() override;
  void Paint(HDC* dc) override;

  const RECT& Source() const { return m_source; }
  const RECT& Destination() const { return m_destination; }
  int From() const { return m_from; }
  int To() const { return m_to; }

 private:
  int m_stepHorz = 0;
  int m_stepVert = 0;
  int m_from = 0;
  int m_to = 0;
  RECT m_source{};
  RECT m_destination{};
};
