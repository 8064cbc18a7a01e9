/*
 * Runs one document through the engine's frame. Init makes the frame first, then the parts that
 * hold its pointer; Open looks up the remembered position, opens the file and applies the display
 * defaults; Uninit cuts the engine's callbacks before it drops the parts. Reader commands go to
 * the frame and then read the page back from it, so callers learn where the engine really landed.
 * The engine's notifications travel the other way, out to the view and the navigation holder, both
 * of which may be absent. m_openResult links the two directions: a password callback running
 * inside the frame's open leaves its outcome there for Open to pick up.
 */
#include "app/BookBiz.h"

#include <wchar.h>

#include <memory>
#include <string>

#include "HistoryStore.h"
#include "ZQErrors.h"
#include "ZQPosition.h"
#include "ZVString.h"
#include "ZvTrakLog.h"
#include "app/BookBkImage.h"
#include "app/OpenResults.h"
#include "kit/Gdi.h"
#include "app/BookNavgtBiz.h"
#include "app/ImageFiles.h"
#include "app/PathUtil.h"
#include "app/PrintDlg.h"
#include "app/ReaderPaths.h"
#include "app/SettingBiz.h"
#include "app/TextUtil.h"
#include "glint/Decode.h"
#include "kit/Gdi.h"
#include "kit/Handles.h"

namespace {

// One maker for the whole process, read by BookBiz::Init. Setting another one later does not touch
// a book that already has its view.
BookViewMaker s_viewMaker = nullptr;

// UI setting ids of the reading colours.
enum : int {
  // The first is an integer flag, the others are "RRGGBB" strings. ApplyColours and
  // GetReadingColour look at the stored strings only when the flag is 0.
  kUiReadingColourDefault = 16,
  kUiReadingBackColour = 17,
  kUiReadingTextColour = 18,
  kUiReadingBorderColour = 19,
};

// The colours stay in the text form the settings store, so a scheme can be written to them
// unchanged and compared with them.
struct ColourScheme {
  const wchar_t* background;
  const wchar_t* text;
  const wchar_t* border;
};
// Scheme n is entry n - 1. GetReadingColour recognises a scheme by its background alone, so two
// schemes must not share one.
const ColourScheme kSchemes[5] = {
    {L"FFFFFF", L"000000", L"BFB1AB"}, {L"F1F1F1", L"000000", L"BFB1AB"},
    {L"D2E3C7", L"000000", L"BFB1AB"}, {L"CECECE", L"000000", L"BFB1AB"},
    {L"E4DDC3", L"000000", L"010002"},
};

// A COLORREF holds blue in its high byte: this is red 0x82, green 0x91, blue 0x9F, the reverse of
// the "RRGGBB" texts above.
const COLORREF kDeskColour = 0x9F9182;

// The length is tested first, since the pointer to the last n characters would otherwise lie
// before the start of a shorter text.
bool EndsWithNoCase(const CWString& text, const wchar_t* ending) {
  const int n = static_cast<int>(wcslen(ending));
  return text.GetLength() >= n && _wcsicmp(text.GetString() + text.GetLength() - n, ending) == 0;
}

// The settings object's integer, or fallback when there is none or it cannot answer.
int UiInt(int uiId, int fallback) {
  CSettingBiz* settings = CSettingBiz::Instance();
  int value = fallback;
  if (!settings || !settings->GetInt(uiId, &value)) return fallback;
  return value;
}

// Gives an empty text when there is no settings object, no string object or no answer;
// ColourOfText turns that into black.
CWString UiString(int uiId) {
  CSettingBiz* settings = CSettingBiz::Instance();
  CZVString text;
  if (!settings || !text || !settings->GetString(uiId, text.p)) return CWString();
  return CWString(text->GetString());
}

// Without a settings object or a string object the value is dropped silently.
void SetUiString(int uiId, const wchar_t* value) {
  CSettingBiz* settings = CSettingBiz::Instance();
  CZVString text;
  if (!settings || !text) return;
  text->SetString(value);
  settings->SetString(uiId, text.p);
}

// "RRGGBB" as a colour; missing pairs read as 0.
COLORREF ColourOfText(const CWString& text) {
  // "D2E3C7" gives RGB(210, 227, 199). The loop asks for 2, 4 and then 6 characters, so "D2E3"
  // stops before the third pair and leaves blue at 0.
  int rgb[3] = {0, 0, 0};
  for (int i = 0; i < 3 && text.GetLength() >= 2 * i + 2; ++i) {
    rgb[i] = HexByte(text.GetString() + 2 * i);
  }
  return RGB(rgb[0], rgb[1], rgb[2]);
}

// The text form of a position is trusted only when it reads back as one with a page; a text
// that does not is left out, so the document opens at its start and the close rewrites it.
bool IsUsablePosition(const CWString& text) {
  ZQPosition pos;
  return !text.IsEmpty() && ZQParsePosition(text, &pos) && pos.page >= 1;
}

// Turns the engine's failure code into an open result. Both sides are compared as unsigned, so
// codes with the top bit set match whatever signedness their constants have. Open asks here only
// when no password callback has already set the reason.
int ResultOfOpenFailure(HRESULT rc) {
  switch (static_cast<unsigned>(rc)) {
    case static_cast<unsigned>(ZQ_E_BAD_DOCUMENT): return ZQ_OPEN_NO_ENGINE;
    case static_cast<unsigned>(ZQ_E_OPEN_CANCELLED): return ZQ_OPEN_CANCELLED;
    case static_cast<unsigned>(ZQ_E_FILE_TOO_LARGE): return ZQ_OPEN_TOO_LARGE;
    case static_cast<unsigned>(ZQ_E_ACCESS_DENIED): return ZQ_OPEN_NO_ACCESS;
    case static_cast<unsigned>(ZQ_E_NO_ENGINE): return ZQ_OPEN_NO_ENGINE;
    default: return ZQ_OPEN_FAILED;
  }
}

// The caller must have opened the clipboard; it is closed here on every path. The old content goes
// even when the text is null or empty, and the result is then false.
bool SetClipboardText(const wchar_t* text) {
  EmptyClipboard();
  bool set = false;
  const size_t length = text ? wcslen(text) : 0;
  if (length) {
    // The clipboard requires movable global memory, and CF_UNICODETEXT ends at a null character,
    // hence the one extra.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (length + 1) * sizeof(wchar_t));
    if (memory) {
      if (void* p = GlobalLock(memory)) {
        memcpy(p, text, (length + 1) * sizeof(wchar_t));
        GlobalUnlock(memory);
        set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
      }
      if (!set) GlobalFree(memory);  // the clipboard owns it only once it was set
    }
  }
  CloseClipboard();
  return set;
}

}  // namespace

