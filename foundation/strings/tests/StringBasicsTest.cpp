// Construction, sharing, buffer access, comparison, searching and extraction.
#include "WString.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_map>

namespace {

// Builds the result from GetLength() rather than from a terminator, so embedded NULs stay in the
// comparison and a wrong length shows up as a mismatch.
std::wstring W(const CWString& s)
{
    return std::wstring(s.GetString(), static_cast<size_t>(s.GetLength()));
}

TEST(StringConstruct, EmptyFormsAreEmptyAndNeverNull)
{
    // The typed null selects the wide-pointer constructor, while the cast in the list selects the
    // narrow one.
    const wchar_t* nullText = nullptr;
    CWString forms[] = {CWString(), CWString(nullText), CWString(L""), CWString(L"abc", 0),
                        CWString(L'x', 0), CWString(static_cast<const char*>(nullptr))};
    for (const CWString& s : forms)
    {
        EXPECT_TRUE(s.IsEmpty());
        EXPECT_EQ(0, s.GetLength());
        // ASSERT leaves the test here on null, because the next line dereferences the pointer.
        ASSERT_NE(nullptr, s.GetString());
        EXPECT_EQ(L'\0', s.GetString()[0]);
    }
}

TEST(StringConstruct, TextLengthCharacterAndOtherType)
{
    EXPECT_EQ(L"abc", W(CWString(L"abc")));
    // A given length takes a prefix of the source: 2 units of "abcdef" give "ab".
    EXPECT_EQ(L"ab", W(CWString(L"abcdef", 2)));
    EXPECT_EQ(L"xxxx", W(CWString(L'x', 4)));
    EXPECT_EQ(L"y", W(CWString(L'y')));
    EXPECT_EQ(L"narrow", W(CWString("narrow")));
    EXPECT_EQ(std::string("wide"), CAString(L"wide").GetString());

    // The explicit length carries the text past the NUL at index 1. Index 2 is still text, and
    // index 3 is the terminator added behind it.
    CWString embedded(L"a\0b", 3);
    EXPECT_EQ(3, embedded.GetLength());
    EXPECT_EQ(L'b', embedded[2]);
    EXPECT_EQ(L'\0', embedded.GetString()[3]);
}

TEST(StringConstruct, CopyMoveAndAssignment)
{
    CWString a(L"text");
    CWString b(a);
    // EXPECT_EQ on two raw pointers compares addresses, not characters, so this proves sharing
    // rather than equal text.
    EXPECT_EQ(a.GetString(), b.GetString()) << "a copy shares the buffer";
    CWString c(std::move(b));
    // The move hands over the buffer that a still shares, so the address stays the same, and b
    // must read as empty afterwards.
    EXPECT_EQ(a.GetString(), c.GetString());
    EXPECT_TRUE(b.IsEmpty());

    CWString d;
    d = a;
    EXPECT_EQ(L"text", W(d));
    d = L"other";
    EXPECT_EQ(L"other", W(d));
    d = "narrow";
    EXPECT_EQ(L"narrow", W(d));
    d = L'z';
    EXPECT_EQ(L"z", W(d));
    // Self-assignment must not release the buffer before taking it over again.
    d = d;
    EXPECT_EQ(L"z", W(d));
    CWString e(L"abcdef");
    // The source pointer lies inside the buffer being replaced. The characters from index 2 on
    // must be read before that buffer is released or overwritten.
    e = e.GetString() + 2;  // assigning a part of itself
    EXPECT_EQ(L"cdef", W(e));
}

TEST(StringConstruct, ConcatenationOperators)
{
    CWString a(L"ab");
    EXPECT_EQ(L"abcd", W(a + CWString(L"cd")));
    EXPECT_EQ(L"abcd", W(a + L"cd"));
    EXPECT_EQ(L"cdab", W(L"cd" + a));
    EXPECT_EQ(L"abc", W(a + L'c'));
    EXPECT_EQ(L"cab", W(L'c' + a));
    // Evaluation runs left to right, so the first operand makes each intermediate result a
    // CWString, and no character is ever added to a raw pointer.
    EXPECT_EQ(L"ab-ab-ab", W(a + L'-' + a + L"-" + a));

    CWString s;
    s += a;
    s += L"!";
    s += L'?';
    EXPECT_EQ(L"ab!?", W(s));
    // Source and target are the same object, so the length to append has to be the 4 units present
    // before growth, giving 8.
    s += s;  // appending itself
    EXPECT_EQ(L"ab!?ab!?", W(s));
    // The source again points into the string's own buffer, which may be replaced when it grows: 2
    // units from index 2 are "!?", taking the length from 8 to 10.
    s.Append(s.GetString() + 2, 2);
    EXPECT_EQ(L"ab!?ab!?!?", W(s));
    // With an explicit length the NUL is appended as an ordinary unit, so 10 + 3 = 13, and the
    // full stop below makes 14. The expected wstring needs its own count of 14 for the same
    // reason.
    s.Append(L"x\0y", 3);
    EXPECT_EQ(13, s.GetLength());
    s.AppendChar(L'.');
    EXPECT_EQ(std::wstring(L"ab!?ab!?!?x\0y.", 14), W(s));
}

// Appends one unit at a time so that the text must outgrow its buffer repeatedly. The cycling
// alphabet makes a lost, doubled or shifted unit visible in the final comparison.
TEST(StringConstruct, ManyAppendsGrowTheBuffer)
{
    CWString s;
    std::wstring expected;
    for (int i = 0; i < 5000; ++i)
    {
        wchar_t ch = static_cast<wchar_t>(L'a' + i % 26);
        s.AppendChar(ch);
        expected += ch;
    }
    EXPECT_EQ(expected, W(s));
}

// Applies each writer to a fresh copy that shares its buffer with the original. A writer that
// skips the detach step would alter the original as well.
TEST(StringCopyOnWrite, WritingOneCopyLeavesTheOthers)
{
    CWString original(L"shared");
    // An entry must really change "shared", since the loop also checks that the copy differs.
    // Lambdas without captures convert to the plain function pointer. ReleaseBufferSetLength
    // appears without a preceding GetBuffer because cutting the text writes a terminator, which
    // also needs an unshared buffer.
    struct Write { const char* name; void (*apply)(CWString&); } writes[] = {
        {"GetBuffer", [](CWString& s) { s.GetBuffer()[0] = L'X'; s.ReleaseBuffer(); }},
        {"GetBufferSetLength", [](CWString& s) { s.GetBufferSetLength(2); s.ReleaseBuffer(); }},
        {"SetAt", [](CWString& s) { s.SetAt(0, L'X'); }},
        {"MakeUpper", [](CWString& s) { s.MakeUpper(); }},
        {"MakeReverse", [](CWString& s) { s.MakeReverse(); }},
        {"Replace", [](CWString& s) { s.Replace(L"ar", L"AR"); }},
        {"ReplaceChar", [](CWString& s) { s.Replace(L'h', L'H'); }},
        {"Remove", [](CWString& s) { s.Remove(L'a'); }},
        {"Insert", [](CWString& s) { s.Insert(0, L'>'); }},
        {"Delete", [](CWString& s) { s.Delete(0, 2); }},
        {"Append", [](CWString& s) { s += L"!"; }},
        {"Trim", [](CWString& s) { s.Trim(L's'); }},
        {"Empty", [](CWString& s) { s.Empty(); }},
        {"ReleaseBufferSetLength", [](CWString& s) { s.ReleaseBufferSetLength(1); }},
    };
    for (const Write& write : writes)
    {
        CWString copy(original);
        write.apply(copy);
        EXPECT_EQ(L"shared", W(original)) << write.name;
        EXPECT_NE(L"shared", W(copy)) << write.name;
    }
}

// While a caller holds a pointer from GetBuffer, the string may change without any further method
// call, so a copy taken then cannot share the buffer. ReleaseBuffer ends that state and sharing
// resumes.
TEST(StringCopyOnWrite, CopyTakenWhileTheBufferIsOutIsItsOwn)
{
    CWString s(L"abc");
    wchar_t* buffer = s.GetBuffer();
    // If this copy shared the buffer, the write through the raw pointer on the next line would
    // turn it into "Xbc" too.
    CWString copy(s);
    buffer[0] = L'X';
    s.ReleaseBuffer();
    EXPECT_EQ(L"Xbc", W(s));
    EXPECT_EQ(L"abc", W(copy));
    CWString later(s);  // released again: shared as usual
    EXPECT_EQ(s.GetString(), later.GetString());
}

// Thread entry point: each pass takes two references to the caller's text and drops both at the
// end of the loop body. It returns 0 on success and 1 when a copy has the wrong length.
DWORD WINAPI CopyManyTimes(void* parameter)
{
    // The parameter is the caller's own string, not a copy, so that string must outlive the thread
    // and stay unmodified while the loop runs.
    const CWString& text = *static_cast<const CWString*>(parameter);
    for (int i = 0; i < 20000; ++i)
    {
        CWString copy(text);
        CWString other = copy;
        if (other.GetLength() != text.GetLength())
            return 1;
    }
    return 0;
}

TEST(StringCopyOnWrite, CopiesOnManyThreads)
{
    // Threads copy and drop one shared text at once: only an interlocked count survives this.
    CWString shared(L"shared between threads");
    HANDLE threads[4];
    for (HANDLE& thread : threads)
        thread = CreateThread(nullptr, 0, CopyManyTimes, &shared, 0, nullptr);
    // Waiting for all four threads comes before anything else, since they read the local string
    // and their exit codes are final only once they end.
    WaitForMultipleObjects(4, threads, TRUE, INFINITE);
    for (HANDLE thread : threads)
    {
        // Starts at 2, which no thread returns, so a failed GetExitCodeThread is not mistaken for
        // success.
        DWORD code = 2;
        GetExitCodeThread(thread, &code);
        EXPECT_EQ(0u, code);
        CloseHandle(thread);
    }
    // Exactly one owner is left: writing does not copy, and nothing else sees the change.
    const wchar_t* before = shared.GetString();
    shared.SetAt(0, L'S');
    // A reference lost by one of the threads would leave the count too high; SetAt would then
    // detach and this address would change.
    EXPECT_EQ(before, shared.GetString());
    EXPECT_EQ(L"Shared between threads", W(shared));
}

TEST(StringBuffer, SetLengthThenReleaseToTheFirstNul)
{
    CWString s;
    // The length becomes 5 at once, before anything is written, and the terminator is already in
    // place at index 5.
    wchar_t* buffer = s.GetBufferSetLength(5);
    EXPECT_EQ(5, s.GetLength());
    EXPECT_EQ(L'\0', buffer[5]);
    wcscpy(buffer, L"abc");
    // Without an argument the length is found again by scanning: wcscpy put a NUL at index 3, so 5
    // shrinks to 3.
    EXPECT_EQ(3, s.ReleaseBuffer());
    EXPECT_EQ(L"abc", W(s));
}

TEST(StringBuffer, LengthsAndCapacity)
{
    CWString s(L"hello");
    // The argument asks for room, not for a length: the 5 existing units stay and 16 more are
    // written behind them, so the scan in ReleaseBuffer finds 21.
    wchar_t* buffer = s.GetBuffer(100);
    EXPECT_EQ(5, s.GetLength()) << "GetBuffer(n) keeps the length";
    wcscpy(buffer + 5, L" world, and more");
    EXPECT_EQ(21, s.ReleaseBuffer());
    EXPECT_EQ(L"hello world, and more", W(s));

    // Works without an open GetBuffer: it cuts the text to 5 units and writes a new terminator
    // there.
    EXPECT_EQ(5, s.ReleaseBufferSetLength(5));
    EXPECT_EQ(L"hello", W(s));
    EXPECT_EQ(L'\0', s.GetString()[5]);

    // Shortening keeps the leading units, so "he" is still there without being written again.
    // ReleaseBuffer(2) then takes the length as given.
    s.GetBufferSetLength(2);
    EXPECT_EQ(2, s.ReleaseBuffer(2));
    EXPECT_EQ(L"he", W(s));

    s.Preallocate(1000);
    EXPECT_EQ(L"he", W(s));
    const wchar_t* before = s.GetString();
    // 2 + 900 units stay below the reserved 1000, so none of these appends may move the buffer.
    for (int i = 0; i < 900; ++i)
        s += L'x';
    EXPECT_EQ(before, s.GetString()) << "appends fit in the preallocated buffer";

    CWString empty;
    // Releasing without a preceding GetBuffer is allowed on an empty string and leaves the length
    // at 0.
    EXPECT_EQ(0, empty.ReleaseBuffer());
    wchar_t* emptyBuffer = empty.GetBuffer();
    ASSERT_NE(nullptr, emptyBuffer);
    EXPECT_EQ(L'\0', emptyBuffer[0]);
    EXPECT_EQ(0, empty.ReleaseBuffer());
}

TEST(StringAccess, GetAtSetAtAndIndex)
{
    CWString s(L"abc");
    EXPECT_EQ(L'a', s.GetAt(0));
    EXPECT_EQ(L'c', s[2]);
    // Reading is allowed up to and including index GetLength(). SetAt stops one earlier, so the
    // terminator cannot be overwritten through it.
    EXPECT_EQ(L'\0', s.GetAt(3)) << "the terminating NUL may be read";
    // An unsigned index has to resolve as well, although the implicit pointer conversion used
    // below also offers a built-in subscript.
    EXPECT_EQ(L'b', s[size_t(1)]);
    s.SetAt(1, L'B');
    EXPECT_EQ(L"aBc", W(s));
    // The conversion yields the internal buffer, not a copy, so the pointer is good only as long
    // as that buffer is.
    const wchar_t* asPointer = s;
    EXPECT_EQ(s.GetString(), asPointer);
}

TEST(StringCompare, CompareAndCompareNoCase)
{
    // Compare must return exactly -1, 0 or 1, while CompareNoCase is reduced to its sign in the
    // loop. "ABC" sorts before "abc" because 0x41 is less than 0x61.
    struct Case { const wchar_t* a; const wchar_t* b; int compare; int noCase; } cases[] = {
        {L"abc", L"abc", 0, 0},
        {L"abc", L"abcd", -1, -1},
        {L"abcd", L"abc", 1, 1},
        {L"ABC", L"abc", -1, 0},
        {L"b", L"a", 1, 1},
        {L"", L"", 0, 0},
        {L"", L"a", -1, -1},
        {L"\u4e2d", L"a", 1, 1},  // by unit value, not by a collation
    };
    for (const Case& c : cases)
    {
        CWString s(c.a);
        EXPECT_EQ(c.compare, s.Compare(c.b)) << c.a << " / " << c.b;
        int noCase = s.CompareNoCase(c.b);
        EXPECT_EQ(c.noCase, noCase < 0 ? -1 : (noCase > 0 ? 1 : 0)) << c.a << " / " << c.b;
    }
    CAString narrow("Hello");
    EXPECT_EQ(0, narrow.CompareNoCase("hELLO"));
    EXPECT_EQ(-1, narrow.Compare("hello"));
    // As a signed char 0xd6 would be negative and sort before 'a'; taken as unsigned it is 214
    // against 97.
    EXPECT_EQ(1, CAString("\xd6\xd0").Compare("a")) << "bytes compare unsigned";
}

TEST(StringCompare, OperatorsOrderWholeTexts)
{
    CWString a(L"abc"), b(L"abd"), a2(L"abc");
    EXPECT_TRUE(a == a2);
    EXPECT_TRUE(a == L"abc");
    EXPECT_TRUE(L"abc" == a);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a != L"ab");
    EXPECT_TRUE(a < b && a <= b && b > a && b >= a && a <= a2 && a >= a2);
    EXPECT_TRUE(a < L"abd" && L"abd" > a && L"ab" < a);
    const wchar_t* nullText = nullptr;
    // A null pointer compares equal to an empty string instead of raising, unlike
    // Compare(nullptr).
    EXPECT_TRUE(CWString() == nullText);
    CWString withNul(L"abc\0x", 5);
    EXPECT_FALSE(withNul == a) << "embedded NULs count";
    // The first three units are equal, so the longer text, 5 units against 3, is the greater one.
    EXPECT_TRUE(a < withNul);
    EXPECT_TRUE(CAString("a") < CAString("\xd6")) << "bytes order unsigned";
}

