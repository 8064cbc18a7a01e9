// Benchmark of the navigation panel over the real frame and text engine: the catalog of a
// generated 100 MiB book with about 3,000 headings, from the tab shown to the tree painted,
// cold (first build) and warm (rebuilt with refresh); keeping the catalog's selection in step
// with the reading position over 1,000 page moves (the chapter timer's turn: find, select,
// scroll into view and paint; the engine's own page turn is not in the step); the peak
// private memory of this process and of the split programs. The panel is the installed
// theme's tab page in a dialog of its own. Run by hand: tools/run-benchmark.sh navigation_bench
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ZQDocTypes.h"
#include "app/BookBiz.h"
#include "app/BookList.h"
#include "app/BookNavgtBiz.h"
#include "app/BookNavgtUI.h"
#include "app/ReaderPaths.h"
#include "app/SettingBiz.h"
#include "ctl/BkTree.h"
#include "ctl/ControlLayer.h"
#include "dialog/BkDialog.h"
#include "glint/Theme.h"
#include "kit/Handles.h"
#include "zvbench/BenchClock.h"
#include "zvbench/BenchSession.h"
#include "zvbench/ReaderMemory.h"
#include "zvbench/RecordingBookView.h"

namespace {

using zvbench::Now;
using zvbench::Pump;
using zvbench::Spread;

void CopyFolder(const std::wstring& from, const std::wstring& to) {
  CreateDirectoryW(to.c_str(), nullptr);
  WIN32_FIND_DATAW data{};
  kit::CFindHandle find(FindFirstFileW((from + L"\\*").c_str(), &data));
  if (!find) return;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) CopyFolder(from + L"\\" + name, to + L"\\" + name);
    else CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE);
  } while (FindNextFileW(find.Get(), &data));
}

const char kHost[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<div class=\"dialog.frame\" width=\"300\" height=\"720\" title=\"bench\">"
                     "<file pos=\"1,1,-1,-1\" src=\"book_page.xml\"/></div>";

}  // namespace