void SetBookViewMaker(BookViewMaker maker) { s_viewMaker = maker; }
BookViewMaker GetBookViewMaker() { return s_viewMaker; }

// Must stay ascending: GetZoomList merges the fit zoom by order, NextZoom searches upwards and
// IsAtZoomLimit takes the ends as the limits.
const int BookBiz::kZoomValues[8] = {75, 100, 125, 150, 175, 200, 250, 300};

BookBiz::BookBiz(BookList* list) : m_list(list) {
  // The engine's references never delete the object: the list does.
  ImageRoot::SetAutoDelete(false);
  // The two bases each have their own switch, so both must be turned off.
  NotifierRoot::SetAutoDelete(false);
}

// Uninit may have run before; a second run finds the frame and the parts empty and does nothing.
BookBiz::~BookBiz() { Uninit(); }

// A part is made only when it is missing, so a repeated Init keeps what exists. The frame comes
// first because the view and the navigation holder are given its raw pointer. If it cannot be
// made, Open reports the failure.
void BookBiz::Init(HWND mainWindow) {
  if (!m_frame) m_frame.CreateInstance(1018);
  m_mainWindow = mainWindow;
  if (!m_view && s_viewMaker) m_view = s_viewMaker(mainWindow, this, m_frame.p);
  if (!m_backgroundImage) m_backgroundImage.reset(new CBookBkImage());
  if (!m_navigation) {
    m_navigation.reset(new BookNavgtBiz());
    m_navigation->AttachFrame(this, m_frame.p);
  }
}

// A null path clears the result, and an unsupported ending returns before m_path changes. From
// there on m_path is set before the engine runs, because the document kind, and with it the page
// mode and colours, is read from the path. A failed open still leaves the new path in place.
int BookBiz::Open(const wchar_t* path) {
  if (!path) {
    m_openResult = ZQ_OPEN_NONE;
    return ZQ_OPEN_NONE;
  }
  if (!IsSupportedDocument(path)) return ZQ_OPEN_UNSUPPORTED;
  m_path = path;
  m_openResult = ZQ_OPEN_NONE;  // the notifier may set 9 or 10 during this open
  if (!m_frame) {
    m_openResult = ZQ_OPEN_FAILED;
    return m_openResult;
  }
  CZQOpenRecord params;
  params.notifier = NotifierPart();
  HWND viewWindow = m_view ? m_view->ViewWindow() : nullptr;
  // A view may have no window yet or one already destroyed; the engine gets a parent only when the
  // window is alive.
  params.parent = viewWindow && IsWindow(viewWindow) ? viewWindow : nullptr;

  TrakLog(L"#Start:TraceOpenBook_QueryHistory");
  CZVPtr<IZQCommonDAO> store = GetHistoryStore();
  COpenHistoryVesp record;
  // An id of 0 means there is no record for this path; then no position is passed and nothing is
  // deleted after a failure.
  const int historyId = FindHistoryRecord(store.p, path, &record);
  if (historyId && IsUsablePosition(record.progress)) {
    CZVString position;
    if (position) {
      position->SetString(record.progress);
      params.position = position;
    }
  }
  TrakLog(L"#End:TraceOpenBook_QueryHistory");
  TrakLog(L"#End:TraceOpenBook_UI_Open");
  TrakLog(L"#Start:TraceOpenBook_Frame_Open");
  CZVString pathObject;
  // Starts as a failure, so a path string that could not be made goes through the same branch as
  // an engine that refused.
  HRESULT rc = E_FAIL;
  if (pathObject) {
    pathObject->SetString(path);
    ZQOpenParams record36 = params.Record();
    rc = m_frame->Open(pathObject.p, &record36);
    // The raw record's references are given back whether or not the open succeeded.
    ZQReleaseOpenParamsRefs(record36);
  }
  TrakLog(L"#End:TraceOpenBook_Frame_Open");
  TrakLog(L"#Start:TraceOpenBook_UI_After_Open");

  int result = ZQ_OPEN_OK;
  if (FAILED(rc)) {
    // The engine calls OnPasswordRequest and OnError while its Open runs. What they noted is more
    // exact than the returned code, so it wins over the mapping.
    result = (m_openResult == ZQ_OPEN_BAD_PASSWORD || m_openResult == ZQ_OPEN_CANCELLED)
                 ? m_openResult
                 : ResultOfOpenFailure(rc);
    // The record that gave the start position goes, so a broken one cannot block the next open.
    // An open the password ended never tried the position: the book and its record stay.
    const bool passwordEnded = result == ZQ_OPEN_CANCELLED || result == ZQ_OPEN_BAD_PASSWORD;
    if (historyId && !passwordEnded) store->DeleteRecord(historyId);
  } else {
    m_frame->SetActionMode(0);
    ApplyDocumentSettings();
    m_frame->ReservedDisplay1(1);
    // The width fit has to follow ApplyDocumentSettings: for a txt that call runs SetFitType with
    // whatever m_fitType still holds, kFitNone on a new object, and would otherwise undo it.
    m_fitActive = true;
    m_frame->SetFitMode(ZQ_FIT_WIDTH);
    m_fitType = kFitWidth;
    UpdateZoomControls(kFitWidth, false);
  }
  m_openResult = result;
  return result;
}

