// Benchmark of what stays behind when documents are opened and closed: rounds of ten opens and
// closes through the reader's own view (test host: BookList, BookUI, the real frame and
// engines), each to its first page, TXT and PDF apart; after each round the process's
// committed private bytes (Wine gives no PrivateUsage) and the busy bytes and blocks of every
// heap of the process. The first round warms the caches that are meant to stay (theme, fonts,
// the background picture); the rounds after it should keep the figures flat.
// --program does the same in FolianVesp.exe as a user does it: each document handed over by a
// later start (its tab comes), then closed with Ctrl+W; the reader process's committed private
// bytes after each round.
// Run by hand: tools/run-benchmark.sh memory_bench [--kind txt|pdf] [--rounds n] [--sizes]
//              [--program] [--main] [--use] [--distinct] [--tabs] [--bytes n]
// --distinct takes ten new documents every round (each a book of its own: a new history entry,
// a new book record), as a user reading many books does; without it every round reopens the
// same ten.
// --main does the rounds in the reader's own main window in this process (ReaderUI from
// main.xml, its tabs, the command line's open road): the heap figures of the program's path.
// --tabs (with --program or --main) keeps the ten open as tabs and closes them all with
// Ctrl+Shift+W.
// --bytes n makes the TXT documents about n bytes long (200,000 unless given).
// --use reads each document a little before its close, as the soak did: the navigation panel
// on each of its pages (thumbnails, catalog, bookmarks), ten page turns, a search.
// --sizes lists the heap block sizes whose count grew over the measured rounds; --dump prints
// the bytes of the blocks that are new since the round before (a few of each size): what
// they hold names what made them.
#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/BookBiz.h"
#include "app/BookUI.h"
#include "app/ReaderUI.h"
#include "apptest/ReaderTestHost.h"
#include "ctl/BkTabControl.h"
#include "zvbench/ReaderProcess.h"
#include "zvtests/ProgramModules.h"

namespace {

using apptest::ReaderTestHost;

// The benchmark's own records live in a heap of their own, which the walk leaves out: they
// must not count as memory that stayed.
HANDLE BenchHeap() {
  static HANDLE heap = HeapCreate(0, 0, 0);
  return heap;
}

template <class T>
struct BenchAllocator {
  typedef T value_type;
  BenchAllocator() = default;
  template <class U>
  BenchAllocator(const BenchAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(HeapAlloc(BenchHeap(), 0, n * sizeof(T))); }
  void deallocate(T* p, size_t) { HeapFree(BenchHeap(), 0, p); }
  bool operator==(const BenchAllocator&) const { return true; }
  bool operator!=(const BenchAllocator&) const { return false; }
};

template <class K, class V>
using BenchMap = std::map<K, V, std::less<K>, BenchAllocator<std::pair<const K, V>>>;

struct Sample {
  double committedKiB = 0;
  double privateKiB = 0;  // committed private regions (VirtualQuery)
  long regions = 0;
  long threads = 0;
  long gdi = 0, user = 0, handles = 0;
  double heapKiB = 0;
  long blocks = 0;
  BenchMap<size_t, long> sizes;  // busy blocks by size
  struct Heap {
    double committedKiB = 0, busyKiB = 0, freeKiB = 0, largestFreeKiB = 0;
    long busy = 0, free = 0;
  };
  BenchMap<int, Heap> heaps;           // by their order in the process's list
  BenchMap<const void*, size_t> busy;  // --dump: every busy block
};
bool g_dump = false;

Sample Measure(bool sizes) {
  Sample s;
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (GetProcessMemoryInfo(GetCurrentProcess(),
                           reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters))
    s.committedKiB = counters.PagefileUsage / 1024.0;
  for (const BYTE* at = nullptr;;) {
    MEMORY_BASIC_INFORMATION info{};
    if (!VirtualQuery(at, &info, sizeof info)) break;
    if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) {
      s.privateKiB += info.RegionSize / 1024.0;
      ++s.regions;
    }
    const BYTE* next = static_cast<const BYTE*>(info.BaseAddress) + info.RegionSize;
    if (next <= at) break;
    at = next;
  }
  s.gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  s.user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  DWORD handles = 0;
  GetProcessHandleCount(GetCurrentProcess(), &handles);
  s.handles = static_cast<long>(handles);
  if (HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0)) {
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
      if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++s.threads;
    CloseHandle(snapshot);
  }
  HANDLE heaps[256];
  const DWORD count = GetProcessHeaps(256, heaps);
  for (DWORD i = 0; i < count && i < 256; ++i) {
    if (heaps[i] == BenchHeap() || !HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry{};
    Sample::Heap& h = s.heaps[static_cast<int>(i)];
    while (HeapWalk(heaps[i], &entry)) {
      if (entry.wFlags & PROCESS_HEAP_REGION)
        h.committedKiB += entry.Region.dwCommittedSize / 1024.0;
      if (!(entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)) {
        if (!(entry.wFlags & (PROCESS_HEAP_REGION | PROCESS_HEAP_UNCOMMITTED_RANGE))) {
          h.freeKiB += entry.cbData / 1024.0;
          ++h.free;
          if (entry.cbData / 1024.0 > h.largestFreeKiB) h.largestFreeKiB = entry.cbData / 1024.0;
        }
        continue;
      }
      h.busyKiB += entry.cbData / 1024.0;
      ++h.busy;
      s.heapKiB += entry.cbData / 1024.0;
      ++s.blocks;
      if (sizes) ++s.sizes[entry.cbData];
      if (g_dump) s.busy[entry.lpData] = entry.cbData;
    }
    HeapUnlock(heaps[i]);
  }
  return s;
}

