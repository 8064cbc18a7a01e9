#pragma once
// A skin that records what it is asked to draw and fills a flat colour per drawn value, so that
// a pixel tells which value reached it; and helpers to paint a control into a memory DC.
#include <windows.h>

#include <string>
#include <vector>

#include "bk/BkPools.h"
#include "bk/BkWnd.h"
#include "bk/MemoryDc.h"
#include "bk/Services.h"

namespace pictest {

struct DrawCall {
  RECT rect;
  uint32_t value;
};

class CRecordingSkin : public CBkSkinBase {
 public:
  // Draws colours[value % count] over its natural width (the whole rectangle when 0).
  CRecordingSkin(SIZE natural, std::vector<COLORREF> colours)
      : m_natural(natural), m_colours(std::move(colours)) {}
  BOOL IsClass(const char* tag) override { return IsAttributeName("recskin", tag); }
  const char* GetClass() override { return "recskin"; }
  void Draw(HDC dc, int left, int top, int right, int bottom, uint32_t value) override;
  int IsSingleState() override { return 0; }
  void GetSize(SIZE* out) override {
    if (out) *out = m_natural;
  }
  std::vector<DrawCall> calls;

 private:
  SIZE m_natural;
  std::vector<COLORREF> m_colours;
};

// Enters the skin into the pool under the name (the pool owns it) and returns it.
CRecordingSkin* AddSkin(const std::string& name, SIZE natural, std::vector<COLORREF> colours = {});

// Paints the control (background, content, children) into a white memory DC of the rectangle.
void PaintInto(CBkWnd* control, const RECT& area, MemoryDc* out);

// RGB of a DIB pixel (BGRA) as a COLORREF.
COLORREF ColorOf(DWORD pixel);

// Registers doubles of the creators of the picture controls once.
void RegisterPictureCreators();

}  // namespace pictest
