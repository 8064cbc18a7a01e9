/*
 * Paints one icon stretched to the control's rectangle, taken either from a file path or from a
 * caller's handle. m_icon is the handle that gets drawn, while m_owned is filled only when the
 * control must destroy that handle, so every path that replaces the icon settles m_owned first.
 * Icons found by path belong to a process-wide map, and controls merely borrow them.
 */
#include "ctl/BkIcon.h"

#include <objidl.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <gdiplus.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "bk/BkStyle.h"

namespace {

// Kept until the process ends; the controls never destroy these icons.
std::unordered_map<std::string, kit::CIcon>& IconCache() {
  static std::unordered_map<std::string, kit::CIcon> cache;
  return cache;
}

std::string ToAnsi(const wchar_t* text) {
  if (!text || !*text) return std::string();
  // With length -1 the count includes the terminator, so 1 means no text and 0 means failure.
  int n = ::WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text, -1, &out[0], n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

}  // namespace

HICON GetCachedFileIcon(const std::string& path) {
  auto& cache = IconCache();
  auto it = cache.find(path);
  // A hit skips the existence check, so a file deleted since its first lookup still yields its
  // icon.
  if (it != cache.end()) return it->second.Get();
  if (path.empty() || !::PathFileExistsA(path.c_str())) return nullptr;
  SHFILEINFOA info{};
  if (!::SHGetFileInfoA(path.c_str(), 0, &info, sizeof info,
                        SHGFI_ICON | SHGFI_DISPLAYNAME | SHGFI_LARGEICON) ||
      !info.hIcon) {
    return nullptr;
  }
  HICON icon = info.hIcon;
  cache[path].Reset(icon);
  return icon;
}

// m_owned stays empty in the copy, so an icon the original owns is usable here only until the
// original drops it.
CBkIcon::CBkIcon(const CBkIcon& other)
    : CBkWnd(other), m_icon(other.m_icon), m_gdiplus(other.m_gdiplus), m_size(other.m_size) {}

CBkIcon::~CBkIcon() = default;

HRESULT CBkIcon::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT hr = CBkWnd::SetAttribute(name, value, loading);
  if (hr != E_FAIL) return hr;
  if (!value) value = "";
  if (IsAttributeName("src", name)) {
    m_owned.Reset();
    m_icon = GetCachedFileIcon(value);
    Redraw();
  } else if (IsAttributeName("size", name)) {
    m_size = std::max(BkStrToInt(value), 0);
  } else {
    return E_FAIL;
  }
  return 1;
}

int CBkIcon::CalcSize(SIZE* size) {
  if (size) *size = SIZE{m_size, m_size};
  return 1;
}

void CBkIcon::PaintContent(HDC dc) {
  if (!m_icon) return;
  int width = m_rect.right - m_rect.left;
  int height = m_rect.bottom - m_rect.top;
  if (m_gdiplus) {
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromHICON(m_icon));
    // A failed conversion draws nothing; there is no fallback to DrawIconEx.
    if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok) return;
    Gdiplus::Graphics graphics(dc);
    graphics.DrawImage(bitmap.get(), m_rect.left, m_rect.top, width, height);
    return;
  }
  ::DrawIconEx(dc, m_rect.left, m_rect.top, m_icon, width, height, 0, nullptr, DI_NORMAL);
}

void CBkIcon::Reset() {
  CBkWnd::Reset();
  m_owned.Reset();
  m_icon = nullptr;
  m_gdiplus = 0;
  m_size = 16;
}

void CBkIcon::SetUseGdiPlus(int use) { m_gdiplus = use; }

IBkWnd* CBkIcon::Clone() { return new CBkIcon(*this); }

void CBkIcon::LoadIcon(const wchar_t* path) {
  m_owned.Reset();
  m_icon = GetCachedFileIcon(ToAnsi(path));
  Redraw();
}

// Owning A, a call with (B, 1) destroys A and adopts B, while (A, 1) changes nothing because
// m_owned already holds A.
void CBkIcon::SetIcon(HICON icon, int owned) {
  if (icon != m_owned.Get()) {
    m_owned.Reset();  // the icon it owned before goes
  } else if (!owned) {
    m_owned.Release();  // the same icon, now the caller's: never destroy what is shown
  }
  m_icon = icon;
  if (owned && icon && !m_owned.Valid()) m_owned.Reset(icon);
  Redraw();
}
