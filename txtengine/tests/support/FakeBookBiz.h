// The reader's per-document object as the engines see it: the frame notifier and the image
// provider of one open document. It records every notification; the test owns and deletes
// it (both parts keep autoDelete clear), so the references engines take do not decide its
// lifetime.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "IZQFrame.h"
#include "ZVCom.h"

// Stands in for the document object by logging calls instead of acting on them. Most notifications
// go through Record into calls, by method name with up to three integers, and tests read them back
// with Count and Last; chapter strings, the background area and previews also land in public
// fields. The two interface parts are separate base objects joined by QueryInterface. Bitmaps of
// both kinds share one map, which the destructor empties.
class FakeBookBiz : public CZVObjectRoot<IZQImageProvider, 1014>,
                    public CZVObjectRoot<IZQFrameNotifier, 1013> {
  typedef CZVObjectRoot<IZQImageProvider, 1014> ProviderPart;
  typedef CZVObjectRoot<IZQFrameNotifier, 1013> NotifierPart;

 public:
  // Arguments a notification lacks are stored as 0, so OnPageChanged gives {0, 0, 0}.
  struct Call {
    std::string name;
    int a, b, c;
  };

  FakeBookBiz() {
    ProviderPart::SetAutoDelete(false);
    NotifierPart::SetAutoDelete(false);
  }
  // Every bitmap handed out by GetBackgroundImage dies here, so no handle from it may be used
  // after the fake.
  ~FakeBookBiz() override {
    for (auto& entry : m_bitmaps) DeleteObject(entry.second);
  }

  // The two bases lie at different addresses, so a pointer for either interface has to come from a
  // cast to that base.
  IZQFrameNotifier* Notifier() { return static_cast<IZQFrameNotifier*>(this); }
  IZQImageProvider* Provider() { return static_cast<IZQImageProvider*>(this); }

  // Either part answers for both interfaces.
  HRESULT QueryInterface(unsigned id, void** out) override {
    // Past this check the result is cleared first, so an unknown id leaves null behind and not an
    // old pointer.
    if (!out) return E_POINTER;
    *out = nullptr;
    if (id == IZQFrameNotifier::kInterfaceId) {
      *out = Notifier();
      Notifier()->AddRef();
      return S_OK;
    }
    // ZV_IID_SELF yields the provider part whichever part was asked, so both give the same
    // identity pointer.
    if (id == ZV_IID_SELF || id == IZQImageProvider::kInterfaceId) {
      *out = Provider();
      Provider()->AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }

  // ---- IZQFrameNotifier ----
  HRESULT OnExtentChanged(int w, int h) override { return Record("OnExtentChanged", w, h); }
  HRESULT OnScrollPosChanged(int x, int y) override { return Record("OnScrollPosChanged", x, y); }
  HRESULT OnPageChanged() override { return Record("OnPageChanged"); }
  HRESULT ReservedNotify4() override { return 0; }
  HRESULT OnChapterChanged(IZQDocumentCategory* heading) override {
    // A missing heading, title or id becomes an empty string, so values from an earlier chapter do
    // not linger.
    lastChapterTitle = heading && heading->GetTitle() ? heading->GetTitle() : L"";
    lastChapterId = heading && heading->GetId() ? heading->GetId() : L"";
    return Record("OnChapterChanged");
  }
  HRESULT ReservedNotify6() override { return 0; }
  HRESULT OnContextMenu() override { return Record("OnContextMenu"); }
  HRESULT OnThumbnailReady(int index) override { return Record("OnThumbnailReady", index); }
  HRESULT OnBookmarksChanged() override { return Record("OnBookmarksChanged"); }
  HRESULT OnPasswordRequest(IZVString* password) override {
    // Logged before the checks, so a cancelled request counts too.
    Record("OnPasswordRequest");
    if (!password || cancelPassword) return E_FAIL;
    password->SetString(passwordAnswer.c_str());
    return 0;
  }
  HRESULT ReservedNotify11(int, int) override { return 0; }
  HRESULT OnSearchResult(int current, int total) override {
    return Record("OnSearchResult", current, total);
  }
  HRESULT OnPageShown(int page) override { return Record("OnPageShown", page); }
  HRESULT OnError(int code, int a, int b) override { return Record("OnError", code, a, b); }
  // The preview is handed over: the fake keeps and deletes it.
  HRESULT OnPrintPreviewReady(HBITMAP preview, int page) override {
    // Background sizes are positive, so a first key of -1 cannot clash with them. The second is
    // the preview's index: the first gets {-1, 0}. A null preview is not stored here but still
    // takes its place in previews.
    if (preview) m_bitmaps[{-1, static_cast<int>(previews.size())}] = preview;
    previews.push_back(preview);
    return Record("OnPrintPreviewReady", page);
  }
  HRESULT OnOpenStatistics(int openMs, int fileSize) override {
    return Record("OnOpenStatistics", openMs, fileSize);
  }

  // ---- IZQImageProvider ----
  // One bitmap per size, kept until the fake goes; E_FAIL while failBackground is set.
  HRESULT GetBackgroundImage(int width, int height, RECT area, HBITMAP* out) override {
    Record("GetBackgroundImage", width, height);
    lastArea = area;
    if (!out || failBackground || width <= 0 || height <= 0) return E_FAIL;
    // Creates an empty entry for a new size. If making the bitmap fails, the entry stays null and
    // the next request tries again; otherwise the same handle is returned each time, so callers
    // must not delete it.
    HBITMAP& bitmap = m_bitmaps[{width, height}];
    if (!bitmap) {
      // The screen's DC gives the bitmap the screen's colour format; a fresh memory DC would give
      // a monochrome one.
      HDC screen = GetDC(nullptr);
      bitmap = CreateCompatibleBitmap(screen, width, height);
      ReleaseDC(nullptr, screen);
    }
    *out = bitmap;
    return bitmap ? S_OK : E_FAIL;
  }

  int Count(const std::string& name) const {
    int n = 0;
    for (const Call& c : calls)
      if (c.name == name) ++n;
    return n;
  }
  // Searches from the newest call back and returns null if there is none. The pointer leads into
  // calls, so the next recorded notification may invalidate it.
  const Call* Last(const std::string& name) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }

  std::vector<Call> calls;
  std::vector<HBITMAP> previews;
  std::wstring lastChapterTitle;
  std::wstring lastChapterId;
  RECT lastArea = {};
  bool failBackground = false;
  bool cancelPassword = false;
  std::wstring passwordAnswer = L"secret";

 private:
  // Returns 0, which is S_OK, so a notification can log and report success in one statement.
  HRESULT Record(const char* name, int a = 0, int b = 0, int c = 0) {
    calls.push_back(Call{name, a, b, c});
    return 0;
  }

  std::map<std::pair<int, int>, HBITMAP> m_bitmaps;
};
