#pragma once

// Length-counted, reference-counted strings: CWString (UTF-16) and CAString (text in the
// ANSI code page). A copy shares the text buffer until one of them is written; the empty
// string costs no allocation. Failures raise CHResultError (see README.md).

#include <windows.h>
#include <oleauto.h>

#include <cstdarg>
#include <cstddef>
#include <functional>
#include <string_view>
#include <type_traits>

#include "HResultError.h"

namespace ZVStringDetail {

// Header in front of every text buffer; the text (capacity + 1 characters) follows it.
struct StringData
{
    LONG refs;     // owners; -1 while a GetBuffer pointer is out (one owner, never shared)
    int length;    // characters, not counting the terminating NUL
    int capacity;  // characters the buffer holds without the NUL; 0 only for the empty text
};

// Text buffers live on the process heap, except large ones (from kLargeBlockBytes), which get
// pages of their own: a book's text and the texts made from it come and go at every open,
// and on the heap their ever-different sizes left holes no later buffer fitted, so the heap
// kept growing. A block is known as large by its size alone, so every module frees any
// module's buffer.
constexpr size_t kLargeBlockBytes = 64 * 1024;
void* AllocateBlock(size_t bytes) noexcept;
// Moves or grows the block, keeping its bytes; null (the block kept) when it cannot.
void* ReallocateBlock(void* block, size_t oldBytes, size_t newBytes) noexcept;
void FreeBlock(void* block, size_t bytes) noexcept;

// The shared empty text of this module. It lives on the process heap and is never freed, so
// an empty string handed to another module stays valid after this module is unloaded.
extern void* volatile g_nilText;
void* CreateNilText() noexcept;
inline void* NilText() noexcept
{
    void* text = g_nilText;
    return text ? text : CreateNilText();
}

} // namespace ZVStringDetail

template <typename Ch>
class CStringT
{
    static_assert(std::is_same_v<Ch, wchar_t> || std::is_same_v<Ch, char>,
                  "CStringT holds wchar_t or char text");

public:
    using XCHAR = Ch;
    // The other character type: texts of it are converted through the ANSI code page.
    using YCHAR = std::conditional_t<std::is_same_v<Ch, wchar_t>, char, wchar_t>;

    CStringT() noexcept : m_pszData(static_cast<Ch*>(ZVStringDetail::NilText())) {}
    CStringT(const CStringT& other) : m_pszData(other.m_pszData)
    {
        Data* data = other.GetData();
        if (data->capacity == 0)
            return;  // an empty text is shared without counting
        if (data->refs < 0)
        {
            m_pszData = static_cast<Ch*>(ZVStringDetail::NilText());
            Assign(other.m_pszData, data->length);  // a buffer being written is never shared
            return;
        }
        InterlockedIncrement(&data->refs);
    }
    CStringT(CStringT&& other) noexcept : m_pszData(other.m_pszData)
    {
        other.m_pszData = static_cast<Ch*>(ZVStringDetail::NilText());
    }
    CStringT(const Ch* text);
    CStringT(const Ch* text, int length);
    explicit CStringT(Ch ch, int repeat = 1);
    CStringT(const YCHAR* text);
    CStringT(const YCHAR* text, int length);
    ~CStringT() { Release(m_pszData); }

    CStringT& operator=(const CStringT& other);
    CStringT& operator=(CStringT&& other) noexcept;
    CStringT& operator=(const Ch* text);
    CStringT& operator=(const YCHAR* text);
    CStringT& operator=(Ch ch);

    CStringT& operator+=(const CStringT& text);
    CStringT& operator+=(const Ch* text);
    CStringT& operator+=(Ch ch);

    int GetLength() const noexcept { return GetData()->length; }
    bool IsEmpty() const noexcept { return GetData()->length == 0; }
    void Empty() noexcept;
    const Ch* GetString() const noexcept { return m_pszData; }
    operator const Ch*() const noexcept { return m_pszData; }

    // index 0 .. GetLength() (the terminating NUL may be read); otherwise E_INVALIDARG.
    Ch GetAt(int index) const;
    Ch operator[](int index) const { return GetAt(index); }
    // index 0 .. GetLength() - 1; otherwise E_INVALIDARG.
    void SetAt(int index, Ch ch);

    void Append(const Ch* text, int length);
    void Append(const Ch* text);
    void Append(const CStringT& text);
    void AppendChar(Ch ch);

