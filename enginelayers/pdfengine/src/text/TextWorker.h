// The thread that owns the document's text copy of the file (a PDFDoc of its own) and does all
// the work on its text layer: the shown pages' text with boxes and pictures, a search through
// every page, the whole text in reading order, and what the user's input needs at once (the
// text of a page pressed on, a picked picture's pixels). Urgent texts go first, then the
// pictures' pixels, then the wanted pages, then one page of the search, then one page of the
// whole text; a page being read for the wanted pages, the search or the whole text is given
// up when an urgent request comes in, and read again later.
//
// The pages' texts are kept for later searches, exports and copies (up to a bound). Thread,
// stop, outbox and guard are the engine's worker core (worker/WorkerCore.h): every answer waits
// in the outbox until the window thread takes it at the worker's one message (the window thread
// never waits for the worker), and the search's running totals stay in it across takes. A piece
// of work that throws is logged and answered (a page's text as empty, a picture as not had, a
// search page as searched, the whole text as stopped); a worker whose thread fails answers so
// everything it holds and everything it is asked later.
#pragma once

#include <windows.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/Handles.h"
#include "library/PdfFile.h"
#include "text/SearchMatch.h"
#include "text/TextExtractor.h"
#include "worker/WorkerCore.h"

class PDFDoc;

namespace pdfengine {

struct SearchQuery {
  int generation = 0;
  std::wstring needle;  // normalised
  bool matchCase = false;
  int startPage = 0;    // 0-based; the walk wraps from the last page to the first
};

struct SearchHitRecord {
  int page = 0;
  TextMatch match;
  std::wstring text;  // the matched units of the page's text, so that a copy needs no page
};

// A picked picture's own pixels, or that it could not be had (none there, too big).
struct ImageResult {
  int page = 0;
  int index = 0;
  bool grabbed = false;
  std::shared_ptr<const ImagePixels> pixels;
};

class TextWorker {
 public:
  struct Options {
    HWND notify = nullptr;  // gets `message` when results are waiting
    UINT message = 0;
    int pageCount = 0;      // the document's, as read at open
    size_t keptUnits = 32u * 1024 * 1024;  // pages' texts kept for searches, in UTF-16 units
  };

  // The worker's copy of the file is opened (or taken) on its thread, first thing.
  TextWorker(PdfOpener open, const Options& options);
  ~TextWorker();
  TextWorker(const TextWorker&) = delete;
  TextWorker& operator=(const TextWorker&) = delete;

  int PageCount() const { return m_pageCount; }

  // Pages whose text with boxes and pictures is wanted, most wanted first.
  void Want(std::vector<int> pages);
  // A page's text with boxes and pictures, read ahead of everything else (the user pressed on
  // it); it comes in the outbox with the wanted pages.
  void Urgent(int page);
  // The pixels of a page's picture, read after the urgent texts and before everything else;
  // they come in the outbox's images.
  void AskImage(int page, int index);
  // The plain text of a page the worker has read and kept; false when it has not.
  bool KeptText(int page, std::wstring* out) const;
  // The thread has ended (stopped, on an error, or never made): nothing more will be read, and
  // whatever is asked is answered at once (as not read).
  bool Ended() const { return m_ended.load(); }

  // Test hook: while held, no text worker takes up a new piece of work.
  static void HoldForTest(bool held);

  // A search replaces the one before; its hits come out in the order found, from the start
  // page on, with progress every 50 pages and at its end.
  void StartSearch(const SearchQuery& query);
  void StopSearch();

  // The whole text, page after page (CR LF line ends, a blank line between pages). One at a
  // time; progress is the number of pages done.
  void StartWholeText();
  void StopWholeText();
  int WholeTextDone() const { return m_wholeDone.load(); }
  bool WholeTextFinished() const { return m_wholeFinished.load(); }
  // Started and neither finished nor stopped (by a stop, or by the worker when it failed).
  bool WholeTextRunning() const { return m_wholeRunning.load(); }
  // Set when the whole text is finished (or stopped): for waits.
  HANDLE WholeTextEvent() const { return m_wholeEvent.Get(); }
  // The text once finished; false while running or after a stop.
  bool TakeWholeText(std::wstring* out);

