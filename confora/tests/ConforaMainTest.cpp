// One run: the verbs, the elevation road, the exit codes and the quoting of the elevated
// "-writeregstr".
#include <gtest/gtest.h>
#include <windows.h>

#include <shellapi.h>

#include "ConforaTestSupport.h"
#include "UpdateTestSupport.h"
#include "app/ReaderPaths.h"
#include "confora/ConforaMain.h"
#include "confora/ConforaPaths.h"
#include "confora/Elevation.h"
#include "confora/RegistrySteps.h"
#include "kit/Handles.h"

using namespace confora;

namespace {

// One recorded start. Parameters are kept as the single string that was passed, so the test can
// compare its quoting exactly.
struct Launch {
  std::wstring program;
  std::wstring parameters;
};
// The seam takes plain function pointers, which cannot carry state, so the fakes work through
// these globals; SetUp sets them again before each test.
bool g_admin = true;
bool g_launchWorks = true;
std::vector<Launch> g_launches;

bool FakeIsAdmin() { return g_admin; }
// Records the start before giving the answer, so a refused start leaves an entry too: the
// "-uninstall" case expects kExitElevationFailed and still one launch.
bool FakeRunAs(const wchar_t* program, const wchar_t* parameters) {
  g_launches.push_back({program, parameters});
  return g_launchWorks;
}

class ConforaMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static because OverrideElevation receives its address and the test body runs after SetUp has
    // returned.
    static const ElevationSeam seam = {FakeIsAdmin, FakeRunAs};
    OverrideElevation(&seam);
    g_admin = true;
    g_launchWorks = true;
    g_launches.clear();
    SetQuitDelay(10);
  }
  void TearDown() override {
    OverrideElevation(nullptr);
    SetQuitDelay(1000);
  }
  StatisticsFixture m_statistics;  // an install folder without the component base
  RedirectedRegistry m_registry;
};

TEST_F(ConforaMainTest, VerbsArgumentCountsAndElevation) {
  struct Case {
    std::vector<std::wstring> arguments;
    bool admin;
    bool launchWorks;
    int exitCode;
    const wchar_t* launchedWith;  // null: nothing started
  };
  // "-Apply" fails where "-apply" passes, so verbs are compared with case. The rows with a wrong
  // count or verb run as administrator and must start nothing.
  const Case cases[] = {
      {{L"-apply"}, true, true, kExitOk, nullptr},
      {{L"-Apply"}, true, true, kExitUsage, nullptr},
      {{L"-apply"}, false, true, kExitOk, L"-apply"},
      {{L"-install"}, false, true, kExitOk, L"-install"},
      {{L"-update"}, false, true, kExitOk, L"-update"},
      {{L"-uninstall"}, false, false, kExitElevationFailed, L"-uninstall"},
      {{}, true, true, kExitUsage, nullptr},
      {{L"-apply", L"x"}, true, true, kExitUsage, nullptr},
      {{L"-writeregstr", L"Name"}, true, true, kExitUsage, nullptr},
      {{L"-writeregstr", L"Name", L"Value", L"more"}, true, true, kExitUsage, nullptr},
      {{L"-other", L"Name", L"Value"}, true, true, kExitUsage, nullptr},
      {{L"-writeregstr", L"Name", L"Value"}, false, true, kExitOk,
       L"-writeregstr \"Name\" \"Value\""},
  };
  for (const Case& c : cases) {
    g_admin = c.admin;
    g_launchWorks = c.launchWorks;
    // The loop shares one fixture, so starts left from the row before would spoil the count of
    // exactly one.
    g_launches.clear();
    const std::wstring first = c.arguments.empty() ? L"" : c.arguments[0];
    SCOPED_TRACE(std::string(first.begin(), first.end()) + " admin " + std::to_string(c.admin));
    EXPECT_EQ(c.exitCode, ConforaMain(c.arguments));
    if (!c.launchedWith) {
      EXPECT_TRUE(g_launches.empty());
      continue;
    }
    // ASSERT leaves the test here on a wrong count, because the next lines index g_launches[0].
    ASSERT_EQ(1u, g_launches.size());
    EXPECT_EQ(std::wstring(GetModulePath(nullptr).GetString()), g_launches[0].program);
    EXPECT_EQ(c.launchedWith, g_launches[0].parameters);
  }
}

TEST_F(ConforaMainTest, AnAdministratorWritesTheProductValueWithoutTerminator) {
  EXPECT_EQ(kExitOk, ConforaMain({L"-writeregstr", L"From", L"shop \"x\""}));
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(ReadRaw(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Zorvo\\folianVesp", L"From", &type, &data));
  EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
  // The text has 8 characters, so with the 2-byte wchar_t of Windows 16 bytes are expected; a
  // stored terminator would make it 18.
  EXPECT_EQ(std::wstring(L"shop \"x\"").size() * sizeof(wchar_t), data.size());
}

TEST(ConforaQuoting, TheElevatedCopyReadsBackTheSameNameAndValue) {
  // The rows cover what splitting a command line can damage: an empty value that must still count
  // as an argument, blanks, quotes, and a backslash that would escape the closing quote unless it
  // is doubled.
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"Version", L"1.0.0.1"},
      {L"From", L""},
      {L"a \"quoted\" name", L"value with \"quotes\""},
      {L"trailing\\", L"C:\\Program Files\\Folian\\"},
      {L"back\\\"slash", L"\\\\server\\share\\\\"},
      {L"\" \"", L"\"\" -apply \""},
      {L"tab\tand space", L"名字 值"},
  };
  for (const auto& c : cases) {
    // CommandLineToArgvW takes the first word as the program's name, so one is put in front:
    // program, verb, name and value make 4.
    const std::wstring line = L"Confora.exe " + WriteRegStrParameters(c.first, c.second);
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count);
    kit::CLocalMemory owned(argv);
    ASSERT_EQ(4, count) << std::string(line.begin(), line.end());
    EXPECT_STREQ(L"-writeregstr", argv[1]);
    EXPECT_EQ(c.first, argv[2]);
    EXPECT_EQ(c.second, argv[3]);
  }
}

}  // namespace
