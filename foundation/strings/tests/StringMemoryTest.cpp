// Where text buffers live: small ones on the process heap, large ones (a book's text) on pages
// of their own that go back to the system with the last copy. On the heap, the texts of
// ever-different sizes that every open makes and drops left holes no later one fitted, and
// the heap grew with every book (reader/app/bench/memory_bench.cpp measures it).
#include "WString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const ZVStringDetail::StringData* HeaderOf(const wchar_t* text)
{
    return reinterpret_cast<const ZVStringDetail::StringData*>(text) - 1;
}

bool OnPagesOfItsOwn(const wchar_t* text)
{
    MEMORY_BASIC_INFORMATION info{};
    return ::VirtualQuery(text, &info, sizeof info) && info.Type == MEM_PRIVATE &&
           info.AllocationBase == static_cast<const void*>(HeaderOf(text));
}

TEST(StringMemory, LargeTextsTakePagesOfTheirOwnAndGiveThemBack)
{
    const int large = static_cast<int>(ZVStringDetail::kLargeBlockBytes / sizeof(wchar_t));
    CWString small(L'a', 100);
    EXPECT_FALSE(OnPagesOfItsOwn(small.GetString()));
    const void* pages = nullptr;
    {
        CWString text(L'b', large);
        ASSERT_TRUE(OnPagesOfItsOwn(text.GetString()));
        pages = HeaderOf(text.GetString());
        CWString copy = text;  // shared until written
        EXPECT_EQ(text.GetString(), copy.GetString());
        copy += L"c";
        EXPECT_NE(text.GetString(), copy.GetString());
        EXPECT_EQ(large + 1, copy.GetLength());
        EXPECT_EQ(L'c', copy[large]);
    }
    MEMORY_BASIC_INFORMATION info{};
    ASSERT_TRUE(::VirtualQuery(pages, &info, sizeof info));
    EXPECT_EQ(static_cast<DWORD>(MEM_FREE), info.State) << "given back with the last copy";

    // Grown past the size by appends and by a buffer: the text stays.
    CWString grown;
    std::wstring expected;
    for (int i = 0; grown.GetLength() < large * 2; ++i)
    {
        grown.AppendFormat(L"%d,", i);
        expected += std::to_wstring(i) + L",";
    }
    EXPECT_TRUE(OnPagesOfItsOwn(grown.GetString()));
    EXPECT_EQ(expected, std::wstring(grown.GetString(), grown.GetLength()));
    wchar_t* buffer = grown.GetBufferSetLength(large * 3);
    buffer[large * 3 - 1] = L'z';
    grown.ReleaseBuffer(large * 3);
    EXPECT_EQ(L'z', grown[large * 3 - 1]);
    EXPECT_EQ(expected.substr(0, 10), std::wstring(grown.GetString(), 10));
}

} // namespace
