/*
 * Implements storage, editing, searching and formatting of CStringT for wide and narrow
 * characters. A string is one pointer to text with a Data header right before it, and empty
 * strings can share one process-wide block of capacity 0. Edits typically call PrepareWrite for a
 * private buffer that is large enough, then SetLength to record the length and terminate the text.
 * PrepareWrite may move the text, so pointers taken before it can be stale afterwards. Oversized
 * requests and bad arguments leave through ThrowHResult.
 */
#include "WString.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <utility>

namespace ZVStringDetail {

namespace {

// Header and text lie together as in an ordinary block, so stepping back from the text pointer to
// the header works for the empty text too.
struct NilBlock
{
    StringData header;
    wchar_t text[2];  // room for one NUL of either character type
};

// Used only when the process heap cannot give 16 bytes.
NilBlock g_staticNil = {{1, 0, 0}, {0, 0}};

} // namespace

void* volatile g_nilText = nullptr;

// Allocates the shared empty block and publishes it by compare-exchange. If two threads arrive
// together, the one that sees a non-null previous value frees its own block and returns the
// winner's, so both use one address.
void* CreateNilText() noexcept
{
    HANDLE heap = ::GetProcessHeap();
    auto* block = static_cast<NilBlock*>(::HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(NilBlock)));
    void* text = g_staticNil.text;
    if (block)
    {
        // The zeroed memory already supplies length 0, capacity 0 and the NUL. Capacity 0 is what
        // SetLength and SetEmpty recognise as the text not to write.
        block->header.refs = 1;
        text = block->text;
    }
    void* previous = ::InterlockedCompareExchangePointer(&g_nilText, text, nullptr);
    if (!previous)
        return text;
    if (block)
        ::HeapFree(heap, 0, block);
    return previous;
}

// Chooses the allocator by size alone: the process heap below kLargeBlockBytes, VirtualAlloc from
// there on. Nothing in the block records the choice, so FreeBlock and ReallocateBlock must be
// given the same byte count. Heap memory is not cleared; the caller fills in the header.
void* AllocateBlock(size_t bytes) noexcept
{
    if (bytes >= kLargeBlockBytes)
        return ::VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    return ::HeapAlloc(::GetProcessHeap(), 0, bytes);
}

// Resizes a block, header included. On failure it returns null and the old block stays valid and
// owned by the caller.
void* ReallocateBlock(void* block, size_t oldBytes, size_t newBytes) noexcept
{
    // HeapReAlloc fits only when both sizes belong to the heap. Otherwise the content is copied to
    // a new block and the old one is freed by its old size, which selects the matching release
    // call.
    if (oldBytes < kLargeBlockBytes && newBytes < kLargeBlockBytes)
        return ::HeapReAlloc(::GetProcessHeap(), 0, block, newBytes);
    void* moved = AllocateBlock(newBytes);
    if (!moved)
        return nullptr;
    memcpy(moved, block, std::min(oldBytes, newBytes));
    FreeBlock(block, oldBytes);
    return moved;
}

void FreeBlock(void* block, size_t bytes) noexcept
{
    if (!block)
        return;
    if (bytes >= kLargeBlockBytes)
        ::VirtualFree(block, 0, MEM_RELEASE);
    else
        ::HeapFree(::GetProcessHeap(), 0, block);
}

} // namespace ZVStringDetail

