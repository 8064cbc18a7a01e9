#pragma once
// The image button ("imgbtn"): a container drawn by a skin with a state index; normal, push or
// switch, optionally repeating its click while it is held.
#include <windows.h>

#include <cstdint>

#include "bk/BkPanel.h"
#include "bk/Services.h"

constexpr uint32_t BKN_IMGBTN_MOUSEENTER = 0x10000803;
constexpr uint32_t BKN_IMGBTN_MOUSELEAVE = 0x10000804;

class CBkImageBtnWnd : public CBkDiv {
 public:
  enum Type { kNormal = 0, kPush = 1, kSwitch = 2 };
  // Period of the auto-repeat timer; the first ticks only wait.
  static constexpr UINT kRepeatPeriodMs = 100;
  static constexpr int kRepeatQuietTicks = 3;

  CBkImageBtnWnd() = default;
  ~CBkImageBtnWnd() override;

  BOOL IsClass(const char* tag) override { return IsAttributeName("imgbtn", tag); }
  const char* GetClass() override { return "imgbtn"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int OnMouseEnter() override;
  int OnMouseLeave() override;
  int OnLButtonDown(UINT flags, int x, int y) override;
  int OnLButtonUp(UINT flags, int x, int y, int real) override;
  int OnLButtonDblClk(UINT flags, int x, int y) override;
  int Release() override;
  int OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
  int CalcSize(SIZE* size) override;
  void PaintContent(HDC dc) override;
  void Reset() override;
  BOOL HasStateVisuals() override { return TRUE; }

  void SetSkin(CBkSkinBase* skin);
  CBkSkinBase* GetSkin() const { return m_skin; }
  int GetType() const { return m_type; }
  int GetDownState() const { return m_down; }
  int GetShortClicks() const { return m_shortClicks; }
  // The value the skin is drawn with for the current state.
  uint32_t SkinIndex();

 protected:
  void Notify(uint32_t code, int x, int y, intptr_t data = 0);
  // The cursor in host client coordinates.
  POINT CursorInHost() const;
  // Clears hover and pressed when the cursor has left the rectangle.
  void DropLookIfCursorOutside();
  void OnRepeatTick();

  int m_type = kNormal;
  int m_down = 0;
  int m_pressedInside = 0;
  int m_shortClicks = 0;
  int m_repeatTicks = 0;
  CBkSkinBase* m_skin = nullptr;
};
