/*
 * Tests the COM helpers: interface lookup and reference counting of an object made through
 * CComInstance, the fixed answers of CDispatchStub, and the ownership rules of CComRef, CBstr and
 * CCritSec. CThing is the object under test, and its destructor counts in g_destroyed, which a
 * test sets to 0 before the step whose deletions it checks. The threaded tests let four threads
 * work on one object and wait for them before they look at the totals.
 */
#include <gtest/gtest.h>

#include "winlayer/Bstr.h"
#include "winlayer/ComObject.h"
#include "winlayer/ComRef.h"
#include "winlayer/CritSec.h"
#include "winlayer/DispatchStub.h"

namespace {

// {6B1D0A52-6E0C-4B8B-9C2D-3A0E5C1F7A01}
const IID IID_IThing = {0x6b1d0a52, 0x6e0c, 0x4b8b, {0x9c, 0x2d, 0x3a, 0x0e, 0x5c, 0x1f, 0x7a, 0x01}};
// {6B1D0A52-6E0C-4B8B-9C2D-3A0E5C1F7A02}
const IID IID_IOther = {0x6b1d0a52, 0x6e0c, 0x4b8b, {0x9c, 0x2d, 0x3a, 0x0e, 0x5c, 0x1f, 0x7a, 0x02}};

struct IThing : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE Value(LONG* out) = 0;
};
struct IOther : IUnknown {
  virtual LONG STDMETHODCALLTYPE Twice(LONG v) = 0;
};

// A plain int is enough: the test keeps its own reference while other threads run, so the
// destructor runs on the test's thread.
int g_destroyed = 0;

// Both interface bases derive from IUnknown, so a conversion to IUnknown must name IThing or
// IOther first or it is ambiguous.
class CThing : public wl::CComRoot, public wl::CDispatchStub<IThing>, public IOther {
 public:
  // IDispatch is answered with the IThing pointer, since IThing derives from it. The order
  // matters: the first entry also serves as the object's IUnknown.
  WL_BEGIN_COM_MAP(CThing)
    WL_COM_INTERFACE_IID(IID_IThing, IThing)
    WL_COM_INTERFACE_IID(IID_IDispatch, IThing)
    WL_COM_INTERFACE_IID(IID_IOther, IOther)
  WL_END_COM_MAP()

  explicit CThing(LONG value = 5, HRESULT construct = S_OK) : m_value(value), m_construct(construct) {}
  ~CThing() { ++g_destroyed; }

  // Passes on the result chosen at construction, so a test can make creation fail.
  HRESULT FinalConstruct() { return m_construct; }
  void FinalRelease() {
    // A reference taken and dropped while going away must not delete twice.
    GetUnknown()->AddRef();
    // This brings the count down a second time; the tests that expect g_destroyed to be 1 would
    // notice another deletion.
    GetUnknown()->Release();
  }

  HRESULT STDMETHODCALLTYPE Value(LONG* out) override {
    *out = m_value;
    return S_OK;
  }
  LONG STDMETHODCALLTYPE Twice(LONG v) override { return 2 * v; }

 private:
  LONG m_value;
  HRESULT m_construct;
};

typedef wl::CComInstance<CThing> Thing;

