/*
 * Runs a native EDIT as a skinned control: attributes and text are stored first, OnCreated turns
 * them into a window, and the message handlers then add hint, colours, length budget and
 * notifications around the native behaviour. Handlers that set `handled` to FALSE let the native
 * edit process the message too. m_rememberedText is the text last set or read and the base against
 * which changes are reported. The edit's own text changes are bracketed by m_settingText so that
 * they stay silent. The area outside the client, widened to centre a single line, is painted in
 * the skin's colours.
 */
#include "ctl/BkEdit.h"

#include <windowsx.h>

#include <algorithm>

#include "bk/BkPools.h"
#include "bk/BkStyle.h"
#include "ctl/EditBudget.h"
#include "glint/Utils.h"
#include "glint/Xml.h"
#include "kit/Gdi.h"
#include "kit/Global.h"

EditColors EditColorsFor(const char* skinName, EditState state, COLORREF* hint) {
  // A skin of another kind under that name fails the cast and is treated like a missing one.
  CBkSkinEdit* skin =
      skinName && *skinName ? dynamic_cast<CBkSkinEdit*>(FindSkin(skinName)) : nullptr;
  if (skin) {
    // Indexed by the EditState value, so the order must follow that enum: Normal, Hover, ReadOnly,
    // Disabled.
    static const int kLooks[] = {kEditNormal, kEditHover, kEditReadOnly, kEditDisabled};
    if (hint) *hint = skin->Colors(kEditDefaultText).text;
    return skin->Colors(kLooks[static_cast<int>(state)]);
  }
  // No edit skin: the system's window colours, grey for the hint and a disabled field.
  COLORREF grey = ::GetSysColor(COLOR_GRAYTEXT);
  if (hint) *hint = grey;
  EditColors c{::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_WINDOWFRAME),
               ::GetSysColor(COLOR_WINDOWTEXT)};
  if (state == EditState::Disabled) c.text = c.border = grey;
  return c;
}

CBkEdit::~CBkEdit() {
  // The window goes while the whole object still serves its messages.
  if (IsWindow()) Destroy();
  // The base class destructor runs next and must not find the handle of a window already
  // destroyed.
  m_real = nullptr;
}

HRESULT CBkEdit::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT hr = CBkRealCtrl::SetAttribute(name, value, loading);
  // E_FAIL from the base means that it does not know the name. Any other answer is final, so a
  // name known to both classes stays with the base.
  if (hr != E_FAIL) return hr;
  if (!value) value = "";
  struct IntField {
    const char* name;
    int CBkEdit::*field;
  };
  // Each row ties an attribute name to the member it sets, so a further integer attribute needs
  // just a row here and its default in Reset.
  static const IntField fields[] = {
      {"readonly", &CBkEdit::m_readonly},
      {"number", &CBkEdit::m_number},
      {"multiline", &CBkEdit::m_multiline},
      {"wantreturn", &CBkEdit::m_wantreturnFlag},
      {"vscroll", &CBkEdit::m_vscroll},
      {"password", &CBkEdit::m_password},
      {"wrap", &CBkEdit::m_wrap},
      {"right", &CBkEdit::m_right},
      {"widechar-maxlength", &CBkEdit::m_widecharMaxlength},
      {"maxlength", &CBkEdit::m_maxlength},
      {"shadow", &CBkEdit::m_shadow},
      {"focus-sel-all", &CBkEdit::m_focusSelAll},
  };
  for (const IntField& f : fields) {
    if (IsAttributeName(f.name, name)) {
      this->*f.field = BkStrToInt(value);
      return 1;
    }
  }
  if (IsAttributeName("default_text", name)) {
    m_defaultText = Glint::Utf8ToWide(value);
    return 1;
  }
  return E_FAIL;
}

// Creates the window and makes m_real, the handle the base class works with, equal to m_hWnd.
// After a failure m_real is null and the caller must stop.
bool CBkEdit::CreateEditWindow(HWND parent, DWORD style, int limit) {
  if (!Create(parent, &m_rect, L"", style, 0, static_cast<UINT_PTR>(m_id))) {
    m_real = nullptr;
    return false;
  }
  m_real = m_hWnd;
  // Without a positive limit the native default stays. With "widechar-maxlength" this first limit
  // counts characters; OnChar and InsertWithinBudget replace it as text comes in.
  if (limit > 0) ::SendMessageW(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
  ::SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont()), FALSE);
  return true;
}

