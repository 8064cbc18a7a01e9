// The caption controls' rules that need no window: placeholders, textmode, glyph states,
// attributes, reset and clone, sizes from the caption, tool-tip rules, clicks and keys, the
// radio box's selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "CaptionTestSupport.h"
#include "ctl/CaptionText.h"
#include "glint/TinyXml.h"

namespace {

using captest::LoadLayout;

// Stands in for the object that receives a control's notifications. It stores each record by
// value, so a test can check the records after the control's call has returned. The sender inside
// a record stays a plain pointer and is valid only while that control lives.
class COwner : public INotify {
 public:
  int OnNotify(const BkNotifyRecord* r) override {
    records.push_back(*r);
    return 0;
  }
  std::vector<BkNotifyRecord> records;
};

// ---- placeholders

std::wstring Strings(int id) {
  // Id 3 yields text that is itself a placeholder, which lets the cases show that inserted text is
  // not expanded again. Id 12 shares its first digit with id 1, so a parser that stopped after one
  // digit would insert "a".
  static const std::map<int, std::wstring> table = {
      {1, L"a"}, {2, L"b"}, {3, L"%str5%"}, {5, L"xy"}, {12, L"\x6253\x5F00"}};
  auto it = table.find(id);
  // An id outside the table gives an empty string, and the expansion then removes the placeholder:
  // "A%str7%B" becomes "AB". This differs from a malformed mark, which stays in the text as
  // written.
  return it == table.end() ? std::wstring() : it->second;
}

// Expansion runs left to right and stops at the first mark it cannot use. In
// "%str5%-%str0%-%str1%" the 5 becomes "xy", the 0 is not positive, and so "%str1%" stays although
// id 1 exists. Digits are read up to the first other character: "%str12 trailing%!" looks up 12,
// drops everything through the closing sign and keeps the "!".
TEST(CaptionPlaceholders, ReplaceAsTheRulesSay) {
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"A%str5%B", L"AxyB"},
      {L"A%str7%B", L"AB"},                            // unknown id: nothing
      {L"%str0%", L"%str0%"},                          // not positive
      {L"%strx%", L"%strx%"},                          // no number
      {L"A%str5", L"A%str5"},                          // no closing sign
      {L"%str1%%str2%", L"ab"},                        // back to back
      {L"<%str3%>", L"<%str5%>"},                      // inserted text is not scanned again
      {L"%str5%-%str0%-%str1%", L"xy-%str0%-%str1%"},  // a bad one ends the replacing
      {L"%str12 trailing%!", L"\x6253\x5F00!"},        // through the first sign after the mark
      {L"%str99999999999%", L"%str99999999999%"},      // beyond any id
      {L"", L""},
      {L"no marks", L"no marks"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.out, ExpandStringPlaceholders(c.in, Strings)) << c.in;
  // With no lookup function a well-formed placeholder is still taken out, just as for an unknown
  // id.
  EXPECT_EQ(L"AB", ExpandStringPlaceholders(L"A%str5%B", nullptr));
}

TEST(CaptionPlaceholders, LoadTakesTheElementTextAsCaption) {
  // The lookup is shared by the whole class, so the previous one is kept here and put back at the
  // end. Otherwise later tests would expand captions with this table.
  auto old = CBkText::SetStringLookup(Strings);
  struct Case {
    const char* xml;
    const wchar_t* caption;
  } cases[] = {
      {"<text>A%str5%B</text>", L"AxyB"},
      {"<text pos=\"1,2\"/>", L""},
      {"<button>\xE6\x89\x93 %str12%</button>", L"\x6253 \x6253\x5F00"},
      {"<link href=\"x\">%str1%</link>", L"a"},
      {"<check>unclosed %str2</check>", L"unclosed %str2"},
  };
  // The XML holds UTF-8 and the caption is wide text: the bytes E6 89 93 arrive as U+6253, and
  // only then does %str12% add its two characters. An element without text gives an empty caption,
  // not a null one.
  for (const Case& c : cases) {
    CBkWnd* w = LoadLayout(c.xml);
    ASSERT_NE(nullptr, w) << c.xml;
    EXPECT_STREQ(c.caption, w->GetText()) << c.xml;
    captest::GiveBack(w);
  }
  CBkText::SetStringLookup(old);
}

// ---- textmode

