// The picture controls that draw without timers: strip, icon, line, memory image, progress.
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Doubles.h"
#include "PictureTestSupport.h"
#include "bk/BkPanel.h"
#include "ctl/BkIcon.h"
#include "ctl/BkImageBtnWnd.h"
#include "ctl/BkImageWnd.h"
#include "ctl/BkImageListHWnd.h"
#include "ctl/BkLine.h"
#include "ctl/BkMemoryImage.h"
#include "ctl/BkProgress.h"
#include "kit/Gdi.h"

namespace {

using pictest::AddSkin;
using pictest::ColorOf;
using pictest::PaintInto;

// Takes the rectangle by value so that tests can write it in place, which the pointer taken by
// SetRect does not allow.
void Place(CBkWnd* c, RECT r) { c->SetRect(&r); }

// ---- attributes

struct AttributeCase {
  const char* tag;
  const char* name;
  const char* value;
  // Compared exactly: 1 for an attribute that is taken, E_FAIL for one that is refused.
  HRESULT expected;
};

// Words are matched with their case, so "Dash" is refused. A taken name is not the same as a
// usable value: a progress value of "x" and an unknown background skin still return 1, while an
// unknown word for a style, flip or type fails.
TEST(PictureAttributes, OwnNamesTakenWordsCheckedOthersRefused) {
  const AttributeCase cases[] = {
      {"hr", "size", "2", 1},           {"hr", "style", "dashdot", 1},
      {"hr", "style", "Dash", E_FAIL},  {"hr", "style", "wavy", E_FAIL},
      {"hr", "skin", "x", E_FAIL},      {"memimage", "flip", "horz", 1},
      {"memimage", "flip", "diag", E_FAIL}, {"memimage", "mempointer", "12345678", 1},
      {"memimage", "alpha", "128", 1},  {"memimage", "float_boder_color", "FF0000", 1},
      {"progress", "type", "ring", 1},  {"progress", "type", "pie", E_FAIL},
      {"progress", "value", "x", 1},    {"progress", "bgskin", "no such skin", 1},
      {"icon", "size", "32", 1},        {"icon", "src", "C:\\no\\such.exe", 1},
      {"icon", "skin", "a", E_FAIL},    {"imglisth", "imagecount", "3", 1},
      {"imglisth", "sublist", "sub0=1", 1}, {"imglisth", "type", "push", E_FAIL},
      {"progress", "id", "7", 1},
  };
  // The tags must be known to the pool before CreateByTag can make the controls.
  pictest::RegisterPictureCreators();
  for (const AttributeCase& c : cases) {
    CBkWnd* w = CBkObjectPool::Instance().CreateByTag(c.tag);
    ASSERT_NE(nullptr, w) << c.tag;
    EXPECT_EQ(c.expected, w->SetAttribute(c.name, c.value, 1)) << c.tag << " " << c.name << "=" << c.value;
    CBkObjectPool::Instance().Recycle(w);
  }
}

TEST(PictureAttributes, RefusedWordsKeepTheField) {
  CBkLine line;
  // The word "dot" is stored as 2, and that number has to survive the refused word after it.
  line.SetAttribute("style", "dot", 1);
  line.SetAttribute("style", "zigzag", 1);
  EXPECT_EQ(2, line.GetDashStyle());
  CBkProgress progress;
  progress.SetAttribute("type", "ring", 1);
  progress.SetAttribute("type", "square", 1);
  EXPECT_EQ(CBkProgress::kRing, progress.GetType());
  progress.SetAttribute("value", "12.5", 1);
  // Text that is no number is accepted by SetAttribute but leaves the old 12.5 in place, instead
  // of setting 0.
  progress.SetAttribute("value", "twelve", 1);
  EXPECT_DOUBLE_EQ(12.5, progress.GetPos());
  CBkMemoryImage mem;
  mem.SetAttribute("flip", "vert", 1);
  mem.SetAttribute("flip", "sideways", 1);
  EXPECT_EQ(CBkMemoryImage::kFlipVert, mem.GetFlip());
}

// ---- recycling

TEST(PictureReset, RecycledControlsAreFreshControls) {
  pictest::RegisterPictureCreators();
  AddSkin("reset-a", SIZE{10, 10});
  struct Case {
    const char* tag;
    std::vector<std::pair<const char*, const char*>> attributes;
  };
  // The values differ from the defaults expected further down, so that anything left over from the
  // first use shows up.
  const Case cases[] = {
      {"memimage", {{"autosize", "0"}, {"alpha", "10"}, {"align_center", "1"},
                    {"float_boder_color", "00FF00"}, {"flip", "horz"}}},
      {"progress", {{"type", "ring"}, {"min", "3"}, {"max", "9"}, {"value", "4"},
                    {"showpercent", "1"}, {"fractional", "1"}, {"bgskin", "reset-a"}}},
      {"hr", {{"size", "5"}, {"style", "dash"}}},
      {"icon", {{"size", "48"}}},
      {"imgbtn", {{"type", "switch"}, {"short-clicks", "1"}, {"skin", "reset-a"}}},
      {"img", {{"skin", "reset-a"}, {"sub", "5"}}},
      {"imglisth", {{"skin", "reset-a"}, {"imagecount", "2"}, {"skinlist", "skin0=reset-a"},
                    {"sublist", "sub0=3"}}},
  };
  for (const Case& c : cases) {
    CBkWnd* w = CBkObjectPool::Instance().CreateByTag(c.tag);
    for (auto& a : c.attributes) w->SetAttribute(a.first, a.second, 1);
    // Release comes before Recycle: the control first lets go of what it holds, then returns to
    // the pool.
    w->Release();
    CBkObjectPool::Instance().Recycle(w);
    CBkWnd* again = CBkObjectPool::Instance().CreateByTag(c.tag);
    // The pool must hand out the very same object. With a newly made one the checks below would
    // pass without saying anything about the reset.
    ASSERT_EQ(w, again) << c.tag;
    std::string tag = c.tag;
    if (tag == "memimage") {
      auto* m = static_cast<CBkMemoryImage*>(again);
      EXPECT_EQ(1, m->GetAutosize());
      EXPECT_EQ(256, m->GetAlpha());
      EXPECT_EQ(0, m->GetAlignCenter());
      EXPECT_EQ(0u, m->GetFrameColor());
      EXPECT_EQ(0, m->GetFlip());
    } else if (tag == "progress") {
      auto* p = static_cast<CBkProgress*>(again);
      EXPECT_EQ(CBkProgress::kBinding, p->GetType());
      EXPECT_EQ(0u, p->GetMin());
      EXPECT_EQ(0u, p->GetMax());
      EXPECT_EQ(0.0, p->GetPos());
      // The background skin set before is 10 x 10, so a leftover would turn the height into 10.
      // Without it the offered 20 stays.
      SIZE s{50, 20};
      p->CalcSize(&s);
      EXPECT_EQ(20, s.cy);  // no background skin any more
    } else if (tag == "hr") {
      auto* l = static_cast<CBkLine*>(again);
      EXPECT_EQ(0, l->GetDashStyle());
      EXPECT_EQ(1, l->GetWidth());
    } else if (tag == "icon") {
      EXPECT_EQ(16, static_cast<CBkIcon*>(again)->GetSize());
    } else if (tag == "imgbtn") {
      auto* b = static_cast<CBkImageBtnWnd*>(again);
      EXPECT_EQ(CBkImageBtnWnd::kNormal, b->GetType());
      EXPECT_EQ(0, b->GetShortClicks());
      EXPECT_EQ(0, b->GetDownState());
      EXPECT_EQ(nullptr, b->GetSkin());
    } else if (tag == "img") {
      auto* i = static_cast<CBkImageWnd*>(again);
      EXPECT_EQ(-1, i->GetSub());
      EXPECT_EQ(nullptr, i->GetSkin());
    } else if (tag == "imglisth") {
      auto* s = static_cast<CBkImageListHWnd*>(again);
      EXPECT_EQ(0, s->GetImageCount());
      EXPECT_EQ(nullptr, s->SkinOf("skin0"));
      // An entry that was never set reads as -1, the same value that the image uses for an unset
      // sub.
      EXPECT_EQ(-1, s->SubOf("sub0"));
    }
    CBkObjectPool::Instance().Recycle(again);
  }
}

// ---- image strip

TEST(ImageStrip, ListTextsCutIntoPairs) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, std::string>> pairs;
  };
  // Empty pieces and pieces without an equals sign are dropped, a name with nothing after the sign
  // gives an empty value, and only the first sign splits, so "k=v=w" yields "v=w". Null is treated
  // like the empty text.
  const Case cases[] = {
      {"skin0=a,skin1=b", {{"skin0", "a"}, {"skin1", "b"}}},
      {",,skin0=a,,", {{"skin0", "a"}}},
      {"noequals,k=", {{"k", ""}}},
      {"k=v=w", {{"k", "v=w"}}},
      {"", {}},
      {nullptr, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::string>> got;
    CBkImageListHWnd::ForEachPair(c.text, [&](const std::string& k, const std::string& v) {
      got.emplace_back(k, v);
    });
    // Null is replaced by a word because streaming a null char pointer is undefined.
    EXPECT_EQ(c.pairs, got) << (c.text ? c.text : "(null)");
  }
}