TEST(ComObject, QueryInterfaceFollowsTheTable) {
  g_destroyed = 0;
  Thing* thing = nullptr;
  ASSERT_EQ(Thing::CreateInstance(&thing, 9), S_OK);
  // Creation hands the caller one reference.
  EXPECT_EQ(thing->RefCount(), 1u);

  IUnknown* unknown = nullptr;
  ASSERT_EQ(thing->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  EXPECT_EQ(unknown, static_cast<IUnknown*>(static_cast<IThing*>(thing))) << "first entry";
  IDispatch* dispatch = nullptr;
  ASSERT_EQ(thing->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
  IOther* other = nullptr;
  ASSERT_EQ(unknown->QueryInterface(IID_IOther, reinterpret_cast<void**>(&other)), S_OK);
  EXPECT_EQ(other, static_cast<IOther*>(thing));
  EXPECT_EQ(other->Twice(21), 42);
  IThing* back = nullptr;
  ASSERT_EQ(other->QueryInterface(IID_IThing, reinterpret_cast<void**>(&back)), S_OK);
  LONG v = 0;
  back->Value(&v);
  EXPECT_EQ(v, 9);
  // One reference from creation plus one each for unknown, dispatch, other and back.
  EXPECT_EQ(thing->RefCount(), 5u);

  // Starting from a non-null value shows that a failed query clears the output.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(thing->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(thing->QueryInterface(IID_IThing, nullptr), E_POINTER);

  // The pointers belong to different interfaces but share one count, which falls from 5 to 1 here.
  for (IUnknown* p : {static_cast<IUnknown*>(back), static_cast<IUnknown*>(other),
                      static_cast<IUnknown*>(dispatch), unknown})
    p->Release();
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(static_cast<IThing*>(thing)->Release(), 0u);
  EXPECT_EQ(g_destroyed, 1);
}

TEST(ComObject, DispatchStubsWithoutTypeLibrary) {
  Thing* thing = nullptr;
  ASSERT_EQ(Thing::CreateInstance(&thing), S_OK);
  IDispatch* d = static_cast<IThing*>(thing);
  // The start values 99 and, below, 1 prove that the stubs write their outputs: the count becomes
  // 0, and info becomes null although the call fails.
  UINT count = 99;
  EXPECT_EQ(d->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(d->GetTypeInfoCount(nullptr), E_POINTER);
  ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
  EXPECT_EQ(d->GetTypeInfo(0, 0, &info), E_NOTIMPL);
  EXPECT_EQ(info, nullptr);
  LPOLESTR name = const_cast<LPOLESTR>(L"Value");
  DISPID id;
  EXPECT_EQ(d->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), E_NOTIMPL);
  DISPPARAMS params = {};
  EXPECT_EQ(d->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
            E_NOTIMPL);
  d->Release();
}

TEST(ComObject, FailedFinalConstructDeletesTheObject) {
  g_destroyed = 0;
  Thing* thing = reinterpret_cast<Thing*>(1);
  // The constructor has already run when FinalConstruct fails, so the destructor must run once and
  // the caller must get null, not the start value 1.
  EXPECT_EQ(Thing::CreateInstance(&thing, 1, E_ACCESSDENIED), E_ACCESSDENIED);
  EXPECT_EQ(thing, nullptr);
  EXPECT_EQ(g_destroyed, 1);
}

DWORD WINAPI Churn(void* p) {
  // The thread is given an IThing pointer as void*. Reading it back as IUnknown works because
  // IThing reaches IUnknown by single inheritance, at the same address.
  IUnknown* u = static_cast<IUnknown*>(p);
  for (int i = 0; i < 20000; ++i) {
    u->AddRef();
    u->Release();
  }
  return 0;
}

// Four threads make 80000 balanced pairs of AddRef and Release. An update lost between them would
// leave a count other than 1 or delete the object early, and the test's own reference keeps the
// count above 0 throughout.
TEST(ComObject, ReferenceCountIsInterlocked) {
  g_destroyed = 0;
  Thing* thing = nullptr;
  ASSERT_EQ(Thing::CreateInstance(&thing), S_OK);
  HANDLE threads[4];
  for (HANDLE& t : threads)
    t = ::CreateThread(nullptr, 0, &Churn, static_cast<IThing*>(thing), 0, nullptr);
  ::WaitForMultipleObjects(4, threads, TRUE, INFINITE);
  for (HANDLE t : threads) ::CloseHandle(t);
  EXPECT_EQ(thing->RefCount(), 1u);
  EXPECT_EQ(g_destroyed, 0);
  static_cast<IThing*>(thing)->Release();
  EXPECT_EQ(g_destroyed, 1);
}

TEST(ComRef, OwnsOneReference) {
  Thing* raw = nullptr;
  ASSERT_EQ(Thing::CreateInstance(&raw), S_OK);
  IThing* thing = raw;
  {
    wl::CComRef<IThing> a(thing);  // adds one
    EXPECT_EQ(raw->RefCount(), 2u);
    wl::CComRef<IThing> b = a;  // copy adds one
    EXPECT_EQ(raw->RefCount(), 3u);
    wl::CComRef<IThing> c = std::move(b);  // move does not
    EXPECT_EQ(raw->RefCount(), 3u);
    EXPECT_FALSE(b);
    // A reference to another interface counts on the same object, which makes four: raw, a, c and
    // other.
    wl::CComRef<IOther> other;
    EXPECT_EQ(c.QueryInterface(IID_IOther, other), S_OK);
    EXPECT_EQ(other->Twice(2), 4);
    EXPECT_EQ(raw->RefCount(), 4u);
    wl::CComRef<IOther> none;
    EXPECT_EQ(none.QueryFrom(c, IID_IClassFactory), E_NOINTERFACE);
    EXPECT_FALSE(none);
    // CopyTo adds a reference that belongs to the receiver, here the plain pointer out, until d
    // takes it over.
    IThing* out = nullptr;
    EXPECT_EQ(a.CopyTo(&out), S_OK);
    EXPECT_EQ(raw->RefCount(), 5u);
    wl::CComRef<IThing> d;
    d.Attach(out);  // takes over the copy's reference
    EXPECT_EQ(raw->RefCount(), 5u);
    a = a;  // self-assignment keeps the reference
    EXPECT_EQ(raw->RefCount(), 5u);
    IThing** slot = d.Receive();  // releases what it held
    EXPECT_EQ(*slot, nullptr);
    EXPECT_EQ(raw->RefCount(), 4u);
  }
  // b was moved from and d was emptied by Receive, so a, c and other give back three: 4 - 3 = 1.
  EXPECT_EQ(raw->RefCount(), 1u);
  g_destroyed = 0;
  wl::CComRef<IThing> last;
  // Attach adds nothing, so last now holds the reference from creation and its Release deletes the
  // object.
  last.Attach(thing);
  last.Release();
  EXPECT_EQ(g_destroyed, 1);
}

TEST(Bstr, KeepsNullApartFromEmptyAndCopiesWholeTexts) {
  wl::CBstr null;
  wl::CBstr copyOfNull(null);
  EXPECT_TRUE(copyOfNull.IsNull());
  wl::CBstr nullFromText(static_cast<const wchar_t*>(nullptr));
  EXPECT_TRUE(nullFromText.IsNull());
  wl::CBstr empty(L"");
  EXPECT_FALSE(empty.IsNull());
  EXPECT_EQ(empty.Length(), 0u);

  // The explicit length keeps the text behind the embedded NUL; measuring up to the first NUL
  // would give 2 instead of 5.
  wl::CBstr withNul(L"ab\0cd", 5);
  wl::CBstr copy = withNul;
  EXPECT_EQ(copy.Length(), 5u);
  EXPECT_EQ(copy.Get()[3], L'c');
  EXPECT_NE(copy.Get(), withNul.Get());

  BSTR out = nullptr;
  EXPECT_EQ(withNul.CopyTo(&out), S_OK);
  EXPECT_EQ(::SysStringLen(out), 5u);
  wl::CBstr owner;
  // Attach takes the string itself, not a copy, so out must not be freed separately.
  owner.Attach(out);
  EXPECT_EQ(owner.Get(), out);
  *owner.Receive() = ::SysAllocString(L"filled");
  EXPECT_STREQ(owner, L"filled");
  // After Detach the caller owns the string and has to free it.
  BSTR taken = owner.Detach();
  EXPECT_TRUE(owner.IsNull());
  ::SysFreeString(taken);

  wl::CBstr moved = std::move(copy);
  EXPECT_TRUE(copy.IsNull());
  EXPECT_EQ(moved.Length(), 5u);
  moved = L"x";
  EXPECT_STREQ(moved, L"x");
}

struct Shared {
  wl::CCritSec lock;
  long counter = 0;
};

DWORD WINAPI Count(void* p) {
  Shared* s = static_cast<Shared*>(p);
  for (int i = 0; i < 50000; ++i) {
    wl::CCritSecLock guard(s->lock);
    wl::CCritSecLock again(s->lock);  // the owner may enter again
    // Reading and writing are separate steps, so without the lock two threads could read the same
    // value and lose an increment.
    long v = s->counter;
    s->counter = v + 1;
  }
  return 0;
}

// Reports through the exit code whether the lock was free. It needs a thread of its own, because
// the owning thread could simply enter again. A lock it gets is given back before the thread ends.
DWORD WINAPI TryFromOtherThread(void* p) {
  Shared* s = static_cast<Shared*>(p);
  bool got = s->lock.TryLock();
  if (got) s->lock.Unlock();
  return got ? 1 : 0;
}

TEST(CritSec, ScopedLockExcludesOtherThreads) {
  Shared s;
  HANDLE threads[4];
  for (HANDLE& t : threads) t = ::CreateThread(nullptr, 0, &Count, &s, 0, nullptr);
  ::WaitForMultipleObjects(4, threads, TRUE, INFINITE);
  for (HANDLE t : threads) ::CloseHandle(t);
  // Four threads times 50000 rounds.
  EXPECT_EQ(s.counter, 200000);

  // 2 is neither of the thread's answers, so an exit code that was not fetched fails the checks.
  DWORD got = 2;
  {
    wl::CCritSecLock guard(s.lock);
    HANDLE t = ::CreateThread(nullptr, 0, &TryFromOtherThread, &s, 0, nullptr);
    ::WaitForSingleObject(t, INFINITE);
    ::GetExitCodeThread(t, &got);
    ::CloseHandle(t);
    EXPECT_EQ(got, 0u);
    // Releases before the end of the scope, so the second thread must get in while guard still
    // exists.
    guard.Unlock();
    t = ::CreateThread(nullptr, 0, &TryFromOtherThread, &s, 0, nullptr);
    ::WaitForSingleObject(t, INFINITE);
    ::GetExitCodeThread(t, &got);
    ::CloseHandle(t);
    EXPECT_EQ(got, 1u);
  }
}

}  // namespace
