/*
 * Gives tests real files, a message loop and a synchronous splitter, so engine code can run
 * without the application. PumpUntil alternates short waits with PumpPending, which lets window
 * messages reach their handlers on the calling thread. RecordingLayout stores what its page store
 * asks of it in public fields that tests read afterwards. SplitWithTable1 runs line breaker and
 * page assembler directly and gathers their batches in a Collector.
 */
#include "TxtTestSupport.h"

#include <shellapi.h>

#include <stdexcept>

#include "StringConvert.h"
#include "splitcore/PageAssembler.h"
#include "splitcore/LineBreaker.h"

TempFolder::TempFolder() {
  static LONG counter = 0;
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  CWString name;
  // The process id separates concurrent runs and the counter separates folders within one run:
  // process 1234 gets txtengine-1234-1, then txtengine-1234-2.
  name.Format(L"%stxtengine-%lu-%ld\\", base, GetCurrentProcessId(), InterlockedIncrement(&counter));
  m_path = name.GetString();
  CreateDirectoryW(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder() {
  // The trailing backslash is dropped and a null appended, because pFrom is a list that must end
  // in two nulls; c_str() supplies the second.
  std::wstring from = m_path.substr(0, m_path.size() - 1);
  from.push_back(L'\0');
  SHFILEOPSTRUCTW op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NO_UI;
  SHFileOperationW(&op);
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write the file");
  DWORD written = 0;
  if (!bytes.empty()) WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}

void MakeSizedFile(const std::wstring& path, long long size) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make the file");
  LARGE_INTEGER at;
  at.QuadPart = size;
  // Moving the pointer past the end changes nothing until SetEndOfFile sets the length there.
  SetFilePointerEx(h, at, nullptr, FILE_BEGIN);
  SetEndOfFile(h);
  CloseHandle(h);
}

bool FileIsFree(const std::wstring& path) {
  // Share mode 0 makes the open fail while another handle is open; a missing file also gives
  // false.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

void PumpPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    // Unsigned subtraction keeps the elapsed time right even when the tick count wraps to zero.
    if (GetTickCount() - start > timeoutMs) return false;
    // The 10 ms limit rechecks done() even when no message arrives, as when another thread changes
    // the state.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    PumpPending();
  }
  return true;
}

CWString W(const char* utf8) { return ToWide(utf8, CP_UTF8); }

bool EndsWith(const CWString& text, const wchar_t* tail) {
  const int n = static_cast<int>(wcslen(tail));
  return text.GetLength() >= n && text.Right(n) == tail;
}

void PrintTo(const CWString& text, std::ostream* os) { *os << text; }

std::ostream& operator<<(std::ostream& os, const CWString& text) {
  CAString utf8 = ToNarrow(text, CP_UTF8);
  return os << '"' << utf8.GetString() << '"';
}

RecordingLayout::RecordingLayout() : m_double(this) {
  m_view.Create(HWND_MESSAGE);
}

RecordingLayout::~RecordingLayout() {
  if (m_view.m_hWnd) DestroyWindow(m_view.m_hWnd);
}

void RecordingLayout::FireSplitPage(const CWString& textOrPath, int baseOffset, bool fromFile,
                                    bool lastBlock) {
  fires.push_back(Fire{textOrPath, baseOffset, fromFile, lastBlock});
}

int RecordingLayout::ApplyPendingOffset() {
  appliedOffsets.push_back(pendingOffset);
  // Only the first call after an offset is set records it; later ones record -1.
  pendingOffset = -1;
  return 1;
}

namespace {

class Collector : public splitcore::CPageAssembler::IBatchTarget {
 public:
  bool Deliver(PageBatch&& batch, bool final) override {
    batches.push_back(SplitBatch{std::move(batch), final});
    return true;
  }
  std::vector<SplitBatch> batches;
};

}  // namespace

std::vector<SplitBatch> SplitWithTable1(const CWString& text, int baseOffset, bool lastBlock,
                                        int lineWidth, int linesPerPage) {
  Collector collector;
  splitcore::CPageAssembler pages(baseOffset, lastBlock, linesPerPage, collector);
  splitcore::CTextMeasurer measurer(nullptr, splitcore::WidthSource::Table1);
  splitcore::CLineBreaker breaker(measurer, lineWidth);
  // A run that does not finish skips both closing calls, leaving just the batches already
  // delivered.
  if (breaker.Run(text.GetString(), text.GetLength(), pages, nullptr) ==
      splitcore::SplitOutcome::Finished) {
    if (breaker.Measured() > 0)
      pages.Finish(text.GetLength(), breaker.LastLineEmpty());
    else
      pages.FinishEmpty();
  }
  // A member of a local is not moved implicitly, so without std::move the batches would be copied.
  return std::move(collector.batches);
}
