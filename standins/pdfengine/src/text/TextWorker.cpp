/*
 * Runs one thread that reads the document and answers asks for page texts, images, a search and
 * the whole text. Callers change queues and flags under m_lock and wake the thread; Run serves one
 * step at a time, in the order urgent pages, images, wanted pages, search, whole text. A step
 * gives up the lock while it reads the document, so that callers are not held up. Results gather
 * in m_outbox and are announced by a posted window message until TakeResults fetches them; the
 * whole text goes by its own event and TakeWholeText.
 */
#include "text/TextWorker.h"

#include <algorithm>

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

// Puts a CR before each LF without looking at what precedes it, so the text must come with bare
// LFs: "a\nb" becomes "a\r\nb".
void AppendCrLf(std::wstring* out, const std::wstring& text) {
  for (wchar_t c : text) {
    if (c == L'\n') *out += L'\r';
    *out += c;
  }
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

// Called with m_lock held. It is given up before the wait, so that asks can still be queued, and
// taken again only after the test lock is free: waiting for it with the test lock held would
// reverse the order used on entry and could deadlock.
void TextWorker::PassTestHold(std::unique_lock<std::mutex>& hold) {
  std::unique_lock<std::mutex> test(s_testHoldLock);
  if (!s_testHeld) return;
  hold.unlock();
  s_testHoldChanged.wait(test, [this] { return !s_testHeld || m_stopping.load(); });
  test.unlock();
  hold.lock();
}

TextWorker::TextWorker(PdfOpener open, const Options& options)
    : m_open(std::move(open)), m_options(options), m_pageCount(std::max(0, options.pageCount)) {
  m_texts.resize(static_cast<size_t>(m_pageCount));
  // Tells a page kept with an empty text from a page not kept.
  m_have.assign(static_cast<size_t>(m_pageCount), false);
  // Manual reset, unset at first: once set it stays set for every waiter until StartWholeText
  // resets it.
  m_wholeEvent.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  // A worker that stops on an error says so, and the window thread hears that nothing more
  // comes (it may be waiting for an answer with its messages running).
  if (!m_thread.Start([this] {
        if (!kit::GuardedRun([this] { Run(); })) TrakLog(L"pdf: the text worker stopped on an error");
        m_ended = true;
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_stop) return;
        // Clears the mark of an earlier message so that one more is posted after m_ended is set;
        // the earlier one may be handled before the flag is.
        m_posted = false;
        Post();
      })) {
    m_ended = true;
    TrakLog(L"pdf: the text worker's thread could not be made");
  }
}

TextWorker::~TextWorker() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_stop = true;
    // m_stop is read under the lock; m_stopping is what a running extraction polls without it.
    m_stopping = true;
    m_searchGeneration++;
    m_wholeGeneration++;
  }
  m_wake.notify_all();
  { std::lock_guard<std::mutex> test(s_testHoldLock); }
  // The empty lock above closes the gap between a held worker's look at m_stopping and its sleep;
  // a notify falling into that gap would be lost.
  s_testHoldChanged.notify_all();
  m_thread.Join();
  // The extractor was built on the document's pointer, so it goes first, and both go only after
  // the join, when the thread has stopped using them.
  kit::GuardedRun([&] {
    m_extractor.reset();
    m_doc.reset();
  });
}

// Needs m_lock held. One message stands for all results until TakeResults clears m_posted; a
// failed post leaves it false, so the next result tries again.
void TextWorker::Post() {
  if (m_posted || !m_options.notify) return;
  m_posted = PostMessageW(m_options.notify, m_options.message, 0, 0) != FALSE;
}

bool TextWorker::Preempted() const { return m_stopping.load() || m_urgentCount.load() > 0; }

// Must run under m_lock after each change to either queue, since Preempted sees only this count
// and not the queues.
void TextWorker::Preempt() {
  m_urgentCount = static_cast<int>(m_urgent.size() + m_imageAsks.size());
}

void TextWorker::Keep(int page, const std::wstring& text) {
  if (page < 0 || page >= m_pageCount || m_have[static_cast<size_t>(page)]) return;
  // Nothing is evicted. With room for 1000 units and 900 used, a page of 150 is passed over, while
  // a later one of 80 still fits.
  if (m_keptUnits + text.size() > m_options.keptUnits) return;
  m_texts[static_cast<size_t>(page)] = text;
  m_have[static_cast<size_t>(page)] = true;
  m_keptUnits += text.size();
}

bool TextWorker::Kept(int page, std::wstring* out) const {
  if (page < 0 || page >= m_pageCount || !m_have[static_cast<size_t>(page)]) return false;
  *out = m_texts[static_cast<size_t>(page)];
  return true;
}

void TextWorker::Want(std::vector<int> pages) {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // The new list replaces the old one and keeps the caller's order; pages already urgent are
    // left out because UrgentStep answers them.
    m_wanted.clear();
    for (int p : pages)
      if (p >= 0 && p < m_pageCount && std::find(m_urgent.begin(), m_urgent.end(), p) == m_urgent.end())
        m_wanted.push_back(p);
  }
  m_wake.notify_all();
}

