/*
 * Passes open requests to the main window through a posted message whose LPARAM refers to a heap
 * record. Each Post function keeps ownership until posting succeeds and then releases it; the
 * matching Take function, using the same record kind, returns the record to a new owner.
 */
#include "app/OpenFilesMessage.h"

#include <cwchar>

#include "winlayer/PostedRecords.h"

namespace {

// The kinds this process issues the message's two records under.
enum : int { kCommandLineRecord = 1, kDroppedPathsRecord = 2 };

}  // namespace

bool PostOpenCommandLine(HWND main, const std::wstring& text) {
  // The extra element holds the terminating null, which the copy below includes.
  std::unique_ptr<wchar_t[]> copy(new wchar_t[text.size() + 1]);
  std::wmemcpy(copy.get(), text.c_str(), text.size() + 1);
  if (!wl::PostRecordAsLParam(main, MessageOpenFiles, kOpenFilesCommandLine, kCommandLineRecord,
                              copy.get()))
    return false;
  copy.release();  // the main window's now
  return true;
}

bool PostOpenDroppedFiles(HWND main, std::unique_ptr<DroppedPathList> paths) {
  if (!paths ||
      !wl::PostRecordAsLParam(main, MessageOpenFiles, kOpenFilesDropped, kDroppedPathsRecord,
                              paths.get()))
    return false;
  // Releasing before a successful post would leak the list; not releasing after it would free what
  // the receiver takes.
  paths.release();
  return true;
}

std::unique_ptr<wchar_t[]> TakeOpenCommandLine(LPARAM lParam) {
  return std::unique_ptr<wchar_t[]>(
      wl::TakePostedRecord<wchar_t>(kCommandLineRecord, static_cast<UINT_PTR>(lParam)));
}

std::unique_ptr<DroppedPathList> TakeOpenDroppedFiles(LPARAM lParam) {
  return std::unique_ptr<DroppedPathList>(
      wl::TakePostedRecord<DroppedPathList>(kDroppedPathsRecord, static_cast<UINT_PTR>(lParam)));
}
