/*
 * Joins the crash marker of the last run to the start of this one. The constructor reads the old
 * marker and arms a new one, the open-books listener keeps its document list current, and the
 * destructor disarms it. Tell needs a built main window, so it runs later than the constructor.
 */
#include "app/LastRunNotice.h"

#include "ZvTrakLog.h"
#include "app/BookList.h"
#include "app/CrashReportClient.h"
#include "app/OpenEntries.h"
#include "app/ProgramStart.h"
#include "app/ReaderPaths.h"
#include "app/ReaderUI.h"

const wchar_t kLastRunCrashedText[] = L"福莲阅读器上次意外关闭，已重新打开当时打开的文档。";
const wchar_t kLastRunCrashedBareText[] = L"福莲阅读器上次意外关闭。";

namespace {

void KeepOpenBooks(const std::vector<CWString>& paths) {
  CrashReportClient::Instance().Marker().SetDocuments(paths);
}

bool FileExists(const CWString& path) {
  const DWORD attributes = ::GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

CWString CrashMarkerPath() { return GetConfDir() + L"\\last-run.dat"; }

LastRunNotice::LastRunNotice(const wchar_t* markerPath) {
  // Must come before Arm: both use the same path, and the old document list would otherwise be
  // lost.
  m_crashed = TakeCrashMarker(markerPath, &m_documents);
  if (m_crashed)
    TrakLog(L"LastRunNotice: the last run crashed with %d documents open",
            static_cast<int>(m_documents.size()));
  CrashMarker& marker = CrashReportClient::Instance().Marker();
  if (!marker.Arm(markerPath)) TrakLog(L"LastRunNotice: the crash marker could not be made");
  marker.SetDocuments({});
  BookList::SetOpenBooksListener(&KeepOpenBooks);
}

LastRunNotice::~LastRunNotice() {
  // The listener goes first, so no late change of the open books reaches a disarmed marker.
  BookList::SetOpenBooksListener(nullptr);
  CrashReportClient::Instance().Marker().Disarm();
}

void LastRunNotice::Tell(ReaderUI* main) {
  if (!m_crashed || m_told || !main) return;
  // Set before the opening and the box, so a further call returns at once.
  m_told = true;
  int reopened = 0;
  // With three documents of which one is gone, two are opened and the longer text is shown; with
  // none left, the bare text.
  for (const CWString& path : m_documents) {
    // A document deleted or moved since is not asked for: the user did not ask for it now.
    if (!FileExists(path)) continue;
    main->OpenDocument(path, kOpenEntryCmdOpen);
    ++reopened;
  }
  TrakLog(L"LastRunNotice: %d documents opened again", reopened);
  // Information, not a warning: nothing is asked of the user and nothing was lost.
  RunReaderMessageBox(main->m_hWnd, reopened ? kLastRunCrashedText : kLastRunCrashedBareText,
                      kStartFailedCaption, 1, 0);
}
