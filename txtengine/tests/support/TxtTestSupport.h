// Helpers of the engine's tests: temporary folders, files, message pumping and a page layout
// that records what its page store asks of it.
#pragma once

#include <windows.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "WString.h"
#include "pagestore/TxtPageRender.h"
#include "pagestore/TxtStoreLinks.h"
#include "split/SplitRequest.h"
#include "winlayer/WindowObject.h"

// A fresh folder under the temporary folder, named after the process; removed with its files.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::wstring& Path() const { return m_path; }  // ends with '\'
  std::wstring operator/(const std::wstring& name) const { return m_path + name; }

 private:
  std::wstring m_path;
};

void WriteBytes(const std::wstring& path, const std::string& bytes);
// A file of that size without writing its bytes (zeros).
void MakeSizedFile(const std::wstring& path, long long size);
// True when the file can be opened for exclusive writing (nobody holds it open).
bool FileIsFree(const std::wstring& path);

// Dispatches the thread's messages until done() holds or the time runs out; answers done().
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000);
// Dispatches what is queued now.
void PumpPending();

// The UTF-16 text of a UTF-8 literal.
CWString W(const char* utf8);
bool EndsWith(const CWString& text, const wchar_t* tail);

// Readable strings in test messages.
void PrintTo(const CWString& text, std::ostream* os);
std::ostream& operator<<(std::ostream& os, const CWString& text);

// A page layout that plays the four roles a store is linked to and records its store's calls.
// Its view window is message-only and counts MessageContinueSplit and MessageLayoutComplete.
class RecordingLayout : public ITxtTextSource,
                        public ITxtSplitStarter,
                        public ITxtPageStoreEvents,
                        public ITxtPendingPosition,
                        public ISinglePageRender,
                        public IDoublePageRender {
 public:
  struct Fire {
    CWString textOrPath;
    int baseOffset;
    bool fromFile;
    bool lastBlock;
  };
  struct Shown {
    int page;
    char kind;  // 'L' line data, 'F' page ends, 'P' print lines
    bool doublePage;
  };

  RecordingLayout();
  ~RecordingLayout();

  TxtStoreLinks Links() { return TxtStoreLinks::Of(this); }

  void FireSplitPage(const CWString& textOrPath, int baseOffset, bool fromFile,
                     bool lastBlock) override;
  void RenderPages() override { ++renders; }
  void PrintPageDataReady() override { ++printReady; }
  int ApplyPendingOffset() override;
  void OnLayoutFinished() override { ++finished; }
  void UpdateContentHeight() override { ++heightUpdates; }
  int GetPendingOffset() const override { return pendingOffset; }
  void SetPendingPositionOffset(int offset) override { pendingPositionOffset = offset; }
  const CWString& GetFullText() const override { return ++textAsks, text; }
  HWND GetViewWindow() const override { return m_view.m_hWnd; }

  void ShowPage(int page, CTxtLinePageData&) override { shown.push_back({page, 'L', false}); }
  void ShowPage(int page, CTxtFullPageData&) override { shown.push_back({page, 'F', false}); }
  void AddPrintPage(int page, CTxtLinePageData&) override { shown.push_back({page, 'P', false}); }

  // The double-page routines, reached through DoublePage().
  IDoublePageRender* DoublePage() { return &m_double; }

  int ContinueMessages() const { return m_view.continues; }
  int CompleteMessages() const { return m_view.completes; }

  CWString text;
  mutable int textAsks = 0;
  std::vector<Fire> fires;
  int renders = 0;
  int printReady = 0;
  int finished = 0;
  int heightUpdates = 0;
  int pendingOffset = -1;
  int pendingPositionOffset = -1;
  std::vector<int> appliedOffsets;
  std::vector<Shown> shown;

 private:
  class View : public wl::CWindowObject {
   public:
    WL_BEGIN_MSG_MAP(View)
      WL_MESSAGE_HANDLER(WM_USER + 102, OnContinue)
      WL_MESSAGE_HANDLER(WM_USER + 103, OnComplete)
    WL_END_MSG_MAP()
    int continues = 0;
    int completes = 0;

   private:
    LRESULT OnContinue(UINT, WPARAM, LPARAM, BOOL&) { return ++continues, 1; }
    LRESULT OnComplete(UINT, WPARAM, LPARAM, BOOL&) { return ++completes, 1; }
  };
  class Double : public IDoublePageRender {
   public:
    explicit Double(RecordingLayout* owner) : m_owner(owner) {}
    void ShowPage(int page, CTxtLinePageData&) override {
      m_owner->shown.push_back({page, 'L', true});
    }
    void ShowPage(int page, CTxtFullPageData&) override {
      m_owner->shown.push_back({page, 'F', true});
    }

   private:
    RecordingLayout* m_owner;
  };

  View m_view;
  Double m_double;
};

// Splits text synchronously as the engine's split thread does, measured with table 1 (7
// pixels a Latin letter, 14 a CJK character): the batches it would post, in order.
struct SplitBatch {
  PageBatch pages;
  bool final;
};
std::vector<SplitBatch> SplitWithTable1(const CWString& text, int baseOffset, bool lastBlock,
                                        int lineWidth, int linesPerPage);