namespace {

// Maps each character type to its C runtime functions, so the templates below are written once.
// Case and white space follow the current C locale.
template <typename Ch>
struct Traits;

template <>
struct Traits<wchar_t>
{
    static size_t Len(const wchar_t* s) { return wcslen(s); }
    static int Cmp(const wchar_t* a, const wchar_t* b) { return wcscmp(a, b); }
    static int ICmp(const wchar_t* a, const wchar_t* b) { return _wcsicmp(a, b); }
    static bool IsSpace(wchar_t c) { return iswspace(c) != 0; }
    static wchar_t Upper(wchar_t c) { return static_cast<wchar_t>(towupper(c)); }
    static wchar_t Lower(wchar_t c) { return static_cast<wchar_t>(towlower(c)); }
    // msvcrt's own formatting: "%s" is a wide string in a wide format.
    static int Count(const wchar_t* f, va_list a) { return _vscwprintf(f, a); }
    static int Print(wchar_t* b, size_t n, const wchar_t* f, va_list a) { return _vsnwprintf(b, n, f, a); }
};

template <>
struct Traits<char>
{
    static size_t Len(const char* s) { return strlen(s); }
    static int Cmp(const char* a, const char* b) { return strcmp(a, b); }
    static int ICmp(const char* a, const char* b) { return _stricmp(a, b); }
    // Where char is signed, values above 0x7F are negative, and isspace, toupper and tolower
    // accept only unsigned char values and EOF; hence the casts.
    static bool IsSpace(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }
    static char Upper(char c) { return static_cast<char>(toupper(static_cast<unsigned char>(c))); }
    static char Lower(char c) { return static_cast<char>(tolower(static_cast<unsigned char>(c))); }
    static int Count(const char* f, va_list a) { return _vscprintf(f, a); }
    static int Print(char* b, size_t n, const char* f, va_list a) { return _vsnprintf(b, n, f, a); }
};

// Largest capacity whose header, text and NUL still fit in INT_MAX bytes. With a 12-byte header
// and 2-byte characters: (2147483647 - 12) / 2 - 1 = 1073741816.
template <typename Ch>
constexpr int MaxCapacity()
{
    return static_cast<int>((INT_MAX - sizeof(ZVStringDetail::StringData)) / sizeof(Ch) - 1);
}

int Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Null counts as length 0, which lets the pointer constructors and assignments take null as empty
// text.
template <typename Ch>
int LengthOf(const Ch* text)
{
    return text ? static_cast<int>(Traits<Ch>::Len(text)) : 0;
}

template <typename Ch>
using View = std::basic_string_view<Ch>;

// The set is NUL-terminated and must not be null; a NUL character is never found in it.
template <typename Ch>
bool InSet(Ch ch, const Ch* set)
{
    for (; *set; ++set)
        if (*set == ch)
            return true;
    return false;
}

// What the trim functions remove: white space, one character or any character of a set.
template <typename Ch>
struct TrimTest
{
    // Decides which of the other two members is read; the unused ones may stay 0 or null.
    enum Kind { Space, Single, Set } kind;
    Ch single;
    const Ch* set;

    bool operator()(Ch ch) const
    {
        switch (kind)
        {
        case Space: return Traits<Ch>::IsSpace(ch);
        case Single: return ch == single;
        default: return InSet(ch, set);
        }
    }
};

template <typename Ch>
int LeadingRun(const Ch* text, int length, const TrimTest<Ch>& test)
{
    int start = 0;
    while (start < length && test(text[start]))
        ++start;
    return start;
}

// Returns one past the last character to keep, or 0 when every character matches. For "ab"
// followed by two spaces, the white-space test steps from 4 down to 2.
template <typename Ch>
int TrailingEnd(const Ch* text, int length, const TrimTest<Ch>& test)
{
    int end = length;
    while (end > 0 && test(text[end - 1]))
        --end;
    return end;
}

} // namespace

// ---- storage ---------------------------------------------------------------------------

template <typename Ch>
Ch* CStringT<Ch>::Allocate(int capacity)
{
    // Even a request for 0 gets room for one character, because capacity 0 is reserved for the
    // shared empty text.
    if (capacity < 1)
        capacity = 1;
    if (capacity > MaxCapacity<Ch>())
        ThrowHResult(E_OUTOFMEMORY);
    auto* data = static_cast<Data*>(ZVStringDetail::AllocateBlock(BlockBytes(capacity)));
    if (!data)
        ThrowHResult(E_OUTOFMEMORY);
    data->refs = 1;
    data->length = 0;
    data->capacity = capacity;
    Ch* text = reinterpret_cast<Ch*>(data + 1);
    text[0] = 0;
    return text;
}

// Returns a buffer this string alone may write, holding its present text and room for at least
// capacity characters. A private block is kept or resized; a shared one is copied, so other
// strings keep their text. The recorded length does not change, so a caller that alters it must
// call SetLength afterwards.
template <typename Ch>
Ch* CStringT<Ch>::PrepareWrite(int capacity, bool grow)
{
    if (capacity > MaxCapacity<Ch>())
        ThrowHResult(E_OUTOFMEMORY);
    Data* data = GetData();
    if (IsPrivate(data))
    {
        if (data->capacity >= capacity)
            return m_pszData;
        int newCapacity = capacity;
        if (grow)
        {
            // Geometric growth keeps repeated appends linear.
            int64_t grown = static_cast<int64_t>(data->capacity) + data->capacity / 2;
            grown = std::min<int64_t>(grown, MaxCapacity<Ch>());
            // From capacity 100, a request for 101 yields 150, while a request for 400 yields
            // exactly 400.
            newCapacity = std::max<int>(capacity, static_cast<int>(grown));
        }
        auto* moved = static_cast<Data*>(ZVStringDetail::ReallocateBlock(
            data, BlockBytes(data->capacity), BlockBytes(newCapacity)));
        if (!moved)
            ThrowHResult(E_OUTOFMEMORY);
        // The header moved along with the text, so length and refs are intact and only the
        // capacity needs updating.
        moved->capacity = newCapacity;
        m_pszData = reinterpret_cast<Ch*>(moved + 1);
        return m_pszData;
    }
    // The request may be smaller than the present length, yet the whole text is copied, so the
    // larger size is allocated. The old text is released last: it is the source, and a throw in
    // Allocate then leaves the string unchanged.
    int length = data->length;
    Ch* text = Allocate(std::max(capacity, length));
    memcpy(text, m_pszData, (static_cast<size_t>(length) + 1) * sizeof(Ch));
    (reinterpret_cast<Data*>(text) - 1)->length = length;
    Ch* old = m_pszData;
    m_pszData = text;
    Release(old);
    return m_pszData;
}

