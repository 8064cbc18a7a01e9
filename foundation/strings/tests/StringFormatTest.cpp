// Formatting follows the platform C runtime: "%s" in a wide format takes a wide string.
#include "WString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks printf-style formatting into CWString and CAString against literal expected text. Wide
// cases go through Formatted into FormatV, and W copies a result by its stored length, so a wrong
// length fails the comparison as well as wrong characters. The later tests reuse one string
// object, so each step starts from the text the step before it left.
std::wstring W(const CWString& s)
{
    return std::wstring(s.GetString(), static_cast<size_t>(s.GetLength()));
}

// The arguments are unchecked, so each must have the type its specifier reads, such as a ULL value
// for %I64u.
CWString Formatted(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    CWString s;
    s.FormatV(format, args);
    va_end(args);
    return s;
}

TEST(StringFormat, WideTable)
{
    // The lowest 64-bit value is written as -9223372036854775807LL - 1 because 9223372036854775808
    // does not fit a signed literal.
    struct Case { CWString got; const wchar_t* expected; } cases[] = {
        {Formatted(L"%s", L"wide \u4e2d\u6587"), L"wide \u4e2d\u6587"},
        {Formatted(L"[%s|%S]", L"w", "n"), L"[w|n]"},
        {Formatted(L"%d", -42), L"-42"},
        {Formatted(L"%I64u", 18446744073709551615ULL), L"18446744073709551615"},
        {Formatted(L"%I64d", -9223372036854775807LL - 1), L"-9223372036854775808"},
        {Formatted(L"%x", 0xBEEFu), L"beef"},
        {Formatted(L"%08X", 0xBEEFu), L"0000BEEF"},
        {Formatted(L"%5.2f", 3.14159), L" 3.14"},
        {Formatted(L"%c%c", L'o', L'k'), L"ok"},
        {Formatted(L"\u7b2c%d\u9875", 7), L"\u7b2c7\u9875"},
        {Formatted(L"100%%"), L"100%"},
        {Formatted(L""), L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.expected), W(c.got));
}

TEST(StringFormat, NarrowTable)
{
    CAString s;
    s.Format("%s=%d", "key", 12);
    EXPECT_STREQ("key=12", s.GetString());
    s.Format("%I64u", 18446744073709551615ULL);
    EXPECT_STREQ("18446744073709551615", s.GetString());
    s.Format("%S", L"wide");
    EXPECT_STREQ("wide", s.GetString());
    s.AppendFormat("+%x", 255u);
    EXPECT_STREQ("wide+ff", s.GetString());
}

TEST(StringFormat, LongResultsAndAppending)
{
    std::wstring big(100000, L'q');
    CWString s;
    s.Format(L"<%s>", big.c_str());
    // 100000 characters plus the two angle brackets.
    ASSERT_EQ(100002, s.GetLength());
    EXPECT_EQ(L'<' + big + L'>', W(s));

    s = L"n=";
    s.AppendFormat(L"%d, %s", 5, L"five");
    EXPECT_EQ(L"n=5, five", W(s));

    // Format has to finish reading the old text before its buffer is overwritten or freed.
    s.Format(L"%s%s", s.GetString(), L"!");  // the text itself as an argument
    EXPECT_EQ(L"n=5, five!", W(s));

    CWString copy(s);
    s.Format(L"%d", 1);
    EXPECT_EQ(L"n=5, five!", W(copy));
}

} // namespace