void CBkEdit::OnCreated(HWND host) {
  // A repeated call replaces the window instead of leaving the earlier one behind.
  if (IsWindow()) Destroy();
  m_real = nullptr;
  // An edit is its own window: a "ctrl" class makes no second one.
  CoreCreated(host);
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | ES_AUTOHSCROLL;
  if (m_readonly) style |= ES_READONLY;
  if (m_number) style |= ES_NUMBER;
  if (m_multiline) style |= ES_MULTILINE;
  if (m_vscroll) style |= WS_VSCROLL;
  if (m_password) style |= ES_PASSWORD;
  if (m_right) style |= ES_RIGHT;
  // Without automatic horizontal scrolling a multi-line edit wraps its lines at the field's width.
  if (m_wrap) style &= ~ES_AUTOHSCROLL;
  if (!CreateEditWindow(ParentFor(host), style, m_maxlength)) return;
  // The new window is empty, so an earlier hint no longer counts. A remembered text takes
  // precedence over the hint.
  m_hintShown = false;
  if (!m_rememberedText.empty()) {
    ++m_settingText;
    ::SetWindowTextW(m_hWnd, m_rememberedText.c_str());
    --m_settingText;
  } else if (!m_defaultText.empty()) {
    ShowHint();
  }
  // The window was created with WS_VISIBLE, so the control's real visibility is applied last.
  SyncShown();
}

// Before the window exists the element's text is just remembered, and OnCreated puts it in later.
// The result is never 0.
int CBkEdit::Load(Glint::IXmlElement* element) {
  int result = CBkRealCtrl::Load(element);
  const char* text = element ? element->GetText() : nullptr;
  if (text && *text) {
    // A text of its own is never covered by the hint.
    m_rememberedText = Glint::Utf8ToWide(text);
    m_hintShown = false;
    if (IsWindow()) {
      ++m_settingText;
      ::SetWindowTextW(m_hWnd, m_rememberedText.c_str());
      --m_settingText;
    }
  }
  return result ? result : 1;
}

void CBkEdit::ShowHint() {
  m_hintShown = true;
  if (!IsWindow()) return;
  // EN_CHANGE arrives while SetWindowTextW is still running, so the counter must be raised before
  // the call and lowered after it. m_rememberedText keeps its value, so the hint does not become
  // the field's remembered text here.
  ++m_settingText;
  ::SetWindowTextW(m_hWnd, m_defaultText.c_str());
  --m_settingText;
}

std::wstring CBkEdit::WindowText() const {
  if (!m_hWnd) return std::wstring();
  int n = ::GetWindowTextLengthW(m_hWnd);
  // One extra character holds the terminator. The copied count, not the length asked for
  // beforehand, then sets the final size.
  std::wstring text(n + 1, L'\0');
  n = ::GetWindowTextW(m_hWnd, &text[0], n + 1);
  text.resize(n > 0 ? n : 0);
  return text;
}

// Null counts as empty. The new text becomes the base for later change reports, and the owner gets
// no notification of its own change. A focused field stays blank instead of showing the hint, as
// the user may be about to type.
void CBkEdit::SetText(const wchar_t* text) {
  m_hintShown = false;
  m_rememberedText = text ? text : L"";
  if (!IsWindow()) return;
  ++m_settingText;
  ::SetWindowTextW(m_hWnd, m_rememberedText.c_str());
  --m_settingText;
  // An empty, unfocused field shows its hint.
  if (m_rememberedText.empty() && !m_readonly && !m_defaultText.empty() &&
      ::GetFocus() != m_hWnd)
    ShowHint();
}

// Reading also moves the base for change reports: OnReflectedCommand compares with the text
// returned here. The pointer holds until m_rememberedText changes again, for instance by the next
// call.
const wchar_t* CBkEdit::GetEditText() {
  m_rememberedText = WindowText();
  return m_rememberedText.c_str();
}

