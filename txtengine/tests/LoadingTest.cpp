// Reading and decoding text files, the content provider, the engine folders and options.
#include <gtest/gtest.h>

#include "TxtTestSupport.h"
#include "ZQErrors.h"
#include "content/ContentProvider.h"
#include "content/EnginePaths.h"
#include "content/ReadTextFile.h"

namespace {

// Checks how text gets from disk into the engine and where the engine finds its folders and
// options. The reading tests write real files into a temporary folder, read them back and look at
// the result code, the text and whether the file was released. The provider tests go one level up:
// a load fills the text, emptying drops it, and EnsureLoaded fetches it again through the path its
// owner gives and then asks that owner for a layout. The folder and option tests steer their
// subject through a fake module lookup and an overridden ini path, which have to be set before the
// call under test.
struct DecodeCase {
  const char* name;
  std::string bytes;
  const char* utf8Text;
};
// GoogleTest finds this by argument lookup and prints the case's name in failures instead of a
// dump of the struct's bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class ReadTextFileDecodes : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ReadTextFileDecodes, TheWholeFile) {
  TempFolder dir;
  const std::wstring path = dir / L"book.txt";
  WriteBytes(path, GetParam().bytes);
  // The old text makes the Empty case count: a reader that returned early for zero bytes would
  // leave "old" here.
  CWString text(L"old");
  EXPECT_EQ(S_OK, ReadTextFile(path.c_str(), text));
  EXPECT_EQ(W(GetParam().utf8Text), text);
  EXPECT_TRUE(FileIsFree(path));
}

