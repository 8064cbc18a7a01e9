#pragma once
// Owners of GDI objects and device contexts, and scoped selections.
//   kit::CGdiObject<H>  fonts, bitmaps, brushes, pens, regions (DeleteObject)
//   kit::CMemoryDC      CreateCompatibleDC (DeleteDC)
//   kit::CCreatedDC     CreateDC / a DC handed over to be deleted (DeleteDC)
//   kit::CClientDC      GetDC of a window or the screen (ReleaseDC)
//   kit::CWindowDC      GetWindowDC (ReleaseDC)
//   kit::CSelect        SelectObject for a scope
//   kit::CSavedDC       SaveDC / RestoreDC for a scope
#include <windows.h>

#include <utility>

namespace kit {

template <typename H>
class CGdiObject {
 public:
  CGdiObject() noexcept = default;
  explicit CGdiObject(H h) noexcept : m_h(h) {}
  ~CGdiObject() { Reset(); }
  CGdiObject(CGdiObject&& o) noexcept : m_h(o.Release()) {}
  CGdiObject& operator=(CGdiObject&& o) noexcept {
    if (this != &o) Reset(o.Release());
    return *this;
  }
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  void Reset(H h = nullptr) noexcept {
    H old = std::exchange(m_h, h);
    if (old) ::DeleteObject(old);
  }
  H Release() noexcept { return std::exchange(m_h, nullptr); }
  H Get() const noexcept { return m_h; }
  explicit operator bool() const noexcept { return m_h != nullptr; }

 private:
  H m_h = nullptr;
};

typedef CGdiObject<HFONT> CFont;
typedef CGdiObject<HBITMAP> CBitmap;
typedef CGdiObject<HBRUSH> CBrush;
typedef CGdiObject<HPEN> CPen;
typedef CGdiObject<HRGN> CRegion;

// A DC freed with DeleteDC: a memory DC (CMemoryDC) or one made by CreateDC (CCreatedDC).
class CCreatedDC {
 public:
  CCreatedDC() noexcept = default;
  explicit CCreatedDC(HDC dc) noexcept : m_dc(dc) {}
  ~CCreatedDC() { Reset(); }
  CCreatedDC(CCreatedDC&& o) noexcept : m_dc(o.Release()) {}
  CCreatedDC& operator=(CCreatedDC&& o) noexcept {
    if (this != &o) Reset(o.Release());
    return *this;
  }
  CCreatedDC(const CCreatedDC&) = delete;
  CCreatedDC& operator=(const CCreatedDC&) = delete;

  void Reset(HDC dc = nullptr) noexcept {
    HDC old = std::exchange(m_dc, dc);
    if (old) ::DeleteDC(old);
  }
  HDC Release() noexcept { return std::exchange(m_dc, nullptr); }
  HDC Get() const noexcept { return m_dc; }
  explicit operator bool() const noexcept { return m_dc != nullptr; }

 private:
  HDC m_dc = nullptr;
};

class CMemoryDC : public CCreatedDC {
 public:
  CMemoryDC() noexcept = default;
  // A memory DC compatible with `compatible` (the screen when null).
  explicit CMemoryDC(HDC compatible) noexcept : CCreatedDC(::CreateCompatibleDC(compatible)) {}
};

// A DC of a window (or of the screen, for a null window) that goes back with ReleaseDC.
class CClientDC {
 public:
  explicit CClientDC(HWND window) noexcept : m_window(window), m_dc(::GetDC(window)) {}
  ~CClientDC() {
    if (m_dc) ::ReleaseDC(m_window, m_dc);
  }
  CClientDC(const CClientDC&) = delete;
  CClientDC& operator=(const CClientDC&) = delete;
  HDC Get() const noexcept { return m_dc; }
  explicit operator bool() const noexcept { return m_dc != nullptr; }

 protected:
  struct WholeWindow {};
  CClientDC(HWND window, WholeWindow) noexcept : m_window(window), m_dc(::GetWindowDC(window)) {}

 private:
  HWND m_window;
  HDC m_dc;
};

class CWindowDC : public CClientDC {
 public:
  explicit CWindowDC(HWND window) noexcept : CClientDC(window, WholeWindow()) {}
};

// Selects an object into a DC for a scope.
class CSelect {
 public:
  CSelect(HDC dc, HGDIOBJ obj) noexcept
      : m_dc(dc), m_old(dc && obj ? ::SelectObject(dc, obj) : nullptr) {}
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
  explicit CSavedDC(HDC dc) noexcept : m_dc(dc), m_id(dc ? ::SaveDC(dc) : 0) {}
  ~CSavedDC() {
    if (m_id) ::RestoreDC(m_dc, m_id);
  }
  CSavedDC(const CSavedDC&) = delete;
  CSavedDC& operator=(const CSavedDC&) = delete;

 private:
  HDC m_dc;
  int m_id;
};

}  // namespace kit