void CBkEdit::SelectAll() {
  if (!IsWindow()) return;
  ::SendMessageW(m_hWnd, EM_SETSEL, 0, -1);
  ::SendMessageW(m_hWnd, EM_SCROLLCARET, 0, 0);
}

// Called from OnWindowKeyDown, which still passes the key to the native edit. Enter is reported
// just for a single line without "wantreturn"; otherwise it is left to the field.
int CBkEdit::OnKeyDown(UINT key, UINT, UINT) {
  if (key == VK_RETURN) {
    if (!m_multiline && !m_wantreturnFlag) Notify(BKN_EDIT_RETURN);
  } else if (key == VK_ESCAPE) {
    Notify(BKN_EDIT_ESCAPE);
  } else if (key == 'A' && ::GetKeyState(VK_CONTROL) < 0) {
    SelectAll();
  }
  return 0;
}

int CBkEdit::Release() {
  int result = CBkRealCtrl::Release();
  m_textBrush.Reset();
  return result;
}

// Puts the members back to their starting values, so that no attribute or text of an earlier use
// remains. m_mouseMovesToWindow starts at 1, not 0.
void CBkEdit::Reset() {
  CBkRealCtrl::Reset();
  m_readonly = m_number = m_multiline = m_wantreturnFlag = m_vscroll = m_password = m_wrap = 0;
  m_mouseMovesToWindow = 1;
  m_right = m_widecharMaxlength = m_maxlength = m_shadow = 0;
  m_hintShown = m_selectedAllSinceFocus = m_mouseTracking = false;
  m_focusSelAll = 0;
  m_textBrush.Reset();
  m_rememberedText.clear();
  m_defaultText.clear();
  m_settingText = 0;
}

EditState CBkEdit::CurrentState() {
  if (!m_hWnd) return EditState::Normal;
  // The window style is asked as well, since EM_SETREADONLY can change it without touching
  // m_readonly. Read-only comes before disabled, so a field that is both takes the read-only
  // colours.
  if (m_readonly || (::GetWindowLongW(m_hWnd, GWL_STYLE) & ES_READONLY))
    return EditState::ReadOnly;
  if (!::IsWindowEnabled(m_hWnd)) return EditState::Disabled;
  POINT p;
  RECT client;
  ::GetCursorPos(&p);
  ::ScreenToClient(m_hWnd, &p);
  ::GetClientRect(m_hWnd, &client);
  // Hover is judged by the client area: over the painted ring the field counts as Normal.
  return ::PtInRect(&client, p) ? EditState::Hover : EditState::Normal;
}

