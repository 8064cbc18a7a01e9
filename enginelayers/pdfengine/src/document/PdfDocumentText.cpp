// The document's text layer: search, selection by the pointer, copying, the whole text, the
// pictures under the pointer, hit codes and the bookmark excerpt. The text worker reads the
// pages; the window thread keeps the shown pages' texts and decides everything else. Input
// answers from what the window has: a press on a page whose text is on its way is completed
// when the worker's answer comes, and a copy that lacks a page waits for its posted answer with
// the messages running. The window thread never waits for the worker.
#include <string.h>

#include <algorithm>

#include "PDFDoc.h"
#include "ZvTrakLog.h"
#include "document/DocumentMessages.h"
#include "document/PdfDocument.h"
#include "export/WholeTextRun.h"
#include "kit/Global.h"
#include "kit/Guard.h"
#include "layout/PageMapping.h"
#include "winlayer/MessageLoop.h"

using namespace pdfengine;

namespace {

// How far from the view's top a hit is brought when it has to be scrolled to.
const int kRevealFromTop = 3;  // a third of the view

bool Inside(int unit, int from, int to) { return unit >= from && unit < to; }


}  // namespace

void CZQPdfImpl::StartTextLayer(PdfOpener textCopy) {
  TextWorker::Options options;
  options.notify = m_view.m_hWnd;
  options.message = PdfViewWnd::kMsgTextResults;
  options.pageCount = m_layout.PageCount();
  m_textWorker = std::make_unique<TextWorker>(std::move(textCopy), options);
}

void CZQPdfImpl::Repaint() {
  if (m_view.m_hWnd) InvalidateRect(m_view.m_hWnd, nullptr, FALSE);
}

void CZQPdfImpl::WantShownTexts() {
  if (!m_textWorker) return;
  std::vector<int> wanted;
  for (int page : m_layout.Shown())
    if (!m_texts.Find(page)) wanted.push_back(page);
  // The next page too, so that a turn or a drag over the page end finds it read.
  const int next = m_layout.NextPage();
  if (next != m_layout.Current() && !m_texts.Find(next)) wanted.push_back(next);
  m_textWorker->Want(std::move(wanted));
}

bool CZQPdfImpl::AwaitPosted(const std::function<bool()>& done) {
  wl::CWaitPump pump;
  while (!done()) {
    if (!m_textWorker || m_textWorker->Ended() || !m_view.m_hWnd || !IsWindow(m_view.m_hWnd)) break;
    if (!pump.Step(nullptr, 100)) break;
  }
  // A worker that ended may have left answers whose message was not run.
  if (!done()) TakeTextResults();
  return done();
}

std::vector<PageTextPtr> CZQPdfImpl::AwaitTexts(const std::vector<int>& pages) {
  std::vector<int> missing;
  for (int page : pages)
    if (!m_texts.Find(page)) missing.push_back(page);
  if (!missing.empty() && m_textWorker) {
    // Pinned, so that the store keeps them however many come meanwhile.
    for (int page : missing) {
      m_texts.Pin(page);
      m_textWorker->Urgent(page);
    }
    AwaitPosted([&] {
      for (int page : missing)
        if (!m_texts.Find(page)) return false;
      return true;
    });
  }
  std::vector<PageTextPtr> out;
  for (int page : pages) out.push_back(m_texts.Find(page));
  for (int page : missing) m_texts.Unpin(page);
  return out;
}

// The text worker's message. A fault in what its results change stays inside the message,
// as the mouse's faults do.
void CZQPdfImpl::OnTextResults() {
  kit::GuardedRun([&] { TakeTextResults(); });
}

void CZQPdfImpl::TakeTextResults() {
  if (!m_textWorker) return;
  TextWorker::Results results = m_textWorker->TakeResults();
  bool repaint = false;
  const bool arrived = !results.pages.empty();
  const std::vector<int> shown = m_layout.Shown();
  for (PageTextPtr& t : results.pages) {
    repaint = repaint || std::find(shown.begin(), shown.end(), t->page) != shown.end();
    m_texts.Put(std::move(t), m_layout.Current());
  }
  for (ImageResult& image : results.images)
    m_selection.TakePixels(image.page, image.index, image.grabbed, std::move(image.pixels));
  const PdfSearch::Taken taken = m_search.Take(results);
  if (taken.firstHit && m_search.Current() == 0) {
    m_search.Step(true);
    ShowSearchHit();
  } else if (taken.report && m_notifier) {
    CZVPtr<IZQFrameNotifier>(m_notifier)->OnSearchResult(m_search.Current(), m_search.Count());
  }
  if (m_revealPending) RevealHit();
  if (arrived) OnPressTexts();
  if (repaint) Repaint();
}

