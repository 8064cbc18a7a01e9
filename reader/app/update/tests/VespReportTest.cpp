/*
 * Runs VespReport against a double of the statistics DLL that logs the calls it gets, and compares
 * the logged lines with the expected ones. A StatisticsFixture comes first in the tests that send
 * records, because the reporter looks for the library in the program folder the fixture sets up.
 * InitLine and Record spell out the expected lines, and Tail cuts off what earlier steps logged.
 * Uninit has to run before the fixture goes: Windows does not delete the file of a loaded DLL, and
 * the fixture removes its folder at the end.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "UpdateTestSupport.h"
#include "app/OsVersion.h"
#include "app/ProductValues.h"
#include "app/ReaderPaths.h"
#include "app/VespReport.h"

namespace {

using Lines = std::vector<std::wstring>;

// A fixed code makes the closing pair OS|10 on whatever system the tests run.
CWString TabletCode() { return CWString(L"10"); }

// The version and the From value are read at run time, so the expected line follows the product
// values when they change.
std::wstring InitLine() {
  return std::wstring(L"Init|FolianVesp|") + kReportAddress + L"|" +
         ReadProductValue(L"Version").GetString() + L"|" + ReadProductValue(L"From").GetString() +
         L"|";
}

// The double's lines for one record: StartReport, a ReportStat per pair, EndReport.
Lines Record(const wchar_t* category, std::initializer_list<const wchar_t*> pairs) {
  Lines lines{std::wstring(L"StartReport|FolianVesp|") + category + L"|20|0"};
  // Takes two strings at a time, so the list needs an even count; with an odd one the loop would
  // step over end() and read past it. {L"OS", L"10"} gives the one line ReportStat|OS|10.
  for (auto it = pairs.begin(); it != pairs.end(); it += 2)
    lines.push_back(std::wstring(L"ReportStat|") + it[0] + L"|" + it[1]);
  lines.push_back(L"EndReport");
  return lines;
}

// A start past the end gives an empty list instead of an invalid iterator range, so a log that is
// too short shows up as a failed comparison, not as a crash.
Lines Tail(const Lines& all, size_t from) {
  return from <= all.size() ? Lines(all.begin() + from, all.end()) : Lines();
}

}  // namespace

TEST(VespReport, RecordsReachTheStatisticsLibraryInOrderEndingWithTheSystemCode) {
  StatisticsFixture statistics;
  VespReport report(TabletCode);
  // The rows share one reporter and run in this order. Command is a yes or no: 3 is logged as 1,
  // and 0 stays 0. In the Custom row the count 2 is the number of pairs, not of strings; that
  // record gets no OS pair, and its empty value still makes a line.
  struct Row {
    const char* name;
    std::function<bool(VespReport&)> send;
    Lines expected;
  } rows[] = {
      {"launch", [](VespReport& r) { return r.ReportLaunch(); }, Record(L"Launch", {L"OS", L"10"})},
      {"active from the command line",
       [](VespReport& r) { return r.ReportActive(3, 1234, 56); },
       Record(L"Active", {L"Command", L"1", L"Cost", L"1234", L"Period", L"56", L"OS", L"10"})},
      {"active without", [](VespReport& r) { return r.ReportActive(0, 0, 7200); },
       Record(L"Active", {L"Command", L"0", L"Cost", L"0", L"Period", L"7200", L"OS", L"10"})},
      {"function in full screen",
       [](VespReport& r) { return r.ReportClientFunction(L"NextPage", L"ShortCut", true, false); },
       Record(L"ClientFunction", {L"Func", L"NextPage", L"Click", L"ShortCut", L"IsFullScrren",
                                  L"1", L"Ext", L"txt", L"OS", L"10"})},
      {"function of a PDF",
       [](VespReport& r) { return r.ReportClientFunction(L"Zoom", L"ToolBar", false, true); },
       Record(L"ClientFunction", {L"Func", L"Zoom", L"Click", L"ToolBar", L"IsFullScrren", L"0",
                                  L"Ext", L"pdf", L"OS", L"10"})},
      {"file info",
       [](VespReport& r) {
         // Entry 7 is DragOpen, and the open time 420 lies within the accepted 1 to 9999; outside
         // that range nothing would be sent.
         return r.ReportBaseFileInfo(L"txt", OpenEntryName(7), L"95", L"60", L"30", L"5", L"0",
                                     L"420", L"1048576");
       },
       Record(L"BaseFileInfo",
              {L"Ext", L"txt", L"OpenEntry", L"DragOpen", L"ReadTime", L"95", L"BookTime", L"60",
               L"NormalTime", L"30", L"BookTimeScreen", L"5", L"NormalTimeScreen", L"0",
               L"OpenTime", L"420", L"FileSize", L"1048576", L"OS", L"10"})},
      {"failure",
       [](VespReport& r) {
         // The Chinese file name shows that wide text reaches the library unchanged.
         return r.ReportFail(L"txt", L"小说.txt", L"CmdOpen", L"E6B0", L"-2013265914");
       },
       Record(L"Fail", {L"Ext", L"txt", L"FileName", L"小说.txt", L"OpenEntry", L"CmdOpen",
                        L"Brief", L"E6B0", L"ErrorCode", L"-2013265914", L"OS", L"10"})},
      {"history cleared", [](VespReport& r) { return r.ReportClearHistory(); },
       Record(L"ClearHistory", {L"OS", L"10"})},
      {"any record, as given",
       [](VespReport& r) { return r.Report(L"Custom", 2, L"a", L"1", L"b", L""); },
       Record(L"Custom", {L"a", L"1", L"b", L""})},
  };
  size_t seen = 1;  // the library's Init comes first, once
  for (Row& row : rows) {
    EXPECT_TRUE(row.send(report)) << row.name;
    // Calls returns the whole log so far, so the lines from `seen` on are what this row added.
    const Lines calls = statistics.Calls();
    EXPECT_EQ(Tail(calls, seen), row.expected) << row.name;
    // Moves to the log's real length, not the expected one, so a row with a wrong number of lines
    // does not shift the rows after it.
    seen = calls.size();
  }
  // front() on an empty vector is undefined, hence the fatal check before it.
  ASSERT_FALSE(statistics.Calls().empty());
  EXPECT_EQ(statistics.Calls().front(), InitLine());
  EXPECT_TRUE(report.IsInitialised());

  // The end of the run: Uninit(1), the library goes, later records are dropped.
  EXPECT_EQ(report.Uninit(), 1);
  EXPECT_EQ(Tail(statistics.Calls(), seen), Lines{L"Uninit|1"});
  EXPECT_EQ(GetModuleHandleW(L"tallyra.dll"), nullptr);
  EXPECT_FALSE(report.ReportLaunch());
  // Uninit's line is the only one added: the dropped record caused neither a new Init nor a
  // StartReport.
  EXPECT_EQ(statistics.Calls().size(), seen + 1);
  EXPECT_EQ(GetModuleHandleW(L"tallyra.dll"), nullptr);
}

// The rows sit on both sides of the limits: 1 and 9999 are sent, 0 and 10000 are not. Negative,
// empty and non-numeric times are refused as well.
TEST(VespReport, FileInfoIsSentOnlyForAPlausibleOpenTime) {
  StatisticsFixture statistics;
  VespReport report(TabletCode);
  struct Row {
    const wchar_t* openTime;
    bool sent;
  } rows[] = {{L"0", false},    {L"1", true},  {L"9999", true}, {L"10000", false},
              {L"250000", false}, {L"-3", false}, {L"", false},    {L"abc", false}};
  for (const Row& row : rows) {
    const size_t before = statistics.Calls().size();
    EXPECT_EQ(report.ReportBaseFileInfo(L"pdf", L"WelOpen", L"1", L"1", L"0", L"0", L"0",
                                        row.openTime, L"10"),
              row.sent)
        << row.openTime;
    const Lines added = Tail(statistics.Calls(), before);
    // Searches the added lines instead of comparing them whole, because the library's Init line
    // can be among them for an early row. The OpenTime line ties the record to this row.
    const bool recordSeen =
        !added.empty() && added.back() == L"EndReport" &&
        std::find(added.begin(), added.end(), std::wstring(L"ReportStat|OpenTime|") +
                                                  row.openTime) != added.end();
    EXPECT_EQ(recordSeen, row.sent) << row.openTime;
  }
  report.Uninit();
}

TEST(VespReport, WithoutTheLibraryInTheProgramFolderNothingIsSentAndNothingBreaks) {
  // The double lies in the current folder and on the search path, never in the program folder.
  StatisticsFixture statistics(/*doublePath=*/L"");
  TempFolder elsewhere;
  // Fatal, because without this copy there would be nothing to find by mistake and the test would
  // prove nothing.
  ASSERT_TRUE(CopyFileW(StatisticsDoublePath().c_str(), elsewhere.File(L"tallyra.dll").c_str(),
                        FALSE));
  wchar_t oldCurrent[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, oldCurrent);
  ASSERT_TRUE(SetCurrentDirectoryW(elsewhere.Path().c_str()));
  wchar_t oldPath[8192] = {};
  GetEnvironmentVariableW(L"PATH", oldPath, 8192);
  {
    // Put at the front of PATH, so a search by bare name would meet this copy before other folders
    // on the path.
    ScopedEnvironment path(L"PATH", (elsewhere.Path() + L";" + oldPath).c_str());
    VespReport report(TabletCode);
    EXPECT_FALSE(report.ReportLaunch());
    EXPECT_FALSE(report.ReportActive(1, 10, 20));
    EXPECT_FALSE(report.ReportClientFunction(L"PrePage", L"Menu", false, false));
    EXPECT_FALSE(report.ReportBaseFileInfo(L"txt", L"CmdOpen", L"1", L"1", L"0", L"0", L"0",
                                           L"100", L"10"));
    EXPECT_FALSE(report.ReportFail(L"txt", L"a.txt", L"CmdOpen", L"", L"0"));
    EXPECT_FALSE(report.ReportClearHistory());
    EXPECT_FALSE(report.Report(L"Custom", 1, L"k", L"v"));
    EXPECT_FALSE(report.IsInitialised());
    EXPECT_EQ(report.GetLibrary(), nullptr);
    EXPECT_EQ(GetModuleHandleW(L"tallyra.dll"), nullptr);
    // Uninit gives 1 even though no library was loaded.
    EXPECT_EQ(report.Uninit(), 1);
  }
  // Has to come before `elsewhere` is destroyed, as Windows does not remove a folder that is a
  // process's current one.
  SetCurrentDirectoryW(oldCurrent);
  EXPECT_TRUE(statistics.Calls().empty());
}

