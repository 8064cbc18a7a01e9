// A crash of the reader's last run, said once at this start in the theme's message box, with
// the documents that were open then opened again; and this run's crash marker, armed for the
// main run and kept up to date with the open documents. UI thread.
#pragma once

#include <vector>

#include "WString.h"

class ReaderUI;

// The box's texts (caption "福莲阅读器"): with documents opened again, and without any.
extern const wchar_t kLastRunCrashedText[];      // "福莲阅读器上次意外关闭，已重新打开当时打开的文档。"
extern const wchar_t kLastRunCrashedBareText[];  // "福莲阅读器上次意外关闭。"

// "<configuration folder>\last-run.dat".
CWString CrashMarkerPath();

class LastRunNotice {
 public:
  // Takes the last run's marker, then arms this run's at the same path.
  explicit LastRunNotice(const wchar_t* markerPath);
  // The run's clean end: the marker goes.
  ~LastRunNotice();
  LastRunNotice(const LastRunNotice&) = delete;
  LastRunNotice& operator=(const LastRunNotice&) = delete;

  bool LastRunCrashed() const { return m_crashed; }
  const std::vector<CWString>& Documents() const { return m_documents; }
  // After a crash: the documents that still exist opened again through the open road (one
  // that is open already stays as it is), then the box, once. Nothing after a clean run.
  void Tell(ReaderUI* main);

 private:
  bool m_crashed = false;
  bool m_told = false;
  std::vector<CWString> m_documents;
};
