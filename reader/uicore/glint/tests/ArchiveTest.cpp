// The theme archive: which archives and entries are taken, the keys they get, and the XML
// layer reading through it.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "glint/TinyXml.h"
#include "glint/ZipResMgr.h"

namespace {

using Glint::ZipResEntry;
using Glint::ZipResMgr;

std::wstring Zips() { return glinttest::GeneratedFolder() + L"\\zips"; }

std::string Data(const ZipResEntry* entry) {
  if (!entry) return "(none)";
  return std::string(reinterpret_cast<const char*>(entry->data.get()), entry->size);
}

TEST(ThemeArchive, WhichArchivesAreTaken) {
  struct Case {
    const wchar_t* file;
    size_t entries;
  } cases[] = {
      {L"plain.zip", 2},    {L"comment.zip", 0},  // the end record is not searched for
      {L"gap.zip", 0},  // the directory must end where the end record begins
      {L"n1000.zip", 1000}, {L"n1001.zip", 0},   {L"truncated.zip", 0}, {L"tiny.zip", 0},
      {L"empty.zip", 0},    {L"overrun.zip", 0},  // an entry running past the directory block
      {L"dirsize.zip", 0},                        // a directory larger than the file
      {L"offset.zip", 1},                         // one entry's local header lies past the end
      {L"missing.zip", 0},
  };
  for (const Case& c : cases) {
    ZipResMgr archive;
    archive.SetRootPath(Zips());
    EXPECT_EQ(c.entries > 0, archive.LoadArchive(c.file)) << c.file;
    EXPECT_EQ(c.entries, archive.EntryCount()) << c.file;
    if (c.entries == 0) {
      EXPECT_EQ(nullptr, archive.Find(Zips() + L"\\default\\a.xml")) << c.file;
    }
  }
}

TEST(ThemeArchive, RefusedEntriesAreSkippedAndTheOthersLoad) {
  ZipResMgr archive;
  archive.SetRootPath(Zips());
  ASSERT_TRUE(archive.LoadArchive(L"mixed.zip"));
  std::wstring root = Zips() + L"\\default\\";
  struct Case {
    const wchar_t* name;
    const char* data;  // null: refused
  } cases[] = {
      {L"good.xml", "<good/>"},
      {L"last.xml", "<colors><color id=\"z\" red=\"1\"/></colors>"},
      {L"zero.xml", ""},
      {L"stored_descriptor.xml", ""},  // sizes of the local header: stored empty
      {L"encrypted.xml", nullptr},
      {L"method12.xml", nullptr},
      {L"deflated_descriptor.xml", nullptr},
      {L"corrupt.xml", nullptr},
      {L"shorter.xml", nullptr},  // inflates to less than announced
      {L"longer.xml", nullptr},   // to more
      {L"huge.xml", nullptr},     // announces more than the cap
      {L"beyond.xml", nullptr},   // data past the end of the file
      {L"stored_mismatch.xml", nullptr},
  };
  for (const Case& c : cases) {
    const ZipResEntry* entry = archive.Find(root + c.name);
    if (c.data)
      EXPECT_EQ(c.data, Data(entry)) << c.name;
    else
      EXPECT_EQ(nullptr, entry) << c.name;
  }
  EXPECT_NE(nullptr, archive.Find(root + std::wstring(200, L'k') + L".xml"));
  EXPECT_EQ(nullptr, archive.Find(root + std::wstring(300, L'n') + L".xml"));  // over 260 units
  // Loaded once: a second archive changes nothing.
  EXPECT_FALSE(archive.LoadArchive(L"plain.zip"));
  EXPECT_EQ(nullptr, archive.Find(root + L"a.xml"));
}

TEST(ThemeArchive, KeysAndLookUpsNormalisedByWholeSegments) {
  ZipResMgr archive;
  archive.SetRootPath(Zips());
  ASSERT_TRUE(archive.LoadArchive(L"names.zip"));
  std::wstring root = Zips();
  struct Case {
    std::wstring path;
    const char* data;
  } cases[] = {
      {root + L"\\default\\up.xml", "<up/>"},          // stored as "default/sub/../up.xml"
      {root + L"\\default\\double.xml", "<double/>"},  // "default//double.xml"
      {root + L"\\default\\dot.xml", "<dot/>"},        // "default/./dot.xml"
      {root + L"\\default\\back.xml", "<back/>"},
      {root + L"/default/up.xml", "<up/>"},
      {root + L"\\\\default\\\\double.xml", "<double/>"},
      {root + L"\\.\\default\\.\\dot.xml", "<dot/>"},
      {root + L"\\default\\x\\..\\up.xml", "<up/>"},
      {root + L"\\default\\sub\\..\\up.xml", "<up/>"},
      {root + L"\\default\\sub.up.xml", nullptr},  // never "a\.b" from "a\..\b"
      {root + L"\\default\\dup.xml", "<first/>"},  // the first of three keys stays
      {root + L"\\default\\case.xml", nullptr},    // keys are case-sensitive
      {root + L"\\default\\Case.xml", "<case/>"},
      {root + L"\\..\\escape.xml", nullptr},  // names that climb out are skipped
      {root + L"\\escape.xml", nullptr},
      {root + L"\\..\\escape2.xml", nullptr},
      {root + L"\\rooted.xml", nullptr},
      {L"\\rooted.xml", nullptr},
      {L"C:\\drive.xml", nullptr},
      {root + L"\\C:\\drive.xml", nullptr},
  };
  for (const Case& c : cases) {
    const ZipResEntry* entry = archive.Find(c.path);
    if (c.data)
      EXPECT_EQ(c.data, Data(entry)) << std::string(c.path.begin(), c.path.end());
    else
      EXPECT_EQ(nullptr, entry) << std::string(c.path.begin(), c.path.end());
  }
}

TEST(ThemeArchive, NormalisePath) {
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"C:\\a\\..\\b", L"C:\\b"}, {L"C:/a//b/./c", L"C:\\a\\b\\c"},
      {L"a\\.\\.\\b\\", L"a\\b"},  {L"..\\a", L"..\\a"},
      {L"a\\..\\..\\b", L"..\\b"}, {L"\\\\server\\share\\x", L"\\\\server\\share\\x"},
      {L"x.\\y", L"x.\\y"},        {L"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.out, ZipResMgr::NormalizePath(c.in)) << c.in;
}

TEST(ThemeArchive, XmlReadsTheArchiveBeforeTheDisk) {
  glinttest::TempFolder folder;
  folder.Write(L"default.zip", glinttest::ReadBytes(Zips() + L"\\mixed.zip"));
  std::wstring good = folder.Write(L"default\\good.xml", "<disk/>");
  std::wstring zero = folder.Write(L"default\\zero.xml", "<disk/>");
  std::wstring only = folder.Write(L"default\\only.xml", "<disk/>");
  ZipResMgr archive;
  archive.SetRootPath(folder.Path());
  ASSERT_TRUE(archive.LoadArchive(L"default.zip"));
  Glint::TinyXml xml;
  ASSERT_TRUE(xml.LoadFile(good));
  EXPECT_STREQ("good", xml.RootElement()->Name());
  ASSERT_TRUE(xml.LoadFile(folder.Path() + L"/default//./good.xml"));
  EXPECT_STREQ("good", xml.RootElement()->Name());
  EXPECT_FALSE(xml.LoadFile(zero));  // an empty entry fails without falling back to the disk
  ASSERT_TRUE(xml.LoadFile(only));
  EXPECT_STREQ("disk", xml.RootElement()->Name());
}

}  // namespace

