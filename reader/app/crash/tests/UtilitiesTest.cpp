/*
 * Checks the path and text helpers mostly through tables of inputs and expected results, so a new
 * case is a new row. The splitting and encoding tests touch nothing outside memory. The directory
 * tests work on the real disk, under a temporary folder named after the process, and remove what
 * they made from the deepest level up.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "app/PathUtil.h"
#include "app/TextUtil.h"

namespace {

// Without a count the text ends at its first zero byte. Bytes(\"a\\0b\", 3) needs the count to
// keep the zero and what follows.
CAString Bytes(const char* text, int n = -1) {
  return CAString(text, n < 0 ? static_cast<int>(strlen(text)) : n);
}

// GetTempPathW returns a path that ends in a backslash, so the format adds none. The folder is
// named here but not created.
CWString TempFolder(const wchar_t* leaf) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  CWString folder;
  folder.Format(L"%scrashutil_%u_%s", temp, GetCurrentProcessId(), leaf);
  return folder;
}

bool IsFolder(const CWString& path) {
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it must be ruled out
  // before that bit is tested.
  const DWORD a = GetFileAttributesW(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// The last dot starts the extension, so b.c.d splits into b.c and d, and extra dots or backslashes
// at a split are dropped. A name that is nothing but an extension, such as .profile, is refused,
// while .a.Epub has the title .a and is accepted.
TEST(SplitPath, FolderTitleAndLowerCasedExtension) {
  struct Row {
    const wchar_t* path;
    bool ok;
    const wchar_t* folder;
    const wchar_t* title;
    const wchar_t* extension;
  } rows[] = {
      {L"C:\\books\\Novel.TXT", true, L"C:\\books", L"Novel", L"txt"},
      {L"C:\\books\\", false, nullptr, nullptr, nullptr},
      {L"C:\\books\\.profile", false, nullptr, nullptr, nullptr},
      {L"C:\\a\\b.c.d", true, L"C:\\a", L"b.c", L"d"},
      {L"Novel.pdf", true, L"", L"Novel", L"pdf"},
      {L"C:\\books\\README", true, L"C:\\books", L"README", L""},
      {L"C:\\books\\\\name..txt", true, L"C:\\books", L"name", L"txt"},
      {L"C:\\books\\.a.Epub", true, L"C:\\books", L".a", L"epub"},
      {L"C:\\books\\trail.", true, L"C:\\books", L"trail", L""},
      {L"C:\\books\\.", true, L"C:\\books", L"", L""},
      {L"", false, nullptr, nullptr, nullptr},
  };
  for (const Row& row : rows) {
    // The starting text shows that a refused path leaves the outputs as they were and does not
    // clear them.
    CWString folder = L"untouched", title = L"untouched", extension = L"untouched";
    EXPECT_EQ(SplitPath(row.path, &folder, &title, &extension), row.ok) << row.path;
    EXPECT_EQ(folder, row.ok ? row.folder : L"untouched") << row.path;
    EXPECT_EQ(title, row.ok ? row.title : L"untouched") << row.path;
    EXPECT_EQ(extension, row.ok ? row.extension : L"untouched") << row.path;
  }
  // Callers may pass null for the parts they do not want.
  CWString onlyTitle;
  EXPECT_TRUE(SplitPath(L"C:\\x\\y.z", nullptr, &onlyTitle, nullptr));
  EXPECT_EQ(onlyTitle, L"y");
  EXPECT_FALSE(SplitPath(nullptr, nullptr, nullptr, nullptr));
}

// The last extension alone decides, so x.txt.bak is no text file. A name without a title (.pdf), a
// bare pdf and a folder path ending in a backslash are no documents either.
TEST(SplitPath, DocumentKindsByExtensionWithoutRegardToCase) {
  struct Row {
    const wchar_t* path;
    bool pdf, txt, supported;
  } rows[] = {
      {L"C:\\b\\x.PDF", true, false, true},   {L"C:\\b\\x.txt", false, true, true},
      {L"x.Docx", false, false, true},        {L"x.doc", false, false, true},
      {L"x.ppt", false, false, true},         {L"x.PPTX", false, false, true},
      {L"x.epub", false, false, true},        {L"x.chm", false, false, true},
      {L"x.txt.bak", false, false, false},    {L"C:\\b\\.pdf", false, false, false},
      {L"C:\\b\\pdf", false, false, false},   {L"C:\\b.pdf\\", false, false, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(IsPdfPath(row.path), row.pdf) << row.path;
    EXPECT_EQ(IsTxtPath(row.path), row.txt) << row.path;
    EXPECT_EQ(IsSupportedDocument(row.path), row.supported) << row.path;
  }
}

// Reading stops after two digits: 123 gives 0x12, which is 18. A bad character among those two
// makes the whole result 0, so 1G is 0 and not 1.
TEST(TextUtil, HexByteReadsAtMostTwoDigits) {
  struct Row {
    const char* text;
    int value;
  } rows[] = {{"F1", 241}, {"f", 15}, {"G1", 0}, {"1G", 0}, {"ff", 255}, {"00", 0},
              {"aB", 171}, {"123", 18}, {"", 0}, {"9", 9}, {" 1", 0}};
  for (const Row& row : rows) {
    EXPECT_EQ(HexByte(row.text), row.value) << row.text;
    // The digits are ASCII, so widening them lets one table check both the char and the wchar_t
    // overload.
    const CWString wide(row.text);
    EXPECT_EQ(HexByte(wide.GetString()), row.value) << row.text;
  }
  EXPECT_EQ(HexByte(static_cast<const wchar_t*>(nullptr)), 0);
}

// A lead byte takes the next byte along, and that one is then encoded even if it is a letter. In
// E4 B8 AD 42 the pairs are E4 B8 and AD 42, so the B becomes %42 although a B by itself would
// stay.
TEST(TextUtil, PercentEncodeKeepsLettersAndDigitsAndPairsDoubleBytes) {
  struct Row {
    CAString bytes;
    const wchar_t* encoded;
  } rows[] = {
      {Bytes("a b.txt"), L"a%20b%2Etxt"},
      {Bytes(""), L""},
      {Bytes("\xE4\xB8\xAD\x42"), L"%E4%B8%AD%42"},  // the B follows the lead byte AD
      {Bytes("\xD6\xD0\xCE\xC4.txt"), L"%D6%D0%CE%C4%2Etxt"},  // GBK pairs
      {Bytes("\x82\x41"), L"%82A"},        // 0x41 is not above 65: left alone
      {Bytes("\x82\x42"), L"%82%42"},      // 0x42 is: taken along
      {Bytes("\x81\x42"), L"%81B"},        // 0x81 leads nothing
      {Bytes("\xFE\x42"), L"%FEB"},        // 0xFE leads nothing
      {Bytes("\xFD\x2E"), L"%FD%2E"},      // 0x2E is encoded anyway
      {Bytes("\xC4"), L"%C4"},             // a last lead byte stands alone
      {Bytes("Az09-_~", 7), L"Az09%2D%5F%7E"},
      {Bytes("a\0b", 3), L"a%00b"},
  };
  for (const Row& row : rows) EXPECT_EQ(PercentEncode(row.bytes), row.encoded) << row.encoded;
}

TEST(TextUtil, HexDump32IsAlways64LowerCaseDigits) {
  unsigned char zeros[32] = {};
  unsigned char ones[32];
  memset(ones, 0xFF, sizeof(ones));
  unsigned char counting[32];
  // Gives 1, 9, 17, 25 and so on up to 249, each different and within a byte. The dump therefore
  // starts with 01 09 11 19 and ends with f1 f9, which shows the order and the leading zeros.
  for (int i = 0; i < 32; ++i) counting[i] = static_cast<unsigned char>(i * 8 + 1);
  EXPECT_EQ(HexDump32(zeros), CWString(L'0', 64));
  EXPECT_EQ(HexDump32(ones), CWString(L'f', 64));
  EXPECT_EQ(HexDump32(nullptr), L"");
  const CWString dump = HexDump32(counting);
  EXPECT_EQ(dump.GetLength(), 64);
  EXPECT_EQ(dump.Left(8), L"01091119");
  EXPECT_EQ(dump.Right(4), L"f1f9");
}

TEST(TextUtil, GbkAndUtf8BytesEndAtTheFirstZero) {
  struct Row {
    const wchar_t* text;
    CAString gbk;
    CAString utf8;
  } rows[] = {
      {L"中文", Bytes("\xD6\xD0\xCE\xC4"), Bytes("\xE4\xB8\xAD\xE6\x96\x87")},
      {L"a b", Bytes("a b"), Bytes("a b")},
      {L"", Bytes(""), Bytes("")},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ToGbk(row.text), row.gbk);
    EXPECT_EQ(ToUtf8(row.text), row.utf8);
  }
  // The explicit length of 5 keeps the zero inside the string. Without it the string would already
  // end at ab and the test would prove nothing.
  const CWString withZero(L"ab\0cd", 5);
  EXPECT_EQ(ToUtf8(withZero), Bytes("ab"));
  EXPECT_EQ(ToGbk(nullptr), Bytes(""));
}

// The rows share one root and depend on their order: the first creates a\\b\\c, so the last finds
// a\\b in place. Forward slashes, repeated separators and a trailing one must lead to the same
// plain folders.
TEST(CreateDirectoryPath, EveryMissingLevelIsCreated) {
  const CWString root = TempFolder(L"levels");
  struct Row {
    CWString path;
    CWString created;
  } rows[] = {
      {root + L"\\a\\b\\c", root + L"\\a\\b\\c"},
      {root + L"/d/e/", root + L"\\d\\e"},
      {root + L"\\\\f\\\\\\g", root + L"\\f\\g"},
      {root + L"\\a\\b", root + L"\\a\\b"},  // exists already
  };
  for (const Row& row : rows) {
    CreateDirectoryPath(row.path);
    EXPECT_TRUE(IsFolder(row.created)) << row.created.GetString();
  }
  // A file in the way is a clear failure.
  const CWString file = root + L"\\file";
  // Closed at once, so what stands in the way is an ordinary file and not one held open. The root
  // exists by now through the rows above.
  CloseHandle(CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  CreateDirectoryPath(file + L"\\below");
  EXPECT_FALSE(IsFolder(file + L"\\below"));
  CreateDirectoryPath(L"");
  CreateDirectoryPath(nullptr);
  DeleteFileW(file);
  // RemoveDirectoryW removes empty folders only, so the deepest come first and the root last.
  for (const wchar_t* leaf : {L"\\a\\b\\c", L"\\a\\b", L"\\a", L"\\d\\e", L"\\d", L"\\f\\g", L"\\f"})
    RemoveDirectoryW(root + leaf);
  RemoveDirectoryW(root);
}

TEST(CreateDirectoryPath, PathsBeyondTheClassicLimitWork) {
  const CWString root = TempFolder(L"long");
  CWString path = root;
  CWString level(L'x', 40);
  // Each level adds 41 characters with its backslash, so eight add 328, more than MAX_PATH (260)
  // even before the root is counted.
  for (int i = 0; i < 8; ++i) path += L"\\" + level;
  ASSERT_GT(path.GetLength(), MAX_PATH);
  CreateDirectoryPath(path);
  // The prefix lifts the length limit for the check itself; the plain path could fail here
  // although the folder exists.
  EXPECT_TRUE(IsFolder(L"\\\\?\\" + path));
  // The long form given by the caller works as well.
  CreateDirectoryPath(L"\\\\?\\" + path + L"\\" + level);
  EXPECT_TRUE(IsFolder(L"\\\\?\\" + path + L"\\" + level));
  RemoveDirectoryW(L"\\\\?\\" + path + L"\\" + level);
  // Removes the deepest folder, then cuts the path at its last backslash, until just the root is
  // left. Its short path needs no prefix.
  while (path.GetLength() > root.GetLength()) {
    RemoveDirectoryW(L"\\\\?\\" + path);
    path = path.Left(path.ReverseFind(L'\\'));
  }
  RemoveDirectoryW(root);
}
