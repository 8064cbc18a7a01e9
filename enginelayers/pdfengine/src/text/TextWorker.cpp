/*
 * Reads page texts and pictures on a thread of its own, with its own open copy of the document,
 * and runs searches and the whole-text export there too. Callers leave requests in the members
 * under the core's lock and wake the thread; Run then does one step at a time, the most pressing
 * kind first. Each step copies what it needs, lets go of the lock while it reads, and takes it
 * again to store the outcome. Results gather in the core's box until TakeResults, while the whole
 * text waits for its event and TakeWholeText. Generation numbers show a step that its search or
 * export was replaced meanwhile.
 */
#include "text/TextWorker.h"

#include <algorithm>
#include <condition_variable>

#include "ZvTrakLog.h"
#include "PDFDoc.h"
#include "kit/Guard.h"

namespace pdfengine {
namespace {

// A page that cannot be read still answers, empty, so that nobody asks for it again.
PageTextPtr EmptyPage(int page) {
  auto t = std::make_shared<PageText>();
  t->page = page;
  t->imagesScanned = true;
  return t;
}

// "a\nb" becomes "a\r\nb". The extractor turns control characters of the page into blanks, so no
// line feed already has a carriage return before it.
void AppendCrLf(std::wstring* out, const std::wstring& text) {
  for (wchar_t c : text) {
    if (c == L'\n') *out += L'\r';
    *out += c;
  }
}

std::wstring PageNamed(const wchar_t* what, int page) { return what + std::to_wstring(page + 1); }

WorkerCore<TextWorker::Results>::Options CoreOptions(const TextWorker::Options& options) {
  WorkerCore<TextWorker::Results>::Options core;
  core.name = L"text worker";
  core.notify = options.notify;
  core.message = options.message;
  return core;
}

// The test hook's hold over every text worker of the process.
std::mutex s_testHoldLock;
std::condition_variable s_testHoldChanged;
bool s_testHeld = false;

}  // namespace

void TextWorker::HoldForTest(bool held) {
  {
    std::lock_guard<std::mutex> hold(s_testHoldLock);
    s_testHeld = held;
  }
  s_testHoldChanged.notify_all();
}

// Called with the core's lock held. That lock is let go during the wait, so requests can still be
// queued, and the test lock is released before the core's is taken again: the order is always core
// first, then test, and reversing it could deadlock. The queues may have changed on return.
void TextWorker::PassTestHold(std::unique_lock<std::mutex>& hold) {
  std::unique_lock<std::mutex> test(s_testHoldLock);
  if (!s_testHeld) return;
  hold.unlock();
  s_testHoldChanged.wait(test, [this] { return !s_testHeld || m_core.Stopping(); });
  test.unlock();
  hold.lock();
}

TextWorker::TextWorker(PdfOpener open, const Options& options)
    : m_open(std::move(open)), m_options(options), m_pageCount(std::max(0, options.pageCount)),
      m_core(CoreOptions(options)) {
  // Both tables get their final size before the thread starts, since Run may use them at once.
  m_texts.resize(static_cast<size_t>(m_pageCount));
  m_have.assign(static_cast<size_t>(m_pageCount), false);
  // A manual-reset event, not set at first: once set it stays so until StartWholeText resets it.
  m_wholeEvent.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!m_core.Start([this] { Run(); }, [this] { OnFailed(); })) {
    // No thread: nothing is ever read, so everything asked is answered as not read.
    std::lock_guard<std::mutex> hold(m_core.Lock());
    m_dead = true;
    m_ended = true;
  }
}

TextWorker::~TextWorker() {
  // The raised generations make a search or whole-text page in progress give up, so the join need
  // not wait for it to be read to the end.
  m_core.StopAndJoin([this] {
    m_searchGeneration++;
    m_wholeGeneration++;
    // A worker waiting in the test hold hears of the stop too.
    { std::lock_guard<std::mutex> test(s_testHoldLock); }
    // Passing through the test lock first means the worker is either still before its check or
    // already asleep, so this wake-up cannot fall between the two and be lost.
    s_testHoldChanged.notify_all();
  });
  m_ended = true;
  kit::GuardedRun([&] {
    // The extractor holds a bare pointer to the document and therefore goes first. The thread has
    // been joined, so no lock is needed.
    m_extractor.reset();
    m_doc.reset();
    m_open = nullptr;
  });
}