void CBkEdit::Selection(size_t* start, size_t* end) const {
  DWORD s = 0, e = 0;
  ::SendMessageW(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  *start = s;
  *end = e;
}

// Here m_maxlength counts bytes, while EM_LIMITTEXT counts characters, so the limit is worked out
// anew for each insertion. With a budget of 6 and "abé" (4 bytes), inserting "éé" fits one
// character: 3 stay outside the selection, and the limit becomes 4. True is returned even if
// nothing fits, so that the caller does not let the native edit insert the full text.
bool CBkEdit::InsertWithinBudget(const std::wstring& text) {
  if (!m_widecharMaxlength || m_maxlength <= 0 || !m_hWnd) return false;
  std::wstring current = WindowText();
  size_t s, e;
  Selection(&s, &e);
  size_t fit = BudgetFit(current, s, e, text, m_maxlength);
  // The selection's ends are clamped to the text's length, so the unsigned subtraction cannot
  // wrap.
  size_t outside = current.size() - (std::min(e, current.size()) - std::min(s, e));
  ::SendMessageW(m_hWnd, EM_LIMITTEXT, outside + fit, 0);
  std::wstring kept = text.substr(0, fit);
  // The default procedure is called directly; sending EM_REPLACESEL to the window would come back
  // through OnReplaceSel. When nothing fits, the selection is left as it is.
  if (!kept.empty())
    CallDefault(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(kept.c_str()));
  return true;
}

// The native borders are taken off because PaintRing draws the frame.
LRESULT CBkEdit::OnCreate(UINT, WPARAM, LPARAM, BOOL& handled) {
  ::SetWindowLongW(m_hWnd, GWL_STYLE, ::GetWindowLongW(m_hWnd, GWL_STYLE) & ~WS_BORDER);
  ::SetWindowLongW(m_hWnd, GWL_EXSTYLE,
                   ::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & ~WS_EX_CLIENTEDGE);
  handled = FALSE;
  return 0;
}

LRESULT CBkEdit::OnSetFocus(UINT, WPARAM, LPARAM, BOOL& handled) {
  // The hint is real window text, so it must be gone before the user types. A read-only field
  // keeps it, as nothing can be typed there.
  if (!m_readonly && m_hintShown) {
    m_hintShown = false;
    ++m_settingText;
    ::SetWindowTextW(m_hWnd, L"");
    --m_settingText;
  }
  m_focused = 1;
  SetFocusChild(this);
  Notify(WM_SETFOCUS);
  handled = FALSE;
  return 0;
}

LRESULT CBkEdit::OnKillFocus(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
  KillFocus();
  m_focused = 0;
  // The next focus may select everything again on its first click.
  m_selectedAllSinceFocus = false;
  // The hint returns before the owner is told. An owner that calls GetEditText from this
  // notification therefore gets the hint, and HintShown tells the two apart.
  if (!m_readonly && !m_hintShown && !m_defaultText.empty() &&
      ::GetWindowTextLengthW(m_hWnd) == 0)
    ShowHint();
  Notify(WM_KILLFOCUS, static_cast<intptr_t>(wParam));
  handled = FALSE;
  return 0;
}

LRESULT CBkEdit::OnWindowKeyDown(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
  handled = FALSE;
  return 0;
}

LRESULT CBkEdit::OnWindowKeyUp(UINT, WPARAM, LPARAM, BOOL& handled) {
  Notify(WM_KEYUP);
  handled = FALSE;
  return 0;
}

LRESULT CBkEdit::OnSysKeyDown(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
  // Alt+F4 in a field must not close the window around it.
  handled = wParam == VK_F4;
  return 0;
}

LRESULT CBkEdit::OnChar(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
  handled = FALSE;
  // Control characters such as Backspace (8) pass without a budget check, so a full field can
  // still be edited.
  if (!m_widecharMaxlength || m_maxlength <= 0 || wParam <= 31) return 0;
  std::wstring current = WindowText();
  size_t s, e;
  Selection(&s, &e);
  size_t fit = BudgetFit(current, s, e, std::wstring(1, static_cast<wchar_t>(wParam)),
                         m_maxlength);
  // The limit is raised to just what this character needs. With a budget of 4, "abcd" and "bc"
  // selected, 2 characters stay outside; "é" takes the 2 free bytes, and the limit becomes 3.
  size_t outside = current.size() - (std::min(e, current.size()) - std::min(s, e));
  ::SendMessageW(m_hWnd, EM_LIMITTEXT, outside + fit, 0);
  if (!fit) handled = TRUE;  // refused without a sound
  return 0;
}

LRESULT CBkEdit::OnPaste(UINT, WPARAM, LPARAM, BOOL& handled) {
  handled = FALSE;
  // Without a budget the native paste does the work; a clipboard that cannot be opened is left to
  // it as well.
  if (!m_widecharMaxlength || m_maxlength <= 0 || m_readonly) return 0;
  std::wstring text;
  {
    kit::COpenClipboard clipboard(m_hWnd);
    if (!clipboard.Opened()) return 0;
    HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    kit::CGlobalLock lock(static_cast<HGLOBAL>(data));
    if (lock.Get()) {
      const wchar_t* p = static_cast<const wchar_t*>(lock.Get());
      // The block's size bounds the search for the terminator, so text without one is not read
      // past its end.
      size_t max = lock.Size() / sizeof(wchar_t);
      size_t n = 0;
      while (n < max && p[n]) ++n;
      text.assign(p, n);
    }
  }
  // A single line takes the clipboard's first line, as the native field does.
  if (!m_multiline) text = text.substr(0, text.find_first_of(L"\r\n"));
  // The clipboard is closed by now, since its scope ended above. If it held no text, nothing is
  // inserted and the selection stays.
  handled = InsertWithinBudget(text);
  return 0;
}

LRESULT CBkEdit::OnReplaceSel(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
  const wchar_t* text = reinterpret_cast<const wchar_t*>(lParam);
  // A null text goes on to the native edit, as does any text when no budget applies.
  handled = text && InsertWithinBudget(text);
  return 0;
}

LRESULT CBkEdit::OnGetDlgCode(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
  return DlgCode(wParam, lParam);
}

LRESULT CBkEdit::OnReflectedCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
  if (HIWORD(wParam) != EN_CHANGE) {
    handled = FALSE;
    return 0;
  }
  // Showing or removing the hint and setting text from code also raise EN_CHANGE, but they are not
  // the user's changes.
  if (m_hintShown || m_settingText) return 0;
  // The comparison is with the text last set or read, not with the previous keystroke. If that was
  // "ab", typing "c" is reported; deleting it again is not, unless GetEditText read "abc" in
  // between.
  if (WindowText() != m_rememberedText) Notify(BKN_EDIT_CHANGE);
  return 0;
}

