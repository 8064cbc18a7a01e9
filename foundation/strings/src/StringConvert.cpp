/*
 * Converts text between a code page and UTF-16. Each direction makes two passes: the first call
 * measures the result, the second fills a buffer of that size. Null text, empty text and a failed
 * conversion all give an empty string.
 */
#include "StringConvert.h"

#include <cstring>

CWString ToWide(const char* text, UINT codePage, int length)
{
    CWString result;
    if (!text)
        return result;
    // A negative length means NUL-terminated text; an explicit length may span embedded NULs,
    // which are converted too.
    if (length < 0)
        length = static_cast<int>(strlen(text));
    if (length == 0)
        return result;
    int needed = ::MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
    if (needed <= 0)
        return result;
    wchar_t* buffer = result.GetBufferSetLength(needed);
    int written = ::MultiByteToWideChar(codePage, 0, text, length, buffer, needed);
    result.ReleaseBufferSetLength(written > 0 ? written : 0);
    return result;
}

CAString ToNarrow(const wchar_t* text, UINT codePage, int length)
{
    CAString result;
    if (!text)
        return result;
    if (length < 0)
        length = static_cast<int>(wcslen(text));
    if (length == 0)
        return result;
    int needed = ::WideCharToMultiByte(codePage, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return result;
    char* buffer = result.GetBufferSetLength(needed);
    int written = ::WideCharToMultiByte(codePage, 0, text, length, buffer, needed, nullptr, nullptr);
    result.ReleaseBufferSetLength(written > 0 ? written : 0);
    return result;
}