// m_path and m_openResult survive, so the path can still be asked for after the document is
// closed.
void BookBiz::Uninit() {
  if (m_frame) {
    // Nothing in the engine may call this object once it is gone.
    m_frame->SetFrameNotifier(nullptr);
    m_frame->SetImageProvider(nullptr);
    m_frame->Close();
    m_frame.Release();
  }
  m_navigation.reset();
  m_view.reset();
  m_backgroundImage.reset();
  m_mainWindow = nullptr;
}

// Text left in title by a split that failed is dropped, so the caller gets either the real title
// or an empty one.
CWString BookBiz::GetTitle() const {
  CWString title;
  if (!SplitPath(m_path, nullptr, &title, nullptr)) title.Empty();
  return title;
}

// Judged from the path alone, so it answers without a frame and already during the open.
int BookBiz::GetDocumentKind() const {
  if (m_path.IsEmpty()) return kDocumentOther;
  if (IsPdfPath(m_path)) return kDocumentPdf;
  if (IsTxtPath(m_path)) return kDocumentTxt;
  return kDocumentOther;
}

// Gives -1 without a frame, on a failed call and for any mode other than single or double. CanTurn
// then refuses both directions, while OnExtentChanged treats it as not double.
int BookBiz::GetPageMode() {
  int mode = 0;
  if (!m_frame || FAILED(m_frame->GetPageMode(&mode))) return -1;
  return mode == ZQ_PAGEMODE_SINGLE || mode == ZQ_PAGEMODE_DOUBLE ? mode : -1;
}

// Pages count from 1, so 0 stands for no frame or no answer.
int BookBiz::GetCurrentPage() {
  ZQPosition pos = {0, 0, 0, 0};
  if (!m_frame || FAILED(m_frame->GetPosition(&pos))) return 0;
  return pos.page;
}

int BookBiz::GetPageCount() {
  int count = 0;
  if (!m_frame || FAILED(m_frame->GetPageCount(&count))) return 0;
  return count;
}

bool BookBiz::IsFullScreen() { return m_view && m_view->IsFullScreen(); }

// In double mode a step needs a whole pair on that side. With 10 pages, page 8 can go forward but
// page 9 cannot, since 10 is already beside it; going back needs page 3 or later. An unknown mode
// never turns.
bool BookBiz::CanTurn(bool forward) {
  const int page = GetCurrentPage();
  const int count = GetPageCount();
  const int mode = GetPageMode();
  if (mode == ZQ_PAGEMODE_SINGLE) return forward ? page < count : page > 1;
  if (mode == ZQ_PAGEMODE_DOUBLE) return forward ? page < count - 1 : page > 2;
  return false;
}

// A neighbouring page answers yes at once; the scroll bar matters only on the last page (forward)
// or the first (back).
bool BookBiz::CanScrollFurther(bool forward) {
  HWND window = m_view ? m_view->ViewWindow() : nullptr;
  if (!window || !IsWindow(window)) return false;
  const int page = GetCurrentPage();
  int pos = 0, minimum = 0, maximum = 0;
  const bool bar = m_view->GetScrollBarState(true, &pos, &minimum, &maximum);
  if (forward) {
    if (page < GetPageCount()) return true;
    RECT client = {};
    GetClientRect(window, &client);
    // The bar's maximum is the full extent, so the lowest position is one view height less. With a
    // maximum of 2000 and a view 800 high, 1199 can still move and 1200 cannot.
    return bar && pos < maximum - (client.bottom - client.top);
  }
  if (page > 1) return true;
  return bar && pos > minimum;
}

// Fills the engine's fit request as plain integers: the view's width and height in slots 3 and 4,
// the eight display options in 5 to 12. The layout must match ZQFitRequest, because the array is
// cast to it. A failed query leaves its slots at 0. The result 0 means no fit zoom, and
// GetZoomList then adds none.
int BookBiz::ComputeFitZoom() {
  if (!m_frame) return 0;
  int request[14] = {};
  request[0] = 1;
  request[2] = 2;
  RECT view = {};
  if (SUCCEEDED(m_frame->GetViewRect(&view))) {
    request[3] = view.right - view.left;
    request[4] = view.bottom - view.top;
  }
  ZQDisplayOptions options = {};
  if (SUCCEEDED(m_frame->GetDisplayOptions(&options))) {
    for (int i = 0; i < 8; ++i) request[5 + i] = options.values[i];
  }
  int zoom = 0;
  if (FAILED(m_frame->ComputeFitZoom(reinterpret_cast<ZQFitRequest*>(request), &zoom))) return 0;
  return zoom;
}

