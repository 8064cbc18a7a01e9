// Layout in the semantics the views measure with, and the engine's three templates.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "TextLineRule.h"
#include "TextPageLineRule.h"

using pvtest::W;

namespace {

// One element of a page and the box it must get.
struct BoxCase {
  // Label of the case, streamed into each check so a failure names the row that broke.
  const wchar_t* what;
  // Put inside a body with margin 0, so offsets count from the window's corner unless a padded or
  // positioned ancestor shifts them.
  const wchar_t* body;  // markup of the body
  const wchar_t* id;
  // Left and top count from the offset parent, not from the window; width and height include the
  // padding.
  int left, top, width, height;
};

// The markup states 19px for size 14 and 16px for size 12, while the expected heights use these
// constants. The rows hold only while the rule returns the same figures, so a change to the rule
// means changing the markup too.
const int kLine14 = TextLineHeightForFontSize(14);
const int kLine12 = TextLineHeightForFontSize(12);

TEST(LayoutTest, BoxesFollowTheQuirksRules) {
  // A block without a width fills the 500 px window. With 19 px lines, the row with padding 5 and
  // one line expects 5 + 19 + 5 = 29, because the stated 10 is only a minimum. In the margin row y
  // starts at 7 + 5 + 2 = 14. In the nested absolute row x is at 5,6 and not 45,36, since its
  // offset parent is the outer absolute box.
  const BoxCase cases[] = {
      {L"blocks stack in document order", L"<div style='height:30px'></div><div id='x' style='height:20px'></div>",
       L"x", 0, 30, 500, 20},
      {L"width and height include the padding",
       L"<div id='x' style='width:630px;height:1024px;padding:40px 65px 0 65px'></div>", L"x", 0, 0, 630, 1024},
      {L"a child starts inside the padding",
       L"<div style='width:630px;padding:40px 65px 0 65px'><div id='x' style='width:630px;height:950px'></div></div>",
       L"x", 65, 40, 630, 950},
      {L"a height is a minimum that grows",
       L"<div id='x' style='height:10px;font-size:14px;line-height:19px'>a<br>b<br>c</div>", L"x", 0, 0, 500, 3 * kLine14},
      {L"the growth counts the padding",
       L"<div id='x' style='height:10px;padding:5px;font-size:14px;line-height:19px'>a</div>", L"x", 0, 0, 500, 10 + kLine14},
      {L"overflow hidden keeps the height",
       L"<div id='x' style='height:10px;overflow:hidden;font-size:14px;line-height:19px'>a<br>b<br>c</div>", L"x", 0, 0, 500, 10},
      {L"an empty block is 0 high", L"<div id='x'></div>", L"x", 0, 0, 500, 0},
      {L"n breaks make n lines", L"<div id='x' style='font-size:12px;line-height:16px'><br><br><br><br></div>", L"x", 0, 0, 500,
       4 * kLine12},
      {L"a trailing break adds no line", L"<div id='x' style='font-size:14px;line-height:19px'>text<br></div>", L"x", 0, 0, 500,
       kLine14},
      {L"margins move the box", L"<div id='x' style='margin:7px 3px 2px 9px;height:5px'></div><div id='y'></div>",
       L"y", 0, 14, 500, 0},
      {L"absolute boxes take no room",
       L"<div id='p' style='position:absolute;left:40px;top:30px;width:100px;height:50px'></div><div id='x' style='height:5px'></div>",
       L"x", 0, 0, 500, 5},
      {L"absolute boxes sit at left and top",
       L"<div style='position:absolute;left:40px;top:30px;width:100px;height:50px'><div id='x' style='position:absolute;left:5px;top:6px;width:10px;height:10px'></div></div>",
       L"x", 5, 6, 10, 10},
      {L"display none has no box", L"<div id='x' style='display:none;height:40px'></div>", L"x", 0, 0, 0, 0},
      {L"a line is as tall as its stated line height", L"<div id='x' style='font-size:20px;line-height:27px'>x</div>",
       L"x", 0, 0, 500, 27},
      {L"the tallest stated line height on a line wins",
       L"<div id='x' style='font-size:14px;line-height:19px'>a<span style='line-height:40px'>b</span></div>", L"x", 0, 0,
       500, 40},
      {L"a child inherits the stated line height",
       L"<div style='font-size:14px;line-height:30px'><div id='x' style='font-size:20px'>x</div></div>", L"x", 0, 0, 500,
       30},
      {L"a line height the layer cannot read keeps the inherited one",
       L"<div style='line-height:22px'><div id='x' style='line-height:auto'>x</div></div>", L"x", 0, 0, 500, 22},
  };
  for (const auto& c : cases) {
    // A new view for each row, so no layout or style is carried over from the row before.
    pvtest::ViewWindow view(500, 400);
    std::wstring html = std::wstring(L"<body style='margin:0'>") + c.body + L"</body>";
    // A failed ASSERT returns from the whole test, so the rows after it do not run; the EXPECT
    // checks below let the remaining rows go on.
    ASSERT_TRUE(view.LoadHtml(html)) << c.what;
    auto e = view.Id(c.id);
    ASSERT_TRUE(e) << c.what;
    EXPECT_EQ(e->GetOffsetLeft(), c.left) << c.what;
    EXPECT_EQ(e->GetOffsetTop(), c.top) << c.what;
    EXPECT_EQ(e->GetOffsetWidth(), c.width) << c.what;
    EXPECT_EQ(e->GetOffsetHeight(), c.height) << c.what;
  }
}

TEST(LayoutTest, WithoutAStatedLineHeightALineIsAsTallAsItsFont) {
  const struct {
    const wchar_t* what;
    // Anything stated here reaches the div by inheritance, which the last row relies on.
    const wchar_t* body;  // style of the body
    const wchar_t* div;   // style of the measured div
    const wchar_t* face;  // the face they resolve to
    int size;
  } cases[] = {
      {L"a stated face", L"margin:0", L"font-family:\x5FAE\x8F6F\x96C5\x9ED1;font-size:14px",
       L"\x5FAE\x8F6F\x96C5\x9ED1", 14},
      {L"no face: the layer's default", L"margin:0", L"font-size:20px", L"\x5B8B\x4F53", 20},
      {L"normal undoes an inherited one", L"margin:0;line-height:50px",
       L"font-size:14px;line-height:normal", L"\x5B8B\x4F53", 14},
  };
  for (const auto& c : cases) {
    pvtest::ViewWindow view(500, 400);
    const std::wstring html = std::wstring(L"<body style='") + c.body + L"'><div id='x' style='" +
                              c.div + L"'>a<br>b</div></body>";
    ASSERT_TRUE(view.LoadHtml(html)) << c.what;
    // The div holds two lines, hence the factor 2. In the last row an inherited line height that
    // was not undone would give 2 * 50 = 100 instead.
    EXPECT_EQ(view.Id(L"x")->GetOffsetHeight(), 2 * pvtest::NormalLineHeight(c.face, c.size))
        << c.what;
  }
}

// Lines break by the rule the host gives the view, and by none without one: what does not fit
// hangs past the line's end only when the rule says so, and no more of it than the rule allows.
// A new rule lays the page out again.
TEST(LayoutTest, TheHostsLineRuleDecidesWhatHangs) {
  // A rule unlike the engine's: one character may hang, and at most one of it. It is declared
  // ahead of the view and so outlives the view that is handed its address.
  struct OneHangingX : pv::ILineRule {
    bool Hangs(wchar_t ch) const override { return ch == L'x'; }
    int MaxHanging() const override { return 1; }
  } oneX;
  pvtest::ViewWindow view(500, 400);
  ASSERT_TRUE(view.LoadHtml(L"<body style='margin:0'><div id='x' style='width:200px'></div></body>"));
  pv::ElementPtr line = view.Id(L"x");
  // The loop below and the expected heights count in units of kLine14, so the line has to be set
  // in size 14 before anything is measured.
  pvtest::StateTextFont(line->Style(), 14);
  std::wstring full;  // as many ideographs as fit on the line
  // Each pass adds one character to full and tries the line with one more. The loop ends when that
  // extra one wraps, so full is the longest text that still fits. If each were 14 px wide, 14
  // would take 196 of the 200 px and the fifteenth would wrap. No rule has been set yet at this
  // point.
  do {
    full += L'\x4E00';
    line->SetInnerText((full + L'\x4E00').c_str());
  } while (line->GetOffsetHeight() == kLine14);
  const struct {
    const wchar_t* what;
    // Null takes the rule away, so nothing may hang.
    const pv::ILineRule* rule;
    const wchar_t* tail;  // after the full line
    int lines;
  } cases[] = {
      {L"the engine's rule: two marks hang", &TextPageLineRule(), L"\xFF01\xFF01", 1},
      {L"the engine's rule: the fourth mark starts a line", &TextPageLineRule(),
       L"\xFF01\xFF01\xFF01\xFF01", 2},
      {L"no rule: a mark starts a line", nullptr, L"\xFF01", 2},
      {L"the host's own rule: its character hangs", &oneX, L"x", 1},
      {L"the host's own rule: no more than it allows", &oneX, L"xx", 2},
      {L"the host's own rule: the engine's marks do not hang", &oneX, L"\xFF01", 2},
  };
  for (const auto& c : cases) {
    // The text goes in while the rule of the row before is still set, and the new rule follows.
    // The height read next must therefore reflect a rule that arrived after the text.
    line->SetInnerText((full + c.tail).c_str());
    view.View().SetLineRule(c.rule);
    // For the tail "xx" the first x may hang, but the second exceeds MaxHanging of 1 and starts a
    // line, so two lines are expected.
    EXPECT_EQ(c.lines * kLine14, line->GetOffsetHeight()) << c.what;
  }
}

TEST(LayoutTest, OffsetParentIsThePositionedAncestorElseTheBody) {
  pvtest::ViewWindow view(500, 400);
  ASSERT_TRUE(view.LoadHtml(
      L"<body style='margin:0'><div id='outer' style='padding:10px'><div id='pos' style='position:absolute;left:50px;top:60px;padding:4px'>"
      L"<div id='in'>x</div></div><div id='plain'>y</div></div></body>"));
  auto body = view.Doc().GetBody();
  // The padded outer div is not positioned, so it is passed over as offset parent; its padding
  // still shows up in the 10 px offset.
  EXPECT_EQ(view.Id(L"plain")->GetOffsetParent(), body);
  EXPECT_EQ(view.Id(L"plain")->GetOffsetLeft(), 10);
  EXPECT_EQ(view.Id(L"in")->GetOffsetParent(), view.Id(L"pos"));
  EXPECT_EQ(view.Id(L"in")->GetOffsetLeft(), 4);
  EXPECT_EQ(view.Id(L"in")->GetOffsetTop(), 4);
  EXPECT_EQ(view.Id(L"pos")->GetOffsetLeft(), 50);  // from the body, not the padded parent
  // The chain of offset parents ends at the body, so code that walks it has to expect null.
  EXPECT_FALSE(body->GetOffsetParent());
}

TEST(LayoutTest, MeasuringByBreaksGrowsTheElementLineByLine) {
  // The views' loop: height 0, one more <br> until the element reaches the old height.
  pvtest::ViewWindow view(800, 600);
  ASSERT_TRUE(view.LoadHtml(L"<body style='margin:0;font-size:14px;line-height:19px'><div id='r' style='width:630px;HEIGHT:950px;'></div></body>"));
  auto r = view.Id(L"r");
  int h0 = r->GetOffsetHeight();
  ASSERT_EQ(h0, 950);
  // The stated height is a minimum. Left at 950, the first pass would already measure 950 and the
  // loop would stop with an area of 0.
  r->Style().SetPixelHeight(0);
  std::wstring markup;
  int area = 0, measured = 0, lineHeight = 0;
  do {
    // Keeps the height from the pass before, so that area ends as the last height still below h0.
    area = measured;
    markup += L"<br>";
    r->SetInnerHTML(markup.c_str());
    measured = r->GetOffsetHeight();
    // The first pass holds a single break, so its height is the height of one line.
    if (!lineHeight) lineHeight = measured;
  } while (measured < h0);
  EXPECT_EQ(lineHeight, kLine14);
  // The loop stops on reaching 950, so an exact multiple loses one line. With 19 px lines, 50
  // breaks make exactly 950 and area stays at 49 * 19 = 931; with 20 px lines it would be 47 * 20
  // = 940.
  EXPECT_EQ(area, (950 / kLine14 - (950 % kLine14 == 0 ? 1 : 0)) * kLine14);
}

class TemplateTest : public ::testing::Test {
 protected:
  // True means that the load completed, not that the page was found: a missing file also gives
  // true, and GetLoadResult tells the two apart.
  bool Open(const wchar_t* name) { return view.Load(pvtest::TemplateFolder() + L"\\" + name); }
  pvtest::ViewWindow view{1100, 1200};
};

TEST_F(TemplateTest, TwoPageSpreadIs902By597WithItsElements) {
  ASSERT_TRUE(Open(L"index.htm"));
  EXPECT_EQ(view.View().GetLoadResult(), S_OK);
  for (auto id : {L"LeftContent", L"RightContent", L"LeftPageNum", L"RightPageNum", L"drag", L"parent"}) {
    EXPECT_TRUE(view.Id(id)) << id;
  }
  auto drag = view.Id(L"drag");
  EXPECT_EQ(drag->GetOffsetWidth(), 902);
  EXPECT_EQ(drag->GetOffsetHeight(), 597);
  // The whole document is the spread: nothing scrolls at zoom 100 in a larger window.
  auto body = view.Doc().GetBody();
  body->SetScrollTop(50);
  // The spread is 597 px high in a 1200 px window, so the scroll range is empty and the 50 is
  // clamped to 0.
  EXPECT_EQ(body->GetScrollTop(), 0);
  // Page containers are the contents' parents, side by side.
  auto left = view.Id(L"LeftContent"), right = view.Id(L"RightContent");
  EXPECT_NE(left->GetParentElement(), right->GetParentElement());
  EXPECT_LT(left->GetParentElement()->GetOffsetLeft() + left->GetOffsetWidth(),
            right->GetParentElement()->GetOffsetLeft());
  // "parent" holds the text of both pages.
  left->SetInnerText(L"left text");
  right->SetInnerText(L"right text");
  // The text of the two pages is joined by one CR LF, with nothing before, between or after from
  // the other elements.
  EXPECT_EQ(W(view.Id(L"parent")->GetInnerText()), L"left text\r\nright text");
}

TEST_F(TemplateTest, SinglePageTemplateTakesSlotsInPosDiv) {
  ASSERT_TRUE(Open(L"temp.htm"));
  auto posDiv = view.Id(L"posDiv");
  auto content = view.Id(L"content");
  ASSERT_TRUE(posDiv && content);
  // A slot as the single-page view builds it.
  auto& doc = view.Doc();
  std::vector<pv::ElementPtr> slots;
  for (int n = 1; n <= 2; ++n) {
    // Separators go between slots only, so the first slot starts at the top without one.
    if (n > 1) {
      auto sep = doc.CreateElement(L"div");
      sep->Style().SetCssText(L"background-color:#808080;width:760px;overflow:hidden;height:3px");
      posDiv->AppendChild(sep);
    }
    auto bg = doc.CreateElement(L"div"), div = doc.CreateElement(L"div");
    auto text = doc.CreateElement(L"div"), label = doc.CreateElement(L"div");
    // The number makes the id unique per slot; the lookup of DivContent1 below depends on it.
    text->SetId((L"DivContent" + std::to_wstring(n)).c_str());
    div->AppendChild(text);
    div->AppendChild(label);
    bg->AppendChild(div);
    posDiv->AppendChild(bg);
    bg->Style().SetCssText(L"background-color:#fffff0;width:760px;height:1035px");
    div->Style().SetCssText(L"text-align:left;width:630px;HEIGHT:1024px;padding:40px 65px 0 65px;");
    text->Style().SetCssText(L"width:630px;HEIGHT:950px;");
    label->Style().SetCssText(L"width:630px;text-align:right;font-size:12px;line-height:16px");
    slots.push_back(bg);
  }
  // Two slots alone reach only about 2070 px. The height of 20 pages, 20700 px, gives the body the
  // long scroll range checked at the end.
  content->Style().SetHeight(20 * 1035);
  EXPECT_EQ(slots[1]->GetOffsetTop(), 1038);  // 1035 + the 3 px separator
  auto text1 = doc.GetElementById(L"DivContent1");
  EXPECT_EQ(text1->GetOffsetWidth(), 630);
  // The text's left counts from its offset parent, so that parent's own left is added to arrive at
  // the 65 px of left padding.
  EXPECT_EQ(text1->GetOffsetLeft() + text1->GetOffsetParent()->GetOffsetLeft(), 65);
  // The body scrolls over the tall content, clamped at its end.
  auto body = doc.GetBody();
  body->SetScrollTop(1038 + 100);
  EXPECT_EQ(body->GetScrollTop(), 1138);
  body->SetScrollTop(100000);
  // The end of the range is the content height less the window height: 20700 - 1200 = 19500.
  EXPECT_EQ(body->GetScrollTop(), 20 * 1035 - 1200);
}

TEST_F(TemplateTest, PrintTemplateHasItsElementsAndTheDefaultFace) {
  ASSERT_TRUE(Open(L"print_single.htm"));
  for (auto id : {L"content", L"posDiv", L"DivBG1", L"Div1", L"DivContent1", L"DivPage1"}) {
    EXPECT_TRUE(view.Id(id)) << id;
  }
  EXPECT_EQ(view.Id(L"DivContent1")->GetOffsetWidth(), 630);
  // Every template states the face the split measures with.
  for (auto name : {L"index.htm", L"temp.htm", L"print_single.htm"}) {
    // Each load replaces the document in the same view, so the body is fetched again after it and
    // not kept across passes.
    ASSERT_TRUE(Open(name));
    std::wstring family = W(view.Doc().GetBody()->Style().GetFontFamily());
    EXPECT_EQ(family, ZQ_TEXT_DEFAULT_FACE) << name;
    // And the line height of the rule for its size: the page view draws what they state.
    EXPECT_EQ(W(view.Doc().GetBody()->Style().GetValue(L"line-height")),
              std::to_wstring(TextLineHeightForFontSize(14)) + L"px")
        << name;
  }
}

TEST_F(TemplateTest, MissingPageCompletesEmptyWithTheError) {
  // The load still completes, leaving a document without the template's elements; the error is
  // reported only through the load result.
  ASSERT_TRUE(Open(L"no-such-template.htm"));
  EXPECT_EQ(view.View().GetLoadResult(), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(view.Id(L"content"));
  // An http address is refused by the return value of Navigate itself, unlike a missing file,
  // whose error comes with completion.
  EXPECT_EQ(view.View().Navigate(L"http://example.invalid/page.htm"), E_INVALIDARG);
}

}  // namespace
