#pragma once
// "effect-scroll": unrolls the start snapshot downward (vert-expand) or rolls it up
// (vert-collaps) with a roller skin at the moving edge; it can run one effect before and one
// after itself, whose notifications it receives.
#include <cstdint>

#include "effects/EffectObject.h"

class CBkSkinBase;
class CBkWnd;

// The record the scroll's Setup takes as extra: what it passes to its chained effects.
struct BkScrollExtra {
  intptr_t startExtra;
  intptr_t endExtra;
  CBkWnd* startTarget;  // null: the scroll's own target
  CBkWnd* endTarget;
};

class CBkEffectScroll : public CBkEffectObject, public INotify {
 public:
  enum Type { kHorzExpand = 1, kHorzCollaps = 2, kVertExpand = 3, kVertCollaps = 4 };

  BOOL IsClass(const char* tag) override;
  const char* GetClass() override { return "effect-scroll"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;

  void OnSetup(const BkEffectSetup& setup) override;
  void OnFirstFrame() override;
  void NextFrame() override;
  void Paint(HDC* dc) override;
  int OnNotify(const BkNotifyRecord* record) override;

  int Frames() const { return m_frames; }
  int Current() const { return m_current; }
  bool Active() const { return m_active; }
  int AfterTime() const { return m_afterTime; }
  double Direction() const { return m_direction; }
  // The area less the margins, cut at the current length.
  RECT VisiblePart() const;
  // The length that unrolls by frames: the area's inner height less "end".
  int Limit() const;

 private:
  // Sets up a chained effect over a band of the area and starts it; the own timer rests.
  void RunChained(CBkEffectObject* effect, const RECT& band, intptr_t extra, CBkWnd* target);

  CBkSkinBase* m_skin = nullptr;
  CBkEffectObject* m_startEffect = nullptr;
  CBkEffectObject* m_endEffect = nullptr;
  int m_frames = 20;
  int m_start = 0;
  int m_end = 0;
  int m_startTime = 0;
  int m_endTime = 0;
  int m_xOffset = 0;
  int m_yOffset = 0;
  bool m_active = false;
  int m_current = 0;
  int m_afterTime = 0;
  double m_direction = 1.0;
  BkScrollExtra m_chain{};
};