// For a pdf the fit zoom is put in before the first value not below it. A fit of 110 gives 75,
// 100, 110, 125 and so on; a fit of 125 takes the place of the fixed 125, so it is not listed
// twice.
bool BookBiz::GetZoomList(std::vector<int>* out) {
  if (!out) return false;
  out->clear();
  const int fit = EndsWithNoCase(m_path, L".pdf") ? ComputeFitZoom() : 0;
  // With no fit zoom the merge counts as done, and the fixed values pass through unchanged.
  bool inserted = fit <= 0;
  for (int value : kZoomValues) {
    if (!inserted && value >= fit) {
      out->push_back(fit);
      inserted = true;
      if (value == fit) continue;
    }
    out->push_back(value);
  }
  return true;
}

int BookBiz::NextZoom(int current, bool up) {
  std::vector<int> list;
  GetZoomList(&list);
  if (list.empty()) return current;
  const int last = static_cast<int>(list.size()) - 1;
  int i = last;
  bool found = false;
  // The search leaves out the last entry, so a zoom above the one before it keeps i at the last.
  // From 300, a step down then gives 250.
  for (int k = 0; k < last; ++k) {
    if (list[k] >= current) {
      i = k;
      found = true;
      break;
    }
  }
  // In the fixed list 100 is found at index 1, so up gives 125 and down gives 75. From 300 up,
  // nothing is found and the target is 300 again. From 50 down, the target is 75, which lies above
  // 50, so the check below keeps 50.
  const int target = up ? (found ? i + 1 : last) : (i > 0 ? i - 1 : 0);
  int value = list[target];
  // A step never goes against its direction: beyond either end of the list it changes nothing.
  if (up ? value < current : value > current) value = current;
  return value;
}

// Only the sign of n counts: 3 moves one entry, just as 1 does. The anchor is not used. At an end
// of the list the target equals the current zoom, and the method leaves before it ends an active
// fit.
void BookBiz::ZoomStep(int n, int, int) {
  if (!m_frame || n == 0) return;
  int current = 0;
  if (FAILED(m_frame->GetZoom(&current))) return;
  const int target = NextZoom(current, n > 0);
  if (!m_view || target == current) return;
  m_fitActive = false;
  m_frame->SetZoom(target, nullptr);
  UpdateZoomControls(kFitNone, true);
}

// A zoom chosen by number ends the fit. The type is cleared too, so a later change to double pages
// does not bring the old fit back.
void BookBiz::SetZoom(int percent) {
  m_fitActive = false;
  m_fitType = kFitNone;
  if (m_frame) m_frame->SetZoom(percent, nullptr);
  UpdateZoomControls(kFitNone, true);
}

void BookBiz::SetFitType(int type) {
  if (!m_frame) return;
  m_fitActive = true;
  // Any type other than width or page reaches the engine as no fit.
  m_frame->SetFitMode(type == kFitWidth ? ZQ_FIT_WIDTH : type == kFitPage ? ZQ_FIT_PAGE : ZQ_FIT_NONE);
  m_fitType = type;
  UpdateZoomControls(type, false);
}

bool BookBiz::IsAtZoomLimit(bool top) {
  std::vector<int> list;
  GetZoomList(&list);
  if (list.empty()) return false;
  // Without a frame the zoom stays 0, which counts as at the lower limit and not at the upper one.
  int current = 0;
  if (m_frame) m_frame->GetZoom(&current);
  return top ? current >= list.back() : list.front() >= current;
}

void BookBiz::UpdateZoomControls(int fitType, bool showTip) {
  if (m_view) m_view->UpdateZoomControls(fitType, showTip);
}

void BookBiz::TogglePageMode() {
  if (!m_frame) return;
  int mode = 1;
  // A mode that cannot be read counts as single, so the toggle goes to double.
  if (FAILED(m_frame->GetPageMode(&mode))) mode = 1;
  const int next = mode == ZQ_PAGEMODE_SINGLE ? ZQ_PAGEMODE_DOUBLE : ZQ_PAGEMODE_SINGLE;
  if (m_view) m_view->HideAndResetSearch();
  m_frame->SetPageMode(next);
  // Going to double pages applies the remembered fit again; going to single pages leaves the zoom
  // to the engine.
  if (next == ZQ_PAGEMODE_DOUBLE) SetFitType(m_fitType);
  // The controls are updated last, when the frame already has the new mode and fit.
  if (m_view) {
    m_view->UpdatePageModeControls();
    m_view->UpdateMouseButtons();
    m_view->UpdatePageControls();
    m_view->UpdateZoomControls(m_fitType, false);
  }
}

// A txt opens in double pages, every other kind in single. Open calls this once the engine has the
// document, and sets its own fit afterwards.
void BookBiz::ApplyDocumentSettings() {
  if (!m_frame) return;
  const int mode = IsTxt() ? ZQ_PAGEMODE_DOUBLE : ZQ_PAGEMODE_SINGLE;
  m_frame->SetPageMode(mode);
  if (mode == ZQ_PAGEMODE_DOUBLE) SetFitType(m_fitType);
  ApplyDisplayOptions();
  ApplyColours();
}

