// Benchmark of the print dialog over the real frame and text engine: from the dialog's creation
// to the first preview shown (cold: the engine's print window starts; warm: it runs already), a
// preview page change (Next to the new picture shown, median and slowest of 20), and printing
// 100 pages to the platform's PostScript printer into a file (the job handed over to the file
// complete); the peak private memory of this process and of the split programs.
// Run by hand: tools/run-benchmark.sh print_bench
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "IZQFrame.h"
#include "ZQDocTypes.h"
#include "app/BookBiz.h"
#include "app/BookList.h"
#include "app/PrintDlg.h"
#include "app/ReaderPaths.h"
#include "ctl/BkCombobox.h"
#include "ctl/BkList.h"
#include "ctl/BkRadioBox.h"
#include "ctl/ControlLayer.h"
#include "glint/Glint.h"
#include "zvtests/FilePrinter.h"
#include "zvtests/ProgramModules.h"
#include "zvtextgen/NovelText.h"

namespace {

double Now() {
  static LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  ::QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

template <class Done>
bool PumpUntil(Done done, double timeoutMs) {
  const double t0 = Now();
  while (!done()) {
    if (Now() - t0 > timeoutMs) return false;
    Pump();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
  return true;
}

class CBenchView : public IBookView {
 public:
  CBenchView() {
    m_window = CreateWindowExW(0, L"STATIC", L"print_bench", WS_POPUP | WS_VISIBLE, 0, 0, 1000,
                               720, nullptr, nullptr, nullptr, nullptr);
  }
  ~CBenchView() override { DestroyWindow(m_window); }
  HWND ViewWindow() override { return m_window; }
  bool IsActive() override { return true; }
  bool IsFullScreen() override { return false; }
  bool GetScrollBarState(bool, int*, int*, int*) override { return false; }
  void UpdateZoomControls(int, bool) override {}
  void UpdatePageControls() override {}
  void UpdatePageModeControls() override {}
  void UpdateMouseButtons() override {}
  void UpdatePdfTools() override {}
  void UpdateArrows(bool) override {}
  void UpdateArrowSkins() override {}
  void ApplyMouseMode(int) override {}
  void OnExtentChanged(bool, int, int) override {}
  void SyncScrollBars(int, int) override {}
  void ShowSearchResult(int, int) override {}
  void ShowContextMenu(int, int) override {}
  void SetOpenStatistics(int, int) override { shown = true; }
  bool AskPassword(CWString*) override { return false; }
  void ShowWrongPassword() override {}
  void HideAndResetSearch() override {}
  void ShowTip(const wchar_t*) override {}
  void OpenPrintDialog() override {}
  void LeaveFullScreen() override {}
  void GotoPage(int) override {}

  bool shown = false;

 private:
  HWND m_window = nullptr;
};

CBenchView* s_view = nullptr;
BookBiz* s_book = nullptr;

IBookView* MakeBenchView(HWND, BookBiz*, IZQFrame*) {
  s_view = new CBenchView();
  return s_view;
}

std::unique_ptr<IPrintDocument> MakeBookDocument() { return MakeCurrentBookPrintDocument(s_book); }

double PeakPrivateMiB() {
  PROCESS_MEMORY_COUNTERS_EX own = {};
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&own),
                       sizeof(own));
  SIZE_T total = own.PeakPagefileUsage;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot != INVALID_HANDLE_VALUE) {
    PROCESSENTRY32W entry = {sizeof(entry)};
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
      if (_wcsicmp(entry.szExeFile, L"ZQWBProcess.exe") != 0) continue;
      HANDLE p = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, entry.th32ProcessID);
      if (!p) continue;
      PROCESS_MEMORY_COUNTERS_EX c = {};
      if (GetProcessMemoryInfo(p, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&c), sizeof(c)))
        total += c.PeakPagefileUsage;
      CloseHandle(p);
    }
    CloseHandle(snapshot);
  }
  return total / 1048576.0;
}

