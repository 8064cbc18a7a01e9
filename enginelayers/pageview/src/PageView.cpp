/*
 * Hosts a page document in nested child windows and paints it. Create builds the host, frame, view
 * and document windows, and the host's procedure finds its CPageView through a window property.
 * Navigate only queues a load; OnLoadMessage then reads and parses the file into a fresh
 * CDocument, swaps it in and tells the sink. The document calls back through DocHostImpl, so it
 * must be detached before the view lets go of it. Render draws the current document into any
 * device context, with a layout that suits the target's size.
 */
#include "pageview/PageView.h"

#include <algorithm>
#include <mutex>

#include "DocHost.h"
#include "Geometry.h"
#include "HtmlParser.h"
#include "Layout.h"
#include "Painter.h"
#include "ViewWindows.h"
#include "kit/Gdi.h"
#include "kit/Guard.h"
#include "kit/Handles.h"

namespace pv {

namespace {

const wchar_t kHostClass[] = L"ZqPageHost";
// Set in WM_NCCREATE and removed in WM_NCDESTROY; outside that span the lookup gives null.
const wchar_t kViewProperty[] = L"ZqPageView";

// Finds the module by an address inside it, so it also works in a DLL. The reference count is left
// unchanged, so there is nothing to release.
HINSTANCE ThisModule() {
  HMODULE m = nullptr;
  ::GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&ThisModule), &m);
  return m;
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// The host class, registered once per module and unregistered when the module goes.
class HostClass {
 public:
  HostClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = HostProc;
    wc.hInstance = ThisModule();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kHostClass;
    m_atom = ::RegisterClassExW(&wc);
    // 1 marks a class that was already registered: it can be used, but the destructor leaves it
    // alone. Real class atoms are far above 1.
    if (!m_atom && ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS) m_atom = 1;
  }
  ~HostClass() {
    if (m_atom > 1) ::UnregisterClassW(kHostClass, ThisModule());
  }
  bool Ok() const { return m_atom != 0; }

 private:
  ATOM m_atom = 0;
};

bool RegisterHostClass() {
  static HostClass cls;  // thread-safe first use
  return cls.Ok();
}

// Keeps the interface's default answers, for a view that has no sink.
class NoEvents : public IPageViewEvents {};

bool IsOtherScheme(const std::wstring& url) {
  size_t colon = url.find(L':');
  if (colon == std::wstring::npos || colon < 2) return false;  // "C:\..." is a path
  for (size_t i = 0; i < colon; ++i) {
    wchar_t c = url[i];
    bool ok = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
              (i > 0 && ((c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.'));
    if (!ok) return false;
  }
  return _wcsnicmp(url.c_str(), L"file:", 5) != 0;
}

int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// "file:///C:/a%20b/x.htm" -> "C:\a b\x.htm"; a plain path stays as it is.
std::wstring PathOfUrl(const std::wstring& url) {
  if (_wcsnicmp(url.c_str(), L"file:", 5) != 0) return url;
  std::wstring rest = url.substr(5);
  size_t slashes = 0;
  while (slashes < rest.size() && (rest[slashes] == L'/' || rest[slashes] == L'\\')) ++slashes;
  bool drive = rest.size() > slashes + 1 && rest[slashes + 1] == L':';
  if (slashes == 2 && !drive) {
    rest = L"//" + rest.substr(2);  // file://server/share: a UNC path
  } else {
    rest = rest.substr(slashes);
  }
  // Escaped bytes are gathered until a plain character comes, because one UTF-8 character may span
  // several escapes: "%C3%A9" is a single letter.
  std::string bytes;
  std::wstring out;
  for (size_t i = 0; i < rest.size(); ++i) {
    wchar_t c = rest[i];
    // A percent sign without two hex digits after it is kept as it stands.
    if (c == L'%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 &&
        HexValue(rest[i + 2]) >= 0) {
      bytes += static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
      i += 2;
      continue;
    }
    if (!bytes.empty()) {
      int n = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                    nullptr, 0);
      std::wstring w(static_cast<size_t>(n), L'\0');
      ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &w[0], n);
      out += w;
      bytes.clear();
    }
    out += c == L'/' ? L'\\' : c;
  }
  // Escapes at the very end have no plain character after them to trigger the conversion.
  if (!bytes.empty()) {
    int n =
        ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &w[0], n);
    out += w;
  }
  return out;
}