// Asked from inside a page display without the lock, which is why it looks at a count and not at
// the queues themselves.
bool TextWorker::Preempted() const { return m_core.Stopping() || m_urgentCount.load() > 0; }

// Publishes the length of the two queues that interrupt other work. Call it under the lock after
// each change to either, or a long read misses a request or keeps giving up for one already
// answered. Wanted pages are not counted: they go ahead of the next search page but do not break
// off the current one.
void TextWorker::Preempt() {
  m_urgentCount = static_cast<int>(m_urgent.size() + m_imageAsks.size());
}

// Has to name the same kinds of work as the branches in Run: one missing here would sleep
// unserved, one missing there would spin the loop.
bool TextWorker::HasWork() const {
  return !m_urgent.empty() || !m_imageAsks.empty() || !m_wanted.empty() || m_searching || m_wholeRunning;
}

// Nothing is evicted; a text over the budget is simply not kept, though a shorter one later may
// be. With room for 1000 units and 900 used, 200 are refused and 80 still fit.
void TextWorker::Keep(int page, const std::wstring& text) {
  if (page < 0 || page >= m_pageCount || m_have[static_cast<size_t>(page)]) return;
  if (m_keptUnits + text.size() > m_options.keptUnits) return;
  m_texts[static_cast<size_t>(page)] = text;
  m_have[static_cast<size_t>(page)] = true;
  m_keptUnits += text.size();
}

// Hands out a copy, which the steps use after letting go of the lock. m_have makes an empty text
// count as kept, so a blank page is not read again.
bool TextWorker::Kept(int page, std::wstring* out) const {
  if (page < 0 || page >= m_pageCount || !m_have[static_cast<size_t>(page)]) return false;
  *out = m_texts[static_cast<size_t>(page)];
  return true;
}

void TextWorker::AnswerPage(std::shared_ptr<const PageText> text) {
  m_core.PutLocked([&](Results& box) { box.pages.push_back(std::move(text)); });
}

// Moves the waiting hits behind those still in the box, after dropping boxed hits of another
// search. The flag is needed beside the generation because StopSearch leaves the query's number as
// it was. Call with the lock held.
void TextWorker::SearchIntoBox(Results& box) {
  if (m_dropBoxedHits || box.searchGeneration != m_query.generation) box.hits.clear();
  m_dropBoxedHits = false;
  box.searchGeneration = m_query.generation;
  if (box.hits.empty())
    box.hits.swap(m_searchWaiting);
  else
    box.hits.insert(box.hits.end(), std::make_move_iterator(m_searchWaiting.begin()),
                    std::make_move_iterator(m_searchWaiting.end()));
  m_searchWaiting.clear();
  box.searchedPages = m_searchDone;
  box.searchFinished = m_searchFinished;
}

void TextWorker::PostSearch() {
  m_core.PutLocked([this](Results& box) { SearchIntoBox(box); });
}

// The event is set although nothing is finished, so a waiter wakes, finds that TakeWholeText
// returns false and knows the text will not come.
void TextWorker::EndWholeText() {
  m_wholeRunning = false;
  m_wholeFinished = false;
  m_whole.clear();
  m_whole.shrink_to_fit();
  SetEvent(m_wholeEvent.Get());
}

// Answers all that is queued with empty results and reports a running search as finished with the
// hits it has, so no caller waits for a thread that is gone. m_dead makes later requests get their
// answer on the spot.
void TextWorker::OnFailed() {
  std::lock_guard<std::mutex> hold(m_core.Lock());
  m_dead = true;
  // One message for all of it, even when nothing was held: the window thread hears the end.
  m_core.PutLocked([this](Results& box) {
    for (int page : m_urgent) box.pages.push_back(EmptyPage(page));
    for (int page : m_wanted) box.pages.push_back(EmptyPage(page));
    for (const std::pair<int, int>& ask : m_imageAsks) {
      ImageResult result;
      result.page = ask.first;
      result.index = ask.second;
      box.images.push_back(std::move(result));
    }
    if (m_searching) {
      m_searching = false;
      m_searchFinished = true;
      SearchIntoBox(box);
    }
  });
  m_urgent.clear();
  m_wanted.clear();
  m_imageAsks.clear();
  Preempt();
  if (m_wholeRunning) EndWholeText();
  m_ended = true;
}

