/*
 * Helpers that let tests drive the PDF engine through real windows and messages. A test opens a
 * fixture with a host window as parent, pumps messages on its own thread until a condition holds,
 * then reads the painted pixels from a memory bitmap. Window and fault hook are undone by
 * destructors, so their scope decides how long they act.
 */
#include "PdfTestSupport.h"

#include <tlhelp32.h>

#include "ZQOpenParams.h"
#include "ZvTrak.h"
#include "winlayer/Bstr.h"
#include "winlayer/ComRef.h"
#include "worker/WorkerCore.h"
#include "document/PdfFactory.h"
#include "kit/Gdi.h"
#include "zvtests/ProgramModules.h"

std::wstring Fixture(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir(path, n);
  // Keeps the trailing separator; with no separator, npos + 1 wraps to 0 and the folder is empty.
  dir = dir.substr(0, dir.find_last_of(L"\\/") + 1);
  return dir + L"pdf-fixtures\\" + name;
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!done()) {
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps to zero.
    if (GetTickCount() - start > timeoutMs) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Waits at most 10 ms, so done() is asked again even when no message arrives.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

void Pump(DWORD ms) {
  const DWORD start = GetTickCount();
  // The extra second lets the predicate end the loop before the time-out can.
  PumpUntil([&] { return GetTickCount() - start >= ms; }, ms + 1000);
}

HostWindow::HostWindow(int width, int height) {
  m_hwnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, width, height,
                           nullptr, nullptr, nullptr, nullptr);
  // Shown without the activation: it would take the keys of the tests that type into theirs.
  if (m_hwnd) ShowWindow(m_hwnd, SW_SHOWNOACTIVATE);
}

HostWindow::~HostWindow() {
  if (m_hwnd) DestroyWindow(m_hwnd);
}

CZVPtr<IZQDocument> OpenPdf(const std::wstring& path, HWND parent, IZQFrameNotifier* notifier,
                            HRESULT* hr, const wchar_t* position) {
  // The value objects come from the component base, as in the program.
  RegisterProgramModules({});
  CZVPtr<IZQDocument> doc;
  CZQPdfFactoryImpl* factory = nullptr;
  CZVObject<CZQPdfFactoryImpl>::Create(&factory);
  CZVPtr<CZQPdfFactoryImpl> held(factory);
  ZQOpenParams params = {sizeof(ZQOpenParams), nullptr, nullptr, notifier, parent,
                         nullptr, nullptr, nullptr, nullptr};
  CZVPtr<IZVString> start;
  if (position && SUCCEEDED(start.CreateInstance(3))) {
    start->SetString(position);
    params.position = start.p;
    ZQAddOpenParamsRefs(params);
  }
  IZQDocument* out = nullptr;
  *hr = factory->CreateDocument(path.c_str(), parent, params, &out);
  if (SUCCEEDED(*hr) && out) {
    doc = CZVPtr<IZQDocument>(out);
    // doc holds its own reference by now, so the one CreateDocument handed out is given back.
    out->Release();
  }
  return doc;
}

WindowPicture::WindowPicture(HWND window) {
  RECT client = {};
  GetClientRect(window, &client);
  m_width = client.right;
  m_height = client.bottom;
  if (m_width <= 0 || m_height <= 0) return;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = m_width;
  // A negative height puts the top row first, so At can index by y * width + x.
  info.bmiHeader.biHeight = -m_height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  kit::CBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  kit::CMemoryDC dc(nullptr);
  if (!bitmap || !dc || !bits) return;
  {
    kit::CSelect selected(dc.Get(), bitmap.Get());
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.Get()), PRF_CLIENT);
    // GDI may batch drawing; the flush completes it before the bits are read directly.
    GdiFlush();
  }
  const unsigned* p = static_cast<const unsigned*>(bits);
  m_pixels.assign(p, p + static_cast<size_t>(m_width) * m_height);
}

COLORREF WindowPicture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_pixels.empty()) return CLR_INVALID;
  const unsigned v = m_pixels[static_cast<size_t>(y) * m_width + x];
  // The DIB holds red in the high byte, COLORREF in the low one: 0x00FF8000 becomes RGB(255, 128,
  // 0), or 0x000080FF.
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

namespace {

std::wstring LogFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + L"pdfengine-log-" + std::to_wstring(GetCurrentProcessId());
}

}  // namespace

LogCapture::LogCapture() : zvtests::LogCapture(LogFolder(), 5000) {}

int ThreadCount() {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snap == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 t = {sizeof(t)};
  int n = 0;
  // The snapshot lists the whole system's threads, hence the owner test.
  for (BOOL more = Thread32First(snap, &t); more; more = Thread32Next(snap, &t))
    if (t.th32OwnerProcessID == GetCurrentProcessId()) ++n;
  CloseHandle(snap);
  return n;
}

// Only the pointer is kept, and the destructor uses it again, so the name must outlive this
// object.
WorkerFault::WorkerFault(const wchar_t* name, int count) : name(name) {
  pdfengine::InjectWorkerFaultForTests(name, count);
}

WorkerFault::~WorkerFault() { pdfengine::InjectWorkerFaultForTests(name, 0); }
