#pragma once
// The effect list of a control: the running animation effects that paint in its place, and
// the interface of an effect (the effects framework brings the kinds).
#include <windows.h>

#include <cstdint>
#include <vector>

class CBkWnd;
class INotify;

// A running animation effect; slots in this order.
class IBkEffectObject {
 public:
  virtual ~IBkEffectObject() = default;
  virtual void Init() = 0;
  virtual void OnRelease() = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  // Paint when `host` is the target's host and the effect runs.
  virtual void PaintIfHost(HWND host, HDC* dc) = 0;
  virtual int IsRunning() = 0;
  virtual int IsStarted() = 0;
  virtual int GetPaintState() = 0;
  virtual void SetPaintState(int state) = 0;
  virtual void Setup(HWND host, int value, int left, int top, int right, int bottom,
                     int marginLeft, int marginTop, int marginRight, int marginBottom,
                     CBkWnd* target, INotify* owner, intptr_t extra) = 0;
  virtual void Paint(HDC* dc) = 0;
  virtual void NextFrame() = 0;
  virtual void OnFirstFrame() = 0;
  virtual void OnStopped() = 0;
  virtual int ReportsStart() = 0;
  virtual int ReportsStop() = 0;
};

// Does not own the effects (the effect registry does).
class CBkEffectRenderer {
 public:
  virtual ~CBkEffectRenderer() = default;
  // No duplicates; true when added.
  virtual bool Add(IBkEffectObject* effect);
  // Keeps the order of the rest; deletes the effect when asked. True when it was listed.
  virtual bool Remove(IBkEffectObject* effect, bool destroy = false);
  virtual void StartEffect(IBkEffectObject* effect);
  virtual void StopEffect(IBkEffectObject* effect);
  virtual bool HasEffects() const { return !m_effects.empty(); }
  // Whether any effect reports a paint state.
  virtual bool AnyPainted() const;
  virtual void PaintAll(HWND host, HDC* dc);
  // PaintAll with the clip region replaced by `clip`, the former region put back after.
  virtual void PaintClipped(HWND host, HDC* dc, const RECT* clip);
  virtual void SetPaintStateAll(int state);

  bool Empty() const { return m_effects.empty(); }
  size_t Count() const { return m_effects.size(); }
  bool AnyPaintState() const { return AnyPainted(); }

 private:
  std::vector<IBkEffectObject*> m_effects;
};
