// Failures raise CHResultError, also out of another module.
#include "HResultError.h"
#include "WString.h"

#include <gtest/gtest.h>

namespace {

// Runs the action and turns its outcome into a value that a table can compare. S_OK means nothing
// was raised, so a missing exception shows as a mismatch; an exception of another type is not
// caught here.
HRESULT Raised(void (*action)())
{
    try
    {
        action();
    }
    catch (const CHResultError& error)
    {
        // The public field and the accessor must report the same code, since callers may read
        // either.
        EXPECT_EQ(error.m_hr, error.Error());
        return error.Error();
    }
    return S_OK;
}

TEST(StringErrors, Table)
{
    // Each action builds its own string, so no failure affects the next row. Bad lengths and
    // indexes give E_INVALIDARG, a null comparison gives E_FAIL, and a size that cannot be
    // provided gives E_OUTOFMEMORY. GetAt first fails at 4 for "abc", but SetAt already fails at
    // 3.
    struct Case { const char* what; void (*action)(); HRESULT hr; } cases[] = {
        {"GetBufferSetLength(-1)", [] { CWString s; s.GetBufferSetLength(-1); }, E_INVALIDARG},
        {"GetBuffer(-1)", [] { CWString s(L"x"); s.GetBuffer(-1); }, E_INVALIDARG},
        {"ReleaseBufferSetLength(-1)", [] { CWString s(L"x"); s.GetBuffer(); s.ReleaseBufferSetLength(-1); }, E_INVALIDARG},
        {"ReleaseBuffer(-2)", [] { CWString s(L"x"); s.GetBuffer(); s.ReleaseBuffer(-2); }, E_INVALIDARG},
        {"ReleaseBuffer beyond the buffer", [] { CWString s; s.GetBuffer(10); s.ReleaseBuffer(100000); }, E_INVALIDARG},
        {"ReleaseBufferSetLength beyond the buffer", [] { CWString s(L"abc"); s.ReleaseBufferSetLength(100000); }, E_INVALIDARG},
        {"ReleaseBuffer(1) of the empty string", [] { CWString s; s.ReleaseBuffer(1); }, E_INVALIDARG},
        {"Preallocate(-1)", [] { CWString s; s.Preallocate(-1); }, E_INVALIDARG},
        {"Compare(null)", [] { CWString(L"x").Compare(nullptr); }, E_FAIL},
        {"CompareNoCase(null)", [] { CWString(L"x").CompareNoCase(nullptr); }, E_FAIL},
        {"narrow Compare(null)", [] { CAString("x").Compare(nullptr); }, E_FAIL},
        {"GetAt(-1)", [] { CWString(L"abc").GetAt(-1); }, E_INVALIDARG},
        {"GetAt(4)", [] { CWString(L"abc").GetAt(4); }, E_INVALIDARG},
        {"operator[](9)", [] { CWString s(L"abc"); (void)s[9]; }, E_INVALIDARG},
        {"SetAt(3)", [] { CWString s(L"abc"); s.SetAt(3, L'x'); }, E_INVALIDARG},
        {"SetAt(-1)", [] { CWString s(L"abc"); s.SetAt(-1, L'x'); }, E_INVALIDARG},
        {"constructor with a negative length", [] { CWString s(L"abc", -1); }, E_INVALIDARG},
        {"Append with a negative length", [] { CWString s; s.Append(L"abc", -2); }, E_INVALIDARG},
        {"Format(null)", [] { CWString s; s.Format(nullptr); }, E_INVALIDARG},
        {"Tokenize from -1", [] { int start = -1; CWString(L"a").Tokenize(L",", start); }, E_INVALIDARG},
        {"GetBufferSetLength beyond memory", [] { CWString s; s.GetBufferSetLength(0x7ffffff0); }, E_OUTOFMEMORY},
        {"Preallocate beyond the largest text", [] { CAString s; s.Preallocate(0x7ffffff0); }, E_OUTOFMEMORY},
        {"ThrowHResult", [] { ThrowHResult(E_ACCESSDENIED); }, E_ACCESSDENIED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hr, Raised(c.action)) << c.what;
}

// A call that raises must leave text and length as they were, so arguments have to be checked and
// memory obtained before the string is touched.
TEST(StringErrors, FailedOperationLeavesTheTextAlone)
{
    CWString s(L"keep");
    EXPECT_THROW(s.GetBufferSetLength(-1), CHResultError);
    EXPECT_THROW(s.SetAt(10, L'x'), CHResultError);
    EXPECT_THROW(s.Preallocate(0x7ffffff0), CHResultError);
    EXPECT_STREQ(L"keep", s.GetString());
    EXPECT_EQ(4, s.GetLength());
}

// Loads the helper DLL anew for each test and unloads it afterwards. A null m_module means there
// is nothing left to unload.
class StringModuleBoundary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_module = LoadLibraryW(L"strings_test_module.dll");
        // A fatal failure in SetUp skips the test body, but TearDown still runs, hence its null
        // check.
        ASSERT_NE(nullptr, m_module) << "error " << GetLastError();
    }
    void TearDown() override
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    // Looks up an export by name. The cast cannot verify the signature, so F must match the
    // exported function exactly.
    template <typename F>
    F Get(const char* name)
    {
        auto proc = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
        // ASSERT cannot be used in a function that returns a value, so a missing export is only
        // recorded here and callers must check the pointer before calling it.
        EXPECT_NE(nullptr, proc) << name;
        return proc;
    }

