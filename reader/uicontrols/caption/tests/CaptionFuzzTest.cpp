// Seeded mutations of a layout of caption controls: loading, laying out, painting, clicking,
// keys, cloning and giving back never crash, whatever the attributes, placeholders and tags.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CaptionTestSupport.h"
#include "fuzz/Mutations.h"

namespace {

// Answers every notification with 0 and counts it, so input handlers have an owner to call.
class CQuietOwner : public INotify {
 public:
  int OnNotify(const BkNotifyRecord*) override {
    ++heard;
    return 0;
  }
  int heard = 0;
};

// Sends one control through mouse, keys, painting, cloning and its type's own calls, then does the
// same for a panel's children. The order matters little to the outcome, as nothing is checked:
// surviving the calls is the test.
void Exercise(CBkWnd* w, CQuietOwner* owner, captest::CCanvas& canvas) {
  if (!w) return;
  w->SetNotify(owner);
  const RECT& r = w->Rect();
  // The centre of the control, so the clicks land inside it when its rectangle is not empty.
  int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  w->OnMouseEnter();
  w->OnLButtonDown(0, x, y);
  w->OnLButtonUp(0, x, y, 1);
  w->OnRButtonUp(0, x, y, 1);
  w->OnKeyDown(VK_SPACE, 1, 0);
  w->OnKeyDown(VK_RETURN, 1, 0);
  w->OnMouseLeave();
  HDC dc = canvas.Dc();
  w->Paint(&dc);
  ::SelectClipRgn(dc, nullptr);
  // The clone is painted while the original is alive and deleted at the end of this call, before
  // the original is used by later rounds or given back.
  std::unique_ptr<CBkWnd> clone(static_cast<CBkWnd*>(w->Clone()));
  if (clone) {
    clone->SetRect(&r);
    clone->Paint(&dc);
    ::SelectClipRgn(dc, nullptr);
  }
  if (auto* text = dynamic_cast<CBkText*>(w)) {
    RECT m{};
    text->MeasureText(&m);
    text->ShouldShowToolTip();
    // Changes the text after it has been painted and measured, with a placeholder so that the
    // string lookup can come into play again.
    text->SetText(L"%str1% changed");
  }
  if (auto* box = dynamic_cast<CBkRadioBox*>(w)) {
    box->Radiobox()->SetCheck(1);
    box->Radiobox()->GetCheck();
  }
  // The count is read anew on each pass, and the recursion reaches panels nested in panels.
  if (auto* panel = dynamic_cast<CBkPanel*>(w))
    for (int i = 0; i < panel->GetChildCount(); ++i) Exercise(panel->GetChildAt(i), owner, canvas);
}

TEST(CaptionFuzz, MutatedCaptionLayoutsNeverCrash) {
  // String 1 contains its own placeholder, which would never finish expanding if inserted text
  // were scanned again. String 2 adds a non-ASCII character and an ampersand; other ids give empty
  // text.
  auto old = CBkText::SetStringLookup([](int id) {
    return id == 1 ? std::wstring(L"%str1%") : id == 2 ? std::wstring(L"\x4E66&") : L"";
  });
  // The skins and styles are registered before the first load, because the layout below names both
  // styles in its class attributes.
  GetSkinPool().Insert("glyphs", new captest::CStripSkin);
  GetSkinPool().Insert("flat", new captest::CFlatSkin);
  BkStylePool::Instance().GetOrAdd("glyphstyle").skin = "glyphs";
  BkStylePool::Instance().GetOrAdd("flatstyle").skin = "flat";
  const std::string valid =
      "<div>"
      "<text id=\"1\" pos=\"2,2\" tooltip=\"t\" tooltip_when_over=\"1\">A%str1%B%str2%</text>"
      "<button id=\"2\" pos=\"2,20,80,40\" accept=\"1\" x-margin=\"3\">%str2%go</button>"
      "<check id=\"3\" class=\"glyphstyle\" pos=\"2,44\" size=\"13\" spacing=\"4\">c</check>"
      "<radiobox id=\"4\" pos=\"2,70,120,120\">"
      "<radio id=\"5\" class=\"flatstyle\" pos=\"0,0,60,20\">r1</radio>"
      "<radio id=\"6\" pos=\"0,22,60,42\" size=\"12\">r2</radio><text>x</text>"
      "</radiobox>"
      "<link id=\"7\" pos=\"90,2\" href=\"http://example.invalid/\">l&amp;k</link>"
      "</div>";
  // Fragments aimed at the parsers' edges: unclosed and unmatched tags, negative and huge sizes,
  // an unknown class, and a placeholder number equal to INT_MAX, the largest the expansion
  // accepts.
  const auto tokens = fuzz::Tokens<char>({"%str",
                                          "%",
                                          "%str2147483647%",
                                          "<radio>",
                                          "</radio>",
                                          "<check/>",
                                          "<radiobox>",
                                          "<link href=\"\">",
                                          "<text>",
                                          " size=\"-7\"",
                                          " spacing=\"99999\"",
                                          " pos=\"0,0\"",
                                          " pos=\"|-5,-|5,0\"",
                                          " tooltip_when_over=\"1\"",
                                          " check=\"1\"",
                                          " class=\"nosuch\"",
                                          " x-margin=\"-50\"",
                                          " visible=\"0\"",
                                          "\xE4\xB9\xA6",
                                          "\xFF\xFE",
                                          "&",
                                          "2147483647"});
  // Exercise clicks links too, so the opener is replaced by one that does nothing.
  auto old2 = CBkLink::SetOpener([](const wchar_t*) {});
  captest::CCanvas canvas(200, 160);
  CQuietOwner owner;
  // A fixed seed, so that a failing round can be met again by running the test again.
  fuzz::CRandom random(0xCA97);
  for (int i = 0; i < 600; ++i) {
    // Each round starts from the valid layout, so mutations do not build up from one round to the
    // next.
    std::vector<char> input(valid.begin(), valid.end());
    std::string how = fuzz::Mutate(input, random, tokens);
    SCOPED_TRACE(how);
    // The loader is given only a pointer, so the terminator is added after the mutation, where it
    // cannot be changed or removed.
    input.push_back('\0');
    CBkWnd* root = captest::LoadLayout(input.data());
    // A layout that yields no root is an accepted outcome, not a failure.
    if (!root) continue;
    WINDOWPOS wp{nullptr, nullptr, 0, 0, 200, 160, 0};
    // Lays the tree out at the canvas's size before Exercise, which takes its click points from
    // the controls' rectangles.
    root->Move(&wp);
    Exercise(root, &owner, canvas);
    captest::GiveBack(root);
  }
  // The opener and the lookup are set through static calls, so the previous ones are put back for
  // tests that run later in the process.
  CBkLink::SetOpener(old2);
  CBkText::SetStringLookup(old);
  ClearSkinPool();
}

}  // namespace
