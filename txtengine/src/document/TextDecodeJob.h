// Decodes a file's bytes on a worker thread, so that the open can digest the same bytes for
// the content key meanwhile: one read of the file serves both.
#pragma once

#include <windows.h>

#include "WString.h"
#include "kit/Handles.h"

class CTextDecodeJob {
 public:
  CTextDecodeJob() = default;
  // Waits for the worker when it still runs.
  ~CTextDecodeJob();
  CTextDecodeJob(const CTextDecodeJob&) = delete;
  CTextDecodeJob& operator=(const CTextDecodeJob&) = delete;

  // Starts decoding count bytes (which must stay valid until Finish); decodes on this
  // thread when no worker can be started.
  void Start(const BYTE* bytes, unsigned count);
  // Waits for the decoding; false when it failed (memory).
  bool Finish(CWString* text);

 private:
  static DWORD WINAPI ThreadProc(void* self);
  void Decode();

  const BYTE* m_bytes = nullptr;
  unsigned m_count = 0;
  CWString m_text;
  bool m_ok = false;
  kit::CHandle m_thread;
};