// ---- search ----

HRESULT CZQPdfImpl::Find(const wchar_t* text, int start[2]) {
  return kit::GuardedHr([&]() -> HRESULT {
    if (!text) return E_FAIL;
    m_revealPending = false;
    const std::wstring needle = NormaliseNeedle(text);
    CZVPtr<IZQFrameNotifier> notifier(m_notifier);
    // A new search stops the one before; its hits go.
    if (m_textWorker) m_textWorker->StopSearch();
    m_search.End();
    Repaint();
    if (!start || needle.empty() || !m_textWorker || m_layout.PageCount() == 0) {
      if (notifier) notifier->OnSearchResult(0, 0);
      return S_OK;
    }
    SearchQuery query;
    query.generation = m_search.Begin();
    query.needle = needle;
    query.matchCase = start[0] != 0;
    query.startPage = start[1] == -1 ? m_layout.Current()
                                     : std::max(0, std::min(start[1] - 1, m_layout.PageCount() - 1));
    m_textWorker->StartSearch(query);
    return S_OK;
  });
}

HRESULT CZQPdfImpl::EndFind() {
  if (m_textWorker) m_textWorker->StopSearch();
  m_search.End();
  m_revealPending = false;
  Repaint();
  return S_OK;
}

HRESULT CZQPdfImpl::FindNext() {
  return kit::GuardedHr([&]() -> HRESULT {
    if (m_search.Step(true)) ShowSearchHit();
    return S_OK;
  });
}

HRESULT CZQPdfImpl::FindPrevious() {
  return kit::GuardedHr([&]() -> HRESULT {
    if (m_search.Step(false)) ShowSearchHit();
    return S_OK;
  });
}

void CZQPdfImpl::ShowSearchHit() {
  const PdfSearch::Hit* hit = m_search.Shown();
  if (!hit) return;
  m_selection.Clear();
  m_press = PendingPress();
  if (m_dragging) OnMouseUp();
  const std::vector<int> shown = m_layout.Shown();
  if (std::find(shown.begin(), shown.end(), hit->page) == shown.end()) GoTo(hit->page, 0);
  m_revealPending = true;
  RevealHit();
  Repaint();
  if (m_notifier) CZVPtr<IZQFrameNotifier>(m_notifier)->OnSearchResult(m_search.Current(), m_search.Count());
}

void CZQPdfImpl::RevealHit() {
  const PdfSearch::Hit* hit = m_search.Shown();
  const std::vector<int> shown = m_layout.Shown();
  if (!hit || std::find(shown.begin(), shown.end(), hit->page) == shown.end()) {
    m_revealPending = false;
    return;
  }
  const PageTextPtr text = m_texts.Find(hit->page);
  if (!text) return;  // comes with the page's text
  m_revealPending = false;
  const PageMapping map = PageMapping::Of(m_layout, hit->page);
  RECT all = {0, 0, 0, 0};
  for (const TextBox& box : text->RangeBoxes(hit->start, hit->end)) {
    const RECT r = map.BoxToView(box);
    UnionRect(&all, &all, &r);
  }
  if (IsRectEmpty(&all)) return;
  const SIZE view = m_layout.View();
  POINT scroll = m_layout.Scroll();
  if (all.top < 0 || all.bottom > view.cy) scroll.y += all.top - view.cy / kRevealFromTop;
  if (all.left < 0 || all.right > view.cx) scroll.x += all.left - view.cx / kRevealFromTop;
  if (m_control.SetScroll(scroll.x, scroll.y)) Changed();
}

// ---- where the pointer is ----

