// The owners free exactly what they hold, once; the guards stop every exception.
#include <gtest/gtest.h>

#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/Gdi.h"
#include "kit/Global.h"
#include "kit/Guard.h"
#include "kit/Handles.h"
#include "kit/Threads.h"
#include "zvtests/ThreadsAtExit.h"

namespace {

// The flags are discarded; the call serves as a probe that fails for a closed value. Windows may
// give the same number to a later handle, so ask right after the close, before anything new is
// opened.
bool IsOpenHandle(HANDLE h) {
  DWORD flags = 0;
  return ::GetHandleInformation(h, &flags) != 0;
}

TEST(KitHandles, CloseOnceOnResetMoveAndScopeEnd) {
  HANDLE raw = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(raw);
  {
    kit::CHandle a(raw);
    // The move leaves a with null, so of the two destructors at the scope's end just b's calls
    // CloseHandle.
    kit::CHandle b(std::move(a));
    EXPECT_FALSE(a.Valid());
    EXPECT_EQ(raw, b.Get());
    EXPECT_TRUE(IsOpenHandle(raw));
  }
  EXPECT_FALSE(IsOpenHandle(raw));

  kit::CHandle kept(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  // From here until again takes the value nobody owns the event; kept is already empty and closes
  // nothing at the test's end.
  HANDLE released = kept.Release();
  EXPECT_FALSE(kept.Valid());
  EXPECT_TRUE(IsOpenHandle(released));
  kit::CHandle again(released);
  again.Reset();
  EXPECT_FALSE(IsOpenHandle(released));
}

TEST(KitHandles, CloseReportsThePlatformsAnswerAndEmpties) {
  HANDLE raw = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(raw);
  kit::CHandle event(raw);
  EXPECT_TRUE(event.Close());
  EXPECT_FALSE(event.Valid());
  EXPECT_FALSE(IsOpenHandle(raw));
  EXPECT_TRUE(event.Close());  // nothing held: nothing to fail

  // An address that is no mapped view: the platform refuses, and the owner says so.
  int notAView = 0;
  // The owner takes any non-null pointer unchecked. Close empties it before asking the platform,
  // so even a refused unmap leaves nothing for the destructor to try a second time.
  kit::CMappedView view(&notAView);
  EXPECT_FALSE(view.Close());
  EXPECT_FALSE(view.Valid());
}

TEST(KitHandles, RegistryKeyIsClosedOnce) {
  HKEY raw = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &raw));
  {
    kit::CRegKey key(raw);
    DWORD subkeys = 0;
    EXPECT_EQ(ERROR_SUCCESS, ::RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &subkeys,
                                                nullptr, nullptr, nullptr, nullptr, nullptr,
                                                nullptr, nullptr));
  }
  // Closed: the handle no longer answers.
  DWORD subkeys = 0;
  // raw still has the old number after the owner went, so a failing query shows that the key
  // behind it was closed.
  EXPECT_NE(ERROR_SUCCESS, ::RegQueryInfoKeyW(raw, nullptr, nullptr, nullptr, &subkeys, nullptr,
                                              nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  kit::CRegKey empty;
  EXPECT_TRUE(empty.Close());
}

TEST(KitHandles, LocalMemoryIsFreedOnce) {
  HLOCAL raw = ::LocalAlloc(LMEM_FIXED, 64);
  ASSERT_NE(nullptr, raw);
  {
    kit::CLocalMemory memory(raw);
    EXPECT_EQ(raw, memory.Get());
  }
  kit::CLocalMemory moved(::LocalAlloc(LMEM_FIXED, 16));
  kit::CLocalMemory target(std::move(moved));
  EXPECT_FALSE(moved.Valid());
  // LocalFree answers null on success, which the traits turn into true. The moved-from owner holds
  // null, so the 16 bytes are freed once.
  EXPECT_TRUE(target.Close());
  EXPECT_FALSE(target.Valid());
}

// A closer is a plain function pointer and can't carry state, so the record is a static shared by
// its users; a test clears it before it starts.
std::vector<int>& ClosedValues() {
  static std::vector<int> closed;
  return closed;
}
HRESULT WINAPI RecordClose(int h) {
  ClosedValues().push_back(h);
  return S_OK;
}

TEST(KitHandles, ClosedByCallsItsOwnCloserOnce) {
  ClosedValues().clear();
  {
    // With int as the handle type the empty value is 0, so the test uses non-zero numbers: a held
    // 0 would not reach its closer.
    kit::CClosedBy<int, HRESULT> a;
    a.Reset(7, RecordClose);
    kit::CClosedBy<int, HRESULT> b(std::move(a));
    EXPECT_FALSE(a.Valid());
    EXPECT_EQ(7, b.Get());
    b.Reset(8, RecordClose);  // 7 closed, 8 held
    kit::CClosedBy<int, HRESULT> c;
    c.Reset(9, nullptr);  // no closer: only forgotten
    // Reset puts 8 and its closer into c, then finds no closer for 9 and drops it. b is emptied
    // afterwards, so at the scope's end c alone records 8.
    c = std::move(b);     // 9 forgotten, 8 moves over
  }
  EXPECT_EQ((std::vector<int>{7, 8}), ClosedValues());
}

TEST(KitHandles, FileAndFindOwnersTreatInvalidValueAsEmpty) {
  // CreateFileW fails with INVALID_HANDLE_VALUE, not null; a CHandle would take that value for a
  // held handle.
  kit::CFileHandle file(::CreateFileW(L"Z:\\no\\such\\folder\\file.txt", GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(file.Valid());
  // Valid just compares values, so the thread's last error is still the one CreateFileW left.
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), kit::HResultFromLastError());

  WIN32_FIND_DATAW data;
  kit::CFindHandle find(::FindFirstFileW(L"C:\\windows\\*", &data));
  EXPECT_TRUE(find.Valid());
  ::SetLastError(0);
  // HRESULT_FROM_WIN32(0) is S_OK, which would report a failed call as a success; hence E_FAIL for
  // an error of 0.
  EXPECT_EQ(E_FAIL, kit::HResultFromLastError());
}

TEST(KitHandles, IconOwnerDestroysItsIconOnce) {
  // One bit a pixel: 32 pixels make 4 bytes a row, times 32 rows, 128 bytes for each mask.
  BYTE andMask[32 * 4];
  BYTE xorMask[32 * 4];
  memset(andMask, 0xFF, sizeof andMask);
  memset(xorMask, 0, sizeof xorMask);
  HICON raw = ::CreateIcon(nullptr, 32, 32, 1, 1, andMask, xorMask);
  ASSERT_TRUE(raw);
  ICONINFO info{};
  {
    kit::CIcon icon(raw);
    // GetIconInfo makes new bitmaps that belong to the caller, so they are deleted here apart from
    // the icon. A black-and-white icon has no colour bitmap.
    ASSERT_TRUE(::GetIconInfo(icon.Get(), &info));
    ::DeleteObject(info.hbmMask);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
  }
  // Destroyed: destroying it again is refused.
  EXPECT_FALSE(::DestroyIcon(raw));
}

TEST(KitGdi, ObjectsAndDcsAreFreedAndSelectionsUndone) {
  kit::CClientDC screen(nullptr);
  ASSERT_TRUE(screen);
  HBITMAP raw = ::CreateCompatibleBitmap(screen.Get(), 8, 8);
  {
    // Declared before the memory DC and therefore destroyed after it: GDI does not delete a bitmap
    // that is still selected into a DC.
    kit::CBitmap bitmap(raw);
    kit::CMemoryDC mem(screen.Get());
    ASSERT_TRUE(mem);
    HGDIOBJ before = ::GetCurrentObject(mem.Get(), OBJ_BITMAP);
    {
      kit::CSelect select(mem.Get(), bitmap.Get());
      EXPECT_EQ(raw, ::GetCurrentObject(mem.Get(), OBJ_BITMAP));
    }
    EXPECT_EQ(before, ::GetCurrentObject(mem.Get(), OBJ_BITMAP));
    // GetObjectType gives 0 for a handle that is no GDI object, so this shows that undoing the
    // selection did not free the bitmap.
    EXPECT_NE(0u, ::GetObjectType(raw));
  }
  EXPECT_EQ(0u, ::GetObjectType(raw));
}

TEST(KitGuard, EveryExceptionBecomesAnAnswer) {
  EXPECT_EQ(E_OUTOFMEMORY, kit::GuardedHr([]() -> HRESULT { throw std::bad_alloc(); }));
  EXPECT_EQ(E_INVALIDARG, kit::GuardedHr([]() -> HRESULT { throw CHResultError(E_INVALIDARG); }));
  // S_FALSE is a success code; passed on from an exception it would tell the caller that the call
  // had worked.
  EXPECT_EQ(E_FAIL, kit::GuardedHr([]() -> HRESULT { throw CHResultError(S_FALSE); }));
  EXPECT_EQ(E_FAIL, kit::GuardedHr([]() -> HRESULT { throw std::runtime_error("x"); }));
  EXPECT_EQ(S_FALSE, kit::GuardedHr([] { return S_FALSE; }));
  EXPECT_EQ(-1, kit::Guarded(-1, []() -> int { throw 5; }));
  EXPECT_FALSE(kit::GuardedRun([] { throw 1; }));
  EXPECT_TRUE(kit::GuardedRun([] {}));
}

// The handler runs only on an exception, while it is still in flight.
TEST(KitGuard, TheHandlerSeesTheExceptionInFlight) {
  std::string seen;
  // current_exception is null unless an exception is being handled, so the rethrow works just when
  // the guard calls this from inside its catch.
  auto report = [&] {
    try {
      std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
      seen = e.what();
    } catch (...) {
      seen = "other";
    }
  };
  EXPECT_FALSE(kit::GuardedRun([] { throw std::runtime_error("late"); }, report));
  EXPECT_EQ(seen, "late");
  EXPECT_FALSE(kit::GuardedRun([] { throw 3; }, report));
  EXPECT_EQ(seen, "other");
  // Without clearing, the "other" of the previous run would remain and the check for an uncalled
  // handler would fail.
  seen.clear();
  EXPECT_TRUE(kit::GuardedRun([] {}, report));
  EXPECT_EQ(seen, "");
}

// GlobalFlags returns GMEM_INVALID_HANDLE for a freed block, which makes it a probe that needs no
// lock.
bool IsLiveBlock(HGLOBAL h) { return ::GlobalFlags(h) != GMEM_INVALID_HANDLE; }

// Counts its references; a storage medium with a release object only releases that.
class CCountedUnknown : public IUnknown {
 public:
  STDMETHOD(QueryInterface)(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  // Does not delete at 0: the object lives on the test's stack and its count is read after the
  // last release.
  STDMETHOD_(ULONG, Release)() override { return --refs; }
  // The 1 stands for the reference the medium takes over. One release gives 0; a second would wrap
  // the unsigned count to a huge value and fail the check.
  ULONG refs = 1;
};

TEST(KitGlobal, BlocksLocksAndMediaAreFreedOnce) {
  // Must be moveable: a fixed block keeps no lock count, and the checks below read it from the
  // flags.
  HGLOBAL raw = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 44);
  ASSERT_TRUE(raw);
  {
    kit::CGlobalMemory block(raw);
    {
      kit::CGlobalLock lock(block.Get());
      ASSERT_TRUE(lock.Get());
      EXPECT_EQ(44u, lock.Size());
      EXPECT_EQ(1u, ::GlobalFlags(raw) & GMEM_LOCKCOUNT);
    }
    EXPECT_EQ(0u, ::GlobalFlags(raw) & GMEM_LOCKCOUNT);
  }
  EXPECT_FALSE(IsLiveBlock(raw));
  kit::CGlobalLock none(nullptr);
  EXPECT_EQ(nullptr, none.Get());
  EXPECT_EQ(0u, none.Size());

  HGLOBAL held = ::GlobalAlloc(GMEM_MOVEABLE, 8);
  ASSERT_TRUE(held);
  {
    kit::CStgMedium medium;
    STGMEDIUM* slot = medium.Receive();
    slot->tymed = TYMED_HGLOBAL;
    slot->hGlobal = held;
    // The source has to become TYMED_NULL, or both media would free the same block at the scope's
    // end.
    kit::CStgMedium moved(std::move(medium));
    EXPECT_EQ(TYMED_NULL, medium.Get().tymed);
    EXPECT_TRUE(IsLiveBlock(held));
  }
  EXPECT_FALSE(IsLiveBlock(held));

  HGLOBAL shared = ::GlobalAlloc(GMEM_MOVEABLE, 8);
  CCountedUnknown owner;
  {
    kit::CStgMedium medium;
    STGMEDIUM* slot = medium.Receive();
    slot->tymed = TYMED_HGLOBAL;
    slot->hGlobal = shared;
    // With a release object set, releasing the medium leaves the memory to that object; this one
    // frees nothing, so the test frees the block itself.
    slot->pUnkForRelease = &owner;
  }
  EXPECT_EQ(0u, owner.refs);
  EXPECT_TRUE(IsLiveBlock(shared));
  ::GlobalFree(shared);

}

TEST(KitGlobal, TheClipboardIsOpenForTheScope) {
  // Not made visible. A real window is needed because GetOpenClipboardWindow also answers null
  // when the clipboard was opened without one.
  HWND w = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                             nullptr);
  ASSERT_TRUE(w);
  {
    kit::COpenClipboard clipboard(w);
    ASSERT_TRUE(clipboard.Opened());
    EXPECT_EQ(w, ::GetOpenClipboardWindow());
  }
  EXPECT_EQ(nullptr, ::GetOpenClipboardWindow());
  EXPECT_FALSE(::CloseClipboard());  // closed once, by the scope
  ::DestroyWindow(w);
}

}  // namespace