TEST(VespReport, AFailedInitIsTriedAgainAtEveryReportAndARefusedRecordIsFalse) {
  StatisticsFixture statistics;
  VespReport report(TabletCode);
  {
    ScopedEnvironment failing(L"TALLYRA_INIT_RESULT", L"-2147467259");
    EXPECT_FALSE(report.ReportLaunch());
    EXPECT_FALSE(report.ReportClearHistory());
    // Two reports leave two Init lines and nothing more: after a failed Init no part of the record
    // is sent.
    EXPECT_EQ(statistics.Calls(), (Lines{InitLine(), InitLine()}));
    EXPECT_FALSE(report.IsInitialised());
  }
  // The variable is restored by now, so the same reporter succeeds at its third Init; the earlier
  // failures are not remembered.
  EXPECT_TRUE(report.ReportLaunch());
  Lines expected{InitLine(), InitLine(), InitLine()};
  for (const std::wstring& line : Record(L"Launch", {L"OS", L"10"})) expected.push_back(line);
  EXPECT_EQ(statistics.Calls(), expected);
  {
    ScopedEnvironment refusing(L"TALLYRA_END_RESULT", L"-1");
    EXPECT_FALSE(report.ReportClearHistory());  // sent, but not accepted
    EXPECT_EQ(statistics.Calls().back(), L"EndReport");
  }
  report.Uninit();
}

