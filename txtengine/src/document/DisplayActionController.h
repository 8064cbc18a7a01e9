// The document's display actions: the reader's display settings are stored at once and
// applied later, in the order they came, from the UI thread's message loop (deferred mode),
// or as they come (immediate mode).
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <vector>

#include "winlayer/WindowObject.h"

class CZQDisplayActionController : public wl::CWindowObject {
 public:
  enum : int {
    kActionOpen = 1,
    kActionPageMode = 2,
    kActionZoom = 3,
    kActionFit = 4,
    kActionScrollPos = 5,
    kActionViewRect = 6,
    kActionDeskColor = 7,
    kActionTexture = 8,
    kActionImageProvider = 9,
    kActionBackColor = 10,
    kActionTextColor = 11,
    kActionTextStyle = 12,
    kAction13 = 13,
    kActionDisplayOptions = 14,
    kAction15 = 15,
  };
  // Internal modes; the document's API speaks 0 (immediate) and 1 (deferred).
  enum : int { kModeUnset = 0, kModeImmediate = 1, kModeDeferred = 2 };

  CZQDisplayActionController();
  ~CZQDisplayActionController() override;

  // Immediate mode runs the action now; otherwise it joins the queue and one flush message
  // is on its way.
  void QueueDisplayAction(int id);
  // Runs what is queued, in order. Actions queued while it runs wait for the next flush.
  void FlushDisplayActions();

  // API mode 0: flush, then immediate; 1: deferred; others change nothing.
  void SetActionModeFromApi(int mode);
  // False (out untouched) before the first SetActionModeFromApi.
  bool GetActionModeForApi(int* mode) const;
  int ActionMode() const { return m_mode; }
  size_t QueuedCount() const { return m_queue.size(); }

  WL_BEGIN_MSG_MAP(CZQDisplayActionController)
    WL_MESSAGE_HANDLER(WM_CREATE, OnZero)
    WL_MESSAGE_HANDLER(WM_DESTROY, OnZero)
    WL_MESSAGE_HANDLER(kFlushMessage, OnFlush)
  WL_END_MSG_MAP()

 protected:
  virtual void ApplyPageMode() {}
  virtual void ApplyOpen() {}
  virtual void ApplyZoom() {}
  virtual void ApplyFit() {}
  virtual void ApplyScrollPos() {}
  virtual void ApplyViewRect() {}
  virtual void ApplyAction15() {}
  virtual void ApplyTexture() {}
  virtual void ApplyDeskColor() {}
  virtual void ApplyImageProvider() {}
  virtual void ApplyBackColor() {}
  virtual void ApplyTextColor() {}
  virtual void ApplyTextStyle() {}
  virtual void ApplyDisplayOptions() {}
  virtual void ApplyAction13() {}

 private:
  enum : UINT { kFlushMessage = WM_USER + 100 };

  // One entry of the action map: runs the controller's dispatcher with its id.
  class CallbackBase {
   public:
    virtual ~CallbackBase() = default;
    virtual void Run() = 0;
  };
  class CallbackImpl;

  void Dispatch(int id);
  LRESULT OnZero(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
  LRESULT OnFlush(UINT, WPARAM, LPARAM, BOOL&);

  std::map<int, std::unique_ptr<CallbackBase>> m_actions;
  std::vector<int> m_queue;
  bool m_posted = false;
  int m_mode = kModeUnset;
};