TEST(CaptionTextMode, BitsGiveTheStringFormat) {
  using namespace Gdiplus;
  // Wrapping is off unless 0x10 is set. 0x10 alone gives the line limit, 0x110 gives no-clip in
  // its place, and 0x100 without 0x10 changes nothing, so the result is still plain no-wrap.
  const INT kNoWrap = StringFormatFlagsNoWrap, kLineLimit = StringFormatFlagsLineLimit,
            kNoClip = StringFormatFlagsNoClip;
  // Several rows fix which bit wins when two compete. Centre beats far in both directions (0x03
  // and 0x0C), and the character ellipsis beats the word ellipsis (0x48000). Changing the order in
  // which the decoder tests its bits would break these rows.
  struct Case {
    UINT mode;
    StringAlignment align, line;
    StringTrimming trimming;
    HotkeyPrefix hotkey;
    INT flags;
  } cases[] = {
      {0x28, StringAlignmentNear, StringAlignmentFar, StringTrimmingNone, HotkeyPrefixShow,
       kNoWrap},
      {0x00, StringAlignmentNear, StringAlignmentNear, StringTrimmingNone, HotkeyPrefixShow,
       kNoWrap},
      {0x05, StringAlignmentCenter, StringAlignmentCenter, StringTrimmingNone, HotkeyPrefixShow,
       kNoWrap},
      {0x03, StringAlignmentCenter, StringAlignmentNear, StringTrimmingNone, HotkeyPrefixShow,
       kNoWrap},
      {0x02, StringAlignmentFar, StringAlignmentNear, StringTrimmingNone, HotkeyPrefixShow,
       kNoWrap},
      {0x0C, StringAlignmentNear, StringAlignmentCenter, StringTrimmingNone, HotkeyPrefixShow,
       kNoWrap},
      {0x4000, StringAlignmentNear, StringAlignmentNear, StringTrimmingEllipsisCharacter,
       HotkeyPrefixShow, kNoWrap},
      {0x8000, StringAlignmentNear, StringAlignmentNear, StringTrimmingEllipsisCharacter,
       HotkeyPrefixShow, kNoWrap},
      {0x40000, StringAlignmentNear, StringAlignmentNear, StringTrimmingEllipsisWord,
       HotkeyPrefixShow, kNoWrap},
      {0x48000, StringAlignmentNear, StringAlignmentNear, StringTrimmingEllipsisCharacter,
       HotkeyPrefixShow, kNoWrap},
      {0x800, StringAlignmentNear, StringAlignmentNear, StringTrimmingNone, HotkeyPrefixNone,
       kNoWrap},
      {0x10, StringAlignmentNear, StringAlignmentNear, StringTrimmingNone, HotkeyPrefixShow,
       kLineLimit},
      {0x110, StringAlignmentNear, StringAlignmentNear, StringTrimmingNone, HotkeyPrefixShow,
       kNoClip},
      {0x100, StringAlignmentNear, StringAlignmentNear, StringTrimmingNone, HotkeyPrefixShow,
       kNoWrap},
      {0x20, StringAlignmentNear, StringAlignmentNear, StringTrimmingNone, HotkeyPrefixShow,
       kNoWrap},
  };
  for (const Case& c : cases) {
    BkTextFormat f = DecodeTextMode(c.mode);
    EXPECT_EQ(c.align, f.align) << std::hex << c.mode;
    EXPECT_EQ(c.line, f.lineAlign) << std::hex << c.mode;
    EXPECT_EQ(c.trimming, f.trimming) << std::hex << c.mode;
    EXPECT_EQ(c.hotkey, f.hotkey) << std::hex << c.mode;
    EXPECT_EQ(c.flags, f.flags) << std::hex << c.mode;
  }
}

// ---- glyph states

TEST(CaptionGlyph, StateTables) {
  // checked, disabled, pressed, hovered -> visual-styles state
  struct Theme {
    // Disabled outranks pressed, and pressed outranks hovered, giving 4, 3, 2 and 1 for none of
    // them. A check adds 4 on top: checked, pressed and hovered together give 3 + 4 = 7.
    bool checked, disabled, pressed, hovered;
    int state;
  } themes[] = {
      {false, true, true, true, 4},   {false, true, false, false, 4},
      {false, false, true, true, 3},  {false, false, true, false, 3},
      {false, false, false, true, 2}, {false, false, false, false, 1},
      {true, true, false, true, 8},   {true, true, true, false, 8},
      {true, false, true, true, 7},   {true, false, false, true, 6},
      {true, false, false, false, 5},
  };
  for (const Theme& t : themes)
    EXPECT_EQ(t.state, CBkGlyphCaption::ThemeState(t.checked, t.disabled, t.pressed, t.hovered))
        << t.checked << t.disabled << t.pressed << t.hovered;

  // The strip has a single disabled picture, 4, whether checked or not. Otherwise hovering counts
  // 1 and a check counts 2, so both together select picture 3. There is no pressed input, unlike
  // in the table above.
  struct Picture {
    bool disabled, hovered, checked;
    int picture;
  } pictures[] = {{true, true, true, 4},   {true, false, false, 4}, {false, true, true, 3},
                  {false, true, false, 1}, {false, false, true, 2}, {false, false, false, 0}};
  for (const Picture& p : pictures)
    EXPECT_EQ(p.picture, CBkGlyphCaption::GlyphPicture(p.disabled, p.hovered, p.checked));

  // 0x800 is present with no argument set, and the arguments add their bits to it. The first one
  // adds 4, and the other four together raise the value to 0x1F00.
  EXPECT_EQ(0x800u, CBkGlyphCaption::FrameFlags(false, false, false, false, false));
  EXPECT_EQ(0x804u, CBkGlyphCaption::FrameFlags(true, false, false, false, false));
  EXPECT_EQ(0x800u | 0x400 | 0x100 | 0x200 | 0x1000,
            CBkGlyphCaption::FrameFlags(false, true, true, true, true));
}

// ---- attributes, reset, clone

