// The factory against real modules: registration by file and pattern, the module cache and
// the exclusion list, version rules, lazy loading and unloading.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "ComBaseFixture.h"
#include "FixtureInterfaces.h"

namespace {

// The registry belongs to the process, not to this fixture object. Several tests compare the
// complete set of class ids, so they count on a process in which no other test has registered
// modules. The folder is new for each test, which keeps module paths and cache files apart.
class Factory : public ::testing::Test {
 protected:
  void SetUp() override {
    factory = LoadComBase();
    ASSERT_NE(factory, nullptr) << "ZVComBase.dll with its ZVFACTORY export";
  }

  // Follows the factory's own walk, in which 0 marks the end, so it also shows that the walk comes
  // to an end and names what was registered.
  std::set<unsigned> ClassIds() {
    std::set<unsigned> ids;
    for (unsigned id = factory->GetFirstClassId(); id; id = factory->GetNextClassId(id))
      ids.insert(id);
    return ids;
  }

  // The fixture object's value, or the failure code.
  int ValueOf(unsigned classId) {
    // The pointer is local, so the object is let go on return. Tests can therefore use this to
    // load a module and then try to unload it.
    CZVPtr<IZVFixtureValue> v;
    HRESULT hr = v.CreateInstance(classId);
    if (FAILED(hr)) return static_cast<int>(hr);
    return v->GetValue();
  }

  // Makes the creators look unused for longer than the idle minute without waiting for it. The
  // module must be loaded at this point, because the export is looked up in the running copy.
  void AgeCreators(const std::wstring& module) {
    auto age = reinterpret_cast<FixtureAgeCreatorsFn>(
        GetProcAddress(GetModuleHandleW(module.c_str()), "FixtureAgeCreators"));
    ASSERT_NE(age, nullptr);
    age();
  }

  std::wstring Pattern() const { return dir.Path() + L"Z*.dll"; }