int main() {
  zvbench::CBenchSession session(L"navigation_bench");
  if (!session.Ready()) return 1;
  const std::wstring program = session.Program();
  // The installed theme with a host layout of the bench's own beside it.
  const std::wstring themes = zvbench::TempPath(L"navigation_bench_themes");
  CopyFolder(program + L"\\themes", themes);
  {
    kit::CFileHandle f(CreateFileW((themes + L"\\default\\navgt_bench.xml").c_str(), GENERIC_WRITE,
                                   0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    if (f) WriteFile(f.Get(), kHost, sizeof(kHost) - 1, &written, nullptr);
  }
  Glint::LoadGlintTheme(themes, L"default");
  if (StartControlLayer(themes + L"\\default") != 1) {
    std::printf("the theme cannot be loaded\n");
    return 1;
  }
  CBkDialog dialog;
  HWND host = dialog.CreateFromXml(L"navgt_bench.xml", nullptr);
  CBkWnd* container = dialog.FindChildById(10100);
  if (!host || !container) {
    std::printf("the panel's layout cannot be built\n");
    return 1;
  }
  dialog.FindChildById(10110)->SetVisible(FALSE, TRUE);
  container->SetVisible(TRUE, TRUE);
  ShowWindow(host, SW_SHOWNOACTIVATE);
  zvbench::UseRecordingViews(L"navigation_bench", RECT{320, 0, 1320, 720});

  const std::wstring path = zvbench::WriteNovel(zvbench::TempPath(L"navigation_bench_100m.txt"),
                                                104857600, zvbench::BookEncoding::Gbk, 3000);
  if (path.empty()) {
    std::printf("no GBK conversion on this system\n");
    return 1;
  }
  double catalogCold = -1, catalogWarm = -1, peak = 0;
  Spread step;
  size_t headings = 0;
  {
    BookList list;
    list.SetMainWindow(host);
    int result = 0;
    BookBiz* book = list.OpenBook(path.c_str(), &result);
    zvbench::CRecordingBookView* view = zvbench::LastRecordingView();
    if (!book || !view || !book->GetNavigation()) {
      std::printf("the book does not open (%d)\n", result);
      return 1;
    }
    RECT client = {};
    GetClientRect(view->ViewWindow(), &client);
    book->GetFrame()->SetViewRect(client);
    const double t0 = Now();
    // The headings are found while the pages are split: wait for both.
    auto chaptersReady = [&] {
      CZVPtr<IZVTree> tree;
      CZVPtr<IZVInterface> root;
      return SUCCEEDED(book->GetFrame()->GetChapterList(tree.Receive())) && tree &&
             SUCCEEDED(tree->GetRoot(root.Receive())) && root;
    };
    while ((!view->FirstPageShown() || !chaptersReady() || book->GetPageCount() < 2) && Now() - t0 < 120000) {
      Pump();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    BookNavgtBiz* holder = book->GetNavigation();
    holder->GetUI()->Attach(container);
    CTreeBody* body = holder->GetUI()->CatalogTree()->GetBody();

    double s = Now();
    book->ShowNavigationPage(1);
    RedrawWindow(host, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    catalogCold = Now() - s;
    headings = body->Roots().size();
    s = Now();
    holder->LoadCatalog(L"", 1);
    RedrawWindow(host, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    catalogWarm = Now() - s;

    // Where a rebuild and a step spend their time.
    {
      BookNavgtUI* ui = holder->GetUI();
      CZVPtr<IZVTree> tree;
      CZVPtr<IZVInterface> root;
      book->GetFrame()->GetChapterList(tree.Receive());
      tree->GetRoot(root.Receive());
      double a = Now();
      ui->ClearCatalog();
      double b = Now();
      ui->AddCatalogNodes(tree.p, root.p);
      double c = Now();
      CBkTree::Relayout(ui->CatalogTree());
      double d = Now();
      RedrawWindow(host, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      double e = Now();
      ui->SelectCatalogNode(L"1500");
      double f = Now();
      RedrawWindow(host, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
      double g = Now();
      std::printf("parts (ms): clear %.1f, nodes %.1f, relayout %.1f, paint %.1f; select %.2f, "
                  "paint %.2f\n", b - a, c - b, d - c, e - d, f - e, g - f);
    }
    // 1,000 moves through the book; after each the timer's turn follows the reported chapter.
    std::vector<double> steps;
    const int pages = book->GetPageCount();
    for (int i = 0; i < 1000; ++i) {
      book->GotoPage(1 + static_cast<int>(static_cast<long long>(i) * (pages - 1) / 999));
      Pump();
      const double a = Now();
      book->OnChapterTimer();
      RedrawWindow(host, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
      steps.push_back(Now() - a);
    }
    step = zvbench::SpreadOf(steps);
    peak = zvbench::CPeakMemory().TotalMiB();
    list.CloseAll();
  }
  DeleteFileW(path.c_str());
  DestroyWindow(host);
  ShutdownControlLayer();

  std::printf("%-10s %10s %12s %12s %12s %12s %10s\n", "book", "headings", "catalog ms",
              "rebuild ms", "step med", "step max", "peak MiB");
  std::printf("%-10s %10u %12.1f %12.1f %12.3f %12.3f %10.1f\n", "100 MiB",
              static_cast<unsigned>(headings), catalogCold, catalogWarm, step.median, step.slowest,
              peak);
  std::printf("targets: catalog under 200 ms; a step under 1 ms\n");
  std::printf("navigation_bench headings=%u catalog_ms=%.1f catalog_rebuild_ms=%.1f "
              "step_median_ms=%.3f step_max_ms=%.3f peak_mib=%.1f\n",
              static_cast<unsigned>(headings), catalogCold, catalogWarm, step.median, step.slowest,
              peak);
  return 0;
}
