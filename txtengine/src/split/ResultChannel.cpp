/*
 * Passes messages from one thread to a window of another, and counts the page batches that travel
 * with them. Post checks and posts under the lock Close takes, so once Close returns no post is
 * still under way.
 */
#include "split/ResultChannel.h"

namespace {
volatile LONG g_liveBatches = 0;
}  // namespace

bool CResultChannel::IsOpen() {
  wl::CCritSecLock guard(m_lock);
  return m_open && IsWindow(m_window);
}

bool CResultChannel::Post(UINT message, WPARAM wParam, LPARAM lParam) {
  wl::CCritSecLock guard(m_lock);
  return m_open && IsWindow(m_window) && PostMessageW(m_window, message, wParam, lParam);
}

void CResultChannel::Close() {
  wl::CCritSecLock guard(m_lock);
  m_open = false;
}

PostedBatch NewPostedBatch(PageBatch&& pages) {
  PostedBatch batch(new PageBatch(std::move(pages)));
  // Releasing a PostedBatch does not run its deleter, so a batch in a message queue stays counted.
  InterlockedIncrement(&g_liveBatches);
  return batch;
}

void PostedBatchFree::operator()(PageBatch* batch) const {
  if (!batch) return;
  std::default_delete<PageBatch>()(batch);
  InterlockedDecrement(&g_liveBatches);
}

int LivePostedBatches() { return g_liveBatches; }
