#pragma once
// The owner of one BSTR text. A null BSTR and an empty one stay distinct: copies of null are
// null. Allocation failures leave the owner null (check IsNull when the source was not) or
// return E_OUTOFMEMORY from the operations that report.
#include <windows.h>
#include <oleauto.h>

namespace wl {

class CBstr {
 public:
  CBstr() = default;
  explicit CBstr(const wchar_t* text) { Assign(text); }
  CBstr(const wchar_t* text, UINT length) { Assign(text, length); }
  CBstr(const CBstr& other) { CopyFrom(other); }
  CBstr(CBstr&& other) noexcept : m_str(other.m_str) { other.m_str = nullptr; }
  ~CBstr() { Empty(); }

  CBstr& operator=(const CBstr& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  CBstr& operator=(CBstr&& other) noexcept {
    if (this != &other) {
      Empty();
      m_str = other.m_str;
      other.m_str = nullptr;
    }
    return *this;
  }
  CBstr& operator=(const wchar_t* text) {
    Assign(text);
    return *this;
  }

  // A copy of text (null gives null); E_OUTOFMEMORY leaves the owner null.
  HRESULT Assign(const wchar_t* text) {
    return text ? Assign(text, static_cast<UINT>(::wcslen(text))) : (Empty(), S_OK);
  }
  // A copy of `length` characters of text (which may hold NULs); null text gives null.
  HRESULT Assign(const wchar_t* text, UINT length) {
    if (!text) {
      Empty();
      return S_OK;
    }
    BSTR copy = ::SysAllocStringLen(text, length);
    Empty();
    m_str = copy;
    return copy ? S_OK : E_OUTOFMEMORY;
  }

  operator BSTR() const { return m_str; }
  BSTR Get() const { return m_str; }
  UINT Length() const { return ::SysStringLen(m_str); }
  bool IsNull() const { return m_str == nullptr; }

  // For out parameters: frees what is held and returns the slot to fill.
  BSTR* Receive() {
    Empty();
    return &m_str;
  }
  void Attach(BSTR text) {
    Empty();
    m_str = text;
  }
  BSTR Detach() {
    BSTR text = m_str;
    m_str = nullptr;
    return text;
  }
  void Empty() {
    if (m_str) ::SysFreeString(m_str);
    m_str = nullptr;
  }
  // *out receives a copy of its own (null for null).
  HRESULT CopyTo(BSTR* out) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!m_str) return S_OK;
    *out = ::SysAllocStringLen(m_str, Length());
    return *out ? S_OK : E_OUTOFMEMORY;
  }

 private:
  void CopyFrom(const CBstr& other) {
    if (other.m_str)
      Assign(other.m_str, other.Length());
    else
      Empty();
  }

  BSTR m_str = nullptr;
};

}  // namespace wl