  struct Results {
    std::vector<PageTextPtr> pages;
    int searchGeneration = 0;
    std::vector<SearchHitRecord> hits;  // of that generation, since the last take
    int searchedPages = 0;              // of that generation, so far
    bool searchFinished = false;
    std::vector<ImageResult> images;
  };
  Results TakeResults();

 private:
  using Core = WorkerCore<Results>;
  void Run();
  // The thread failed: what it holds is answered, and so is everything asked from now on.
  void OnFailed();
  // Waits while the test hook holds the workers; with the lock held, which it gives up meanwhile.
  void PassTestHold(std::unique_lock<std::mutex>& hold);
  bool HasWork() const;  // with the lock held
  bool Preempted() const;
  void Keep(int page, const std::wstring& text);  // with the lock held
  bool Kept(int page, std::wstring* out) const;   // with the lock held
  void Preempt();                                 // with the lock held: m_urgentCount anew
  // With the lock held: a page's text into the outbox, posted.
  void AnswerPage(std::shared_ptr<const PageText> text);
  // With the lock held: the search's hits and totals into the box (for a take or a post).
  void SearchIntoBox(Results& box);
  void PostSearch();  // with the lock held
  // With the lock held: the whole text ends as if stopped, nothing to hand on.
  void EndWholeText();
  void UrgentStep(std::unique_lock<std::mutex>& hold);
  void ImageStep(std::unique_lock<std::mutex>& hold);
  void WantedStep(std::unique_lock<std::mutex>& hold);
  // A page's text read for a search or whole-text step, without the lock; false when the read
  // was given up (given() said so before it ended): the step leaves the page for later.
  bool ReadForRun(int page, const std::function<bool()>& given, std::wstring* text, bool* read);
  void SearchStep(std::unique_lock<std::mutex>& hold);
  void WholeStep(std::unique_lock<std::mutex>& hold);

  PdfOpener m_open;
  std::unique_ptr<PDFDoc> m_doc;  // the worker thread's
  std::unique_ptr<TextExtractor> m_extractor;
  Options m_options;
  int m_pageCount = 0;

  // The rest under the core's lock.
  bool m_dead = false;  // the thread failed, or was never made
  std::atomic<bool> m_ended{false};
  std::deque<int> m_urgent;
  std::deque<std::pair<int, int>> m_imageAsks;  // page, index
  std::atomic<int> m_urgentCount{0};            // urgent texts and pictures asked for
  std::deque<int> m_wanted;

  // The texts kept, by page.
  std::vector<std::wstring> m_texts;
  std::vector<bool> m_have;
  size_t m_keptUnits = 0;

  // The search run. Its hits wait here until a take or a post moves them into the outbox, so
  // that a page's hits cost no message of their own.
  bool m_searching = false;
  SearchQuery m_query;
  int m_searchNext = 0;
  int m_searchDone = 0;
  int m_searchHits = 0;
  bool m_searchFinished = false;
  std::vector<SearchHitRecord> m_searchWaiting;
  bool m_dropBoxedHits = false;  // the outbox's hits are of a run stopped since
  std::atomic<int> m_searchGeneration{0};

  // The whole-text run.
  std::atomic<bool> m_wholeRunning{false};  // set under the lock; read without it by waits
  int m_wholeNext = 0;
  std::wstring m_whole;
  std::atomic<int> m_wholeDone{0};
  std::atomic<bool> m_wholeFinished{false};
  std::atomic<int> m_wholeGeneration{0};
  kit::CHandle m_wholeEvent;

  Core m_core;  // last: its thread is joined before the rest goes
};

}  // namespace pdfengine
