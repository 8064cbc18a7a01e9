#pragma once
// The effect list of a control: the running animation effects that paint in its place.
#include <windows.h>

#include <vector>

class IBkEffectObject {
 public:
  virtual void Paint(HWND host, HDC dc) = 0;
  virtual int GetPaintState() = 0;
  virtual void SetPaintState(int state) = 0;

 protected:
  ~IBkEffectObject() = default;
};

class CBkEffectRenderer {
 public:
  // No duplicates; true when added.
  bool Add(IBkEffectObject* effect);
  bool Remove(IBkEffectObject* effect);
  bool Empty() const { return m_effects.empty(); }
  size_t Count() const { return m_effects.size(); }
  void PaintAll(HWND host, HDC dc);
  // Whether any effect reports a paint state.
  bool AnyPaintState() const;
  void SetPaintStateAll(int state);

 private:
  std::vector<IBkEffectObject*> m_effects;
};
