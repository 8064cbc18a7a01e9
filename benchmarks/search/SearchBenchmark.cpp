// Searching a generated book the way the reading view does, and the background cache.
//
//   search_bench [size in MiB]        (default 100; GBK-sized novel text)
//
// The book is laid out in lines of 38 characters and pages of 32 lines (about the single-page
// view's at 14 px); each search runs on the searcher's task thread over that snapshot, and the
// times run from StartSearch to the first hit and to the task's end. The cache is asked for a
// 760 x 1035 background twice: the first call digests and writes the PNG, the second finds it.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "IZQFrame.h"
#include "ZQSecurityEngine.h"
#include "ZVCom.h"
#include "bgcache/BackgroundImageCache.h"
#include "engine/TxtMessages.h"
#include "kit/Gdi.h"
#include "search/TxtSearcher.h"
#include "zvtests/ProgramModules.h"
#include "zvtextgen/NovelText.h"

namespace {

double NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Serves the searcher in both roles, as the source of the text and as the listener for its
// reports, and stamps the times itself when those reports arrive. A value of -1 means not reported
// yet.
class Book : public ISearchSource, public ISearchListener {
 public:
  explicit Book(std::wstring text) : m_text(std::move(text)) {}
  // The pointer leads into m_text, which nothing changes after construction, so it holds as long
  // as the Book lives.
  const wchar_t* GetSearchText(int* length) override {
    *length = static_cast<int>(m_text.size());
    return m_text.c_str();
  }
  int GetSearchPageCount() override { return pageCount; }
  int GetSearchCurrentPage() override { return 1; }
  void PostSearchMessage(UINT message) override {
    // Only the first report counts; later ones find the time already set.
    if (message == MessageSearchFirstHit && firstHitMs < 0) firstHitMs = NowMs();
  }
  void OnSearchCountChanged() override { doneMs = NowMs(); }
  int pageCount = 0;
  double firstHitMs = -1, doneMs = -1;
  const std::wstring& Text() const { return m_text; }

