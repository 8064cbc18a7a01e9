// In-place changes: case, reverse, replace, remove, insert, delete and trim.
#include "WString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Uses the stored length, so units behind an embedded NUL are compared too.
std::wstring W(const CWString& s)
{
    return std::wstring(s.GetString(), static_cast<size_t>(s.GetLength()));
}

// The explicit length is needed because construction from a bare pointer would stop at the first
// NUL.
CWString Z(const wchar_t* text, size_t length)  // text with embedded NULs
{
    return CWString(text, static_cast<int>(length));
}

TEST(StringEdit, CaseAndReverseReturnThemselves)
{
    CWString s(L"MiXed 12");
    // Comparing addresses shows that the method returns the string itself and not a changed copy,
    // which is what makes chained calls edit in place.
    EXPECT_EQ(&s, &s.MakeUpper());
    EXPECT_EQ(L"MIXED 12", W(s));
    EXPECT_EQ(L"mixed 12", W(s.MakeLower()));
    EXPECT_EQ(L"21 dexim", W(s.MakeReverse()));
    // Reversal swaps whole units across the full length of 4, so the NUL moves from index 2 to
    // index 1 instead of ending the work.
    CWString units(L"a\u4e2d\0b", 4);
    EXPECT_EQ(std::wstring(L"b\0\u4e2da", 4), W(units.MakeReverse()));
    EXPECT_EQ(std::wstring(L"B\0\u4e2dA", 4), W(units.MakeUpper())) << "the whole length, past the NUL";
    EXPECT_EQ(std::string("ABC1"), CAString("abC1").MakeUpper().GetString());
}

TEST(StringEdit, ReplacePattern)
{
    // The count is the number of matches, taken left to right without overlap: "aaa" with "aa"
    // matches once at 0, leaves the last 'a' and gives "ba". An empty or null pattern matches
    // nothing, whereas a null replacement deletes the matches.
    struct Case { CWString text; const wchar_t* from; const wchar_t* to; int count; CWString result; } cases[] = {
        {L"ababab", L"ab", L"x", 3, L"xxx"},
        {L"ababab", L"", L"x", 0, L"ababab"},
        {L"ababab", nullptr, L"x", 0, L"ababab"},
        {L"ababab", L"ab", nullptr, 3, L""},
        {L"aaaa", L"aa", L"b", 2, L"bb"},
        {L"aaa", L"aa", L"b", 1, L"ba"},
        {L"abc", L"b", L"1234567", 1, L"a1234567c"},
        {L"a.b.c", L".", L"::", 2, L"a::b::c"},
        {L"xyz", L"q", L"r", 0, L"xyz"},
        {L"abab", L"abab", L"", 1, L""},
        {Z(L"ab\0ab", 5), L"ab", L"xyz", 2, Z(L"xyz\0xyz", 7)},
        {Z(L"a\0a\0a", 5), L"a", L"", 3, Z(L"\0\0", 2)},
    };
    for (Case& c : cases)
    {
        // Saved first because Replace edits the table entry itself, and the failure messages
        // should show the input.
        std::wstring before = W(c.text);
        EXPECT_EQ(c.count, c.text.Replace(c.from, c.to)) << before.c_str();
        EXPECT_EQ(W(c.result), W(c.text)) << before.c_str();
    }
}

TEST(StringEdit, ReplaceWithoutAMatchLeavesTheBufferAlone)
{
    CWString s(L"text");
    CWString copy(s);
    EXPECT_EQ(0, s.Replace(L"zz", L"y"));
    EXPECT_EQ(copy.GetString(), s.GetString()) << "still shared";
    EXPECT_EQ(0, s.Replace(L'z', L'y'));
    // Replacing a character by itself counts as no change, so 0 comes back and the buffer stays
    // shared although 't' occurs in the text.
    EXPECT_EQ(0, s.Replace(L't', L't'));
    EXPECT_EQ(copy.GetString(), s.GetString());
}

TEST(StringEdit, ReplaceWithPartsOfItself)
{
    CWString s(L"abcabc");
    // Both arguments point into the buffer being rewritten, so they must stay readable until the
    // result is built. Each "bc" grows to 6 units: 1 + 6 + 1 + 6 = 14.
    EXPECT_EQ(2, s.Replace(s.GetString() + 4, s.GetString()));  // "bc" -> the whole "abcabc"
    EXPECT_EQ(L"aabcabcaabcabc", W(s));
}

