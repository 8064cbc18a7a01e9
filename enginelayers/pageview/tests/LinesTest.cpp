// Every line the split makes renders as exactly one line of the split's line height.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "TextLineRule.h"

using pvtest::W;

namespace {

// Writes lines [first, first + count) of text into line divs "<container id><i>" of
// container, as the views do.
void WriteLines(pv::CDocument& doc, const pv::ElementPtr& container, const std::wstring& sep,
                const std::wstring& text, const std::vector<int>& ends, size_t first, size_t count,
                std::vector<pv::ElementPtr>& divs) {
  int start = first == 0 ? 0 : ends[first - 1] + 1;
  for (size_t i = 0; i < count && first + i < ends.size(); ++i) {
    int end = ends[first + i];
    std::wstring id = W(container->GetId()) + sep + std::to_wstring(i);
    pv::ElementPtr div = doc.GetElementById(id.c_str());
    if (!div) {
      div = doc.CreateElement(L"div");
      div->SetId(id.c_str());
      container->AppendChild(div);
    }
    div->SetInnerText(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start + 1)).c_str());
    divs.push_back(div);
    start = end + 1;
  }
}

void ExpectOneLineEach(const std::vector<pv::ElementPtr>& divs, int lineHeight, const wchar_t* what) {
  ASSERT_FALSE(divs.empty());
  int top = divs[0]->GetOffsetTop();
  for (size_t i = 0; i < divs.size(); ++i) {
    EXPECT_EQ(divs[i]->GetOffsetHeight(), lineHeight) << what << " line " << i << ": "
                                                      << W(divs[i]->GetInnerText()).size();
    EXPECT_EQ(divs[i]->GetOffsetTop(), top + static_cast<int>(i) * lineHeight) << what << " line " << i;
  }
}

class LinesTest : public ::testing::TestWithParam<int> {};

TEST_P(LinesTest, SinglePageLinesOfRealTextStayOneLineEach) {
  const int fontSize = GetParam();
  pvtest::ViewWindow view(800, 1100);
  ASSERT_TRUE(view.Load(pvtest::TemplateFolder() + L"\\temp.htm"));
  auto& doc = view.Doc();
  auto bg = doc.CreateElement(L"div"), div = doc.CreateElement(L"div"), text = doc.CreateElement(L"div");
  text->SetId(L"DivContent1");
  div->AppendChild(text);
  bg->AppendChild(div);
  view.Id(L"posDiv")->AppendChild(bg);
  div->Style().SetCssText(L"text-align:left;width:630px;HEIGHT:1024px;padding:40px 65px 0 65px;");
  text->Style().SetCssText(L"width:630px;HEIGHT:950px;");
  pvtest::StateTextFont(view.Id(L"content")->Style(), fontSize);

  const int width = text->GetOffsetWidth();
  ASSERT_EQ(width, 630);
  const std::wstring sample = pvtest::SampleText() + pvtest::SampleText();  // a full page and more
  std::vector<int> ends = pvtest::SplitLines(sample, width, fontSize, ZQ_TEXT_DEFAULT_FACE);
  ASSERT_GT(ends.size(), 10u);
  const int lh = TextLineHeightForFontSize(fontSize);
  std::vector<pv::ElementPtr> divs;
  WriteLines(doc, text, L"", sample, ends, 0, static_cast<size_t>(950 / lh), divs);
  ExpectOneLineEach(divs, lh, L"single page");
  EXPECT_EQ(W(divs[0]->GetId()), L"DivContent10");
}

TEST_P(LinesTest, TwoPageLinesOfRealTextStayOneLineEach) {
  const int fontSize = GetParam();
  pvtest::ViewWindow view(1000, 700);
  ASSERT_TRUE(view.Load(pvtest::TemplateFolder() + L"\\index.htm"));
  auto left = view.Id(L"LeftContent"), right = view.Id(L"RightContent");
  left->Style().SetPixelHeight(0);
  pvtest::StateTextFont(left->Style(), fontSize);
  pvtest::StateTextFont(right->Style(), fontSize);
  const int width = left->GetOffsetWidth();
  const std::wstring sample = pvtest::SampleText() + pvtest::SampleText();  // a full page and more
  std::vector<int> ends = pvtest::SplitLines(sample, width, fontSize, ZQ_TEXT_DEFAULT_FACE);
  const int lh = TextLineHeightForFontSize(fontSize);
  const size_t perPage = static_cast<size_t>(left->GetParentElement()->GetOffsetHeight() / lh);
  ASSERT_GT(ends.size(), perPage + 2) << width;
  std::vector<pv::ElementPtr> l, r;
  WriteLines(view.Doc(), left, L"_", sample, ends, 0, perPage, l);
  WriteLines(view.Doc(), right, L"_", sample, ends, perPage, perPage, r);
  ExpectOneLineEach(l, lh, L"left page");
  ExpectOneLineEach(r, lh, L"right page");
  EXPECT_EQ(W(l[0]->GetId()), L"LeftContent_0");
}

