// What a crash leaves for the reader's next start: a small file naming the documents that
// were open. The file is held open (and empty) from the start of the main run, so that the
// crash filter only writes into it: nothing is allocated or looked up then, and the names are
// kept ready here as the open documents change. A clean end deletes it; a run that was killed
// leaves it empty, which says nothing.
#pragma once

#include <windows.h>

#include <vector>

#include "WString.h"
#include "kit/Handles.h"

class CrashMarker {
 public:
  // Room for the names of every open document (the reader opens at most 20).
  static constexpr int kChars = 40000;

  CrashMarker() = default;
  CrashMarker(const CrashMarker&) = delete;
  CrashMarker& operator=(const CrashMarker&) = delete;

  // Creates the file empty (an earlier one is replaced: take it first) and holds it.
  bool Arm(const wchar_t* path);
  // The clean end: the file is closed and deleted.
  void Disarm();
  bool IsArmed() const { return m_file.Valid(); }
  // The open documents now, in their tabs' order; names that do not fit are left out.
  void SetDocuments(const std::vector<CWString>& paths);
  // The crash filter: the file gets its first line and the documents' names, flushed.
  bool Write();

 private:
  kit::CFileHandle m_file;
  CWString m_path;
  // Two texts: the filter reads the one published last while the next is being made.
  wchar_t m_text[2][kChars] = {};
  int m_length[2] = {0, 0};
  volatile LONG m_published = 0;
};

// The first line of a marker a crash wrote.
extern const wchar_t kCrashMarkerFirstLine[];

// The last run's marker at path: true when that run crashed, with the documents that were open
// then; the file is gone afterwards either way, so a later start says nothing more.
bool TakeCrashMarker(const wchar_t* path, std::vector<CWString>* documents);