TEST(CaptionAttributes, EachClassTakesItsOwnNamesOnly) {
  // A name counts as known when the call returns a non-negative HRESULT, whatever becomes of the
  // value: "class" naming a class that does not exist is still accepted. "check" belongs to the
  // check box alone, since the radio refuses it.
  struct Case {
    const char* tag;
    const char* name;
    const char* value;
    bool known;
  } cases[] = {
      {"text", "tooltip_when_over", "1", true},
      {"text", "x-margin", "3", false},
      {"text", "size", "3", false},
      {"text", "href", "x", false},
      {"text", "bogus", "1", false},
      {"button", "x-margin", "3", true},
      {"button", "y-margin", "4", true},
      {"button", "tooltip_when_over", "1", true},
      {"button", "size", "3", false},
      {"check", "size", "20", true},
      {"check", "spacing", "7", true},
      {"check", "check", "1", true},
      {"check", "href", "x", false},
      {"radio", "size", "20", true},
      {"radio", "spacing", "7", true},
      {"radio", "check", "1", false},
      {"link", "href", "http://x/", true},
      {"link", "size", "3", false},
      {"radiobox", "size", "3", false},
      {"radiobox", "pos", "0,0,10,10", true},
      {"text", "id", "7", true},
      {"check", "class", "nosuchclass", true},
  };
  // Creation by tag goes through the shared pool, so the creators must be registered before the
  // loop asks for the first control.
  captest::RegisterCaptionCreators();
  for (const Case& c : cases) {
    CBkWnd* w = CBkObjectPool::Instance().CreateByTag(c.tag);
    ASSERT_NE(nullptr, w) << c.tag;
    HRESULT hr = w->SetAttribute(c.name, c.value, 1);
    EXPECT_EQ(c.known, hr >= 0) << c.tag << " " << c.name;
    // A refusal has to be exactly E_FAIL; some other negative code is not enough.
    if (!c.known) {
      EXPECT_EQ(E_FAIL, hr) << c.tag << " " << c.name;
    }
    captest::GiveBack(w);
  }
}

TEST(CaptionAttributes, ValuesLandAndBadOnesLeaveDefaults) {
  CBkCheckBox check;
  EXPECT_EQ(13, check.GetGlyphSize());
  EXPECT_EQ(4, check.GetSpacing());
  check.SetAttribute("size", "abc", 1);  // not a number: 0
  EXPECT_EQ(0, check.GetGlyphSize());
  // Negative sizes are stored as given, without clamping, so code that uses the glyph size must
  // cope with zero and below.
  check.SetAttribute("size", "-5", 1);
  EXPECT_EQ(-5, check.GetGlyphSize());
  // A known name with a value it cannot take also reports E_FAIL, and the fields already set keep
  // their values.
  EXPECT_EQ(E_FAIL, check.SetAttribute("drawmode", "sideways", 1));
  EXPECT_EQ(4, check.GetSpacing());
  check.SetAttribute("check", "1", 1);
  EXPECT_TRUE(check.IsChecked());
  check.SetAttribute(nullptr, nullptr, 1);  // nothing to take, nothing broken

  CBkRadio radio;
  EXPECT_EQ(12, radio.GetGlyphSize());
  EXPECT_EQ(2, radio.GetSpacing());

  CBkButton button;
  button.SetAttribute("x-margin", "6", 1);
  button.SetAttribute("y-margin", "2", 1);
  EXPECT_EQ(6, button.Style().xMargin);
  EXPECT_EQ(2, button.Style().yMargin);

  CBkLink link;
  // The attribute arrives as UTF-8 and is kept as wide text: the bytes E4 B9 A6 become U+4E66.
  link.SetAttribute("href", "http://example.invalid/\xE4\xB9\xA6", 1);
  EXPECT_EQ(L"http://example.invalid/\x4E66", link.GetHref());
}

TEST(CaptionLifecycle, ResetGivesFreshDefaults) {
  CBkCheckBox check;
  CBkRadio radio;
  CBkLink link;
  // One loop over base pointers sends the same attributes to three classes. The link refuses
  // "size" and "spacing", and that result is deliberately not checked, because only the state
  // after Reset matters here.
  for (CBkText* t : std::vector<CBkText*>{&check, &radio, &link}) {
    t->SetText(L"caption");
    t->SetTextOption(9);
    t->SetAttribute("tooltip_when_over", "1", 1);
    t->SetAttribute("size", "30", 1);
    t->SetAttribute("spacing", "30", 1);
    // Setting the full mask means Reset has to clear the whole state word, not just the bits the
    // controls normally use.
    t->SetState(0xFFFFFFFF);
    t->Reset();
    EXPECT_STREQ(L"", t->GetText());
    EXPECT_EQ(0, t->GetTextOption());
    EXPECT_EQ(0, t->GetTooltipWhenOver());
    EXPECT_EQ(0u, t->GetState());
  }
  // Both glyph controls were given 30 and 30, so getting 13 and 4 back for one and 12 and 2 for
  // the other shows that Reset restores each class's own defaults and not a common pair.
  EXPECT_EQ(13, check.GetGlyphSize());
  EXPECT_EQ(4, check.GetSpacing());
  EXPECT_EQ(12, radio.GetGlyphSize());
  EXPECT_EQ(2, radio.GetSpacing());
  link.SetAttribute("href", "x", 1);
  link.Reset();
  EXPECT_TRUE(link.GetHref().empty());
}