// The cast holds only if the root element of the layout is an imglisth. The caller has to release
// the strip and recycle it into the pool.
CBkImageListHWnd* LoadStrip(const char* xml) {
  pictest::RegisterPictureCreators();
  return static_cast<CBkImageListHWnd*>(bktest::LoadLayout(xml));
}

TEST(ImageStrip, EntriesDrawSideBySideAndMissingSkinsTakeNoRoom) {
  // The widths 12 and 7 differ so that the second entry's left edge shows whose width was added:
  // 10 + 12 = 22. The sub values 1 and 2 pick green and blue.
  auto* a = AddSkin("strip-a", SIZE{12, 8}, {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)});
  auto* b = AddSkin("strip-b", SIZE{7, 8}, {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)});
  // The attribute is spelled "SubList" here and "sublist" in the second layout; both must reach
  // the strip.
  CBkImageListHWnd* strip = LoadStrip(
      "<imglisth imagecount=\"2\" skinlist=\"skin0=strip-a,skin1=strip-b\" "
      "SubList=\"sub0=1,sub1=2\"/>");
  ASSERT_NE(nullptr, strip);
  Place(strip, RECT{10, 5, 60, 13});
  // The skins live in the pool and keep their records, so they are emptied to count this paint
  // alone.
  a->calls.clear();
  b->calls.clear();
  MemoryDc dc;
  PaintInto(strip, RECT{0, 0, 80, 20}, &dc);
  ASSERT_EQ(1u, a->calls.size());
  ASSERT_EQ(1u, b->calls.size());
  EXPECT_EQ(10, a->calls[0].rect.left);
  EXPECT_EQ(1u, a->calls[0].value);
  EXPECT_EQ(22, b->calls[0].rect.left);
  EXPECT_EQ(2u, b->calls[0].value);
  // Column 15 lies in the first entry, 10 to 22, and column 25 in the second, 22 to 29.
  EXPECT_EQ(RGB(0, 255, 0), ColorOf(dc.PixelAt(15, 8)));
  EXPECT_EQ(RGB(0, 0, 255), ColorOf(dc.PixelAt(25, 8)));
  strip->Release();
  CBkObjectPool::Instance().Recycle(strip);

  // Without the first skin in the pool the second starts at the left edge.
  strip = LoadStrip(
      "<imglisth imagecount=\"2\" skinlist=\"skin0=strip-missing,skin1=strip-b\" "
      "sublist=\"sub1=2\"/>");
  Place(strip, RECT{10, 5, 60, 13});
  // The second skin still holds the call from the first strip.
  b->calls.clear();
  PaintInto(strip, RECT{0, 0, 80, 20}, &dc);
  ASSERT_EQ(1u, b->calls.size());
  EXPECT_EQ(10, b->calls[0].rect.left);
  strip->Release();
  CBkObjectPool::Instance().Recycle(strip);
}

