// Benchmark (not a test): one page turn of the single-page view through the layer. For each
// turn the three page slots get new lines (as ShowPage writes them), the layout runs (the
// first offset read), and the window's picture is painted into a memory DC of its size.
// Prints the time of each step, averaged over the turns, and the slowest turn.
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "TestSupport.h"
#include "TextLineRule.h"

namespace {

double Now() {
  static LARGE_INTEGER f = [] {
    LARGE_INTEGER q;
    ::QueryPerformanceFrequency(&q);
    return q;
  }();
  LARGE_INTEGER c;
  ::QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

}  // namespace

int main() {
  const int kWidth = 800, kHeight = 1035, kSlots = 3, kTurns = 60;
  pvtest::ViewWindow view(kWidth, kHeight);
  if (!view.Load(pvtest::TemplateFolder() + L"\\temp.htm")) {
    std::printf("template not found\n");
    return 1;
  }
  auto& doc = view.Doc();
  auto posDiv = view.Id(L"posDiv");
  std::vector<pv::ElementPtr> contents;
  for (int n = 1; n <= kSlots; ++n) {
    if (n > 1) {
      auto sep = doc.CreateElement(L"div");
      posDiv->AppendChild(sep);
      sep->Style().SetCssText(L"background-color:#808080;width:760px;overflow:hidden;height:3px");
    }
    auto bg = doc.CreateElement(L"div"), div = doc.CreateElement(L"div");
    auto text = doc.CreateElement(L"div"), label = doc.CreateElement(L"div");
    text->SetId((L"DivContent" + std::to_wstring(n)).c_str());
    div->AppendChild(text);
    div->AppendChild(label);
    bg->AppendChild(div);
    posDiv->AppendChild(bg);
    bg->Style().SetCssText(L"background-color:#fffbf0;width:760px;height:1035px");
    div->Style().SetCssText(L"text-align:left;width:630px;HEIGHT:1024px;padding:40px 65px 0 65px;");
    text->Style().SetCssText(L"width:630px;HEIGHT:950px;");
    label->Style().SetCssText(L"width:630px;text-align:right;font-size:12px;line-height:16px");
    contents.push_back(text);
  }
  pvtest::StateTextFont(view.Id(L"content")->Style(), 14);
  std::wstring book;
  for (int i = 0; i < 12; ++i) book += pvtest::SampleText();
  std::vector<int> ends = pvtest::SplitLines(book, 630, 14, ZQ_TEXT_DEFAULT_FACE);
  const int perPage = 931 / TextLineHeightForFontSize(14);
  const int pages = static_cast<int>(ends.size()) / perPage;
  auto lineText = [&](int index) {
    int start = index == 0 ? 0 : ends[static_cast<size_t>(index - 1)] + 1;
    int end = ends[static_cast<size_t>(index)];
    return book.substr(static_cast<size_t>(start), static_cast<size_t>(end - start + 1));
  };
  pvtest::Canvas canvas(kWidth, kHeight);
  double write = 0, layout = 0, paint = 0, worst = 0;
  for (int turn = 0; turn <= kTurns; ++turn) {
    int page = turn % (pages - kSlots);
    double t0 = Now();
    for (int s = 0; s < kSlots; ++s) {
      const auto& container = contents[static_cast<size_t>(s)];
      for (int i = 0; i < perPage; ++i) {
        std::wstring id = pvtest::W(container->GetId()) + std::to_wstring(i);
        pv::ElementPtr div = doc.GetElementById(id.c_str());
        if (!div) {
          div = doc.CreateElement(L"div");
          div->SetId(id.c_str());
          container->AppendChild(div);
        }
        div->SetInnerText(lineText((page + s) * perPage + i).c_str());
      }
    }
    double t1 = Now();
    int h = contents[0]->GetOffsetHeight();
    double t2 = Now();
    view.View().Render(canvas.Dc(), RECT{0, 0, kWidth, kHeight});
    ::GdiFlush();
    double t3 = Now();
    if (h <= 0) return 1;
    if (turn == 0) continue;  // the first turn also makes the line divs and fonts
    write += t1 - t0;
    layout += t2 - t1;
    paint += t3 - t2;
    worst = std::max(worst, t3 - t0);
  }
  std::printf("page turn, %d slots of %d lines, %d turns (ms per turn):\n", kSlots, perPage, kTurns);
  std::printf("  write lines %.2f  layout %.2f  paint %.2f  total %.2f  slowest %.2f\n",
              write / kTurns, layout / kTurns, paint / kTurns, (write + layout + paint) / kTurns, worst);
  return 0;
}