void BookBiz::ApplyDisplayOptions() {
  if (!m_frame) return;
  // A fixed set; ComputeFitZoom reads these values back from the frame for its request.
  ZQDisplayOptions options = {{0, 0, 0, 0, 3, 0, 1, 0}};
  m_frame->SetDisplayOptions(options);
}

void BookBiz::ApplyColours() {
  if (!m_frame) return;
  // Loaded once and kept for later colour changes. If decoding fails the handle stays empty, and
  // the next call tries again.
  if (!m_texture) {
    // A missing texture file leaves the desk without it. Our own decoder: GDI+ took 30 ms for
    // it at the first open of a process, on the window thread.
    const CWString file = TemplateFolder() + L"\\book.texture.png";
    m_texture.Reset(Glint::DecodePngFile(std::wstring(file.GetString())));
  }
  // A missing setting counts as 1, so a reader who never chose a colour gets the defaults of the
  // document kind.
  const bool useDefault = UiInt(kUiReadingColourDefault, 1) != 0;
  const int kind = GetDocumentKind();
  CWString page, text;
  if (useDefault) {
    page = kind == kDocumentPdf ? L"FFFFFF" : kind == kDocumentTxt ? L"F1F1F1" : L"";
    if (kind != kDocumentOther) text = L"000000";
  } else {
    page = UiString(kUiReadingBackColour);
    text = UiString(kUiReadingTextColour);
  }
  m_frame->SetTextColor(ColourOfText(text));
  m_frame->SetDeskColor(kDeskColour);
  m_frame->SetBackColor(ColourOfText(page));
  // Get lends the handle; m_texture stays its owner.
  m_frame->SetTexture(m_texture.Get());
  // From here on the engine can ask this object for page backgrounds through GetBackgroundImage.
  m_frame->SetImageProvider(ImageProviderPart());
}

// The flag and the three strings must be stored before ApplyColours, which takes the colours from
// the settings and not from the scheme. Scheme 3 stores "D2E3C7" as background, and
// GetReadingColour finds it again as 3.
void BookBiz::SetReadingColour(int scheme) {
  const bool known = scheme >= 1 && scheme <= 5;
  const ColourScheme empty = {L"", L"", L""};
  const ColourScheme& s = known ? kSchemes[scheme - 1] : empty;
  if (CSettingBiz* settings = CSettingBiz::Instance()) settings->SetInt(kUiReadingColourDefault, 0);
  SetUiString(kUiReadingBackColour, s.background);
  SetUiString(kUiReadingTextColour, s.text);
  SetUiString(kUiReadingBorderColour, s.border);
  ApplyColours();
  // The navigation panel redraws its colours once it exists.
  if (m_view) m_view->UpdateArrowSkins();
}

int BookBiz::GetReadingColour() {
  const int kind = GetDocumentKind();
  // The default colours are themselves schemes: F1F1F1 of a txt is number 2, FFFFFF of a pdf is
  // number 1.
  if (UiInt(kUiReadingColourDefault, 1) != 0) return kind == kDocumentTxt ? 2 : 1;
  const CWString page = UiString(kUiReadingBackColour);
  for (int i = 0; i < 5; ++i) {
    // A stored "CECECE" matches entry 3 and gives 4. A background that is in no scheme falls
    // through to 1.
    if (page.CompareNoCase(kSchemes[i].background) == 0) return i + 1;
  }
  return 1;
}

// This and the next commands ask the frame for the page afterwards, so at the edge of the document
// the caller still gets the page actually shown.
int BookBiz::FirstPage() {
  if (!m_frame) return 0;
  m_frame->FirstPage();
  return GetCurrentPage();
}

int BookBiz::LastPage() {
  if (!m_frame) return 0;
  m_frame->LastPage();
  return GetCurrentPage();
}

int BookBiz::PrevPage() {
  if (!m_frame) return 0;
  m_frame->PrevPage();
  return GetCurrentPage();
}

int BookBiz::NextPage() {
  if (!m_frame) return 0;
  m_frame->NextPage();
  return GetCurrentPage();
}

int BookBiz::ScrollLines(int lines) {
  if (!m_frame) return 0;
  m_frame->ScrollBy(lines);
  return GetCurrentPage();
}

// The page is brought into the document's range: with 10 pages, 0 goes to 1 and 15 goes to 10.
int BookBiz::GotoPage(int page) {
  if (!m_frame) return 0;
  const int count = GetPageCount();
  if (count < 1) return GetCurrentPage();  // nothing to go to yet
  if (page < 1) page = 1;
  if (page > count) page = count;
  m_frame->GotoPosition(ZQPosition{page, 0, 0, 0});
  return GetCurrentPage();
}

