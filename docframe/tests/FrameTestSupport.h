// Shared set-up of the frame's tests: the component base with the data library and the fake
// engines registered, frames made from the linked frame classes, a recording notifier,
// temporary files and the stored records read back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CZQFrameImplVesp.h"
#include "FakeEngineControl.h"
#include "IZQFrame.h"
#include "WString.h"

// Registers ZVComBase's value classes, ZQDataVesp.dll and ZQFakeEngines.dll (once).
IZVFactory* SetUpFactory();
FakeEngineControl& Engines();
// Back to accepting documents with the default answers; counters cleared.
void ResetEngines();

CZVPtr<IZQFrame> NewFrame();
CZVPtr<IZVString> NewString(const wchar_t* text);
CZVPtr<IZVList> BookmarkListOf(IZQFrame* frame);
std::vector<std::wstring> LabelsOf(IZQFrame* frame);

class RecordingNotifier : public IZQFrameNotifier {
 public:
  int bookmarksChanged = 0;
  // Called from inside OnBookmarksChanged when set.
  std::function<void()> onBookmarksChanged;

  unsigned GetID() override { return 1013; }
  LONG AddRef() override { return ++m_refs; }
  LONG Release() override { return --m_refs; }
  HRESULT QueryInterface(unsigned, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  LONG Refs() const { return m_refs; }

  HRESULT OnExtentChanged(int, int) override { return 0; }
  HRESULT OnScrollPosChanged(int, int) override { return 0; }
  HRESULT OnPageChanged() override { return 0; }
  HRESULT ReservedNotify4() override { return 0; }
  HRESULT OnChapterChanged(IZQDocumentCategory*) override { return 0; }
  HRESULT ReservedNotify6() override { return 0; }
  HRESULT OnContextMenu() override { return 0; }
  HRESULT OnThumbnailReady(int) override { return 0; }
  HRESULT OnBookmarksChanged() override {
    ++bookmarksChanged;
    if (onBookmarksChanged) onBookmarksChanged();
    return 0;
  }
  HRESULT OnPasswordRequest(IZVString*) override { return E_FAIL; }
  HRESULT ReservedNotify11(int, int) override { return 0; }
  HRESULT OnSearchResult(int, int) override { return 0; }
  HRESULT OnPageShown(int) override { return 0; }
  HRESULT OnError(int, int, int) override { return 0; }
  HRESULT OnPrintPreviewReady(HBITMAP, int) override { return 0; }
  HRESULT OnOpenStatistics(int, int) override { return 0; }

 private:
  LONG m_refs = 0;
};

// Opens path on the frame with the notifier (and optional start position and page-info string).
HRESULT OpenOn(IZQFrame* frame, const std::wstring& path, IZQFrameNotifier* notifier,
               IZVString* position = nullptr, IZVString* pageInfo = nullptr);

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  std::wstring operator/(const std::wstring& name) const { return m_path + name; }
  const std::wstring& Path() const { return m_path; }

 private:
  std::wstring m_path;
};

void WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::string ReadFileBytes(const std::wstring& path);

// The stored book record of the file at path (by its identity); false when there is none.
bool StoredBook(const std::wstring& path, CBookVesp& out);
// The history entry of the path; false when there is none.
bool StoredHistory(const std::wstring& path, COpenHistoryVesp& out);