// --dump: the blocks that are new since the round before, their bytes (a few of each size).
template <class Samples>
void DumpNewBlocks(const Samples& samples) {
  if (!g_dump || samples.size() < 2) return;
  const Sample& s = samples.back();
  BenchMap<size_t, int> shown;
  const Sample& before = samples[samples.size() - 2];
  for (const auto& block : s.busy) {
    if (before.busy.count(block.first) || ++shown[block.second] > 6) continue;
    std::printf("  new %u at %p:", static_cast<unsigned>(block.second), block.first);
    const unsigned char* b = static_cast<const unsigned char*>(block.first);
    for (size_t k = 0; k < block.second && k < 48; ++k) std::printf(" %02x", b[k]);
    std::printf("\n");
  }
}

double CommittedKiBOf(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  return GetProcessMemoryInfo(process, &counters, sizeof counters) ? counters.PagefileUsage / 1024.0
                                                                   : -1;
}

std::wstring TitleOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

void CtrlKey(WORD vk, bool shift = false) {
  std::vector<INPUT> inputs;
  auto add = [&](WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  };
  add(VK_CONTROL, false);
  if (shift) add(VK_SHIFT, false);
  add(vk, false);
  add(vk, true);
  if (shift) add(VK_SHIFT, true);
  add(VK_CONTROL, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

bool g_tabs = false;

// The rounds in FolianVesp.exe: each file handed over, its tab awaited, closed with Ctrl+W.
int RunInProgram(const std::function<std::vector<std::wstring>(int)>& roundFiles, int rounds) {
  const std::wstring program = apptest::ProgramFolder() + L"\\FolianVesp.exe";
  if (FindWindowW(nullptr, L"FolianVespTray")) {
    std::printf("a reader runs already: end it first\n");
    return 2;
  }
  zvbench::ReaderProcess reader = zvbench::StartReader(program, L"");
  HWND main = nullptr;
  apptest::PumpUntil([&] { return (main = zvbench::ReaderMainWindow(reader)) != nullptr; }, 60000);
  if (!main) {
    std::printf("no main window\n");
    return 1;
  }
  const std::wstring idle = TitleOf(main);
  std::vector<double> samples;
  std::printf("%6s %14s\n", "round", "committed KiB");
  for (int r = 0; r < rounds; ++r) {
    const std::vector<std::wstring> files = roundFiles(r);
    for (const std::wstring& file : files) {
      std::wstring stem = file.substr(file.find_last_of(L'\\') + 1);
      stem = stem.substr(0, stem.find_last_of(L'.'));
      zvbench::ReaderProcess later = zvbench::StartReader(program, file);
      WaitForSingleObject(later.process.Get(), 30000);
      if (!apptest::PumpUntil([&] { return TitleOf(main).find(stem) == 0; }, 30000)) {
        std::printf("%ls did not open\n", file.c_str());
        zvbench::EndReader(reader);
        return 1;
      }
      apptest::PumpFor(300);
      if (g_tabs) continue;
      for (int attempt = 0; attempt < 3 && TitleOf(main) != idle; ++attempt) {
        SetForegroundWindow(main);
        apptest::PumpFor(100);
        CtrlKey('W');
        apptest::PumpUntil([&] { return TitleOf(main) == idle; }, 5000);
      }
      if (TitleOf(main) != idle) {
        std::printf("%ls did not close\n", file.c_str());
        zvbench::EndReader(reader);
        return 1;
      }
    }
    for (int attempt = 0; g_tabs && attempt < 3 && TitleOf(main) != idle; ++attempt) {
      SetForegroundWindow(main);
      apptest::PumpFor(100);
      CtrlKey('W', true);
      apptest::PumpUntil([&] { return TitleOf(main) == idle; }, 10000);
    }
    if (TitleOf(main) != idle) {
      std::printf("the tabs did not close\n");
      zvbench::EndReader(reader);
      return 1;
    }
    apptest::PumpFor(1500);
    samples.push_back(CommittedKiBOf(reader.process.Get()));
    std::printf("%6d %14.0f\n", r + 1, samples.back());
  }
  zvbench::EndReader(reader);
  if (samples.size() < 3) return 0;
  const double opens = static_cast<double>((samples.size() - 2) * 10);
  const double growth = (samples.back() - samples[1]) / opens;
  std::printf("per open and close after round 2: %.1f KiB committed\n", growth);
  std::printf("memory_bench program_committed_kib_per_open=%.1f\n", growth);
  return 0;
}

// What a reader does with a document before closing it (--use).
void UseDocument(ReaderTestHost& host) {
  BookBiz* book = host.CurrentBook();
  BookUI* view = host.CurrentView();
  if (!book || !view) return;
  view->ToggleNavigation();
  for (int page : {0, 1, 2}) {
    book->ShowNavigationPage(page);
    apptest::PumpFor(300);
  }
  view->ToggleNavigation();
  for (int i = 0; i < 10; ++i) {
    view->NextPage();
    apptest::PumpFor(30);
  }
  if (IZQFrame* frame = book->GetFrame()) {
    int start[2] = {0, 0};
    frame->Find(L"的", start);
    apptest::PumpFor(300);
    frame->FindNext();
    apptest::PumpFor(100);
    frame->EndFind();
  }
}

// The rounds in the reader's main window of this process: the command line's open road, the
// tab closed (each at once, or all at the end with --tabs).
int RunInMainWindow(const std::function<std::vector<std::wstring>(int)>& roundFiles, int rounds,
                    bool sizes);

// Lets the engines' background work (the split, thumbnails, renders) end and the views' timers
// run out before a measurement.
void Settle() { apptest::PumpFor(1500); }

}  // namespace

int main(int argc, char** argv) {
  std::string kind = "txt";
  int rounds = 6;
  bool sizes = false, inProgram = false, inMain = false, use = false, distinct = false;
  unsigned long long bytes = 200000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--distinct") == 0) distinct = true;
    if (std::strcmp(argv[i], "--tabs") == 0) g_tabs = true;
    if (std::strcmp(argv[i], "--main") == 0) inMain = true;
    if (std::strcmp(argv[i], "--bytes") == 0 && i + 1 < argc) bytes = std::atoll(argv[++i]);
    if (std::strcmp(argv[i], "--dump") == 0) g_dump = true;
    if (std::strcmp(argv[i], "--use") == 0) use = true;
    if (std::strcmp(argv[i], "--program") == 0) inProgram = true;
    if (std::strcmp(argv[i], "--kind") == 0 && i + 1 < argc) kind = argv[++i];
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::atoi(argv[++i]);
    if (std::strcmp(argv[i], "--sizes") == 0) sizes = true;
  }
  apptest::ReaderTestSession session;
  if (!session.Problem().empty()) {
    std::printf("start-up incomplete: %ls\n", session.Problem().c_str());
    return 1;
  }
  if (kind == "pdf" && !RegisterProgramModules({L"ZQPdfVesp.dll"})) {
    std::printf("ZQPdfVesp.dll does not register\n");
    return 1;
  }
  // The ten documents of a round: the same ten every round unless --distinct.
  const auto roundFiles = [&](int round) {
    std::vector<std::wstring> files;
    const int set = distinct ? round : 0;
    for (int i = 0; i < 10; ++i) {
      const std::wstring name = L"memory-" + std::to_wstring(set) + L"-" + std::to_wstring(i);
      if (kind == "pdf") {
        // The sample with a comment of its own at its end: another book each time.
        const std::wstring copy = session.ScratchFile((name + L".pdf").c_str());
        CopyFileW((apptest::ProgramFolder() + L"\\data\\sample.pdf").c_str(), copy.c_str(), FALSE);
        if (FILE* f = _wfopen(copy.c_str(), L"ab")) {
          std::fprintf(f, "\n%% memory_bench %d %d\n", set, i);
          std::fclose(f);
        }
        files.push_back(copy);
      } else {
        // The same text with a last line of its own: another book, no new characters.
        const std::wstring path = apptest::WriteNovel((name + L".txt").c_str(), bytes,
                                                      apptest::BookEncoding::Utf8, 100 + i);
        if (FILE* f = _wfopen(path.c_str(), L"ab")) {
          std::fprintf(f, "\r\n%d %d\r\n", set, i);
          std::fclose(f);
        }
        files.push_back(path);
      }
    }
    return files;
  };
  if (inProgram) return RunInProgram(roundFiles, rounds);
  if (inMain) return RunInMainWindow(roundFiles, rounds, sizes);
  ReaderTestHost host;
  if (!host.Create(1000, 660)) {
    std::printf("main.xml does not build\n");
    return 1;
  }
  std::printf("%s: %d rounds of 10 opens and closes%s\n", kind.c_str(), rounds,
              distinct ? ", new documents each round" : "");
  std::printf("%6s %14s %12s %10s\n", "round", "committed KiB", "heap KiB", "blocks");
  std::vector<Sample, BenchAllocator<Sample>> samples;
  for (int r = 0; r < rounds; ++r) {
    const std::vector<std::wstring> files = roundFiles(r);
    for (const std::wstring& file : files) {
      int result = 0;
      if (!host.Open(file, &result)) {
        std::printf("the open of %ls answers %d\n", file.c_str(), result);
        return 1;
      }
      host.WaitForFirstPage(20000);
      apptest::PumpFor(100);
      if (use) UseDocument(host);
      host.CloseCurrent();
    }
    Settle();
    samples.push_back(Measure(sizes));
    const Sample& s = samples.back();
    std::printf("%6d %14.0f %12.0f %10ld\n", r + 1, s.committedKiB, s.heapKiB, s.blocks);
    DumpNewBlocks(samples);
  }
  if (samples.size() < 3) return 0;
  // After the warm-up round: the growth per open and close.
  const Sample& first = samples[1];
  const Sample& last = samples.back();
  const double opens = static_cast<double>((samples.size() - 2) * 10);
  const double committed = (last.committedKiB - first.committedKiB) / opens;
  const double heap = (last.heapKiB - first.heapKiB) / opens;
  const double blocks = (last.blocks - first.blocks) / opens;
  std::printf("per open and close after round 2: %.1f KiB committed, %.1f KiB heap, %.1f blocks\n",
              committed, heap, blocks);
  if (sizes) {
    std::printf("block sizes that grew (size: blocks more):\n");
    for (const auto& entry : last.sizes) {
      auto before = first.sizes.find(entry.first);
      const long grown = entry.second - (before == first.sizes.end() ? 0 : before->second);
      if (grown >= static_cast<long>(opens / 2))
        std::printf("  %u: %ld\n", static_cast<unsigned>(entry.first), grown);
    }
  }
  std::printf("memory_bench %s_committed_kib_per_open=%.1f %s_heap_kib_per_open=%.1f\n",
              kind.c_str(), committed, kind.c_str(), heap);
  return 0;
}

