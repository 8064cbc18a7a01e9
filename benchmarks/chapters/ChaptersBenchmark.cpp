// Measures chapter-heading detection on generated novels: the time of one detection and the
// memory the process holds at its peak while detecting.
//   txtchapters_bench [size in MiB ...] [--repeat N]      (default: 100 10, 5 runs each)

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "txtchapters/ChapterExtractor.h"
#include "txtchapters/ExtractData.h"
#include "zvtextgen/NovelText.h"

// Heap bytes in use, counted by the program's own operator new, for the detector's own peak.
// Blocks are measured with _msize, so that blocks the C++ runtime DLL allocated and this
// program frees (or the reverse) still balance on the same C runtime heap.
namespace {
// Live bytes rise in CountedAlloc and fall in CountedFree; the peak only climbs until Measure
// resets it to the live level before a run. Both are atomic because MemoryWatch has a second
// thread running beside the detection.
std::atomic<long long> g_heapLive{0};
std::atomic<long long> g_heapPeak{0};

void* CountedAlloc(size_t size) {
    // malloc may return null for a zero size, which would look like a failure here, so one byte is
    // asked for instead.
    void* block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    // fetch_add returns the total before the addition, so the block's size is added again to get
    // the total this allocation itself produced.
    const long long live = g_heapLive.fetch_add(static_cast<long long>(_msize(block))) +
                           static_cast<long long>(_msize(block));
    long long peak = g_heapPeak.load();
    // A failed exchange loads the current peak into peak, so the loop ends either when this thread
    // has stored its value or when another has stored one at least as high. With live 500 and peak
    // 400 it stores 500, unless 600 got there first.
    while (live > peak && !g_heapPeak.compare_exchange_weak(peak, live)) {
    }
    return block;
}

void CountedFree(void* p) {
    if (!p) return;
    // The size has to be read before free, while the block is still valid.
    g_heapLive.fetch_sub(static_cast<long long>(_msize(p)));
    std::free(p);
}
}  // namespace

void* operator new(size_t size) { return CountedAlloc(size); }
void* operator new[](size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
// The size passed in is ignored: CountedFree must subtract the same _msize figure that
// CountedAlloc added, which can be larger than the size requested.
void operator delete(void* p, size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, size_t) noexcept { CountedFree(p); }

namespace {

double NowMs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Multiplying by 1000 as a double first keeps fractions of a millisecond: 25,000 ticks at
    // 10,000,000 per second give 2.5.
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct MemorySample {
    size_t privateBytes = 0;
    size_t workingSet = 0;
};

// If the query fails, both values stay 0, which Record's maximum then ignores.
MemorySample SampleMemory() {
    PROCESS_MEMORY_COUNTERS counters;
    std::memset(&counters, 0, sizeof counters);
    counters.cb = sizeof counters;
    MemorySample s;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
        s.privateBytes = counters.PagefileUsage;
        s.workingSet = counters.WorkingSetSize;
    }
    return s;
}

// Polls the process's memory while a detection runs and keeps the highest values seen.
class MemoryWatch {
public:
    // The peak starts at the level on construction, so it can't end below that even if the
    // detection finishes before the thread's first poll.
    MemoryWatch() : m_peak(SampleMemory()) {
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                Record(SampleMemory());
                // Peaks that come and go between two polls are missed; the heap counters, updated
                // at each allocation, don't have that gap.
                Sleep(1);
            }
        });
    }
    ~MemoryWatch() { Stop(); }
    // Can be called more than once: after the first join the thread is no longer joinable, and
    // later calls, the destructor's included, just return the stored peak. The destructor needs it
    // because destroying a joinable std::thread ends the program.
    MemorySample Stop() {
        if (m_thread.joinable()) {
            m_stop.store(true);
            m_thread.join();
            Record(SampleMemory());
        }
        return m_peak;
    }

private:
    void Record(const MemorySample& s) {
        m_peak.privateBytes = std::max(m_peak.privateBytes, s.privateBytes);
        m_peak.workingSet = std::max(m_peak.workingSet, s.workingSet);
    }

    // Needs no lock: the polling thread alone writes it until the join, and Stop touches it only
    // afterwards.
    MemorySample m_peak;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Times are in milliseconds and memory in bytes until printed. The private and working set peaks
// cover all runs of one size together, and found comes from the last run.
struct Result {
    unsigned mib = 0;
    size_t chars = 0;
    size_t written = 0;
    size_t found = 0;
    double generateMs = 0;
    double firstMs = 0;
    double bestMs = 0;
    double medianMs = 0;
    size_t basePrivate = 0;
    size_t peakPrivate = 0;
    size_t baseWorkingSet = 0;
    size_t peakWorkingSet = 0;
    size_t heapPeak = 0;
};