int CZQPdfImpl::PageAt(POINT view, double* x, double* y, bool nearest) const {
  int best = -1;
  long bestDistance = 0;
  for (int page : m_layout.Shown()) {
    const RECT r = m_layout.PageRect(page);
    const long dx = view.x < r.left ? r.left - view.x : (view.x >= r.right ? view.x - r.right + 1 : 0);
    const long dy = view.y < r.top ? r.top - view.y : (view.y >= r.bottom ? view.y - r.bottom + 1 : 0);
    if (dx == 0 && dy == 0) {
      best = page;
      break;
    }
    if (nearest && (best < 0 || dx + dy < bestDistance)) {
      best = page;
      bestDistance = dx + dy;
    }
  }
  if (best < 0) return -1;
  const PageMapping map = PageMapping::Of(m_layout, best);
  const RECT& r = map.Rect();
  const double vx = std::max<double>(r.left, std::min<double>(r.right - 1, view.x));
  const double vy = std::max<double>(r.top, std::min<double>(r.bottom - 1, view.y));
  map.ToPage(vx + 0.5, vy + 0.5, x, y);
  return best;
}

bool CZQPdfImpl::CaretAt(POINT view, Caret* caret, bool nearest, bool* missing) {
  double x = 0, y = 0;
  const int page = PageAt(view, &x, &y, nearest);
  if (page < 0) return false;
  const PageTextPtr text = m_texts.Find(page);
  if (!text) {
    if (m_textWorker) m_textWorker->Urgent(page);
    if (missing) *missing = true;
    return false;
  }
  caret->page = page;
  caret->index = text->CaretAt(x, y);
  return true;
}

HRESULT CZQPdfImpl::HitTest(int x, int y, int* code) {
  if (!code) return E_POINTER;
  *code = ZQ_HIT_NOTHING;
  if (!m_view.m_hWnd) return S_OK;
  POINT p = {x, y};
  MapWindowPoints(GetParent(m_view.m_hWnd), m_view.m_hWnd, &p, 1);
  const bool picked = m_selection.HasText() || m_selection.HasImage() || m_search.Shown();
  double px = 0, py = 0;
  const int page = PageAt(p, &px, &py, false);
  // Asked at every move of the pointer: only what the window already has is looked at.
  const PageTextPtr text = page >= 0 ? m_texts.Find(page) : nullptr;
  if (!text) {
    *code = picked ? ZQ_HIT_BLANK : ZQ_HIT_NOTHING;
    return S_OK;
  }
  const int unit = text->UnitAt(px, py);
  int from = 0, to = 0;
  const PdfSearch::Hit* hit = m_search.Shown();
  if (unit >= 0) {
    if (m_selection.RangeOn(page, text->Length(), &from, &to) && Inside(unit, from, to))
      *code = ZQ_HIT_SELECTION;
    else if (hit && hit->page == page && Inside(unit, hit->start, hit->end))
      *code = ZQ_HIT_SEARCH_HIT;
    else
      *code = ZQ_HIT_CHARACTER;
  } else if (text->ImageAt(px, py)) {
    *code = ZQ_HIT_IMAGE;
  } else {
    *code = picked ? ZQ_HIT_BLANK : ZQ_HIT_NOTHING;
  }
  return S_OK;
}

// ---- the pointer ----

LRESULT CZQPdfImpl::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  handled = TRUE;
  kit::GuardedRun([&] {
    const POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        if (m_textSelect) OnMouseDown(at);
        break;
      case WM_MOUSEMOVE:
        if (m_dragging) OnMouseDrag(at);
        break;
      case WM_LBUTTONUP:
        if (m_dragging) OnMouseUp();
        break;
      case WM_RBUTTONDOWN:
        OnRightMouseDown(at);
        break;
      case WM_TIMER:
        if (wParam == kDragScrollTimer)
          OnDragTimer();
        else if (wParam == kBusyMarkTimer)
          OnBusyMarkTimer();
        else
          handled = FALSE;
        break;
      case WM_CAPTURECHANGED:
        if (m_dragging && reinterpret_cast<HWND>(lParam) != m_view.m_hWnd) OnMouseUp();
        break;
      default:
        handled = FALSE;
        break;
    }
  });
  return 0;
}