// Replaces the earlier list instead of adding to it, so pages no longer wanted are forgotten.
// Pages already urgent are left out, as they get their answer from that queue.
void TextWorker::Want(std::vector<int> pages) {
  {
    std::lock_guard<std::mutex> hold(m_core.Lock());
    m_wanted.clear();
    for (int p : pages) {
      if (p < 0 || p >= m_pageCount || std::find(m_urgent.begin(), m_urgent.end(), p) != m_urgent.end())
        continue;
      if (m_dead)
        AnswerPage(EmptyPage(p));
      else
        m_wanted.push_back(p);
    }
  }
  m_core.Notify();
}

void TextWorker::Urgent(int page) {
  if (page < 0 || page >= m_pageCount) return;
  {
    std::lock_guard<std::mutex> hold(m_core.Lock());
    if (m_dead) {
      AnswerPage(EmptyPage(page));
      return;
    }
    // The page stays in the queue while UrgentStep reads it, so asking again during the read is
    // covered by the one answer.
    if (std::find(m_urgent.begin(), m_urgent.end(), page) != m_urgent.end()) return;
    m_urgent.push_back(page);
    m_wanted.erase(std::remove(m_wanted.begin(), m_wanted.end(), page), m_wanted.end());
    Preempt();
  }
  m_core.Notify();
}

// Like Urgent, this breaks off a wanted, search or whole-text page in progress; the same picture
// asked for twice before its answer is read once.
void TextWorker::AskImage(int page, int index) {
  if (page < 0 || page >= m_pageCount || index < 0) return;
  {
    std::lock_guard<std::mutex> hold(m_core.Lock());
    if (m_dead) {
      m_core.PutLocked([&](Results& box) {
        ImageResult result;
        result.page = page;
        result.index = index;
        box.images.push_back(std::move(result));
      });
      return;
    }
    const std::pair<int, int> ask(page, index);
    if (std::find(m_imageAsks.begin(), m_imageAsks.end(), ask) != m_imageAsks.end()) return;
    m_imageAsks.push_back(ask);
    Preempt();
  }
  m_core.Notify();
}

bool TextWorker::KeptText(int page, std::wstring* out) const {
  if (!out) return false;
  std::lock_guard<std::mutex> hold(m_core.Lock());
  return Kept(page, out);
}

void TextWorker::StartSearch(const SearchQuery& query) {
  {
    std::lock_guard<std::mutex> hold(m_core.Lock());
    m_query = query;
    // A page being read for the previous search sees the new number through its stop test and
    // gives up.
    m_searchGeneration = query.generation;
    m_searching = !m_dead && m_pageCount > 0 && !query.needle.empty();
    // Clamped into the document: page 12 of 10 starts at 9. Without pages it becomes 0, and the
    // search is over before it starts.
    m_searchNext = std::max(0, std::min(query.startPage, m_pageCount - 1));
    m_searchDone = 0;
    m_searchHits = 0;
    m_searchFinished = !m_searching;
    m_searchWaiting.clear();
    m_dropBoxedHits = true;
    // An empty needle, an empty document or a dead worker is reported as finished right away,
    // since no step will run to do it.
    if (!m_searching) PostSearch();
  }
  m_core.Notify();
}

void TextWorker::StopSearch() {
  std::lock_guard<std::mutex> hold(m_core.Lock());
  m_searching = false;
  // No longer equal to the query's own generation, so the page in progress gives up, and
  // m_searching keeps its result from being stored.
  m_searchGeneration++;
  m_searchWaiting.clear();
  m_dropBoxedHits = true;
}

void TextWorker::StartWholeText() {
  {
    std::lock_guard<std::mutex> hold(m_core.Lock());
    m_wholeGeneration++;
    m_whole.clear();
    m_wholeNext = 0;
    m_wholeDone = 0;
    m_wholeRunning = !m_dead && m_pageCount > 0;
    // A document without pages is finished at once with an empty text. A dead worker is neither
    // running nor finished, so its event is set and TakeWholeText returns false.
    m_wholeFinished = m_pageCount == 0;
    if (m_wholeRunning)
      ResetEvent(m_wholeEvent.Get());
    else
      SetEvent(m_wholeEvent.Get());
  }
  m_core.Notify();
}

void TextWorker::StopWholeText() {
  std::lock_guard<std::mutex> hold(m_core.Lock());
  m_wholeGeneration++;
  EndWholeText();
}