void TextWorker::Urgent(int page) {
  if (page < 0 || page >= m_pageCount) return;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // A page stays queued while it is being read, so a repeated ask during the reading shares that
    // answer.
    if (std::find(m_urgent.begin(), m_urgent.end(), page) != m_urgent.end()) return;
    m_urgent.push_back(page);
    m_wanted.erase(std::remove(m_wanted.begin(), m_wanted.end(), page), m_wanted.end());
    Preempt();
  }
  m_wake.notify_all();
}

void TextWorker::AskImage(int page, int index) {
  if (page < 0 || page >= m_pageCount || index < 0) return;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    const std::pair<int, int> ask(page, index);
    if (std::find(m_imageAsks.begin(), m_imageAsks.end(), ask) != m_imageAsks.end()) return;
    m_imageAsks.push_back(ask);
    Preempt();
  }
  m_wake.notify_all();
}

bool TextWorker::KeptText(int page, std::wstring* out) const {
  if (!out) return false;
  std::lock_guard<std::mutex> hold(m_lock);
  return Kept(page, out);
}

void TextWorker::StartSearch(const SearchQuery& query) {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_query = query;
    m_searchGeneration = query.generation;
    m_searching = m_pageCount > 0 && !query.needle.empty();
    // With 10 pages, a start of 25 becomes 9 and -3 becomes 0; with no pages the upper bound is -1
    // and the result is still 0.
    m_searchNext = std::max(0, std::min(query.startPage, m_pageCount - 1));
    m_searchDone = 0;
    m_searchHits = 0;
    m_outbox.searchGeneration = query.generation;
    m_outbox.hits.clear();
    m_outbox.searchedPages = 0;
    m_outbox.searchFinished = !m_searching;
    if (!m_searching) Post();
  }
  m_wake.notify_all();
}

void TextWorker::StopSearch() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_searching = false;
  // Makes a page read in progress for the search give up, as it polls this number.
  m_searchGeneration++;
  m_outbox.hits.clear();
}

void TextWorker::StartWholeText() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_wholeGeneration++;
    m_whole.clear();
    m_wholeNext = 0;
    m_wholeDone = 0;
    m_wholeRunning = m_pageCount > 0;
    m_wholeFinished = !m_wholeRunning;
    if (m_wholeRunning)
      ResetEvent(m_wholeEvent.Get());
    else
      SetEvent(m_wholeEvent.Get());
  }
  m_wake.notify_all();
}

void TextWorker::StopWholeText() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_wholeGeneration++;
  m_wholeRunning = false;
  m_wholeFinished = false;
  m_whole.clear();
  m_whole.shrink_to_fit();
  // Waiters are let go although there is no text; TakeWholeText then returns false.
  SetEvent(m_wholeEvent.Get());
}

bool TextWorker::TakeWholeText(std::wstring* out) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (!m_wholeFinished || !out) return false;
  out->swap(m_whole);
  m_whole.clear();
  m_wholeFinished = false;
  return true;
}

TextWorker::Results TextWorker::TakeResults() {
  std::lock_guard<std::mutex> hold(m_lock);
  // Cleared under the same lock as the swaps, so a result added afterwards gets its own message.
  m_posted = false;
  Results out;
  out.pages.swap(m_outbox.pages);
  out.hits.swap(m_outbox.hits);
  out.searchGeneration = m_outbox.searchGeneration;
  out.searchedPages = m_outbox.searchedPages;
  out.searchFinished = m_outbox.searchFinished;
  out.images.swap(m_outbox.images);
  return out;
}

void TextWorker::SearchStep(std::unique_lock<std::mutex>& hold) {
  // Copied, because StartSearch may replace m_query while the lock is free.
  const SearchQuery query = m_query;
  const int page = m_searchNext;
  std::wstring text;
  const bool kept = Kept(page, &text);
  bool read = kept;
  if (!kept) {
    hold.unlock();
    const int generation = query.generation;
    text = m_extractor->ExtractText(
        page, [&] { return Preempted() || m_searchGeneration.load() != generation; }, &read);
    hold.lock();
    // Given up for a waiting answer or a new search: this page comes again.
    if (!read && (Preempted() || m_searchGeneration.load() != generation)) return;
  }
  hold.unlock();
  const std::vector<TextMatch> matches = FindInPage(text, query.needle, query.matchCase);
  hold.lock();
  // Another search may have begun, or this one stopped, during the matching; these hits would then
  // land among the wrong results.
  if (!m_searching || m_query.generation != query.generation) return;
  if (read && !kept) Keep(page, text);
  const bool hadHits = m_searchHits > 0;
  for (const TextMatch& m : matches)
    m_outbox.hits.push_back(SearchHitRecord{page, m, text.substr(static_cast<size_t>(m.start),
                                                                 static_cast<size_t>(m.end - m.start))});
  m_searchHits += static_cast<int>(matches.size());
  ++m_searchDone;
  m_outbox.searchedPages = m_searchDone;
  // Wraps round: from page 7 of 10 the order is 7, 8, 9, 0 to 6. The count of pages done ends the
  // search, not the page number. An unreadable page counts as searched.
  m_searchNext = (page + 1) % m_pageCount;
  if (m_searchDone >= m_pageCount) {
    m_searching = false;
    m_outbox.searchFinished = true;
    Post();
  } else if ((!hadHits && m_searchHits > 0) || m_searchDone % 50 == 0) {
    // Hits do not each cause a message: with 120 pages and the first hit on the third page
    // searched, the search posts after 3, 50, 100 and 120 pages.
    Post();
  }
}