bool CZQPdfImpl::PickImage(int page, double x, double y, const PageTextPtr& text) {
  const ImagePlace* image = text ? text->ImageAt(x, y) : nullptr;
  if (!image || text->UnitAt(x, y) >= 0) return false;
  m_selection.SelectImage(page, *image);
  // Its pixels are read now, so that a copy or a save finds them at hand.
  if (m_textWorker && m_mayCopy) m_textWorker->AskImage(page, image->index);
  m_search.Hide();
  Repaint();
  return true;
}

void CZQPdfImpl::PressOn(int page, double x, double y, POINT view) {
  const PageTextPtr text = page >= 0 ? m_texts.Find(page) : nullptr;
  if (PickImage(page, x, y, text) || !text) {
    if (!text) m_selection.Clear();
    if (m_dragging) OnMouseUp();  // a press that waited for its page's text held the button
    Repaint();
    return;
  }
  m_selection.Begin(Caret{page, text->CaretAt(x, y)});
  if (!m_dragging) {
    m_dragging = true;
    m_dragPoint = view;
    SetCapture(m_view.m_hWnd);
  }
  Repaint();
}

void CZQPdfImpl::OnMouseDown(POINT view) {
  m_search.Hide();
  m_press = PendingPress();  // a later press takes the place of one still waiting
  m_focusWaits = false;
  double x = 0, y = 0;
  const int page = PageAt(view, &x, &y, false);
  if (page >= 0 && !m_texts.Find(page) && m_textWorker && !m_textWorker->Ended()) {
    // The page's text is on its way: asked for ahead of everything else, and the press lands
    // where it was made on the page when it comes. The button is held for it meanwhile.
    m_selection.Clear();
    m_press.page = page;
    m_press.x = x;
    m_press.y = y;
    m_press.view = view;
    m_textWorker->Urgent(page);
    m_dragging = true;
    m_dragPoint = view;
    SetCapture(m_view.m_hWnd);
    Repaint();
    return;
  }
  PressOn(page, x, y, view);
}

void CZQPdfImpl::ExtendToPointer(bool* missing) {
  Caret caret;
  bool lacks = false;
  if (CaretAt(m_dragPoint, &caret, true, &lacks)) m_selection.Extend(caret);
  m_focusWaits = lacks;
  if (missing) *missing = lacks;
}

void CZQPdfImpl::OnPressTexts() {
  if (m_press.page >= 0) {
    const PendingPress press = m_press;
    const PageTextPtr text = m_texts.Find(press.page);
    if (!text) return;  // still on its way
    m_press = PendingPress();
    const std::vector<int> shown = m_layout.Shown();
    if (std::find(shown.begin(), shown.end(), press.page) == shown.end()) return;  // gone: dropped
    if (!press.left) {
      // A right press picks only while its button is held: after the release its menu is up.
      if (GetKeyState(VK_RBUTTON) < 0) PickImage(press.page, press.x, press.y, text);
      return;
    }
    if (!m_dragging) return;
    PressOn(press.page, press.x, press.y, press.view);
    // The drag goes on from the press to where the pointer is now.
    if (m_dragging && (m_dragPoint.x != press.view.x || m_dragPoint.y != press.view.y)) ExtendToPointer();
    Repaint();
    return;
  }
  if (m_focusWaits && m_dragging) {
    ExtendToPointer();
    Repaint();
  }
}

void CZQPdfImpl::OnMouseDrag(POINT view) {
  m_dragPoint = view;
  if (m_press.page < 0) ExtendToPointer();
  const SIZE size = m_layout.View();
  // Past the top or the bottom the page scrolls, and on to the next page, while the button is held.
  if (view.y < 0 || view.y >= size.cy)
    SetTimer(m_view.m_hWnd, kDragScrollTimer, kDragScrollMs, nullptr);
  else
    KillTimer(m_view.m_hWnd, kDragScrollTimer);
  Repaint();
}

void CZQPdfImpl::OnDragTimer() {
  const SIZE size = m_layout.View();
  const int lines = m_dragPoint.y < 0 ? 1 : (m_dragPoint.y >= size.cy ? -1 : 0);
  if (!m_dragging || lines == 0) {
    KillTimer(m_view.m_hWnd, kDragScrollTimer);
    return;
  }
  if (m_press.page >= 0) return;  // the view scrolls once the press has landed
  ScrollBy(lines);
  ExtendToPointer();
  Repaint();
}

