/*
 * Queues display actions by id and runs each through a virtual Apply method of the derived class.
 * In deferred mode, and before a mode is set, ids collect in m_queue and one posted message leads
 * to a flush on the thread that created the window; in immediate mode they run inside the call.
 * The queue holds ids only, so an Apply method has to find its values in the derived object.
 */
#include "document/DisplayActionController.h"

#include "engine/TxtMessages.h"

static_assert(MessageFlushActions == WM_USER + 100, "the flush message is 1124");

class CZQDisplayActionController::CallbackImpl : public CZQDisplayActionController::CallbackBase {
 public:
  CallbackImpl(CZQDisplayActionController* owner, int id) : m_owner(owner), m_id(id) {}
  void Run() override { m_owner->Dispatch(m_id); }

 private:
  CZQDisplayActionController* m_owner;
  int m_id;
};

CZQDisplayActionController::CZQDisplayActionController() {
  for (int id = kActionOpen; id <= kAction15; ++id)
    m_actions[id].reset(new CallbackImpl(this, id));
  // A message-only window: it is never shown and serves just to receive the flush message.
  Create(HWND_MESSAGE, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
}

CZQDisplayActionController::~CZQDisplayActionController() {
  m_actions.clear();
  if (m_hWnd) Destroy();
}

void CZQDisplayActionController::Dispatch(int id) {
  switch (id) {
    case kActionPageMode: ApplyPageMode(); break;
    case kActionOpen: ApplyOpen(); break;
    case kActionZoom: ApplyZoom(); break;
    case kActionFit: ApplyFit(); break;
    case kActionScrollPos: ApplyScrollPos(); break;
    case kActionViewRect: ApplyViewRect(); break;
    case kAction15: ApplyAction15(); break;
    case kActionTexture: ApplyTexture(); break;
    case kActionDeskColor: ApplyDeskColor(); break;
    case kActionImageProvider: ApplyImageProvider(); break;
    case kActionBackColor: ApplyBackColor(); break;
    case kActionTextColor: ApplyTextColor(); break;
    case kActionTextStyle: ApplyTextStyle(); break;
    case kActionDisplayOptions: ApplyDisplayOptions(); break;
    case kAction13: ApplyAction13(); break;
    default: break;
  }
}

void CZQDisplayActionController::QueueDisplayAction(int id) {
  if (m_mode == kModeImmediate) {
    auto it = m_actions.find(id);
    if (it != m_actions.end()) it->second->Run();
    return;
  }
  m_queue.push_back(id);
  // Three actions queued in a row post one message. Without a window they wait for a direct
  // FlushDisplayActions.
  if (!m_posted && m_hWnd) {
    m_posted = true;
    PostMessageW(m_hWnd, kFlushMessage, 0, 0);
  }
}

void CZQDisplayActionController::FlushDisplayActions() {
  // Cleared before the handlers run, so an action queued by one of them posts a new message
  // instead of relying on the one being handled.
  m_posted = false;
  // Taken out first: a handler that queues again (or runs a nested flush) never loses an
  // action nor sees the list change under it.
  std::vector<int> queued;
  queued.swap(m_queue);
  for (int id : queued) {
    auto it = m_actions.find(id);
    if (it != m_actions.end()) it->second->Run();
  }
}

LRESULT CZQDisplayActionController::OnFlush(UINT, WPARAM, LPARAM, BOOL&) {
  FlushDisplayActions();
  return 0;
}

void CZQDisplayActionController::SetActionModeFromApi(int mode) {
  if (mode == 0) {
    // Flushed while the old mode still holds, so older actions run before those that later calls
    // run at once.
    FlushDisplayActions();
    m_mode = kModeImmediate;
  } else if (mode == 1) {
    m_mode = kModeDeferred;
  }
}

bool CZQDisplayActionController::GetActionModeForApi(int* mode) const {
  if (!mode || m_mode == kModeUnset) return false;
  *mode = m_mode == kModeImmediate ? 0 : 1;
  return true;
}