TEST(ImageStrip, SizeComesFromTheSizeSkinAndCountIsBounded) {
  // A natural height of 0 means that the skin sets none, so CalcSize changes the width to 33 and
  // leaves the offered height of 20.
  AddSkin("strip-size", SIZE{33, 0});
  CBkImageListHWnd strip;
  strip.SetAttribute("skin", "strip-size", 1);
  SIZE s{100, 20};
  strip.CalcSize(&s);
  EXPECT_EQ(33, s.cx);
  EXPECT_EQ(20, s.cy);
  // The count is held between 0 and kMaxImages, so a layout cannot ask for a negative or endless
  // run of entries.
  strip.SetAttribute("imagecount", "-4", 1);
  EXPECT_EQ(0, strip.GetImageCount());
  strip.SetAttribute("imagecount", "2000000000", 1);
  EXPECT_EQ(CBkImageListHWnd::kMaxImages, strip.GetImageCount());
}

// ---- icon

bool IconAlive(HICON icon) {
  // Windows refuses to describe a destroyed icon, which makes this call a test of whether the
  // handle still lives.
  ICONINFO info{};
  if (!::GetIconInfo(icon, &info)) return false;
  // GetIconInfo creates new bitmaps for the caller; without these deletes every check would leak
  // two GDI objects.
  if (info.hbmMask) ::DeleteObject(info.hbmMask);
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  return true;
}