// The text is handed over once; a second call returns false until another run has finished.
bool TextWorker::TakeWholeText(std::wstring* out) {
  std::lock_guard<std::mutex> hold(m_core.Lock());
  if (!m_wholeFinished || !out) return false;
  out->swap(m_whole);
  m_whole.clear();
  m_wholeFinished = false;
  return true;
}

TextWorker::Results TextWorker::TakeResults() {
  // The search's totals stay in the box; the rest is handed over.
  return m_core.TakeWith([this](Results& box) {
    // Hits found since the last post are taken along, so the caller gets the state as of now and
    // not as of the last message.
    SearchIntoBox(box);
    Results out;
    out.pages.swap(box.pages);
    out.hits.swap(box.hits);
    out.searchGeneration = box.searchGeneration;
    out.searchedPages = box.searchedPages;
    out.searchFinished = box.searchFinished;
    out.images.swap(box.images);
    return out;
  });
}

// False means the read was broken off and the page must come again. A page that fails by itself
// returns true with read false, and one fully read is used even if a request came in at the last
// moment.
bool TextWorker::ReadForRun(int page, const std::function<bool()>& given, std::wstring* text,
                            bool* read) {
  *text = m_extractor->ExtractText(page, given, read);
  return *read || !given();
}

void TextWorker::SearchStep(std::unique_lock<std::mutex>& hold) {
  const SearchQuery query = m_query;
  const int page = m_searchNext;
  std::wstring text;
  const bool kept = Kept(page, &text);
  bool read = kept;
  bool givenUp = false;
  std::vector<TextMatch> matches;
  hold.unlock();
  const int generation = query.generation;
  const auto given = [&] { return Preempted() || m_searchGeneration.load() != generation; };
  // A page that fails is counted as searched, without hits: the run still ends.
  const bool ran = m_core.Guard(PageNamed(L"search page ", page), [&] {
    // Given up for a waiting answer or a new search: this page comes again.
    if (!kept && !ReadForRun(page, given, &text, &read)) {
      givenUp = true;
      return;
    }
    matches = FindInPage(text, query.needle, query.matchCase);
  });
  hold.lock();
  if (givenUp) return;
  // The lock was free during the read, so the search may have been stopped or replaced; its hits
  // would then belong to nobody.
  if (!m_searching || m_query.generation != query.generation) return;
  if (!ran) matches.clear();
  if (ran && read && !kept) Keep(page, text);
  const bool hadHits = m_searchHits > 0;
  for (const TextMatch& m : matches)
    m_searchWaiting.push_back(SearchHitRecord{page, m, text.substr(static_cast<size_t>(m.start),
                                                                   static_cast<size_t>(m.end - m.start))});
  m_searchHits += static_cast<int>(matches.size());
  ++m_searchDone;
  // Wraps round, so a search from page 8 of 10 goes 8, 9, 0 and on to 7. The count of pages done
  // ends it, not the page number.
  m_searchNext = (page + 1) % m_pageCount;
  if (m_searchDone >= m_pageCount) {
    m_searching = false;
    m_searchFinished = true;
    PostSearch();
  } else if ((!hadHits && m_searchHits > 0) || m_searchDone % 50 == 0) {
    PostSearch();
  }
}

// Adds one page in page order. When the read is given up, m_wholeNext is unchanged and the same
// page is tried again once the pressing work is done.
void TextWorker::WholeStep(std::unique_lock<std::mutex>& hold) {
  const int generation = m_wholeGeneration.load();
  const int page = m_wholeNext;
  std::wstring text;
  const bool kept = Kept(page, &text);
  bool read = kept;
  bool givenUp = false;
  std::wstring piece;
  hold.unlock();
  const auto given = [&] { return Preempted() || m_wholeGeneration.load() != generation; };
  const bool ran = m_core.Guard(PageNamed(L"whole-text page ", page), [&] {
    if (!kept && !ReadForRun(page, given, &text, &read)) {
      givenUp = true;
      return;
    }
    // The separator goes before each page but the first, and is built with the page's text so that
    // both are added in one go or not at all.
    if (page > 0) piece = L"\r\n";
    AppendCrLf(&piece, text);
  });
  hold.lock();
  if (givenUp) return;
  if (!m_wholeRunning || m_wholeGeneration.load() != generation) return;
  if (!ran) {
    // A text with a page missing is no text of the document: the run ends as if stopped.
    EndWholeText();
    return;
  }
  if (read && !kept) Keep(page, text);
  m_whole += piece;
  m_wholeNext = page + 1;
  m_wholeDone = m_wholeNext;
  if (m_wholeNext >= m_pageCount) {
    m_wholeRunning = false;
    m_wholeFinished = true;
    SetEvent(m_wholeEvent.Get());
  }
}

