// Conversions through the ANSI code page (936 in the test prefix), GBK and UTF-8.
#include "StringConvert.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The three arrays hold the same text and must be changed together. In the narrow ones the space
// before "abc" also ends the last hex escape, which would otherwise swallow the letters.
const wchar_t kChinese[] = L"\u4e2d\u6587\u8def\u5f84\\\u6d4b\u8bd5 abc";  // 中文路径\测试 abc
const char kChineseGbk[] = "\xd6\xd0\xce\xc4\xc2\xb7\xbe\xb6\\\xb2\xe2\xca\xd4 abc";
const char kChineseUtf8[] = "\xe4\xb8\xad\xe6\x96\x87\xe8\xb7\xaf\xe5\xbe\x84\\\xe6\xb5\x8b\xe8\xaf\x95 abc";

TEST(StringConvert, TestPrefixRunsWithCodePage936)
{
    // The CP_ACP row and the constructor tests below expect GBK bytes, so they hold only with this
    // code page.
    EXPECT_EQ(936u, GetACP()) << "the Wine prefix is not set up as a Chinese system";
}

TEST(StringConvert, RoundTrips)
{
    struct Case { UINT codePage; const char* bytes; } cases[] = {
        {936, kChineseGbk},
        {CP_UTF8, kChineseUtf8},
        {CP_ACP, kChineseGbk},
    };
    for (const Case& c : cases)
    {
        // Converts out and back, so a fault in either direction is pinned down by its own check.
        CAString narrow = ToNarrow(kChinese, c.codePage);
        EXPECT_STREQ(c.bytes, narrow.GetString()) << c.codePage;
        CWString wide = ToWide(narrow, c.codePage);
        EXPECT_STREQ(kChinese, wide.GetString()) << c.codePage;
        EXPECT_EQ(static_cast<int>(wcslen(kChinese)), wide.GetLength());
    }
}

TEST(StringConvert, ClassConstructorsUseTheAnsiCodePage)
{
    CWString wide(kChineseGbk);
    EXPECT_STREQ(kChinese, wide.GetString());
    CAString narrow(kChinese);
    EXPECT_STREQ(kChineseGbk, narrow.GetString());
    CWString assigned;
    assigned = kChineseGbk;
    EXPECT_STREQ(kChinese, assigned.GetString());
    // Four bytes make two characters and leave "ab" out. The literal is split because 'a' would
    // otherwise extend the hex escape.
    EXPECT_STREQ(L"\u4e2d\u6587", CWString("\xd6\xd0\xce\xc4" "ab", 4).GetString()) << "a length counts bytes";
}

TEST(StringConvert, LengthsNullsAndBadInput)
{
    EXPECT_TRUE(ToWide(nullptr).IsEmpty());
    EXPECT_TRUE(ToNarrow(nullptr).IsEmpty());
    EXPECT_TRUE(ToWide("", CP_UTF8).IsEmpty());
    // The first three UTF-8 bytes form one complete character.
    EXPECT_STREQ(L"\u4e2d", ToWide(kChineseUtf8, CP_UTF8, 3).GetString());
    CWString withNul = ToWide("a\0b", CP_UTF8, 3);
    EXPECT_EQ(3, withNul.GetLength());
    EXPECT_EQ(L'b', withNul[2]);
    CAString narrowNul = ToNarrow(L"a\0b", CP_UTF8, 3);
    EXPECT_EQ(3, narrowNul.GetLength());
    // An unknown code page gives an empty result instead of raising.
    EXPECT_TRUE(ToWide("abc", 12345).IsEmpty()) << "unknown code page";
    CWString broken = ToWide("\xff\xfe", CP_UTF8);
    EXPECT_FALSE(broken.IsEmpty()) << "invalid UTF-8 becomes replacement characters";
}

} // namespace