  IZVFactory* factory = nullptr;
  TempFolder dir;
};

// The size and last-write stamp the pattern form stores for a file.
std::wstring StampLines(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA a{};
  GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &a);
  // Both values come in two 32-bit halves. A high half of 1 and a low half of 5 give 4294967296 +
  // 5 = 4294967301.
  unsigned long long size =
      (static_cast<unsigned long long>(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
  unsigned long long time =
      (static_cast<unsigned long long>(a.ftLastWriteTime.dwHighDateTime) << 32) |
      a.ftLastWriteTime.dwLowDateTime;
  return L"Size=" + std::to_wstring(size) + L"\nTime=" + std::to_wstring(time) + L"\n";
}

// Takes the newline form that ReadIniSection returns. The text should end in a newline: that
// becomes the last line's terminator, and the null added below closes the list.
void WriteSection(const std::wstring& ini, const std::wstring& section, std::wstring lines) {
  for (wchar_t& c : lines) {
    if (c == L'\n') c = 0;
  }
  lines.push_back(0);
  ASSERT_TRUE(WritePrivateProfileSectionW(section.c_str(), lines.c_str(), ini.c_str()));
}

// Runs this test program again as a "first start" that registers a folder with a cache.
void RunFirstStart(const std::wstring& pattern, const std::wstring& cache) {
  // The child gets its arguments through the environment, which it inherits because CreateProcessW
  // is given no environment block of its own.
  SetEnvironmentVariableW(L"ZVCOM_FIRST_START_PATTERN", pattern.c_str());
  SetEnvironmentVariableW(L"ZVCOM_FIRST_START_CACHE", cache.c_str());
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  // The filter picks the one disabled test, so the child does not run the tests that would start
  // further children. The string must be writable, since CreateProcessW may change its command
  // line buffer.
  std::wstring cmd =
      L"\"" + std::wstring(exe) +
      L"\" --gtest_also_run_disabled_tests --gtest_filter=Factory.DISABLED_FirstStart";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(exe, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  WaitForSingleObject(pi.hProcess, 60000);
  // Starting at 1 makes a failed query count as a failure. After a timeout the code is that of a
  // running process, 259, which fails the check as well.
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  ASSERT_EQ(code, 0u);
}

}  // namespace

// Not a test in its own right: it is the child half of RunFirstStart, and its disabled name keeps
// it out of ordinary runs, where the two variables would be unset.
TEST_F(Factory, DISABLED_FirstStart) {
  wchar_t pattern[MAX_PATH] = {}, cache[MAX_PATH] = {};
  GetEnvironmentVariableW(L"ZVCOM_FIRST_START_PATTERN", pattern, MAX_PATH);
  GetEnvironmentVariableW(L"ZVCOM_FIRST_START_CACHE", cache, MAX_PATH);
  EXPECT_EQ(factory->RegisterModules(pattern, cache), S_OK);
}

TEST_F(Factory, IsReachedThroughTheExportAndIsNotACreatableClass) {
  EXPECT_EQ(factory->GetID(), 2u);
  EXPECT_EQ(ZVGetFactory(), factory);
  LONG n = factory->AddRef();
  EXPECT_EQ(factory->Release(), n - 1) << "counts move but never delete it";
  EXPECT_EQ(factory->Release(), n - 2);
  // Restores the count the test began with: one AddRef and two Releases leave it one lower.
  factory->AddRef();
  // A non-null start value lets the first failing call show that it clears the result itself.
  IZVInterface* out = reinterpret_cast<IZVInterface*>(1);
  for (unsigned id : {2u, 0u, 12345u}) {
    EXPECT_EQ(factory->CreateObject(id, &out), E_FAIL) << id;
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(factory->GetFirstClassId(), 0u) << "nothing registered yet";
}

// The first half checks what registration alone does, before any object is made: ids known, cache
// written, module not loaded. The load is then provoked by the first creation.
TEST_F(Factory, PatternRegistersEveryMatchWithoutLoadingAndWritesTheCache) {
  std::wstring v1 = dir.CopyFixture(L"ZFixtureV1.dll", L"ZFixtureV1.dll");
  std::wstring nolist = dir.CopyFixture(L"ZFixtureNoList.dll", L"ZNoList.dll");
  dir.CopyFixture(L"ZFixtureV2.dll", L"AOther.dll");  // does not match Z*.dll
  std::wstring cache = dir / L"ObjCache.ini";

  EXPECT_EQ(factory->RegisterModules(Pattern().c_str(), cache.c_str()), S_OK);
  EXPECT_EQ(ClassIds(), (std::set<unsigned>{kFixtureValueClass, kFixtureSingletonClass,
                                            kFixtureThrowingClass, kFixtureOnlyV1Class}));
  EXPECT_FALSE(IsModuleLoaded(v1)) << "registration only maps the module to read its table";

  // Each line holds id, name, category and version, so "9001 CFixtureValue 0 1" is category 0 in
  // version 1. The whole section is compared, which also fixes the order of the lines.
  EXPECT_EQ(ReadIniSection(cache, v1),
            StampLines(v1) +
                L"object=9001 CFixtureValue 0 1\nobject=9002 CFixtureSingleton 0 0\n"
                L"object=9003 CFixtureThrowing 0 0\nobject=9006 CFixtureOnlyV1 0 0\n");
  EXPECT_EQ(ReadIniSection(cache, nolist), StampLines(nolist)) << "a module without a class table";

  EXPECT_EQ(ValueOf(kFixtureValueClass), 1);
  EXPECT_TRUE(IsModuleLoaded(v1)) << "loaded at its first object";
}

TEST_F(Factory, LaterStartsTakeMatchingModulesFromTheCacheWithoutOpeningThem) {
  std::wstring v1 = dir.CopyFixture(L"ZFixtureV1.dll", L"ZFixtureV1.dll");
  std::wstring nolist = dir.CopyFixture(L"ZFixtureNoList.dll", L"ZNoList.dll");
  std::wstring cache = dir / L"ObjCache.ini";
  // The cache has to come from another process. Registering here would record the paths in this
  // factory, and the later call would then skip them without looking at the cache.
  RunFirstStart(Pattern(), cache);
  // Same size and time, but no longer a module: only the cache can tell its classes.
  ScrambleKeepingStamp(v1);
  ScrambleKeepingStamp(nolist);

  factory->RegisterModules(Pattern().c_str(), cache.c_str());
  EXPECT_EQ(ClassIds(), (std::set<unsigned>{kFixtureValueClass, kFixtureSingletonClass,
                                            kFixtureThrowingClass, kFixtureOnlyV1Class}));
  // The module cannot be loaded: its classes fail, every time.
  EXPECT_EQ(ValueOf(kFixtureValueClass), E_FAIL);
  EXPECT_EQ(ValueOf(kFixtureValueClass), E_FAIL);
}

TEST_F(Factory, AChangedModuleIsReadAgainAndItsSectionRewritten) {
  std::wstring path = dir.CopyFixture(L"ZFixtureV1.dll", L"ZFixture.dll");
  std::wstring cache = dir / L"ObjCache.ini";
  // No real fixture has size 1 and time 2, so the section counts as outdated and class 4242 must
  // not be taken from it.
  WriteSection(cache, path, L"Size=1\nTime=2\nobject=4242 Stale 0 0\n");
  factory->RegisterModules(Pattern().c_str(), cache.c_str());
  EXPECT_FALSE(ClassIds().count(4242));
  EXPECT_TRUE(ClassIds().count(kFixtureValueClass));
  // Only the beginning is compared, because the class lines follow the stamp.
  EXPECT_EQ(ReadIniSection(cache, path).substr(0, StampLines(path).size()), StampLines(path));
}

TEST_F(Factory, CacheLinesAreReadTokenByToken) {
  // This module has no class table of its own, so every id found below must come from the cache
  // lines.
  std::wstring path = dir.CopyFixture(L"ZFixtureNoList.dll", L"ZLines.dll");
  std::wstring cache = dir / L"ObjCache.ini";
  // The matching stamp makes the factory use these lines. The first two lack fields, which read as
  // 0; the third has blanks around a key in capitals and still counts. A word, a zero or nothing
  // in place of the id drops the line, and so does another key.
  WriteSection(cache, path,
               StampLines(path) +
                   L"object=77 Short\n"
                   L"object=78\n"
                   L" OBJECT = 79 Spaced 3 4\n"
                   L"object=abc NotANumber 0 0\n"
                   L"object=0 Zero 0 0\n"
                   L"object=\n"
                   L"other=80 Other 0 0\n");
  factory->RegisterModules(Pattern().c_str(), cache.c_str());
  EXPECT_EQ(ClassIds(), (std::set<unsigned>{77, 78, 79}));
  EXPECT_EQ(factory->FindFirstClassByCategory(3), 79u);
  EXPECT_EQ(factory->FindFirstClassByCategory(0), 77u);
  // Category 0 holds 77 and 78, whose lines name no category. The walk therefore goes 77, 78, 0
  // and passes by 79, which is in category 3.
  EXPECT_EQ(factory->FindNextClassByCategory(0, 77), 78u);
  EXPECT_EQ(factory->FindNextClassByCategory(0, 78), 0u);
}

TEST_F(Factory, ExclusionListKeepsAModuleOutOfRegistryAndCache) {
  std::wstring v1 = dir.CopyFixture(L"ZFixtureV1.dll", L"ZFixtureV1.dll");
  std::wstring txt = dir.CopyFixture(L"ZFixtureV2.dll", L"ZQTxtVesp.dll");
  std::wstring cache = dir / L"ObjCache.ini";
  // The entry differs from the file name in case and has a question mark where the name has a V,
  // so it matches only if case is ignored and wildcards work. It is a bare line without an equals
  // sign.
  WriteTextFile(dir / L"ZVObject.ini", "[Exclude]\r\nzqtxt?esp.DLL\r\n");
  factory->RegisterModules(Pattern().c_str(), cache.c_str());
  EXPECT_FALSE(ClassIds().count(kFixtureOnlyV2Class));
  EXPECT_TRUE(ClassIds().count(kFixtureOnlyV1Class));
  // An excluded module does not even get a stamp in the cache.
  EXPECT_EQ(ReadIniSection(cache, txt), L"");
}

TEST_F(Factory, SecondRegistrationOfAPathChangesNothing) {
  std::wstring path = dir.CopyFixture(L"ZFixtureV1.dll", L"ZFixture.dll");
  factory->RegisterModules(path.c_str(), nullptr);
  // Puts different classes behind the same path. If either later call read the file again, the
  // class found only in version 2 would appear.
  CopyFileW((FixtureDir() + L"ZFixtureV2.dll").c_str(), path.c_str(), FALSE);
  // The same path in capitals must be recognised as already registered.
  std::wstring upper = path;
  for (wchar_t& c : upper) c = towupper(c);
  factory->RegisterModules(upper.c_str(), nullptr);
  factory->RegisterModules(Pattern().c_str(), nullptr);
  EXPECT_FALSE(ClassIds().count(kFixtureOnlyV2Class));
  EXPECT_TRUE(ClassIds().count(kFixtureOnlyV1Class));
}

TEST_F(Factory, GreaterVersionWinsWhicheverIsRegisteredFirst) {
  std::wstring v1 = dir.CopyFixture(L"ZFixtureV1.dll", L"Z1.dll");
  std::wstring v2 = dir.CopyFixture(L"ZFixtureV2.dll", L"Z2.dll");
  std::wstring cache = dir / L"ObjCache.ini";
  // The greater version comes first, so the later module must fail to take class 9001 over. The
  // value tells the owner: version 1 answers 1 and version 2 answers 2.
  factory->RegisterModules(v2.c_str(), cache.c_str());
  factory->RegisterModules(v1.c_str(), cache.c_str());
  EXPECT_EQ(ValueOf(kFixtureValueClass), 2);
  // The loser writes no line for the class it lost.
  EXPECT_EQ(ReadIniSection(cache, v1).find(L"object=9001"), std::wstring::npos);
}

TEST_F(Factory, EqualVersionsKeepTheFirstRegistered) {
  std::wstring a = dir.CopyFixture(L"ZFixtureV1.dll", L"ZA.dll");
  std::wstring b = dir.CopyFixture(L"ZFixtureV1.dll", L"ZB.dll");
  factory->RegisterModules(a.c_str(), nullptr);
  factory->RegisterModules(b.c_str(), nullptr);
  EXPECT_EQ(ValueOf(kFixtureValueClass), 1);
  // Both files are copies of one fixture and give the same value, so the owner shows only in which
  // of them was loaded.
  EXPECT_TRUE(IsModuleLoaded(a));
  EXPECT_FALSE(IsModuleLoaded(b));
}

TEST_F(Factory, RegistrationFromTheCacheOverwritesWithoutComparingVersions) {
  std::wstring v2 = dir.CopyFixture(L"ZFixtureV2.dll", L"Z2.dll");
  std::wstring v1 = dir.CopyFixture(L"ZFixtureV1.dll", L"Z1.dll");
  std::wstring cache = dir / L"ObjCache.ini";
  // The stamp must be the pattern form's, or the line would be ignored and the module's table
  // read, where the version comparison would keep version 2.
  WriteSection(cache, v1, StampLines(v1) + L"object=9001 CFixtureValue 0 1\n");
  factory->RegisterModules(v2.c_str(), nullptr);
  // The single-file form stamps with the C runtime's seconds; the pattern form with FILETIME.
  factory->RegisterModules(Pattern().c_str(), cache.c_str());
  // The cached entry is version 1 and still replaces the version 2 entry registered before it.
  EXPECT_EQ(ValueOf(kFixtureValueClass), 1);
}

TEST_F(Factory, ClassWalkersAnswerZeroForUnknownIds) {
  std::wstring v1 = dir.CopyFixture(L"ZFixtureV1.dll", L"Z1.dll");
  std::wstring v2 = dir.CopyFixture(L"ZFixtureV2.dll", L"Z2.dll");
  factory->RegisterModules(Pattern().c_str(), nullptr);
  EXPECT_EQ(factory->GetFirstClassId(), static_cast<unsigned>(kFixtureValueClass));
  EXPECT_EQ(factory->GetNextClassId(kFixtureValueClass),
            static_cast<unsigned>(kFixtureSingletonClass));
  EXPECT_EQ(factory->GetNextClassId(kFixtureOnlyV1Class), 0u) << "the last one";
  // An id that is not registered gives the same 0 as the end of the walk, so a caller cannot tell
  // the two apart.
  EXPECT_EQ(factory->GetNextClassId(9004), 0u) << "not registered";
  EXPECT_EQ(factory->FindFirstClassByCategory(kFixtureCategory),
            static_cast<unsigned>(kFixtureOnlyV2Class));
  EXPECT_EQ(factory->FindNextClassByCategory(kFixtureCategory, kFixtureOnlyV2Class), 0u);
  EXPECT_EQ(factory->FindNextClassByCategory(kFixtureCategory, 9004), 0u);
  EXPECT_EQ(factory->FindFirstClassByCategory(99), 0u);
}

TEST_F(Factory, UnloadsOnlyModulesWithoutLiveObjectsAndAfterTheIdleMinute) {
  std::wstring v1 = dir.CopyFixture(L"ZFixtureV1.dll", L"Z1.dll");
  factory->RegisterModules(v1.c_str(), nullptr);
  {
    // The inner block sets how long the object lives. While it does, neither the plain nor the
    // forced call may unload the module.
    CZVPtr<IZVFixtureValue> held;
    ASSERT_EQ(held.CreateInstance(kFixtureOnlyV1Class), S_OK);
    factory->FreeUnusedModules(false);
    factory->FreeUnusedModules(true);
    EXPECT_TRUE(IsModuleLoaded(v1)) << "an object lives";
  }
  // The object is gone by now, but its creator has just been used, so the unforced call still has
  // to wait for the idle time.
  factory->FreeUnusedModules(false);
  EXPECT_TRUE(IsModuleLoaded(v1)) << "its creator was used within the minute";
  AgeCreators(v1);
  factory->FreeUnusedModules(false);
  EXPECT_FALSE(IsModuleLoaded(v1));
  // This load also leaves a recently used creator, which is what the forced call below has to
  // disregard.
  EXPECT_EQ(ValueOf(kFixtureOnlyV1Class), 61) << "loaded again on demand, creators bound anew";
  factory->FreeUnusedModules(true);
  EXPECT_FALSE(IsModuleLoaded(v1)) << "force skips the idle minute";
}

// The reader readies its engines on a thread of its own while the window thread may open a
// book: both make objects of a module not loaded yet. Each gets its object, and the module is
// loaded once, so that the forced free at the end unloads it.
TEST_F(Factory, ObjectsOfAModuleNotLoadedYetAreMadeOnTwoThreadsAtOnce) {
  std::wstring v1 = dir.CopyFixture(L"ZFixtureV1.dll", L"Z1.dll");
  factory->RegisterModules(v1.c_str(), nullptr);
  for (int round = 0; round < 20; ++round) {
    // A manual-reset event stays signalled, so one SetEvent lets both threads go; an auto-reset
    // event would release just one of them.
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    int values[2] = {0, 0};
    std::thread makers[2];
    for (int i = 0; i < 2; ++i) {
      // The index is captured by value because the loop variable moves on. The rest is captured by
      // reference and outlives the threads, which are joined within the same round. Each thread
      // writes its own element of the array.
      makers[i] = std::thread([&, i] {
        WaitForSingleObject(go, INFINITE);
        values[i] = ValueOf(kFixtureOnlyV1Class);
      });
    }
    SetEvent(go);
    for (std::thread& t : makers) t.join();
    CloseHandle(go);
    EXPECT_EQ(values[0], 61) << "round " << round;
    EXPECT_EQ(values[1], 61) << "round " << round;
    // A second LoadLibrary by the losing thread would leave a reference on the module, and this
    // call would not unload it.
    factory->FreeUnusedModules(true);
    // The next round needs an unloaded module to start from, so a failure here ends the test.
    ASSERT_FALSE(IsModuleLoaded(v1)) << "round " << round;
  }
}

TEST_F(Factory, ForcedFreeShutsSingletonsDownFirst) {
  std::wstring v1 = dir.CopyFixture(L"ZFixtureV1.dll", L"Z1.dll");
  factory->RegisterModules(v1.c_str(), nullptr);
  EXPECT_EQ(ValueOf(kFixtureSingletonClass), 42);
  // ValueOf has let go of its own pointer, so what holds the module now is the reference kept for
  // the singleton. Only the forced call drops that one.
  factory->FreeUnusedModules(false);
  EXPECT_TRUE(IsModuleLoaded(v1)) << "the cached singleton keeps its module";
  factory->FreeUnusedModules(true);
  EXPECT_FALSE(IsModuleLoaded(v1));
}

TEST_F(Factory, ComponentBaseServesItsOwnClassesAndIsNeverUnloaded) {
  factory->RegisterModules(ComBasePath().c_str(), nullptr);
  // The factory's own id, 2, is not among them, as it is not in the class table.
  EXPECT_EQ(ClassIds(), (std::set<unsigned>{3, 4, 5, 6}));
  CZVString s;
  ASSERT_NE(s.p, nullptr);
  s.p->SetString(L"kept");
  // The string is released first, so a live object cannot be the reason why the module stays
  // loaded below.
  s.Release();
  factory->FreeUnusedModules(true);
  EXPECT_TRUE(IsModuleLoaded(ComBasePath()));
  CZVString again;
  EXPECT_NE(again.p, nullptr);
}

// Two modules list class 9001; the version 2 module owns it. Loading the version 1 module for
// another class must not bind its creator into the entry it does not own: after it is
// unloaded that creator would be gone.
TEST_F(Factory, CreatorsAreBoundOnlyFromTheEntrysOwnModule) {
  std::wstring v1 = dir.CopyFixture(L"ZFixtureV1.dll", L"Z1.dll");
  std::wstring v2 = dir.CopyFixture(L"ZFixtureV2.dll", L"Z2.dll");
  factory->RegisterModules(Pattern().c_str(), nullptr);
  // The order matters: this loads the version 1 module first, while class 9001 has no creator yet.
  // That is the moment at which a wrong binding could happen.
  EXPECT_EQ(ValueOf(kFixtureOnlyV1Class), 61);
  EXPECT_EQ(ValueOf(kFixtureValueClass), 2);
  factory->FreeUnusedModules(true);
  EXPECT_FALSE(IsModuleLoaded(v1));
  // After the forced free both classes have to be bound again, and 9001 must still come from the
  // version 2 module.
  EXPECT_EQ(ValueOf(kFixtureValueClass), 2);
  EXPECT_EQ(ValueOf(kFixtureOnlyV1Class), 61);
}

// The cache names a class that the real module does not list: the entry never gets a creator.
TEST_F(Factory, AClassWithoutCreatorFailsCleanly) {
  std::wstring v1 = dir.CopyFixture(L"ZFixtureV1.dll", L"Z1.dll");
  std::wstring cache = dir / L"ObjCache.ini";
  // The valid stamp keeps the factory from reading the real table at registration, so the missing
  // class is not noticed until an object is wanted.
  WriteSection(cache, v1,
               StampLines(v1) + L"object=9999 Ghost 0 0\nobject=9006 CFixtureOnlyV1 0 0\n");
  factory->RegisterModules(Pattern().c_str(), cache.c_str());
  // The attempt loads the module and finds no creator for 9999. The module stays loaded
  // afterwards, as the next check shows.
  EXPECT_EQ(ValueOf(9999), E_FAIL);
  EXPECT_TRUE(IsModuleLoaded(v1));
  EXPECT_EQ(ValueOf(kFixtureOnlyV1Class), 61);
  AgeCreators(v1);
  factory->FreeUnusedModules(false);
  EXPECT_FALSE(IsModuleLoaded(v1)) << "the class without creator does not block the unload";
  // The failure must be the same once the module has been unloaded.
  EXPECT_EQ(ValueOf(9999), E_FAIL);
}

TEST_F(Factory, ACreatorThatThrowsFailsAndFreesTheModuleItLoaded) {
  std::wstring v1 = dir.CopyFixture(L"ZFixtureV1.dll", L"Z1.dll");
  factory->RegisterModules(v1.c_str(), nullptr);
  // The exception must not leave CreateInstance; the caller sees an ordinary failure code.
  EXPECT_EQ(ValueOf(kFixtureThrowingClass), E_FAIL);
  // The module was loaded for this attempt alone and no object came of it, so it is unloaded at
  // once, without a call to FreeUnusedModules.
  EXPECT_FALSE(IsModuleLoaded(v1));
  EXPECT_EQ(ValueOf(kFixtureValueClass), 1) << "loaded again for the next class";
  {
    CZVPtr<IZVFixtureValue> held;
    ASSERT_EQ(held.CreateInstance(kFixtureValueClass), S_OK);
    // This time the module was already loaded for the held object, so the failed attempt must not
    // unload it. Reading the value afterwards shows that the object's code is still there.
    EXPECT_EQ(ValueOf(kFixtureThrowingClass), E_FAIL);
    EXPECT_TRUE(IsModuleLoaded(v1)) << "a live object keeps the module";
    EXPECT_EQ(held->GetValue(), 1);
  }
  factory->FreeUnusedModules(true);
  EXPECT_FALSE(IsModuleLoaded(v1));
}

TEST_F(Factory, AFileThatIsNotAModuleIsNeitherRecordedNorCached) {
  std::wstring junk = dir / L"ZJunk.dll";
  WriteTextFile(junk, "not a module at all");
  std::wstring cache = dir / L"ObjCache.ini";
  factory->RegisterModules(Pattern().c_str(), cache.c_str());
  EXPECT_EQ(factory->GetFirstClassId(), 0u);
  // Not even a stamp is stored, unlike for a real module without a class table, which gets its
  // Size and Time lines.
  EXPECT_EQ(ReadIniSection(cache, junk), L"");
}