namespace {

int HeapIndexOf(HANDLE heap) {
  HANDLE heaps[256];
  const DWORD count = GetProcessHeaps(256, heaps);
  for (DWORD i = 0; i < count && i < 256; ++i)
    if (heaps[i] == heap) return static_cast<int>(i);
  return -1;
}
int ProcessHeapIndex() { return HeapIndexOf(GetProcessHeap()); }
int CrtHeapIndex() { return HeapIndexOf(reinterpret_cast<HANDLE>(_get_heap_handle())); }

void Report(const std::vector<Sample, BenchAllocator<Sample>>& samples, bool sizes) {
  if (samples.size() < 3) return;
  const Sample& first = samples[1];
  const Sample& last = samples.back();
  for (const auto& h : last.heaps) {
    auto before = first.heaps.find(h.first);
    const Sample::Heap was = before == first.heaps.end() ? Sample::Heap() : before->second;
    std::printf(
        "heap %d%s: committed %.0f -> %.0f KiB, busy %.0f -> %.0f KiB (%ld -> %ld), free %.0f "
        "-> %.0f KiB (%ld -> %ld, largest %.0f -> %.0f)\n",
        h.first,
        h.first == ProcessHeapIndex() ? " (process heap)"
        : h.first == CrtHeapIndex()   ? " (C run-time heap)"
                                      : "",
        was.committedKiB, h.second.committedKiB, was.busyKiB, h.second.busyKiB, was.busy,
        h.second.busy, was.freeKiB, h.second.freeKiB, was.free, h.second.free, was.largestFreeKiB,
        h.second.largestFreeKiB);
  }
  const double opens = static_cast<double>((samples.size() - 2) * 10);
  std::printf("per open and close after round 2: %.1f KiB committed, %.1f KiB heap, %.1f blocks\n",
              (last.committedKiB - first.committedKiB) / opens,
              (last.heapKiB - first.heapKiB) / opens, (last.blocks - first.blocks) / opens);
  if (!sizes) return;
  std::printf("block sizes that grew (size: blocks more):\n");
  for (const auto& entry : last.sizes) {
    auto before = first.sizes.find(entry.first);
    const long grown = entry.second - (before == first.sizes.end() ? 0 : before->second);
    if (grown >= static_cast<long>(opens / 2))
      std::printf("  %u: %ld\n", static_cast<unsigned>(entry.first), grown);
  }
}

int RunInMainWindow(const std::function<std::vector<std::wstring>(int)>& roundFiles, int rounds,
                    bool sizes) {
  ReaderUI ui;
  if (!ui.CreateFromXml(ReaderUI::kLayout, nullptr)) {
    std::printf("main.xml does not build\n");
    return 1;
  }
  ShowWindow(ui.m_hWnd, SW_SHOWNOACTIVATE);
  std::printf("%6s %14s %12s %10s\n", "round", "committed KiB", "heap KiB", "blocks");
  std::vector<Sample, BenchAllocator<Sample>> samples;
  const auto tabs = [&] { return ui.GetTabStrip() ? ui.GetTabStrip()->GetItemCount() : 0; };
  for (int r = 0; r < rounds; ++r) {
    for (const std::wstring& file : roundFiles(r)) {
      const int result = ui.OpenCommandLine((L"\"" + file + L"\"").c_str());
      if (result != ZQ_OPEN_OK) {
        std::printf("the open of %ls answers %d\n", file.c_str(), result);
        return 1;
      }
      apptest::PumpFor(400);
      if (!g_tabs) ui.CloseCurrentTab();
    }
    if (g_tabs) ui.CloseAllTabs();
    if (tabs() != 0) {
      std::printf("tabs left open: %d\n", tabs());
      return 1;
    }
    Settle();
    samples.push_back(Measure(sizes));
    const Sample& s = samples.back();
    std::printf(
        "%6d %14.0f %12.0f %10ld   private %.0f KiB in %ld regions, %ld threads, "
        "%ld GDI, %ld USER, %ld handles\n",
        r + 1, s.committedKiB, s.heapKiB, s.blocks, s.privateKiB, s.regions, s.threads, s.gdi,
        s.user, s.handles);
    DumpNewBlocks(samples);
  }
  Report(samples, sizes);
  ::DestroyWindow(ui.m_hWnd);
  return 0;
}

}  // namespace
