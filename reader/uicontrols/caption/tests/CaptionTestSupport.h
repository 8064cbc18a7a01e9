#pragma once
// What the caption tests share: the creators of the caption classes, a layout loader, a strip
// skin of flat colours, fake visual-styles entry points and pixel helpers.
#include <windows.h>

#include <string>
#include <vector>

#include "bk/BkPanel.h"
#include "bk/BkPools.h"
#include "bk/MemoryDc.h"
#include "bk/Services.h"
#include "ctl/BkButton.h"
#include "ctl/BkCheckBox.h"
#include "ctl/BkLink.h"
#include "ctl/BkRadioBox.h"
#include "ctl/BkText.h"
#include "ctl/UxThemeApi.h"

namespace captest {

// "text", "button", "check", "radio", "link", "radiobox", "div" and "probe" (a text that counts
// how often it is given back), once per process.
void RegisterCaptionCreators();
int ProbesGivenBack();

// Parses a layout and loads its root into a control of the root's tag; null when not XML or
// the tag is unknown.
CBkWnd* LoadLayout(const char* xml, HWND host = nullptr);
// Gives a loaded tree back to the pool.
void GiveBack(CBkWnd* root);

// An image strip skin ("imglst") whose picture i is one flat colour, kColors[i].
class CStripSkin : public CBkSkinBase {
 public:
  static const COLORREF kColors[5];
  BOOL IsClass(const char* tag) override { return IsAttributeName("imglst", tag); }
  const char* GetClass() override { return "imglst"; }
  void Draw(HDC dc, int left, int top, int right, int bottom, uint32_t picture) override;
  int IsSingleState() override { return 0; }
  void GetSize(SIZE* out) override {
    if (out) *out = SIZE{13, 13};
  }
  std::vector<uint32_t> pictures;
  RECT lastRect{};
};

// A skin of another kind: a flat fill whatever the state.
class CFlatSkin : public CBkSkinBase {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("color", tag); }
  const char* GetClass() override { return "color"; }
  void Draw(HDC dc, int left, int top, int right, int bottom, uint32_t state) override;
  int IsSingleState() override { return 1; }
  void GetSize(SIZE* out) override {
    if (out) *out = SIZE{0, 0};
  }
};

// Visual-styles entry points that record their calls and fill the square with a colour per
// state (RGB(state * 20, 200, 100)); installed into the process-wide table for one scope.
class CFakeVisualStyles {
 public:
  struct Call {
    int part, state;
    RECT rect;
  };
  explicit CFakeVisualStyles(bool openSucceeds = true);
  ~CFakeVisualStyles();
  static COLORREF StateColor(int state) { return RGB(state * 20, 200, 100); }
  static std::vector<Call>& Calls();
  static int& Opens();
  static int& Closes();

 private:
  UxThemeApi m_saved;
};

// A memory DC of the size with a white background, viewport at 0.
class CCanvas {
 public:
  CCanvas(int width, int height);
  HDC Dc() const { return m_dc.Dc(); }
  COLORREF At(int x, int y) const;
  // How many pixels of the rectangle differ from white.
  int Inked(const RECT& r) const;
  // How many pixels of the rectangle have exactly that colour.
  int Count(const RECT& r, COLORREF c) const;

 private:
  MemoryDc m_dc;
};

}  // namespace captest