TEST(CaptionLifecycle, CloneCarriesCaptionFieldsAndTarget) {
  COwner owner;
  CBkLink link;
  link.SetAttribute("id", "42", 1);
  link.SetAttribute("href", "http://example.invalid/", 1);
  link.SetAttribute("tooltip", "tip", 1);
  link.SetAttribute("tooltip_when_over", "1", 1);
  link.SetText(L"go");
  link.SetTextOption(3);
  link.SetNotify(&owner);
  RECT r{1, 2, 30, 40};
  link.SetRect(&r);
  // The dynamic cast proves that the copy is a real link and not a base object. The unique_ptr
  // then owns the clone, since cloning hands over an object the caller must delete.
  std::unique_ptr<CBkLink> copy(dynamic_cast<CBkLink*>(static_cast<CBkWnd*>(link.Clone())));
  ASSERT_TRUE(copy);
  EXPECT_NE(link.GetKey(), copy->GetKey());
  EXPECT_EQ(42, copy->GetID());
  EXPECT_STREQ(L"go", copy->GetText());
  EXPECT_EQ(3, copy->GetTextOption());
  EXPECT_EQ(1, copy->GetTooltipWhenOver());
  EXPECT_EQ(L"http://example.invalid/", copy->GetHref());
  EXPECT_EQ(L"tip", copy->GetToolTipText());
  EXPECT_EQ(&owner, copy->GetOwner());
  // The rectangle is not carried over although the original had one. A clone must therefore be
  // laid out before its position or size means anything.
  EXPECT_TRUE(::IsRectEmpty(&copy->Rect()));
  EXPECT_TRUE(copy->GetEffects());

  CBkCheckBox check;
  check.SetAttribute("size", "21", 1);
  check.SetAttribute("spacing", "8", 1);
  check.SetCheck(TRUE);
  std::unique_ptr<CBkCheckBox> c2(dynamic_cast<CBkCheckBox*>(static_cast<CBkWnd*>(check.Clone())));
  ASSERT_TRUE(c2);
  EXPECT_EQ(21, c2->GetGlyphSize());
  EXPECT_EQ(8, c2->GetSpacing());
  EXPECT_TRUE(c2->IsChecked());
  for (CBkWnd* w : std::vector<CBkWnd*>{new CBkText, new CBkButton, new CBkRadio}) {
    std::unique_ptr<CBkWnd> original(w);
    std::unique_ptr<CBkWnd> clone(static_cast<CBkWnd*>(w->Clone()));
    ASSERT_TRUE(clone);
    EXPECT_STREQ(w->GetClass(), clone->GetClass());
  }
  CBkRadioBox box;
  // A radio box refuses to be cloned and returns null, so code that clones controls has to check
  // the result.
  EXPECT_EQ(nullptr, box.Clone());
}

// ---- sizes from the caption

SIZE Laid(CBkWnd& w, const char* pos) {
  // How many values "pos" holds decides the size. Two give only the corner and the caption sets
  // the size, four fix the size, and three fall back to the offered 400 x 300. The offer below is
  // much larger than the captions, so the cases cannot be confused.
  w.SetAttribute("pos", pos, 1);
  WINDOWPOS wp{nullptr, nullptr, 10, 20, 400, 300, 0};
  w.Move(&wp);
  return SIZE{w.Rect().right - w.Rect().left, w.Rect().bottom - w.Rect().top};
}

TEST(CaptionSize, TopLeftOnlyFollowsTheCaption) {
  CBkText text;
  text.SetText(L"Measure me");
  text.Style().xMargin = 3;
  text.Style().yMargin = 2;
  RECT m{};
  // Measuring works before any layout, while the control's rectangle is still empty. The width and
  // height taken here are the reference for the laid-out sizes below.
  ASSERT_EQ(1, text.MeasureText(&m));
  LONG w = m.right - m.left, h = m.bottom - m.top;
  EXPECT_GT(w, 20);
  EXPECT_GT(h, 5);
  SIZE s = Laid(text, "10,20");
  EXPECT_EQ(2 * 3 + w, s.cx);
  EXPECT_EQ(2 * 2 + h, s.cy);
  // The measured box sits at the control's corner.
  text.MeasureText(&m);
  EXPECT_EQ(10, m.left);
  EXPECT_EQ(20, m.top);

  CBkCheckBox check;
  check.SetText(L"Measure me");
  check.Style().xMargin = 3;
  check.Style().yMargin = 2;
  SIZE cs = Laid(check, "10,20");
  // The check box is 26 wider than the same plain text, more than its glyph and spacing together
  // (13 + 4 = 17). The radio's 14 below is exactly 12 + 2. The same two amounts are the full
  // widths of the controls without a caption.
  EXPECT_EQ(s.cx + 26, cs.cx);
  // The height is the larger of the glyph and the caption with its margins, so a tall font is not
  // cut down to 13 and a small one cannot cut the glyph.
  EXPECT_EQ(std::max<LONG>(s.cy, 13), cs.cy);
  CBkRadio radio;
  radio.SetText(L"Measure me");
  radio.Style().xMargin = 3;
  radio.Style().yMargin = 2;
  EXPECT_EQ(s.cx + 14, Laid(radio, "10,20").cx);

  // An empty caption: the glyph alone sets the height.
  CBkCheckBox bare;
  SIZE b = Laid(bare, "0,0");
  EXPECT_EQ(26, b.cx);
  EXPECT_EQ(13, b.cy);
  CBkRadio bareRadio;
  b = Laid(bareRadio, "0,0");
  EXPECT_EQ(14, b.cx);
  EXPECT_EQ(12, b.cy);

  // A laid-out size stays whatever the caption.
  CBkCheckBox fixed;
  fixed.SetText(L"Measure me");
  SIZE f = Laid(fixed, "0,0,50,18");
  EXPECT_EQ(50, f.cx);
  EXPECT_EQ(18, f.cy);
  CBkText three;
  three.SetText(L"x");
  SIZE t3 = Laid(three, "0,0,50");
  EXPECT_EQ(400, t3.cx);  // three values: the offered size
}