// The Gbk bytes begin with B5, which cannot start a UTF-8 character, so they must be taken as
// three two-byte characters. Utf16 gives its length, 6, because a plain literal would end at the
// first zero byte; its literal is split so that the A is not read as a further hex digit of \xFE.
INSTANTIATE_TEST_SUITE_P(
    TextEncodings, ReadTextFileDecodes,
    ::testing::Values(DecodeCase{"Empty", "", ""},
                      DecodeCase{"Utf8Mark", "\xEF\xBB\xBF\xE7\xAC\xAC\xE4\xB8\x80", "第一"},
                      DecodeCase{"Utf8", "\xE7\xAC\xAC\xE4\xB8\x80\r\n", "第一\r\n"},
                      DecodeCase{"Gbk", "\xB5\xDA\xD2\xBB\xD5\xC2", "第一章"},
                      DecodeCase{"Utf16", std::string("\xFF\xFE" "A\0B\0", 6), "AB"}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

TEST(ReadTextFile, AFileAtTheLimitLoadsAndOneByteMoreIsRefused) {
  TempFolder dir;
  const std::wstring atLimit = dir / L"limit.txt";
  const std::wstring over = dir / L"over.txt";
  MakeSizedFile(atLimit, ZQ_MAX_TEXT_FILE_BYTES);
  MakeSizedFile(over, ZQ_MAX_TEXT_FILE_BYTES + 1LL);
  CWString text(L"kept");
  // The refused file goes first, while the text still holds "kept"; the successful read below
  // empties it.
  EXPECT_EQ(E_OUTOFMEMORY, ReadTextFile(over.c_str(), text));
  EXPECT_EQ(CWString(L"kept"), text);
  EXPECT_TRUE(FileIsFree(over)) << "the refused file stays open";
  // Zero bytes decode to nothing: the text of a file of zeros is empty.
  EXPECT_EQ(S_OK, ReadTextFile(atLimit.c_str(), text));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_TRUE(FileIsFree(atLimit));
}

TEST(ReadTextFile, AMissingFileGivesThePlatformErrorAndKeepsTheText) {
  TempFolder dir;
  CWString text(L"kept");
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
            ReadTextFile((dir / L"none.txt").c_str(), text));
  EXPECT_EQ(CWString(L"kept"), text);
}

// Plays the provider's view: it hands out the path for a reload and counts the layouts asked for.
// Each test declares it before the provider, so it outlives the pointer the provider was given.
class Owner : public IContentProviderOwner {
 public:
  CWString GetDocumentPath() const override { return path; }
  HRESULT StartLayout() override {
    ++layouts;
    return S_OK;
  }
  CWString path;
  int layouts = 0;
};

TEST(ContentProvider, AFailedLoadIsReportedAndKeepsTheText) {
  TempFolder dir;
  const std::wstring over = dir / L"over.txt";
  MakeSizedFile(over, ZQ_MAX_TEXT_FILE_BYTES + 1LL);
  Owner owner;
  CLimitedMemProvider provider(&owner);
  provider.SetDecodedText(CWString(L"before"));
  EXPECT_FALSE(provider.Load(CWString(over.c_str())));
  EXPECT_EQ(E_OUTOFMEMORY, provider.LastLoadResult());
  EXPECT_EQ(CWString(L"before"), provider.Content());
  EXPECT_FALSE(provider.Load(CWString((dir / L"none.txt").c_str())));
  EXPECT_EQ(CWString(L"before"), provider.Content());
}

TEST(ContentProvider, AnEmptiedTextIsReloadedFromTheViewsPath) {
  TempFolder dir;
  Owner owner;
  owner.path = (dir / L"book.txt").c_str();
  WriteBytes(owner.path.GetString(), "abc");
  CLimitedMemProvider provider(&owner);
  ASSERT_TRUE(provider.Load(owner.path));
  // Text that came from a file does not count as in memory, as it can be read again; compare the
  // text set directly in ATextFromBytesStaysInMemory.
  EXPECT_FALSE(provider.IsInMemory());
  provider.EmptyText();
  EXPECT_EQ(S_OK, provider.EnsureLoaded());
  EXPECT_EQ(CWString(L"abc"), provider.Content());
  // The one layout comes from EnsureLoaded: the next test finds the count still 0 after a Load
  // that succeeded.
  EXPECT_EQ(1, owner.layouts);
}

TEST(ContentProvider, ATextThatCannotBeReadAgainIsReportedAndNotLaidOut) {
  TempFolder dir;
  Owner owner;
  owner.path = (dir / L"book.txt").c_str();
  WriteBytes(owner.path.GetString(), "abc");
  CLimitedMemProvider provider(&owner);
  ASSERT_TRUE(provider.Load(owner.path));
  provider.EmptyText();
  // The file goes only after a good load, so it is the reload that fails.
  DeleteFileW(owner.path);
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), provider.EnsureLoaded());
  EXPECT_EQ(0, owner.layouts);
  // An empty file is an empty book, laid out as such.
  WriteBytes(owner.path.GetString(), "");
  // The failure is not remembered: once the file is back, the same provider reads it, and the
  // layout count goes from 0 to 1.
  EXPECT_EQ(S_OK, provider.EnsureLoaded());
  EXPECT_EQ(1, owner.layouts);
}

TEST(ContentProvider, ATextFromBytesStaysInMemory) {
  Owner owner;
  CLimitedMemProvider provider(&owner);
  provider.SetDecodedText(CWString(L"xyz"));
  EXPECT_TRUE(provider.IsInMemory());
  // No file stands behind this text, so EnsureLoaded has to succeed with what the provider already
  // holds.
  EXPECT_EQ(S_OK, provider.EnsureLoaded());
  EXPECT_TRUE(provider.IsInMemory());
  EXPECT_EQ(CWString(L"xyz"), provider.Content());
}

// Install folder: the first loaded module of the list, in the list's order.
struct Loaded {
  const wchar_t* name;
  HMODULE module;
};
// FakeLookup takes only a name, so its answers live here. Each use sets the whole list first, or
// entries of the step before would still be found.
std::vector<Loaded> g_loaded;
HMODULE FakeLookup(const wchar_t* name) {
  for (const Loaded& l : g_loaded)
    if (wcscmp(l.name, name) == 0) return l.module;
  return nullptr;
}