// Builds an opaque 16 x 16 icon of one colour. The caller owns the handle and must destroy it or
// pass it to a control that takes ownership.
HICON MakeIcon(COLORREF color) {
  const int n = 16;
  HDC screen = ::GetDC(nullptr);
  HBITMAP colorBits = ::CreateCompatibleBitmap(screen, n, n);
  HBITMAP maskBits = ::CreateBitmap(n, n, 1, 1, nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  // The DC's first bitmap is kept so that it can be selected back at the end: a bitmap cannot be
  // deleted while it is selected into a DC.
  HGDIOBJ old = ::SelectObject(dc, colorBits);
  HBRUSH brush = ::CreateSolidBrush(color);
  RECT r{0, 0, n, n};
  ::FillRect(dc, &r, brush);
  ::SelectObject(dc, maskBits);
  ::PatBlt(dc, 0, 0, n, n, BLACKNESS);  // mask 0: every pixel opaque
  ::SelectObject(dc, old);
  ICONINFO info{TRUE, 0, 0, maskBits, colorBits};
  // The icon gets its own copies of both bitmaps, so the originals can be deleted straight after.
  HICON icon = ::CreateIconIndirect(&info);
  ::DeleteObject(brush);
  ::DeleteDC(dc);
  ::DeleteObject(colorBits);
  ::DeleteObject(maskBits);
  ::ReleaseDC(nullptr, screen);
  return icon;
}

TEST(Icon, SquareOfItsSizeWhateverThePositionSays) {
  CBkIcon icon;
  // This position would stretch a control over its parent, yet the size attribute decides and both
  // sides become 32.
  icon.SetAttribute("pos", "0,0,-0,-0", 1);
  icon.SetAttribute("size", "32", 1);
  SIZE s{200, 100};
  icon.CalcSize(&s);
  EXPECT_EQ(32, s.cx);
  EXPECT_EQ(32, s.cy);
}

TEST(Icon, CloneSharesTheHandleWithoutOwningIt) {
  HICON raw = MakeIcon(RGB(200, 0, 0));
  ASSERT_TRUE(raw);
  // Made on the heap so that the owner can be destroyed in the middle of the test, after its
  // clone.
  auto* icon = new CBkIcon();
  icon->SetIcon(raw, 1);
  std::unique_ptr<CBkIcon> clone(static_cast<CBkIcon*>(icon->Clone()));
  ASSERT_TRUE(clone);
  EXPECT_EQ(raw, clone->GetIcon());
  EXPECT_EQ(0, clone->IsOwned());
  EXPECT_EQ(1, icon->IsOwned());
  // The clone goes first. If it destroyed the shared handle, the original would be left with a
  // dead icon.
  clone.reset();
  EXPECT_TRUE(IconAlive(raw));  // the clone left it alone
  delete icon;
  EXPECT_FALSE(IconAlive(raw));  // its owner destroyed it
}

TEST(Icon, OwnedIconsGoWhenReplacedAndTheSameIconIsNeverDestroyedWhileShown) {
  HICON first = MakeIcon(RGB(0, 0, 200));
  HICON second = MakeIcon(RGB(0, 200, 0));
  CBkIcon icon;
  // The second argument says whether the control owns the handle. The owned first icon is
  // destroyed when the second replaces it.
  icon.SetIcon(first, 1);
  icon.SetIcon(second, 0);
  EXPECT_FALSE(IconAlive(first));
  EXPECT_EQ(0, icon.IsOwned());
  // Setting the same handle again changes only its ownership. Destroying the old icon without
  // comparing handles would kill the one being set. After the last call the test owns the icon
  // again and destroys it itself.
  icon.SetIcon(second, 1);
  icon.SetIcon(second, 0);  // handed back to the caller, still shown
  EXPECT_TRUE(IconAlive(second));
  EXPECT_EQ(second, icon.GetIcon());
  ::DestroyIcon(second);
}

TEST(Icon, FileIconsComeFromTheCacheOnceAndMissingFilesGiveNothing) {
  char exe[MAX_PATH];
  ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
  HICON a = GetCachedFileIcon(exe);
  // A second request gives the same handle, so the cache shares its icons and a control must not
  // destroy them.
  EXPECT_EQ(a, GetCachedFileIcon(exe));
  EXPECT_EQ(nullptr, GetCachedFileIcon("C:\\no\\such\\file.exe"));
  EXPECT_EQ(nullptr, GetCachedFileIcon(""));
  CBkIcon icon;
  icon.SetAttribute("src", exe, 1);
  EXPECT_EQ(a, icon.GetIcon());
  // An icon from the cache is shown without being owned.
  EXPECT_EQ(0, icon.IsOwned());
  // A failed load clears the icon and does not keep showing the previous one.
  icon.LoadIcon(L"C:\\no\\such\\file.exe");
  EXPECT_EQ(nullptr, icon.GetIcon());
}

TEST(Icon, DrawsWithGdiAndWithGdiplus) {
  HICON raw = MakeIcon(RGB(0, 0, 200));
  for (int gdiplus = 0; gdiplus < 2; ++gdiplus) {
    CBkIcon icon;
    // Given without ownership, because both rounds use the same handle and the first control is
    // gone before the second starts.
    icon.SetIcon(raw, 0);
    icon.SetUseGdiPlus(gdiplus);
    Place(&icon, RECT{4, 4, 20, 20});
    MemoryDc dc;
    PaintInto(&icon, RECT{0, 0, 30, 30}, &dc);
    // The point (12, 12) is the middle of the icon and (25, 25) lies outside it, so a drawing that
    // spills over fails too.
    EXPECT_EQ(RGB(0, 0, 200), ColorOf(dc.PixelAt(12, 12))) << gdiplus;
    EXPECT_EQ(RGB(255, 255, 255), ColorOf(dc.PixelAt(25, 25))) << gdiplus;
  }
  ::DestroyIcon(raw);
}

// ---- line

TEST(Line, PenOfItsWidthAlongTheTopEdgeInCrbg) {
  CBkLine line;
  // Colour text is read as red, green, blue, so this is pure blue.
  line.SetAttribute("crbg", "0000FF", 1);
  line.SetAttribute("size", "2", 1);
  Place(&line, RECT{5, 10, 45, 20});
  // The content alone: the core fills the background with crbg as well.
  MemoryDc dc;
  RECT area{0, 0, 50, 30};
  dc.Prepare(area, nullptr, true);
  kit::CBrush white(::CreateSolidBrush(RGB(255, 255, 255)));
  ::FillRect(dc.Dc(), &area, white.Get());
  line.PaintContent(dc.Dc());
  // Counts the blue rows from 5 to 19 instead of naming them, since a pen of width 2 lies across
  // the edge at 10 and its exact rows are not the point. White fails the test for low red.
  int rows = 0;
  for (int y = 5; y < 20; ++y) {
    COLORREF c = ColorOf(dc.PixelAt(25, y));
    if (GetBValue(c) > 200 && GetRValue(c) < 60) ++rows;
  }
  EXPECT_EQ(2, rows);
  // Row 15 is inside the control but below the pen, so the content must have left it white.
  EXPECT_EQ(RGB(255, 255, 255), ColorOf(dc.PixelAt(25, 15)));
}

// ---- memory image

std::unique_ptr<Gdiplus::Bitmap> TwoColourBitmap(int w, int h, COLORREF left, COLORREF right) {
  std::unique_ptr<Gdiplus::Bitmap> b(new Gdiplus::Bitmap(w, h, PixelFormat32bppARGB));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The split is at half the width rounded down: with 4 columns, 0 and 1 are left and 2 and 3
      // are right.
      COLORREF c = x < w / 2 ? left : right;
      b->SetPixel(x, y, Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c)));
    }
  return b;
}

