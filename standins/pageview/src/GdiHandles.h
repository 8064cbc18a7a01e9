/*
 * Ties GDI objects, memory DCs, selections and saved DC states to a scope, so each is released or
 * undone in a destructor. Declare the bitmap first, then the DC, then the selection: locals die
 * backwards, and GDI does not delete an object still selected into a DC. No class here can be
 * copied, as two owners would release one handle twice.
 */
#pragma once
// Owners of GDI objects and DCs.
#include <windows.h>

namespace pv::detail {

template <typename H>
class CGdiObject {
 public:
  CGdiObject() = default;
  explicit CGdiObject(H h) : m_h(h) {}
  ~CGdiObject() { Reset(); }
  CGdiObject(CGdiObject&& o) noexcept : m_h(o.m_h) { o.m_h = nullptr; }
  CGdiObject& operator=(CGdiObject&& o) noexcept {
    // Without this test a move onto itself would delete the handle and then keep it.
    if (this != &o) {
      Reset();
      m_h = o.m_h;
      o.m_h = nullptr;
    }
    return *this;
  }
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  void Reset(H h = nullptr) {
    if (m_h) ::DeleteObject(m_h);
    m_h = h;
  }
  H Get() const { return m_h; }
  explicit operator bool() const { return m_h != nullptr; }

 private:
  H m_h = nullptr;
};

using CFont = CGdiObject<HFONT>;
using CBitmap = CGdiObject<HBITMAP>;
using CBrush = CGdiObject<HBRUSH>;

// A memory DC (DeleteDC at the end).
class CMemoryDC {
 public:
  explicit CMemoryDC(HDC compatible) : m_dc(::CreateCompatibleDC(compatible)) {}
  ~CMemoryDC() {
    if (m_dc) ::DeleteDC(m_dc);
  }
  CMemoryDC(const CMemoryDC&) = delete;
  CMemoryDC& operator=(const CMemoryDC&) = delete;
  HDC Get() const { return m_dc; }

 private:
  HDC m_dc;
};

// Selects an object into a DC for a scope.
class CSelect {
 public:
  // With a null obj nothing is selected, m_old stays null and the destructor leaves the DC alone.
  CSelect(HDC dc, HGDIOBJ obj) : m_dc(dc), m_old(obj ? ::SelectObject(dc, obj) : nullptr) {}
  ~CSelect() {
    if (m_old) ::SelectObject(m_dc, m_old);
  }
  CSelect(const CSelect&) = delete;
  CSelect& operator=(const CSelect&) = delete;

 private:
  HDC m_dc;
  HGDIOBJ m_old;
};

// SaveDC / RestoreDC for a scope.
class CSavedDC {
 public:
  explicit CSavedDC(HDC dc) : m_dc(dc), m_id(::SaveDC(dc)) {}
  ~CSavedDC() {
    // Restoring by id also undoes any later SaveDC on this DC that was left open.
    if (m_id) ::RestoreDC(m_dc, m_id);
  }
  CSavedDC(const CSavedDC&) = delete;
  CSavedDC& operator=(const CSavedDC&) = delete;

 private:
  HDC m_dc;
  int m_id;
};

}  // namespace pv::detail
