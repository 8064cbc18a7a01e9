// The snapshot program runs and ends on its own: the reader watches its process on a timer of
// the UI thread, then says where the picture went ("已保存到 …") or why there is none (a message
// box). UI thread only.
#pragma once

#include <windows.h>

#include <string>

class SnapshotWatch {
 public:
  // Starts the program for `owner` and watches it; the end is told over `owner`.
  static void Start(HWND owner);
  // What a finished run tells: exit 0 with the picture there is a success.
  static void Finish(HWND owner, DWORD exitCode, const std::wstring& picture);
  // Runs still watched.
  static size_t Watched();
};