// The page is removed only after the read. Until then it counts as urgent, and this thread alone
// takes pages off the front, so the front is still the same page afterwards. The read stops for
// the end of the worker and for nothing else.
void TextWorker::UrgentStep(std::unique_lock<std::mutex>& hold) {
  const int page = m_urgent.front();
  hold.unlock();
  std::shared_ptr<const PageText> t;
  const bool ran = m_core.Guard(PageNamed(L"page ", page), [&] {
    t = m_extractor->Extract(page, true, [this] { return m_core.Stopping(); });
  });
  hold.lock();
  if (m_core.Stopping()) return;
  m_urgent.pop_front();
  Preempt();
  if (!t) t = EmptyPage(page);
  // A page whose reading failed is answered empty but not kept: a search reads it again.
  if (ran) Keep(page, t->text);
  // Read now: the wanted list has it no more.
  m_wanted.erase(std::remove(m_wanted.begin(), m_wanted.end(), page), m_wanted.end());
  AnswerPage(std::move(t));
}

void TextWorker::ImageStep(std::unique_lock<std::mutex>& hold) {
  const std::pair<int, int> ask = m_imageAsks.front();
  hold.unlock();
  ImageResult result;
  result.page = ask.first;
  result.index = ask.second;
  // A picture whose reading fails is answered as not had.
  m_core.Guard(L"picture " + std::to_wstring(ask.second + 1) + L" of page " + std::to_wstring(ask.first + 1),
               [&] {
                 auto pixels = std::make_shared<ImagePixels>();
                 result.grabbed = m_extractor->GrabImage(ask.first, ask.second, pixels.get());
                 if (result.grabbed) result.pixels = std::move(pixels);
               });
  // Work cut short can leave the two fields at odds; after this line grabbed implies that there
  // are pixels.
  if (!result.pixels) result.grabbed = false;
  hold.lock();
  m_imageAsks.pop_front();
  Preempt();
  m_core.PutLocked([&](Results& box) { box.images.push_back(std::move(result)); });
}

void TextWorker::WantedStep(std::unique_lock<std::mutex>& hold) {
  const int page = m_wanted.front();
  // Taken off before the lock is let go, because Want may replace the list during the read and the
  // front could then be another page.
  m_wanted.pop_front();
  hold.unlock();
  std::shared_ptr<const PageText> t;
  const bool ran = m_core.Guard(PageNamed(L"page ", page), [&] {
    t = m_extractor->Extract(page, true, [this] { return Preempted(); });
  });
  hold.lock();
  // Broken off for something more pressing and not unreadable: the page goes back to the front and
  // is read next among the wanted ones, instead of being answered empty.
  if (ran && !t && Preempted()) {
    if (!m_core.Stopping()) m_wanted.push_front(page);
    return;
  }
  if (!t) t = EmptyPage(page);
  if (ran) Keep(page, t->text);
  AnswerPage(std::move(t));
}

void TextWorker::Run() {
  // The open is a piece of this worker's work: a fault there leaves every page answered empty.
  m_doc = m_core.OpenCopy(m_open, L"its pages are answered empty", true);
  // If the open gave no document the extractor holds null, which its methods check, so pages come
  // out empty and pictures as not grabbed.
  m_extractor = std::make_unique<TextExtractor>(m_doc.get());
  for (;;) {
    std::unique_lock<std::mutex> hold(m_core.Lock());
    if (!m_core.Wait(hold, [this] { return HasWork(); })) return;
    PassTestHold(hold);
    if (m_core.Stopping()) return;
    // One step a round, so the order is decided afresh each time and a search or export yields
    // between pages. If the work vanished during the test hold, no branch is taken and the loop
    // waits again.
    if (!m_urgent.empty())
      UrgentStep(hold);
    else if (!m_imageAsks.empty())
      ImageStep(hold);
    else if (!m_wanted.empty())
      WantedStep(hold);
    else if (m_searching)
      SearchStep(hold);
    else if (m_wholeRunning)
      WholeStep(hold);
  }
}

}  // namespace pdfengine
