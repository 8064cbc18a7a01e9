#pragma once
// What the skins' tests share: a recorder of drawing calls, the controls' test theme loaded
// from its folder or its archive, skins made from attribute lists, and a DIB to draw into.
#include <windows.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "kit/Gdi.h"
#include "ctl/BkSkins.h"

namespace skintest {

// Records every call while it lives.
class CRecorder : public ISkinDrawRecorder {
 public:
  CRecorder() { SetSkinDrawRecorder(this); }
  ~CRecorder() override { SetSkinDrawRecorder(nullptr); }
  void Record(const SkinDrawCall& call) override { calls.push_back(call); }
  // Only the calls of one kind.
  std::vector<SkinDrawCall> Of(SkinDrawOp op) const;
  std::vector<SkinDrawCall> calls;
};

// A stretched piece: destination, then source.
struct Piece {
  int x, y, w, h, sx, sy, sw, sh;
  bool operator==(const Piece& o) const;
};
std::ostream& operator<<(std::ostream& out, const Piece& p);
std::vector<Piece> Pieces(const std::vector<SkinDrawCall>& calls);

// The folder the controls' theme script wrote ("<tests>\ctltheme").
std::wstring ThemeRoot();

// GDI+, the base library and the controls' test theme ("folder" or "zip"); the theme directory
// is set, and every pool is emptied at the end.
class CThemeSession {
 public:
  explicit CThemeSession(const wchar_t* source);
  ~CThemeSession();
  bool Loaded() const { return m_loaded; }
  const std::wstring& Directory() const { return m_directory; }

 private:
  glinttest::GlintSession m_session;
  bool m_loaded = false;
  std::wstring m_directory;
};

typedef std::vector<std::pair<const char*, const char*>> Attributes;
// A skin of that kind with those attributes (and OnLoaded run).
std::unique_ptr<CBkSkinBase> MakeSkin(const char* tag, const Attributes& attributes);

// A 32-bit top-down DIB selected into a memory DC, filled with one colour.
class CDib {
 public:
  CDib(int width, int height, COLORREF fill = RGB(255, 255, 255));
  HDC Dc() const { return m_dc.Get(); }
  // 0xRRGGBB of a pixel.
  DWORD PixelAt(int x, int y) const;

 private:
  int m_width, m_height;
  DWORD* m_bits = nullptr;
  kit::CMemoryDC m_dc;
  kit::CBitmap m_bitmap;
  std::unique_ptr<kit::CSelect> m_select;  // goes first, so the bitmap leaves the DC
};

}  // namespace skintest
