// The component object model shared by every module: the root interface, the weak-reference
// block, the implementation templates and the creator of each class.
//
// The model's contracts (binary layout, references, results, threads) are stated once, in
// componentbase/README.md.
#pragma once

#include <windows.h>

#include <stdlib.h>

#include <new>

// Interface id of an interface, answered by GetID and accepted by QueryInterface.
#define ZV_INTERFACE_ID(n) enum : unsigned { kInterfaceId = (n) }

// Interface id 0 asks for the object itself; 7 asks for its weak-reference block.
enum : unsigned { ZV_IID_SELF = 0, ZV_IID_WEAKREF = 7 };

// Answer of a singleton class's creator after it was shut down.
#define ZV_E_SHUTDOWN ((HRESULT)0x8F000001L)

struct IZVInterface {
  ZV_INTERFACE_ID(0);
  virtual ~IZVInterface() {}
  virtual unsigned GetID() = 0;
  virtual LONG AddRef() = 0;
  virtual LONG Release() = 0;
  virtual HRESULT QueryInterface(unsigned id, void** out) = 0;
};

// Shared by an object and whoever asked for it with interface id 7; freed by whoever drops
// refs to 0. lock: 1 = free, 0 = held.
struct WeakRefBlock {
  volatile LONG refs;
  volatile LONG lock;
  void* object;

  // The block is freed by whichever module drops it last, so it comes from the C runtime's
  // heap, which every module shares (and which plain new and delete of a module built apart
  // meet too), even in a module whose own allocations go elsewhere (the PDF engine's link
  // leaves calloc and what calloc gave to the runtime).
  static void* operator new(size_t size) {
    void* p = calloc(1, size);
    if (!p) throw std::bad_alloc();
    return p;
  }
  static void operator delete(void* p) { free(p); }
};

namespace zvdetail {

inline void LockBlock(WeakRefBlock* b) {
  while (InterlockedExchange(&b->lock, 0) != 1) {
    YieldProcessor();
  }
}
inline void UnlockBlock(WeakRefBlock* b) { InterlockedExchange(&b->lock, 1); }
inline void ReleaseBlock(WeakRefBlock* b) {
  if (InterlockedDecrement(&b->refs) == 0) delete b;
}

}  // namespace zvdetail

struct IZVCreator : IZVInterface {
  ZV_INTERFACE_ID(1);
  virtual HRESULT CreateInstance(IZVInterface** out) = 0;
  virtual HRESULT Shutdown() = 0;
  virtual bool CanUnloadNow(bool checkIdle) = 0;
};

// Base of every implementation class: I is the interface implemented (its id is what GetID
// answers), classId the class id. Objects leave construction at count 0.
template <class I, unsigned classId>
class CZVObjectRoot : public I {
 public:
  enum : unsigned { kClassId = classId };
  typedef I InterfaceType;

  CZVObjectRoot() : m_autoDelete(1), m_refCount(0), m_weakBlock(new WeakRefBlock{1, 1, this}) {}
  ~CZVObjectRoot() override { zvdetail::ReleaseBlock(m_weakBlock); }

  CZVObjectRoot(const CZVObjectRoot&) = delete;
  CZVObjectRoot& operator=(const CZVObjectRoot&) = delete;

  unsigned GetID() override { return I::kInterfaceId; }

  LONG AddRef() override {
    WeakRefBlock* b = m_weakBlock;
    InterlockedIncrement(&b->refs);
    zvdetail::LockBlock(b);
    LONG n = ++m_refCount;
    zvdetail::UnlockBlock(b);
    zvdetail::ReleaseBlock(b);
    return n;
  }

  LONG Release() override {
    WeakRefBlock* b = m_weakBlock;
    InterlockedIncrement(&b->refs);
    zvdetail::LockBlock(b);
    LONG n = --m_refCount;
    bool dying = m_autoDelete && n == 0;
    if (dying) b->object = nullptr;
    zvdetail::UnlockBlock(b);
    // The temporary reference kept the block valid while the object may be dying.
    zvdetail::ReleaseBlock(b);
    if (dying) {
      FinalRelease();
      delete this;
    }
    return n;
  }

