// ZQDataVesp.dll as a component module: its class table, the shared store chain, and unloading
// by the factory.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "DataTestSupport.h"
#include "ZQConfMgr.h"
#include "ZQDAO.h"
#include "ZQEventObserver.h"
#include "ZQSecurityEngine.h"

namespace {

// Checks the data module from outside, first its exported class table and then its life under the
// factory. Clients create objects by class id; the abstract factory hands out the DAO factory, and
// that hands out the history and book stores, one shared instance of each. The tests drop their
// pointers before they unload the module, since its absence afterwards is the proof that nothing
// still holds it. The tests that use the DAO factory work in the user's real application data
// folder and remove only empty folders that were not there before.
std::wstring CommonDataDir() {
  wchar_t appData[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
  return std::wstring(appData) + L"\\Zorvo\\FolianVesp\\data\\common";
}

}  // namespace

TEST(DataModule, ClassTableAsTheFactoryReadsIt) {
  ASSERT_NE(LoadDataModule(), nullptr);
  // This flag maps the module without running its DllMain or loading its imports, so the table
  // must be readable as plain data. The creators are therefore only compared with null and not
  // called.
  HMODULE mapped = LoadLibraryExW(DataModulePath().c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_NE(mapped, nullptr);
  auto list = reinterpret_cast<const ZVObjectEntry*>(GetProcAddress(mapped, "ZVObjectList"));
  ASSERT_NE(list, nullptr);
  const struct {
    unsigned id;
    const wchar_t* name;
  } expected[] = {{1038, L"CZQDAOAbstractFactoryImpl"},
                  {1030, L"CZQSecurityEngineImpl"},
                  {1025, L"CZQConfMgrImpl"},
                  {1064, L"CZQEventObserverImpl"}};
  // The position counts too: each entry is compared with the expected one at the same index.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(list[i].classId, expected[i].id) << i;
    EXPECT_STREQ(list[i].className, expected[i].name) << i;
    EXPECT_EQ(list[i].category, 0u);
    EXPECT_EQ(list[i].version, 0u);
    EXPECT_NE(list[i].getCreator, nullptr);
  }
  // An entry of zeros ends the table, so a reader can walk it without knowing its length.
  EXPECT_EQ(list[4].classId, 0u);
  EXPECT_EQ(list[4].getCreator, nullptr);
  EXPECT_EQ(list[4].className, nullptr);
  // Gives back the mapping; a count left over would make the later checks that the module is gone
  // fail.
  FreeLibrary(mapped);
}

TEST(DataModule, LoadedOnDemandAndUnloadedByTheFactory) {
  IZVFactory* factory = LoadDataModule();
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(GetModuleHandleW(DataModulePath().c_str()), nullptr) << "registration does not load it";
  {
    // The scope releases all objects before the unload below, since a living one would need the
    // module's code.
    CZVPtr<IZQConfMgr> conf;
    ASSERT_EQ(conf.CreateInstance(1025), S_OK);
    CZVPtr<IZQEventObserver> observer;
    ASSERT_EQ(observer.CreateInstance(1064), S_OK);
    CZVPtr<IZQSecurityEngineVesp> engine;
    ASSERT_EQ(engine.CreateInstance(1030), S_OK);
    CZVString hex;
    ASSERT_TRUE(engine->DigestString(NewString(L"abc").p, hex.p));
    CZVPtr<IZVBuffer> sha = NewBuffer({});
    ASSERT_TRUE(engine->Sha256(NewBuffer({1, 2, 3}).p, sha.p));
    EXPECT_NE(GetModuleHandleW(DataModulePath().c_str()), nullptr);
  }
  factory->FreeUnusedModules(true);
  EXPECT_EQ(GetModuleHandleW(DataModulePath().c_str()), nullptr) << "nothing pins the module";
}

// The real per-user data folder: holds the appdata lock.
TEST(DataModule, OneStoreChainSharedByEveryClient) {
  IZVFactory* factory = LoadDataModule();
  ASSERT_NE(factory, nullptr);
  // Noted before any object is created, because the DAO factory makes this folder itself.
  bool hadDataDir = FolderExists(CommonDataDir());
  LogCapture log;
  ASSERT_TRUE(log.IsActive());
  {
    CZVPtr<IZQDAOAbstractFactory> first, second;
    ASSERT_EQ(first.CreateInstance(1038), S_OK);
    ASSERT_EQ(second.CreateInstance(1038), S_OK);
    EXPECT_EQ(first.p, second.p) << "one abstract factory";
    EXPECT_EQ(first->GetID(), 1038u);

    CZVPtr<IZQDAOFactory> daoFactory, again, none;
    // A kind that is not known answers 0 and leaves the output pointer empty.
    EXPECT_EQ(first->GetDAOFactory(3, none.Receive()), 0);
    EXPECT_FALSE(none);
    EXPECT_EQ(first->GetDAOFactory(2, nullptr), 0);
    ASSERT_EQ(first->GetDAOFactory(2, daoFactory.Receive()), 1);
    // Asked through the second pointer, this must give the DAO factory already made. The single
    // log line checked below confirms that it was set up once.
    ASSERT_EQ(second->GetDAOFactory(2, again.Receive()), 1);
    EXPECT_EQ(daoFactory.p, again.p);
    EXPECT_EQ(daoFactory->GetID(), 1036u);
    EXPECT_TRUE(FolderExists(CommonDataDir())) << "the DAO factory creates the data folder";
    EXPECT_EQ(log.Texts(), std::vector<std::wstring>{L"DAO histroy:" + CommonDataDir()});

    CZVPtr<IZQCommonDAO> history, history2, books, books2, wrong;
    EXPECT_EQ(daoFactory->GetDAO(1055, wrong.Receive()), 0) << "17 is the history, not its class id";
    EXPECT_FALSE(wrong);
    ASSERT_EQ(daoFactory->GetDAO(17, history.Receive()), 1);
    ASSERT_EQ(again->GetDAO(17, history2.Receive()), 1);
    ASSERT_EQ(daoFactory->GetDAO(1056, books.Receive()), 1);
    ASSERT_EQ(again->GetDAO(1056, books2.Receive()), 1);
    EXPECT_EQ(history.p, history2.p);
    EXPECT_EQ(books.p, books2.p);
    EXPECT_NE(history.p, books.p);
    EXPECT_EQ(history->GetID(), 1034u);
    // Both stores answer the same class id, so GetID cannot tell them apart; the pointers can.
    EXPECT_EQ(books->GetID(), 1034u);
    EXPECT_TRUE(FolderExists(CommonDataDir() + L"\\books"));
    // Each hand-out added one reference: ours plus the cache's.
    EXPECT_EQ(history->AddRef(), 4);
    // Takes back the reference added by the check above. The four were history, history2, the
    // cache and that one; if it stayed, the store would outlive the scope and the module could not
    // unload.
    history->Release();
  }
  factory->FreeUnusedModules(true);
  EXPECT_EQ(GetModuleHandleW(DataModulePath().c_str()), nullptr);
  if (!hadDataDir) {
    // The inner folder goes first, as RemoveDirectoryW deletes only empty folders. For the same
    // reason a folder that holds files survives.
    RemoveDirectoryW((CommonDataDir() + L"\\books").c_str());
    RemoveDirectoryW(CommonDataDir().c_str());
  }
}

// Unloading without the factory's shutdown: the creators' own teardown deletes the cached
// singletons, which release the observer and the DAO factory with its stores.
TEST(DataModule, UnloadWithCachedSingletonsIsClean) {
  ASSERT_NE(LoadDataModule(), nullptr);
  bool hadDataDir = FolderExists(CommonDataDir());
  {
    CZVPtr<IZQConfMgr> conf;
    ASSERT_EQ(conf.CreateInstance(1025), S_OK);
    CZVPtr<IZQDAOAbstractFactory> abstractFactory;
    ASSERT_EQ(abstractFactory.CreateInstance(1038), S_OK);
    CZVPtr<IZQDAOFactory> daoFactory;
    ASSERT_EQ(abstractFactory->GetDAOFactory(2, daoFactory.Receive()), 1);
  }
  // GetModuleHandleW adds no reference, so the FreeLibrary below gives up the one held since the
  // module was loaded on demand.
  HMODULE module = GetModuleHandleW(DataModulePath().c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(GetModuleHandleW(DataModulePath().c_str()), nullptr);
  if (!hadDataDir) RemoveDirectoryW(CommonDataDir().c_str());
}
