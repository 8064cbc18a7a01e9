// The object model on classes of this test program: reference counts, interface queries, the
// weak-reference block, creators, singletons and the idle rule.
#include <gtest/gtest.h>

#include <process.h>

#include "ZVCom.h"

namespace {

// Exercises reference counting, interface queries, weak blocks, creators and shutdown on small
// classes defined here. Make asks the class's creator for an object and hands its one reference to
// the test, which must release it. The destructors and FinalRelease raise global counters, so a
// test can tell when an object died without touching its memory. Tests that inspect a creator use
// their own class number, because creator state such as the last-use tick outlives a test.
struct IThing : IZVInterface {
  ZV_INTERFACE_ID(9100);
  virtual int Value() = 0;
};

// Shared by the whole program, so a test that reads a counter sets it to 0 first.
int g_destroyed = 0;
int g_finalReleased = 0;

// Each number makes a separate type, and CreatorOf picks the creator by type and number, so one
// test's shutdown or tick setting can't reach another's creator.
template <unsigned classId>
class CThingImpl : public CZVObjectRoot<IThing, classId> {
 public:
  ~CThingImpl() override { ++g_destroyed; }
  int Value() override { return 5; }
  void FinalRelease() override { ++g_finalReleased; }
};

template <unsigned classId>
class CSingletonThing : public CZVObjectRoot<IThing, classId> {
 public:
  // The class counts itself as live here and the destructor undoes it. The "this->" is required
  // because the member comes from a base that depends on the template parameter.
  CSingletonThing() { InterlockedIncrement(&this->s_liveInstances); }
  ~CSingletonThing() override {
    InterlockedDecrement(&this->s_liveInstances);
    ++g_destroyed;
  }
  int Value() override { return 7; }
};

class CFailingConstruct : public CZVObjectRoot<IThing, 9150> {
 public:
  ~CFailingConstruct() override { ++g_destroyed; }
  HRESULT FinalConstruct() override { return E_UNEXPECTED; }
  int Value() override { return 0; }
};

template <class T>
CZVCreator<T, T::kClassId>* CreatorOf() {
  return static_cast<CZVCreator<T, T::kClassId>*>(CZVCreator<T, T::kClassId>::GetCreator());
}

template <class T>
IThing* Make() {
  IZVInterface* obj = nullptr;
  EXPECT_EQ(CreatorOf<T>()->CreateInstance(&obj), S_OK);
  // A plain downcast adds no reference, so the caller owns just the one from CreateInstance. A
  // failed creation is recorded and null comes back, as the expectation does not stop the test.
  return static_cast<IThing*>(obj);
}

}  // namespace

TEST(ObjectModel, QueryInterfaceAnswersSelfWeakBlockAndOwnIdOnly) {
  typedef CThingImpl<9110> Thing;
  IThing* thing = Make<Thing>();
  ASSERT_NE(thing, nullptr);
  EXPECT_EQ(thing->GetID(), 9100u);

  void* out = nullptr;
  EXPECT_EQ(thing->QueryInterface(ZV_IID_SELF, &out), S_OK);
  EXPECT_EQ(out, thing);
  EXPECT_EQ(thing->QueryInterface(9100, &out), S_OK);
  EXPECT_EQ(out, thing);
  // One reference from Make and one from each of the two successful queries.
  EXPECT_EQ(static_cast<Thing*>(thing)->RefCountForTest(), 3);

  EXPECT_EQ(thing->QueryInterface(ZV_IID_WEAKREF, &out), S_OK);
  auto block = static_cast<WeakRefBlock*>(out);
  // One reference belongs to the living object and one to this query; the object's own count stays
  // at 3.
  EXPECT_EQ(block->refs, 2);
  EXPECT_EQ(block->object, static_cast<void*>(static_cast<Thing*>(thing)));

  for (unsigned id : {1u, 3u, 9101u, 0xFFFFFFFFu}) {
    // A non-null start value shows that a refused query writes null itself.
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(thing->QueryInterface(id, &out), E_NOINTERFACE) << id;
    EXPECT_EQ(out, nullptr) << id;
  }
  EXPECT_EQ(static_cast<Thing*>(thing)->RefCountForTest(), 3);

  g_destroyed = 0;
  thing->Release();
  thing->Release();
  EXPECT_EQ(thing->Release(), 0);
  EXPECT_EQ(g_destroyed, 1);
  // The holder of the weak block still has a valid block that no longer names the object.
  EXPECT_EQ(block->object, nullptr);
  EXPECT_EQ(block->refs, 1);
  // Gives back the query's reference, the last one left now that the object is gone.
  zvdetail::ReleaseBlock(block);
}

TEST(ObjectModel, LastReleaseRunsFinalReleaseDeletesAndFreesTheCreator) {
  typedef CThingImpl<9111> Thing;
  auto creator = CreatorOf<Thing>();
  g_destroyed = g_finalReleased = 0;
  IThing* thing = Make<Thing>();
  EXPECT_EQ(static_cast<Thing*>(thing)->RefCountForTest(), 1);
  EXPECT_FALSE(creator->CanUnloadNow(false));
  EXPECT_EQ(thing->AddRef(), 2);
  EXPECT_EQ(thing->Release(), 1);
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(thing->Release(), 0);
  EXPECT_EQ(g_finalReleased, 1);
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_TRUE(creator->CanUnloadNow(false));
}