// Captions measured together give what the widest of them gives measured alone, whatever they
// hold (blanks at either end, wide characters, breaks, tabs, hot-key marks, nothing) and in a
// mix of formats; every first few of them as well.
TEST(CaptionSize, TheWidestOfManyIsTheWidestMeasuredAlone) {
  // Later lines refer to these entries by index: the format table, the narrow "i" at 9 and the
  // empty caption at 8. Inserting or moving an entry means adjusting those numbers.
  const wchar_t* const texts[] = {L"Short",
                                  L"A rather longer caption",
                                  L"trailing blanks   ",
                                  L"   leading blanks",
                                  L"\u7b2c\u5341\u4e8c\u7ae0 \u5c71\u96e8\u6b32\u6765",
                                  L"W&ide &&marks",
                                  L"two\nlines, the second one longer",
                                  L"tab\tstop",
                                  L"",
                                  L"i",
                                  L"WWWWWWWWWWWWWWWWWWWWWWWW",
                                  L"mm mm"};
  struct Format {
    size_t index;
    UINT textmode;
  };
  // Centred, hot-key marks as text, far aligned.
  const Format formats[] = {{1, 0x1 | 0x800}, {5, 0x800}, {4, 0x1}, {11, 0x2}};
  std::vector<std::unique_ptr<CBkText>> made;
  for (const wchar_t* t : texts) {
    made.push_back(std::make_unique<CBkText>());
    made.back()->SetText(t);
  }
  for (const Format& f : formats) made[f.index]->Style().textmode = f.textmode;
  // The reference value: one control measured through MeasureText. MeasureWidest has to agree with
  // it to the pixel, whatever shortcut it takes for a group.
  auto alone = [](CBkText* text) {
    RECT m{};
    text->MeasureText(&m);
    return static_cast<int>(m.right - m.left);
  };
  // A single measuring object serves all the calls below, so anything it keeps from one group must
  // not leak into the width of the next.
  CCaptionMeasure measure;
  std::vector<CBkText*> first;
  int widest = 0;
  CBkText* narrow = made[9].get();
  for (auto& text : made) {
    EXPECT_EQ(alone(text.get()), CBkText::MeasureWidest({text.get()}, measure))
        << text->Caption().size();
    // Behind and before a narrow line of the same format.
    const UINT own = narrow->Style().textmode;
    // The narrow line borrows the other text's format so that the pair can be measured as one
    // group. Its own format is put back afterwards, because it is itself one of the texts and is
    // measured again in the growing list.
    narrow->Style().textmode = text->Style().textmode;
    const int pair = std::max(alone(text.get()), alone(narrow));
    // Both orders are tried because the result must not depend on whether the wide line comes
    // first or last.
    EXPECT_EQ(pair, CBkText::MeasureWidest({narrow, text.get()}, measure)) << first.size();
    EXPECT_EQ(pair, CBkText::MeasureWidest({text.get(), narrow}, measure)) << first.size();
    narrow->Style().textmode = own;
    first.push_back(text.get());
    widest = std::max(widest, alone(text.get()));
    EXPECT_EQ(widest, CBkText::MeasureWidest(first, measure)) << first.size();
  }
  // Guards the comparisons above: had measuring failed and given 0 throughout, they would all have
  // agreed.
  EXPECT_GT(widest, 100);
  EXPECT_EQ(0, CBkText::MeasureWidest({}, measure));
  // Null entries are skipped, and an empty caption counts as width 0.
  EXPECT_EQ(0, CBkText::MeasureWidest({nullptr, made[8].get()}, measure));
}

TEST(CaptionSize, TextOptionAndTextRecomputeTheRectangle) {
  CBkDiv div;
  RECT r{0, 0, 300, 100};
  div.SetRect(&r);
  auto* text = new CBkText;
  div.AppendChild(text);
  // The text is already in a parent that has a rectangle, so each SetText below can lay it out
  // again at once, without a call to Move. With only a corner given, the width follows the new
  // caption.
  text->SetAttribute("pos", "5,5", 0);
  text->SetText(L"short");
  LONG narrow = text->Rect().right - text->Rect().left;
  text->SetText(L"a much longer caption than before");
  EXPECT_GT(text->Rect().right - text->Rect().left, narrow);
  text->SetText(nullptr);  // ignored
  EXPECT_STREQ(L"a much longer caption than before", text->GetText());
  div.Release();
}

