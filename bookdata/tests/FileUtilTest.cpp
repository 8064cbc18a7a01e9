// Folder chains, parent folders, whole-file writes that never lose the old file, whole-file
// reads, text to buffer.
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "ZQFileUtil.h"

namespace {

class FileUtil : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no test of this fixture runs
  // without the component base.
  void SetUp() override { ASSERT_NE(LoadDataModule(), nullptr); }
  TempFolder dir;
};

std::vector<std::wstring> Prefixes(const wchar_t* path) {
  std::vector<std::wstring> result;
  for (const CWString& p : DirectoryPathPrefixes(path)) result.push_back(p.GetString());
  return result;
}

// A buffer whose bytes end in memory that cannot be read, so that writing it fails midway.
class FaultingBuffer : public IZVBuffer {
 public:
  // Takes two pages, fills the first with 'x' and shuts the second. GetSize reports both, 8192
  // bytes, so a writer gets 4096 readable bytes and then reaches memory on which WriteFile fails.
  FaultingBuffer() {
    m_pages = static_cast<BYTE*>(
        VirtualAlloc(nullptr, 2 * kPage, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    memset(m_pages, 'x', kPage);
    DWORD old = 0;
    VirtualProtect(m_pages + kPage, kPage, PAGE_NOACCESS, &old);
  }
  ~FaultingBuffer() { VirtualFree(m_pages, 0, MEM_RELEASE); }
  unsigned GetID() override { return 4; }
  // The object lives on the test's stack, so the count is fixed and Release doesn't delete it.
  LONG AddRef() override { return 1; }
  LONG Release() override { return 1; }
  HRESULT QueryInterface(unsigned, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  BYTE* Alloc(unsigned) override { return nullptr; }
  BYTE* GetData() override { return m_pages; }
  unsigned GetSize() override { return 2 * kPage; }

 private:
  static const unsigned kPage = 4096;
  BYTE* m_pages;
};

}  // namespace

TEST(DirectoryPathPrefixes, KeepsDriveRootAndSharePrefixes) {
  typedef std::vector<std::wstring> P;
  struct Case {
    const wchar_t* path;
    P prefixes;
  };
  // Parents come before children, so the folders can be created in list order. In the first row
  // the doubled backslash counts as one separator, the slash becomes a backslash and the trailing
  // one adds no entry. Server and share are left out, as CreateDirectoryW can't create a share.
  const Case cases[] = {
      {L"C:\\a\\\\b/c\\", P{L"C:\\", L"C:\\a\\", L"C:\\a\\b\\", L"C:\\a\\b\\c\\"}},
      {L"\\top\\sub", P{L"\\top\\", L"\\top\\sub\\"}},
      {L"//top/sub", P{}},  // a share name only: \\top\sub\ is the share itself
      {L"\\\\server\\share\\d1\\d2", P{L"\\\\server\\share\\d1\\", L"\\\\server\\share\\d1\\d2\\"}},
      {L"\\\\?\\C:\\x\\y", P{L"\\\\?\\C:\\", L"\\\\?\\C:\\x\\", L"\\\\?\\C:\\x\\y\\"}},
      {L"\\\\?\\UNC\\server\\share\\d", P{L"\\\\?\\UNC\\server\\share\\d\\"}},
      {L"C:rel\\x", P{L"C:rel\\", L"C:rel\\x\\"}},
      {L"rel/x", P{L"rel\\", L"rel\\x\\"}},
      {L"", P{}},
  };
  for (const Case& c : cases) EXPECT_EQ(Prefixes(c.path), c.prefixes) << c.path;
}

TEST_F(FileUtil, CreateDirectoryPathCreatesRootedPathsWhereTheyBelong) {
  // Drive-less and device-prefixed forms of the temporary folder, with the current folder
  // elsewhere: none of them may land below the current folder.
  std::wstring full = dir.Path();
  // Dropping the drive letter and colon leaves a path from the root of the current drive. The
  // elsewhere folder is made under the same temporary path, so the current drive stays the right
  // one.
  std::wstring rootRelative = full.substr(2);  // "\users\...\"
  // Windows doesn't turn slashes into backslashes behind this prefix, so for "d1/d2/" the function
  // has to do it itself.
  std::wstring device = L"\\\\?\\" + full;
  TempFolder elsewhere;
  wchar_t previous[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(elsewhere.Path().c_str()));
  CreateDirectoryPath((rootRelative + L"r1\\r2").c_str());
  CreateDirectoryPath((device + L"d1/d2/").c_str());
  CreateDirectoryPath((full + L"f1\\\\f2").c_str());
  // Restored before the checks: the setting belongs to the whole process, and the elsewhere folder
  // could not be removed while it is current.
  SetCurrentDirectoryW(previous);
  EXPECT_TRUE(FolderExists(full + L"r1\\r2"));
  EXPECT_TRUE(FolderExists(full + L"d1\\d2"));
  EXPECT_TRUE(FolderExists(full + L"f1\\f2"));
  EXPECT_TRUE(ListFolder(elsewhere.Path()).empty());
}

TEST(GetParentFolder, Table) {
  struct Case {
    const wchar_t* path;
    bool produced;
    const wchar_t* folder;  // the folder starts as "old"
  };
  // A bare file name yields true and an empty folder; an empty path or one that ends in a
  // backslash yields false. Starting from "old" shows that a false result leaves the folder
  // untouched.
  const Case cases[] = {
      {L"C:\\x\\y.xml", true, L"C:\\x\\"}, {L"y.xml", true, L""},
      {L"C:\\x\\", false, L"old"},         {L"", false, L"old"},
      {L"a/b\\c", true, L"a/b\\"},
  };
  for (const Case& c : cases) {
    CWString folder(L"old");
    EXPECT_EQ(GetParentFolder(c.path, folder), c.produced) << c.path;
    EXPECT_STREQ(folder.GetString(), c.folder) << c.path;
  }
}

TEST_F(FileUtil, WriteUnicodeFilePutsTheMarkFirstAndCreatesTheFolders) {
  std::wstring path = dir / L"sub\\deeper\\t.txt";
  EXPECT_TRUE(WriteUnicodeFile(NewBuffer({0x41, 0x00}).p, path.c_str()));
  EXPECT_EQ(ReadBytes(path), (Bytes{0xFF, 0xFE, 0x41, 0x00}));
  // Replacing keeps nothing of the old content and leaves no temporary file.
  EXPECT_TRUE(WriteUnicodeFile(NewBuffer({}).p, path.c_str()));
  // An empty buffer is still written and leaves just the mark, while a null one is refused in the
  // next test.
  EXPECT_EQ(ReadBytes(path), (Bytes{0xFF, 0xFE}));
  EXPECT_EQ(ListFolder(dir / L"sub\\deeper"), std::vector<std::wstring>{L"t.txt"});
}

TEST_F(FileUtil, NothingToWriteTouchesNothing) {
  std::wstring path = dir / L"t.txt";
  WriteBytes(path, {1, 2, 3});
  EXPECT_FALSE(WriteUnicodeFile(nullptr, path.c_str()));
  // An empty string gives a null buffer, which the write then refuses, so the stored bytes
  // survive.
  CZVPtr<IZVBuffer> none = StringToBuffer(CWString());
  EXPECT_FALSE(none);
  EXPECT_FALSE(WriteUnicodeFile(none.p, path.c_str()));
  EXPECT_EQ(ReadBytes(path), (Bytes{1, 2, 3}));
}

TEST_F(FileUtil, AWriteThatFailsMidwayKeepsTheOldFile) {
  std::wstring path = dir / L"record.xml";
  WriteBytes(path, B("the good record"));
  FaultingBuffer faulting;
  // The first page is readable and may be written before the fault, so the old content survives
  // only if the new bytes don't go straight into the old file.
  EXPECT_FALSE(WriteUnicodeFile(&faulting, path.c_str()));
  EXPECT_EQ(ReadBytes(path), B("the good record"));
  EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::wstring>{L"record.xml"})
      << "no temporary file is left";
  // A new file is not created from a failed write either.
  EXPECT_FALSE(WriteUnicodeFile(&faulting, (dir / L"new.xml").c_str()));
  EXPECT_FALSE(FileExists(dir / L"new.xml"));
}

TEST_F(FileUtil, AFileThatCannotBeReplacedStaysAsItWas) {
  std::wstring path = dir / L"record.xml";
  WriteBytes(path, B("held"));
  {
    FileLock lock(path);
    ASSERT_TRUE(lock.IsHeld());
    EXPECT_FALSE(WriteUnicodeFile(NewBuffer({0x41, 0x00}).p, path.c_str()));
  }
  EXPECT_EQ(ReadBytes(path), B("held"));
  EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::wstring>{L"record.xml"});
}

