// The engine's allocator: which blocks are its own and which go back to the C runtime, every
// form of operator new and delete, and the module loaded, used from several threads and
// unloaded while those threads still run, the threads ending afterwards.
#include <gtest/gtest.h>
#include <windows.h>
#include <malloc.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "IZQDocument.h"
#include "PdfTestSupport.h"
#include "ZVCom.h"
#include "alloc/EngineHeap.h"
#include "zvtests/ProgramModules.h"

using pdfengine::EngineHeapOwns;

namespace {

struct alignas(64) Wide {
  char bytes[64];
};

}  // namespace

TEST(PdfHeap, NewAndMallocTakeTheEnginesBlocksAndTheRuntimesGoBackToIt) {
  // Ours: every form of new and the wrapped C functions.
  int* one = new int(7);
  char* many = new char[1000];
  int* quiet = new (std::nothrow) int(1);
  Wide* wide = new Wide;
  Wide* wides = new Wide[3];
  void* c = malloc(100);
  EXPECT_TRUE(EngineHeapOwns(one));
  EXPECT_TRUE(EngineHeapOwns(many));
  EXPECT_TRUE(EngineHeapOwns(quiet));
  EXPECT_TRUE(EngineHeapOwns(wide));
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(wide) % 64);
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(wides) % 64);
  EXPECT_TRUE(EngineHeapOwns(c));
  // A block far beyond the small sizes (a segment of its own).
  void* big = malloc(24u << 20);
  ASSERT_TRUE(big);
  EXPECT_TRUE(EngineHeapOwns(big));
  EXPECT_TRUE(EngineHeapOwns(static_cast<char*>(big) + (20u << 20)));
  memset(c, 'x', 100);
  c = realloc(c, 5000);
  ASSERT_TRUE(c);
  EXPECT_TRUE(EngineHeapOwns(c));
  EXPECT_EQ('x', static_cast<char*>(c)[99]);
  delete one;
  delete[] many;
  delete quiet;
  delete wide;
  delete[] wides;
  free(c);
  free(big);
  free(nullptr);
  EXPECT_FALSE(EngineHeapOwns(nullptr));

  // The runtime's: what it allocates itself (strdup, calloc, which the link leaves to it, the
  // C++ runtime's strings) is freed by it, through free, realloc and delete.
  char* dup = _strdup("a text the runtime copied");
  ASSERT_TRUE(dup);
  EXPECT_FALSE(EngineHeapOwns(dup));
  dup = static_cast<char*>(realloc(dup, 4000));
  ASSERT_TRUE(dup);
  EXPECT_FALSE(EngineHeapOwns(dup));
  EXPECT_STREQ("a text the runtime copied", dup);
  free(dup);
  void* zeroed = calloc(10, 10);
  ASSERT_TRUE(zeroed);
  EXPECT_FALSE(EngineHeapOwns(zeroed));
  free(zeroed);
  std::string grown = "short";
  for (int i = 0; i < 100; ++i) grown += "more text that makes the string grow";
  EXPECT_FALSE(EngineHeapOwns(grown.data()));
  std::wstring wide_text(500, L'w');
  wide_text.append(L"end");
  EXPECT_EQ(503u, wide_text.size());
}

// A block of a few MiB has a segment of its own, shorter than the 4 MiB window the heap's map
// marks for it; the rest of the window is the system's, and other heaps' blocks land there. Such
// a block is not ours, and freeing it through the engine leaves it whole (the heap once took it
// and wrote its free list into the block's first word).
TEST(PdfHeap, MemoryAfterABigBlocksSegmentInItsWindowIsNotOurs) {
  const size_t kWindow = 4u << 20;
  bool tried = false;
  for (size_t size : {(size_t)(2u << 20) + 4096, (size_t)(5u << 19), (size_t)(3u << 20)}) {
    void* big = malloc(size);
    ASSERT_NE(nullptr, big);
    ASSERT_TRUE(EngineHeapOwns(big));
    const uintptr_t window = reinterpret_cast<uintptr_t>(big) & ~(uintptr_t)(kWindow - 1);
    // The window's last 512 KiB, when the system still has them free.
    void* foreign = VirtualAlloc(reinterpret_cast<void*>(window + kWindow - (512u << 10)),
                                 64u << 10, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (foreign) {
      tried = true;
      EXPECT_FALSE(EngineHeapOwns(foreign)) << "a block of " << size << " bytes";
      char* words = static_cast<char*>(foreign) + 16;
      memset(words, 0x5a, 32);
      EXPECT_FALSE(EngineHeapOwns(words));
      VirtualFree(foreign, 0, MEM_RELEASE);
    }
    free(big);
  }
  if (!tried) GTEST_SKIP() << "no window had its tail free to place a foreign block in";
}

TEST(PdfHeap, TheWeakReferenceBlockComesFromTheRuntimesHeap) {
  // Whichever module drops the block last frees it with the runtime's free.
  struct Local : CZVObjectRoot<IZVInterface, 99> {} local;
  EXPECT_FALSE(EngineHeapOwns(local.WeakBlockForTest()));
}

// A string stream made with new is deleted through its virtual destructor; that must be one of
// this program's, whose delete is the engine's, not the C++ runtime DLL's, whose delete is the
// runtime's free.
TEST(PdfHeap, AStringStreamMadeHereIsDeletedByThisProgramsDelete) {
  HMODULE self = GetModuleHandleW(nullptr);
  auto in = std::make_unique<std::istringstream>("1 2");
  auto out = std::make_unique<std::wostringstream>();
  std::unique_ptr<std::iostream> both = std::make_unique<std::stringstream>();
  for (const void* object : {static_cast<const void*>(in.get()), static_cast<const void*>(out.get()),
                             static_cast<const void*>(both.get())}) {
    EXPECT_TRUE(EngineHeapOwns(object));
    const void* table = *static_cast<const void* const*>(object);
    HMODULE holder = nullptr;
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                       GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   static_cast<LPCWSTR>(table), &holder));
    EXPECT_EQ(self, holder) << "its virtual table is in another module";
  }
  int a = 0, b = 0;
  *in >> a >> b;
  *out << L"text " << 5;
  *both << "x";
  EXPECT_EQ(3, a + b);
  EXPECT_EQ(L"text 5", out->str());
}

