#pragma once
// The page turns: a folded corner (`CBkEffectTurnPage`) and two swings of a whole page across
// a two-page spread (`CBkEffectTurnPage2`, `CBkEffectTurnPage3`) whose new page is the target
// control's own window, captured with PrintWindow. Geometry: effects/TurnPageGeometry.h.
#include <windows.h>

#include "bk/MemoryDc.h"
#include "effects/EffectObject.h"
#include "effects/TurnPageGeometry.h"

class CBkSkinBase;

// The extra records of the swings' Setup.
struct BkTurnPage2Extra {
  int refresh;  // capture the new page on every frame
  int offsetX;
  int offsetY;
};
struct BkTurnPage3Extra {
  int refresh;
  int offsetX;
  int offsetY;
  COLORREF pageColor;    // -1: "color-turnpage"
  COLORREF borderColor;  // -1: "color-turnborder"
};

class CBkEffectTurnPage : public CBkEffectObject {
 public:
  BOOL IsClass(const char* tag) override;
  const char* GetClass() override { return "effect-turnpage"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void OnSetup(const BkEffectSetup& setup) override;
  // Stops once the fold is complete, else advances it by "step" (extra repaints do not).
  void NextFrame() override;
  void Paint(HDC* dc) override;
  // The start snapshot is copied over the whole area first.
  bool CoversArea() override { return m_snapshot.Dc() != nullptr; }

  RECT Inner() const;
  double X() const { return m_x; }
  int Step() const { return m_step; }
  int Angle() const { return m_angle; }

 private:
  int m_step = 0;
  int m_angle = 45;
  int m_spine = 0;
  int m_marginX = 0;
  int m_marginY = 0;
  COLORREF m_spin = RGB(0xEB, 0xEA, 0xE3);
  COLORREF m_center = RGB(0xFA, 0xF9, 0xF3);
  COLORREF m_edge = RGB(0xB2, 0xB1, 0xAA);
  CBkSkinBase* m_underpage = nullptr;
  double m_x = 0;
};

// What the two swings share: the page area and the new page's capture.
class CBkEffectSwingBase : public CBkEffectObject {
 public:
  RECT PageArea() const;  // {X0, Y0, X0 + W2, Y0 + H2} in host coordinates
  int Padding() const { return m_padding; }
  const MemoryDc& Capture() const { return m_capture; }
  bool HasCapture() const { return m_capture.Dc() != nullptr; }
  bool CoversArea() override { return m_snapshot.Dc() != nullptr; }

 protected:
  // A new run: the new page is captured again and the canvas made again.
  void OnSetup(const BkEffectSetup& setup) override;
  // Where the swing starts: -1 for "previous", 1 for "next", 0 without a type.
  int StartDirection() const;
  // PrintWindow of the target's own window; false without one. WS_VISIBLE is lent to a
  // hidden window for the capture and taken back only when it was lent.
  bool CaptureNewPage();
  // The capture's source rectangle grown by the offsets less the left and top margins.
  RECT CaptureSource(int offsetX, int offsetY) const;
  HRESULT SetSwingAttribute(const char* name, const char* value);

  int m_padding = 0;
  int m_frames = 20;
  CBkSkinBase* m_underpage = nullptr;
  MemoryDc m_capture;
  // The frame's composition of the page area, kept from frame to frame.
  MemoryDc m_canvas;
};

class CBkEffectTurnPage2 : public CBkEffectSwingBase {
 public:
  BOOL IsClass(const char* tag) override;
  const char* GetClass() override { return "effect-turnpage2"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void OnSetup(const BkEffectSetup& setup) override;
  void NextFrame() override;
  void Paint(HDC* dc) override;

  double G() const { return m_swing.g; }
  int Total() const { return m_swing.total; }
  int Frames() const { return m_frames; }

 private:
  COLORREF m_underColor = RGB(255, 255, 255);
  turnpage::Swing2 m_swing;
  BkTurnPage2Extra m_extra2{};
};

class CBkEffectTurnPage3 : public CBkEffectSwingBase {
 public:
  BOOL IsClass(const char* tag) override;
  const char* GetClass() override { return "effect-turnpage3"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  void OnSetup(const BkEffectSetup& setup) override;
  // The old page as shown when the turn begins.
  void OnFirstFrame() override;
  void NextFrame() override;
  void Paint(HDC* dc) override;

  const turnpage::Swing3& Swing() const { return m_swing; }
  int Rate() const { return m_rate; }
  bool HasOldPage() const { return m_oldPage.Dc() != nullptr; }

 private:
  int m_rate = 130;
  COLORREF m_pageColor = RGB(255, 255, 255);
  COLORREF m_borderColor = RGB(255, 255, 255);
  turnpage::Swing3 m_swing;
  BkTurnPage3Extra m_extra3{0, 0, 0, static_cast<COLORREF>(-1), static_cast<COLORREF>(-1)};
  MemoryDc m_oldPage;
};