// ---- tool-tip rules

TEST(CaptionToolTip, WhenOverOnlyWhileTheCaptionOverflows) {
  // "should" depends on the option and the width alone: with the option on, the caption must be
  // wider than the control, and a width of 0 counts as not laid out, hence no tip. "has" also
  // needs a tip text, so width 5 with an empty tip gives 1 and 0.
  struct Case {
    int whenOver;
    int width;
    const wchar_t* tip;
    int should, has;
  } cases[] = {
      {0, 0, L"t", 1, 1}, {0, 500, L"", 1, 0},  {1, 0, L"t", 0, 0},
      {1, 5, L"t", 1, 1}, {1, 500, L"t", 0, 0}, {1, 5, L"", 1, 0},
  };
  for (const Case& c : cases) {
    CBkText t;
    t.SetText(L"a caption wider than five pixels");
    t.SetAttribute("tooltip_when_over", c.whenOver ? "1" : "0", 1);
    RECT r{0, 0, c.width, 20};
    t.SetRect(&r);
    CBkWnd::SetToolTipText(&t, c.tip);  // no tool-tip window: the text is not stored
    std::string utf8;
    for (const wchar_t* p = c.tip; *p; ++p) utf8 += static_cast<char>(*p);
    // The attribute is what stores the tip that HasToolTip looks at. Copying character by
    // character is enough because the tips in the table are plain ASCII.
    t.SetAttribute("tooltip", utf8.c_str(), 1);
    EXPECT_EQ(c.should, t.ShouldShowToolTip()) << c.whenOver << " " << c.width;
    EXPECT_EQ(c.has, t.HasToolTip()) << c.whenOver << " " << c.width;
  }
}

// ---- clicks and keys

struct Heard {
  // The part of a notification that the input tests compare. The sender is left out, so tests that
  // care about it look at the record itself.
  UINT code;
  int x, y;
  intptr_t data;
};

std::vector<Heard> Codes(const COwner& o) {
  std::vector<Heard> out;
  for (const BkNotifyRecord& r : o.records) out.push_back({r.code, r.x, r.y, r.data});
  return out;
}

// Comparing two vectors of Heard, as EXPECT_EQ does below, needs this operator; the one after it
// lets a failure print codes and positions in place of raw bytes.
bool operator==(const Heard& a, const Heard& b) {
  return a.code == b.code && a.x == b.x && a.y == b.y && a.data == b.data;
}
std::ostream& operator<<(std::ostream& os, const Heard& h) {
  // The code is printed in hex to match the message constants, then the stream goes back to
  // decimal for the coordinates and stays decimal for whatever follows.
  return os << std::hex << "{" << h.code << std::dec << " " << h.x << "," << h.y << " " << h.data
            << "}";
}

TEST(CaptionInput, CheckBoxToggles) {
  COwner owner;
  CBkCheckBox check;
  check.SetNotify(&owner);
  // The data of a check change holds the old state in the low word and the new one in the high
  // word. The first click goes from 0 to 1 and sends 0x10000; the second goes from 1 to 0 and
  // sends 1. The third release passes 0 as its last argument, so it toggles back to checked
  // without a record.
  check.OnLButtonDown(0, 3, 4);
  EXPECT_EQ(0, check.OnLButtonUp(0, 3, 4, 1));
  EXPECT_TRUE(check.IsChecked());
  EXPECT_FALSE(check.GetState() & BKS_PRESSED);
  check.OnLButtonUp(0, 5, 6, 1);
  check.OnLButtonUp(0, 5, 6, 0);  // not reported, still toggled
  EXPECT_TRUE(check.IsChecked());
  EXPECT_EQ((std::vector<Heard>{{BKN_CHECK_CHANGED, 3, 4, 0x10000}, {BKN_CHECK_CHANGED, 5, 6, 1}}),
            Codes(owner));

  owner.records.clear();
  // Space toggles only while the control has the focus, so the key checks below depend on the
  // earlier button press.
  ASSERT_TRUE(check.HasFocus());  // the press took it
  EXPECT_EQ(1, check.OnKeyDown(VK_SPACE, 1, 0));
  EXPECT_FALSE(check.IsChecked());
  EXPECT_EQ(0, check.OnKeyDown(VK_RETURN, 1, 0));
  check.SetAttribute("space", "0", 0);
  EXPECT_EQ(0, check.OnKeyDown(VK_SPACE, 1, 0));
  EXPECT_FALSE(check.IsChecked());
  // Space is switched on again before the focus is dropped, so that the missing focus is the only
  // reason left for the key not to toggle. A key that is not used is reported as an ordinary
  // key-down and returns 0.
  check.SetAttribute("space", "1", 0);
  check.KillFocus();
  EXPECT_EQ(0, check.OnKeyDown(VK_SPACE, 1, 0));
  EXPECT_EQ((std::vector<Heard>{{BKN_CHECK_CHANGED, 0, 0, 1},
                                {BKN_KEYDOWN, 0, 0, 0},
                                {BKN_KEYDOWN, 0, 0, 0},
                                {BKN_KEYDOWN, 0, 0, 0}}),
            Codes(owner));
}

