#pragma once
// The skins drawn from colours alone: "color" (a vertical two-colour gradient per state with
// an outline), "gradation" (a gradient from one colour to another) and "edit" (the colours an
// edit control draws itself with).
#include <windows.h>

#include <cstdint>

#include "bk/Services.h"
#include "ctl/SkinAttributes.h"

class CBkSkinColor : public CBkSkinBase {
 public:
  BOOL IsClass(const char* tag) override;
  const char* GetClass() override { return "color"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void Draw(HDC dc, int left, int top, int right, int bottom, uint32_t state) override;
  void GetSize(SIZE* out) override;
  int IsSingleState() override { return 0; }

  // The top and bottom colours of a state.
  COLORREF TopColor(uint32_t state) const;
  COLORREF BottomColor(uint32_t state) const;

 private:
  int m_borderWidth = 0;
  COLORREF m_border = 0x707070;
  COLORREF m_bgUp = 0xEEEEEE, m_bgUpHover = 0xEEEEEE, m_bgUpPush = 0xCECECE,
           m_bgUpDisable = 0xFFFFFF;
  COLORREF m_bgDown = 0xD6D6D6, m_bgDownHover = 0xE0E0E0, m_bgDownPush = 0xC0C0C0,
           m_bgDownDisable = 0xFFFFFF;
  int m_alphaUp = 254;
  int m_alphaDown = 254;
};

class CBkSkinGradation : public CBkSkinBase {
 public:
  BOOL IsClass(const char* tag) override;
  const char* GetClass() override { return "gradation"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void Draw(HDC dc, int left, int top, int right, int bottom, uint32_t state) override;
  void GetSize(SIZE* out) override;
  int IsSingleState() override { return 1; }

  COLORREF From() const { return m_from; }
  COLORREF To() const { return m_to; }
  bool Vertical() const { return m_vertical; }
  int Size() const { return m_size; }

 private:
  COLORREF m_from = kSkinNoColor;
  COLORREF m_to = kSkinNoColor;
  bool m_vertical = false;
  int m_size = 0;
};

// The five looks of an edit control, in the order of its colour triples.
enum BkEditLook { kEditNormal, kEditHover, kEditReadOnly, kEditDisabled, kEditDefaultText };
struct BkEditColors {
  COLORREF background;
  COLORREF border;
  COLORREF text;
};

class CBkSkinEdit : public CBkSkinBase {
 public:
  BOOL IsClass(const char* tag) override;
  const char* GetClass() override { return "edit"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  // Draws nothing: the edit control paints itself with these colours.
  void Draw(HDC, int, int, int, int, uint32_t) override {}
  void GetSize(SIZE* out) override;
  int IsSingleState() override { return 0; }

  // The colours of a look (kEditNormal for an unknown one).
  const BkEditColors& Colors(int look) const;

 private:
  BkEditColors m_colors[5] = {{0xFFFFFF, 0xD4C2A4, 0x000000},
                              {0xFFFFFF, 0xD4C2A4, 0x000000},
                              {0xF0F0F0, 0xD4C2A4, 0x000000},
                              {0xF0F0F0, 0xD4C2A4, 0x99A8AC},
                              {0xFFFFFF, 0xFDC860, 0x000000}};
};
