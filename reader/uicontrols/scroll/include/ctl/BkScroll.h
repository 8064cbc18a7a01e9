#pragma once
// The scroll bar ("scroll"): range, page, position, line and page steps, a draggable thumb, two
// optional arrows and auto-repeat. Its owner sets orientation, range, page and position and may
// correct every move through the asking notifications.
#include <windows.h>

#include <cstdint>

#include "bk/BkWnd.h"

class CBkSkinScroll;

constexpr uint32_t BKN_SCROLL_LINEUP = 0x10000b01;
constexpr uint32_t BKN_SCROLL_LINEDOWN = 0x10000b02;
constexpr uint32_t BKN_SCROLL_ARROW1REPEAT = 0x10000b03;
constexpr uint32_t BKN_SCROLL_ARROW2REPEAT = 0x10000b04;
constexpr uint32_t BKN_SCROLL_PAGEUP = 0x10000b05;
constexpr uint32_t BKN_SCROLL_PAGEDOWN = 0x10000b06;
constexpr uint32_t BKN_SCROLL_THUMB = 0x10000b07;
constexpr uint32_t BKN_VSCROLL = 0x10000105;
constexpr uint32_t BKN_HSCROLL = 0x10000106;

// The clock of the drag notifications' time lapse (timeGetTime unless a test sets another);
// null restores it.
typedef DWORD (*BkScrollClock)();
void SetBkScrollClock(BkScrollClock clock);

class CBkScroll : public CBkWnd {
 public:
  enum Action { kLineBack = 0, kLineForward = 1, kPageBack = 2, kPageForward = 3, kToValue = 4,
                kToStart = 6, kToEnd = 7 };
  enum Part { kNone = -1, kTrack = 0, kArrow1 = 1, kArrow2 = 2 };
  // Timer offsets from the bar's address.
  static const UINT kRepeatTimer = 0;
  static const UINT kDragTimer = 1;
  static const UINT kRepeatMs = 100;

  CBkScroll() = default;
  ~CBkScroll() override;

  BOOL IsClass(const char* tag) override { return IsAttributeName("scroll", tag); }
  const char* GetClass() override { return "scroll"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;

  int OnMouseMove(UINT flags, int x, int y) override;
  int OnMouseLeave() override;
  int OnLButtonDown(UINT flags, int x, int y) override;
  int OnLButtonUp(UINT flags, int x, int y, int real) override;
  int OnLButtonDblClk(UINT flags, int x, int y) override { return OnLButtonDown(flags, x, y); }
  int OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
  int Release() override;
  void PaintContent(HDC dc) override;
  int Move(WINDOWPOS* pos) override;
  void Reset() override;

  void SetSkin(const char* name);
  void SetPage(int page);
  void SetPos(int position);
  void Scroll(int action, int value);
  void RecalcLayout();
  bool HasThumb() const { return m_page >= 0 && m_page < m_range; }
  // The forms the toolkit core calls; nothing for a null bar.
  static void Scroll(int action, CBkScroll* bar, int position) {
    if (bar) bar->Scroll(action, position);
  }
  static void RecalcLayout(CBkScroll* bar) {
    if (bar) bar->RecalcLayout();
  }

  // The timers' work; the ticks of the host's timers call them. The repeat step takes the
  // cursor in host client coordinates.
  void RepeatTimer();
  void RepeatStep(POINT cursor);
  void DragNotifyTimer();

  // What owners write directly.
  int m_orientation = 0;  // 0 vertical, 1 horizontal
  int m_range = 0;
  int m_position = 0;
  int m_page = 0;
  int m_lineStep = 10;
  int m_pageStep = 3;

  // Read by owners and tests.
  const RECT& ThumbRect() const { return m_thumb; }
  const RECT& Arrow1Rect() const { return m_arrow1; }
  const RECT& Arrow2Rect() const { return m_arrow2; }
  uint32_t PartState(int part) const { return m_partState[part]; }  // 0 thumb, 1, 2 arrows
  int PressedPart() const { return m_pressedPart; }
  bool ThumbPressed() const { return (m_partState[0] & BKS_PRESSED) != 0; }
  bool ArrowsShown() const { return m_arrowsShown; }
  int ArrowLength() const { return Horizontal() ? m_arrowLengthH : m_arrowLengthV; }
  int MinThumbLength() const { return m_minThumb; }
  int TimeLapse() const { return m_timeLapse; }
  bool RepeatArmed() const { return m_repeatArmed; }
  bool DragNotifyPending() const { return m_dragPending; }
  CBkSkinScroll* Skin() const { return m_skin; }

 private:
  bool Horizontal() const { return m_orientation == 1; }
  int Along(int x, int y) const { return Horizontal() ? x : y; }
  // Position limited to at most range - page, then to at least 0.
  int Limit(int position) const;
  void SetPartState(int part, uint32_t bits);
  // {code, x, y, bar, data, 0} to the owner; the answer, with the record's data read back.
  int AskOwner(uint32_t code, int x, int y, intptr_t* data);
  void Tell(uint32_t code, int x, int y, intptr_t data);
  void NotifyMoved(int x, int y);
  void ArmRepeat();
  void StopRepeat();
  void StopDragTimer();
  void StopTimers();

  RECT m_thumb{};
  RECT m_arrow1{};
  RECT m_arrow2{};
  uint32_t m_partState[3] = {0, 0, 0};
  bool m_arrowsShown = false;
  POINT m_dragStart{};
  int m_dragStartPos = 0;
  int m_lastDragPos = 0;
  int m_minThumb = 0;
  int m_arrowLengthV = 8;
  int m_arrowLengthH = 8;
  int m_pressedPart = kNone;
  CBkSkinScroll* m_skin = nullptr;
  int m_timeLapse = 0;
  DWORD m_lastDragNotify = 0;
  // The deferred drag notification.
  POINT m_deferredPoint{};
  uint32_t m_deferredCode = 0;
  int m_deferredPos = 0;
  bool m_dragPending = false;
  bool m_repeatArmed = false;
};