TEST(ObjectModel, SingletonIsSharedSurvivesClientsAndDiesAtShutdown) {
  typedef CSingletonThing<9120> Single;
  auto creator = CreatorOf<Single>();
  g_destroyed = 0;
  IThing* a = Make<Single>();
  IThing* b = Make<Single>();
  EXPECT_EQ(a, b);
  a->Release();
  b->Release();
  EXPECT_EQ(g_destroyed, 0) << "the creator's cache keeps it at count 0";
  // Reading through a is still valid here, since the object outlives both client references.
  EXPECT_EQ(static_cast<Single*>(a)->RefCountForTest(), 0);

  EXPECT_EQ(creator->Shutdown(), S_OK);
  EXPECT_EQ(g_destroyed, 1);
  IZVInterface* again = reinterpret_cast<IZVInterface*>(1);
  EXPECT_EQ(creator->CreateInstance(&again), ZV_E_SHUTDOWN);
  EXPECT_EQ(again, nullptr);
}

TEST(ObjectModel, SingletonHeldByAClientDiesAtItsLastReleaseAfterShutdown) {
  typedef CSingletonThing<9121> Single;
  g_destroyed = 0;
  IThing* a = Make<Single>();
  // The client's reference keeps the object usable past the shutdown; only the Release below
  // destroys it.
  CreatorOf<Single>()->Shutdown();
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(a->Value(), 7);
  a->Release();
  EXPECT_EQ(g_destroyed, 1);
}

TEST(ObjectModel, ShutdownWithoutASingletonChangesNothing) {
  typedef CThingImpl<9112> Thing;
  EXPECT_EQ(CreatorOf<Thing>()->Shutdown(), S_OK);
  // Unlike the singleton's creator, this one still creates objects after Shutdown.
  IThing* thing = Make<Thing>();
  ASSERT_NE(thing, nullptr);
  thing->Release();
}

TEST(ObjectModel, CanUnloadNowFollowsTheIdleMinuteWithUnsignedTicks) {
  typedef CThingImpl<9113> Thing;
  auto creator = CreatorOf<Thing>();
  IThing* thing = Make<Thing>();
  thing->Release();
  // With true the idle minute counts; with false only living objects hold the module.
  EXPECT_FALSE(creator->CanUnloadNow(true)) << "used within the last minute";
  EXPECT_TRUE(creator->CanUnloadNow(false));

  // Ticks are milliseconds, so 61000 lies just beyond the minute.
  creator->SetLastUseTickForTest(GetTickCount() - 61000);
  EXPECT_TRUE(creator->CanUnloadNow(true));
  // A tick count that wrapped around since the last use still counts as long ago.
  creator->SetLastUseTickForTest(GetTickCount() + 0x80000000u);
  // Unsigned, now - (now + 0x80000000) is 0x80000000, about 24.8 days; a signed difference would
  // be negative and look recent.
  EXPECT_TRUE(creator->CanUnloadNow(true));

  thing = Make<Thing>();
  // Set after Make, so that the idle time has passed and only the living object can cause the
  // refusal.
  creator->SetLastUseTickForTest(GetTickCount() - 61000);
  EXPECT_FALSE(creator->CanUnloadNow(true)) << "an object lives";
  EXPECT_FALSE(creator->CanUnloadNow(false));
  thing->Release();
}

TEST(ObjectModel, FailedFinalConstructLeavesNoObject) {
  g_destroyed = 0;
  CFailingConstruct* obj = reinterpret_cast<CFailingConstruct*>(1);
  // The E_UNEXPECTED from FinalConstruct is reported as E_FAIL, and the half-made object is
  // destroyed once.
  EXPECT_EQ(CZVObject<CFailingConstruct>::Create(&obj), E_FAIL);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(g_destroyed, 1);
  IZVInterface* out = reinterpret_cast<IZVInterface*>(1);
  EXPECT_EQ(CreatorOf<CFailingConstruct>()->CreateInstance(&out), E_FAIL);
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(CreatorOf<CFailingConstruct>()->CanUnloadNow(false));
}

namespace {
unsigned __stdcall Hammer(void* arg) {
  IThing* thing = static_cast<IThing*>(arg);
  for (int i = 0; i < 20000; ++i) {
    // The test's own reference stays underneath, so these pairs never bring the count to 0.
    thing->AddRef();
    thing->Release();
  }
  return 0;
}
}  // namespace

TEST(ObjectModel, AddRefAndReleaseAreSafeFromManyThreads) {
  typedef CThingImpl<9114> Thing;
  IThing* thing = Make<Thing>();
  HANDLE threads[4];
  for (HANDLE& t : threads)
    t = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, Hammer, thing, 0, nullptr));
  // The count may be read and the object released only after all four threads have ended. A lost
  // update among the 80000 pairs would leave a count other than 1.
  WaitForMultipleObjects(4, threads, TRUE, INFINITE);
  for (HANDLE t : threads) CloseHandle(t);
  EXPECT_EQ(static_cast<Thing*>(thing)->RefCountForTest(), 1);
  EXPECT_EQ(thing->Release(), 0);
}
