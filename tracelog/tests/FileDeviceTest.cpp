// The file device: line bytes, multi-line layout, scrambled chunks, size limit, opening rules,
// path macros and the history dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include "DeviceTestSupport.h"
#include "LodFile.h"
#include "kit/Handles.h"

using namespace trak_test;

namespace {

const ULONGLONG kTime = 1700000000;  // 2023-11-14 22:13:20 UTC
const ULONG kTid = 0xab;

class FileDevice : public ::testing::Test {
 protected:
  void SetUp() override { m_file = MakeDevice(ZVTRAK_DEVICE_FILE); }
  // Opens the device on a file of the temporary folder with more settings.
  HRESULT OpenOn(const std::wstring& name, const std::wstring& more = L"") {
    m_path = m_folder.File(name);
    return Open(m_file, L"path:`" + m_path + L"` " + more);
  }
  HRESULT Line(const wchar_t* text, LogClass cls = 32, const wchar_t* tag = L"net",
               ULONGLONG seq = 1) {
    return Write(m_file, seq, kTime, 7, kTid, cls, tag, text);
  }
  std::vector<unsigned char> Bytes() { return ReadBytes(m_path); }
  std::wstring P(const std::wstring& tag = L"net", LogClass cls = 32) {
    return Prefix(kTime, 7, cls, kTid, tag);
  }

  TempFolder m_folder;
  std::wstring m_path;
  wl::CComRef<ILogOutputDevice> m_file;
};

std::vector<unsigned char> Concat(std::initializer_list<std::vector<unsigned char>> parts) {
  std::vector<unsigned char> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<unsigned char> Scramble(const std::vector<std::vector<unsigned char>>& chunks,
                                    const char key[8]) {
  std::vector<unsigned char> out;
  for (const auto& c : chunks) {
    const size_t n = c.size();
    out.insert(out.end(), {(unsigned char)n, (unsigned char)(n >> 8), (unsigned char)(n >> 16),
                           (unsigned char)(n >> 24)});
    for (size_t i = 0; i < n; ++i) out.push_back(c[i] ^ (unsigned char)key[i % 8]);
  }
  return out;
}

}  // namespace

TEST_F(FileDevice, WritesUtf16LinesWithTheirPrefix) {
  ASSERT_EQ(OpenOn(L"a.log"), S_OK);
  EXPECT_EQ(Line(L"hello 中文"), S_OK);
  EXPECT_EQ(Write(m_file, 2, kTime, 999, 0x12345, 80, L"", L"x"), S_OK);
  m_file->Close();
  EXPECT_EQ(Bytes(), PlainFile({P() + L"hello 中文", Prefix(kTime, 999, 80, 0x12345, L"") + L"x"}));
  // The prefix's own layout, spelled out once.
  EXPECT_EQ(Prefix(kTime, 7, 5, 0xab, L"io", 4), LocalStamp(kTime) + L".007 05 [00ab] {io  } ");
}

TEST_F(FileDevice, LaysOutMultiLineTexts) {
  const struct {
    ULONG alignMode;
    const wchar_t* text;
    std::vector<std::wstring> lines;  // with "P" for the prefix and "B" for its blanks
  } cases[] = {
      {2, L"a\r\n\r\nb", {L"Pa", L"Bb"}},
      {1, L"a\r\n\r\nb", {L"Pa", L"Pb"}},
      {2, L"a\nb\rc", {L"Pa", L"Bb", L"Bc"}},
      {2, L"\nx", {L"P", L"Bx"}},
      {2, L"x\r\n", {L"Px"}},
      {1, L"\r\n", {L"P"}},
      {2, L"", {}},
      {3, L"a\nb", {}},  // other layouts write nothing
  };
  for (const auto& c : cases) {
    TempFolder folder;
    wl::CComRef<ILogOutputDevice> f = MakeDevice(ZVTRAK_DEVICE_FILE);
    std::wstring path = folder.File(L"m.log");
    ASSERT_EQ(Open(f, L"path:`" + path + L"` alignmode:" + std::to_wstring(c.alignMode)), S_OK);
    EXPECT_EQ(Write(f, 1, kTime, 7, kTid, 32, L"net", c.text), S_OK);
    f->Close();
    std::vector<std::wstring> expected;
    for (const std::wstring& l : c.lines) {
      std::wstring head = l[0] == L'P' ? P() : std::wstring(P().size(), L' ');
      expected.push_back(head + l.substr(1));
    }
    EXPECT_EQ(ReadBytes(path), PlainFile(expected)) << c.text << " mode " << c.alignMode;
  }
}

TEST_F(FileDevice, PadsTagsToTheirWidthButNeverCutsThem) {
  ASSERT_EQ(OpenOn(L"t.log", L"tagwidth:4"), S_OK);
  Line(L"a", 32, L"io");
  Line(L"b", 32, L"network");
  m_file->Close();
  EXPECT_EQ(Bytes(), PlainFile({Prefix(kTime, 7, 32, kTid, L"io", 4) + L"a",
                                Prefix(kTime, 7, 32, kTid, L"network", 4) + L"b"}));
}

TEST_F(FileDevice, ScramblesEveryWriteAsAChunk) {
  ASSERT_EQ(OpenOn(L"s.log", L"encrypt:1"), S_OK);
  Line(L"ab\ncd");
  EXPECT_EQ(Configure(m_file, L"encrypt:0"), S_OK);  // once on, scrambling stays on
  Line(L"e");
  m_file->Close();
  std::vector<unsigned char> bytes = Bytes();
  std::vector<std::vector<unsigned char>> chunks;
  ASSERT_TRUE(ReadChunks(bytes, CLODFile::kDefaultKey, chunks));
  std::vector<std::vector<unsigned char>> expected = {
      {0xFF, 0xFE},     Utf16(P()), Utf16(L"ab\r\n"), Utf16(std::wstring(P().size(), L' ')),
      Utf16(L"cd\r\n"), Utf16(P()), Utf16(L"e\r\n")};
  EXPECT_EQ(chunks, expected);
  // The first chunk byte for byte: length 2, then the byte order mark scrambled.
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 6),
            (std::vector<unsigned char>{2, 0, 0, 0, (unsigned char)(0xFF ^ 'z'),
                                        (unsigned char)(0xFE ^ 'v')}));
}

