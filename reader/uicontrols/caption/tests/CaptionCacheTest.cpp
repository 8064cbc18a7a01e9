// Captions that keep what they drew: the same pixels as drawing them every time, whatever the
// text, format, colour and background, after every change, and a shared cache that stays
// within its bound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CaptionTestSupport.h"
#include "../src/CaptionRaster.h"

namespace {

using captest::CCanvas;

void Fill(CCanvas& canvas, const RECT& r, COLORREF color) {
  kit::CBrush brush(::CreateSolidBrush(color));
  ::FillRect(canvas.Dc(), &r, brush.Get());
}

void PaintOn(CBkWnd& w, CCanvas& canvas) {
  HDC dc = canvas.Dc();
  w.Paint(&dc);
  ::SelectClipRgn(dc, nullptr);
}

// The largest difference of a channel between the two canvases over the rectangle, and the
// pixels that are not the background (so a test of nothing drawn cannot pass).
struct Diff {
  int largest = 0;
  int inked = 0;
};

Diff Compare(const CCanvas& a, const CCanvas& b, const RECT& r, COLORREF background) {
  Diff d;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      COLORREF p = a.At(x, y), q = b.At(x, y);
      if (p != background) ++d.inked;
      d.largest = std::max({d.largest, std::abs(GetRValue(p) - GetRValue(q)),
                            std::abs(GetGValue(p) - GetGValue(q)),
                            std::abs(GetBValue(p) - GetBValue(q))});
    }
  return d;
}

struct Look {
  const wchar_t* text;
  UINT mode;
  COLORREF color;
  COLORREF background;
  RECT rect;
  int margin;
};

void Apply(CBkText& t, const Look& l) {
  t.SetText(l.text);
  t.Style().textmode = l.mode;
  t.Style().crtext = l.color;
  t.Style().xMargin = l.margin;
  t.Style().yMargin = l.margin / 2;
  t.SetRect(&l.rect);
}

// Paints a direct and a kept caption of the same look side by side (each on its own canvas,
// the kept one twice: drawn, then blended from what it kept) and compares.
void ExpectSamePixels(CBkText& direct, CBkText& kept, const Look& l, const char* name) {
  const RECT all{0, 0, 260, 60};
  CCanvas a(260, 60), b(260, 60);
  Fill(a, all, l.background);
  Fill(b, all, l.background);
  PaintOn(direct, a);
  PaintOn(kept, b);
  Diff first = Compare(a, b, all, l.background);
  EXPECT_GT(first.inked, 20) << name;
  EXPECT_LE(first.largest, 1) << name << ": drawn into the kept picture";
  Fill(b, all, l.background);
  PaintOn(kept, b);
  EXPECT_LE(Compare(a, b, all, l.background).largest, 1) << name << ": blended again";
}

TEST(CaptionCache, PaintsWhatTheDrawingPaints) {
  const Look looks[] = {
      {L"Chapter 12, a title of some length", 0x28, RGB(0, 0, 0), RGB(255, 255, 255),
       RECT{4, 6, 250, 30}, 0},
      {L"white on dark", 0x5, RGB(255, 255, 255), RGB(30, 60, 120), RECT{10, 10, 200, 50}, 4},
      {L"&File and &Edit", 0x4, RGB(200, 30, 90), RGB(240, 230, 200), RECT{0, 0, 180, 24}, 2},
      {L"cut with an ellipsis after a character, far too long", 0x8004, RGB(20, 120, 20),
       RGB(255, 255, 255), RECT{0, 0, 120, 20}, 0},
      {L"right aligned", 0x2, RGB(0, 0, 160), RGB(250, 250, 250), RECT{30, 20, 250, 44}, 3},
      {L"wrapped at words over two lines of text", 0x10, RGB(90, 90, 90), RGB(255, 255, 220),
       RECT{0, 0, 110, 60}, 0},
  };
  for (const Look& l : looks) {
    CBkText direct, kept;
    kept.SetCachedCaption(true);
    Apply(direct, l);
    Apply(kept, l);
    char name[96];
    std::snprintf(name, sizeof(name), "%ls", l.text);
    ExpectSamePixels(direct, kept, l, name);
  }
}

TEST(CaptionCache, EveryChangeIsDrawnAgain) {
  const Look start{L"before", 0x4, RGB(0, 0, 0), RGB(255, 255, 255), RECT{0, 0, 200, 24}, 0};
  struct Change {
    const char* name;
    void (*apply)(CBkText& t);
  } changes[] = {
      {"text", [](CBkText& t) {
         t.SetText(L"after a change");
         RECT r{0, 0, 200, 24};  // the text places the control again from its position record
         t.SetRect(&r);
       }},
      {"colour", [](CBkText& t) { t.SetTextColor(RGB(220, 0, 0)); }},
      {"hover colour", [](CBkText& t) {
         t.Style().crhover = RGB(0, 0, 220);
         t.SetState(BKS_HOVER);
       }},
      {"size", [](CBkText& t) {
         RECT r{0, 0, 60, 40};
         t.SetRect(&r);
       }},
      {"moved", [](CBkText& t) {
         RECT r{40, 20, 240, 44};
         t.SetRect(&r);
       }},
      {"format", [](CBkText& t) { t.Style().textmode = 0x5; }},
      {"margins", [](CBkText& t) { t.Style().xMargin = 30; }},
  };
  for (const Change& c : changes) {
    CBkText direct, kept;
    kept.SetCachedCaption(true);
    Apply(direct, start);
    Apply(kept, start);
    CCanvas warm(260, 60);
    PaintOn(kept, warm);  // keeps the first look
    c.apply(direct);
    c.apply(kept);
    ExpectSamePixels(direct, kept, start, c.name);
  }
}

TEST(CaptionCache, HiddenOrResetCaptionsLetGoAndTheSharedCacheStaysBounded) {
  CCaptionRaster::SetCacheLimit(8u << 20);
  const size_t before = CCaptionRaster::CachedEntries();
  // Equal captions share what was drawn.
  CBkText a, b;
  for (CBkText* t : {&a, &b}) {
    t->SetCachedCaption(true);
    Apply(*t, Look{L"shared caption text", 0x4, 0, 0, RECT{0, 0, 200, 24}, 0});
    CCanvas canvas(260, 60);
    PaintOn(*t, canvas);
  }
  EXPECT_EQ(before + 1, CCaptionRaster::CachedEntries());
  // Reset turns keeping off; hidden captions still draw when shown again.
  a.Reset();
  EXPECT_FALSE(a.IsCaptionCached());
  b.SetVisible(FALSE, FALSE);
  b.SetVisible(TRUE, FALSE);
  CCanvas canvas(260, 60);
  PaintOn(b, canvas);
  EXPECT_GT(canvas.Inked(RECT{0, 0, 200, 24}), 20);
  // A small bound: many distinct captions never keep more than it.
  CCaptionRaster::SetCacheLimit(4096);
  for (int i = 0; i < 200; ++i) {
    CBkText t;
    t.SetCachedCaption(true);
    Apply(t, Look{L"", 0x4, 0, 0, RECT{0, 0, 200, 24}, 0});
    t.SetText((L"caption number " + std::to_wstring(i)).c_str());
    CCanvas c(260, 60);
    PaintOn(t, c);
    EXPECT_LE(CCaptionRaster::CachedBytes(), 4096u);
  }
  CCaptionRaster::SetCacheLimit(8u << 20);
}

}  // namespace