namespace {

// Every byte of a small archive changed in turn: whatever the reader takes or refuses, it never
// reads outside what it allocated and every entry it keeps has the size it claims.
TEST(ThemeArchive, DamageAtEveryOffsetIsRefusedOrReadSafely) {
  std::string whole = glinttest::ReadBytes(Zips() + L"\\plain.zip");
  ASSERT_FALSE(whole.empty());
  glinttest::TempFolder folder;
  int loaded = 0;
  for (size_t at = 0; at < whole.size(); ++at) {
    for (unsigned char value : {0x00, 0xFF, 0x7F}) {
      std::string damaged = whole;
      if (static_cast<unsigned char>(damaged[at]) == value) continue;
      damaged[at] = static_cast<char>(value);
      folder.Write(L"default.zip", damaged);
      Glint::ZipResMgr archive;
      archive.SetRootPath(folder.Path());
      if (archive.LoadArchive(L"default.zip")) ++loaded;
      for (const wchar_t* name : {L"\\default\\a.xml", L"\\default\\b.xml"}) {
        if (const Glint::ZipResEntry* entry = archive.Find(folder.Path() + name)) {
          ASSERT_LE(entry->size, 4u) << at;
          if (entry->size) {
            ASSERT_NE(nullptr, entry->data.get()) << at;
          }
        }
      }
    }
  }
  EXPECT_GT(loaded, 0);  // damage to the CRC, times or versions changes nothing
}

}  // namespace