    // Writable buffer, private to this string until ReleaseBuffer; copies made meanwhile get
    // their own text.
    Ch* GetBuffer();
    Ch* GetBuffer(int minLength);
    Ch* GetBufferSetLength(int length);
    // newLength -1: the characters before the first NUL. Returns the new length.
    int ReleaseBuffer(int newLength = -1);
    int ReleaseBufferSetLength(int newLength);
    void Preallocate(int length);

    // Ordinal by unit value up to the first NUL: -1, 0 or 1. A null text raises E_FAIL.
    int Compare(const Ch* text) const;
    // The C runtime's case-insensitive comparison. A null text raises E_FAIL.
    int CompareNoCase(const Ch* text) const;

    int Find(Ch ch, int start = 0) const;
    int Find(const Ch* sub, int start = 0) const;
    int ReverseFind(Ch ch) const;
    int FindOneOf(const Ch* chars) const;

    CStringT Mid(int start) const;
    CStringT Mid(int start, int count) const;
    CStringT Left(int count) const;
    CStringT Right(int count) const;

    CStringT& MakeUpper();
    CStringT& MakeLower();
    CStringT& MakeReverse();

    int Replace(Ch from, Ch to);
    int Replace(const Ch* from, const Ch* to);
    int Remove(Ch ch);
    int Insert(int index, Ch ch);
    int Insert(int index, const Ch* text);
    int Delete(int index, int count = 1);

    CStringT& Trim();
    CStringT& Trim(Ch ch);
    CStringT& Trim(const Ch* chars);
    CStringT& TrimLeft();
    CStringT& TrimLeft(Ch ch);
    CStringT& TrimLeft(const Ch* chars);
    CStringT& TrimRight();
    CStringT& TrimRight(Ch ch);
    CStringT& TrimRight(const Ch* chars);

    // The platform C runtime's printf convention ("%s" is Ch text, "%I64u" is 64-bit).
    // A null or malformed format raises E_INVALIDARG.
    void Format(const Ch* format, ...);
    void FormatV(const Ch* format, va_list args);
    void AppendFormat(const Ch* format, ...);
    void AppendFormatV(const Ch* format, va_list args);

    CStringT Tokenize(const Ch* delimiters, int& start) const;
    CStringT SpanIncluding(const Ch* chars) const;
    CStringT SpanExcluding(const Ch* chars) const;

    // A new BSTR with the whole text (embedded NULs included); E_OUTOFMEMORY on failure.
    template <typename C = Ch, typename = std::enable_if_t<std::is_same_v<C, wchar_t>>>
    BSTR AllocSysString() const
    {
        BSTR result = ::SysAllocStringLen(m_pszData, static_cast<UINT>(GetLength()));
        if (!result)
            ThrowHResult(E_OUTOFMEMORY);
        return result;
    }

    // Ordinal comparison of whole texts (embedded NULs included): negative, 0 or positive.
    static int CompareOrdinal(const Ch* a, int lengthA, const Ch* b, int lengthB) noexcept;

    // Comparison operators compare whole texts by unit value; a null pointer is an empty text.
    friend bool operator==(const CStringT& a, const CStringT& b) noexcept
    {
        return a.GetLength() == b.GetLength() && CompareOrdinal(a, a.GetLength(), b, b.GetLength()) == 0;
    }
    friend bool operator==(const CStringT& a, const Ch* b) noexcept { return Cmp(a, b) == 0; }
    friend bool operator==(const Ch* a, const CStringT& b) noexcept { return Cmp(b, a) == 0; }
    friend bool operator!=(const CStringT& a, const CStringT& b) noexcept { return !(a == b); }
    friend bool operator!=(const CStringT& a, const Ch* b) noexcept { return Cmp(a, b) != 0; }
    friend bool operator!=(const Ch* a, const CStringT& b) noexcept { return Cmp(b, a) != 0; }
    friend bool operator<(const CStringT& a, const CStringT& b) noexcept { return Cmp(a, b) < 0; }
    friend bool operator<(const CStringT& a, const Ch* b) noexcept { return Cmp(a, b) < 0; }
    friend bool operator<(const Ch* a, const CStringT& b) noexcept { return Cmp(b, a) > 0; }
    friend bool operator>(const CStringT& a, const CStringT& b) noexcept { return Cmp(a, b) > 0; }
    friend bool operator>(const CStringT& a, const Ch* b) noexcept { return Cmp(a, b) > 0; }
    friend bool operator>(const Ch* a, const CStringT& b) noexcept { return Cmp(b, a) < 0; }
    friend bool operator<=(const CStringT& a, const CStringT& b) noexcept { return Cmp(a, b) <= 0; }
    friend bool operator<=(const CStringT& a, const Ch* b) noexcept { return Cmp(a, b) <= 0; }
    friend bool operator<=(const Ch* a, const CStringT& b) noexcept { return Cmp(b, a) >= 0; }
    friend bool operator>=(const CStringT& a, const CStringT& b) noexcept { return Cmp(a, b) >= 0; }
    friend bool operator>=(const CStringT& a, const Ch* b) noexcept { return Cmp(a, b) >= 0; }
    friend bool operator>=(const Ch* a, const CStringT& b) noexcept { return Cmp(b, a) <= 0; }