// While set, every thread this program starts takes 300 ms to begin (its attach), before the
// program's thread count sees it begun: a start that did not wait returns before that.
volatile LONG g_slowBegin = 0;
// The loader calls this on the new thread itself, before the thread's procedure, so the sleep
// delays the moment at which Begin can set its event.
void NTAPI SlowBegin(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH && g_slowBegin) Sleep(300);
}

// A thread started through the kit has begun running when its start returns (a process that
// ends while one still starts dies under Wine before its modules hear of the end), for both
// kinds of thread procedure, and its handle is the thread's.
DWORD WINAPI WaitForItsEvent(void* event) {
  // The limit keeps a failed test from leaving the thread waiting for good. The exit codes 7 and 8
  // tell which procedure ran.
  WaitForSingleObject(static_cast<HANDLE>(event), 10000);
  return 7;
}
unsigned __stdcall WaitForItsEventCrt(void* event) {
  WaitForSingleObject(static_cast<HANDLE>(event), 10000);
  return 8;
}

TEST(KitThreads, AStartedThreadHasBegunWhenItsStartReturns) {
  ASSERT_TRUE(zvtests::WaitForThreadsToSettle(10000));
  InterlockedExchange(&g_slowBegin, 1);
  for (int kind = 0; kind < 2; ++kind) {
    kit::CHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    DWORD id = 0;
    kit::CHandle thread = kind == 0 ? kit::StartThread(&WaitForItsEvent, release.Get(), &id)
                                    : kit::StartThread(&WaitForItsEventCrt, release.Get(), &id);
    ASSERT_TRUE(thread) << kind;
    // Asked before the event is set, while the procedure cannot yet have finished, so a thread
    // that has already ended can't make the count look right.
    EXPECT_EQ(0, zvtests::ThreadsNotSettled()) << kind;
    // Switched off in the second round, after its start, so that both kinds of start meet the
    // delay.
    if (kind == 1) InterlockedExchange(&g_slowBegin, 0);
    EXPECT_EQ(id, GetThreadId(thread.Get())) << kind;
    SetEvent(release.Get());
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread.Get(), 10000));
    DWORD code = 0;
    GetExitCodeThread(thread.Get(), &code);
    // Begin returns what the procedure returned, so its code comes through the wrapper unchanged:
    // 7 in round 0, 8 in round 1.
    EXPECT_EQ(kind == 0 ? 7u : 8u, code);
  }
}