TEST(MemoryImage, LayoutsNameImagesByNumberNeverByAddress) {
  auto bitmap = TwoColourBitmap(4, 4, RGB(255, 0, 0), RGB(0, 0, 255));
  // Numbers start above 0, since 0 is the answer for a null image.
  int number = CBkMemoryImages::Add(bitmap.get());
  ASSERT_GT(number, 0);
  EXPECT_EQ(0, CBkMemoryImages::Add(nullptr));
  CBkMemoryImage mem;
  char text[32];
  // The image's address as text names nothing.
  snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(bitmap.get())));
  mem.SetAttribute("mempointer", text, 1);
  EXPECT_EQ(nullptr, mem.GetImage());
  // The registered number does find the image, which shows that the attribute works and that the
  // address was refused for what it is.
  snprintf(text, sizeof text, "%d", number);
  mem.SetAttribute("mempointer", text, 1);
  EXPECT_EQ(bitmap.get(), mem.GetImage());
  // An unknown number or text that is no number leaves the image as it was.
  for (const char* other : {"999999", "-1", "", "12abc"}) {
    // The text has to be a number as a whole: "12abc" is refused although it begins with digits.
    mem.SetAttribute("mempointer", other, 1);
    EXPECT_EQ(bitmap.get(), mem.GetImage()) << other;
  }
  CBkMemoryImages::Remove(number);
  EXPECT_EQ(nullptr, CBkMemoryImages::Find(number));
  // The same bitmap gets a new number, so a layout that still holds the old one finds nothing
  // instead of some later image.
  EXPECT_NE(number, CBkMemoryImages::Add(bitmap.get()));  // numbers are not reused
}