void CZQPdfImpl::OnMouseUp() {
  m_dragging = false;
  m_press = PendingPress();  // a release before the page's text came drops the press
  m_focusWaits = false;
  KillTimer(m_view.m_hWnd, kDragScrollTimer);
  if (GetCapture() == m_view.m_hWnd) ReleaseCapture();
  if (!m_selection.HasText() && !m_selection.HasImage()) m_selection.Clear();
  Repaint();
}

void CZQPdfImpl::OnRightMouseDown(POINT view) {
  // Inside the selection it stays, for its menu; on a picture the picture is picked.
  double x = 0, y = 0;
  const int page = PageAt(view, &x, &y, false);
  const PageTextPtr text = page >= 0 ? m_texts.Find(page) : nullptr;
  int from = 0, to = 0;
  if (text && m_selection.RangeOn(page, text->Length(), &from, &to) && Inside(text->UnitAt(x, y), from, to))
    return;
  if (page >= 0 && !text && m_textWorker && !m_textWorker->Ended()) {
    m_press = PendingPress();
    m_press.page = page;
    m_press.left = false;
    m_press.x = x;
    m_press.y = y;
    m_press.view = view;
    m_textWorker->Urgent(page);
    return;
  }
  PickImage(page, x, y, text);
}

HRESULT CZQPdfImpl::SetTextSelectMode(BOOL on) {
  m_textSelect = on;
  if (!on) {
    if (m_dragging) OnMouseUp();
    if (m_selection.HasText()) m_selection.Clear();
    Repaint();
  }
  return S_OK;
}

// ---- what is selected ----

HRESULT CZQPdfImpl::SelectAll() {
  m_press = PendingPress();
  m_selection.SelectAll();
  m_search.Hide();
  Repaint();
  return S_OK;
}

HRESULT CZQPdfImpl::GetSelectionKind(int* kind) {
  if (!kind) return E_POINTER;
  if (m_selection.HasText())
    *kind = 1;
  else if (m_selection.HasImage())
    *kind = 3;
  else if (m_search.Shown())
    *kind = 2;
  else
    *kind = 0;
  return S_OK;
}

HRESULT CZQPdfImpl::WholeText(std::wstring* out) {
  if (!m_textWorker) return E_FAIL;
  // The wait runs the thread's messages: whatever they do, this object outlives the call.
  CZVPtr<IZQDocument> hold(this);
  return WholeTextRun::Read(*m_textWorker, m_view.m_hWnd, out);
}

HRESULT CZQPdfImpl::SelectedText(int kind, std::wstring* out) {
  const PdfSearch::Hit* hit = m_search.Shown();
  auto hitText = [&]() -> HRESULT {
    if (!hit) return E_FAIL;
    // The hit came with its units: no page's text is needed.
    *out = CopyCrLf(hit->text, 0, static_cast<int>(hit->text.size()));
    return S_OK;
  };
  auto selectionText = [&]() -> HRESULT {
    if (m_selection.All()) return WholeText(out);
    if (!m_selection.HasText()) return E_FAIL;
    // The selection as it is now, whatever the messages run meanwhile do to it.
    const TextSelection selection = m_selection;
    const int first = selection.First().page, last = selection.Last().page;
    // The pages' texts: the window's, the plain texts the worker kept, and the posted answers
    // for the rest.
    std::vector<std::wstring> texts(static_cast<size_t>(last - first + 1));
    std::vector<bool> have(texts.size(), false);
    std::vector<int> missing;
    for (int page = first; page <= last; ++page) {
      const size_t i = static_cast<size_t>(page - first);
      if (const PageTextPtr t = m_texts.Find(page)) {
        texts[i] = t->text;
        have[i] = true;
      } else if (m_textWorker && m_textWorker->KeptText(page, &texts[i])) {
        have[i] = true;
      } else {
        missing.push_back(page);
      }
    }
    if (!missing.empty()) {
      const std::vector<PageTextPtr> got = AwaitTexts(missing);
      for (size_t k = 0; k < missing.size(); ++k) {
        if (!got[k]) continue;
        const size_t i = static_cast<size_t>(missing[k] - first);
        texts[i] = got[k]->text;
        have[i] = true;
      }
    }
    out->clear();
    for (int page = first; page <= last; ++page) {
      const size_t i = static_cast<size_t>(page - first);
      int from = 0, to = 0;
      if (!have[i] || !selection.RangeOn(page, static_cast<int>(texts[i].size()), &from, &to)) continue;
      if (!out->empty() && out->back() != L'\n') *out += L"\r\n";
      *out += CopyCrLf(texts[i], from, to);
    }
    return out->empty() ? E_FAIL : S_OK;
  };
  switch (kind) {
    case 0: return selectionText();
    case 1: return hitText();
    case 2: return WholeText(out);
    case 3: return m_selection.HasText() ? selectionText() : hitText();
    default: return E_FAIL;
  }
}