INSTANTIATE_TEST_SUITE_P(FontSizes, LinesTest, ::testing::Values(12, 14, 16, 20, 24));

TEST(LineEdgeTest, WidthsAtTheEdgeOfTheContent) {
  // A line one pixel short of the width fits; one that reaches it wraps, as the split says.
  pvtest::ViewWindow view(800, 600);
  ASSERT_TRUE(view.LoadHtml(L"<body style='margin:0;font-family:\x5FAE\x8F6F\x96C5\x9ED1;font-size:14px;line-height:19px'><div id='line' style='width:630px'></div></body>"));
  auto line = view.Id(L"line");
  const int lh = TextLineHeightForFontSize(14);
  for (const wchar_t* unit : {L"\x4E2D", L"a", L"W", L"\t", L" "}) {
    std::wstring text = unit;
    while (pvtest::SplitLines(text + unit, 630, 14, ZQ_TEXT_DEFAULT_FACE).size() == 1) text += unit;
    // The split keeps text on one line and breaks text + one more.
    line->SetInnerText(text.c_str());
    EXPECT_EQ(line->GetOffsetHeight(), lh) << "fits: " << text.size();
    line->SetInnerText((text + unit).c_str());
    EXPECT_EQ(line->GetOffsetHeight(), 2 * lh) << "wraps: " << text.size() + 1;
  }
}

TEST(LineEdgeTest, LineTextEndingInCrLfIsOneLine) {
  pvtest::ViewWindow view(800, 600);
  ASSERT_TRUE(view.LoadHtml(L"<body style='margin:0;font-family:\x5FAE\x8F6F\x96C5\x9ED1;font-size:14px;line-height:19px'><div id='line'></div></body>"));
  auto line = view.Id(L"line");
  const int lh = TextLineHeightForFontSize(14);
  const struct {
    const wchar_t* text;
    int lines;
  } cases[] = {{L"text\r\n", 1}, {L"\r\n", 1}, {L"\n", 1}, {L"a\r\n\r\n", 2}, {L"a\rb", 2}, {L"", 0}};
  for (const auto& c : cases) {
    line->SetInnerText(c.text);
    EXPECT_EQ(line->GetOffsetHeight(), c.lines * lh) << W(CWString(c.text)).size();
  }
}

// Lines of characters laid out before take their widths from what the platform measured then;
// they must stay as wide as the platform measures the line now (a line one pixel off breaks
// elsewhere than the split).
TEST(LineWidthTest, CharactersMeasuredBeforeKeepThePlatformsWidths) {
  pvtest::ViewWindow view(1200, 600);
  ASSERT_TRUE(view.LoadHtml(L"<body style='margin:0;font-family:\x5FAE\x8F6F\x96C5\x9ED1;font-size:14px;line-height:19px'><div id='first'></div><div id='line'></div></body>"));
  kit::CMemoryDC dc(nullptr);
  LOGFONTW lf{};
  lf.lfHeight = -14;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(lf.lfFaceName, L"\x5FAE\x8F6F\x96C5\x9ED1", LF_FACESIZE - 1);
  kit::CFont font(::CreateFontIndirectW(&lf));
  kit::CSelect select(dc.Get(), font.Get());
  // Laid out first, above the rows: every character of the rows but the last row's pair.
  view.Id(L"first")->SetInnerText(L"\x7B2C\x4E00\x7AE0 \x98CE\x8D77 The Wind, 1923!\x3002");
  const wchar_t* rows[] = {
      L"\x98CE\x8D77\x7B2C\x4E00\x7AE0 1923 The Wind!,",  // all seen before
      L"\x7AE0\t\x4E00 Wi",                               // a tab is a blank
      L"\x7B2C\x4E00\x3002\x7AE0 \x4E0A\x4E0B WWW",       // known and new characters
      L"\xD840\xDC00\x98CE\x8D77 W",                      // a pair beside known characters
      L"\x7B2C\x4E00\x7AE0 \x98CE\x8D77 The Wind, 1923!\x3002",
  };
  auto line = view.Id(L"line");
  for (const wchar_t* row : rows) {
    line->SetInnerText(row);
    auto range = view.Doc().CreateBodyTextRange();
    range->MoveToElementText(line);
    const RECT r = range->GetBoundingClientRect();
    std::wstring text = row;
    for (auto& c : text) {
      if (c == L'\t') c = L' ';
    }
    SIZE size{};
    ::GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size);
    EXPECT_EQ(size.cx, r.right - r.left) << W(CWString(row)).size();
  }
}

}  // namespace
