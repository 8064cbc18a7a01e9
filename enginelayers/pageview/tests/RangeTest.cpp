// Text ranges: moves against the text, comparisons, search, highlights, points and
// rectangles, and what happens when the text under a range is replaced.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "TextLineRule.h"

using pvtest::W;
using pv::EndPoints;

namespace {

// Exercises text ranges on a small page of line divs, each test with its own window and document.
// Ranges are made over an element, moved or joined by their end points, and checked through their
// text, comparisons with other ranges, or painted pixels. A line break reads as two characters in
// the text but counts as one in moves, so lengths and offsets are compared only after the carriage
// returns are stripped. Later tests change the text, zoom, scroll position or selection permission
// under a range and check that it still answers consistently.
std::wstring Stripped(const std::wstring& s) {
  std::wstring out;
  for (wchar_t c : s) {
    if (c != L'\r') out += c;
  }
  return out;
}

class RangeTest : public ::testing::Test {
 protected:
  // The empty L2 and the line break in the source of L3 are there to be ignored: neither adds
  // anything to the page's text.
  void SetUp() override {
    ASSERT_TRUE(view.LoadHtml(
        L"<body style='margin:0;font-size:14px;line-height:19px'>"
        L"<div id='head'>Title</div>"
        L"<div id='page' style='width:300px'><div id='L0'>Alpha beta</div><div id='L1'>\x4E2D\x6587 gamma</div>"
        L"<div id='L2'></div><div id='L3'>delta ALPHA\r\n</div><div id='L4'>end</div></div>"
        L"</body>"));
    page = view.Id(L"page");
  }
  // The range covers the element's text without the break that follows it, so L0 gives "Alpha
  // beta" and its end lies before the break.
  pv::RangePtr Over(const wchar_t* id) {
    auto r = view.Doc().CreateBodyTextRange();
    EXPECT_EQ(r->MoveToElementText(view.Id(id)), S_OK);
    return r;
  }
  // Declared before the element pointer, so the pointer is released first and the window goes
  // last.
  pvtest::ViewWindow view{600, 400};
  pv::ElementPtr page;
};

TEST_F(RangeTest, MovesCountTheTextWithoutCarriageReturns) {
  auto whole = Over(L"page");
  std::wstring text = W(whole->GetText());
  EXPECT_EQ(text, L"Alpha beta\r\n\x4E2D\x6587 gamma\r\ndelta ALPHA\r\nend");
  const std::wstring flat = Stripped(text);
  // 35 here: lines of 10, 8, 11 and 3 characters, plus three breaks counted once each.
  const int n = static_cast<int>(flat.size());
  // Every sub-range built by moves reads the matching part of the flat text.
  for (int a = 0; a <= n; a += 3) {
    for (int b = a; b <= n; b += 4) {
      auto r = Over(L"page");
      EXPECT_EQ(r->MoveStart(L"character", a), a);
      // The second range only marks a position: its start is moved to b and becomes the end of the
      // first. With b equal to a the result is empty, which must read as empty text.
      auto end = Over(L"page");
      end->MoveStart(L"character", b);
      r->SetEndPoint(EndPoints::kEndToStart, *end);
      EXPECT_EQ(Stripped(W(r->GetText())), flat.substr(static_cast<size_t>(a), static_cast<size_t>(b - a)))
          << a << ".." << b;
    }
  }
  // Moves are clamped to the document and report what they did.
  auto r = Over(L"page");
  const int total = static_cast<int>(Stripped(W(view.Doc().CreateBodyTextRange()->GetText())).size());
  // What stands before the page is "Title" and its break, 6 characters, so the document counts 41.
  // The start can go back only 6, the end cannot go forward at all, and pulling the end to the
  // front reports -41.
  int before = static_cast<int>(Stripped(W(view.Doc().GetBody()->GetInnerText())).size()) - n;
  EXPECT_EQ(r->MoveStart(L"character", -10000), -before);
  EXPECT_EQ(r->MoveEnd(L"character", 10000), total - before - n);
  EXPECT_EQ(r->MoveEnd(L"character", -100000), -total);  // pulls the start along
  EXPECT_TRUE(r->IsCollapsed());
}

TEST_F(RangeTest, CompareSetEndPointCollapseExpandDuplicate) {
  auto a = Over(L"L0"), b = Over(L"L1");
  EXPECT_EQ(a->CompareEndPoints(EndPoints::kStartToStart, *b), -1);
  EXPECT_EQ(b->CompareEndPoints(EndPoints::kStartToStart, *a), 1);
  EXPECT_EQ(a->CompareEndPoints(EndPoints::kStartToStart, *a), 0);
  EXPECT_EQ(a->CompareEndPoints(EndPoints::kEndToStart, *b), -1);  // the break lies between
  auto d = a->Duplicate();
  // Ending at the start of L1 takes in the break after L0. Moving the start to the same place then
  // leaves nothing between the ends.
  d->SetEndPoint(EndPoints::kEndToStart, *b);
  EXPECT_EQ(W(d->GetText()), L"Alpha beta\r\n");
  EXPECT_EQ(W(a->GetText()), L"Alpha beta");  // the duplicate is its own range
  d->SetEndPoint(EndPoints::kStartToStart, *b);
  EXPECT_TRUE(d->IsCollapsed());
  auto c = Over(L"L1");
  c->Collapse(true);
  ASSERT_TRUE(c->Expand(L"character"));
  EXPECT_EQ(W(c->GetText()), L"\x4E2D");
  c = Over(L"L0");
  c->Collapse(false);  // before the break
  // Expanding does not step over a line break, so a position at the end of a line has no character
  // to take.
  EXPECT_FALSE(c->Expand(L"character"));
}

TEST_F(RangeTest, FindTextBothWaysWithAndWithoutCase) {
  struct Case {
    const wchar_t* text;
    int count, flags;
    bool found;
    const wchar_t* following;  // text after the match, up to 4 characters
  } cases[] = {
      {L"alpha", 0, 0, true, L" bet"},
      {L"alpha", -1, 0, true, L"\r\nend"},
      {L"ALPHA", 0, pv::kFindMatchCase, true, L"\r\nend"},
      {L"alpha", 0, pv::kFindMatchCase, false, nullptr},
      {L"Alpha", -1, pv::kFindMatchCase, true, L" bet"},
      {L"\x6587 G", 0, 0, true, L"amma"},
      {L"beta\r\n\x4E2D", 0, 0, true, L"\x6587 ga"},
      {L"nothing", 0, 0, false, nullptr},
      {L"", 0, 0, false, nullptr},
  };
  // A count of -1 searches from the end, so "alpha" finds the ALPHA of L3 instead of the first
  // line's. Matches keep the document's own case, hence the comparison that ignores it.
  for (const auto& c : cases) {
    auto r = Over(L"page");
    bool found = r->FindText(c.text, c.count, c.flags);
    EXPECT_EQ(found, c.found) << W(CWString(c.text)).size() << " " << c.count;
    if (!found || !c.following) continue;
    EXPECT_EQ(_wcsicmp(W(r->GetText()).c_str(), c.text), 0);
    auto after = r->Duplicate();
    after->Collapse(false);
    // Moving by 4 over a break gives five characters of text, so both sides are cut to 4 before
    // they are compared.
    after->MoveEnd(L"character", 4);
    EXPECT_EQ(W(after->GetText()).substr(0, 4), std::wstring(c.following).substr(0, 4));
  }
  // A collapsed range searches on to the end (or back to the start).
  auto r = Over(L"L3");
  r->Collapse(true);
  EXPECT_FALSE(r->FindText(L"beta", 0, 0));
  EXPECT_TRUE(r->FindText(L"beta", -1, 0));
  // Only inside the range when it is not collapsed.
  r = Over(L"L0");
  EXPECT_FALSE(r->FindText(L"gamma"));
}

TEST_F(RangeTest, HighlightChangesNoCountAndPaints) {
  auto before = W(view.Doc().GetBody()->GetInnerText());
  auto r = Over(L"L1");
  ASSERT_EQ(r->ExecCommand(L"BackColor", L"#92b7dd"), S_OK);
  EXPECT_EQ(W(view.Doc().GetBody()->GetInnerText()), before);
  EXPECT_EQ(Stripped(W(Over(L"L1")->GetText())).size(), 8u);
  // The refused colour must leave the highlight as it was, since the picture painted below still
  // expects it.
  EXPECT_EQ(r->SetBackColor(L"not a colour"), E_INVALIDARG);

  RECT rect = Over(L"L1")->GetBoundingClientRect();
  pvtest::Canvas canvas(600, 400);
  view.View().Render(canvas.Dc(), RECT{0, 0, 600, 400});
  // Just inside the top right corner, above the final small "a", there is only background and no
  // glyph ink.
  COLORREF bg = canvas.Pixel(rect.right - 2, rect.top + 1);
  EXPECT_EQ(bg, RGB(0x92, 0xb7, 0xdd));
  EXPECT_EQ(r->ExecCommand(L"BackColor", L""), S_OK);
  pvtest::Canvas plain(600, 400);
  view.View().Render(plain.Dc(), RECT{0, 0, 600, 400});
  EXPECT_EQ(plain.Pixel(rect.right - 2, rect.top + 1), RGB(255, 255, 255));
  EXPECT_EQ(W(view.Doc().GetBody()->GetInnerText()), before);
}

TEST_F(RangeTest, RangesSurviveTheTextBeingReplaced) {
  auto r = Over(L"L3");
  r->MoveStart(L"character", 6);  // "ALPHA\r\n"
  auto tail = Over(L"L4");
  // Same element, new text: the ends stay in it, clamped.
  view.Id(L"L3")->SetInnerText(L"short");
  // The range holds offsets 6 and 11, and "short" has 5 characters, so both ends read as 5: after
  // the element's start and level with its end. The offsets themselves are not overwritten, or the
  // longer text set next could not give characters 6 to 10, " long".
  EXPECT_EQ(W(r->GetText()), L"");
  auto in = Over(L"L3");
  EXPECT_EQ(r->CompareEndPoints(EndPoints::kStartToStart, *in), 1);
  EXPECT_EQ(r->CompareEndPoints(EndPoints::kEndToEnd, *in), 0);
  view.Id(L"L3")->SetInnerText(L"a much longer line now");
  EXPECT_EQ(W(r->GetText()), L" long");  // the same offsets in the element
  // The element gone: the range keeps working at a position inside the document.
  view.Id(L"L4")->RemoveNode(true);
  // Only lengths are checked, not which text the range now covers. Moving the start back by 3
  // leaves the end in place, so 3 characters become 6.
  EXPECT_EQ(Stripped(W(tail->GetText())).size(), 3u);
  EXPECT_EQ(tail->MoveStart(L"character", -3), -3);
  EXPECT_EQ(Stripped(W(tail->GetText())).size(), 6u);
}

TEST_F(RangeTest, PointsAndRectanglesAgreeAtEveryZoom) {
  auto body = view.Doc().GetBody();
  for (int zoom : {100, 150, 200}) {
    body->Style().SetZoom((std::to_wstring(zoom) + L"%").c_str());
    auto line = Over(L"L1");
    std::vector<RECT> rects = line->GetClientRects();
    ASSERT_EQ(rects.size(), 1u);
    const int lh = TextLineHeightForFontSize(14);
    // Rectangles are in zoomed pixels while offsets and line heights are not. A 19 px line at 150%
    // is 28.5 px, which integer division cuts to 28, so one pixel of difference is allowed.
    EXPECT_NEAR(rects[0].bottom - rects[0].top, lh * zoom / 100, 1) << zoom;
    EXPECT_NEAR(rects[0].top, view.Id(L"L1")->GetOffsetTop() * zoom / 100, 1) << zoom;
    // Each character's rectangle leads back to it.
    auto c = Over(L"L1");
    for (int i = 0; i < 8; ++i) {
      auto ch = Over(L"L1");
      ch->MoveStart(L"character", i);
      ch->Collapse(true);
      ch->Expand();
      RECT cr = ch->GetBoundingClientRect();
      auto at = view.Doc().CreateBodyTextRange();
      // The middle of a character has to resolve to its own start, not to the gap after it.
      ASSERT_EQ(at->MoveToPoint(POINT{(cr.left + cr.right) / 2, (cr.top + cr.bottom) / 2}), S_OK);
      EXPECT_EQ(at->CompareEndPoints(EndPoints::kStartToStart, *ch), 0) << zoom << " char " << i;
    }
    // Right of a line's text: its end.
    auto end = view.Doc().CreateBodyTextRange();
    end->MoveToPoint(POINT{rects[0].right + 50, (rects[0].top + rects[0].bottom) / 2});
    EXPECT_EQ(end->CompareEndPoints(EndPoints::kStartToEnd, *line), 0);
  }
  // With scrolling (unzoomed scroll, zoomed points).
  body->Style().SetZoom(L"200%");
  // The page must be taller than the 400 px window, or there would be nothing to scroll and the
  // position would not stay at 10.
  page->Style().SetHeight(1000);
  body->SetScrollTop(10);
  EXPECT_EQ(body->GetScrollTop(), 10);
  RECT r = Over(L"L1")->GetBoundingClientRect();
  // The scroll is taken off before zooming: an offset of 38 gives (38 - 10) * 2 = 56. Doubling
  // whole numbers needs no rounding, so the match is exact.
  EXPECT_EQ(r.top, (view.Id(L"L1")->GetOffsetTop() - 10) * 2);
}

TEST_F(RangeTest, SelectAsksTheHostFirst) {
  auto r = Over(L"L0");
  view.allowSelect = false;
  EXPECT_FALSE(r->Select());
  EXPECT_FALSE(view.Doc().HasSelection());
  // After a refusal the selection range still exists and is merely empty, so callers can use it
  // without a null check. The same range can be selected once the host agrees.
  EXPECT_TRUE(view.Doc().CreateSelectionRange()->IsCollapsed());
  view.allowSelect = true;
  EXPECT_TRUE(r->Select());
  EXPECT_EQ(W(view.Doc().CreateSelectionRange()->GetText()), L"Alpha beta");
}

}  // namespace
