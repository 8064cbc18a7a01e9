/*
 * Runs real host programs through RunHostProgram and checks the exit code, timing, argument
 * passing, time-out and memory sampling, plus the file check and the cache drop. The shell scripts
 * report back through a temporary file, whose Windows path is turned into a Unix one for them and
 * read back here once the run has returned.
 */
#include "zvbench/HostProgram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using zvbench::HostRun;
using zvbench::RunHostProgram;
using zvbench::UnixPath;

std::wstring TempFile(const wchar_t* name) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  wchar_t unique[96];
  // The process id keeps test processes running side by side from sharing a file.
  swprintf(unique, 96, L"%ls_%lu.txt", name, GetCurrentProcessId());
  const std::wstring path = std::wstring(temp) + unique;
  // A leftover from an earlier run must not pass for the program's output.
  DeleteFileW(path.c_str());
  return path;
}

std::string ReadAll(const std::wstring& path) {
  std::string text;
  // A file that can't be opened reads as empty text, so a script that wrote nothing fails the
  // comparison. Binary mode keeps line ends as the shell wrote them.
  if (FILE* f = _wfopen(path.c_str(), L"rb")) {
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

// Wine gives no process handle for a Unix program, so a wait on it returned at once: the cache
// drop before a cold figure was still running while the file was read.
TEST(BenchHostProgram, ARunEndsWithTheProgramItsWorkDoneAndItsExitCode) {
  const std::wstring file = TempFile(L"host_program_done");
  // With sh -c, the first argument after the script becomes $0, here the output path. The sleep
  // makes a run that returns too early miss both the text and exit code 3.
  const HostRun run = RunHostProgram(
      L"/bin/sh", {L"-c", L"sleep 0.3; echo done > \"$0\"; exit 3", UnixPath(file)});
  EXPECT_TRUE(run.ran);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_GE(run.ms, 0);
  EXPECT_EQ(run.peakPrivateMiB, -1);  // not asked for
  EXPECT_EQ(ReadAll(file), "done\n");
  DeleteFileW(file.c_str());
}

TEST(BenchHostProgram, ArgumentsArriveAsTheyWereGiven) {
  const std::wstring file = TempFile(L"host_program_argument");
  // These cases strain command-line quoting: spaces, inner quotes, a trailing backslash,
  // backslashes before a quote, an empty argument and non-ASCII text.
  const wchar_t* const arguments[] = {
      L"two words", L"a \"quoted\" one", L"ends in a backslash\\", L"back\\\\slashes\\\"", L"",
      L"\x4E2D\x6587",
  };
  for (const wchar_t* argument : arguments) {
    // The brackets make an empty argument visible: it must give [] in the file. Each run
    // overwrites the file, so one path serves all cases.
    const HostRun run = RunHostProgram(L"/bin/sh", {L"-c", L"printf '[%s]' \"$1\" > \"$0\"",
                                                    UnixPath(file), argument});
    ASSERT_TRUE(run.ran) << argument;
    std::string expected = "[";
    char utf8[64] = {};
    // The shell writes UTF-8 bytes, so the expected text is converted likewise; length -1 includes
    // the terminating zero that the append below relies on.
    WideCharToMultiByte(CP_UTF8, 0, argument, -1, utf8, sizeof utf8, nullptr, nullptr);
    expected += utf8;
    expected += "]";
    EXPECT_EQ(ReadAll(file), expected);
  }
  DeleteFileW(file.c_str());
}

// A missing program is "not run" (the benchmark prints n/a), one that hangs is ended.
TEST(BenchHostProgram, AMissingProgramDoesNotRunAndAHungOneIsEndedAtItsTimeOut) {
  const HostRun missing = RunHostProgram(L"/usr/bin/no-such-program-here", {});
  EXPECT_FALSE(missing.ran);
  EXPECT_EQ(missing.ms, -1);
  EXPECT_FALSE(zvbench::HostHasFile(L"/usr/bin/no-such-program-here"));
  EXPECT_TRUE(zvbench::HostHasFile(L"/bin/sh"));

  // The 60 second sleep far outlasts the 300 ms limit. A program ended this way still counts as
  // run, and only exit code -1 tells it from a finished one.
  const HostRun hung = RunHostProgram(L"/bin/sleep", {L"60"}, 300);
  EXPECT_TRUE(hung.ran);
  EXPECT_EQ(hung.exitCode, -1);
}

TEST(BenchHostProgram, MemoryIsSampledWhenAskedAndACacheDropNeedsTheFile) {
  // The program must live long enough to be sampled at least once, hence the 0.2 second sleep.
  const HostRun sampled = RunHostProgram(L"/bin/sleep", {L"0.2"}, 10000, true);
  EXPECT_TRUE(sampled.ran);
  EXPECT_EQ(sampled.exitCode, 0);
  EXPECT_GT(sampled.peakPrivateMiB, 0);

  const std::wstring file = TempFile(L"host_program_cached");
  if (FILE* f = _wfopen(file.c_str(), L"wb")) {
    std::fputs("cached", f);
    std::fclose(f);
  }
  EXPECT_TRUE(zvbench::DropFromHostCache(file));
  DeleteFileW(file.c_str());
  // The same path now fails, as the file has been deleted.
  EXPECT_FALSE(zvbench::DropFromHostCache(file));
}

}  // namespace