TEST(MemoryImage, StretchedCentredFlippedAndFaded) {
  auto bitmap = TwoColourBitmap(20, 10, RGB(255, 0, 0), RGB(0, 0, 255));
  struct Case {
    std::vector<std::pair<const char*, const char*>> attributes;
    // In host coordinates. At its own size the 20 x 10 image covers 10 to 30 across and 10 to 20
    // down, so (35, 15) is white and (25, 15) is in the blue half. Centred it moves by (60 - 20) /
    // 2 = 20 and (30 - 10) / 2 = 10, to 30 to 50 and 20 to 30, where (35, 25) is red.
    POINT probe;
    COLORREF expected;
  };
  // Control at (10, 10), 60 x 30.
  const Case cases[] = {
      {{}, {15, 20}, RGB(255, 0, 0)},                      // stretched: left half red
      {{}, {65, 35}, RGB(0, 0, 255)},                      // ... right half blue
      {{{"autosize", "0"}}, {35, 15}, RGB(255, 255, 255)},  // own size at the corner
      {{{"autosize", "0"}}, {25, 15}, RGB(0, 0, 255)},
      {{{"autosize", "0"}, {"align_center", "1"}}, {35, 25}, RGB(255, 0, 0)},
      {{{"autosize", "0"}, {"align_center", "1"}}, {12, 12}, RGB(255, 255, 255)},
      {{{"flip", "horz"}}, {15, 20}, RGB(0, 0, 255)},
      {{{"flip", "vert"}}, {15, 20}, RGB(255, 0, 0)},
      {{{"alpha", "0"}}, {15, 20}, RGB(255, 255, 255)},
      {{{"alpha", "300"}}, {15, 20}, RGB(255, 0, 0)},
  };
  for (const Case& c : cases) {
    CBkMemoryImage mem;
    for (auto& a : c.attributes) mem.SetAttribute(a.first, a.second, 1);
    // The control borrows the bitmap: all cases share this one, and it is read again after the
    // loop.
    CBkMemoryImage::SetBitmap(bitmap.get(), &mem);
    Place(&mem, RECT{10, 10, 70, 40});
    MemoryDc dc;
    PaintInto(&mem, RECT{0, 0, 80, 50}, &dc);
    COLORREF got = ColorOf(dc.PixelAt(c.probe.x, c.probe.y));
    EXPECT_EQ(c.expected, got) << (c.attributes.empty() ? "plain" : c.attributes[0].first)
                               << " at " << c.probe.x << "," << c.probe.y;
  }
  // The application's image is as it was after the flipped draws.
  Gdiplus::Color first;
  // A horizontal flip made on the bitmap itself would have left blue in this corner, with a red
  // part of 0.
  bitmap->GetPixel(0, 0, &first);
  EXPECT_EQ(255, first.GetR());
}

