#pragma once
// The progress control ("progress"): a bar or a ring, drawn by skins or filled with the style's
// colours, with an optional percentage text.
#include <windows.h>

#include <string>

#include "bk/BkWnd.h"
#include "bk/Services.h"
#include "ctl/PictureInterfaces.h"

class CBkProgress : public CBkWnd, public IBkProgress {
 public:
  enum Type { kBinding = 1, kRing = 2 };

  BOOL IsClass(const char* tag) override { return IsAttributeName("progress", tag); }
  const char* GetClass() override { return "progress"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int CalcSize(SIZE* size) override;
  void PaintContent(HDC dc) override;
  void Reset() override;
  // The control draws its own background in PaintContent.
  void DrawBackground(HDC*) override {}

  // IBkProgress
  void SetPos(double value) override;
  double GetPos() override { return m_value; }
  void SetRange(unsigned a, unsigned b) override;
  void SetShowPercent(int show) override;

  int GetType() const { return m_type; }
  unsigned GetMin() const { return m_min; }
  unsigned GetMax() const { return m_max; }
  // The done fraction in [0, 1]; clamps the stored value into the range first (0 and no clamp
  // when the bounds are equal).
  double Fraction();
  // The percentage as drawn.
  std::wstring PercentText(double fraction) const;

 private:
  int m_type = kBinding;
  unsigned m_min = 0;
  unsigned m_max = 0;
  double m_value = 0.0;
  int m_showPercent = 0;
  int m_fractional = 0;
  CBkSkinBase* m_bgSkin = nullptr;
  CBkSkinBase* m_posSkin = nullptr;
};
