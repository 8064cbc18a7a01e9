// File bytes to text, the UTF-8 test, hexadecimal digests and leading numbers.
#include <gtest/gtest.h>

#include <limits.h>

#include "DataTestSupport.h"
#include "ZQTextUtil.h"

namespace {

std::wstring Decode(const Bytes& bytes, UINT codePage) {
  // The result is built with its length, so a U+0000 left inside the text would show as a mismatch
  // instead of ending the comparison early.
  CWString text;
  EXPECT_TRUE(DecodeText(bytes.data(), static_cast<unsigned>(bytes.size()), text, codePage));
  return std::wstring(text.GetString(), text.GetLength());
}

}  // namespace

TEST(DecodeText, EveryRule) {
  struct Case {
    const char* rule;
    Bytes bytes;
    UINT codePage;
    std::wstring text;
  };
  // The number in each name is the rule the bytes fall under. An odd last byte counts as the low
  // half of a unit in both byte orders: a final 42 gives U+0042, not U+4200. Without a mark, 41 00
  // 42 00 is not read as UTF-16; its zeros are dropped. The literal for U+FEFF and A is split
  // because the hexadecimal escape would otherwise take the A as a further digit.
  const Case cases[] = {
      {"1 no bytes", {}, 1252, L""},
      {"2 UTF-8 mark skipped", {0xEF, 0xBB, 0xBF, 0x41}, 1252, L"A"},
      {"2 the mark alone is U+FEFF", {0xEF, 0xBB, 0xBF}, 1252, L"\xFEFF"},
      {"2 first byte EF selects UTF-8", {0xEF, 0xBC, 0x81}, 1252, L"\xFF01"},
      {"2 UTF-8 ends at the first U+0000", {0xEF, 0xBB, 0xBF, 0x41, 0x00, 0x42}, 1252, L"A"},
      {"3 UTF-16LE", {0xFF, 0xFE, 0x41, 0x00}, 1252, L"A"},
      {"3 odd last byte", {0xFF, 0xFE, 0x41, 0x00, 0x42}, 1252, L"AB"},
      {"3 ends at U+0000", {0xFF, 0xFE, 0x41, 0x00, 0x00, 0x00, 0x42, 0x00}, 1252, L"A"},
      {"3 only one mark dropped", {0xFF, 0xFE, 0xFF, 0xFE, 0x41, 0x00}, 1252, L"\xFEFF" L"A"},
      {"3 the mark alone", {0xFF, 0xFE}, 1252, L""},
      {"4 UTF-16BE", {0xFE, 0xFF, 0x00, 0x41}, 1252, L"A"},
      {"4 odd last byte", {0xFE, 0xFF, 0x00, 0x41, 0x42}, 1252, L"AB"},
      {"4 beyond ASCII", {0xFE, 0xFF, 0x4E, 0x2D}, 1252, L"\x4E2D"},
      {"5 zero bytes removed", {0x41, 0x00, 0x42, 0x00}, 1252, L"AB"},
      {"5 then the ANSI code page", {0x00, 0xD6, 0x00, 0xD0}, 936, L"\x4E2D"},
      {"6 UTF-8", {0xC3, 0xA9}, 1252, L"\xE9"},
      {"6 ANSI code page", {0xE9}, 1252, L"\xE9"},
      {"6 ANSI double-byte", {0xD6, 0xD0}, 936, L"\x4E2D"},
      {"6 ASCII", {0x61, 0x62, 0x63}, 936, L"abc"},
      {"6 a lone FF is not a mark", {0xFF}, 1252, L"\xFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes, c.codePage), c.text) << c.rule;
}

TEST(DecodeText, DefaultsToTheSystemAnsiCodePage) {
  // D6 asks for a continuation byte and D0 is none, so these bytes are not UTF-8 and the code page
  // decides the result.
  Bytes bytes{0xD6, 0xD0};
  CWString text;
  ASSERT_TRUE(DecodeText(bytes.data(), 2, text));
  EXPECT_EQ(std::wstring(text.GetString()), Decode(bytes, GetACP()));
  // A null pointer counts as no input even with a length of 5: the call succeeds and the earlier
  // text is cleared.
  ASSERT_TRUE(DecodeText(nullptr, 5, text));
  EXPECT_TRUE(text.IsEmpty());
}

// The platform's own conversion of bytes in a code page, asked for its size first, ending at
// the first U+0000: what rules 5 and 6 must give whatever size they expect.
std::wstring PlatformText(const Bytes& bytes, UINT codePage) {
  const char* src = reinterpret_cast<const char*>(bytes.data());
  const int n = MultiByteToWideChar(codePage, 0, src, static_cast<int>(bytes.size()), nullptr, 0);
  // A count of 0, from empty input or a failed conversion, gives an empty text and skips the
  // second call.
  std::wstring text(n > 0 ? n : 0, L'\0');
  if (n > 0) MultiByteToWideChar(codePage, 0, src, static_cast<int>(bytes.size()), &text[0], n);
  // Without a U+0000, find answers npos and substr keeps the whole text.
  return text.substr(0, text.find(L'\0'));
}

TEST(DecodeText, GivesThePlatformsConversionWhereSequencesTakeOtherLengths) {
  // Sequences the lenient test passes but the conversion may turn into more or fewer units
  // than one per sequence, and double-byte leads without a proper trail; ASCII runs around
  // them are longer than the word-wise scans.
  const Bytes ascii{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k'};
  // Among them are overlong forms, an encoded surrogate, a value above U+10FFFF and leads of five
  // to eight bytes. The last two rows are for the double-byte page: 81 is followed by 0A, which is
  // no trail byte, and FE may end the input.
  const Bytes pieces[] = {
      {0xC0, 0x80},
      {0xE0, 0x80, 0x80},
      {0xED, 0xA0, 0x80},
      {0xF0, 0x9F, 0x98, 0x80},
      {0xF4, 0x90, 0x80, 0x80},
      {0xF8, 0x88, 0x80, 0x80, 0x80},
      {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80},
      {0xFE, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},
      {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},
      {0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87},
      {0x81, 0x0A, 0xD6, 0xD0, 0xFE},
      {0xA1, 0x7F, 0x80, 0xFF, 0x41},
  };
  for (UINT codePage : {936u, 1252u}) {
    for (const Bytes& piece : pieces) {
      for (int repeat : {1, 3}) {
        Bytes bytes;
        for (int i = 0; i < repeat; ++i) {
          // The letter runs grow to 1, 5 and 9 bytes, so the same piece is met at different
          // offsets. Each input also starts with a letter and holds no zero byte, which keeps it
          // clear of the mark and zero-byte rules.
          bytes.insert(bytes.end(), ascii.begin(), ascii.begin() + 1 + i * 4);
          bytes.insert(bytes.end(), piece.begin(), piece.end());
        }
        // The expected page comes from IsValidUtf8 itself, so this test compares conversions only;
        // which sequences count as UTF-8 is settled by the LenientSequenceTest table.
        const UINT expectedPage = IsValidUtf8(bytes.data(), static_cast<unsigned>(bytes.size()))
                                      ? CP_UTF8
                                      : codePage;
        EXPECT_EQ(Decode(bytes, codePage), PlatformText(bytes, expectedPage))
            << codePage << " " << ::testing::PrintToString(bytes);
      }
    }
  }
}

TEST(DecodeText, FindsZeroBytesAndUnitsAtEveryPosition) {
  // Trying each position in each length up to 19 puts the zero at the start, in the middle and in
  // the tail that a scan by whole words leaves over.
  for (size_t length = 1; length <= 19; ++length) {
    for (size_t at = 0; at < length; ++at) {
      // Rule 5: the zero byte is removed wherever it is.
      Bytes bytes(length, 'x');
      bytes[at] = 0;
      EXPECT_EQ(Decode(bytes, 1252), std::wstring(length - 1, L'x')) << length << " " << at;
      // Rule 3: the text ends at its first U+0000 wherever it is.
      Bytes utf16{0xFF, 0xFE};
      for (size_t i = 0; i < length; ++i) {
        // Each y has a zero high byte too, so only a whole zero unit may end the text. With length
        // 3 and at 1 the units are y, 0, y and the result is a single y.
        utf16.push_back(i == at ? 0 : 'y');
        utf16.push_back(0);
      }
      EXPECT_EQ(Decode(utf16, 1252), std::wstring(at, L'y')) << length << " " << at;
    }
  }
}

TEST(IsValidUtf8, LenientSequenceTest) {
  struct Case {
    Bytes bytes;
    bool valid;
  };
  // The lead byte sets how many continuation bytes must follow, up to seven for FF, and the value
  // they encode is not judged. At least one such sequence is needed, so empty and ASCII input
  // answer false.
  const Case cases[] = {
      {{}, false},
      {{0x61, 0x62, 0x63}, false},  // pure ASCII
      {{0xC3, 0xA9}, true},
      {{0xC3, 0x41}, false},
      {{0x80}, false},  // continuation where a lead was expected
      {{0xE2, 0x82}, false},  // ends inside a sequence
      {{0xE2, 0x82, 0xAC}, true},
      {{0xF0, 0x9F, 0x98, 0x80}, true},
      {{0xC0, 0x80}, true},  // overlong passes
      {{0xED, 0xA0, 0x80}, true},  // encoded surrogate passes
      {{0xFE, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, true},
      {{0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, true},
      {{0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, false},
      {{0x41, 0xC3, 0xA9, 0x42}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.bytes.data(), static_cast<unsigned>(c.bytes.size())), c.valid)
        << ::testing::PrintToString(c.bytes);
  }
}

TEST(BytesToHexString, LowercaseHighNibbleFirst) {
  const BYTE bytes[] = {0x00, 0x0F, 0xA5, 0xFF};
  // Each byte gives two digits, so 0F keeps its leading zero as 0f.
  EXPECT_STREQ(BytesToHexString(bytes, 4).GetString(), L"000fa5ff");
  EXPECT_TRUE(BytesToHexString(bytes, 0).IsEmpty());
  EXPECT_TRUE(BytesToHexString(nullptr, 3).IsEmpty());
}

TEST(LeadingDecimal, Table) {
  struct Case {
    const wchar_t* text;
    int value;
  };
  // Leading blanks and one sign are accepted, and reading stops at the first character that is no
  // digit, so " 189,0" gives 189. Text without leading digits gives 0, and values beyond the range
  // of int are held at its limits.
  const Case cases[] = {
      {L"", 0},          {L"12abc", 12},          {L"  -7", -7},         {L" 189,0", 189},
      {L"+5", 5},        {L"abc", 0},             {L"0, 0, 0, 0", 0},    {L"F1F1F1", 0},
      {L"99999999999", INT_MAX}, {L"-99999999999", INT_MIN}, {L"-2147483648", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(LeadingDecimal(c.text), c.value) << c.text;
  EXPECT_EQ(LeadingDecimal(nullptr), 0);
}
