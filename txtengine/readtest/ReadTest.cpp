// A small reading test program (not a deliverable): opens the .txt given on its command line
// (or a generated sample book) through the text engine's factory in a plain window, with a
// notifier that prints what the engine reports, and turns pages with the keys:
//   PageDown, Right, Space: next page    PageUp, Left: previous page
//   Home, End: first and last page        D: single or double page    +, -: zoom
//   C: chapter list (printed)             Ctrl+C: copy the selection    wheel: scroll
// With --turn N as the first argument it turns N pages by key once the first page is shown,
// prints each position and ends (the check that it reads under a virtual display).
#include <windows.h>

#include <cstdio>
#include <string>

#include "IZQFrame.h"
#include "ZVCom.h"
#include "zvtextgen/SampleBook.h"

namespace {

int g_turns = 0;
bool g_shown = false;

// Prints every notice; the program owns it (autoDelete off).
class PrintingNotifier : public CZVObjectRoot<IZQFrameNotifier, 1013> {
 public:
  PrintingNotifier() { SetAutoDelete(false); }
  HRESULT OnExtentChanged(int w, int h) override { return Say("extent %d x %d", w, h); }
  HRESULT OnScrollPosChanged(int x, int y) override { return Say("scroll %d, %d", x, y), 0; }
  HRESULT OnPageChanged() override { return Say("page changed"); }
  HRESULT ReservedNotify4() override { return 0; }
  HRESULT OnChapterChanged(IZQDocumentCategory* heading) override {
    return Say("chapter %ls", heading && heading->GetId() ? heading->GetId() : L"?");
  }
  HRESULT ReservedNotify6() override { return 0; }
  HRESULT OnContextMenu() override { return Say("context menu"); }
  HRESULT OnThumbnailReady(int) override { return 0; }
  HRESULT OnBookmarksChanged() override { return 0; }
  HRESULT OnPasswordRequest(IZVString*) override { return E_FAIL; }
  HRESULT ReservedNotify11(int, int) override { return 0; }
  HRESULT OnSearchResult(int c, int n) override { return Say("search %d of %d", c, n); }
  HRESULT OnPageShown(int page) override { return Say("page %d shown", page); }
  HRESULT OnError(int code, int, int) override { return Say("error %08x", code); }
  HRESULT OnPrintPreviewReady(HBITMAP, int) override { return 0; }
  HRESULT OnOpenStatistics(int ms, int size) override {
    g_shown = true;
    return Say("first page after %d ms (%d bytes)", ms, size);
  }

 private:
  template <class... A>
  HRESULT Say(const char* format, A... args) {
    std::printf(format, args...);
    std::printf("\n");
    std::fflush(stdout);
    return 0;
  }
};

IZQDocument* g_doc = nullptr;
int g_mode = ZQ_PAGEMODE_SINGLE;
int g_zoom = 100;

void PrintChapters() {
  IZVTree* tree = nullptr;
  if (FAILED(g_doc->GetChapterList(&tree)) || !tree) return;
  IZVInterface* node = nullptr;
  tree->GetRoot(&node);
  while (node) {
    IZQDocumentCategory* item = nullptr;
    node->QueryInterface(IZQDocumentCategory::kInterfaceId, reinterpret_cast<void**>(&item));
    if (item) {
      std::printf("%ls\t%ls\n", item->GetPosition(), item->GetTitle());
      item->Release();
    }
    IZVInterface* next = nullptr;
    tree->GetNextSibling(node, &next);
    node->Release();
    node = next;
  }
  tree->Release();
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SIZE:
      if (g_doc) g_doc->SetViewRect(RECT{0, 0, LOWORD(lParam), HIWORD(lParam)});
      return 0;
    case WM_MOUSEWHEEL:
      if (g_doc) g_doc->ScrollBy(GET_WHEEL_DELTA_WPARAM(wParam) / 40);
      return 0;
    case WM_KEYDOWN:
      if (!g_doc) break;
      switch (wParam) {
        case VK_NEXT: case VK_RIGHT: case VK_SPACE: g_doc->NextPage(); break;
        case VK_PRIOR: case VK_LEFT: g_doc->PrevPage(); break;
        case VK_HOME: g_doc->FirstPage(); break;
        case VK_END: g_doc->LastPage(); break;
        case 'D':
          g_mode = g_mode == ZQ_PAGEMODE_SINGLE ? ZQ_PAGEMODE_DOUBLE : ZQ_PAGEMODE_SINGLE;
          g_doc->SetPageMode(g_mode);
          break;
        case VK_OEM_PLUS: case VK_ADD: g_doc->SetZoom(g_zoom += 10, nullptr); break;
        case VK_OEM_MINUS: case VK_SUBTRACT:
          if (g_zoom > 20) g_doc->SetZoom(g_zoom -= 10, nullptr);
          break;
        case 'C':
          if (GetKeyState(VK_CONTROL) < 0) g_doc->CopySelection(); else PrintChapters();
          break;
        default: break;
      }
      return 0;
    case WM_TIMER:
      if (!g_shown) return 0;
      if (g_turns-- <= 0) {
        DestroyWindow(hwnd);
      } else {
        SendMessageW(hwnd, WM_KEYDOWN, VK_NEXT, 0);
        ZQPosition pos = {};
        g_doc->GetPosition(&pos);
        std::printf("after a page key: page %d, offset %d\n", pos.page, pos.offset);
        std::fflush(stdout);
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int first = 1;
  if (argc > 2 && std::wstring(argv[1]) == L"--turn") {
    g_turns = _wtoi(argv[2]);
    first = 3;
  }
  std::wstring path = argc > first ? argv[first] : zvtextgen::SampleBookBesideProgram();
  std::printf("txtreadtest: a test program of the text engine (the reader is not built yet)\n");
  std::printf("opening %ls\n", path.c_str());
  if (!LoadLibraryW(L"ZVComBase.dll") || !ZVGetFactory()) {
    std::printf("ZVComBase.dll not found\n");
    return 1;
  }
  IZVFactory* factory = ZVGetFactory();
  std::wstring folder = zvtextgen::ProgramFolder() + L"\\..\\program\\";
  factory->RegisterModules((folder + L"Z*.dll").c_str(), nullptr);
  unsigned classId = factory->FindFirstClassByCategory(3);
  CZVPtr<IZQDocumentFactory> engine;
  if (!classId || FAILED(engine.CreateInstance(classId))) {
    std::printf("no text engine registered\n");
    return 1;
  }
  WNDCLASSW wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = L"TxtReadTest";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"txtreadtest", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                40, 40, 1000, 900, nullptr, nullptr, wc.hInstance, nullptr);
  PrintingNotifier notifier;
  ZQOpenParams params = {sizeof(ZQOpenParams), nullptr, nullptr, &notifier, window,
                         nullptr, nullptr, nullptr, nullptr};
  HRESULT hr = engine->CreateDocument(path.c_str(), window, params, &g_doc);
  if (FAILED(hr)) {
    std::printf("open failed: %08lx\n", static_cast<unsigned long>(hr));
    return 1;
  }
  RECT client;
  GetClientRect(window, &client);
  g_doc->SetViewRect(client);
  g_doc->SetPageMode(g_mode);
  g_doc->SetActionMode(0);
  if (g_turns > 0) SetTimer(window, 1, 300, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // Keys of the page go to the window's key handling too.
    if (msg.message == WM_KEYDOWN && msg.hwnd != window) SendMessageW(window, WM_KEYDOWN, msg.wParam, msg.lParam);
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  g_doc->Release();
  g_doc = nullptr;
  engine.Release();
  factory->FreeUnusedModules(true);
  return 0;
}