 private:
  std::wstring m_text;
};

// Lives on the stack, so the reference calls return a fixed 1 and never delete it. It doesn't own
// the bitmap either.
class Provider : public IZQImageProvider {
 public:
  HBITMAP bitmap = nullptr;
  unsigned GetID() override { return 1014; }
  LONG AddRef() override { return 1; }
  LONG Release() override { return 1; }
  HRESULT QueryInterface(unsigned, void**) override { return E_NOINTERFACE; }
  HRESULT GetBackgroundImage(int, int, RECT, HBITMAP* out) override {
    *out = bitmap;
    return bitmap ? S_OK : E_FAIL;
  }
};

// Handles window messages until the time is reached or done turns true; done is a reference so
// that a change made by a handler is seen. The wait ends after 1 ms at the latest, so the deadline
// is checked often.
void Pump(double untilMs, const bool& done) {
  while (!done && NowMs() < untilMs) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
}

struct Run {
  double firstHitMs, allMs;
  int hits;
};

Run SearchOnce(Book& book, SearchState& state, CTxtSearcher& searcher, const wchar_t* word) {
  // Without this reset the second search would keep the first one's hit time, as PostSearchMessage
  // writes only over a negative value.
  book.firstHitMs = book.doneMs = -1;
  const double start = NowMs();
  searcher.StartSearch(&book, &state, word, 0, 1);
  // Stays false, so each Pump runs its slice of about 5 ms between two looks at IsSearching. The
  // slice doesn't coarsen the results, which come from the stamps in the book.
  bool done = false;
  while (searcher.IsSearching() && NowMs() - start < 120000) Pump(NowMs() + 5, done);
  // A search without a hit keeps -1 instead of turning into a meaningless difference from start.
  return {book.firstHitMs < 0 ? -1 : book.firstHitMs - start, book.doneMs - start, state.HitCount()};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const unsigned mib = argc > 1 ? static_cast<unsigned>(_wtoi(argv[1])) : 100;
  zvtextgen::Options o;
  o.targetBytes = static_cast<uint64_t>(mib) << 20;
  Book book(zvtextgen::Generate(o).text);
  SearchState state;
  const int length = static_cast<int>(book.Text().size());
  // Each entry is the index of a line's last character, and the final line is cut to the text. A
  // length of 100 gives 37, 75 and 99, the last in place of 113.
  for (int end = 37, line = 0; end - 37 < length; end += 38, ++line) {
    if (line % 32 == 0) state.pages.emplace_back();
    state.pages.back().push_back(end < length ? end : length - 1);
  }
  // Set before the first search because GetSearchPageCount hands this value to the searcher.
  book.pageCount = static_cast<int>(state.pages.size());
  CTxtSearcher searcher(&book);
  const Run many = SearchOnce(book, state, searcher, L"\x4ED6");  // 他
  // The last escape ends at X because X is not a hexadecimal digit; a letter from A to F there
  // would be read as part of it.
  const Run none = SearchOnce(book, state, searcher, L"\x6CA1\x6709\x7684\x8BCD\x7EC4XYZ");

  // The background cache through the data library's digests.
  double firstCacheMs = -1, cachedMs = -1;
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  // When registration fails, the cache part is skipped and both of its times are printed as -1.
  if (RegisterProgramModules({L"ZQDataVesp.dll"})) {
    CZVPtr<IZQSecurityEngineVesp> digests;
    digests.CreateInstance(1030);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The tick count gives the run a folder of its own, so that the first call doesn't find a
    // picture left by an earlier run.
    CBackgroundImageCache cache(digests.p, CWString(temp) + L"search-bench-" +
                                               CWString(std::to_wstring(GetTickCount()).c_str()));
    std::vector<DWORD> pixels(760 * 1035);
    // Mixing in the index keeps the picture from being one flat colour: pixel 0 stays 0xFFF4ECD8,
    // pixel 1 is XORed with 9 and becomes 0xFFF4ECD1.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFFF4ECD8 ^ static_cast<DWORD>((i * 2654435761u) >> 28);
    kit::CBitmap picture(CreateBitmap(760, 1035, 1, 32, pixels.data()));
    Provider provider;
    // picture keeps ownership and is declared before provider, so the handle stays valid through
    // both GetPath calls.
    provider.bitmap = picture.Get();
    double t = NowMs();
    const CWString path = cache.GetPath(&provider, 760, 1035);
    firstCacheMs = NowMs() - t;
    t = NowMs();
    cache.GetPath(&provider, 760, 1035);
    cachedMs = NowMs() - t;
    // The file goes first because RemoveDirectoryW only removes an empty folder.
    DeleteFileW(path.GetString());
    RemoveDirectoryW(cache.CacheFolder().GetString());
  }
  // The cache and the picture belong to the block above and are destroyed at its end, before GDI+
  // is shut down.
  Gdiplus::GdiplusShutdown(token);

  printf("search_bench: %u MiB book, %d characters, %d pages\n", mib, length, book.pageCount);
  printf("%-28s %12s %12s %8s\n", "search", "first hit", "whole book", "hits");
  printf("%-28s %9.1f ms %9.1f ms %8d\n", "a frequent character", many.firstHitMs, many.allMs, many.hits);
  printf("%-28s %9.1f ms %9.1f ms %8d\n", "a text that is not there", none.firstHitMs, none.allMs, none.hits);
  printf("background cache: first %.1f ms, cached %.3f ms\n", firstCacheMs, cachedMs);
  // search_none_ms is the time for the whole book, since a text that isn't found has no first hit
  // to report.
  printf("search_first_hit_ms=%.1f search_all_ms=%.1f search_hits=%d search_none_ms=%.1f "
         "cache_first_ms=%.1f cache_cached_ms=%.3f\n",
         many.firstHitMs, many.allMs, many.hits, none.allMs, firstCacheMs, cachedMs);
  return 0;
}