HRESULT CZQPdfImpl::GetSelectedText(int kind, IZVString* out) {
  return kit::GuardedHr([&]() -> HRESULT {
    if (!out) return E_POINTER;
    if (!m_mayCopy) return Forbidden();
    // A copy may wait for the worker's answers with the messages running: this object
    // outlives the call whatever they do.
    CZVPtr<IZQDocument> hold(this);
    std::wstring text;
    const HRESULT hr = SelectedText(kind, &text);
    if (FAILED(hr)) return hr;
    out->SetString(text.c_str());
    return S_OK;
  });
}

HRESULT CZQPdfImpl::CopySelection() {
  return kit::GuardedHr([&]() -> HRESULT {
    if (!m_mayCopy) return Forbidden();
    CZVPtr<IZQDocument> hold(this);
    std::wstring text;
    if (FAILED(SelectedText(3, &text)) || text.empty()) return S_FALSE;  // nothing selected: nothing done
    kit::COpenClipboard clipboard(m_view.m_hWnd);
    if (!clipboard.Opened()) return E_FAIL;
    kit::CGlobalMemory block(GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t)));
    if (!block) return E_OUTOFMEMORY;
    {
      kit::CGlobalLock locked(block.Get());
      if (!locked.Get()) return E_FAIL;
      memcpy(locked.Get(), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    }
    EmptyClipboard();
    if (!SetClipboardData(CF_UNICODETEXT, block.Get())) return E_FAIL;
    block.Release();  // the clipboard's now
    return S_OK;
  });
}

HRESULT CZQPdfImpl::GetSelectedImage(int* kind, HBITMAP* out) {
  return kit::GuardedHr([&]() -> HRESULT {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!m_selection.HasImage() || !m_textWorker) return E_FAIL;
    if (!m_mayCopy) return Forbidden();
    CZVPtr<IZQDocument> hold(this);
    // Asked for when the picture was picked; a copy made before they came waits for the
    // worker's answer with the messages running.
    if (m_selection.PixelsState() == TextSelection::Pixels::kComing)
      AwaitPosted([&] { return m_selection.PixelsState() != TextSelection::Pixels::kComing; });
    if (m_selection.PixelsState() != TextSelection::Pixels::kHere) return E_FAIL;
    const ImagePixels& pixels = *m_selection.ImagePixelsHere();
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = pixels.width;
    info.bmiHeader.biHeight = pixels.height;  // bottom-up, as the clipboard and image files take it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    kit::CBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return E_OUTOFMEMORY;
    const size_t row = static_cast<size_t>(pixels.width) * 4;
    for (int y = 0; y < pixels.height; ++y)
      memcpy(static_cast<BYTE*>(bits) + (pixels.height - 1 - y) * row, &pixels.pixels[y * row], row);
    GdiFlush();
    if (kind) *kind = 3;
    *out = static_cast<HBITMAP>(bitmap.Release());
    return S_OK;
  });
}

std::wstring CZQPdfImpl::Excerpt() {
  if (m_layout.PageCount() == 0) return std::wstring();
  CZVPtr<IZQDocument> hold(this);
  const int page = m_layout.Current();
  const PageTextPtr text = AwaitTexts({page}).front();
  if (!text) return std::wstring();
  // The first line in view: its bottom below the view's top.
  const PageMapping map = PageMapping::Of(m_layout, page);
  for (const TextLineSpan& line : text->lines) {
    if (map.BoxToView(line.box).bottom <= 0) continue;
    const std::wstring words = ExcerptOf(text->text.substr(line.first, line.end - line.first));
    if (!words.empty()) return words;
  }
  return std::wstring();
}