TEST_F(FileUtil, ReadFileToBuffer) {
  std::wstring path = dir / L"r.bin";
  WriteBytes(path, {9, 8, 7});
  CZVPtr<IZVBuffer> out = NewBuffer({1});
  EXPECT_TRUE(ReadFileToBuffer(path.c_str(), out.p));
  EXPECT_EQ(BufferBytes(out.p), (Bytes{9, 8, 7}));
  WriteBytes(path, {});
  // An empty file is a success with size 0, not a failure.
  EXPECT_TRUE(ReadFileToBuffer(path.c_str(), out.p));
  EXPECT_EQ(out->GetSize(), 0u);

  EXPECT_FALSE(ReadFileToBuffer(path.c_str(), nullptr));
  EXPECT_FALSE(ReadFileToBuffer((dir / L"missing").c_str(), out.p));
  EXPECT_FALSE(ReadFileToBuffer(dir.Path().c_str(), out.p)) << "a folder";
}

TEST_F(FileUtil, ReadFileToBufferRefusesFilesOf4GiBAndMore) {
  std::wstring path = dir / L"huge.bin";
  {
    kit::CFileHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file);
    LARGE_INTEGER size;
    // The size is 4 GiB plus 16. Its low 32 bits are 16, so code that kept just those would read
    // 16 bytes and report success.
    size.QuadPart = 0x100000010LL;  // sparse: costs no disk space
    ASSERT_TRUE(SetFilePointerEx(file.Get(), size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file.Get()));
  }
  // The block above has closed its handle, which was opened without sharing; left open, it would
  // make the read fail for another reason.
  CZVPtr<IZVBuffer> out = NewBuffer({5, 5});
  EXPECT_FALSE(ReadFileToBuffer(path.c_str(), out.p)) << "not the low 16 bytes of it";
  EXPECT_EQ(BufferBytes(out.p), (Bytes{5, 5}));
}

TEST_F(FileUtil, StringToBufferHoldsTheUnitsWithoutTerminator) {
  CZVPtr<IZVBuffer> b = StringToBuffer(CWString(L"A\x4E2D"));
  ASSERT_TRUE(b);
  // 'A' is 41 00 and U+4E2D is 2D 4E, low byte first; a terminator would add two zero bytes.
  EXPECT_EQ(BufferBytes(b.p), (Bytes{0x41, 0x00, 0x2D, 0x4E}));
}
