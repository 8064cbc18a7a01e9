#include "text/TextWorker.h"

#include <algorithm>
#include <chrono>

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

void AppendCrLf(std::wstring* out, const std::wstring& text) {
  for (wchar_t c : text) {
    if (c == L'\n') *out += L'\r';
    *out += c;
  }
}

}  // namespace

TextWorker::TextWorker(PdfOpener open, const Options& options)
    : m_open(std::move(open)), m_options(options), m_pageCount(std::max(0, options.pageCount)) {
  m_texts.resize(static_cast<size_t>(m_pageCount));
  m_have.assign(static_cast<size_t>(m_pageCount), false);
  m_wholeEvent.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  // A worker that stops on an error says so: its document then waits in vain for it.
  if (!m_thread.Start([this] {
        if (!kit::GuardedRun([this] { Run(); })) TrakLog(L"pdf: the text worker stopped on an error");
      }))
    TrakLog(L"pdf: the text worker's thread could not be made");
}

TextWorker::~TextWorker() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_stop = true;
    m_searchGeneration++;
    m_wholeGeneration++;
  }
  m_wake.notify_all();
  m_answered.notify_all();
  m_thread.Join();
  kit::GuardedRun([&] {
    m_extractor.reset();
    m_doc.reset();
  });
}

void TextWorker::Post() {
  if (m_posted || !m_options.notify) return;
  m_posted = PostMessageW(m_options.notify, m_options.message, 0, 0) != FALSE;
}

bool TextWorker::Preempted() const { return m_stop || m_waitingCount.load() > 0; }

void TextWorker::Keep(int page, const std::wstring& text) {
  if (page < 0 || page >= m_pageCount || m_have[static_cast<size_t>(page)]) return;
  if (m_keptUnits + text.size() > m_options.keptUnits) return;
  m_texts[static_cast<size_t>(page)] = text;
  m_have[static_cast<size_t>(page)] = true;
  m_keptUnits += text.size();
}

bool TextWorker::Kept(int page, std::wstring* out) {
  if (page < 0 || page >= m_pageCount || !m_have[static_cast<size_t>(page)]) return false;
  *out = m_texts[static_cast<size_t>(page)];
  return true;
}

void TextWorker::Want(std::vector<int> pages) {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_wanted.clear();
    for (int p : pages)
      if (p >= 0 && p < m_pageCount) m_wanted.push_back(p);
  }
  m_wake.notify_all();
}

bool TextWorker::Wait(const std::shared_ptr<Waiting>& waiting, DWORD timeoutMs) {
  std::unique_lock<std::mutex> hold(m_lock);
  if (m_stop) return false;
  m_waiting.push_back(waiting);
  ++m_waitingCount;
  m_wake.notify_all();
  m_answered.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                      [&] { return waiting->done || m_stop; });
  if (waiting->done) return true;
  // Given up: taken back when the worker has not begun it; otherwise its answer is dropped.
  auto it = std::find(m_waiting.begin(), m_waiting.end(), waiting);
  if (it != m_waiting.end()) {
    m_waiting.erase(it);
    --m_waitingCount;
  }
  return false;
}

PageTextPtr TextWorker::TextNow(int page, DWORD timeoutMs) {
  if (page < 0 || page >= m_pageCount) return nullptr;
  auto waiting = std::make_shared<Waiting>();
  waiting->page = page;
  if (!Wait(waiting, timeoutMs)) return nullptr;
  return waiting->text;
}

bool TextWorker::ImageNow(int page, int index, DWORD timeoutMs, ImagePixels* out) {
  if (!out || page < 0 || page >= m_pageCount || index < 0) return false;
  auto waiting = std::make_shared<Waiting>();
  waiting->page = page;
  waiting->image = index;
  if (!Wait(waiting, timeoutMs) || !waiting->grabbed) return false;
  *out = std::move(waiting->pixels);
  return true;
}

void TextWorker::StartSearch(const SearchQuery& query) {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_query = query;
    m_searchGeneration = query.generation;
    m_searching = m_pageCount > 0 && !query.needle.empty();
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
  m_posted = false;
  Results out;
  out.pages.swap(m_outbox.pages);
  out.hits.swap(m_outbox.hits);
  out.searchGeneration = m_outbox.searchGeneration;
  out.searchedPages = m_outbox.searchedPages;
  out.searchFinished = m_outbox.searchFinished;
  return out;
}

void TextWorker::SearchStep(std::unique_lock<std::mutex>& hold) {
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
  if (!m_searching || m_query.generation != query.generation) return;
  if (read && !kept) Keep(page, text);
  const bool hadHits = m_searchHits > 0;
  for (const TextMatch& m : matches) m_outbox.hits.push_back(SearchHitRecord{page, m});
  m_searchHits += static_cast<int>(matches.size());
  ++m_searchDone;
  m_outbox.searchedPages = m_searchDone;
  m_searchNext = (page + 1) % m_pageCount;
  if (m_searchDone >= m_pageCount) {
    m_searching = false;
    m_outbox.searchFinished = true;
    Post();
  } else if ((!hadHits && m_searchHits > 0) || m_searchDone % 50 == 0) {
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
    if (!read && (Preempted() || m_wholeGeneration.load() != generation)) return;
    if (read) Keep(page, text);
  }
  if (!m_wholeRunning || m_wholeGeneration.load() != generation) return;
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

void TextWorker::Run() {
  m_doc = m_open ? m_open() : nullptr;
  m_open = nullptr;
  m_extractor = std::make_unique<TextExtractor>(m_doc.get());
  for (;;) {
    std::unique_lock<std::mutex> hold(m_lock);
    m_wake.wait(hold, [this] {
      return m_stop || !m_waiting.empty() || !m_wanted.empty() || m_searching || m_wholeRunning;
    });
    if (m_stop) return;
    if (!m_waiting.empty()) {
      std::shared_ptr<Waiting> w = m_waiting.front();
      m_waiting.pop_front();
      hold.unlock();
      if (w->image < 0)
        w->text = m_extractor->Extract(w->page, true);
      else
        w->grabbed = m_extractor->GrabImage(w->page, w->image, &w->pixels);
      hold.lock();
      if (w->image < 0) {
        if (!w->text) w->text = EmptyPage(w->page);
        Keep(w->page, w->text->text);
      }
      --m_waitingCount;
      w->done = true;
      m_answered.notify_all();
      continue;
    }
    if (!m_wanted.empty()) {
      const int page = m_wanted.front();
      m_wanted.pop_front();
      hold.unlock();
      std::shared_ptr<const PageText> t =
          m_extractor->Extract(page, true, [this] { return Preempted(); });
      hold.lock();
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