LRESULT CBkEdit::OnCtlColor(UINT, WPARAM wParam, LPARAM, BOOL&) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  COLORREF hint = 0;
  EditColors c = EditColorsFor(m_style.skin.c_str(), CurrentState(), &hint);
  ::SetTextColor(dc, m_hintShown ? hint : c.text);
  ::SetBkColor(dc, c.background);
  ::SetBkMode(dc, OPAQUE);
  // The native edit paints with the returned brush after this handler ends, so a member keeps it
  // alive until the next colour request.
  m_textBrush.Reset(::CreateSolidBrush(c.background));
  return reinterpret_cast<LRESULT>(m_textBrush.Get());
}

LRESULT CBkEdit::OnMouseMoveMsg(UINT, WPARAM, LPARAM, BOOL& handled) {
  ::SetCursor(::LoadCursorW(nullptr, IDC_IBEAM));
  // TrackMouseEvent delivers one WM_MOUSELEAVE per request, so the first move after each entry
  // asks again. RDW_FRAME makes the ring take the hover colours along with the text.
  if (!m_mouseTracking) {
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
    m_mouseTracking = true;
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  }
  handled = !m_mouseMovesToWindow;
  return 0;
}

LRESULT CBkEdit::OnMouseLeaveMsg(UINT, WPARAM, LPARAM, BOOL& handled) {
  ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
  m_mouseTracking = false;
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  handled = FALSE;
  return 0;
}

LRESULT CBkEdit::OnButtonUp(UINT, WPARAM, LPARAM, BOOL& handled) {
  // Selecting on button up matters: the native edit's button down places the caret and would undo
  // an earlier selection. The flag limits this to the first click after gaining focus, so the next
  // one can place the caret.
  if (m_focusSelAll && !m_selectedAllSinceFocus && ::GetFocus() == m_hWnd) {
    SelectAll();
    m_selectedAllSinceFocus = true;
  }
  handled = FALSE;
  return 0;
}

LRESULT CBkEdit::OnNcCalcSize(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  if (!wParam || !lParam) {
    handled = FALSE;
    return 0;
  }
  auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
  // "shadow" fixes the ring at 2 pixels; otherwise the style's margin counts, with 1 in place of 0
  // so that the frame has room.
  int dx = m_shadow ? 2 : (m_style.xMargin ? m_style.xMargin : 1);
  int dy = m_shadow ? 2 : (m_style.yMargin ? m_style.yMargin : 1);
  RECT& client = p->rgrc[0];
  ::InflateRect(&client, -dx, -dy);
  // One line sits in the middle of a taller field, as in the platform's own edits (a native
  // single-line edit draws at the top of its client area): the bands above and below it
  // join the painted ring.
  const int line = m_multiline ? 0 : LineHeight();
  const int spare = (client.bottom - client.top) - line;
  // A field 30 high with a margin of 1 leaves 28. A line of 16 has 12 to spare, so the client
  // starts 6 lower and is 16 high. A line that does not fit, or an unknown line height, leaves the
  // client as it is.
  if (line > 0 && spare > 1) {
    client.top += spare / 2;
    client.bottom = client.top + line;
  }
  return 0;
}