TEST(CaptionInput, ButtonClicksAndAcceptsEnter) {
  COwner owner;
  CBkButton button;
  button.SetNotify(&owner);
  button.OnLButtonDown(0, 7, 8);
  EXPECT_EQ(0, button.OnLButtonUp(0, 7, 8, 1));
  EXPECT_FALSE(button.GetState() & BKS_PRESSED);
  button.OnLButtonUp(0, 7, 8, 0);                   // the release after a drop: no click
  EXPECT_EQ(0, button.OnKeyDown(VK_RETURN, 1, 0));  // not the accept control
  // Being the accept control turns Enter into a click: the owner hears WM_LBUTTONUP at 0,0 and no
  // key-down, and the call returns 1. Before this line the same key is only reported as a key.
  button.SetAccept(1);
  button.KillFocus();
  EXPECT_EQ(1, button.OnKeyDown(VK_RETURN, 1, 0));  // focus not needed
  EXPECT_EQ(0, button.OnKeyDown('A', 1, 0));
  EXPECT_EQ(0, button.OnKeyUp('A', 1, 0));
  button.OnRButtonUp(0, 2, 3, 1);
  EXPECT_EQ((std::vector<Heard>{{WM_LBUTTONUP, 7, 8, 0},
                                {BKN_KEYDOWN, 0, 0, 0},
                                {WM_LBUTTONUP, 0, 0, 0},
                                {BKN_KEYDOWN, 0, 0, 0},
                                {BKN_KEYUP, 0, 0, 0},
                                {WM_RBUTTONUP, 2, 3, 0}}),
            Codes(owner));
}

// A radio only asks to be selected, and its owner must call SetCheck. The data of its click is its
// id, 31 here. Space sends the same click at 0,0 while unchecked. Once checked, both click and
// Space stay silent, so the last record comes from Tab.
TEST(CaptionInput, RadioReportsOnlyWhileUnchecked) {
  COwner owner;
  CBkRadio radio;
  radio.SetID(31);
  radio.SetNotify(&owner);
  radio.OnLButtonDown(0, 1, 1);
  radio.OnLButtonUp(0, 1, 1, 1);
  EXPECT_FALSE(radio.IsChecked());  // a radio does not check itself
  EXPECT_FALSE(radio.GetState() & BKS_PRESSED);
  EXPECT_EQ(0, radio.OnKeyDown(VK_SPACE, 1, 0));
  radio.SetCheck(TRUE);
  radio.OnLButtonUp(0, 1, 1, 1);
  EXPECT_EQ(0, radio.OnKeyDown(VK_SPACE, 1, 0));
  EXPECT_EQ(0, radio.OnKeyDown(VK_TAB, 1, 0));
  EXPECT_EQ((std::vector<Heard>{
                {WM_LBUTTONUP, 1, 1, 31}, {WM_LBUTTONUP, 0, 0, 31}, {BKN_KEYDOWN, 0, 0, 0}}),
            Codes(owner));
}

// The opener is a plain function without a context argument, so what it receives has to go into a
// global, which the test clears before use.
std::vector<std::wstring> g_opened;
void RecordOpen(const wchar_t* href) { g_opened.push_back(href); }

TEST(CaptionInput, LinkOpensThroughTheShellSeam) {
  auto old = CBkLink::SetOpener(RecordOpen);
  g_opened.clear();
  COwner owner;
  CBkLink link;
  link.SetNotify(&owner);
  link.OnLButtonDown(0, 4, 4);
  link.OnLButtonUp(0, 4, 4, 1);  // empty href: reported, nothing opened
  EXPECT_FALSE(link.GetState() & BKS_PRESSED);
  link.SetAttribute("href", "http://example.invalid/a", 0);
  link.OnLButtonUp(0, 5, 5, 1);
  link.OnLButtonUp(0, 5, 5, 0);  // the release after a drop opens nothing
  // Enter does not follow the link; it is reported as a key only. That leaves one opened address
  // from four inputs.
  link.OnKeyDown(VK_RETURN, 1, 0);
  EXPECT_EQ((std::vector<std::wstring>{L"http://example.invalid/a"}), g_opened);
  EXPECT_EQ((std::vector<Heard>{
                {WM_LBUTTONUP, 4, 4, 0}, {WM_LBUTTONUP, 5, 5, 0}, {BKN_KEYDOWN, 0, 0, 0}}),
            Codes(owner));
  CBkLink::SetOpener(old);
}

TEST(CaptionInput, PlainTextSendsNoClick) {
  COwner owner;
  CBkText text;
  text.SetNotify(&owner);
  // A plain text still goes through press and release, and the release clears the pressed bit, but
  // no left click is sent. A right click is sent, and only when the last argument is 1.
  text.OnLButtonDown(0, 1, 1);
  text.OnLButtonUp(0, 1, 1, 1);
  EXPECT_FALSE(text.GetState() & BKS_PRESSED);
  text.OnRButtonUp(0, 9, 9, 1);
  text.OnRButtonUp(0, 9, 9, 0);
  EXPECT_EQ((std::vector<Heard>{{WM_RBUTTONUP, 9, 9, 0}}), Codes(owner));
}

