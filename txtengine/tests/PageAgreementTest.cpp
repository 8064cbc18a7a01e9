// The engine's split and the page view agree to the pixel: a page made from the engine's
// template, with the font size and line height stated in its styles as the views state them,
// shows every line the engine's own line breaker made as exactly one line, at the rule's
// line height. The page view knows nothing of the engine's rule; it draws what the styles say.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "TextLineRule.h"
#include "kit/Gdi.h"
#include "splitcore/LineBreaker.h"
#include "splitcore/SplitFont.h"

namespace {

class LineEnds : public splitcore::ILineSink {
 public:
  bool AddLine(int index) override {
    ends.push_back(index);
    return true;
  }
  std::vector<int> ends;
};

// Line ends as the in-engine split makes them: the split font of the template's face and the
// width source its metrics pick.
std::vector<int> EngineLines(const std::wstring& text, int width, int fontSize) {
  kit::CMemoryDC dc(nullptr);
  const CWString face = splitcore::ChooseSplitFace(dc.Get(), ZQ_TEXT_DEFAULT_FACE);
  splitcore::CSelectedSplitFont font(dc.Get(), fontSize, face);
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc.Get(), &metrics);
  std::unique_ptr<splitcore::CTextMeasurer> measurer(
      new splitcore::CTextMeasurer(dc.Get(), splitcore::PickWidthSource(metrics)));
  splitcore::CLineBreaker breaker(*measurer, width);
  LineEnds sink;
  const int length = static_cast<int>(text.size());
  if (breaker.Run(text.c_str(), length, sink, nullptr) == splitcore::SplitOutcome::Finished &&
      !breaker.LastLineEmpty())
    sink.ends.push_back(length - 1);
  return sink.ends;
}

class PageAgreement : public ::testing::TestWithParam<int> {};

TEST_P(PageAgreement, EveryLineOfTheEngineSplitIsOneLineOfThePage) {
  const int fontSize = GetParam();
  const int lineHeight = TextLineHeightForFontSize(fontSize);
  pvtest::ViewWindow view(800, 1100);
  ASSERT_TRUE(view.Load(pvtest::TemplateFolder() + L"\\temp.htm"));
  pv::CDocument& doc = view.Doc();
  pv::ElementPtr text = doc.CreateElement(L"div");
  text->Style().SetCssText(L"width:630px;");
  view.Id(L"posDiv")->AppendChild(text);
  pvtest::StateTextFont(view.Id(L"content")->Style(), fontSize);

  const std::wstring sample = pvtest::SampleText() + pvtest::SampleText();
  const std::vector<int> ends = EngineLines(sample, text->GetOffsetWidth(), fontSize);
  ASSERT_GT(ends.size(), 20u);
  std::vector<pv::ElementPtr> lines;
  int start = 0;
  for (int end : ends) {
    pv::ElementPtr line = doc.CreateElement(L"div");
    line->SetInnerText(sample.substr(start, end - start + 1).c_str());
    text->AppendChild(line);
    lines.push_back(line);
    start = end + 1;
  }
  const int top = lines[0]->GetOffsetTop();
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lineHeight, lines[i]->GetOffsetHeight()) << "line " << i;
    EXPECT_EQ(top + static_cast<int>(i) * lineHeight, lines[i]->GetOffsetTop()) << "line " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(FontSizes, PageAgreement, ::testing::Values(12, 14, 20));

// Closing marks hang in the page as the split hangs them: every line of the split is one line
// of the page, and the character after it would not be.
TEST(PageAgreementMarks, ClosingMarksHangInThePageAsInTheSplit) {
  const int fontSize = 14;
  const int lineHeight = TextLineHeightForFontSize(fontSize);
  pvtest::ViewWindow view(800, 1100);
  ASSERT_TRUE(view.Load(pvtest::TemplateFolder() + L"\\temp.htm"));
  pv::ElementPtr line = view.Doc().CreateElement(L"div");
  line->Style().SetCssText(L"width:630px;");
  view.Id(L"posDiv")->AppendChild(line);
  pvtest::StateTextFont(view.Id(L"content")->Style(), fontSize);
  const int width = line->GetOffsetWidth();
  // The ideographs that fill a line.
  const int fill = EngineLines(std::wstring(200, L'\x4E00'), width, fontSize)[0] + 1;
  const std::wstring full(static_cast<size_t>(fill), L'\x4E00');
  const std::wstring tail(30, L'\x4E8C');
  std::wstring latin;
  for (int i = 0; i < 20; ++i) latin += L"Books, old and new. ";
  const struct {
    const char* name;
    std::wstring text;
    int hanging;  // marks past the first line's end
  } cases[] = {
      {"a mark at the end", full + L"\xFF0C" + tail, 1},
      {"two marks in a row", full + L"\x3002\x201D" + tail, 2},
      {"more marks than hang", full + L"\xFF01\xFF01\xFF01\xFF01" + tail, kTextMaxHangingMarks},
      {"a mark after a line break", L"\x4E00\r\n\xFF0C" + full + tail, 0},
      {"Latin text", latin, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int> ends = EngineLines(c.text, width, fontSize);
    ASSERT_GT(ends.size(), 1u);
    if (c.hanging) EXPECT_EQ(fill - 1 + c.hanging, ends[0]);
    int start = 0;
    for (size_t i = 0; i < ends.size(); ++i) {
      const std::wstring text = c.text.substr(start, ends[i] - start + 1);
      line->SetInnerText(text.c_str());
      EXPECT_EQ(lineHeight, line->GetOffsetHeight()) << "line " << i;
      const size_t next = static_cast<size_t>(ends[i]) + 1;
      if (next < c.text.size() && text.back() != L'\n') {
        line->SetInnerText((text + c.text[next]).c_str());
        EXPECT_EQ(2 * lineHeight, line->GetOffsetHeight()) << "line " << i << " and one more";
      }
      start = ends[i] + 1;
    }
  }
}

}  // namespace