int CBkEdit::LineHeight() {
  HFONT font = reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
  if (!font) return 0;
  kit::CClientDC dc(m_hWnd);
  if (!dc.Get()) return 0;
  // Declared after `dc`, so it is destroyed first, while the device context still exists.
  kit::CSelect selected(dc.Get(), font);
  TEXTMETRICW metrics{};
  return ::GetTextMetricsW(dc.Get(), &metrics) ? metrics.tmHeight : 0;
}

LRESULT CBkEdit::OnSetFont(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
  // The font must be stored first: SWP_FRAMECHANGED triggers WM_NCCALCSIZE, and LineHeight then
  // asks the window for its font. CreateEditWindow relies on this too, as the window has no font
  // when its first size is calculated.
  LRESULT result = CallDefault(msg, wParam, lParam);
  // A new line height moves the line within the field.
  if (!m_multiline)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return result;
}

LRESULT CBkEdit::OnNcHitTest(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
  // The ring is the field too: a click above or below the line places the caret.
  LRESULT hit = CallDefault(msg, wParam, lParam);
  // Points in the ring lie outside the client area. Other answers, such as those for a scroll bar,
  // stay as they are.
  if (hit == HTNOWHERE || hit == HTBORDER) {
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (::PtInRect(&window, at)) return HTCLIENT;
  }
  return hit;
}

LRESULT CBkEdit::OnNcPaint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL&) {
  // The native painting first (scroll bars), then the ring and frame over it.
  LRESULT result = CallDefault(msg, wParam, lParam);
  kit::CWindowDC dc(m_hWnd);
  if (dc.Get()) PaintRing(dc.Get());
  return result;
}

// Both rectangles pass through screen coordinates, and `window` is moved last because its corner
// is the offset for both. A window at (100, 200) with its client at (102, 207) gives a client
// corner of (2, 7).
RECT CBkEdit::ClientInWindow(RECT* window) const {
  RECT client{};
  ::GetWindowRect(m_hWnd, window);
  ::GetClientRect(m_hWnd, &client);
  ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
  ::OffsetRect(&client, -window->left, -window->top);
  ::OffsetRect(window, -window->left, -window->top);
  return client;
}

void CBkEdit::PaintRing(HDC dc) {
  RECT window{};
  const RECT client = ClientInWindow(&window);
  EditColors c = EditColorsFor(m_style.skin.c_str(), CurrentState(), nullptr);
  kit::CBrush background(::CreateSolidBrush(c.background));
  kit::CBrush border(::CreateSolidBrush(c.border));
  {
    // The client area is cut out of the clip region so that the fill cannot cover the text. The
    // inner scope limits the cut to the fill.
    kit::CSavedDC saved(dc);
    ::ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    ::FillRect(dc, &window, background.Get());
  }
  ::FrameRect(dc, &window, border.Get());
}

LRESULT CBkEdit::OnPrint(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  // Scroll bars are the native painting's: a field with one is printed as it always was.
  if (!dc || !(lParam & PRF_NONCLIENT) || (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_VSCROLL) ||
      ((lParam & PRF_CHECKVISIBLE) && !::IsWindowVisible(m_hWnd))) {
    handled = FALSE;
    return 0;
  }
  // The ring, then the client drawn at its place in the window: the default printing draws
  // the client at the window's corner, so a picture of the field would show its line too high.
  PaintRing(dc);
  RECT window{};
  const RECT client = ClientInWindow(&window);
  // The shifted origin and the clip are for the client's drawing; the caller gets its device
  // context back as it was.
  kit::CSavedDC saved(dc);
  ::OffsetViewportOrgEx(dc, client.left, client.top, nullptr);
  ::IntersectClipRect(dc, 0, 0, client.right - client.left, client.bottom - client.top);
  // The ring is already drawn, so the non-client flag is removed to keep the default printing from
  // painting over it.
  return CallDefault(msg, wParam, lParam & ~static_cast<LPARAM>(PRF_NONCLIENT));
}