TEST_F(FileDevice, TakesTheScramblingKeyFromItsSetting) {
  ASSERT_EQ(OpenOn(L"k.log", L"encrypt_key:`Ab3$Ef7!` encrypt:1"), S_OK);
  Line(L"x");
  // The key is fixed once scrambling is on.
  Configure(m_file, L"encrypt_key:`zzzzzzzz`");
  Line(L"y");
  m_file->Close();
  std::vector<std::vector<unsigned char>> chunks;
  ASSERT_TRUE(ReadChunks(Bytes(), "Ab3$Ef7!", chunks));
  ASSERT_EQ(chunks.size(), 5u);
  EXPECT_EQ(chunks[0], (std::vector<unsigned char>{0xFF, 0xFE}));
  EXPECT_EQ(chunks[4], Utf16(L"y\r\n"));

  // A key that is not eight printable characters is refused: the default stays.
  TempFolder other;
  wl::CComRef<ILogOutputDevice> f = MakeDevice(ZVTRAK_DEVICE_FILE);
  std::wstring path = other.File(L"k2.log");
  ASSERT_EQ(Open(f, L"path:`" + path + L"` encrypt_key:short encrypt:1"), S_OK);
  f->Close();
  ASSERT_TRUE(ReadChunks(ReadBytes(path), CLODFile::kDefaultKey, chunks));
  EXPECT_EQ(chunks, (std::vector<std::vector<unsigned char>>{{0xFF, 0xFE}}));
}

TEST_F(FileDevice, RefusesEntriesAtTheSizeLimitWithoutRewind) {
  ASSERT_EQ(OpenOn(L"full.log", L"maxsize:100"), S_OK);
  EXPECT_EQ(Line(L"first line that is long enough"), S_OK);  // 2 + about 150 bytes
  EXPECT_EQ(Line(L"second"), ZVTRAK_E_FILE_FULL);
  m_file->Close();
  EXPECT_EQ(Bytes(), PlainFile({P() + L"first line that is long enough"}));
}