// Moves up by one view height less a small overlap, and turns to the previous page when the top is
// already reached. Without a live view window there is no height to scroll by, so only the current
// page is returned.
int BookBiz::ScrollPageUp() {
  HWND window = m_view ? m_view->ViewWindow() : nullptr;
  if (!m_frame || !window || !IsWindow(window)) return GetCurrentPage();
  int xy[2] = {0, 0};
  if (FAILED(m_frame->GetScrollPos(xy))) return GetCurrentPage();
  RECT client = {};
  GetClientRect(window, &client);
  const int height = client.bottom - client.top;
  int y = xy[1] - height;
  if (y < 0) y = 0;
  if (y >= xy[1]) {
    // At the top of a page that has one before it (a document a page tall, as a fitted PDF
    // page is): the previous page, shown from its bottom.
    if (CanTurn(false)) {
      m_frame->PrevPage();
      // Read after the turn, since it must be the height of the page now shown. With an extent of
      // 1500 and a view of 600 the position becomes 900; a page that fits the view needs no
      // scrolling.
      int extent[2] = {0, 0};
      if (SUCCEEDED(m_frame->GetDocumentExtent(extent)) && extent[1] > height)
        m_frame->SetScrollPos(xy[0], extent[1] - height, 0);
    }
    return GetCurrentPage();
  }
  int pos = 0, minimum = 0, maximum = 0;
  m_view->GetScrollBarState(true, &pos, &minimum, &maximum);
  // From 1000 with a view of 600, y is 400 and becomes 420, so 20 units stay visible. From 500 it
  // is cut to 0 and gets no overlap, or the top would never be reached.
  if (y != pos) {
    if (y != 0) y += 20;  // a line of overlap keeps the reader's place
    m_frame->SetScrollPos(xy[0], y, 0);
  }
  return GetCurrentPage();
}

// The mirror of ScrollPageUp: one view height down with the same overlap, and at the bottom the
// next page if CanTurn allows it.
int BookBiz::ScrollPageDown() {
  HWND window = m_view ? m_view->ViewWindow() : nullptr;
  if (!m_frame || !window || !IsWindow(window)) return GetCurrentPage();
  int xy[2] = {0, 0};
  if (FAILED(m_frame->GetScrollPos(xy))) return GetCurrentPage();
  RECT client = {};
  GetClientRect(window, &client);
  const int height = client.bottom - client.top;
  int pos = 0, minimum = 0, maximum = 0;
  const bool bar = m_view->GetScrollBarState(true, &pos, &minimum, &maximum);
  int extent[2] = {0, 0};
  // When the engine cannot tell the extent, the bar's maximum stands in for it; with neither there
  // is no limit to scroll to.
  if (FAILED(m_frame->GetDocumentExtent(extent))) {
    if (!bar) return GetCurrentPage();
    extent[1] = maximum;
  }
  int limit = extent[1] - height;
  if (limit < 0) limit = 0;  // a document shorter than the view does not scroll
  int y = xy[1] + height;
  if (y > limit) y = limit;
  if (y <= xy[1]) {
    // At the bottom of a page that has one after it: that page, from its top.
    if (CanTurn(true)) m_frame->NextPage();
    return GetCurrentPage();
  }
  // With an extent of 2000 and a view of 600 the limit is 1400. From 0, y is 600 and becomes 580;
  // from 900 it is cut to 1400 and stays there, so the last lines come fully into view. The next
  // call then turns the page.
  if (y != pos) {
    if (y != limit) y -= 20;
    m_frame->SetScrollPos(xy[0], y, 0);
  }
  return GetCurrentPage();
}

int BookBiz::ScrollLeft() {
  HWND window = m_view ? m_view->ViewWindow() : nullptr;
  if (!m_frame || !window || !IsWindow(window)) return GetCurrentPage();
  int xy[2] = {0, 0};
  if (FAILED(m_frame->GetScrollPos(xy))) return GetCurrentPage();
  // Sideways steps are 10 units, stopped at the left edge; the vertical position is passed on
  // unchanged.
  int x = xy[0] - 10;
  if (x < 0) x = 0;
  int pos = 0, minimum = 0, maximum = 0;
  m_view->GetScrollBarState(false, &pos, &minimum, &maximum);
  if (x != pos) m_frame->SetScrollPos(x, xy[1], 0);
  return GetCurrentPage();
}

int BookBiz::ScrollRight() {
  HWND window = m_view ? m_view->ViewWindow() : nullptr;
  if (!m_frame || !window || !IsWindow(window)) return GetCurrentPage();
  int xy[2] = {0, 0};
  if (FAILED(m_frame->GetScrollPos(xy))) return GetCurrentPage();
  RECT client = {};
  GetClientRect(window, &client);
  int extent[2] = {0, 0};
  if (FAILED(m_frame->GetDocumentExtent(extent))) return GetCurrentPage();
  // An extent of 1000 in a view 800 wide gives a limit of 200, so from 195 the step ends at 200. A
  // document narrower than the view has the limit 0.
  int limit = extent[0] - (client.right - client.left);
  if (limit < 0) limit = 0;
  int x = xy[0] + 10;
  if (x > limit) x = limit;
  int pos = 0, minimum = 0, maximum = 0;
  m_view->GetScrollBarState(false, &pos, &minimum, &maximum);
  if (x != pos) m_frame->SetScrollPos(x, xy[1], 0);
  return GetCurrentPage();
}

int BookBiz::GetSelectionKind() {
  int kind = 0;
  if (!m_frame || FAILED(m_frame->GetSelectionKind(&kind))) return 0;
  // Kinds the reader does not know are reported as no selection.
  return kind >= 1 && kind <= 3 ? kind : 0;
}

bool BookBiz::CopySelectedText() {
  CZVString text;
  if (!m_frame || !text || FAILED(m_frame->GetSelectedText(3, text.p))) return false;
  // SetClipboardText closes the clipboard opened here.
  if (OpenClipboard(nullptr)) SetClipboardText(text->GetString());
  return true;
}

