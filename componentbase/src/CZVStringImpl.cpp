/*
 * Puts one wide string behind the IZVString interface, mostly by passing calls on to m_text and
 * settling null or out-of-range arguments where needed. Left, Right and Mid send their piece
 * through HandOut, which wraps it in a string object of its own.
 */
#include "CZVStringImpl.h"

#include "StringConvert.h"
#include "ZVString.h"

HRESULT CZVStringImpl::SetString(const wchar_t* text) {
  m_text = text;
  return S_OK;
}

HRESULT CZVStringImpl::SetStringA(const char* text) {
  if (!text || !*text) {
    m_text.Empty();
    return S_OK;
  }
  // The bytes are read in the calling thread's ANSI code page, so the same text can convert
  // differently on another thread.
  m_text = ToWide(text, CP_THREAD_ACP);
  return S_OK;
}

wchar_t* CZVStringImpl::GetBuffer() { return m_text.GetBuffer(); }
wchar_t* CZVStringImpl::GetBufferSetLength(int n) { return m_text.GetBufferSetLength(n); }

int CZVStringImpl::ReleaseBuffer() {
  m_text.ReleaseBuffer();
  return m_text.GetLength();
}

int CZVStringImpl::ReleaseBufferSetLength(int n) { return m_text.ReleaseBufferSetLength(n); }
const wchar_t* CZVStringImpl::GetString() { return m_text.GetString(); }
int CZVStringImpl::GetLength() { return m_text.GetLength(); }
void CZVStringImpl::MakeUpper() { m_text.MakeUpper(); }
void CZVStringImpl::MakeLower() { m_text.MakeLower(); }
void CZVStringImpl::MakeReverse() { m_text.MakeReverse(); }

int CZVStringImpl::ReplaceChar(wchar_t from, wchar_t to) {
  if (from == to) return 0;
  return m_text.Replace(from, to);
}

int CZVStringImpl::Replace(const wchar_t* from, const wchar_t* to) {
  // An empty search text changes nothing, while a null replacement deletes matches: removing "-"
  // turns "a-b" into "ab".
  if (!from || !*from) return 0;
  return m_text.Replace(from, to ? to : L"");
}

int CZVStringImpl::Compare(const wchar_t* other) {
  int r = m_text.Compare(other);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CZVStringImpl::CompareNoCase(const wchar_t* other) { return m_text.CompareNoCase(other); }
bool CZVStringImpl::IsEmpty() { return m_text.IsEmpty(); }
void CZVStringImpl::Empty() { m_text.Empty(); }

void CZVStringImpl::Format(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  // Variable arguments cannot be passed on as they are, hence the va_list form.
  m_text.FormatV(format, args);
  va_end(args);
}

void CZVStringImpl::FormatV(const wchar_t* format, va_list args) { m_text.FormatV(format, args); }
void CZVStringImpl::Trim() { m_text.Trim(); }
void CZVStringImpl::TrimLeft() { m_text.TrimLeft(); }
void CZVStringImpl::TrimRight() { m_text.TrimRight(); }

void CZVStringImpl::HandOut(const CWString& text, IZVString** out) {
  if (!out) return;
  *out = nullptr;
  // The constructor asks the factory for the object, and s.p stays null if that fails.
  CZVString s;
  if (!s.p) {
    // Class 3 not registered (a process that registered only other modules): this module
    // can still make its own strings.
    CZVStringImpl* direct = nullptr;
    CZVObject<CZVStringImpl>::Create(&direct);
    if (!direct) return;
    direct->QueryInterface(IZVString::kInterfaceId, reinterpret_cast<void**>(&s.p));
  }
  // Detach follows only once the text is set: if SetString throws, s releases the object and out
  // stays null.
  s.p->SetString(text);
  *out = s.Detach();
}

void CZVStringImpl::Left(int n, IZVString** out) { HandOut(m_text.Left(n), out); }
void CZVStringImpl::Right(int n, IZVString** out) { HandOut(m_text.Right(n), out); }

void CZVStringImpl::Mid(int start, int n, IZVString** out) {
  // Clamping start does not shorten n: Mid(-2, 3) takes three characters from position 0, and a
  // negative n gives an empty string.
  if (start < 0) start = 0;
  if (n < 0) n = 0;
  HandOut(m_text.Mid(start, n), out);
}