// At the size limit the file starts over but keeps its length: the older lines beyond the
// write position are the older half of the ring, and the torn one is plain text of an older line.
TEST_F(FileDevice, RewindKeepsTheOlderLinesBeyondTheWritePosition) {
  ASSERT_EQ(OpenOn(L"r.log", L"maxsize:200 rewind:1"), S_OK);
  Line(L"one one one one one one one one one one");
  Line(L"two");  // the count passed 200 bytes with the first line only when it is long
  const std::vector<unsigned char> before = Bytes();
  ASSERT_GE(before.size(), 200u);
  EXPECT_EQ(Line(L"three"), S_OK);
  m_file->Close();
  std::vector<unsigned char> expected = PlainFile({P() + L"three"});
  ASSERT_LT(expected.size(), before.size());
  expected.insert(expected.end(), before.begin() + expected.size(), before.end());
  EXPECT_EQ(Bytes(), expected);
}

// Scrambled files rewind the same way. Where new meets old the rest of the torn chunk becomes a
// chunk of its own, so a reader walks every chunk to the end of the file: the older text after
// the new lines is the older text as it was (with at most one character of the torn line given
// up to a blank when no length fits in what is left of it).
TEST_F(FileDevice, RewindKeepsScrambledFilesReadableToTheirEnd) {
  std::mt19937 random(20261219);
  auto text = [&](int n) {
    std::wstring t = std::to_wstring(n) + L":";
    t.append(random() % 90, (wchar_t)(L'a' + n % 26));
    return t;
  };
  auto joined = [](const std::vector<std::vector<unsigned char>>& chunks, size_t from) {
    std::vector<unsigned char> all;
    for (size_t i = from; i < chunks.size(); ++i)
      all.insert(all.end(), chunks[i].begin(), chunks[i].end());
    return all;
  };
  for (int round = 0; round < 120; ++round) {
    TempFolder folder;
    const std::wstring path = folder.File(L"rs.log");
    wl::CComRef<ILogOutputDevice> f = MakeDevice(ZVTRAK_DEVICE_FILE);
    const ULONG maxSize = 300 + random() % 900;
    ASSERT_EQ(
        Open(f, L"path:`" + path + L"` rewind:1 encrypt:1 maxsize:" + std::to_wstring(maxSize)),
        S_OK);
    int n = 0;
    std::vector<unsigned char> before;
    do {
      ASSERT_EQ(Write(f, ++n, kTime, 7, kTid, 32, L"net", text(n).c_str()), S_OK);
      before = ReadBytes(path);
    } while (before.size() < maxSize);
    std::vector<std::vector<unsigned char>> oldChunks;
    ASSERT_TRUE(ReadChunks(before, CLODFile::kDefaultKey, oldChunks));
    const std::vector<unsigned char> oldText = joined(oldChunks, 0);

    const int lines = 1 + random() % 3;
    for (int i = 0; i < lines; ++i)
      ASSERT_EQ(Write(f, ++n, kTime, 7, kTid, 32, L"net", text(n).c_str()), S_OK);
    const std::vector<unsigned char> after = ReadBytes(path);
    std::vector<std::vector<unsigned char>> chunks;
    ASSERT_TRUE(ReadChunks(after, CLODFile::kDefaultKey, chunks)) << "round " << round;
    for (const auto& c : chunks) ASSERT_EQ(c.size() % 2, 0u) << "round " << round;
    ASSERT_GE(chunks.size(), 1u + 2 * lines);
    EXPECT_EQ(chunks[0], (std::vector<unsigned char>{0xFF, 0xFE}));
    EXPECT_GE(after.size(), before.size()) << "round " << round;

    const std::vector<unsigned char> rest = joined(chunks, 1 + 2 * lines);
    auto isTailOfOld = [&](size_t skip) {
      return rest.size() >= skip && rest.size() - skip <= oldText.size() &&
             std::equal(rest.begin() + skip, rest.end(), oldText.end() - (rest.size() - skip));
    };
    const bool blankInFront = rest.size() >= 2 && rest[0] == ' ' && rest[1] == 0;
    EXPECT_TRUE(isTailOfOld(0) || (blankInFront && isTailOfOld(2))) << "round " << round;
  }
}