// Text of a page file: a byte order mark decides, else UTF-8 when the bytes are valid UTF-8,
// else the ANSI code page.
std::wstring DecodePage(const std::string& bytes) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    // wchar_t is 16 bits on Windows, so little-endian text is taken as it is; an odd last byte is
    // dropped.
    return std::wstring(reinterpret_cast<const wchar_t*>(b + 2), (n - 2) / 2);
  }
  if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
    std::wstring w((n - 2) / 2, L'\0');
    // Big-endian pairs are put together by hand: 0x00 0x41 becomes 0x0041, "A".
    for (size_t i = 0; i < w.size(); ++i)
      w[i] = static_cast<wchar_t>((b[2 + 2 * i] << 8) | b[3 + 2 * i]);
    return w;
  }
  size_t skip = (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) ? 3 : 0;
  const char* p = bytes.data() + skip;
  int len = static_cast<int>(n - skip);
  // MultiByteToWideChar fails for a length of 0, so an empty page returns before it.
  if (len == 0) return std::wstring();
  UINT cp = CP_UTF8;
  // The strict flag makes this a test of the whole page: one invalid sequence sends all of it to
  // the ANSI code page, even after a UTF-8 mark.
  int wn = ::MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, p, len, nullptr, 0);
  if (wn <= 0) {
    cp = CP_ACP;
    wn = ::MultiByteToWideChar(cp, 0, p, len, nullptr, 0);
  }
  std::wstring w(static_cast<size_t>(std::max(wn, 0)), L'\0');
  if (wn > 0)
    ::MultiByteToWideChar(cp, cp == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0, p, len, &w[0], wn);
  return w;
}

// The handle is owned for the whole read, so an allocation that throws (a page may be up to
// 64 MiB) leaks nothing; the throw itself becomes E_OUTOFMEMORY.
HRESULT ReadPage(const std::wstring& path, std::wstring& text) {
  return kit::GuardedHr([&]() -> HRESULT {
    // Sharing for writing lets a page be read while another program holds it open for writing.
    kit::CFileHandle f(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) return kit::HResultFromLastError();
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(f.Get(), &size)) return kit::HResultFromLastError();
    // Checked before the allocation; it also keeps the size within the DWORD that ReadFile takes.
    if (size.QuadPart > 64LL * 1024 * 1024) return E_OUTOFMEMORY;  // a page, not a book
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    // An empty file skips the read and succeeds with empty text.
    if (!bytes.empty() &&
        !::ReadFile(f.Get(), &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr))
      return kit::HResultFromLastError();
    // Fewer bytes than the size said, as when the file shrank in between, count as a failure; text
    // is then left untouched.
    if (got != bytes.size()) return E_FAIL;
    f.Reset();
    text = DecodePage(bytes);
    return S_OK;
  });
}

}  // namespace

// What the document asks of its view.
class detail::DocHostImpl : public detail::DocHost {
 public:
  explicit DocHostImpl(CPageView& v) : m_view(v) {}
  void Changed(bool geometry) override { m_view.NotifyChange(geometry); }
  SIZE Viewport() override {
    POINT p = m_view.ClientSize();
    return SIZE{p.x, p.y};
  }
  void ScrollChanged() override {
    HWND w = m_view.GetDocumentWindow();
    // Posted rather than called, so the page's scroll handler runs later from the message loop and
    // not inside the scrolling code.
    if (w) ::PostMessageW(w, detail::kScrollMessage, 0, 0);
  }
  bool SelectStart() override {
    CDomEvent e;
    e.type = EventType::kSelectStart;
    if (CDocument* d = m_view.GetDocument()) e.srcElement = d->GetBody();
    return m_view.Sink().OnSelectStart(e);
  }

