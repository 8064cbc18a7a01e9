// A page layout's page store: what the split has produced, answers about pages, the table of
// page ends to save, and the layout's wishes the split has not caught up with. UI thread only.
// Offsets are 0-based document indexes; a page end is the index of the page's last character.
#pragma once

#include <vector>

#include "pagestore/TxtPageRender.h"
#include "pagestore/TxtStoreLinks.h"
#include "split/SplitRequest.h"

class CTxtPageDataBase {
 public:
  // The end of a page the store does not know (not split yet, or no such page).
  enum : int { kUnknownPageEnd = -1 };

  // The links stay the layout's; the store keeps the text source's string by reference.
  explicit CTxtPageDataBase(const TxtStoreLinks& links);
  virtual ~CTxtPageDataBase() = default;

  CTxtPageDataBase(const CTxtPageDataBase&) = delete;
  CTxtPageDataBase& operator=(const CTxtPageDataBase&) = delete;

  virtual int GetPageCount() = 0;
  // The end of page p (1-based), kUnknownPageEnd for a page the store does not know; page 0
  // answers it too, so the start of page p is always GetPageEnd(p - 1) + 1.
  virtual int GetPageEnd(int page) = 0;
  // A batch of pages of line ends from the engine's split; the store takes the pages.
  virtual void OnLineBatch(PageBatch& batch, bool final) {}
  // Page ends from the split program, appended.
  virtual void OnPageEnds(const std::vector<int>& ends) {}
  // The split program has ended on its own.
  virtual void OnSplitFinished() {}
  virtual void SetPages(const PageBatch& pages) {}
  virtual void SetSavedEnds(const std::vector<int>& ends) { m_savedEnds = ends; }
  // Adopts a saved table of page ends and starts the split of what it lacks.
  virtual void BeginLayout(bool fromFile, const CWString& pathOrText,
                           const std::vector<int>& savedEnds) {}
  virtual void RenderSingle(ISinglePageRender* layout, int page) {}
  virtual void RenderDouble(IDoublePageRender* layout, int page) {}
  virtual void RenderPrintPage(ISinglePageRender* layout, int page) {}
  virtual void ContinueSplit() {}
  virtual void RequestShow(const std::vector<int>& pages) {}
  virtual void RequestPrint(const std::vector<int>& pages) {}
  virtual void RequestOffset(int offset) {}
  virtual void ClearPendingShow() { m_pendingShow.clear(); }
  // The text is still arriving (its length is what has come): blocks wait for their text and
  // the last one is read as it comes. Given before BeginLayout.
  void SetTextArriving(bool arriving) { m_textArriving = arriving; }
  bool IsTextArriving() const { return m_textArriving; }
  // More of the text has come (complete: all of it); a split that waited for it starts.
  virtual void OnTextGrown(bool complete) {
    if (complete) m_textArriving = false;
  }
  // The line ends of page p; empty when the store does not hold it.
  virtual const std::vector<int>& GetPage(int page) { return EmptyPage(); }
  // The table to save in the book's page-info record.
  virtual std::vector<int> GetSavedEnds() { return m_savedEnds; }
  virtual const PageBatch& GetPages() { return m_pages; }
  // The page that holds the character at offset, -1 when the store does not know it yet (the
  // layout then asks for the offset with RequestOffset). Layouts find pages by offset here.
  virtual int FindPageOfOffset(int offset);

  const std::vector<int>& PendingShow() const { return m_pendingShow; }
  const std::vector<int>& PendingPrint() const { return m_pendingPrint; }

 protected:
  static const std::vector<int>& EmptyPage();
  // After new pages: a pending offset first, else the pending show (and print) requests.
  void CheckWishes(bool withPrint);
  // Strictly ascending, non-negative ends that lie inside a text of textLength characters;
  // 0 or less skips that bound. An end at textLength itself, where tables of earlier versions
  // ended a book's last page, is its last character.
  static std::vector<int> SaneEnds(const std::vector<int>& ends, int textLength);
  void PostToView(UINT message);
  int TextLength() const { return m_text.GetLength(); }

  std::vector<int> m_savedEnds;
  std::vector<int> m_pendingShow;
  std::vector<int> m_pendingPrint;
  // Not owned: the layout owns the store and plays these roles for it.
  ITxtSplitStarter* m_splitter;
  ITxtPageStoreEvents* m_events;
  ITxtPendingPosition* m_pending;
  const CWString& m_text;
  PageBatch m_pages;
  bool m_textArriving = false;
};