bool BookBiz::CopySelectedImage() {
  if (!m_frame) return false;
  int kind = 1;
  // The engine hands the picture over: it is freed on every path the clipboard does not take.
  kit::CBitmap bitmap;
  HBITMAP handed = nullptr;
  const HRESULT hr = m_frame->GetSelectedImage(&kind, &handed);
  // Ownership is taken before the result is checked, so a picture delivered along with a failure
  // is freed too.
  bitmap.Reset(handed);
  if (FAILED(hr)) return false;
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  bool copied = true;
  if (bitmap) {
    copied = SetClipboardData(CF_BITMAP, bitmap.Get()) != nullptr;
    if (copied) bitmap.Release();  // the clipboard owns it now
  }
  CloseClipboard();
  return copied;
}

bool BookBiz::SaveSelectedImage(const wchar_t* path) {
  if (!path || !*path || !m_frame) return false;
  int kind = 0;
  kit::CBitmap bitmap;  // handed over by the engine
  HBITMAP handed = nullptr;
  const HRESULT hr = m_frame->GetSelectedImage(&kind, &handed);
  bitmap.Reset(handed);
  if (FAILED(hr) || !bitmap) return false;
  // The ending of the path decides the picture format.
  const wchar_t* mime = ImageMimeTypeOfPath(path);
  if (!mime) return false;  // no format for that ending: nothing written, the caller tells so
  // Declared after the GDI bitmap it is made from, so it is destroyed before it.
  std::unique_ptr<Gdiplus::Bitmap> image(BitmapFromHBITMAP(bitmap.Get()));
  return image && SaveImageFile(path, image.get(), mime);
}

// The text is fetched first, then written to a partial file that replaces the target at the end.
// Both outputs are reset before the first return, so a refusal before any writing leaves them at
// false and 0.
bool BookBiz::SaveText(const wchar_t* path, bool* stopped, DWORD* fileError) {
  if (stopped) *stopped = false;
  if (fileError) *fileError = 0;
  CZVString text;
  if (!m_frame || !path || !*path || !text) return false;
  const HRESULT hr = m_frame->GetSelectedText(2, text.p);
  // The engine reports E_ABORT when the export was stopped; other failures leave the flag false.
  if (stopped) *stopped = hr == E_ABORT;
  if (FAILED(hr)) return false;
  CWString folder;
  // The outcome is not checked here: if the folder is still missing, creating the file fails and
  // supplies the error.
  if (SplitPath(path, &folder, nullptr, nullptr) && !folder.IsEmpty()) CreateDirectoryPath(folder);
  // Written beside the target and renamed over it when complete: a full disk or a refused
  // folder leaves the file the user had, not half a text.
  const std::wstring partial = std::wstring(path) + L".part";
  DWORD error = 0;
  // A file the user marked read-only is not replaced (as the system refuses to overwrite it).
  const DWORD existing = GetFileAttributesW(path);
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY)) {
    if (fileError) *fileError = ERROR_ACCESS_DENIED;
    return false;
  }
  {
    kit::CFileHandle file(CreateFileW(partial.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
      error = GetLastError();
    } else {
      // The byte order mark of little-endian UTF-16, the form in which Windows holds the text in
      // memory, so the characters are written as they are.
      const unsigned char bom[2] = {0xFF, 0xFE};
      DWORD written = 0;
      bool ok = WriteFile(file.Get(), bom, 2, &written, nullptr) && written == 2;
      // Two bytes for each UTF-16 unit: a text of 3 units makes 6 bytes, and a file of 8 with the
      // mark. An empty text leaves just the mark.
      const DWORD bytes = static_cast<DWORD>(text->GetLength()) * 2;
      if (ok && bytes)
        ok = WriteFile(file.Get(), text->GetString(), bytes, &written, nullptr) && written == bytes;
      // A short write can succeed without setting an error, so a general write fault is used where
      // the system gives 0; otherwise the failure would pass for success below.
      if (!ok) error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
      // The file must be closed before the move: it was opened without delete sharing, and Windows
      // refuses to rename it while the handle is open. An earlier write error is kept over one
      // from closing.
      if (!file.Close() && !error) error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
    }
  }
  if (!error && !MoveFileExW(partial.c_str(), path, MOVEFILE_REPLACE_EXISTING))
    error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
  if (error) {
    // Removes the partial file after a failed write or move; the target has not been touched.
    DeleteFileW(partial.c_str());
    if (fileError) *fileError = error;
    return false;
  }
  return true;
}

void BookBiz::ShowPrint() {
  if (!m_view) return;
  // Starts as busy, so a question nobody answers does not open the dialog.
  int busy = 1;
  if (m_frame) m_frame->IsPrinting(&busy);  // E_NOTIMPL still writes the flag
  if (busy) {
    m_view->ShowTip(L"正在打印，请稍候...");
  } else {
    m_view->OpenPrintDialog();
  }
}

HRESULT BookBiz::Print(HDC printer, int kind, const ZQPageRange* ranges, int count) {
  if (!m_frame) {
    kit::CCreatedDC owned(printer);  // the DC is the job's: without one it goes here
    return E_FAIL;
  }
  return m_frame->Print(printer, kind, ranges, count);
}

void BookBiz::ShowNavigationPage(int type) {
  // A copy, so the id passed on stays the same even if a chapter report changes m_chapterId while
  // the tab is shown.
  const CWString chapter = m_chapterId;
  if (m_navigation) m_navigation->ShowTab(chapter, 0, type);
}

void BookBiz::OnChapterTimer() {
  // A window timer repeats until it is killed; killing it here makes each chapter report act once.
  if (m_mainWindow) KillTimer(m_mainWindow, kChapterSyncTimerId);
  if (m_navigation) m_navigation->FollowChapter(m_chapterId);
}

