// The registry work of the verbs, on redirected registry roots, with the statistics double
// recording the reports.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "ConforaTestSupport.h"
#include "UpdateTestSupport.h"
#include "app/OsVersion.h"
#include "app/ReaderPaths.h"
#include "confora/Associations.h"
#include "confora/ConforaPaths.h"
#include "confora/ConforaReport.h"
#include "confora/Install.h"
#include "kit/Handles.h"

using namespace confora;

namespace {

// Spelled out instead of using kFileExtsKey, so that a change to that constant makes these tests
// fail.
const wchar_t kFileExts[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts";

// Every test gets fresh members. They are destroyed in reverse order, so the report goes before
// the redirected registry and the statistics fixture.
class AssociationTest : public ::testing::Test {
 protected:
  // The reports of the run so far, without the library's own calls.
  std::vector<std::wstring> Reports() {
    std::vector<std::wstring> out;
    for (const std::wstring& line : m_statistics.Calls()) {
      // The counts 12 and 11 are the lengths of the two prefixes, each with its bar.
      if (line.compare(0, 12, L"StartReport|") == 0 || line.compare(0, 11, L"ReportStat|") == 0)
        out.push_back(line);
    }
    return out;
  }
  std::wstring Command() { return std::wstring(OpenCommand().GetString()); }

  StatisticsFixture m_statistics;  // also the install folder
  RedirectedRegistry m_registry;
  RegistrySteps m_steps;
  ConforaReport m_report;
};

// Starts from a machine where another program holds .pdf both in the class default and in the
// user's Explorer choice, with an Open With entry of the reader present so that its removal can be
// seen.
TEST_F(AssociationTest, TakingThePdfDefaultKeepsTheOldOneAndReportsOnce) {
  Put(HKEY_CLASSES_ROOT, L".pdf", nullptr, L"Other.Document");
  Put(HKEY_CLASSES_ROOT, L".pdf\\OpenWithList\\FolianVesp.exe", nullptr, L"");
  Put(HKEY_CURRENT_USER, std::wstring(kFileExts) + L"\\.pdf", L"ProgID", L"Other.Choice");
  Put(HKEY_CURRENT_USER, std::wstring(kFileExts) + L"\\.pdf\\UserChoice", L"Progid", L"x");

  // 1 because the default changed from Other.Document to the reader's ProgID.
  EXPECT_EQ(1, AssociateExtension(L".pdf", m_steps, &m_report));
  EXPECT_EQ(L"FolianVesp.pdf", Value(HKEY_CLASSES_ROOT, L".pdf"));
  EXPECT_EQ(L"Other.Document", Value(HKEY_CLASSES_ROOT, L".pdf", L"FolianVesp.bak"));
  EXPECT_FALSE(HasKey(HKEY_CLASSES_ROOT, L".pdf\\OpenWithList\\FolianVesp.exe"));
  // Present but empty: only .txt gets a type name here.
  EXPECT_EQ(L"", Value(HKEY_CLASSES_ROOT, L"FolianVesp.pdf"));
  EXPECT_EQ(std::wstring(FindInstallDir().GetString()) + L"\\images\\PDF.ico,0",
            Value(HKEY_CLASSES_ROOT, L"FolianVesp.pdf\\DefaultIcon"));
  EXPECT_EQ(Command(), Value(HKEY_CLASSES_ROOT, L"FolianVesp.pdf\\shell\\open\\command"));
  EXPECT_EQ(Command(), Value(HKEY_CLASSES_ROOT, std::wstring(L"FolianVesp.pdf\\shell\\") +
                                                    kVerbKeyName + L"\\command"));
  const std::wstring user = std::wstring(kFileExts) + L"\\.pdf";
  // The user's choice has moved to the backup name, and the value it came from is gone.
  EXPECT_EQ(L"Other.Choice", Value(HKEY_CURRENT_USER, user, L"FolianVesp.bak"));
  EXPECT_EQ(L"<absent>", Value(HKEY_CURRENT_USER, user, L"ProgID"));
  EXPECT_FALSE(HasKey(HKEY_CURRENT_USER, user + L"\\UserChoice"));
  EXPECT_EQ(0, m_steps.Failures());

  // Already the reader's: no report, the rest written again.
  RegSetValueW(HKEY_CLASSES_ROOT, L"FolianVesp.pdf\\shell\\open\\command", REG_SZ, L"stale", 5);
  // 0 because the default already names the reader, yet the stale command must be replaced.
  EXPECT_EQ(0, AssociateExtension(L".pdf", m_steps, &m_report));
  EXPECT_EQ(Command(), Value(HKEY_CLASSES_ROOT, L"FolianVesp.pdf\\shell\\open\\command"));
  // Three lines in all, so the second call added none. The extension is reported without its dot,
  // and the system code closes the report.
  EXPECT_EQ((std::vector<std::wstring>{L"StartReport|FolianVesp|Associate|0|0",
                                        L"ReportStat|Ext|pdf", L"ReportStat|OS|" +
                                        std::wstring(GetOsVersionCode().GetString())}),
            Reports());
}

TEST_F(AssociationTest, GivingItBackRestoresBothBackupsAndRemovesTheProgId) {
  Put(HKEY_CLASSES_ROOT, L".pdf", nullptr, L"Other.Document");
  Put(HKEY_CURRENT_USER, std::wstring(kFileExts) + L"\\.pdf", L"ProgID", L"Other.Choice");
  // No report object here, so that the lines read below can only come from giving the extension
  // back.
  AssociateExtension(L".pdf", m_steps, nullptr);

  EXPECT_EQ(1, DisassociateExtension(L".pdf", m_steps, &m_report));
  EXPECT_EQ(L"Other.Document", Value(HKEY_CLASSES_ROOT, L".pdf"));
  // The backup is used up by the restore; left behind, it could be mistaken later for a newer one.
  EXPECT_EQ(L"<absent>", Value(HKEY_CLASSES_ROOT, L".pdf", L"FolianVesp.bak"));
  EXPECT_FALSE(HasKey(HKEY_CLASSES_ROOT, L"FolianVesp.pdf"));
  // The reader is no longer the default but is still offered under Open With.
  EXPECT_TRUE(HasKey(HKEY_CLASSES_ROOT, L".pdf\\OpenWithList\\FolianVesp.exe"));
  const std::wstring user = std::wstring(kFileExts) + L"\\.pdf";
  EXPECT_EQ(L"Other.Choice", Value(HKEY_CURRENT_USER, user, L"ProgID"));
  EXPECT_EQ(L"<absent>", Value(HKEY_CURRENT_USER, user, L"FolianVesp.bak"));
  // Must stop the test, as the next line reads the first element.
  ASSERT_FALSE(Reports().empty());
  EXPECT_EQ(L"StartReport|FolianVesp|DelAssociate|0|0", Reports()[0]);
}

TEST_F(AssociationTest, WithoutABackupNoDefaultIsLeftNamingTheDeletedKey) {
  // With no earlier default, AssociateExtension writes no backup value.
  AssociateExtension(L".pdf", m_steps, nullptr);  // nothing was there before
  ASSERT_EQ(L"FolianVesp.pdf", Value(HKEY_CLASSES_ROOT, L".pdf"));
  EXPECT_EQ(1, DisassociateExtension(L".pdf", m_steps, nullptr));
  // The default has to be absent, not merely empty.
  EXPECT_EQ(L"<absent>", Value(HKEY_CLASSES_ROOT, L".pdf"));
  EXPECT_FALSE(HasKey(HKEY_CLASSES_ROOT, L"FolianVesp.pdf"));
  // Another program's default is left alone.
  Put(HKEY_CLASSES_ROOT, L".pdf", nullptr, L"Other.Document");
  // 0 because the default is not the reader's ProgID. Its key is already gone as well, so this run
  // has nothing to delete.
  EXPECT_EQ(0, DisassociateExtension(L".pdf", m_steps, nullptr));
  EXPECT_EQ(L"Other.Document", Value(HKEY_CLASSES_ROOT, L".pdf"));
}

TEST_F(AssociationTest, TextFilesTakeTheSystemsTypeNameAndANewFileEntry) {
  // Stands for the system's own text file type, from which both names are copied.
  Put(HKEY_CLASSES_ROOT, L"txtfile", nullptr, L"Text Document");
  Put(HKEY_CLASSES_ROOT, L"txtfile", L"FriendlyTypeName", L"@shell32.dll,-1");
  EXPECT_EQ(1, AssociateExtension(L".txt", m_steps, nullptr));
  // The copied name has replaced the empty default that is written first.
  EXPECT_EQ(L"Text Document", Value(HKEY_CLASSES_ROOT, L"FolianVesp.txt"));
  EXPECT_EQ(L"@shell32.dll,-1", Value(HKEY_CLASSES_ROOT, L"FolianVesp.txt", L"FriendlyTypeName"));
  DWORD type = 0;
  std::vector<BYTE> data;
  // Read raw because ReadText gives an empty text both for zero bytes and for a lone terminator;
  // only the byte count tells them apart.
  ASSERT_TRUE(ReadRaw(HKEY_CLASSES_ROOT, L".txt\\ShellNew", L"NullFile", &type, &data));
  EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
  EXPECT_TRUE(data.empty());
  // Looks only for the end of the path, since the install folder in front of it depends on the
  // fixture.
  EXPECT_NE(std::wstring::npos,
            Value(HKEY_CLASSES_ROOT, L"FolianVesp.txt\\DefaultIcon").find(L"\\images\\TXT.ico,0"));
}

TEST_F(AssociationTest, ApplyFollowsTheSettingsAndNeverLeavesARunValue) {
  struct Case {
    int pdf, txt;
    const wchar_t* pdfDefault;
    const wchar_t* txtDefault;
  };
  // The rows share one registry, so their order matters. The first two take .pdf and then .txt;
  // the third gives .pdf back while .txt stays, and the fourth gives .txt back. Nothing held the
  // extensions before, so giving back leaves no default.
  const Case cases[] = {{1, 0, L"FolianVesp.pdf", L"<absent>"},
                        {1, 1, L"FolianVesp.pdf", L"FolianVesp.txt"},
                        {0, 1, L"<absent>", L"FolianVesp.txt"},
                        {0, 0, L"<absent>", L"<absent>"}};
  for (const Case& c : cases) {
    TableSettings settings;
    // Group 1 with index 14 for .pdf and 15 for .txt, as in kAssocSettings.
    settings.values[ZQSettingId(1, 14)] = c.pdf;
    settings.values[ZQSettingId(1, 15)] = c.txt;
    // Written anew for each row, so that there is always a value to remove.
    Put(HKEY_LOCAL_MACHINE, kRunKey, kRunValue, L"\"old\"");
    ApplySettings(&settings, m_steps, nullptr);
    // On a mismatch the message ends with the row's two settings, for example 10 for .pdf on and
    // .txt off.
    EXPECT_EQ(c.pdfDefault, Value(HKEY_CLASSES_ROOT, L".pdf")) << c.pdf << c.txt;
    EXPECT_EQ(c.txtDefault, Value(HKEY_CLASSES_ROOT, L".txt")) << c.pdf << c.txt;
    EXPECT_EQ(L"<absent>", Value(HKEY_LOCAL_MACHINE, kRunKey, kRunValue));
  }
  // Without a settings manager nothing is associated and the Run value still goes.
  Put(HKEY_LOCAL_MACHINE, kRunKey, kRunValue, L"\"old\"");
  // 0 because without settings neither extension is touched.
  EXPECT_EQ(0, ApplySettings(nullptr, m_steps, nullptr));
  EXPECT_EQ(L"<absent>", Value(HKEY_LOCAL_MACHINE, kRunKey, kRunValue));
  // Covers all rows: the many deletes of keys and values that were not there must not have
  // counted.
  EXPECT_EQ(0, m_steps.Failures());
}

TEST_F(AssociationTest, InstallRegistersTheProgramAndReportsOtherReadersInTableOrder) {
  // Put in the opposite order to kOtherPdfReaders, which has AcroExch.Document second and
  // STDUViewerFile.PDF last, so the result shows which order is followed.
  Put(HKEY_CLASSES_ROOT, L"STDUViewerFile.PDF", nullptr, L"STDU");
  Put(HKEY_CLASSES_ROOT, L"AcroExch.Document", nullptr, L"Acro");
  Put(HKEY_CLASSES_ROOT, L"SSReader", nullptr, L"");  // an empty default is no reader
  TableSettings settings;
  EXPECT_EQ(1, InstallOrUpdate(false, &settings, m_steps, &m_report));
  EXPECT_EQ(Command(), Value(HKEY_CLASSES_ROOT, L"Applications\\FolianVesp.exe\\shell\\open\\command"));
  // Both entries must be there although neither extension was associated: they are written
  // whatever the settings say.
  EXPECT_TRUE(HasKey(HKEY_CLASSES_ROOT, L".pdf\\OpenWithList\\FolianVesp.exe"));
  EXPECT_TRUE(HasKey(HKEY_CLASSES_ROOT, L".txt\\OpenWithList\\FolianVesp.exe"));
  // The display name is stored under a value whose name is the whole open command.
  EXPECT_EQ(L"福莲阅读器轻享版",
            Value(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\ShellNoRoam\\MUICache",
                  Command().c_str()));
  std::vector<std::wstring> names;
  for (const std::wstring& line : Reports()) {
    // 17 is the length of the prefix, so substr leaves just the reader's name.
    if (line.compare(0, 17, L"ReportStat|local|") == 0) names.push_back(line.substr(17));
  }
  // SSReader is missing because its default is empty.
  EXPECT_EQ((std::vector<std::wstring>{L"Adobe", L"stdu viewer"}), names);

  // An update reports itself instead.
  EXPECT_EQ(1, InstallOrUpdate(true, &settings, m_steps, &m_report));
  // An update report has no key, so it consists of the start line and the system code. The start
  // line is therefore the last but one of all lines so far.
  EXPECT_EQ(L"StartReport|FolianVesp|Update|0|0", Reports()[Reports().size() - 2]);
}

TEST_F(AssociationTest, UninstallLeavesNothingOfTheReader) {
  TableSettings settings;
  // With both settings on, the install takes both extensions, which gives Uninstall something to
  // undo.
  settings.values[ZQSettingId(1, 14)] = 1;
  settings.values[ZQSettingId(1, 15)] = 1;
  InstallOrUpdate(false, &settings, m_steps, nullptr);
  // InstallOrUpdate writes neither this key nor the bare FolianVesp key below. They are put here
  // by hand to show that Uninstall removes them too.
  Put(HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Internet Explorer\\ProtocolExecute\\folian",
      L"WarnOnOpen", L"0");
  Put(HKEY_CLASSES_ROOT, L"FolianVesp\\shell", nullptr, L"");

  // 1 because at least one extension was given back.
  EXPECT_EQ(1, Uninstall(&settings, m_steps, nullptr));
  for (const wchar_t* key : {L"FolianVesp.pdf", L"FolianVesp.txt", L"FolianVesp",
                             L"Applications\\FolianVesp.exe", L".pdf\\OpenWithList\\FolianVesp.exe",
                             L".txt\\OpenWithList\\FolianVesp.exe"})
    EXPECT_FALSE(HasKey(HKEY_CLASSES_ROOT, key)) << std::string(key, key + wcslen(key));
  // No default existed before the install, so there was no backup to restore and the value itself
  // was deleted.
  EXPECT_EQ(L"<absent>", Value(HKEY_CLASSES_ROOT, L".pdf"));
  EXPECT_FALSE(HasKey(HKEY_CURRENT_USER,
                      L"SOFTWARE\\Microsoft\\Internet Explorer\\ProtocolExecute\\folian"));
  EXPECT_EQ(L"<absent>", Value(HKEY_LOCAL_MACHINE, kRunKey, kRunValue));
}

TEST_F(AssociationTest, AFailedWriteIsCountedAndTheFollowingStepsStillRun) {
  // A value name the registry refuses (longer than 16383 characters).
  const std::wstring longName(17000, L'n');
  // The key can be created but the value is refused, so exactly one failure is counted.
  m_steps.SetText(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Zorvo\\folianVesp", longName.c_str(), L"v");
  EXPECT_EQ(1, m_steps.Failures());
  WriteProductValue(L"From", L"test", m_steps);
  // The same key takes the next write. The value is stored without a terminating zero and still
  // reads back whole.
  EXPECT_EQ(L"test", Value(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Zorvo\\folianVesp", L"From"));
  // Deleting what is not there is no failure.
  m_steps.DeleteValue(HKEY_LOCAL_MACHINE, kRunKey, L"nothing");
  m_steps.DeleteTree(HKEY_CLASSES_ROOT, L"NoSuchKey");
  // Still 1: the refused write remains counted and the two deletes added nothing.
  EXPECT_EQ(1, m_steps.Failures());
}

}  // namespace

namespace {

TEST(ConforaLongPaths, AnInstallFolderPastMaxPathIsWrittenWholeAndItsDataCopyFailsClearly) {
  // Starts at 9 characters and grows by 41 a round while it has at most 300, so it ends at 337,
  // well past MAX_PATH.
  std::wstring install = L"C:\\Folian";
  while (install.size() <= MAX_PATH + 40) install += L"\\" + std::wstring(40, L'd');
  OverrideProgramFolder(install.c_str());
  {
    // The block ends the registry redirection before the copy is tried.
    RedirectedRegistry registry;
    RegistrySteps steps;
    AssociateExtension(L".pdf", steps, nullptr);
    // The command must hold the complete folder, with nothing cut off at MAX_PATH.
    EXPECT_EQ(L"\"" + install + L"\\FolianVesp.exe\" \"%1\"",
              Value(HKEY_CLASSES_ROOT, L"FolianVesp.pdf\\shell\\open\\command"));
    EXPECT_EQ(0, steps.Failures());
  }
  // The shell's copy cannot take such folders: the copy says it failed instead of copying
  // nothing and answering success.
  EXPECT_FALSE(CopyDataFiles());
  OverrideProgramFolder(L"");
}

}  // namespace