TEST(StringCompare, KeysOfStandardContainers)
{
    std::unordered_map<CWString, int> hashed;
    hashed[CWString(L"one")] = 1;
    hashed[CWString(L"two")] = 2;
    // The key is assembled separately from the stored one, so the lookup succeeds only if hash and
    // equality work on the text rather than on the buffer address.
    CWString key(L"o");
    key += L"ne";
    EXPECT_EQ(1, hashed[key]);
    EXPECT_EQ(2u, hashed.size());
    EXPECT_EQ(std::hash<CWString>()(CWString(L"x")), std::hash<CWString>()(CWString(L"x")));
    // The hash has to cover the full length; one that stopped at the first NUL would give the same
    // value for both.
    EXPECT_NE(std::hash<CWString>()(CWString(L"a\0b", 3)), std::hash<CWString>()(CWString(L"a")));

    // Inserted as b, a, c; iteration must give "abc", which rests on operator< ordering by
    // content.
    std::map<CWString, int> ordered{{CWString(L"b"), 2}, {CWString(L"a"), 1}, {CWString(L"c"), 3}};
    std::wstring order;
    for (const auto& entry : ordered)
        order += entry.first.GetString();
    EXPECT_EQ(L"abc", order);
    std::unordered_map<CAString, int> narrow{{CAString("k"), 7}};
    EXPECT_EQ(7, narrow[CAString("k")]);
}