TEST(PdfHeap, AFailedNewThrowsAndTheNothrowFormsAnswerNull) {
  volatile size_t huge = ~size_t(0) - (1u << 20);
  EXPECT_THROW(static_cast<void>(::operator new(huge)), std::bad_alloc);
  EXPECT_THROW(static_cast<void>(::operator new[](huge)), std::bad_alloc);
  EXPECT_THROW(static_cast<void>(::operator new(huge, std::align_val_t(64))), std::bad_alloc);
  EXPECT_EQ(nullptr, ::operator new(huge, std::nothrow));
  EXPECT_EQ(nullptr, ::operator new(huge, std::align_val_t(64), std::nothrow));
  EXPECT_EQ(nullptr, malloc(huge));
  // A refused realloc keeps the block.
  char* kept = static_cast<char*>(malloc(16));
  ASSERT_TRUE(kept);
  kept[15] = 'k';
  char* volatile same = kept;
  EXPECT_EQ(nullptr, realloc(same, huge));
  EXPECT_EQ('k', same[15]);
  free(same);
}

namespace {

// One document of the module opened on the calling thread, its page drawn, closed again.
bool OpenOnThisThread(HMODULE module) {
  auto list = reinterpret_cast<const ZVObjectEntry*>(GetProcAddress(module, "ZVObjectList"));
  if (!list) return false;
  IZVCreator* creator = nullptr;
  for (const ZVObjectEntry* e = list; e->classId; ++e) {
    if (e->category == 2) creator = e->getCreator();
  }
  if (!creator) return false;
  IZVInterface* made = nullptr;
  if (FAILED(creator->CreateInstance(&made)) || !made) return false;
  IZQDocumentFactory* factory = nullptr;
  made->QueryInterface(IZQDocumentFactory::kInterfaceId, reinterpret_cast<void**>(&factory));
  made->Release();
  if (!factory) return false;
  bool opened = false;
  {
    HostWindow host(500, 400);
    ZQOpenParams params = {sizeof(ZQOpenParams), nullptr, nullptr, nullptr, host.Get(),
                           nullptr, nullptr, nullptr, nullptr};
    IZQDocument* doc = nullptr;
    if (SUCCEEDED(factory->CreateDocument(Fixture(L"pages.pdf").c_str(), host.Get(), params,
                                          &doc)) && doc) {
      int count = 0;
      doc->GetPageCount(&count);
      opened = count == 12;
      // The page worker draws while the messages run; a zoom makes it draw again.
      Pump(300);
      doc->SetZoom(150, nullptr);
      Pump(300);
      doc->NextPage();
      Pump(200);
      doc->Release();
    }
  }
  factory->Release();
  return opened;
}

}  // namespace

TEST(PdfHeap, TheModuleUnloadsUnderThreadsThatUsedItAndTheyEndCleanly) {
  RegisterProgramModules({});
  const std::wstring path = ProgramFile(L"ZQPdfVesp.dll");
  // Twice: the second load sets the module's heap up afresh.
  for (int round = 0; round < 2; ++round) {
    HMODULE module = LoadLibraryW(path.c_str());
    ASSERT_TRUE(module);
    constexpr int kThreads = 4;
    std::atomic<int> opened{0};
    std::atomic<int> used{0};
    HANDLE unloaded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&] {
        if (OpenOnThisThread(module)) ++opened;
        ++used;
        // The thread outlives the module: its end comes after the unload.
        WaitForSingleObject(unloaded, 30000);
      });
    }
    ASSERT_TRUE(PumpUntil([&] { return used.load() == kThreads; }, 60000));
    EXPECT_EQ(kThreads, opened.load());
    ASSERT_TRUE(FreeLibrary(module));
    EXPECT_EQ(nullptr, GetModuleHandleW(path.c_str())) << "the module stayed loaded";
    SetEvent(unloaded);
    for (std::thread& t : threads) t.join();
    CloseHandle(unloaded);
  }
}
