/*
 * Runs the search box: it reads the edit, starts or continues a search in the document, and shows
 * the hit numbers handed back. An edit change marks the search as new, which decides whether
 * Search calls Find or FindNext. Results come separately: the view stores them with SetHits and
 * then calls UpdateResult, which ignores them unless a search has started since the last Reset.
 */
#include "app/BookSearchWin.h"

#include <cstdio>
#include <cwctype>

#include "ctl/BkEdit.h"
#include "ctl/BkText.h"

CBookSearchWin::CBookSearchWin(IZQFrame* frame) : m_document(frame) {}

CBookSearchWin::~CBookSearchWin() { Destroy(); }

std::wstring CBookSearchWin::Trimmed(const wchar_t* text) {
  if (!text) return std::wstring();
  std::wstring value(text);
  size_t begin = 0, end = value.size();
  while (begin < end && std::iswspace(value[begin])) ++begin;
  while (end > begin && std::iswspace(value[end - 1])) --end;
  // The two ends meet when the text is all white space, which gives an empty string.
  return value.substr(begin, end - begin);
}

void CBookSearchWin::OnLayoutCreated() {
  for (int id : {kCloseId, kEditId, kSearchId, kPrevId, kNextId})
    if (CBkWnd* control = FindChildById(id)) control->SetNotify(this);
  EnableHits(false);
}

// Uses the window's present width, so the window must exist first. For a screen point of (1000,
// 50) and a box 300 wide the result is (680, 48), which puts the right edge at 980.
POINT CBookSearchWin::PlaceFor(POINT topRight) const {
  POINT screen = topRight;
  if (m_placeParent) ::ClientToScreen(m_placeParent, &screen);
  RECT rect{};
  if (m_hWnd) ::GetWindowRect(m_hWnd, &rect);
  return POINT{screen.x - 20 - (rect.right - rect.left), screen.y - 2};
}

