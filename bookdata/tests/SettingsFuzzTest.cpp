// The settings file under seeded mutation, on a temporary "zvreader.ini" read by a manager of
// the test's own: a damaged file never breaks a read, and no value a caller writes changes
// another setting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CZQConfMgrImpl.h"
#include "DataPaths.h"
#include "DataTestSupport.h"
#include "SettingsTable.h"
#include "ZQConfMgr.h"
#include "ZQTextUtil.h"
#include "fuzz/Mutations.h"

namespace {

const int kRows = 39;  // the rows of the table that hold settings

WORD Group(int row) { return static_cast<WORD>(SettingsTable[row].id >> 16); }
WORD Index(int row) { return static_cast<WORD>(SettingsTable[row].id & 0xFFFF); }

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[10];
      snprintf(hex, sizeof(hex), "\\u%04X", static_cast<unsigned>(static_cast<unsigned short>(c)));
      out += hex;
    }
  }
  return out;
}

// Values a caller might write: plain ones, and ones with line breaks, brackets, '=', ';',
// blanks and quotes at the ends, U+0000, CJK, and long ones.
std::wstring RandomValue(fuzz::CRandom& random, bool& plain) {
  static const wchar_t* const kPieces[] = {L"\r\n",
                                           L"\n",
                                           L"\r",
                                           L"[",
                                           L"]",
                                           L"=",
                                           L";",
                                           L" ",
                                           L"\"",
                                           L"'",
                                           L"[Global_Setting]",
                                           L"action_onclose=7",
                                           L"\x4E00",
                                           L"\t"};
  plain = random.OneIn(2);
  std::wstring value;
  const size_t length = random.OneIn(30) ? 300 : 1 + random.Below(12);
  while (value.size() < length) {
    if (plain || random.OneIn(3)) {
      value += static_cast<wchar_t>(L'0' + random.Below(75));  // '0' .. 'z'
    } else {
      value += kPieces[random.Below(sizeof(kPieces) / sizeof(kPieces[0]))];
    }
  }
  if (!plain && random.OneIn(8)) value.insert(random.Below(value.size()), 1, L'\0');
  return value;
}

// A sound file holding every setting, each with a value of its own.
std::string ValidFile() {
  std::string valid;
  const wchar_t* section = nullptr;
  for (int row = 0; row < kRows; ++row) {
    const SettingRow& r = SettingsTable[row];
    if (!section || wcscmp(section, r.section) != 0) {
      section = r.section;
      valid += "[" + Narrow(r.section) + "]\r\n";
    }
    valid += Narrow(r.key) + "=" + std::to_string(row * 37 - 500) + "\r\n";
  }
  return valid;
}

class SettingsFuzz : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(LoadDataModule(), nullptr);
    OverrideSettingsIniPath(m_ini.c_str());
    CZQConfMgrImpl* created = nullptr;
    CZVObject<CZQConfMgrImpl>::Create(&created);
    conf = CZVPtr<IZQConfMgr>(created);
    ASSERT_TRUE(conf);
  }
  void TearDown() override {
    conf.Release();
    OverrideSettingsIniPath(nullptr);
  }

  std::wstring Text(int row) {
    CZVString s;
    EXPECT_TRUE(conf->GetString(Group(row), Index(row), s.p)) << row;
    return std::wstring(s->GetString(), s->GetLength());
  }

  TempFolder m_dir;
  const std::wstring m_ini = m_dir / L"zvreader.ini";
  CZVPtr<IZQConfMgr> conf;
};

}  // namespace

TEST_F(SettingsFuzz, ADamagedFileNeverBreaksARead) {
  const std::string valid = ValidFile();
  const auto tokens =
      fuzz::Tokens<char>({"[", "]", "=", "\r\n", "\n", ";", "[Global_Setting]\r\n",
                          "action_onclose=", "\xFF\xFE", "\xEF\xBB\xBF", "\"", "99999999999"});
  fuzz::CRandom random(0x1A1);
  for (int i = 0; i < 120; ++i) {
    std::vector<char> file(valid.begin(), valid.end());
    const std::string how = fuzz::Mutate(file, random, tokens, 6);
    SCOPED_TRACE("case " + std::to_string(i) + ": " + how);
    WriteBytes(m_ini, Bytes(file.begin(), file.end()));
    for (int row = 0; row < kRows; ++row) {
      const std::wstring text = Text(row);
      ASSERT_LE(text.size(), 259u) << row;
      int value = 0;
      ASSERT_TRUE(conf->GetInt(Group(row), Index(row), &value)) << row;
      ASSERT_EQ(value, LeadingDecimal(text.c_str())) << row;
    }
  }
}

// Every value either reads back (as the platform's profile reader gives it) or is refused; a
// refused write changes nothing, and no write reaches another setting.
TEST_F(SettingsFuzz, NoWrittenValueChangesAnotherSetting) {
  std::vector<std::wstring> expected(kRows);
  for (int row = 0; row < kRows; ++row) expected[row] = SettingsTable[row].defaultValue;
  fuzz::CRandom random(0x5E7);
  for (int i = 0; i < 250; ++i) {
    const int row = static_cast<int>(random.Below(kRows));
    bool plain = false;
    const std::wstring value = RandomValue(random, plain);
    SCOPED_TRACE("write " + std::to_string(i) + " to row " + std::to_string(row) + ": " +
                 Narrow(value));
    CZVPtr<IZVString> text = NewString(L"");
    memcpy(text->GetBufferSetLength(static_cast<int>(value.size())), value.data(),
           value.size() * sizeof(wchar_t));
    text->ReleaseBufferSetLength(static_cast<int>(value.size()));
    const BOOL written = conf->SetString(Group(row), Index(row), text.p);
    if (plain) {
      ASSERT_TRUE(written);
      ASSERT_EQ(Text(row), value.substr(0, 259));
    }
    if (written) expected[row] = Text(row);
    for (int other = 0; other < kRows; ++other)
      ASSERT_EQ(Text(other), expected[other]) << "row " << other;
  }
}

// A write into a damaged file answers true only when the file gives the value back: the next
// read of the setting is the written number.
TEST_F(SettingsFuzz, AWriteIntoADamagedFileAnswersTrueOnlyWhenItReadsBack) {
  const std::string valid = ValidFile();
  const auto tokens = fuzz::Tokens<char>({"[", "]", "=", "\r\n", "\n", "\r", ";", " ", "\"", "\x1A",
                                          "[Global_Setting]\r\n", "main_menu_show=", "\xFF\xFE",
                                          "\xFE\xFF", "\xEF\xBB\xBF", "99999999999"});
  fuzz::CRandom random(0x5E71);
  for (int i = 0; i < 300; ++i) {
    std::vector<char> file(valid.begin(), valid.end());
    const std::string how = fuzz::Mutate(file, random, tokens, 6);
    const int row = static_cast<int>(random.Below(kRows));
    const int value = static_cast<int>(random.Below(100000)) - 50000;
    SCOPED_TRACE("case " + std::to_string(i) + " row " + std::to_string(row) + ": " + how);
    WriteBytes(m_ini, Bytes(file.begin(), file.end()));
    if (!conf->SetInt(Group(row), Index(row), value)) continue;
    int back = 0;
    ASSERT_TRUE(conf->GetInt(Group(row), Index(row), &back));
    ASSERT_EQ(back, value);
  }
}
