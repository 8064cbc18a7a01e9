#pragma once
// The slider ("slider"): a thumb between a minimum and a maximum on a channel whose filled
// part follows it. The owner sets everything; the position is reported when the button goes
// up.
#include <windows.h>

#include <cstdint>

#include "bk/BkWnd.h"

class CBkSkinSlider;

constexpr uint32_t BKN_SLIDER_POSCHANGING = 0x10000e02;

class CBkSlider : public CBkWnd {
 public:
  enum Part { kThumb = 0, kFilled = 1, kChannel = 2 };

  BOOL IsClass(const char* tag) override { return IsAttributeName("slider", tag); }
  const char* GetClass() override { return "slider"; }

  int OnMouseMove(UINT flags, int x, int y) override;
  int OnMouseLeave() override;
  int OnLButtonDown(UINT flags, int x, int y) override;
  int OnLButtonUp(UINT flags, int x, int y, int real) override;
  int OnLButtonDblClk(UINT flags, int x, int y) override { return OnLButtonDown(flags, x, y); }
  void PaintContent(HDC dc) override;
  int Move(WINDOWPOS* pos) override;
  void Reset() override;
  // Marks the parts, not the control: its own disabled bit is left alone.
  void SetDisable(BOOL disable) override;

  // The skin of that name when it is a slider skin, else none.
  void SetSkin(const char* name);
  void SetSkin(CBkSkinSlider* skin) { m_skin = skin; }
  CBkSkinSlider* Skin() const { return m_skin; }
  bool IsValid() const;
  void RecalcLayout();
  // Refuses (false) a value outside min .. max.
  bool SetPos(int value);
  void NotifyPosChanging(int x, int y);

  // What the owner writes directly.
  int m_orientation = 0;  // 0 vertical, 1 horizontal
  int m_min = 0;
  int m_max = 0;
  int m_position = 0;

  const RECT& ThumbRect() const { return m_thumb; }
  const RECT& FilledRect() const { return m_filled; }
  const RECT& ChannelRect() const { return m_channel; }
  uint32_t PartState(int part) const { return m_partState[part]; }
  bool Dragging() const { return (m_partState[kThumb] & BKS_PRESSED) != 0; }

 private:
  bool Horizontal() const { return m_orientation == 1; }
  bool Marked() const { return (m_partState[kThumb] & BKS_DISABLED) != 0; }
  // The position for a thumb start offset along the channel; false when the channel is no
  // longer than the thumb.
  bool ValueAt(int64_t offset, int thumbLength, int* value) const;

  RECT m_thumb{};
  RECT m_filled{};
  RECT m_channel{};
  uint32_t m_partState[3] = {0, 0, 0};
  POINT m_pressPoint{};
  CBkSkinSlider* m_skin = nullptr;
};