    friend CStringT operator+(const CStringT& a, const CStringT& b) { return Concat(a, a.GetLength(), b, b.GetLength()); }
    friend CStringT operator+(const CStringT& a, const Ch* b) { return Concat(a, a.GetLength(), b, Len(b)); }
    friend CStringT operator+(const Ch* a, const CStringT& b) { return Concat(a, Len(a), b, b.GetLength()); }
    friend CStringT operator+(const CStringT& a, Ch b) { return Concat(a, a.GetLength(), &b, 1); }
    friend CStringT operator+(Ch a, const CStringT& b) { return Concat(&a, 1, b, b.GetLength()); }
    friend CStringT operator+(CStringT&& a, const CStringT& b) { a += b; return std::move(a); }
    friend CStringT operator+(CStringT&& a, const Ch* b) { a += b; return std::move(a); }
    friend CStringT operator+(CStringT&& a, Ch b) { a += b; return std::move(a); }

private:
    using Data = ZVStringDetail::StringData;

    Data* GetData() const noexcept { return reinterpret_cast<Data*>(m_pszData) - 1; }
    static bool IsPrivate(const Data* data) noexcept
    {
        return data->capacity != 0 && (data->refs == 1 || data->refs == -1);
    }
    static void Release(Ch* text) noexcept
    {
        Data* data = reinterpret_cast<Data*>(text) - 1;
        if (data->capacity == 0)
            return;
        if (data->refs < 0 || InterlockedDecrement(&data->refs) == 0)
            ZVStringDetail::FreeBlock(data, BlockBytes(data->capacity));
    }
    static size_t BlockBytes(int capacity) noexcept
    {
        return sizeof(Data) + (static_cast<size_t>(capacity) + 1) * sizeof(Ch);
    }
    static int Len(const Ch* text) noexcept;
    static int Cmp(const CStringT& a, const Ch* b) noexcept
    {
        return CompareOrdinal(a, a.GetLength(), b, Len(b));
    }
    static int Cmp(const CStringT& a, const CStringT& b) noexcept
    {
        return CompareOrdinal(a, a.GetLength(), b, b.GetLength());
    }
    static CStringT Concat(const Ch* a, int lengthA, const Ch* b, int lengthB);
    static Ch* Allocate(int capacity);

    // Makes the buffer private with room for capacity characters; keeps text and length.
    Ch* PrepareWrite(int capacity, bool grow = false);
    void SetLength(int length) noexcept;  // private buffer with room for length
    void Assign(const Ch* text, int length);
    void AssignOther(const YCHAR* text, int length);
    void SetEmpty() noexcept;
    void ToCase(bool upper);
    void Cut(int start, int end);  // keeps [start, end)
    int InsertN(int index, const Ch* text, int count);
    bool Inside(const Ch* p) const noexcept;  // p points into this string's buffer

    Ch* m_pszData;
};

extern template class CStringT<wchar_t>;
extern template class CStringT<char>;

using CWString = CStringT<wchar_t>;
using CAString = CStringT<char>;

namespace std {
template <typename Ch>
struct hash<CStringT<Ch>>
{
    size_t operator()(const CStringT<Ch>& text) const noexcept
    {
        return hash<basic_string_view<Ch>>()(
            basic_string_view<Ch>(text.GetString(), static_cast<size_t>(text.GetLength())));
    }
};
} // namespace std