TEST(StringSearch, FindReverseFindFindOneOf)
{
    CWString s(L"abcabc");
    // The searches run while the table is initialised; the loop only compares. Position 6, the
    // length, is a valid start: a character is not found there, but the empty text matches and
    // returns 6. A null pattern or set gives -1.
    struct Case { int got; int expected; const char* what; } cases[] = {
        {s.Find(L'b'), 1, "Find char"},
        {s.Find(L'b', 2), 4, "Find char from 2"},
        {s.Find(L'z'), -1, "Find missing char"},
        {s.Find(L'a', -1), -1, "Find char, negative start"},
        {s.Find(L'a', 6), -1, "Find char, start at end"},
        {s.Find(L"ca"), 2, "Find text"},
        {s.Find(L"bc", 3), 4, "Find text from 3"},
        {s.Find(L"abcd"), -1, "Find missing text"},
        {s.Find(L"a", 7), -1, "Find text, start beyond the end"},
        {s.Find(L"", 6), 6, "Find empty text at the end"},
        {s.Find(static_cast<const wchar_t*>(nullptr)), -1, "Find null"},
        {s.ReverseFind(L'a'), 3, "ReverseFind"},
        {s.ReverseFind(L'z'), -1, "ReverseFind missing"},
        {s.FindOneOf(L"xc"), 2, "FindOneOf"},
        {s.FindOneOf(L"xyz"), -1, "FindOneOf missing"},
        {s.FindOneOf(nullptr), -1, "FindOneOf null"},
        {CWString(L"a\0b", 3).Find(L'b'), 2, "Find past an embedded NUL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.got) << c.what;
}

TEST(StringExtract, MidLeftRightClamp)
{
    CWString s(L"abcdef");
    // Out-of-range arguments are clamped instead of raising. Mid(-3, 2) moves the start to 0 and
    // keeps the count, giving "ab"; the count is not reduced by the skipped 3.
    struct Case { CWString got; const wchar_t* expected; const char* what; } cases[] = {
        {s.Mid(2, 100), L"cdef", "Mid(2, 100)"},
        {s.Mid(2, 2), L"cd", "Mid(2, 2)"},
        {s.Mid(2), L"cdef", "Mid(2)"},
        {s.Mid(-3, 2), L"ab", "Mid(-3, 2)"},
        {s.Mid(1, -1), L"", "Mid(1, -1)"},
        {s.Mid(6, 1), L"", "Mid(6, 1)"},
        {s.Mid(60), L"", "Mid(60)"},
        {s.Left(-1), L"", "Left(-1)"},
        {s.Left(3), L"abc", "Left(3)"},
        {s.Left(100), L"abcdef", "Left(100)"},
        {s.Right(2), L"ef", "Right(2)"},
        {s.Right(-5), L"", "Right(-5)"},
        {CWString(L"abc").Right(10), L"abc", "Right(10) of abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.expected), W(c.got)) << c.what;
    EXPECT_EQ(s.GetString(), s.Mid(0).GetString()) << "the whole text is shared, not copied";
}

TEST(StringExtract, TokenizeWalksTheTokens)
{
    // The expected strings put a bar after each token, so an empty token would show up as an extra
    // bar. Runs of delimiters, leading and trailing ones included, yield no tokens.
    struct Case { const wchar_t* text; const wchar_t* delimiters; const wchar_t* tokens; } cases[] = {
        {L"a,b;;c", L",;", L"a|b|c|"},
        {L";;lead and trail;;", L";", L"lead and trail|"},
        {L"", L",", L""},
        {L",,,", L",", L""},
        {L"one", L",", L"one|"},
        {L"no delimiters", L"", L"no delimiters|"},
    };
    for (const Case& c : cases)
    {
        CWString text(c.text);
        std::wstring tokens;
        int start = 0;
        // Caps the loop at ten rounds, so a Tokenize that never sets start to -1 fails the test
        // instead of hanging it.
        int guard = 0;
        // The end is signalled by start becoming -1, not by an empty token. The loop must stop
        // there, because Tokenize called with -1 raises E_INVALIDARG.
        for (CWString token = text.Tokenize(c.delimiters, start); start != -1 && guard < 10;
             token = text.Tokenize(c.delimiters, start), ++guard)
            tokens += W(token) + L"|";
        EXPECT_EQ(std::wstring(c.tokens), tokens) << c.text;
        EXPECT_EQ(-1, start);
    }
    CWString text(L"x y");
    int start = 0;
    EXPECT_EQ(L"x", W(text.Tokenize(L" ", start)));
    EXPECT_EQ(2, start);
    EXPECT_EQ(L"y", W(text.Tokenize(L" ", start)));
    // The last token ends at 3, the length, and start still moves one past it to 4. That position
    // is legal input: the next call returns an empty string and sets -1.
    EXPECT_EQ(4, start);
    EXPECT_TRUE(text.Tokenize(L" ", start).IsEmpty());
    EXPECT_EQ(-1, start);
}

TEST(StringExtract, SpanIncludingAndExcluding)
{
    CWString s(L"123abc456");
    EXPECT_EQ(L"123", W(s.SpanIncluding(L"0123456789")));
    // The span must begin at index 0; '1' is not in the set, so the later "abc" does not count.
    EXPECT_EQ(L"", W(s.SpanIncluding(L"abc")));
    EXPECT_EQ(L"123abc456", W(s.SpanIncluding(L"0123456789abc")));
    EXPECT_EQ(L"123", W(s.SpanExcluding(L"abc")));
    EXPECT_EQ(L"123abc456", W(s.SpanExcluding(L"xyz")));
    EXPECT_EQ(L"", W(s.SpanExcluding(L"1")));
}

TEST(StringSysString, WholeTextWithEmbeddedNuls)
{
    CWString s(L"a\0b", 3);
    BSTR bstr = s.AllocSysString();
    ASSERT_NE(nullptr, bstr);
    // SysStringLen reads the stored length instead of scanning, so 3 shows that the NUL did not
    // cut the text.
    EXPECT_EQ(3u, SysStringLen(bstr));
    EXPECT_EQ(0, memcmp(bstr, L"a\0b", 3 * sizeof(wchar_t)));
    // AllocSysString passes ownership to the caller, who must release the result with
    // SysFreeString.
    SysFreeString(bstr);
    BSTR empty = CWString().AllocSysString();
    // SysStringLen also returns 0 for a null BSTR, so this check is what proves that an empty
    // string still gets a real allocation.
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0u, SysStringLen(empty));
    SysFreeString(empty);
}

} // namespace
