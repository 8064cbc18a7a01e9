/*
 * Gives the skin tests a loaded theme, skins built from attribute lists, and a bitmap whose pixels
 * can be read back. A theme session comes first, because pictures are looked up through the theme
 * directory it sets. That directory and the pools are shared by the whole process, so the
 * session's destructor empties them for the next test. Recorded drawing calls are filtered by kind
 * or cut down to rectangles that compare and print.
 */
#include "SkinTestSupport.h"

#include <ostream>

#include "bk/BkPools.h"
#include "bk/BkStyle.h"

namespace skintest {

std::vector<SkinDrawCall> CRecorder::Of(SkinDrawOp op) const {
  std::vector<SkinDrawCall> out;
  for (const SkinDrawCall& c : calls)
    if (c.op == op) out.push_back(c);
  return out;
}

bool Piece::operator==(const Piece& o) const {
  return x == o.x && y == o.y && w == o.w && h == o.h && sx == o.sx && sy == o.sy &&
         sw == o.sw && sh == o.sh;
}

std::ostream& operator<<(std::ostream& out, const Piece& p) {
  return out << "{" << p.x << "," << p.y << "," << p.w << "," << p.h << " <- " << p.sx << ","
             << p.sy << "," << p.sw << "," << p.sh << "}";
}

// Calls of other kinds are dropped and the order of drawing is kept, so a test can compare the
// result with a literal list.
std::vector<Piece> Pieces(const std::vector<SkinDrawCall>& calls) {
  std::vector<Piece> out;
  for (const SkinDrawCall& c : calls)
    if (c.op == SkinDrawOp::kStretched)
      out.push_back(Piece{c.x, c.y, c.w, c.h, c.srcX, c.srcY, c.srcW, c.srcH});
  return out;
}

std::wstring ThemeRoot() { return glinttest::ProgramFolder() + L"\\ctltheme"; }

// The directory is set even when loading fails, so a test has to check Loaded() before it relies
// on the theme.
CThemeSession::CThemeSession(const wchar_t* source) {
  std::wstring root = ThemeRoot() + L"\\" + source;
  m_loaded = Glint::LoadGlintTheme(root, L"default");
  m_directory = root + L"\\default";
  SetThemeDirectory(m_directory);
}

// This body runs before m_session is destroyed, so the cached pictures are freed while GDI+ is
// still up.
CThemeSession::~CThemeSession() {
  ClearSkinPool();
  BkStylePool::Instance().RemoveAll();
  ClearBkStrings();
  BkPngPool::Instance().Clear();
  SetThemeDirectory(std::wstring());
}

// Null when no skin is made for the tag. Attributes go in list order, and OnLoaded runs once after
// the last of them.
std::unique_ptr<CBkSkinBase> MakeSkin(const char* tag, const Attributes& attributes) {
  std::unique_ptr<CBkSkinBase> skin(CreateSkinByTag(tag));
  if (!skin) return skin;
  for (const auto& a : attributes) skin->SetAttribute(a.first, a.second, 1);
  skin->OnLoaded();
  return skin;
}

CDib::CDib(int width, int height, COLORREF fill)
    : m_width(width), m_height(height), m_dc(nullptr) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height puts the top row first in memory, which the index in PixelAt relies on.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  m_bitmap.Reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  m_bits = static_cast<DWORD*>(bits);
  m_select.reset(new kit::CSelect(m_dc.Get(), m_bitmap.Get()));
  RECT r{0, 0, width, height};
  kit::CBrush brush(::CreateSolidBrush(fill));
  ::FillRect(m_dc.Get(), &r, brush.Get());
}

// GDI may batch its drawing, so the flush has to come before the bits are read. Outside the bitmap
// the result is 0xFFFFFFFF, which no pixel can give because the top byte is masked off.
DWORD CDib::PixelAt(int x, int y) const {
  ::GdiFlush();
  if (!m_bits || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0xFFFFFFFF;
  // Rows of 32-bit pixels have no padding: at width 20, pixel (8, 8) is element 168. The value is
  // 0xRRGGBB, the reverse of a COLORREF, so a fill of RGB(1, 2, 3) reads 0x010203.
  return m_bits[y * m_width + x] & 0xFFFFFF;
}

}  // namespace skintest