  HRESULT QueryInterface(unsigned id, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (id == ZV_IID_SELF || id == I::kInterfaceId) {
      *out = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    if (id == ZV_IID_WEAKREF) return QueryWeakBlock(out);
    return E_NOINTERFACE;
  }

  virtual HRESULT FinalConstruct() { return S_OK; }
  virtual void FinalRelease() {}

  // Process-wide (per module) live-instance counter of the class. The templates never touch
  // it; a singleton class raises it in its constructor and lowers it in its destructor.
  static volatile LONG s_liveInstances;

  LONG RefCountForTest() const { return m_refCount; }
  WeakRefBlock* WeakBlockForTest() const { return m_weakBlock; }
  void SetAutoDelete(bool on) { m_autoDelete = on ? 1 : 0; }

 protected:
  HRESULT QueryWeakBlock(void** out) {
    InterlockedIncrement(&m_weakBlock->refs);
    *out = m_weakBlock;
    return S_OK;
  }

  LONG m_autoDelete;
  volatile LONG m_refCount;
  WeakRefBlock* m_weakBlock;
};

template <class I, unsigned classId>
volatile LONG CZVObjectRoot<I, classId>::s_liveInstances = 0;

template <class T, unsigned classId>
class CZVCreator;

// The most-derived class of every created object: while it lives, its class's creator holds
// one reference, so the module cannot be unloaded under it.
template <class T>
class CZVObject : public T {
 public:
  typedef CZVCreator<T, T::kClassId> Creator;

  CZVObject() { Creator::GetCreator()->AddRef(); }
  ~CZVObject() override { Creator::GetCreator()->Release(); }

  // Allocation failure answers 0 with out null (the creator turns that into E_FAIL); a
  // negative FinalConstruct destroys the object and answers E_FAIL.
  static HRESULT Create(T** out) {
    *out = nullptr;
    CZVObject* p = new (std::nothrow) CZVObject();
    if (!p) return S_OK;
    if (FAILED(p->FinalConstruct())) {
      delete p;
      return E_FAIL;
    }
    *out = p;
    return S_OK;
  }
};

// One creator per class and module: a function-local static made on the first call of
// GetCreator and destroyed when the module unloads.
template <class T, unsigned classId>
class CZVCreator : public CZVObjectRoot<IZVCreator, 1> {
  typedef CZVObjectRoot<IZVCreator, 1> Root;

 public:
  static IZVCreator* GetCreator() {
    static CZVCreator s_creator;
    return &s_creator;
  }

  CZVCreator() : m_lastUseTick(GetTickCount()), m_singleton(nullptr), m_closed(0) {
    m_autoDelete = 0;
  }
  ~CZVCreator() override { DropSingleton(); }

  LONG AddRef() override {
    m_lastUseTick = GetTickCount();
    return Root::AddRef();
  }
  LONG Release() override {
    m_lastUseTick = GetTickCount();
    return Root::Release();
  }

  HRESULT CreateInstance(IZVInterface** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (m_closed) return ZV_E_SHUTDOWN;
    if (m_singleton) return m_singleton->QueryInterface(ZV_IID_SELF, reinterpret_cast<void**>(out));
    T* obj = nullptr;
    CZVObject<T>::Create(&obj);
    if (!obj) return E_FAIL;
    if (T::s_liveInstances > 0) {
      // The cache holds the singleton at count 0 while no client does.
      m_singleton = obj;
      obj->SetAutoDelete(false);
    }
    return obj->QueryInterface(ZV_IID_SELF, reinterpret_cast<void**>(out));
  }

  HRESULT Shutdown() override {
    if (m_singleton) {
      m_closed = 1;
      DropSingleton();
    }
    return S_OK;
  }

  bool CanUnloadNow(bool checkIdle) override {
    if (checkIdle && static_cast<DWORD>(GetTickCount() - m_lastUseTick) < 60000) return false;
    return m_refCount <= 0;
  }

  // For tests that need to simulate the passage of time.
  void SetLastUseTickForTest(DWORD tick) { m_lastUseTick = tick; }

 private:
  // Deleted now when only the cache held it, otherwise at its last client Release.
  void DropSingleton() {
    T* s = m_singleton;
    if (!s) return;
    m_singleton = nullptr;
    s->AddRef();
    s->SetAutoDelete(true);
    s->Release();
  }

  volatile DWORD m_lastUseTick;
  T* m_singleton;
  LONG m_closed;
};

// One entry of a module's exported class table; the table ends with an all-zero entry.
struct ZVObjectEntry {
  unsigned classId;
  IZVCreator* (*getCreator)();
  const wchar_t* className;
  unsigned category;
  unsigned version;
};
static_assert(sizeof(ZVObjectEntry) == 20, "ZVObjectList entries are 20 bytes");

typedef IZVCreator* (*ZVCreatorGetter)();

// The exported class table of a component module:
//   ZV_OBJECT_LIST_BEGIN
//     ZV_OBJECT_ENTRY(CZQConfMgrImpl, 0, 0)
//   ZV_OBJECT_LIST_END
#define ZV_OBJECT_LIST_BEGIN extern "C" __declspec(dllexport) const ZVObjectEntry ZVObjectList[] = {
#define ZV_OBJECT_ENTRY(T, category, version) \
  {T::kClassId, &CZVCreator<T, T::kClassId>::GetCreator, L## #T, (category), (version)},
#define ZV_OBJECT_LIST_END      \
  { 0, nullptr, nullptr, 0, 0 } \
  }                             \
  ;