TEST(MemoryImage, FrameRectangleHeldInsideTheControl) {
  struct Case {
    // Given in the image's own coordinates; an all-zero rectangle means no frame.
    RECT source;
    int alignCentre;
    // One pixel inside the source rectangle: 100 + 5 + 1 = 106 on the left and 100 + 15 - 1 = 114
    // on the right. In the third row the left is held at 102 and becomes 103, and the right is
    // held at 170 and becomes 169. Centring adds 30 and 20, so 106 becomes 136.
    RECT expected;  // outline before the pen, host coordinates
    bool drawn;
  };
  // Control (100, 100, 200, 160); image 40 x 20: offsets 30 and 20.
  const Case cases[] = {
      {{5, 5, 15, 15}, 0, {106, 106, 114, 114}, true},
      {{0, 0, 0, 0}, 0, {}, false},
      {{-50, 0, 300, 10}, 0, {103, 101, 169, 109}, true},  // held at left + 2 and right - 30
      {{5, 5, 15, 15}, 1, {136, 126, 144, 134}, true},  // moved with the centred image
  };
  for (const Case& c : cases) {
    CBkMemoryImage mem;
    mem.SetAttribute("float_boder_color", "00FF00", 1);
    mem.SetAttribute("autosize", "0", 1);
    mem.SetAttribute("align_center", c.alignCentre ? "1" : "0", 1);
    Place(&mem, RECT{100, 100, 200, 160});
    CBkMemoryImage::SetSourceRect(c.source, &mem);
    // The corner of the drawn image is the origin of the outline, so Destination has to be asked
    // first: (100, 100) at the corner and (130, 120) when centred.
    RECT d = mem.Destination(SIZE{40, 20});
    RECT got{};
    EXPECT_EQ(c.drawn, mem.FrameOutline(SIZE{40, 20}, POINT{d.left, d.top}, &got));
    if (c.drawn) {
      EXPECT_EQ(c.expected.left, got.left);
      EXPECT_EQ(c.expected.right, got.right);
      EXPECT_EQ(c.expected.bottom, got.bottom);
    }
  }
  CBkMemoryImage plain;
  RECT out;
  // A source rectangle alone is not enough; without a frame colour no outline is given.
  CBkMemoryImage::SetSourceRect(RECT{1, 1, 9, 9}, &plain);
  EXPECT_FALSE(plain.FrameOutline(SIZE{10, 10}, POINT{0, 0}, &out));  // no frame colour
  CBkMemoryImage::SetBitmap(nullptr, nullptr);  // no control: nothing
}

// ---- progress

TEST(Progress, BarCoversItsFractionAndTheValueIsClampedAtPaint) {
  // Both skins are without colours and only record. The 0 sizes leave that side to the control,
  // and the background's 14 is the height that CalcSize must return.
  auto* pos = AddSkin("prog-pos", SIZE{0, 0});
  auto* bg = AddSkin("prog-bg", SIZE{0, 14});
  CBkProgress p;
  p.SetAttribute("bgskin", "prog-bg", 1);
  p.SetAttribute("posskin", "prog-pos", 1);
  p.SetAttribute("max", "200", 1);
  p.SetAttribute("value", "50", 1);
  Place(&p, RECT{0, 0, 100, 14});
  MemoryDc dc;
  pos->calls.clear();
  PaintInto(&p, RECT{0, 0, 100, 14}, &dc);
  ASSERT_EQ(1u, pos->calls.size());
  // The minimum is 0 by default, so 50 of 200 is a quarter of the 100 pixels.
  EXPECT_EQ(25, pos->calls.back().rect.right);
  EXPECT_EQ(0u, pos->calls.back().value);
  EXPECT_EQ(0u, bg->calls.back().value);
  p.SetPos(250);
  EXPECT_DOUBLE_EQ(250, p.GetPos());  // not clamped before the paint
  // Painting writes the clamped value back, so GetPos changes from 250 to 200 although nothing was
  // set in between.
  PaintInto(&p, RECT{0, 0, 100, 14}, &dc);
  EXPECT_DOUBLE_EQ(200, p.GetPos());
  EXPECT_EQ(100, pos->calls.back().rect.right);
  EXPECT_EQ(1u, pos->calls.back().value);  // at the maximum the far end is drawn
  SIZE s{100, 40};
  p.CalcSize(&s);
  EXPECT_EQ(14, s.cy);

  // A ring passes the progress as an angle and not as a width: 50 / 200 * 360 = 90. The skin gets
  // the full rectangle, and the background is asked for the whole circle of 360.
  p.SetAttribute("type", "ring", 1);
  p.SetPos(50);
  PaintInto(&p, RECT{0, 0, 100, 14}, &dc);
  EXPECT_EQ(90u, pos->calls.back().value);
  EXPECT_EQ(100, pos->calls.back().rect.right);
  EXPECT_EQ(360u, bg->calls.back().value);
}