// ---- radio box

TEST(CaptionRadioBox, HoldsRadiosOnlyAndKeepsOneChecked) {
  int givenBack = captest::ProbesGivenBack();
  CBkWnd* w = LoadLayout(
      "<radiobox id=\"5\" pos=\"0,0,200,100\">"
      "<radio id=\"11\" pos=\"0,0,100,20\">one</radio>"
      "<probe>not a radio</probe>"
      "<radio id=\"12\" pos=\"0,20,100,40\">two</radio>"
      "<nosuchtag/>"
      "<radio id=\"13\" pos=\"0,40,100,60\">three</radio>"
      "</radiobox>");
  auto* box = dynamic_cast<CBkRadioBox*>(w);
  ASSERT_NE(nullptr, box);
  // Five elements lead to three children: the probe is refused and the unknown tag creates
  // nothing. Neither leaves a gap, so index 1 is the radio with id 12.
  EXPECT_EQ(3, box->GetChildCount());
  EXPECT_EQ(givenBack + 1, captest::ProbesGivenBack());  // back to its creator, not dropped
  CBkRadio* second = box->RadioAt(1);
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(12, second->GetID());
  EXPECT_EQ(box->GetKey(), second->GetParentKey());
  EXPECT_EQ(static_cast<INotify*>(box), second->GetOwner());

  COwner owner;
  box->SetNotify(&owner);
  // The radio reports to the box, which is its owner. The box checks that radio, unchecks the
  // previous one and passes the record on with itself as the sender. The radio's id stays in the
  // data, so the outer owner can tell which was chosen.
  second->OnLButtonUp(0, 10, 30, 1);
  ASSERT_EQ(1u, owner.records.size());
  EXPECT_EQ(WM_LBUTTONUP, owner.records[0].code);
  EXPECT_EQ(12, owner.records[0].data);
  EXPECT_EQ(static_cast<IBkWnd*>(box), owner.records[0].sender);
  EXPECT_EQ(10, owner.records[0].x);
  IBkRadiobox* rb = box->Radiobox();
  EXPECT_EQ(1, rb->GetCheck());
  second->OnLButtonUp(0, 10, 30, 1);  // already checked: nothing
  second->OnKeyDown('Q', 1, 0);       // 256 goes no further
  EXPECT_EQ(1u, owner.records.size());
  box->RadioAt(2)->OnLButtonUp(0, 10, 50, 1);
  EXPECT_EQ(2, rb->GetCheck());
  EXPECT_FALSE(second->IsChecked());

  rb->SetCheck(0);
  EXPECT_EQ(0, rb->GetCheck());
  EXPECT_EQ(2u, owner.records.size());  // SetCheck sends nothing
  // An index past the end clears the selection, as -1 does; it neither keeps the old choice nor
  // picks the last radio.
  rb->SetCheck(5);
  EXPECT_EQ(-1, rb->GetCheck());
  rb->SetCheck(-1);
  EXPECT_EQ(-1, rb->GetCheck());
  // A click from elsewhere changes nothing.
  rb->SetCheck(1);
  CBkRadio stranger;
  // The sender decides whether the box reacts: this record has the right code but comes from a
  // radio that is not its child, so the selection stays at 1.
  BkNotifyRecord foreign{WM_LBUTTONUP, 0, 0, &stranger, 0, 0};
  EXPECT_EQ(1, box->OnNotify(&foreign));
  EXPECT_EQ(1, rb->GetCheck());
  // The control's own SetCheck stays the checked bit.
  static_cast<IBkWnd*>(box)->SetCheck(TRUE);
  EXPECT_TRUE(box->IsChecked());
  EXPECT_EQ(1, rb->GetCheck());
  captest::GiveBack(box);
}

TEST(CaptionRadioBox, ReloadGivesTheOldRadiosBack) {
  CBkWnd* w = LoadLayout("<radiobox><radio/><radio/></radiobox>");
  auto* box = dynamic_cast<CBkRadioBox*>(w);
  ASSERT_NE(nullptr, box);
  // These pointers are kept to compare identity. After the reload both objects have gone back to
  // the pool, and the new layout may be using one of them.
  CBkWnd* first = box->GetChildAt(0);
  CBkWnd* second = box->GetChildAt(1);
  Glint::TinyXml doc;
  ASSERT_TRUE(doc.Parse("<radiobox><radio id=\"1\"/></radiobox>"));
  // Loading into a box that already has children replaces them and does not append, so one radio
  // remains out of two plus one.
  box->Load(doc.RootElement());
  ASSERT_EQ(1, box->GetChildCount());
  // The old radios went back to the pool: the new one reuses the last given back, the next
  // request the other.
  EXPECT_EQ(second, box->GetChildAt(0));
  EXPECT_EQ(1, box->GetChildAt(0)->GetID());
  CBkWnd* reused = CBkObjectPool::Instance().CreateByTag("radio");
  // Rests on the order of giving back: the first radio, then the second, with the pool handing out
  // the latest first. If the box returned its children in reverse, this check and the one on the
  // reloaded child would swap.
  EXPECT_EQ(first, reused);
  captest::GiveBack(reused);
  captest::GiveBack(box);
}

}  // namespace