HRESULT BookBiz::GetBackgroundImage(int width, int height, RECT area, HBITMAP* out) {
  // All three are needed: the place for the result, the frame for the page mode and the object
  // that makes the picture.
  if (!out || !m_frame || !m_backgroundImage) return E_FAIL;
  int mode = 0;
  if (FAILED(m_frame->GetPageMode(&mode))) return E_FAIL;
  const CWString colour = UiString(kUiReadingBackColour);
  HWND window = m_view ? m_view->ViewWindow() : nullptr;
  if (window && !IsWindow(window)) window = nullptr;
  kit::CWindowDC dc(window);
  *out = m_backgroundImage->GetImage(mode == ZQ_PAGEMODE_DOUBLE, dc.Get(), colour, width, height,
                                     area.left, area.top, area.right, area.bottom);
  return S_OK;
}

HRESULT BookBiz::OnExtentChanged(int width, int height) {
  // The view is told at once, the main window by a posted message, which it handles after this
  // engine call has returned.
  if (m_view) m_view->OnExtentChanged(GetPageMode() != ZQ_PAGEMODE_DOUBLE, width, height);
  if (m_mainWindow && IsWindow(m_mainWindow))
    PostMessageW(m_mainWindow, MessageExtentChanged, width, height);
  return S_OK;
}

HRESULT BookBiz::OnScrollPosChanged(int x, int y) {
  if (m_view) m_view->SyncScrollBars(x, y);
  if (m_navigation) m_navigation->UpdateVisibleFrame();
  return S_OK;
}

HRESULT BookBiz::OnPageChanged() {
  if (m_view) {
    m_view->UpdatePageControls();
    m_view->UpdateArrows(m_view->IsActive());
  }
  // Thumbnails count from 0 and pages from 1: page 1 selects thumbnail 0.
  if (m_navigation) m_navigation->SelectPageThumbnail(GetCurrentPage() - 1);
  return S_OK;
}

HRESULT BookBiz::OnChapterChanged(IZQDocumentCategory* heading) {
  // A move the catalog itself made reports its chapter too: that report is not followed.
  if (!m_navigation || m_navigation->IsNavigating() || !heading) return S_OK;
  const wchar_t* id = heading->GetId();
  m_chapterId = id ? id : L"";
  // Setting a timer with the same id starts it again. When chapters pass faster than the 300 ms
  // delay, the navigation panel follows just the last one, whose id is already stored when the
  // timer fires.
  if (m_mainWindow && IsWindow(m_mainWindow))
    SetTimer(m_mainWindow, kChapterSyncTimerId, kChapterSyncDelayMs, nullptr);
  return S_OK;
}

HRESULT BookBiz::OnContextMenu() {
  if (m_view) m_view->ShowContextMenu(0, 0);
  return S_OK;
}

HRESULT BookBiz::OnThumbnailReady(int index) {
  if (m_navigation) m_navigation->OnThumbnailReady(index);
  return S_OK;
}

HRESULT BookBiz::OnBookmarksChanged() {
  if (m_navigation) m_navigation->LoadBookmarks(1);
  return S_OK;
}

// Runs inside the frame's Open. Success hands the text to the engine; a cancelled box, a missing
// view or a missing string records the cancellation and fails the request, and Open then keeps the
// history record.
HRESULT BookBiz::OnPasswordRequest(IZVString* password) {
  if (m_view && password) {
    CWString text;
    const bool ok = m_view->AskPassword(&text);
    if (ok) password->SetString(text);
    // The password lives no longer than the request.
    if (text.GetLength()) {
      // SecureZeroMemory is used because the compiler may drop an ordinary clearing of memory that
      // is not read again. ReleaseBuffer(0) then sets the wiped string's length to 0.
      SecureZeroMemory(text.GetBuffer(), text.GetLength() * sizeof(wchar_t));
      text.ReleaseBuffer(0);
    }
    if (ok) return S_OK;
  }
  m_openResult = ZQ_OPEN_CANCELLED;
  return E_FAIL;
}

HRESULT BookBiz::OnSearchResult(int current, int total) {
  if (m_view) m_view->ShowSearchResult(current, total);
  return S_OK;
}

HRESULT BookBiz::OnPageShown(int) { return S_OK; }

// Records the reason and returns S_OK; Open reads it once the frame's own call has failed. Other
// codes leave the result alone.
HRESULT BookBiz::OnError(int code, int, int) {
  if (!m_view) return S_OK;
  if (code == ZQ_ERROR_WRONG_PASSWORD) {
    m_view->ShowWrongPassword();
    m_openResult = ZQ_OPEN_BAD_PASSWORD;
  } else if (code == ZQ_ERROR_OPEN_CANCELLED) {
    m_openResult = ZQ_OPEN_CANCELLED;
  }
  return S_OK;
}

HRESULT BookBiz::OnPrintPreviewReady(HBITMAP preview, int) {
  // The preview is handed over: the dialog shows it while it is up and deletes it in any case;
  // with no dialog it goes at once.
  if (CPrintDlg* dialog = CPrintDlg::Instance()) {
    dialog->OnPreviewReady(preview);
  } else if (preview) {
    DeleteObject(preview);
  }
  return S_OK;
}

HRESULT BookBiz::OnOpenStatistics(int openMs, int fileSize) {
  if (m_view) m_view->SetOpenStatistics(openMs, fileSize);
  return S_OK;
}
