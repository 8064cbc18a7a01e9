// The search box of the reading view ("book_search_win.xml"): 2071 close, 2072 the hit count
// ("current/count"), 2073 the search edit, 2074 search, 2075 the search icon, 2076 next hit,
// 2077 previous hit. It asks the document to search; the view hands the hit numbers back
// (SetHits) and asks for them to be shown (UpdateResult).
#pragma once

#include <string>

#include "IZQFrame.h"
#include "bk/BkTypes.h"
#include "ctl/BkFloatingWindow.h"

class CBookSearchWin : public CBkFloatingWindow, public INotify {
 public:
  enum {
    kCloseId = 2071, kResultId = 2072, kEditId = 2073, kSearchId = 2074, kIconId = 2075,
    kNextId = 2076, kPrevId = 2077
  };
  static constexpr const char* kIconSkin = "input.books.search";
  static constexpr const char* kNoResultSkin = "input.books.search.noresult";

  explicit CBookSearchWin(IZQFrame* frame = nullptr);
  ~CBookSearchWin() override;

  // The document searched (the view's frame; null for none).
  void SetDocument(IZQReadController* document) { m_document = document; }
  IZQReadController* Document() const { return m_document; }

  // Creates the box under `parent` (the main window, or the full-screen window) and shows it
  // with its right edge 20 px left of `topRight` (the view host's top-right corner in the
  // parent's client coordinates) and its top 2 px above it.
  void ShowAt(POINT topRight, HWND parent);
  // Moves an existing box to the same place relative to `topRight`; creates and shows nothing.
  void MoveTo(POINT topRight);
  void FocusEdit();
  // Ends the search, resets the box and closes its window (when there is one).
  void Close();
  void Reset();
  // Shows the hit numbers; `restore` puts the last search text back into the edit.
  void UpdateResult(int restore);
  // Searches for the edit's text: a new search after a change, the next hit otherwise.
  void Search();

  // The hit numbers the document reported (the view stores them before UpdateResult).
  void SetHits(int current, int count) {
    m_current = current;
    m_count = count;
  }
  int CurrentHit() const { return m_current; }
  int HitCount() const { return m_count; }
  bool IsSearching() const { return m_searching; }
  void SetSearching(bool searching) { m_searching = searching; }
  bool IsBoxVisible() const { return m_visible; }
  bool IsNewSearch() const { return m_newSearch; }
  bool SearchStarted() const { return m_started; }
  const std::wstring& LastSearchText() const { return m_lastText; }
  const std::string& IconSkin() const { return m_iconSkin; }

  void OnLayoutCreated() override;
  int OnNotify(const BkNotifyRecord* record) override;

  // The text with white space removed at both ends.
  static std::wstring Trimmed(const wchar_t* text);

 private:
  // The box's screen place for a point in the parent's client coordinates.
  POINT PlaceFor(POINT topRight) const;
  void SetIcon(const char* skin);
  void EnableHits(bool enable);
  void SetResultText(const wchar_t* text);
  std::wstring EditText();
  void OnEditChange();

  IZQReadController* m_document = nullptr;
  HWND m_placeParent = nullptr;
  bool m_newSearch = true;
  bool m_started = false;
  int m_current = 0;
  int m_count = 0;
  std::wstring m_lastText;
  bool m_searching = false;
  bool m_visible = false;
  std::string m_iconSkin = kIconSkin;
};