// An object's own thread has begun when Start returns and has ended when Join returns; its
// body runs once, and the destructor joins a thread nobody joined.
TEST(KitThreads, AJoinedThreadRunsItsBodyOnceAndIsOverWhenJoined) {
  ASSERT_TRUE(zvtests::WaitForThreadsToSettle(10000));
  InterlockedExchange(&g_slowBegin, 1);
  volatile LONG runs = 0;
  kit::CHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  {
    kit::CJoinedThread thread;
    ASSERT_TRUE(thread.Start([&] {
      WaitForSingleObject(release.Get(), 10000);
      // Keeps the body busy after the event is set; a Join that did not wait would find runs still
      // 0.
      Sleep(100);
      InterlockedIncrement(&runs);
    }));
    EXPECT_EQ(0, zvtests::ThreadsNotSettled());
    InterlockedExchange(&g_slowBegin, 0);
    // Refused before the stored body is touched: the running thread is still executing that
    // function object, and replacing it would destroy it in mid-call.
    EXPECT_FALSE(thread.Start([] {})) << "one body a thread";
    SetEvent(release.Get());
    thread.Join();
    EXPECT_EQ(1, runs);
    // Join drops the handle after the wait, so the destructor's own Join has nothing left to wait
    // for.
    EXPECT_FALSE(thread.Started());
  }
  {
    kit::CJoinedThread left;
    ASSERT_TRUE(left.Start([&] {
      Sleep(100);
      InterlockedIncrement(&runs);
    }));
  }
  // The first body made it 1. A destructor that returned early would leave it there, since the
  // second body sleeps before it counts.
  EXPECT_EQ(2, runs) << "the destructor waited for the body";
}

// Before the thread count's own callback (".CRT$XLF"): a thread counts as begun only after this.
extern "C" __attribute__((section(".CRT$XLB"), used)) const PIMAGE_TLS_CALLBACK kitTestSlowBegin =
    SlowBegin;