TEST(StringEdit, ReplaceCharRemoveInsertDelete)
{
    CWString s(Z(L"a|b|\0|", 6));
    // Three bars become NULs and join the one already at index 4, which is why Remove then reports
    // 4.
    EXPECT_EQ(3, s.Replace(L'|', L'\0'));
    EXPECT_EQ(W(Z(L"a\0b\0\0\0", 6)), W(s));
    EXPECT_EQ(4, s.Remove(L'\0'));
    EXPECT_EQ(L"ab", W(s));
    EXPECT_EQ(0, s.Remove(L'z'));

    // Insert and Delete return the new length. Positions are clamped: -5 inserts at the front and
    // 99 at the end. Delete(-2, 2) starts at 0 and still removes 2 units, giving "cdef", while a
    // negative count removes nothing. Inserting the string into itself at 1 must use the old text:
    // "a" + "abc" + "bc".
    struct Case { const wchar_t* text; int (*edit)(CWString&); int result; const wchar_t* after; } cases[] = {
        {L"abc", [](CWString& t) { return t.Insert(1, L'X'); }, 4, L"aXbc"},
        {L"abc", [](CWString& t) { return t.Insert(-5, L'X'); }, 4, L"Xabc"},
        {L"abc", [](CWString& t) { return t.Insert(99, L"XY"); }, 5, L"abcXY"},
        {L"abc", [](CWString& t) { return t.Insert(3, L"XY"); }, 5, L"abcXY"},
        {L"abc", [](CWString& t) { return t.Insert(1, static_cast<const wchar_t*>(nullptr)); }, 3, L"abc"},
        {L"", [](CWString& t) { return t.Insert(0, L"new"); }, 3, L"new"},
        {L"abc", [](CWString& t) { return t.Insert(1, t.GetString()); }, 6, L"aabcbc"},
        {L"abcdef", [](CWString& t) { return t.Delete(1); }, 5, L"acdef"},
        {L"abcdef", [](CWString& t) { return t.Delete(1, 3); }, 3, L"aef"},
        {L"abcdef", [](CWString& t) { return t.Delete(4, 100); }, 4, L"abcd"},
        {L"abcdef", [](CWString& t) { return t.Delete(-2, 2); }, 4, L"cdef"},
        {L"abcdef", [](CWString& t) { return t.Delete(6, 1); }, 6, L"abcdef"},
        {L"abcdef", [](CWString& t) { return t.Delete(2, -1); }, 6, L"abcdef"},
        {L"abcdef", [](CWString& t) { return t.Delete(0, 0x7fffffff); }, 0, L""},
    };
    for (const Case& c : cases)
    {
        CWString t(c.text);
        EXPECT_EQ(c.result, c.edit(t)) << c.text << " -> " << c.after;
        EXPECT_EQ(std::wstring(c.after), W(t)) << c.text;
    }
}

TEST(StringEdit, TrimFamily)
{
    // The lambdas spell out their reference return type; without it they would return a copy and
    // not convert to this pointer type. A set argument is a collection of characters in no
    // particular order, and a null or empty set trims nothing. The default trim also removes the
    // ideographic space U+3000.
    struct Case { const wchar_t* text; CWString& (*trim)(CWString&); const wchar_t* after; } cases[] = {
        {L" \t\r\n a b \t\r\n", [](CWString& t) -> CWString& { return t.Trim(); }, L"a b"},
        {L"  a  ", [](CWString& t) -> CWString& { return t.TrimLeft(); }, L"a  "},
        {L"  a  ", [](CWString& t) -> CWString& { return t.TrimRight(); }, L"  a"},
        {L"   ", [](CWString& t) -> CWString& { return t.Trim(); }, L""},
        {L"", [](CWString& t) -> CWString& { return t.Trim(); }, L""},
        {L"\u3000a\u3000", [](CWString& t) -> CWString& { return t.Trim(); }, L"a"},
        {L"xxaxx", [](CWString& t) -> CWString& { return t.Trim(L'x'); }, L"a"},
        {L"xxaxx", [](CWString& t) -> CWString& { return t.TrimLeft(L'x'); }, L"axx"},
        {L"xxaxx", [](CWString& t) -> CWString& { return t.TrimRight(L'x'); }, L"xxa"},
        {L"<[a]>", [](CWString& t) -> CWString& { return t.Trim(L"<>[]"); }, L"a"},
        {L"<[a]>", [](CWString& t) -> CWString& { return t.TrimLeft(L"<["); }, L"a]>"},
        {L"<[a]>", [](CWString& t) -> CWString& { return t.TrimRight(L"]>"); }, L"<[a"},
        {L" a ", [](CWString& t) -> CWString& { return t.Trim(static_cast<const wchar_t*>(nullptr)); }, L" a "},
        {L" a ", [](CWString& t) -> CWString& { return t.Trim(L""); }, L" a "},
    };
    for (const Case& c : cases)
    {
        CWString t(c.text);
        // The call sits inside the check, so t is already trimmed when the next line compares it.
        EXPECT_EQ(&t, &c.trim(t));
        EXPECT_EQ(std::wstring(c.after), W(t)) << c.text;
    }
    CAString narrow(" \tnarrow\r\n");
    EXPECT_EQ(std::string("narrow"), narrow.Trim().GetString());
}

} // namespace
