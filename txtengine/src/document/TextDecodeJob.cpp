/*
 * Runs DecodeText on a worker thread, or in the calling thread if none starts. The thread handle
 * is the only synchronisation: the worker writes m_text and m_ok, and Finish waits on the handle
 * before it reads them.
 */
#include "document/TextDecodeJob.h"

#include <utility>

#include "ZQTextUtil.h"
#include "kit/Threads.h"

CTextDecodeJob::~CTextDecodeJob() {
  // The worker writes into this object, so its members must outlive it.
  if (m_thread) WaitForSingleObject(m_thread.Get(), INFINITE);
}

void CTextDecodeJob::Decode() {
  m_ok = m_count == 0 || DecodeText(m_bytes, m_count, m_text);
}

DWORD WINAPI CTextDecodeJob::ThreadProc(void* self) {
  static_cast<CTextDecodeJob*>(self)->Decode();
  return 0;
}

void CTextDecodeJob::Start(const BYTE* bytes, unsigned count) {
  m_bytes = bytes;
  m_count = count;
  // Returns once the worker runs: the reader may end while a book still loads.
  m_thread = kit::StartThread(&CTextDecodeJob::ThreadProc, this);
  if (!m_thread) Decode();
}

bool CTextDecodeJob::Finish(CWString* text) {
  if (m_thread) {
    WaitForSingleObject(m_thread.Get(), INFINITE);
    m_thread.Reset();
  }
  if (m_ok && text) *text = std::move(m_text);
  return m_ok;
}