TEST(VespReport, AMissingEntrySkipsItsStep) {
  struct Row {
    const wchar_t* variant;
    // With stat_only, two reports share one Init line, because an Init that succeeded is not
    // repeated.
    Lines expected;  // with Uninit last
  } rows[] = {
      // Without StartReport and EndReport the pairs still go, but nobody accepts the record.
      {L"stat_only", {InitLine(), L"ReportStat|OS|10", L"ReportStat|OS|10", L"Uninit|1"}},
      // Without Init the library is never usable: nothing but Uninit reaches it.
      {L"no_init", {L"Uninit|1"}},
  };
  for (const Row& row : rows) {
    // Made anew for each variant, so each starts with its own folder and an empty log.
    StatisticsFixture statistics(StatisticsDoublePath(row.variant));
    VespReport report(TabletCode);
    EXPECT_FALSE(report.ReportLaunch()) << row.variant;
    EXPECT_FALSE(report.ReportLaunch()) << row.variant;  // a second record, the same way
    report.Uninit();
    EXPECT_EQ(statistics.Calls(), row.expected) << row.variant;
    EXPECT_EQ(GetModuleHandleW(L"tallyra.dll"), nullptr) << row.variant;
  }
}

TEST(VespReport, NoStatisticsLibraryLiesInTheBuildsProgramFolder) {
  // The update library is imported from the program folder; the double must never be there.
  HMODULE updateLibrary = GetModuleHandleW(L"zvaucommon.dll");
  ASSERT_NE(updateLibrary, nullptr);
  const CWString path = GetModulePath(updateLibrary);
  const CWString programFolder = path.Left(path.ReverseFind(L'\\'));
  EXPECT_EQ(GetFileAttributesW(programFolder + L"\\tallyra.dll"), INVALID_FILE_ATTRIBUTES);
  // Shows that the double was built, so its absence from the program folder is not merely a
  // missing build.
  EXPECT_NE(GetFileAttributesW(StatisticsDoublePath().c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(VespReport, OpenEntryNames) {
  const wchar_t* const expected[] = {L"CmdOpen",  L"WelOpen",        L"WelRecord", L"MainMenu",
                                     L"MainRecord", L"FileMenu",     L"FileMenuRecode",
                                     L"DragOpen", L"ToolBarOpen",    L"ShortCut"};
  // The index is the entry number, so the order of the names matters; the numbers just outside, -1
  // and 10, give an empty name.
  for (int entry = 0; entry < 10; ++entry) EXPECT_STREQ(OpenEntryName(entry), expected[entry]);
  EXPECT_STREQ(OpenEntryName(-1), L"");
  EXPECT_STREQ(OpenEntryName(10), L"");
}

TEST(VespReport, TheReadersReporterSendsTheSystemsCode) {
  StatisticsFixture statistics;
  VespReport& report = VespReport::Instance();
  EXPECT_EQ(&report, &VespReport::Instance());
  EXPECT_TRUE(report.ReportLaunch());
  const CWString& code = GetOsVersionCode();
  EXPECT_FALSE(code.IsEmpty());
  // Skipping one line assumes that Init was logged here, so the shared reporter must not still
  // hold the library from an earlier test.
  EXPECT_EQ(Tail(statistics.Calls(), 1), Record(L"Launch", {L"OS", code.GetString()}));
  // The shared reporter outlives this test, so it has to let go of the library here, before the
  // fixture removes the folder.
  report.Uninit();
}

TEST(VespReport, WithoutASystemCodeSourceTheCodeIsZero) {
  StatisticsFixture statistics;
  VespReport report;
  EXPECT_TRUE(report.ReportLaunch());
  EXPECT_EQ(Tail(statistics.Calls(), 1), Record(L"Launch", {L"OS", L"0"}));
  report.Uninit();
}
