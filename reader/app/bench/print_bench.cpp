// Benchmark of the print dialog over the real frame and text engine: from the dialog's creation
// to the first preview shown (cold: the engine's print window starts; warm: it runs already), a
// preview page change (Next to the new picture shown, median and slowest of 20), and printing
// 100 pages to the platform's PostScript printer into a file (the job handed over to the file
// complete); the peak private memory of this process and of the split programs.
// Run by hand: tools/run-benchmark.sh print_bench
#include <windows.h>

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
#include "zvbench/BenchClock.h"
#include "zvbench/BenchSession.h"
#include "zvbench/ReaderMemory.h"
#include "zvbench/RecordingBookView.h"
#include "zvtests/FilePrinter.h"

namespace {

using zvbench::Now;
using zvbench::Pump;
using zvbench::PumpUntil;

BookBiz* s_book = nullptr;

std::unique_ptr<IPrintDocument> MakeBookDocument() { return MakeCurrentBookPrintDocument(s_book); }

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
  zvbench::CBenchSession session(L"print_bench");
  if (!session.Ready()) return 1;
  const std::wstring program = session.Program();
  const std::wstring printed = zvbench::TempPath(L"print_bench.ps");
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
  const std::wstring themeRoot = program + L"\\themes";
  Glint::LoadGlintTheme(themeRoot, L"default");
  if (!StartControlLayer(themeRoot + L"\\default")) {
    std::printf("the theme is missing\n");
    return 1;
  }
  zvbench::UseRecordingViews(L"print_bench", RECT{0, 0, 1000, 720});

  std::printf("%-28s %10s\n", "step", "ms");
  double cold = -1, warm = -1, peak = 0, printMs = -1;
  double changeMedian = -1, changeSlowest = -1;
  int printedPages = 0;
  {
    const std::wstring path = zvbench::WriteNovel(zvbench::TempPath(L"print_bench.txt"), 1048576,
                                                  zvbench::BookEncoding::Utf8WithMark);

    BookList list;
    int result = 0;
    s_book = list.OpenBook(path.c_str(), &result);
    CPrintDlg* dialog = CPrintDlg::Instance();
    zvbench::CRecordingBookView* view = zvbench::LastRecordingView();
    if (s_book && view && dialog) {
      RECT client = {};
      GetClientRect(view->ViewWindow(), &client);
      s_book->GetFrame()->SetViewRect(client);
      PumpUntil([&] { return view->FirstPageShown(); }, 60000);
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
      peak = zvbench::CPeakMemory().TotalMiB();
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