void TextWorker::WholeStep(std::unique_lock<std::mutex>& hold) {
  const int generation = m_wholeGeneration.load();
  const int page = m_wholeNext;
  std::wstring text;
  if (!Kept(page, &text)) {
    hold.unlock();
    bool read = false;
    text = m_extractor->ExtractText(
        page, [&] { return Preempted() || m_wholeGeneration.load() != generation; }, &read);
    hold.lock();
    // m_wholeNext has not moved yet, so a page given up for a waiting answer is read again later.
    if (!read && (Preempted() || m_wholeGeneration.load() != generation)) return;
    if (read) Keep(page, text);
  }
  if (!m_wholeRunning || m_wholeGeneration.load() != generation) return;
  // Goes by page number, not by whether text exists, so empty pages keep their break: "a", "" and
  // "b" give "a\r\n\r\nb".
  if (page > 0) m_whole += L"\r\n";
  AppendCrLf(&m_whole, text);
  m_wholeNext = page + 1;
  m_wholeDone = m_wholeNext;
  if (m_wholeNext >= m_pageCount) {
    m_wholeRunning = false;
    m_wholeFinished = true;
    SetEvent(m_wholeEvent.Get());
  }
}

void TextWorker::UrgentStep(std::unique_lock<std::mutex>& hold) {
  const int page = m_urgent.front();
  hold.unlock();
  // Only stopping ends this read. Preempted would be true from the start, because this very ask is
  // still counted.
  std::shared_ptr<const PageText> t = m_extractor->Extract(page, true, [this] { return m_stopping.load(); });
  hold.lock();
  if (m_stop) return;
  // Still the same page: Urgent adds at the back and only this thread removes.
  m_urgent.pop_front();
  Preempt();
  if (!t) t = EmptyPage(page);
  Keep(page, t->text);
  // Read now: the wanted list has it no more.
  m_wanted.erase(std::remove(m_wanted.begin(), m_wanted.end(), page), m_wanted.end());
  m_outbox.pages.push_back(std::move(t));
  Post();
}

void TextWorker::ImageStep(std::unique_lock<std::mutex>& hold) {
  const std::pair<int, int> ask = m_imageAsks.front();
  hold.unlock();
  auto pixels = std::make_shared<ImagePixels>();
  ImageResult result;
  result.page = ask.first;
  result.index = ask.second;
  result.grabbed = m_extractor->GrabImage(ask.first, ask.second, pixels.get());
  if (result.grabbed) result.pixels = std::move(pixels);
  hold.lock();
  m_imageAsks.pop_front();
  Preempt();
  m_outbox.images.push_back(std::move(result));
  Post();
}

void TextWorker::Run() {
  // Opened here, on the worker's thread, so the constructor does not wait for it.
  m_doc = m_open ? m_open() : nullptr;
  m_open = nullptr;
  m_extractor = std::make_unique<TextExtractor>(m_doc.get());
  for (;;) {
    std::unique_lock<std::mutex> hold(m_lock);
    m_wake.wait(hold, [this] {
      return m_stop || !m_urgent.empty() || !m_imageAsks.empty() || !m_wanted.empty() || m_searching ||
             m_wholeRunning;
    });
    if (m_stop) return;
    PassTestHold(hold);
    // The test hold may have given up the lock, so stopping is checked again before a queue is
    // touched.
    if (m_stop) return;
    if (!m_urgent.empty()) {
      UrgentStep(hold);
      continue;
    }
    if (!m_imageAsks.empty()) {
      ImageStep(hold);
      continue;
    }
    if (!m_wanted.empty()) {
      const int page = m_wanted.front();
      m_wanted.pop_front();
      hold.unlock();
      std::shared_ptr<const PageText> t =
          m_extractor->Extract(page, true, [this] { return Preempted(); });
      hold.lock();
      // Cut short by an urgent ask: the page returns to the front and keeps its turn. Without such
      // an ask, a null result counts as unreadable and is answered empty.
      if (!t && Preempted()) {
        if (!m_stop) m_wanted.push_front(page);
        continue;
      }
      if (!t) t = EmptyPage(page);
      Keep(page, t->text);
      m_outbox.pages.push_back(t);
      Post();
      continue;
    }
    if (m_searching) {
      SearchStep(hold);
      continue;
    }
    if (m_wholeRunning) WholeStep(hold);
  }
}

}  // namespace pdfengine