// Records the length and writes the NUL behind it. The caller must already hold a private block
// whose capacity is at least length.
template <typename Ch>
void CStringT<Ch>::SetLength(int length) noexcept
{
    Data* data = GetData();
    if (data->capacity == 0)
        return;  // the shared empty text is never written
    data->length = length;
    m_pszData[length] = 0;
}

// Tells whether p points into this string's buffer, so callers can rebase or copy an argument
// before the text moves. The whole capacity counts, and so does the place of the NUL behind it.
template <typename Ch>
bool CStringT<Ch>::Inside(const Ch* p) const noexcept
{
    auto address = reinterpret_cast<uintptr_t>(p);
    auto begin = reinterpret_cast<uintptr_t>(m_pszData);
    return address >= begin && address <= begin + GetData()->capacity * sizeof(Ch);
}

template <typename Ch>
void CStringT<Ch>::SetEmpty() noexcept
{
    Data* data = GetData();
    if (data->capacity == 0)
        return;
    if (data->refs < 0)
    {
        SetLength(0);  // a GetBuffer pointer is still out: keep its buffer
        return;
    }
    // Other strings may still hold this text, so the reference is given up instead of clearing the
    // text in place.
    Release(m_pszData);
    m_pszData = static_cast<Ch*>(ZVStringDetail::NilText());
}

// Replaces the text with length characters. The source may lie in this string's own buffer, as it
// does when Cut keeps a part of it, hence the memmove below.
template <typename Ch>
void CStringT<Ch>::Assign(const Ch* text, int length)
{
    if (length == 0)
    {
        SetEmpty();
        return;
    }
    Data* data = GetData();
    if (IsPrivate(data) && data->capacity >= length)
    {
        memmove(m_pszData, text, static_cast<size_t>(length) * sizeof(Ch));
        SetLength(length);
        return;
    }
    // The old buffer stays alive until the copy is made: text may point into it.
    Ch* fresh = Allocate(length);
    memcpy(fresh, text, static_cast<size_t>(length) * sizeof(Ch));
    fresh[length] = 0;
    (reinterpret_cast<Data*>(fresh) - 1)->length = length;
    Ch* old = m_pszData;
    m_pszData = fresh;
    Release(old);
}

// Converts from the other character type through the ANSI code page. The result is built in a
// separate string and taken over at the end; null, empty or unconvertible input leaves this string
// empty.
template <typename Ch>
void CStringT<Ch>::AssignOther(const YCHAR* text, int length)
{
    if (!text || length <= 0)
    {
        SetEmpty();
        return;
    }
    CStringT result;
    if constexpr (std::is_same_v<Ch, wchar_t>)
    {
        int needed = ::MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
        if (needed > 0)
        {
            Ch* buffer = result.PrepareWrite(needed);
            int written = ::MultiByteToWideChar(CP_ACP, 0, text, length, buffer, needed);
            result.SetLength(written > 0 ? written : 0);
        }
    }
    else
    {
        int needed = ::WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
        if (needed > 0)
        {
            Ch* buffer = result.PrepareWrite(needed);
            int written = ::WideCharToMultiByte(CP_ACP, 0, text, length, buffer, needed, nullptr, nullptr);
            result.SetLength(written > 0 ? written : 0);
        }
    }
    if (result.IsEmpty())
        SetEmpty();
    else
        *this = std::move(result);
}

template <typename Ch>
int CStringT<Ch>::Len(const Ch* text) noexcept
{
    return LengthOf(text);
}

// ---- construction and assignment -------------------------------------------------------

template <typename Ch>
CStringT<Ch>::CStringT(const Ch* text) : CStringT()
{
    // Delegating to the default constructor gives Assign a finished string to work on, and the
    // destructor runs if Assign throws.
    Assign(text, LengthOf(text));
}

template <typename Ch>
CStringT<Ch>::CStringT(const Ch* text, int length) : CStringT()
{
    // Null is accepted only together with length 0.
    if (length < 0 || (!text && length > 0))
        ThrowHResult(E_INVALIDARG);
    Assign(text, length);
}

template <typename Ch>
CStringT<Ch>::CStringT(Ch ch, int repeat) : CStringT()
{
    if (repeat <= 0)
        return;
    Ch* text = PrepareWrite(repeat);
    std::fill(text, text + repeat, ch);
    SetLength(repeat);
}

template <typename Ch>
CStringT<Ch>::CStringT(const YCHAR* text) : CStringT()
{
    AssignOther(text, LengthOf(text));
}