    HMODULE m_module = nullptr;
};

TEST_F(StringModuleBoundary, ExceptionThrownInTheDllIsCaughtByType)
{
    auto throwIt = Get<void (*)(HRESULT)>("StringsTestThrow");
    auto badLength = Get<void (*)(CWString*)>("StringsTestBadLength");
    ASSERT_TRUE(throwIt && badLength);
    try
    {
        // The catch below matches only if both modules agree on the exception type, and the code
        // must arrive unchanged.
        throwIt(static_cast<HRESULT>(0x80030012));
        FAIL() << "nothing thrown";
    }
    catch (const CHResultError& error)
    {
        EXPECT_EQ(static_cast<HRESULT>(0x80030012), error.Error());
    }
    CWString text(L"intact");
    try
    {
        badLength(&text);
        FAIL() << "nothing thrown";
    }
    catch (const CHResultError& error)
    {
        EXPECT_EQ(E_INVALIDARG, error.m_hr);
    }
    // The DLL worked on this very object through its address, so the failed call must have left
    // the text unchanged on this side too.
    EXPECT_STREQ(L"intact", text.GetString());
}

TEST_F(StringModuleBoundary, StringsOutliveTheModuleThatMadeThem)
{
    auto make = Get<void (*)(CWString*, CWString*)>("StringsTestMake");
    ASSERT_TRUE(make);
    // Starts with text so that the later emptiness check proves the module really assigned an
    // empty string.
    CWString empty(L"to be replaced"), text;
    make(&empty, &text);
    ASSERT_TRUE(FreeLibrary(m_module));
    // Cleared because the module is already released; TearDown would otherwise free the handle a
    // second time.
    m_module = nullptr;
    // Modules are reference counted, so a successful FreeLibrary alone does not prove that the
    // code and data are gone.
    ASSERT_EQ(nullptr, GetModuleHandleW(L"strings_test_module.dll")) << "the module is unloaded";

    EXPECT_TRUE(empty.IsEmpty());
    // Even the empty string must not refer to static data of the unloaded module, or this read
    // would touch unmapped memory.
    EXPECT_STREQ(L"", empty.GetString());
    CWString copy(empty);
    copy += L"grown";
    EXPECT_STREQ(L"grown", copy.GetString());
    EXPECT_STREQ(L"made in the module", text.GetString());
    // Appending may replace the buffer allocated by the module, so growing and freeing it must not
    // depend on code or a heap that went away with the DLL.
    text += L"!";
    EXPECT_STREQ(L"made in the module!", text.GetString());
}

} // namespace