TEST(Progress, PercentTextsAndRanges) {
  CBkProgress p;
  // SetRange puts its two bounds in order, so 10 and 5 are stored as 5 and 10.
  p.SetRange(10, 5);
  EXPECT_EQ(5u, p.GetMin());
  EXPECT_EQ(10u, p.GetMax());
  p.SetRange(0, 200);
  p.SetPos(50);
  EXPECT_DOUBLE_EQ(0.25, p.Fraction());
  EXPECT_EQ(L"25%", p.PercentText(p.Fraction()));
  // Adds one decimal to the text; the fraction itself is the same.
  p.SetAttribute("fractional", "1", 1);
  EXPECT_EQ(L"25.0%", p.PercentText(p.Fraction()));
  // Equal bounds: empty, and the value is left alone.
  p.SetRange(7, 7);
  // With equal bounds there is no width to divide by, so the fraction is a plain 0, and 99 is kept
  // although it lies outside the range.
  p.SetPos(99);
  EXPECT_EQ(0.0, p.Fraction());
  EXPECT_DOUBLE_EQ(99, p.GetPos());
  // Bounds given the wrong way round by a layout still draw inside the control.
  CBkProgress wrong;
  wrong.SetAttribute("min", "100", 1);
  wrong.SetAttribute("max", "10", 1);
  wrong.SetAttribute("value", "50", 1);
  // Bounds set as attributes arrive one at a time. The test asks only that the fraction stays
  // between 0 and 1, which keeps the bar inside the control, and not for a certain value.
  double f = wrong.Fraction();
  EXPECT_GE(f, 0.0);
  EXPECT_LE(f, 1.0);
}

TEST(Progress, WithoutSkinsFillsCrbgAndACrbghoverBarAndWritesThePercentage) {
  CBkProgress p;
  p.SetAttribute("crbg", "000000", 1);
  p.Style().crbghover = RGB(0, 200, 0);
  p.SetAttribute("crtext", "FF0000", 1);
  p.SetRange(0, 100);
  p.SetPos(50);
  // The frame takes 2 pixels on each side, which leaves 100 inside. At 50 percent the bar ends at
  // 2 + 50 = 52, so column 4 is in it and column 90 is not.
  Place(&p, RECT{0, 0, 104, 24});
  MemoryDc dc;
  PaintInto(&p, RECT{0, 0, 104, 24}, &dc);
  EXPECT_EQ(RGB(0, 0, 0), ColorOf(dc.PixelAt(1, 1)));        // the frame of crbg
  EXPECT_EQ(RGB(0, 200, 0), ColorOf(dc.PixelAt(4, 4)));      // the done part
  EXPECT_EQ(RGB(0, 0, 0), ColorOf(dc.PixelAt(90, 4)));       // beyond it (x 2 + 50)
  int red = 0;
  // Switched on after the first paint, so that the text cannot cover the points checked there.
  p.SetShowPercent(1);
  PaintInto(&p, RECT{0, 0, 104, 24}, &dc);
  for (int y = 0; y < 24; ++y)
    for (int x = 30; x < 74; ++x) {
      COLORREF c = ColorOf(dc.PixelAt(x, y));
      // Neither the green bar nor the black rest passes this test, so what it counts comes from
      // the text. A number of pixels is compared and not single points, because the letter shapes
      // depend on the font.
      if (GetRValue(c) > 150 && GetGValue(c) < 100) ++red;
    }
  EXPECT_GT(red, 10);  // the text is drawn in crtext in the middle
}

}  // namespace