// The dialog made, shown, on the port printer, to its first preview shown; -1 when none came.
double OpenToFirstPreview(CPrintDlg* dialog, HWND* window) {
  const int before = dialog->PreviewsShown();
  const double t0 = Now();
  dialog->Reset();
  *window = dialog->CreateFromXml(CPrintDlg::kLayout, nullptr);
  if (!*window) return -1;
  ShowWindow(*window, SW_SHOWNOACTIVATE);
  auto* combo = dynamic_cast<CBkCombobox*>(dialog->FindChildById(kPrintPrinter));
  CBkList* printers = combo ? combo->GetList() : nullptr;
  for (int i = 0; printers && i < printers->GetRowCount(); ++i) {
    const wchar_t* name = printers->GetItemText(i, 0, 0);
    if (name && PortPrinterName() == name && dialog->PrinterName() != name) combo->SetCurSel(i);
  }
  if (!PumpUntil([&] { return dialog->PreviewsShown() != before; }, 30000)) return -1;
  RedrawWindow(*window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  return Now() - t0;
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // each figure shows as soon as it is measured
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  CWString tests(self);
  tests = tests.Left(tests.ReverseFind(L'\\'));
  const CWString program = tests.Left(tests.ReverseFind(L'\\')) + L"\\program";
  OverrideProgramFolder(program);
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring conf = std::wstring(temp) + L"print_bench_conf";
  CreateDirectoryW(conf.c_str(), nullptr);
  OverrideConfDir(conf.c_str());
  if (!RegisterProgramModules({L"ZQDataVesp.dll", L"ZQTxtVesp.dll", L"ZQFrameVesp.dll"})) {
    std::printf("the program's modules cannot be loaded\n");
    return 1;
  }
  const std::wstring printed = std::wstring(temp) + L"print_bench.ps";
  DeleteFileW(printed.c_str());
  if (HDC probe = CreatePortPrinterDC(printed)) {
    DeleteDC(probe);
  } else {
    std::printf("no file printer on this system\n");
    return 1;
  }

  Glint::UIGdi ui;
  Glint::Library library;
  ui.Init("GDI", "GDI", "GDI", "GDI", &library);
  const std::wstring themeRoot = std::wstring(static_cast<const wchar_t*>(program)) + L"\\themes";
  Glint::LoadGlintTheme(themeRoot, L"default");
  if (!StartControlLayer(themeRoot + L"\\default")) {
    std::printf("the theme is missing\n");
    return 1;
  }
  SetBookViewMaker(MakeBenchView);

  std::printf("%-28s %10s\n", "step", "ms");
  double cold = -1, warm = -1, peak = 0, printMs = -1;
  double changeMedian = -1, changeSlowest = -1;
  int printedPages = 0;
  {
    const std::wstring path = std::wstring(temp) + L"print_bench.txt";
    zvtextgen::Options o;
    o.targetBytes = 1048576;
    o.sizeUnit = zvtextgen::SizeUnit::Utf8;
    const std::string bytes = "\xEF\xBB\xBF" + zvtextgen::ToUtf8(zvtextgen::Generate(o).text);
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);

    BookList list;
    int result = 0;
    s_book = list.OpenBook(path.c_str(), &result);
    CPrintDlg* dialog = CPrintDlg::Instance();
    if (s_book && s_view && dialog) {
      RECT client = {};
      GetClientRect(s_view->ViewWindow(), &client);
      s_book->GetFrame()->SetViewRect(client);
      PumpUntil([] { return s_view->shown; }, 60000);
      s_book->TogglePageMode();
      PumpUntil([] { return s_book->GetPageCount() > 120; }, 60000);
      CPrintDlg::SetDocumentMaker(&MakeBookDocument);

      HWND window = nullptr;
      cold = OpenToFirstPreview(dialog, &window);
      std::printf("%-28s %10.1f\n", "first preview, cold", cold);
      std::vector<double> changes;
      for (int i = 0; i < 20 && cold >= 0; ++i) {
        const int before = dialog->PreviewsShown();
        const double t0 = Now();
        dialog->PreviewNext();
        if (!PumpUntil([&] { return dialog->PreviewsShown() != before; }, 10000)) break;
        RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        changes.push_back(Now() - t0);
      }
      if (!changes.empty()) {
        std::sort(changes.begin(), changes.end());
        changeMedian = changes[changes.size() / 2];
        changeSlowest = changes.back();
      }
      std::printf("%-28s %10.1f\n", "page change, median", changeMedian);
      std::printf("%-28s %10.1f\n", "page change, slowest", changeSlowest);
      DestroyWindow(window);
      Pump();
      warm = OpenToFirstPreview(dialog, &window);
      std::printf("%-28s %10.1f\n", "first preview, warm", warm);

      // 100 pages into the file: from Print to the whole job in the file.
      if (auto* kinds = dynamic_cast<CBkRadioBox*>(dialog->FindChildById(kPrintRangeKind)))
        kinds->Radiobox()->SetCheck(kRangeTyped);
      dialog->OnRangeKind(kRangeTyped);
      dialog->FindChildById(kPrintRangeEdit)->SetText(L"1-100");
      const double t0 = Now();
      if (dialog->DoPrint()) {
        // The file is read back four times a second: reading it is not the printer's time.
        double lastRead = 0;
        PumpUntil([&] {
          if (Now() - lastRead < 250) return false;
          lastRead = Now();
          return (printedPages = ReadPostScript(printed).pages) == 100;
        }, 300000);
        printMs = Now() - t0;
      }
      std::printf("%-28s %10.1f (%d pages)\n", "100 pages to the file", printMs, printedPages);
      if (IsWindow(window)) DestroyWindow(window);
      peak = PeakPrivateMiB();
      CPrintDlg::SetDocumentMaker(nullptr);
    }
    list.CloseAll();
    s_book = nullptr;
    DeleteFileW(path.c_str());
  }
  std::printf("%-28s %10.1f MiB\n", "peak private memory", peak);
  std::printf("target: a preview under 300 ms\n");
  std::printf("print_bench preview_cold_ms=%.1f preview_warm_ms=%.1f change_ms=%.1f "
              "print100_ms=%.1f peak_mib=%.1f\n",
              cold, warm, changeMedian, printMs, peak);
  ShutdownControlLayer();
  Glint::GlintShutdown();
  ui.Shutdown();
  return 0;
}