 private:
  CPageView& m_view;
};

namespace {

// The host's own answer to a message; false leaves it to the default procedure.
bool HostMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  auto* view = static_cast<CPageView*>(::GetPropW(hwnd, kViewProperty));
  switch (msg) {
    case WM_NCCREATE: {
      // lpCreateParams is the view that Create passed. The case still ends in the default
      // procedure, which must answer this message for the window to be created.
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
      ::SetPropW(hwnd, kViewProperty, cs->lpCreateParams);
      break;
    }
    case WM_WINDOWPOSCHANGED:
    case WM_SIZE:
      if (view) {
        // The frame is the host's child and is kept at the host's full client size.
        HWND frame = ::GetWindow(hwnd, GW_CHILD);
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        if (frame) {
          ::SetWindowPos(frame, nullptr, 0, 0, rc.right, rc.bottom,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        }
      }
      break;
    case WM_ERASEBKGND:
      // Claims the background as erased, so no fill flashes before the content is painted.
      result = 1;
      return true;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      // The host draws only while it has no child window. BeginPaint and EndPaint run in any case,
      // since an update region left invalid would bring WM_PAINT again and again.
      if (view && dc && !::GetWindow(hwnd, GW_CHILD)) {
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        view->Render(dc, rc, 0);
      }
      ::EndPaint(hwnd, &ps);
      result = 0;
      return true;
    }
    case WM_PRINT:
    case WM_PRINTCLIENT:
      // A caller that asks for visible windows only gets nothing from a hidden host, but the
      // message still counts as handled.
      if ((msg == WM_PRINT && (lp & PRF_CHECKVISIBLE) && !::IsWindowVisible(hwnd)) || !view) {
        result = 0;
        return true;
      }
      {
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        view->Render(reinterpret_cast<HDC>(wp), rc, 0);
      }
      result = 0;
      return true;
    case WM_SETFOCUS:
      // Keyboard input belongs to the document window, so the host passes the focus on.
      if (view && view->GetDocumentWindow()) ::SetFocus(view->GetDocumentWindow());
      result = 0;
      return true;
    case WM_DESTROY:
      // However the host goes (its view's Destroy or its parent's), the document window below
      // it still exists here: its drop-target registration is given back now, not leaked.
      if (view) view->SetDropTarget(nullptr);
      break;
    case WM_NCDESTROY:
      ::RemovePropW(hwnd, kViewProperty);
      break;
    default:
      break;
  }
  return false;
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  // No exception leaves a window procedure: one that is thrown answers as unhandled.
  if (kit::Guarded(false, [&] { return HostMessage(hwnd, msg, wp, lp, result); })) return result;
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

// An empty document is there from the start, so the view has one before its first navigation.
CPageView::CPageView()
    : m_windows(std::make_unique<detail::ViewWindows>(*this)),
      m_doc(std::make_shared<CDocument>()),
      m_docHost(std::make_unique<detail::DocHostImpl>(*this)) {
  m_doc->SetHost(m_docHost.get());
}

CPageView::~CPageView() {
  // The windows and the drop target must go before OleUninitialize. The document is shared and may
  // outlive the view, so its pointer back is cleared.
  Destroy();
  if (m_doc) m_doc->SetHost(nullptr);
  if (m_oleInitialized) ::OleUninitialize();
}

// The rule is kept as a plain pointer and handed to each document loaded later, so it must outlive
// its use there. A new rule changes line breaks, hence the notice.
void CPageView::SetLineRule(const ILineRule* rule) {
  m_lineRule = rule;
  if (m_doc) m_doc->SetLineRule(rule);
  NotifyChange(true);
}

HWND CPageView::Create(HWND parent, const RECT* rect) {
  // A stored host handle blocks a second Create, even if the parent has destroyed that window;
  // Destroy clears it.
  if (m_windows->host || !parent) return nullptr;
  if (!RegisterHostClass()) return nullptr;
  // Drag and drop needs OLE on this thread. The flag keeps repeated Create calls to one
  // initialization, matched by one OleUninitialize in the destructor. A failure here does not stop
  // the window from being made.
  if (!m_oleInitialized) {
    HRESULT hr = ::OleInitialize(nullptr);
    m_oleInitialized = SUCCEEDED(hr);
  }
  RECT rc;
  if (rect) {
    rc = *rect;
  } else {
    ::GetClientRect(parent, &rc);
  }
  HWND host = ::CreateWindowExW(
      0, kHostClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rc.left,
      rc.top, rc.right - rc.left, rc.bottom - rc.top, parent, nullptr, ThisModule(), this);
  if (!host) return nullptr;
  m_windows->host = host;
  RECT inner{0, 0, rc.right - rc.left, rc.bottom - rc.top};
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  HWND frame = m_windows->frame.Create(host, &inner, nullptr, style);
  // A failed step leaves null for the ones after it, so the single test of document covers the
  // whole chain.
  HWND docView = frame ? m_windows->docView.Create(frame, &inner, nullptr, style) : nullptr;
  HWND document = docView ? m_windows->document.Create(docView, &inner, nullptr, style) : nullptr;
  if (!document) {
    // Destroying the host takes with it the children that were already made.
    Destroy();
    return nullptr;
  }
  m_windows->frame.m_child = docView;
  m_windows->docView.m_child = document;
  NotifyChange(true);
  return host;
}

void CPageView::Destroy() {
  // Revoked first, while the document window still exists.
  if (m_dropTarget) SetDropTarget(nullptr);
  HWND host = m_windows->host;
  // Cleared before DestroyWindow, whose messages run inside the call, so code they reach sees no
  // host. IsWindow covers a host that went with its parent.
  m_windows->host = nullptr;
  if (host && ::IsWindow(host)) ::DestroyWindow(host);
}

HWND CPageView::GetHostWindow() const {
  HWND h = m_windows->host;
  return h && ::IsWindow(h) ? h : nullptr;
}

HWND CPageView::GetDocumentWindow() const { return m_windows->document.m_hWnd; }

// Gives a do-nothing sink when none is set, so callers need no null test.
IPageViewEvents& CPageView::Sink() {
  static NoEvents none;
  return m_sink ? *m_sink : none;
}

// In device pixels, and 0 by 0 while there is no document window.
POINT CPageView::ClientSize() const {
  RECT rc{0, 0, 0, 0};
  if (HWND w = GetDocumentWindow()) ::GetClientRect(w, &rc);
  return POINT{rc.right, rc.bottom};
}

void CPageView::NotifyChange(bool geometry) {
  (void)geometry;
  // One invalidation until the next paint: a page turn changes hundreds of elements.
  if (m_invalidated) return;
  if (HWND w = GetDocumentWindow()) {
    ::InvalidateRect(w, nullptr, FALSE);
    // Set only when a window was really invalidated; otherwise a change made before Create would
    // suppress the first real one.
    m_invalidated = true;
  }
}

// Success means queued, not loaded: the outcome comes with OnDocumentComplete.
HRESULT CPageView::Navigate(const wchar_t* url) {
  if (!url || !*url) return E_INVALIDARG;
  if (IsOtherScheme(url)) return E_INVALIDARG;  // local pages only
  HWND w = GetDocumentWindow();
  if (!w) return E_UNEXPECTED;
  m_pendingUrl = url;
  // The number travels with the message. After two quick calls the first message carries an old
  // number and is dropped, so only the last URL loads.
  ++m_navSequence;
  if (!::PostMessageW(w, detail::kLoadMessage, m_navSequence, 0)) {
    return HRESULT_FROM_WIN32(::GetLastError());
  }
  return S_OK;
}

void CPageView::OnLoadMessage(unsigned sequence) {
  if (sequence != m_navSequence) return;  // a later navigation replaced this one
  // Copied, because the sink may call Navigate again and overwrite m_pendingUrl while this URL is
  // still in use.
  CWString url = m_pendingUrl;
  std::wstring text;
  HRESULT hr = ReadPage(PathOfUrl(url.GetString()), text);
  auto doc = std::make_shared<CDocument>();
  doc->SetUrl(url);
  doc->SetLineRule(m_lineRule);
  // When the read fails, the new document keeps an empty body; it is still shown and reported,
  // with the error in m_loadResult.
  if (SUCCEEDED(hr)) detail::ParseDocument(text, *doc->GetBody());
  doc->SetBody(doc->GetBody());  // index the parsed tree
  // The old document may be held elsewhere, so it must stop calling this view before it is
  // replaced.
  if (m_doc) m_doc->SetHost(nullptr);
  m_doc = doc;
  m_doc->SetHost(m_docHost.get());
  m_loadResult = hr;
  NotifyChange(true);
  // Comes last, so the sink finds the new document and its load result in place.
  Sink().OnDocumentComplete(*this, url);
}

void CPageView::OnScrollMessage() {
  // The local reference keeps the document alive while the handler runs, even if the view changes
  // documents meanwhile.
  std::shared_ptr<CDocument> doc = m_doc;
  ElementPtr body = doc ? doc->GetBody() : nullptr;
  if (!body) return;
  DomEventHandler handler = body->GetOnScroll();
  if (!handler) return;
  CDomEvent e;
  e.type = EventType::kScroll;
  e.srcElement = body;
  handler(e);
}

HRESULT CPageView::SetDropTarget(IDropTarget* target) {
  HWND w = GetDocumentWindow();
  // A window takes one registration at a time, so the old target goes first; if the new one then
  // fails, the window has none. A null target just removes the old one.
  if (m_dropTarget) {
    if (w) ::RevokeDragDrop(w);
    m_dropTarget.Release();
  }
  if (!target) return S_OK;
  if (!w) return E_UNEXPECTED;
  HRESULT hr = ::RegisterDragDrop(w, target);
  if (FAILED(hr)) return hr;
  // Stored only after success, so a non-null m_dropTarget means a registration to give back.
  m_dropTarget = target;
  return S_OK;
}

void CPageView::Render(HDC dc, const RECT& bounds, unsigned flags) {
  std::shared_ptr<CDocument> doc = m_doc;
  if (!doc || !dc) return;
  const int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
  if (w <= 0 || h <= 0) return;
  int z = doc->GetZoomPercent();
  POINT client = ClientSize();
  const detail::Layout* layout;
  int sx = 0, sy = 0;
  // A target of the window's own size uses the live layout and scroll position. Another size, such
  // as a print, gets a layout for its own dimensions.
  if (client.x == w && client.y == h) {
    layout = &doc->EnsureLayout();
    sx = doc->ScrollX();
    sy = doc->ScrollY();
  } else {
    // Device pixels become page pixels: 600 at 150 percent is 400. The 64-bit product cannot
    // overflow.
    layout = &doc->EnsureLayout(static_cast<int>(w * 100LL / z), static_cast<int>(h * 100LL / z));
    // The stored scroll is fitted to this layout: with an extent of 1000 and a viewport of 400,
    // 900 becomes 600. The inner max keeps the upper limit from falling below 0, which std::clamp
    // does not allow.
    sx = std::clamp(doc->ScrollXRaw(), 0, std::max(0, layout->extentWidth - layout->viewportWidth));
    sy = std::clamp(doc->ScrollYRaw(), 0,
                    std::max(0, layout->extentHeight - layout->viewportHeight));
  }
  detail::PaintParams p;
  p.bounds = bounds;
  p.scale = z / 100.0;
  p.scrollX = (flags & kRenderFromTop) ? 0 : sx;
  p.scrollY = (flags & kRenderFromTop) ? 0 : sy;
  p.selection = (flags & kRenderNoSelection) == 0;
  detail::PaintDocument(*doc, *layout, dc, p);
}

}  // namespace pv