Result Measure(unsigned mib, int repeat) {
    Result r;
    r.mib = mib;
    zvtextgen::Options options;
    // Widened before multiplying, since 4096 MiB is already 2^32 bytes and would wrap to 0 in 32
    // bits.
    options.targetBytes = static_cast<uint64_t>(mib) * 1024 * 1024;
    options.chaptersPerVolume = 100;
    double t0 = NowMs();
    zvtextgen::Book book = zvtextgen::Generate(options);
    r.generateMs = NowMs() - t0;
    r.chars = book.text.size();
    for (const zvtextgen::Heading& h : book.headings) {
        // Volume lines, one per 100 chapters here, are left out of the count; preface, chapter and
        // afterword headings are in it.
        if (h.kind != zvtextgen::HeadingKind::Volume) ++r.written;
    }
    book.headings.clear();
    // clear alone keeps the capacity, so the shrink asks for the memory back before the base level
    // is sampled.
    book.headings.shrink_to_fit();
    book.decoyLines.clear();
    book.decoyLines.shrink_to_fit();

    // Taken with the text already in memory, so the difference from the peak leaves the text out.
    const MemorySample base = SampleMemory();
    r.basePrivate = base.privateBytes;
    r.baseWorkingSet = base.workingSet;
    std::vector<double> times;
    MemoryWatch watch;
    for (int i = 0; i < repeat; ++i) {
        // Declared inside the loop so that each run starts with empty results and the previous
        // run's are freed before heapBefore is read.
        std::vector<uint32_t> offsets;
        std::vector<std::wstring> titles;
        const long long heapBefore = g_heapLive.load();
        // Restarting the peak at the live level makes it belong to this run: 200 MiB before and a
        // peak of 203 MiB count as 3 MiB.
        g_heapPeak.store(heapBefore);
        t0 = NowMs();
        const bool ok = CChapterExtractor().Extract(book.text.data(), book.text.size(), offsets, titles);
        times.push_back(NowMs() - t0);
        r.heapPeak = std::max(r.heapPeak, static_cast<size_t>(std::max(0LL, g_heapPeak.load() - heapBefore)));
        if (!ok) std::printf("detection failed on %u MiB\n", mib);
        r.found = offsets.size();
    }
    const MemorySample peak = watch.Stop();
    r.peakPrivate = peak.privateBytes;
    r.peakWorkingSet = peak.workingSet;
    // Must be read before the sort, which loses the order of the runs. The list isn't empty
    // because main keeps repeat at 1 or more.
    r.firstMs = times.front();
    std::sort(times.begin(), times.end());
    r.bestMs = times.front();
    // For 5 runs this is the third fastest; for an even number it is the upper of the two middle
    // values, index 2 of 4.
    r.medianMs = times[times.size() / 2];
    return r;
}

double KiB(size_t bytes) { return bytes / 1024.0; }

}  // namespace

int main(int argc, char** argv) {
    std::vector<unsigned> sizes;
    int repeat = 5;
    for (int i = 1; i < argc; ++i) {
        // The value is consumed here, so it isn't taken for a size as well. A --repeat with
        // nothing after it falls through to atoi, gives 0 and is ignored.
        if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else if (std::atoi(argv[i]) > 0) {
            sizes.push_back(static_cast<unsigned>(std::atoi(argv[i])));
        }
    }
    if (sizes.empty()) sizes = {100, 10};

    const double t0 = NowMs();
    // Built ahead of the measurements so that this one-time cost isn't charged to the first run of
    // the first size.
    CExtractData::Instance();
    const double tablesMs = NowMs() - t0;

    std::vector<Result> results;
    for (unsigned mib : sizes) results.push_back(Measure(mib, repeat));

    std::printf("Chapter-heading detection on generated books (GBK size; %d runs each)\n", repeat);
    std::printf("character tables built once in %.2f ms\n\n", tablesMs);
    std::printf("%6s %11s %9s %9s %9s %9s %9s %13s %13s %11s\n", "MiB", "characters", "headings",
                "written", "first ms", "best ms", "median ms", "private KiB", "+ detecting", "heap KiB");
    for (const Result& r : results) {
        // The min keeps the unsigned subtraction from wrapping when the peak is below the base;
        // the result is then 0.
        std::printf("%6u %11u %9u %9u %9.1f %9.1f %9.1f %13.0f %13.0f %11.0f\n", r.mib,
                    static_cast<unsigned>(r.chars), static_cast<unsigned>(r.found),
                    static_cast<unsigned>(r.written), r.firstMs, r.bestMs, r.medianMs,
                    KiB(r.peakPrivate), KiB(r.peakPrivate - std::min(r.peakPrivate, r.basePrivate)),
                    KiB(r.heapPeak));
    }
    std::printf("\n(private KiB: peak private bytes of the process while detecting, the text "
                "included; + detecting: above the level before; heap KiB: the detector's own "
                "peak heap)\n");

    // The size is part of each key, as in mib100_ms, which carries the first run's time and not
    // the best.
    std::printf("RESULT txtchapters tables_ms=%.2f", tablesMs);
    for (const Result& r : results) {
        std::printf(" mib%u_chars=%u mib%u_headings=%u mib%u_ms=%.1f mib%u_median_ms=%.1f"
                    " mib%u_peak_private_kib=%.0f mib%u_peak_delta_kib=%.0f mib%u_peak_ws_kib=%.0f"
                    " mib%u_heap_peak_kib=%.0f",
                    r.mib, static_cast<unsigned>(r.chars), r.mib, static_cast<unsigned>(r.found), r.mib,
                    r.firstMs, r.mib, r.medianMs, r.mib, KiB(r.peakPrivate), r.mib,
                    KiB(r.peakPrivate - std::min(r.peakPrivate, r.basePrivate)), r.mib,
                    KiB(r.peakWorkingSet), r.mib, KiB(r.heapPeak));
    }
    std::printf("\n");
    return 0;
}
