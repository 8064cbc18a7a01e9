#pragma once
// "effect-sprite": plays the pictures of a horizontal strip image, once, in a loop or back
// and forth.
#include <string>

#include "effects/EffectObject.h"

class CBkEffectSprite : public CBkEffectObject {
 public:
  enum Type { kPlayOnce = 1, kPlayLoop = 2, kPlayLoopBidirection = 3 };

  BOOL IsClass(const char* tag) override;
  const char* GetClass() override { return "effect-sprite"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;

  void OnSetup(const BkEffectSetup& setup) override;
  // The picture each frame shows: the first frame shows the start picture; the end picture is
  // shown twice before a loop starts again or turns (a turning picture of a back-and-forth
  // run twice), and play-once stops on the frame after it.
  void NextFrame() override;
  void Paint(HDC* dc) override;

  int Current() const { return m_current; }
  int RunStart() const { return m_runStart; }
  int RunEnd() const { return m_runEnd; }
  int Frames() const { return m_frames; }

 private:
  std::string m_src;
  int m_spriteWidth = 0;
  int m_aligment = 1;
  int m_frames = 1;
  int m_start = 0;
  int m_end = 0;
  int m_current = 0;
  double m_scale = 1.0;
  // The run's own ends: a back-and-forth run swaps them without touching the attributes.
  int m_runStart = 0;
  int m_runEnd = 0;
  bool m_firstShown = false;
  bool m_endHeld = false;
};
