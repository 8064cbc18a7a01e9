/*
 * Makes drawing observable: controls find a recording skin through the pool, PaintInto runs their
 * whole paint on white, and ColorOf turns a resulting pixel into a colour to compare. The creators
 * are registered separately, for tests that make controls by tag.
 */
#include "PictureTestSupport.h"

#include "Doubles.h"
#include "bk/BkPanel.h"
#include "ctl/BkCreator.h"
#include "ctl/BkIcon.h"
#include "ctl/BkImageBtnWnd.h"
#include "ctl/BkImageListHWnd.h"
#include "ctl/BkImageWnd.h"
#include "ctl/BkLine.h"
#include "ctl/BkMemoryImage.h"
#include "ctl/BkProgress.h"
#include "kit/Gdi.h"

namespace pictest {

void CRecordingSkin::Draw(HDC dc, int left, int top, int right, int bottom, uint32_t value) {
  calls.push_back(DrawCall{RECT{left, top, right, bottom}, value});
  if (m_colours.empty()) return;
  RECT r{left, top, m_natural.cx ? left + m_natural.cx : right,
         m_natural.cy ? top + m_natural.cy : bottom};
  // Values wrap round the colours: with three, 4 picks entry 1 and 0xFFFFFFFF picks entry 0.
  kit::CBrush brush(::CreateSolidBrush(m_colours[value % m_colours.size()]));
  ::FillRect(dc, &r, brush.Get());
}

CRecordingSkin* AddSkin(const std::string& name, SIZE natural, std::vector<COLORREF> colours) {
  auto* skin = new CRecordingSkin(natural, std::move(colours));
  // For a taken name the earlier skin comes back with its old size, colours and calls, so tests
  // clear the calls before counting.
  if (!GetSkinPool().Insert(name, skin)) return static_cast<CRecordingSkin*>(FindSkin(name.c_str()));
  return skin;
}

void PaintInto(CBkWnd* control, const RECT& area, MemoryDc* out) {
  out->Prepare(area, nullptr, true);
  HDC dc = out->Dc();
  kit::CBrush white(::CreateSolidBrush(RGB(255, 255, 255)));
  ::FillRect(dc, &area, white.Get());
  control->Paint(&dc);
}

COLORREF ColorOf(DWORD pixel) {
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

template <class T>
void RegisterOne(const char* tag) {
  // The check makes repeated registration harmless.
  if (!CBkObjectPool::Instance().HasTag(tag)) RegisterCreatorOf<T>(CBkObjectPool::Instance(), tag);
}

void RegisterPictureCreators() {
  bktest::RegisterTestCreators();
  RegisterOne<CBkImageWnd>("img");
  RegisterOne<CBkImageBtnWnd>("imgbtn");
  RegisterOne<CBkImageListHWnd>("imglisth");
  RegisterOne<CBkIcon>("icon");
  RegisterOne<CBkLine>("hr");
  RegisterOne<CBkMemoryImage>("memimage");
  RegisterOne<CBkProgress>("progress");
}

}  // namespace pictest
