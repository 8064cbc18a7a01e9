// pdf_band_bench: page 1 of each file at 100 % drawn whole by the engine's renderer against the
// same page drawn in 2 and 4 bands by band workers (render/BandWorkers.h), as the page worker
// would draw them: the wall time of the whole render call, request to joined picture. Each
// kind is drawn once first (the band workers open their copies then), then three rounds of
// all kinds in turn; the median of the three. Also the first band alone (64 rows), which is
// what interpreting the page costs a band. Last line: name=value pairs.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PDFDoc.h"
#include "library/PdfFile.h"
#include "library/PdfLibrary.h"
#include "render/BandWorkers.h"
#include "render/PageRenderer.h"
#include "zvbench/BenchClock.h"
#include "zvtests/ProgramModules.h"

namespace {

using namespace pdfengine;

constexpr int kRounds = 3;

struct File {
  const char* name;
  std::wstring path;
};

RenderRequest WholePage(PDFDoc* doc) {
  RenderRequest r;
  r.page = 0;
  r.zoom = 100;
  const bool across = (doc->getPageRotate(1) % 180) != 0;
  const double w = doc->getPageCropWidth(1), h = doc->getPageCropHeight(1);
  r.slice = RECT{0, 0, PixelsFor(across ? h : w, 100), PixelsFor(across ? w : h, 100)};
  return r;
}

// The folder of this program (the build's tests folder).
std::wstring TestsFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring self(path, n);
  return self.substr(0, self.find_last_of(L"\\/"));
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string LoadAverage() {
  FILE* f = _wfopen(L"Z:\\proc\\loadavg", L"rb");
  if (!f) return "-";
  char text[64] = {};
  const size_t n = std::fread(text, 1, sizeof(text) - 1, f);
  std::fclose(f);
  std::string load(text, n);
  size_t end = 0;
  for (int fields = 0; fields < 3 && end != std::string::npos; ++fields)
    end = load.find(' ', end + (fields ? 1 : 0));
  return load.substr(0, end);
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  RegisterProgramModules({});  // the component base: the library's data folder is beside it
  if (!EnsureLibrary()) {
    std::printf("the PDF library cannot be set up\n");
    return 1;
  }
  const std::wstring tests = TestsFolder();
  const std::vector<File> files = {
      {"map", tests + L"\\pdf-bench\\heavy\\map.pdf"},
      {"text", tests + L"\\pdf-bench\\heavy\\text.pdf"},
      {"images", tests + L"\\pdf-bench\\heavy\\images.pdf"},
      {"shading", tests + L"\\pdf-bench\\heavy\\shading.pdf"},
      {"cover", tests + L"\\pdf-bench\\heavy\\cover.pdf"},
      {"datasheet", tests + L"\\pdf-bench\\heavy\\datasheet.pdf"},
      {"poster", tests + L"\\pdf-bench\\heavy\\poster.pdf"},
      {"office", tests + L"\\pdf-bench\\heavy\\office.pdf"},
      {"vector", tests + L"\\pdf-bench\\heavy\\vector.pdf"},
      {"sample", ProgramFile(L"data\\sample.pdf")},
      {"book500", tests + L"\\pdf-bench\\book-500.pdf"},
      {"pages", tests + L"\\pdf-fixtures\\pages.pdf"},
  };
  const std::string loadBefore = LoadAverage();
  const std::function<bool()> never = [] { return false; };
  std::string pairs;
  std::printf("%-8s %10s %10s %10s %10s %8s %8s\n", "page", "one draw", "2 bands", "4 bands",
              "64 rows", "x 2", "x 4");
  for (const File& file : files) {
    const PdfSource source = ReadPdfSource(file.path);
    OpenedPdf opened = OpenPdf(source, nullptr);
    if (opened.status != OpenStatus::kOk) {
      std::printf("%-8s cannot be opened\n", file.name);
      continue;
    }
    const RenderRequest request = WholePage(opened.doc.get());
    PageRenderer own(std::move(opened.doc));
    BandWorkers two(OpenLater(source), 1);
    BandWorkers four(OpenLater(source), 3);
    std::vector<double> times[4];
    bool same = true;
    for (int round = -1; round < kRounds; ++round) {
      double t0 = zvbench::Now();
      RenderResultPtr one = own.Render(request, never, 0);
      double t1 = zvbench::Now();
      RenderResultPtr in2 = two.Render(own, request, never, 0);
      double t2 = zvbench::Now();
      RenderResultPtr in4 = four.Render(own, request, never, 0);
      double t3 = zvbench::Now();
      RenderResultPtr band = own.RenderRows(request, 0, BandWorkers::kMinBandRows, never, 0);
      double t4 = zvbench::Now();
      if (!one || !in2 || !in4 || one->outcome != RenderOutcome::kDone ||
          in2->outcome != RenderOutcome::kDone || in4->outcome != RenderOutcome::kDone) {
        same = false;
        break;
      }
      if (round < 0) continue;
      times[0].push_back(t1 - t0);
      times[1].push_back(t2 - t1);
      times[2].push_back(t3 - t2);
      times[3].push_back(t4 - t3);
    }
    if (!same) {
      std::printf("%-8s a draw failed\n", file.name);
      continue;
    }
    const double m[4] = {Median(times[0]), Median(times[1]), Median(times[2]), Median(times[3])};
    std::printf("%-8s %10.1f %10.1f %10.1f %10.1f %8.2f %8.2f\n", file.name, m[0], m[1], m[2],
                m[3], m[0] / m[1], m[0] / m[2]);
    char pair[256];
    std::snprintf(pair, sizeof pair, " %s_one_ms=%.1f %s_two_ms=%.1f %s_four_ms=%.1f", file.name,
                  m[0], file.name, m[1], file.name, m[2]);
    pairs += pair;
  }
  std::printf("load %s -> %s\n", loadBefore.c_str(), LoadAverage().c_str());
  std::printf("pdf_band_bench%s\n", pairs.c_str());
  return 0;
}