void CBookSearchWin::ShowAt(POINT topRight, HWND parent) {
  // A box under another parent is destroyed and built anew; under the same parent it is reused
  // with its text and results.
  if (!m_hWnd || !::IsWindow(m_hWnd) || m_placeParent != parent) {
    Destroy();
    if (!CreateFromXml(L"book_search_win.xml", parent)) return;
  }
  // PlaceFor converts through this parent, so it must be stored before the place is computed.
  m_placeParent = parent;
  const POINT place = PlaceFor(topRight);
  ::SetWindowPos(m_hWnd, nullptr, place.x, place.y, 0, 0,
                 SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
  Show(true);
  m_visible = true;
}

void CBookSearchWin::MoveTo(POINT topRight) {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return;
  const POINT place = PlaceFor(topRight);
  ::SetWindowPos(m_hWnd, nullptr, place.x, place.y, 0, 0,
                 SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
}

void CBookSearchWin::FocusEdit() {
  auto* edit = m_hWnd ? dynamic_cast<CBkEdit*>(FindChildById(kEditId)) : nullptr;
  if (!edit || !edit->m_hWnd) return;
  ::SetFocus(edit->m_hWnd);
  edit->SelectAll();
}

void CBookSearchWin::Close() {
  if (m_document) m_document->EndFind();
  m_visible = false;
  // Reset comes before the window closes, while the edit, label and buttons can still be cleared.
  Reset();
  CBkFloatingWindow::Close();
}

void CBookSearchWin::Reset() {
  m_current = m_count = 0;
  m_started = m_searching = false;
  m_lastText.clear();
  if (m_hWnd) {
    if (CBkWnd* edit = FindChildById(kEditId)) edit->SetText(L"");
    SetResultText(L"");
    EnableHits(false);
  }
  m_newSearch = true;
  SetIcon(kIconSkin);
}

void CBookSearchWin::SetIcon(const char* skin) {
  // The name is kept even without a window, so IconSkin() tells the current state either way.
  m_iconSkin = skin;
  if (!m_hWnd) return;
  if (CBkWnd* icon = FindChildById(kIconId)) {
    icon->SetAttribute("skin", skin, 0);
    icon->Invalidate();
  }
}

void CBookSearchWin::EnableHits(bool enable) {
  for (int id : {kPrevId, kNextId})
    if (CBkWnd* button = FindChildById(id)) button->SetDisable(enable ? FALSE : TRUE);
}

void CBookSearchWin::SetResultText(const wchar_t* text) {
  if (CBkWnd* label = FindChildById(kResultId)) {
    label->SetText(text);
    label->Invalidate();
  }
}

std::wstring CBookSearchWin::EditText() {
  auto* edit = m_hWnd ? dynamic_cast<CBkEdit*>(FindChildById(kEditId)) : nullptr;
  // A displayed hint is not the user's input and must not be searched for.
  if (!edit || edit->HintShown()) return std::wstring();
  const wchar_t* text = edit->GetEditText();
  return text ? text : L"";
}

void CBookSearchWin::UpdateResult(int restore) {
  // After a Reset, a late report is dropped here and cannot fill the emptied box.
  if (!m_started || !m_hWnd) return;
  wchar_t text[48];
  // The widest count first: the label grows leftwards to fit it and the edit gives way.
  std::swprintf(text, 48, L"%d/%d", m_count, m_count);
  auto* label = dynamic_cast<CBkText*>(FindChildById(kResultId));
  if (label) {
    label->SetText(text);
    RECT measured{};
    if (label->MeasureText(&measured)) {
      RECT rect{};
      label->GetRect(&rect);
      BkPosRecord pos{};
      label->GetPos(&pos);
      // The code below relies on four-sided positions, where item 0 is the left edge and item 2
      // the right.
      if (pos.count == 4) {
        // A shift of the left edge in pixels; a value measured from the far edge runs the
        // other way.
        const int shift = (rect.right - rect.left) - (measured.right - measured.left);
        // For a label 60 wide whose text needs 80, shift is -20: a left edge measured from the
        // near side drops by 20, one measured from the far side grows by 20. Both move it 20 px to
        // the left.
        BkPosItem& left = pos.item[0];
        left.value += left.farEdge ? -shift : shift;
        label->SetPos(&pos, TRUE);
        CBkWnd* edit = FindChildById(kEditId);
        BkPosRecord editPos{};
        if (edit) edit->GetPos(&editPos);
        BkPosItem& editRight = editPos.item[2];
        // The edit follows only when its right edge is measured from the same side as the label's
        // left edge; otherwise the two values cannot be compared.
        if (edit && editPos.count == 4 && editRight.farEdge == left.farEdge &&
            editRight.center == left.center) {
          // Keeps a 2 px gap: a label edge 100 from the far side puts the edit's edge at 102.
          editRight.value = left.value + (left.farEdge ? 2 : -2);
          edit->SetPos(&editPos, TRUE);
        }
      }
    }
  }
  if (m_count > 0) {
    EnableHits(true);
    SetIcon(kIconSkin);
    // Sizing used count/count, so going from 3/120 to 120/120 does not change the label's width.
    std::swprintf(text, 48, L"%d/%d", m_current, m_count);
    SetResultText(text);
  } else {
    EnableHits(false);
    SetIcon(kNoResultSkin);
    SetResultText(L"0/0");
  }
  if (restore) {
    if (CBkWnd* edit = FindChildById(kEditId)) edit->SetText(m_lastText.c_str());
  }
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Typing a word and pressing Enter calls Find; Enter again calls FindNext, until an edit change
// sets m_newSearch. Blank text does nothing.
void CBookSearchWin::Search() {
  const std::wstring text = Trimmed(EditText().c_str());
  if (text.empty()) return;
  if (m_newSearch) {
    // The state is set before Find is called, so a result reported during that call is already
    // accepted by UpdateResult.
    m_current = m_count = 0;
    m_started = true;
    m_lastText = text;
    m_searching = true;
    m_newSearch = false;
    // Any case, from the current page.
    int start[2] = {0, -1};
    if (m_document) m_document->Find(m_lastText.c_str(), start);
  } else {
    m_searching = true;
    if (m_document) m_document->FindNext();
  }
}

void CBookSearchWin::OnEditChange() {
  // Any change makes the next Search a new one, but the old hit numbers stay on show until then
  // unless the text is now blank.
  m_newSearch = true;
  if (!Trimmed(EditText().c_str()).empty()) return;
  EnableHits(false);
  SetIcon(kIconSkin);
  SetResultText(L"");
}

int CBookSearchWin::OnNotify(const BkNotifyRecord* record) {
  if (!record || !record->sender) return 0;
  const int id = record->sender->GetID();
  if (id == kEditId) {
    switch (record->code) {
      case BKN_EDIT_RETURN:
        Search();
        break;
      case BKN_EDIT_CHANGE:
        OnEditChange();
        break;
      case BKN_EDIT_ESCAPE:
        Close();
        break;
      default:
        break;
    }
    return 1;
  }
  if (record->code != 514) return 0;
  switch (id) {
    case kCloseId:
      Close();
      break;
    case kSearchId:
      Search();
      break;
    // The next and previous buttons go straight to the document, so they continue its current
    // search even when the edit's text has changed since.
    case kNextId:
      m_searching = true;
      if (m_document) m_document->FindNext();
      break;
    case kPrevId:
      m_searching = true;
      if (m_document) m_document->FindPrevious();
      break;
    default:
      break;
  }
  return 0;
}