template <typename Ch>
CStringT<Ch>::CStringT(const YCHAR* text, int length) : CStringT()
{
    if (length < 0 || (!text && length > 0))
        ThrowHResult(E_INVALIDARG);
    AssignOther(text, length);
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator=(const CStringT& other)
{
    if (this != &other)
    {
        // The copy is made first, so a throw leaves this string as it was. After the swap the
        // temporary holds the old text and disposes of it when it goes out of scope.
        CStringT copy(other);
        std::swap(m_pszData, copy.m_pszData);
    }
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator=(CStringT&& other) noexcept
{
    if (this != &other)
    {
        Release(m_pszData);
        m_pszData = other.m_pszData;
        // The source must not keep the pointer, or two strings would own a single reference. It is
        // left empty and usable.
        other.m_pszData = static_cast<Ch*>(ZVStringDetail::NilText());
    }
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator=(const Ch* text)
{
    Assign(text, LengthOf(text));
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator=(const YCHAR* text)
{
    AssignOther(text, LengthOf(text));
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator=(Ch ch)
{
    Assign(&ch, 1);
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator+=(const CStringT& text)
{
    Append(text.m_pszData, text.GetLength());
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator+=(const Ch* text)
{
    Append(text, LengthOf(text));
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::operator+=(Ch ch)
{
    Append(&ch, 1);
    return *this;
}

template <typename Ch>
CStringT<Ch> CStringT<Ch>::Concat(const Ch* a, int lengthA, const Ch* b, int lengthB)
{
    CStringT result;
    // Tested before adding, because signed overflow is undefined.
    if (lengthA > INT_MAX - lengthB)
        ThrowHResult(E_OUTOFMEMORY);
    int length = lengthA + lengthB;
    if (length == 0)
        return result;
    Ch* text = result.PrepareWrite(length);
    memcpy(text, a, static_cast<size_t>(lengthA) * sizeof(Ch));
    memcpy(text + lengthA, b, static_cast<size_t>(lengthB) * sizeof(Ch));
    result.SetLength(length);
    return result;
}

// ---- access ----------------------------------------------------------------------------

template <typename Ch>
void CStringT<Ch>::Empty() noexcept
{
    SetEmpty();
}

template <typename Ch>
Ch CStringT<Ch>::GetAt(int index) const
{
    // An index equal to the length is allowed and reads the closing NUL. SetAt refuses it, since
    // overwriting the NUL would leave the text unterminated.
    if (index < 0 || index > GetLength())
        ThrowHResult(E_INVALIDARG);
    return m_pszData[index];
}

template <typename Ch>
void CStringT<Ch>::SetAt(int index, Ch ch)
{
    if (index < 0 || index >= GetLength())
        ThrowHResult(E_INVALIDARG);
    PrepareWrite(GetLength())[index] = ch;
}

template <typename Ch>
void CStringT<Ch>::Append(const Ch* text, int length)
{
    if (length < 0 || (!text && length > 0))
        ThrowHResult(E_INVALIDARG);
    if (length == 0)
        return;
    int oldLength = GetLength();
    if (length > INT_MAX - oldLength)
        ThrowHResult(E_OUTOFMEMORY);
    // Both values are taken before PrepareWrite, which can free the buffer that text points into.
    // Appending "ab" to itself has offset 0, so the copy reads from the start of the new buffer
    // and gives "abab".
    bool inside = Inside(text);
    ptrdiff_t offset = text - m_pszData;
    Ch* buffer = PrepareWrite(oldLength + length, true);
    if (inside)
        text = buffer + offset;  // appending a part of itself: the buffer may have moved
    memmove(buffer + oldLength, text, static_cast<size_t>(length) * sizeof(Ch));
    SetLength(oldLength + length);
}

template <typename Ch>
void CStringT<Ch>::Append(const Ch* text)
{
    Append(text, LengthOf(text));
}

template <typename Ch>
void CStringT<Ch>::Append(const CStringT& text)
{
    Append(text.m_pszData, text.GetLength());
}

template <typename Ch>
void CStringT<Ch>::AppendChar(Ch ch)
{
    Append(&ch, 1);
}

// ---- buffer access ---------------------------------------------------------------------

template <typename Ch>
Ch* CStringT<Ch>::GetBuffer()
{
    // The refs value -1 marks the buffer as handed out until ReleaseBuffer sets it back to 1. It
    // is written after PrepareWrite, through a fresh GetData, because the block may have been
    // replaced.
    Ch* buffer = PrepareWrite(GetLength());
    GetData()->refs = -1;
    return buffer;
}

template <typename Ch>
Ch* CStringT<Ch>::GetBuffer(int minLength)
{
    if (minLength < 0)
        ThrowHResult(E_INVALIDARG);
    Ch* buffer = PrepareWrite(std::max(minLength, GetLength()));
    GetData()->refs = -1;
    return buffer;
}

template <typename Ch>
Ch* CStringT<Ch>::GetBufferSetLength(int length)
{
    if (length < 0)
        ThrowHResult(E_INVALIDARG);
    Ch* buffer = PrepareWrite(length);
    // Unlike GetBuffer, this sets the length at once. Characters past the old text have no defined
    // value until the caller writes them.
    SetLength(length);
    GetData()->refs = -1;
    return buffer;
}

// Ends the use of a GetBuffer pointer: records the length, terminates the text and clears the
// handed-out mark. A newLength of -1 means "search for the NUL"; other negative values and lengths
// above the capacity throw.
template <typename Ch>
int CStringT<Ch>::ReleaseBuffer(int newLength)
{
    Data* data = GetData();
    if (newLength == -1)
    {
        // The search stops at the capacity, so text without a NUL counts as capacity characters
        // and SetLength terminates it behind them.
        const Ch* end = std::find(m_pszData, m_pszData + data->capacity, Ch(0));
        newLength = static_cast<int>(end - m_pszData);
    }
    if (newLength < 0 || newLength > data->capacity)
        ThrowHResult(E_INVALIDARG);
    if (data->capacity == 0)
        return 0;
    if (!IsPrivate(data))
        PrepareWrite(newLength);  // never cut a text other strings share
    SetLength(newLength);
    // Fetched anew, since PrepareWrite may have switched to another block.
    data = GetData();
    if (data->refs < 0)
        data->refs = 1;
    return newLength;
}

template <typename Ch>
int CStringT<Ch>::ReleaseBufferSetLength(int newLength)
{
    // This also refuses -1, which ReleaseBuffer would take as a request to search for the NUL.
    if (newLength < 0)
        ThrowHResult(E_INVALIDARG);
    return ReleaseBuffer(newLength);
}

template <typename Ch>
void CStringT<Ch>::Preallocate(int length)
{
    if (length < 0)
        ThrowHResult(E_INVALIDARG);
    // Only makes room: text and length stay, and a request below the present length does not
    // shrink the string.
    if (length > 0)
        PrepareWrite(std::max(length, GetLength()));
}

// ---- comparison ------------------------------------------------------------------------

template <typename Ch>
int CStringT<Ch>::CompareOrdinal(const Ch* a, int lengthA, const Ch* b, int lengthB) noexcept
{
    // Compares the common part first, then puts the shorter text first, so "ab" sorts before
    // "abc". It goes by the lengths, so embedded NULs take part, whereas Compare stops at the
    // first NUL.
    int result = std::char_traits<Ch>::compare(a, b, static_cast<size_t>(std::min(lengthA, lengthB)));
    if (result != 0)
        return result;
    return lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0);
}

template <typename Ch>
int CStringT<Ch>::Compare(const Ch* text) const
{
    if (!text)
        ThrowHResult(E_FAIL);
    return Sign(Traits<Ch>::Cmp(m_pszData, text));
}

template <typename Ch>
int CStringT<Ch>::CompareNoCase(const Ch* text) const
{
    if (!text)
        ThrowHResult(E_FAIL);
    // The runtime's value is passed on as it is, so only its sign has meaning; Compare reduces its
    // result to -1, 0 or 1.
    return Traits<Ch>::ICmp(m_pszData, text);
}

// ---- searching -------------------------------------------------------------------------

template <typename Ch>
int CStringT<Ch>::Find(Ch ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    size_t found = View<Ch>(m_pszData, GetLength()).find(ch, static_cast<size_t>(start));
    return found == View<Ch>::npos ? -1 : static_cast<int>(found);
}

template <typename Ch>
int CStringT<Ch>::Find(const Ch* sub, int start) const
{
    // Here start may equal the length, because an empty sub matches even at the end; the search
    // for a single character returns -1 there.
    if (!sub || start < 0 || start > GetLength())
        return -1;
    size_t found = View<Ch>(m_pszData, GetLength()).find(View<Ch>(sub), static_cast<size_t>(start));
    return found == View<Ch>::npos ? -1 : static_cast<int>(found);
}

template <typename Ch>
int CStringT<Ch>::ReverseFind(Ch ch) const
{
    size_t found = View<Ch>(m_pszData, GetLength()).rfind(ch);
    return found == View<Ch>::npos ? -1 : static_cast<int>(found);
}

template <typename Ch>
int CStringT<Ch>::FindOneOf(const Ch* chars) const
{
    if (!chars || !*chars)
        return -1;
    size_t found = View<Ch>(m_pszData, GetLength()).find_first_of(View<Ch>(chars));
    return found == View<Ch>::npos ? -1 : static_cast<int>(found);
}

// ---- extraction ------------------------------------------------------------------------

template <typename Ch>
CStringT<Ch> CStringT<Ch>::Mid(int start) const
{
    return Mid(start, GetLength());
}

template <typename Ch>
CStringT<Ch> CStringT<Ch>::Mid(int start, int count) const
{
    int length = GetLength();
    // A negative start becomes 0 without shortening count: Mid(-2, 3) on "hello" gives "hel".
    start = std::max(start, 0);
    count = std::max(count, 0);
    if (start >= length || count == 0)
        return CStringT();
    // Comparing with length - start avoids the sum start + count, which could overflow for a huge
    // count.
    count = std::min(count, length - start);
    if (start == 0 && count == length)
        return *this;
    return CStringT(m_pszData + start, count);
}

template <typename Ch>
CStringT<Ch> CStringT<Ch>::Left(int count) const
{
    return Mid(0, count);
}

template <typename Ch>
CStringT<Ch> CStringT<Ch>::Right(int count) const
{
    int length = GetLength();
    // Clamping first keeps length - count between 0 and length. Right(2) on "hello" becomes Mid(3,
    // 2), and Right(10) becomes the whole text.
    count = std::min(std::max(count, 0), length);
    return Mid(length - count, count);
}

// Returns the next token at or after start and moves start past the delimiter that ended it. Runs
// of delimiters are skipped, so they yield no empty tokens. For "a,,b" split at ",", start goes 0,
// 2, 5, -1 and the results are "a", "b" and an empty string. The caller must stop at -1, since
// another call with it throws.
template <typename Ch>
CStringT<Ch> CStringT<Ch>::Tokenize(const Ch* delimiters, int& start) const
{
    if (start < 0)
        ThrowHResult(E_INVALIDARG);
    int length = GetLength();
    if (start < length)
    {
        if (!delimiters || !*delimiters)
        {
            // No delimiters: the rest is one token, and the next call ends the walk.
            CStringT token = Mid(start);
            start = length;
            return token;
        }
        View<Ch> text(m_pszData, static_cast<size_t>(length));
        View<Ch> set(delimiters);
        size_t from = text.find_first_not_of(set, static_cast<size_t>(start));
        if (from != View<Ch>::npos)
        {
            size_t to = text.find_first_of(set, from);
            if (to == View<Ch>::npos)
                to = static_cast<size_t>(length);
            // When the token reaches the end of the text this is length + 1; the next call then
            // skips the search and reports -1.
            start = static_cast<int>(to) + 1;
            return Mid(static_cast<int>(from), static_cast<int>(to - from));
        }
    }
    start = -1;
    return CStringT();
}

template <typename Ch>
CStringT<Ch> CStringT<Ch>::SpanIncluding(const Ch* chars) const
{
    // With no characters to include, the span is empty; SpanExcluding returns the whole text for
    // the same argument.
    if (!chars || !*chars)
        return CStringT();
    size_t end = View<Ch>(m_pszData, GetLength()).find_first_not_of(View<Ch>(chars));
    return end == View<Ch>::npos ? *this : Left(static_cast<int>(end));
}

template <typename Ch>
CStringT<Ch> CStringT<Ch>::SpanExcluding(const Ch* chars) const
{
    if (!chars || !*chars)
        return *this;
    size_t end = View<Ch>(m_pszData, GetLength()).find_first_of(View<Ch>(chars));
    return end == View<Ch>::npos ? *this : Left(static_cast<int>(end));
}

// ---- in-place changes ------------------------------------------------------------------

template <typename Ch>
void CStringT<Ch>::ToCase(bool upper)
{
    int length = GetLength();
    if (length == 0)
        return;
    // Each character is mapped to exactly one character in place, so the length stays the same and
    // no SetLength is needed.
    Ch* text = PrepareWrite(length);
    for (int i = 0; i < length; ++i)
        text[i] = upper ? Traits<Ch>::Upper(text[i]) : Traits<Ch>::Lower(text[i]);
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::MakeUpper()
{
    ToCase(true);
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::MakeLower()
{
    ToCase(false);
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::MakeReverse()
{
    int length = GetLength();
    if (length > 1)
    {
        Ch* text = PrepareWrite(length);
        std::reverse(text, text + length);
    }
    return *this;
}

template <typename Ch>
int CStringT<Ch>::Replace(Ch from, Ch to)
{
    if (from == to)
        return 0;
    int length = GetLength();
    // Counting comes before PrepareWrite, so a string without the character is neither copied nor
    // detached from those sharing its text.
    int count = static_cast<int>(std::count(m_pszData, m_pszData + length, from));
    if (count == 0)
        return 0;
    Ch* text = PrepareWrite(length);
    std::replace(text, text + length, from, to);
    return count;
}

// Replaces non-overlapping matches from left to right and returns their number. A null or empty
// from changes nothing; a null or empty to deletes the matches. The first pass only counts, which
// fixes the final size before the buffer is touched.
template <typename Ch>
int CStringT<Ch>::Replace(const Ch* from, const Ch* to)
{
    int fromLength = LengthOf(from);
    if (fromLength == 0)
        return 0;
    int toLength = LengthOf(to);
    int length = GetLength();

    View<Ch> pattern(from, static_cast<size_t>(fromLength));
    int count = 0;
    {
        View<Ch> text(m_pszData, static_cast<size_t>(length));
        // The search moves on by a whole match, so "aa" is found once in "aaa". The rewrite loop
        // below must step the same way, or newLength would not fit its output.
        for (size_t pos = text.find(pattern); pos != View<Ch>::npos; pos = text.find(pattern, pos + fromLength))
            ++count;
    }
    if (count == 0)
        return 0;

    // Computed in 64 bits, because count times the growth per match can exceed an int.
    int64_t finalLength = static_cast<int64_t>(length) + static_cast<int64_t>(count) * (toLength - fromLength);
    if (finalLength > MaxCapacity<Ch>())
        ThrowHResult(E_OUTOFMEMORY);
    int newLength = static_cast<int>(finalLength);

    // The arguments may point into this very text, which is about to move and change.
    CStringT fromCopy, toCopy;
    if (Inside(from))
    {
        fromCopy = CStringT(from, fromLength);
        pattern = View<Ch>(fromCopy.m_pszData, static_cast<size_t>(fromLength));
    }
    if (to && Inside(to))
    {
        toCopy = CStringT(to, toLength);
        to = toCopy.m_pszData;
    }

    // Grow once; when the text grows, move it to the end of the buffer first, so the
    // left-to-right rewrite never overtakes text it has not read yet.
    Ch* buffer = PrepareWrite(std::max(newLength, length));
    // Replacing "-" by "+++" in "a-b" gives newLength 3 + 1 * 2 = 5 and shift 2, so the source
    // occupies 2 to 4. "a" goes to 0, "+++" to 1 through 3, and the unread "b" is still intact at
    // 4.
    int shift = newLength > length ? newLength - length : 0;
    if (shift)
        memmove(buffer + shift, buffer, static_cast<size_t>(length) * sizeof(Ch));
    const Ch* source = buffer + shift;
    View<Ch> text(source, static_cast<size_t>(length));
    size_t read = 0;
    size_t write = 0;
    // The search resumes in the source at read, so text that was just inserted is not searched
    // again.
    for (size_t pos = text.find(pattern); pos != View<Ch>::npos; pos = text.find(pattern, read))
    {
        memmove(buffer + write, source + read, (pos - read) * sizeof(Ch));
        write += pos - read;
        if (toLength)
            memmove(buffer + write, to, static_cast<size_t>(toLength) * sizeof(Ch));
        write += static_cast<size_t>(toLength);
        read = pos + static_cast<size_t>(fromLength);
    }
    memmove(buffer + write, source + read, (static_cast<size_t>(length) - read) * sizeof(Ch));
    SetLength(newLength);
    return count;
}

template <typename Ch>
int CStringT<Ch>::Remove(Ch ch)
{
    int length = GetLength();
    int count = static_cast<int>(std::count(m_pszData, m_pszData + length, ch));
    if (count == 0)
        return 0;
    // std::remove closes the gaps but leaves old characters behind the kept ones; SetLength cuts
    // these off.
    Ch* text = PrepareWrite(length);
    std::remove(text, text + length, ch);
    SetLength(length - count);
    return count;
}

// Inserts count characters before index and returns the resulting length. An index outside the
// text is clamped to its start or end instead of being refused.
template <typename Ch>
int CStringT<Ch>::InsertN(int index, const Ch* text, int count)
{
    int length = GetLength();
    index = std::min(std::max(index, 0), length);
    if (count == 0)
        return length;
    if (count > INT_MAX - length)
        ThrowHResult(E_OUTOFMEMORY);
    // A source inside this buffer could be shifted by the memmove below or lost when the block is
    // replaced, so it is copied first. That also keeps the memcpy free of overlap.
    CStringT copy;
    if (Inside(text))
    {
        copy = CStringT(text, count);
        text = copy.m_pszData;
    }
    Ch* buffer = PrepareWrite(length + count, true);
    memmove(buffer + index + count, buffer + index, static_cast<size_t>(length - index) * sizeof(Ch));
    memcpy(buffer + index, text, static_cast<size_t>(count) * sizeof(Ch));
    SetLength(length + count);
    return length + count;
}

template <typename Ch>
int CStringT<Ch>::Insert(int index, Ch ch)
{
    return InsertN(index, &ch, 1);
}

template <typename Ch>
int CStringT<Ch>::Insert(int index, const Ch* text)
{
    return InsertN(index, text, LengthOf(text));
}

// Removes up to count characters and returns the remaining length. Delete(3, 10) on "hello"
// reduces count to 2 and leaves "hel". A negative index becomes 0 with count unchanged.
template <typename Ch>
int CStringT<Ch>::Delete(int index, int count)
{
    int length = GetLength();
    index = std::max(index, 0);
    if (count <= 0 || index >= length)
        return length;
    count = std::min(count, length - index);
    Ch* text = PrepareWrite(length);
    memmove(text + index, text + index + count, static_cast<size_t>(length - index - count) * sizeof(Ch));
    SetLength(length - count);
    return length - count;
}

// Keeps the characters from start up to but not including end. When nothing is trimmed it returns
// early, so a shared text stays shared; when start equals end, Assign makes the string empty.
template <typename Ch>
void CStringT<Ch>::Cut(int start, int end)
{
    if (start == 0 && end == GetLength())
        return;
    Assign(m_pszData + start, end - start);
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::Trim()
{
    // The right end goes first, so TrimLeft has fewer characters to move.
    TrimRight();
    return TrimLeft();
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::Trim(Ch ch)
{
    TrimRight(ch);
    return TrimLeft(ch);
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::Trim(const Ch* chars)
{
    TrimRight(chars);
    return TrimLeft(chars);
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::TrimLeft()
{
    TrimTest<Ch> test{TrimTest<Ch>::Space, 0, nullptr};
    Cut(LeadingRun(m_pszData, GetLength(), test), GetLength());
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::TrimLeft(Ch ch)
{
    TrimTest<Ch> test{TrimTest<Ch>::Single, ch, nullptr};
    Cut(LeadingRun(m_pszData, GetLength(), test), GetLength());
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::TrimLeft(const Ch* chars)
{
    // An empty set trims nothing, and null must not reach InSet, which reads through the pointer.
    if (!chars || !*chars)
        return *this;
    TrimTest<Ch> test{TrimTest<Ch>::Set, 0, chars};
    Cut(LeadingRun(m_pszData, GetLength(), test), GetLength());
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::TrimRight()
{
    TrimTest<Ch> test{TrimTest<Ch>::Space, 0, nullptr};
    Cut(0, TrailingEnd(m_pszData, GetLength(), test));
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::TrimRight(Ch ch)
{
    TrimTest<Ch> test{TrimTest<Ch>::Single, ch, nullptr};
    Cut(0, TrailingEnd(m_pszData, GetLength(), test));
    return *this;
}

template <typename Ch>
CStringT<Ch>& CStringT<Ch>::TrimRight(const Ch* chars)
{
    if (!chars || !*chars)
        return *this;
    TrimTest<Ch> test{TrimTest<Ch>::Set, 0, chars};
    Cut(0, TrailingEnd(m_pszData, GetLength(), test));
    return *this;
}

// ---- formatting ------------------------------------------------------------------------

template <typename Ch>
void CStringT<Ch>::FormatV(const Ch* format, va_list args)
{
    if (!format)
        ThrowHResult(E_INVALIDARG);
    // Measuring consumes the argument list, so it runs on a copy and args is still unread for
    // Print.
    va_list sizing;
    va_copy(sizing, args);
    int length = Traits<Ch>::Count(format, sizing);
    va_end(sizing);
    if (length < 0)
        ThrowHResult(E_INVALIDARG);
    // Formatted into a new buffer: an argument may be this string's own text.
    CStringT result;
    if (length > 0)
    {
        Ch* buffer = result.PrepareWrite(length);
        // The size passed includes the NUL, for which a block has room beyond its capacity.
        int written = Traits<Ch>::Print(buffer, static_cast<size_t>(length) + 1, format, args);
        result.SetLength(written < 0 ? 0 : std::min(written, length));
    }
    *this = std::move(result);
}

template <typename Ch>
void CStringT<Ch>::Format(const Ch* format, ...)
{
    va_list args;
    va_start(args, format);
    // va_end must run before the function is left, also when FormatV throws, so both paths call
    // it.
    try
    {
        FormatV(format, args);
    }
    catch (...)
    {
        va_end(args);
        throw;
    }
    va_end(args);
}

template <typename Ch>
void CStringT<Ch>::AppendFormatV(const Ch* format, va_list args)
{
    // FormatV replaces the whole string, so the addition is built in a temporary. Arguments that
    // point into this string thus stay valid until formatting is done.
    CStringT text;
    text.FormatV(format, args);
    Append(text);
}

template <typename Ch>
void CStringT<Ch>::AppendFormat(const Ch* format, ...)
{
    va_list args;
    va_start(args, format);
    try
    {
        AppendFormatV(format, args);
    }
    catch (...)
    {
        va_end(args);
        throw;
    }
    va_end(args);
}

// The member bodies are defined here and not in the header, so these instantiations provide them
// to the linker. Another character type would need its own Traits and a line here.
template class CStringT<wchar_t>;
template class CStringT<char>;
