#pragma once
// The base of every animation effect: set up on a target control, advanced by its frame timer
// on the UI thread (the host answers MessageEffectFrame by the frame step), painted in the
// target's place through the target's effect list, reported to an owner at start and stop.
#include <windows.h>

#include <cstdint>
#include <string>

#include "bk/BkEffects.h"
#include "bk/BkObject.h"
#include "bk/BkTypes.h"
#include "bk/MemoryDc.h"
#include "effects/FrameTimer.h"

// Reported to the owner: data = the effect's type, data2 = the effect.
constexpr uint32_t BKN_EFFECT_STARTED = 0x20000001;
constexpr uint32_t BKN_EFFECT_STOPPED = 0x20000002;
// The scroll effect passes on its start effect's start and stop under these.
constexpr uint32_t BKN_EFFECT_CHAIN_STARTED = 0x20000003;
constexpr uint32_t BKN_EFFECT_CHAIN_STOPPED = 0x20000004;

// What an effect is set up with (the arguments of IBkEffectObject::Setup): the host window, a
// caller value, the area and its margins in host coordinates, the target, the owner and the
// kind's extra record.
struct BkEffectSetup {
  HWND host;
  int value;
  RECT area;
  RECT margins;
  CBkWnd* target;
  INotify* owner;
  intptr_t extra;
};

class CBkEffectObject : public IBkEffectObject, public CBkObject {
 public:
  CBkEffectObject() = default;
  ~CBkEffectObject() override;
  CBkEffectObject(const CBkEffectObject&) = delete;
  CBkEffectObject& operator=(const CBkEffectObject&) = delete;

  // IBkEffectObject
  void Init() override {}
  void OnRelease() override {}
  void Start() override;
  void Stop() override;
  void PaintIfHost(HWND host, HDC* dc) override;
  int IsRunning() override { return m_running; }
  int IsStarted() override { return m_started; }
  int GetPaintState() override { return m_paintState; }
  void SetPaintState(int state) override { m_paintState = state; }
  // Its arguments as one record for OnSetup.
  void Setup(HWND host, int value, int left, int top, int right, int bottom, int marginLeft,
             int marginTop, int marginRight, int marginBottom, CBkWnd* target, INotify* owner,
             intptr_t extra) final;
  void Setup(const BkEffectSetup& setup) { OnSetup(setup); }
  void Paint(HDC*) override {}
  void NextFrame() override {}
  void OnFirstFrame() override {}
  void OnStopped() override {}
  int ReportsStart() override { return 1; }
  int ReportsStop() override { return 1; }

  // CBkObject: "play-time", "frame-interval", "update-cache", "keep-end".
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;

  // One frame, on the UI thread (what the host does for MessageEffectFrame).
  void FrameStep();
  // Whether Paint covers the whole area, so the frame need not read the screen first.
  virtual bool CoversArea() { return false; }

  int GetId() const { return m_id; }
  void SetId(int id) { m_id = id; }
  int GetType() const { return m_type; }
  int GetPlayTime() const { return m_playTime; }
  int GetFrameInterval() const { return m_frameInterval; }
  int GetUpdateCache() const { return m_updateCache; }
  HWND GetHost() const { return m_host; }
  CBkWnd* GetTarget() const { return m_target; }
  INotify* GetOwnerNotify() const { return m_owner; }
  const RECT& GetArea() const { return m_area; }
  const RECT& GetMargins() const { return m_margins; }
  intptr_t GetExtra() const { return m_extra; }
  int GetValue() const { return m_value; }
  uint32_t GetElapsed() const { return m_elapsed; }
  FrameTimer& Timer() { return m_timer; }
  MemoryDc& Snapshot() { return m_snapshot; }

 protected:
  // Stores the set-up values and clears started, paint state and frame value; the kinds set
  // their own run up after it. Set on another target while running there, the effect is
  // stopped there first.
  virtual void OnSetup(const BkEffectSetup& setup);
  // The owner gets {code, 0, 0, target, type, this}.
  void NotifyOwner(uint32_t code);
  // Re-arms the own timer with the set-up host, the frame interval and the id.
  void ArmTimer();

  FrameTimer m_timer;
  int m_id = 0;
  int m_type = 0;
  int m_playTime = 0;
  int m_frameInterval = 0;
  int m_updateCache = 1;
  int m_keepEnd = 0;
  std::wstring m_text;
  HWND m_host = nullptr;
  int m_value = 0;
  RECT m_area{};
  RECT m_margins{};
  CBkWnd* m_target = nullptr;
  INotify* m_owner = nullptr;
  intptr_t m_extra = 0;
  MemoryDc m_snapshot;
  uint32_t m_elapsed = 0;
  bool m_running = false;
  bool m_started = false;
  int m_paintState = 0;
  int m_frameValue = 0;
  // The first frame of a run has been taken (elapsed stays 0 with a frame interval of 0).
  bool m_begun = false;
};

// What a host window does for MessageEffectFrame: the frame step of the effect with that id
// when `host` is its host; always 1.
LRESULT HandleEffectFrameMessage(HWND host, WPARAM wParam, LPARAM lParam);