TEST(EngineInstallDir, FollowsTheModuleListOrderElseTheProgram) {
  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  CWString programDir(program);
  // Cuts at the last backslash and drops it too: for C:\a\b.exe ReverseFind gives 4, and Left(4)
  // is C:\a.
  programDir = programDir.Left(programDir.ReverseFind(L'\\'));
  // kernel32 is loaded in every Windows process and lies in the system folder, away from the test
  // program, so the two possible answers can be told apart.
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  wchar_t kernelPath[MAX_PATH];
  GetModuleFileNameW(kernel, kernelPath, MAX_PATH);
  CWString kernelDir(kernelPath);
  kernelDir = kernelDir.Left(kernelDir.ReverseFind(L'\\'));

  g_loaded.clear();
  EXPECT_EQ(programDir, FindInstallDir(FakeLookup));
  // ZQStart.exe and FolianVesp.exe both loaded: FolianVesp.exe comes first in the list.
  g_loaded = {{L"ZQStart.exe", nullptr}, {L"FolianVesp.exe", kernel}};
  // ZQStart.exe gets the test program's own module, so a search that took it first would return
  // programDir and fail the check. It also stands first in g_loaded, which shows that the order
  // there does not decide.
  g_loaded[0].module = GetModuleHandleW(nullptr);
  EXPECT_EQ(kernelDir, FindInstallDir(FakeLookup));
  g_loaded = {{L"ZQAPPPlugin.exe", kernel}};
  EXPECT_EQ(kernelDir, FindInstallDir(FakeLookup));
}

TEST(EngineInstallDir, IsTheTestProgramsFolderWhenNoListedModuleIsLoaded) {
  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  CWString expected(program);
  expected = expected.Left(expected.ReverseFind(L'\\'));
  EXPECT_EQ(expected, GetEngineInstallDir());
  EXPECT_TRUE(EndsWith(GetEngineDataDir(), L"\\Zorvo\\Folian\\data")) << GetEngineDataDir();
}

// A missing key or file gives Block 500 and both switches off. Block=0 and Block=-5 are raised to
// 1, while a switch is on only for exactly 1, so Full=2 reads as off.
TEST(EngineOptions, BlockIsAtLeastOneAndFullOnlyForOne) {
  TempFolder dir;
  const std::wstring ini = dir / L"zvreader.ini";
  OverrideConfIniPath(ini.c_str());
  struct Case {
    const char* content;
    int block;
    bool full;
    bool speedScroll;
  } cases[] = {
      {"", 500, false, false},
      {"[Intro]\r\nBlock=7\r\nFull=1\r\nSpeedScroll=1\r\n", 7, true, true},
      {"[Intro]\r\nBlock=0\r\nFull=2\r\n", 1, false, false},
      {"[Intro]\r\nBlock=-5\r\nFull=0\r\nSpeedScroll=2\r\n", 1, false, false},
  };
  for (const Case& c : cases) {
    // Each case replaces the whole file: the third has no SpeedScroll key and must read false
    // although the second set it to 1.
    WriteBytes(ini, c.content);
    EXPECT_EQ(c.block, ReadBlockOption()) << c.content;
    EXPECT_EQ(c.full, ReadFullOption()) << c.content;
    EXPECT_EQ(c.speedScroll, ReadSpeedScrollOption()) << c.content;
  }
  DeleteFileW(ini.c_str());
  EXPECT_EQ(500, ReadBlockOption());
}

TEST(EngineFolders, TheConfFolderIsMadeOnUseAndTheDataFolderIsNot) {
  const CWString data = GetEngineDataDir();
  // The data folder may already exist on this machine, so the test compares its presence before
  // and after instead of expecting it to be absent.
  const bool dataWasThere = GetFileAttributesW(data) != INVALID_FILE_ATTRIBUTES;
  const CWString conf = GetConfDir();
  EXPECT_EQ(dataWasThere, GetFileAttributesW(GetEngineDataDir()) != INVALID_FILE_ATTRIBUTES);
  ASSERT_FALSE(conf.IsEmpty());
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(conf));
  EXPECT_EQ(conf + L"\\zvreader.ini", GetConfIniPath());
  EXPECT_TRUE(EndsWith(conf, L"\\Zorvo\\FolianVesp\\conf")) << conf;
}

}  // namespace