// A write the file system refuses is reported instead of S_OK. The refusal comes from the
// largest length a file may have, reached by a sparse file (no disk space is used); after a
// rewind to the start the device writes again.
TEST_F(FileDevice, ReportsAWriteTheFileSystemRefuses) {
  m_path = m_folder.File(L"edge.log");
  {
    kit::CFileHandle f(CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(f.Valid());
    DWORD written = 0;
    const unsigned char bom[2] = {0xFF, 0xFE};
    ASSERT_TRUE(WriteFile(f.Get(), bom, 2, &written, nullptr));
    auto setLength = [&](ULONGLONG length) {
      LARGE_INTEGER at;
      at.QuadPart = (LONGLONG)length;
      return SetFilePointerEx(f.Get(), at, nullptr, FILE_BEGIN) && SetEndOfFile(f.Get());
    };
    ULONGLONG low = 1ull << 20, high = 1ull << 62;
    if (setLength(high)) {
      setLength(2);
      GTEST_SKIP() << "this file system takes files of 2^62 bytes";
    }
    ASSERT_TRUE(setLength(low));
    while (high - low > 2) {
      const ULONGLONG mid = (low + (high - low) / 2) & ~1ull;
      if (setLength(mid))
        low = mid;
      else
        high = mid;
    }
    ASSERT_TRUE(setLength(low));
  }
  ASSERT_EQ(Open(m_file, L"path:`" + m_path + L"`"), S_OK);
  EXPECT_TRUE(FAILED(Line(L"past the largest length"))) << "no failure reported";
  ASSERT_EQ(Configure(m_file, L"maxsize:1000 rewind:1"), S_OK);
  EXPECT_EQ(Line(L"at the start"), S_OK);
  m_file->Close();
  kit::CFileHandle f(CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
  std::vector<unsigned char> head(PlainFile({P() + L"at the start"}).size());
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(f.Get(), head.data(), (DWORD)head.size(), &read, nullptr));
  EXPECT_EQ(head, PlainFile({P() + L"at the start"}));
}

TEST_F(FileDevice, SkipsEntriesBelowTheOutputLevel) {
  ASSERT_EQ(OpenOn(L"lvl.log", L"outlvl:48"), S_OK);
  EXPECT_EQ(Line(L"low", 32), S_FALSE);
  EXPECT_EQ(Line(L"high", 48), S_OK);
  m_file->Close();
  EXPECT_EQ(Bytes(), PlainFile({P(L"net", 48) + L"high"}));
}

TEST_F(FileDevice, ReportsAClosedFile) {
  EXPECT_EQ(m_file->Flush(), ZVTRAK_E_NOT_OPEN);
  EXPECT_EQ(Line(L"x"), ZVTRAK_E_NOT_OPEN);
  EXPECT_EQ(m_file->Write(1, kTime, 0, 0, 32, nullptr, B(L"x")), E_INVALIDARG);
  EXPECT_EQ(m_file->Configure(nullptr), E_INVALIDARG);
  EXPECT_EQ(m_file->SetHistoryMgr(nullptr), E_INVALIDARG);
  // Without a path there is no file to open.
  EXPECT_TRUE(FAILED(Open(m_file, L"")));
  wl::CBstr name;
  EXPECT_EQ(m_file->GetName(name.Receive()), S_OK);
  EXPECT_STREQ(name.Get(), L"file");
}

TEST_F(FileDevice, OpensExistingFilesByTheirFormat) {
  const std::vector<unsigned char> plainOld = PlainFile({L"old"});
  const std::vector<unsigned char> tiny = {'x', 'y'};
  const std::vector<unsigned char> scrambledOld =
      Scramble({{0xFF, 0xFE}, Utf16(L"old\r\n")}, CLODFile::kDefaultKey);
  const std::vector<unsigned char> otherKey =
      Scramble({{0xFF, 0xFE}, Utf16(L"old\r\n")}, "AnotherK");
  const struct {
    const char* what;
    std::vector<unsigned char> existing;
    bool encrypt;
    bool kept;  // appended to, or begun anew
  } cases[] = {
      {"two bytes", tiny, false, false},
      {"plain file, plain device", plainOld, false, true},
      {"plain file, scrambling device", plainOld, true, false},
      {"scrambled file, plain device", scrambledOld, false, false},
      {"scrambled file, scrambling device", scrambledOld, true, true},
      {"scrambled with another key", otherKey, true, false},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    std::wstring path = folder.File(L"e.log");
    WriteBytes(path, c.existing.data(), c.existing.size());
    wl::CComRef<ILogOutputDevice> f = MakeDevice(ZVTRAK_DEVICE_FILE);
    ASSERT_EQ(Open(f, L"path:`" + path + L"`" + (c.encrypt ? L" encrypt:1" : L"")), S_OK);
    Write(f, 1, kTime, 7, kTid, 32, L"net", L"new");
    f->Close();
    std::vector<unsigned char> bytes = ReadBytes(path);
    if (c.encrypt) {
      std::vector<std::vector<unsigned char>> chunks;
      ASSERT_TRUE(ReadChunks(bytes, CLODFile::kDefaultKey, chunks)) << c.what;
      std::vector<std::vector<unsigned char>> expected = {{0xFF, 0xFE}};
      if (c.kept) expected.push_back(Utf16(L"old\r\n"));
      expected.push_back(Utf16(P()));
      expected.push_back(Utf16(L"new\r\n"));
      EXPECT_EQ(chunks, expected) << c.what;
    } else if (c.kept) {
      EXPECT_EQ(bytes, Concat({plainOld, Utf16(P() + L"new\r\n")})) << c.what;
    } else {
      EXPECT_EQ(bytes, PlainFile({P() + L"new"})) << c.what;
    }
  }
}

TEST_F(FileDevice, StartsANewFileWhenScramblingIsSwitchedOn) {
  ASSERT_EQ(OpenOn(L"sw.log"), S_OK);
  Line(L"plain");
  ASSERT_EQ(Configure(m_file, L"encrypt:1"), S_OK);
  Line(L"hidden");
  m_file->Close();
  std::vector<std::vector<unsigned char>> chunks;
  ASSERT_TRUE(ReadChunks(Bytes(), CLODFile::kDefaultKey, chunks));
  EXPECT_EQ(chunks, (std::vector<std::vector<unsigned char>>{
                        {0xFF, 0xFE}, Utf16(P()), Utf16(L"hidden\r\n")}));
}

TEST_F(FileDevice, ExpandsPathMacros) {
  wchar_t exe[MAX_PATH];
  std::wstring program(exe, GetModuleFileNameW(nullptr, exe, MAX_PATH));
  std::wstring folder = program.substr(0, program.find_last_of(L'\\') + 1);
  std::wstring stem = program.substr(folder.size());
  stem = stem.substr(0, stem.find_last_of(L'.'));
  const std::wstring pid = std::to_wstring(GetCurrentProcessId());

  ASSERT_EQ(Open(m_file, L"path:`${PP}${PF}_${PID}.log`"), S_OK);
  std::wstring path = QueryPath(m_file);
  EXPECT_EQ(path, folder + stem + L"_" + pid + L".log");
  m_file->Close();
  DeleteFileW(path.c_str());

  wl::CComRef<ILogOutputDevice> f = MakeDevice(ZVTRAK_DEVICE_FILE);
  SetEnvironmentVariableW(L"TRAK_TEST_DIR", m_folder.Path().c_str());
  ASSERT_EQ(Open(f, L"path:`%TRAK_TEST_DIR%\\sub\\x_${DATE}_${TIME}.txt`"), S_OK);
  path = QueryPath(f);
  const std::wstring head = m_folder.Path() + L"\\sub\\x_";
  ASSERT_EQ(path.compare(0, head.size(), head), 0) << path;
  std::wstring stamp = path.substr(head.size());
  EXPECT_EQ(stamp.size(), 8u + 1 + 6 + 4) << stamp;
  EXPECT_EQ(stamp.find_first_not_of(L"0123456789"), 8u) << stamp;
  EXPECT_TRUE(FileExists(path));  // missing folders are created

  // The current path's parts: the open file moves to the new name.
  Write(f, 1, kTime, 7, kTid, 32, L"", L"moved");
  ASSERT_EQ(Configure(f, L"path:`${CP}${CF}_b${CE}`"), S_OK);
  std::wstring moved = QueryPath(f);
  EXPECT_EQ(moved, m_folder.Path() + L"\\sub\\x_" + stamp.substr(0, stamp.size() - 4) + L"_b.txt");
  EXPECT_FALSE(FileExists(path));
  Write(f, 2, kTime, 7, kTid, 32, L"", L"after");
  f->Close();
  EXPECT_EQ(ReadBytes(moved), PlainFile({Prefix(kTime, 7, 32, kTid, L"") + L"moved",
                                         Prefix(kTime, 7, 32, kTid, L"") + L"after"}));

  // ${T} is the date and time together.
  wl::CComRef<ILogOutputDevice> g = MakeDevice(ZVTRAK_DEVICE_FILE);
  ASSERT_EQ(Open(g, L"path:`" + m_folder.Path() + L"\\t_${T}.log`"), S_OK);
  std::wstring t = QueryPath(g);
  t = t.substr(t.find(L"t_") + 2);
  EXPECT_EQ(t.size(), 14u + 4) << t;
  EXPECT_EQ(t.find_first_not_of(L"0123456789"), 14u) << t;
}

TEST_F(FileDevice, DumpsHistoryBeforeDumpLevelEntries) {
  wl::CComRef<ILogOutputDevice> memory = MakeDevice(ZVTRAK_DEVICE_MEMORY);
  ASSERT_EQ(Open(memory, L"buf_size:100"), S_OK);
  wl::CComRef<ILogHistoryMgr> history;
  ASSERT_EQ(memory.QueryInterface(IID_ILogHistoryMgr, history), S_OK);
  ASSERT_EQ(m_file->SetHistoryMgr(history), S_OK);
  ASSERT_EQ(OpenOn(L"h.log", L"outlvl:48 dmplvl:64 dmplogcount:5"), S_OK);

  // The controller's order: the memory device first, then the file.
  ULONGLONG seq = 0;
  auto entry = [&](LogClass cls) {
    ++seq;
    std::wstring text = L"e" + std::to_wstring(seq);
    Write(memory, seq, kTime, 7, kTid, cls, L"", text.c_str());
    Write(m_file, seq, kTime, 7, kTid, cls, L"", text.c_str());
  };
  for (int i = 0; i < 10; ++i) entry(32);
  entry(64);  // e11: the four before it, then itself
  entry(32);
  entry(32);
  entry(64);  // e14: only e12 and e13 since the last dump
  entry(64);  // e15: directly after a dump, no history
  entry(48);
  m_file->Close();
  std::vector<std::wstring> lines;
  const LogClass classes[] = {32, 32, 32, 32, 64, 32, 32, 64, 64, 48};
  const int numbers[] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (int i = 0; i < 10; ++i)
    lines.push_back(Prefix(kTime, 7, classes[i], kTid, L"") + L"e" + std::to_wstring(numbers[i]));
  EXPECT_EQ(Bytes(), PlainFile(lines));
}

// Other threads may have stamped entries after the dump-level one before the file gets it:
// the history dump is of the entries before it, by their numbers.
TEST_F(FileDevice, DumpsTheHistoryBeforeTheEntryWhileTheRingHoldsLaterOnes) {
  wl::CComRef<ILogOutputDevice> memory = MakeDevice(ZVTRAK_DEVICE_MEMORY);
  ASSERT_EQ(Open(memory, L"buf_size:100"), S_OK);
  wl::CComRef<ILogHistoryMgr> history;
  ASSERT_EQ(memory.QueryInterface(IID_ILogHistoryMgr, history), S_OK);
  ASSERT_EQ(m_file->SetHistoryMgr(history), S_OK);
  ASSERT_EQ(OpenOn(L"h.log", L"outlvl:48 dmplvl:64 dmplogcount:5"), S_OK);
  auto text = [](int n) { return L"e" + std::to_wstring(n); };
  for (int n = 1; n <= 13; ++n)
    Write(memory, n, kTime, 7, kTid, n == 11 ? 64 : 32, L"", text(n).c_str());
  Write(m_file, 11, kTime, 7, kTid, 64, L"", text(11).c_str());
  m_file->Close();
  std::vector<std::wstring> lines;
  for (int n = 7; n <= 11; ++n)
    lines.push_back(Prefix(kTime, 7, n == 11 ? 64 : 32, kTid, L"") + text(n));
  EXPECT_EQ(Bytes(), PlainFile(lines));
}

TEST_F(FileDevice, KeepsOneHistoryManagerReference) {
  wl::CComRef<ILogOutputDevice> memory = MakeDevice(ZVTRAK_DEVICE_MEMORY);
  wl::CComRef<ILogHistoryMgr> history;
  ASSERT_EQ(memory.QueryInterface(IID_ILogHistoryMgr, history), S_OK);
  history->AddRef();
  const ULONG before = history->Release();
  EXPECT_EQ(m_file->SetHistoryMgr(history), S_OK);
  EXPECT_EQ(m_file->SetHistoryMgr(history), S_OK);
  history->AddRef();
  EXPECT_EQ(history->Release(), before + 1);
  m_file.Release();
  history->AddRef();
  EXPECT_EQ(history->Release(), before);
}
