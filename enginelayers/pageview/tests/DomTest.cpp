// The document model: elements, tree changes, ids, text, markup and styles.
#include <gtest/gtest.h>

#include "TestSupport.h"

using pvtest::W;

namespace {

// Each test gets a fresh window with a body of two text-only divs, a and b. The assertion in SetUp
// is fatal: when loading fails, the test body does not run.
class DomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(view.LoadHtml(L"<body style='margin:0'><div id='a'>one</div><div id='b'>two</div></body>"));
  }
  pvtest::ViewWindow view{400, 300};
};

TEST_F(DomTest, ElementsByIdCreateAppendAndRemove) {
  auto& doc = view.Doc();
  auto a = doc.GetElementById(L"a");
  ASSERT_TRUE(a);
  // Tag names read back in upper case, however the markup wrote them.
  EXPECT_EQ(W(a->GetTagName()), L"DIV");
  EXPECT_EQ(a->GetParentElement(), doc.GetBody());
  EXPECT_EQ(doc.GetElementById(L"a"), a);  // identity
  EXPECT_FALSE(doc.GetElementById(L"missing"));

  auto d = doc.CreateElement(L"div");
  d->SetId(L"made");
  EXPECT_FALSE(doc.GetElementById(L"made"));  // not in the tree yet
  ASSERT_EQ(a->AppendChild(d), S_OK);
  EXPECT_EQ(doc.GetElementById(L"made"), d);
  EXPECT_EQ(d->GetParentElement(), a);
  // Either append would make a cycle in the tree, so both must be refused and leave it unchanged.
  EXPECT_EQ(a->AppendChild(a), E_INVALIDARG);      // itself
  EXPECT_EQ(d->AppendChild(a), E_INVALIDARG);      // an ancestor
  // Moving keeps one place only.
  auto b = doc.GetElementById(L"b");
  ASSERT_EQ(b->AppendChild(d), S_OK);
  EXPECT_EQ(d->GetParentElement(), b);
  // Only elements are counted: the text "one" is still inside a.
  EXPECT_EQ(a->GetChildElements().size(), 0u);

  // Unwrapping keeps the children; removing with them takes the subtree.
  auto inner = doc.CreateElement(L"div");
  inner->SetId(L"inner");
  d->AppendChild(inner);
  // The tree goes from b > made > inner to b > inner.
  ASSERT_EQ(d->RemoveNode(false), S_OK);
  EXPECT_FALSE(doc.GetElementById(L"made"));
  EXPECT_EQ(doc.GetElementById(L"inner")->GetParentElement(), b);
  ASSERT_EQ(b->RemoveNode(true), S_OK);
  EXPECT_FALSE(doc.GetElementById(L"inner"));
  EXPECT_FALSE(doc.GetElementById(L"b"));
  // Only a is left of the divs. The two lookups use different case and both must match.
  EXPECT_EQ(doc.GetElementsByTagName(L"div").size(), 1u);
  EXPECT_EQ(doc.GetElementsByTagName(L"BODY").size(), 1u);
}

TEST_F(DomTest, InnerTextKeepsBlanksAndBreaks) {
  auto a = view.Id(L"a");
  // Each of the three break forms counts as one break and reads back as a carriage return and line
  // feed.
  a->SetInnerText(L"  two  blanks\r\nnext\rthird\nfourth");
  EXPECT_EQ(W(a->GetInnerText()), L"  two  blanks\r\nnext\r\nthird\r\nfourth");
  // Block edges read as breaks, once.
  EXPECT_EQ(W(view.Doc().GetBody()->GetInnerText()),
            L"  two  blanks\r\nnext\r\nthird\r\nfourth\r\ntwo");
  // An empty block adds no characters, so its edges must not leave a break in front of "two".
  a->SetInnerText(L"");
  EXPECT_EQ(W(a->GetInnerText()), L"");
  EXPECT_EQ(W(view.Doc().GetBody()->GetInnerText()), L"two");
}

// Blanks collapse outside pre but a no-break space stays; script, style and object content is
// dropped, unclosed tags end with the input, and a lone < is text.
TEST_F(DomTest, InnerHtmlReadsTheLittleMarkupAndDropsTheRest) {
  struct Case {
    const wchar_t* html;
    const wchar_t* text;
  } cases[] = {
      {L"<br><br>", L"\r\n\r\n"},
      {L"\x7B2C" L"3\x9875", L"\x7B2C" L"3\x9875"},  // a page label
      {L"a<br>b", L"a\r\nb"},
      {L"a &amp; b &lt;c&gt; &#20013;&#x6587; &nbsp;", L"a & b <c> \x4E2D\x6587 \xA0"},
      {L"<p>one</p><p>two", L"one\r\ntwo"},
      {L"x<script>alert(1)</script>y<style>p{}</style>z", L"xyz"},
      {L"<object><param name=a>inside</object>after<!-- note -->", L"after"},
      {L"<div>\n  spaced   out\n</div>", L"spaced out"},
      {L"<span>in</span><b>line</b>", L"inline"},
      {L"<pre>a\n  b</pre>", L"a\r\n  b"},
      {L"unclosed <div>block", L"unclosed\r\nblock"},
      {L"<", L"<"},
  };
  auto a = view.Id(L"a");
  for (const auto& c : cases) {
    // Every case replaces the content of the one before, so the order of the table does not
    // matter.
    a->SetInnerHTML(c.html);
    EXPECT_EQ(W(a->GetInnerText()), c.text) << c.html;
  }
}

TEST_F(DomTest, StyleTextRoundTripsWithNamesInAnyCase) {
  auto a = view.Id(L"a");
  auto& s = a->Style();
  s.SetCssText(L"text-align:left;width:630px;HEIGHT:1024px;padding:40px 65px 0 65px;");
  EXPECT_EQ(W(s.GetHeight()), L"1024px");
  EXPECT_EQ(W(s.GetValue(L"HEIGHT")), L"1024px");
  // The script spelling textAlign and the CSS spelling text-align must reach the same declaration.
  EXPECT_EQ(W(s.GetValue(L"textAlign")), L"left");
  EXPECT_EQ(s.GetPixelHeight(), 1024);
  CWString text = s.GetCssText();
  auto b = view.Id(L"b");
  b->Style().SetCssText(text.GetString());
  // Text parsed from a serialized style must serialize to the same text again.
  EXPECT_EQ(W(b->Style().GetCssText()), W(text));
  // Width and height include the padding: added on top, 40px above would give 1064 and 65px on
  // both sides a width of 760.
  EXPECT_EQ(b->GetOffsetHeight(), 1024);
  EXPECT_EQ(b->GetOffsetWidth(), 630);

  struct Case {
    const wchar_t* name;
    const wchar_t* value;
    const wchar_t* read;
  } cases[] = {
      {L"fontSize", L"14", L"14"},
      {L"font-family", L"\x5FAE\x8F6F\x96C5\x9ED1", L"\x5FAE\x8F6F\x96C5\x9ED1"},
      {L"background", L"#ffeedd url(C:\\a dir\\bg image.png)", L"#ffeedd url(C:\\a dir\\bg image.png)"},
      {L"backgroundImage", L"none", L"none"},
      {L"zoom", L"150%", L"150%"},
      {L"cursor", L"text", L"text"},
      {L"display", L"none", L"none"},
  };
  // Values must come back as written: 14 gains no unit, and the blanks and backslashes in the url
  // survive.
  for (const auto& c : cases) {
    s.SetValue(c.name, c.value);
    EXPECT_EQ(W(s.GetValue(c.name)), c.read) << c.name;
  }
  // Zero is a real value here and is written with its unit, whereas the empty string below leaves
  // nothing to read.
  s.SetPixelHeight(0);
  EXPECT_EQ(W(s.GetHeight()), L"0px");
  s.SetValue(L"cursor", L"");
  EXPECT_EQ(W(s.GetCursor()), L"");
  // A shorthand written after its longhand replaces it.
  s.SetBackgroundColor(L"#010203");
  // The longhand reads empty afterwards; the colour is not worked out from the shorthand.
  s.SetBackground(L"#ffffff");
  EXPECT_EQ(W(s.GetBackgroundColor()), L"");
}

TEST_F(DomTest, DetachedElementsAndReplacedDocumentsStayInert) {
  auto a = view.Id(L"a");
  a->RemoveNode(true);
  // Outside the tree the element has no size, but its text can still be read and changed through
  // the pointer held here.
  EXPECT_EQ(a->GetOffsetHeight(), 0);
  EXPECT_EQ(W(a->GetInnerText()), L"one");
  a->SetInnerText(L"still works");
  EXPECT_EQ(W(a->GetInnerText()), L"still works");
  // A second navigation: the old elements no longer reach a document.
  auto b = view.Id(L"b");
  ASSERT_TRUE(view.LoadHtml(L"<div id='b'>new</div>"));
  EXPECT_NE(view.Id(L"b"), b);
  EXPECT_EQ(b->GetOffsetWidth(), 0);
  // Writes to the old b must be harmless and must not reach the new element with the same id.
  b->SetInnerText(L"x");
  b->Style().SetHeight(5);
  EXPECT_EQ(W(view.Id(L"b")->GetInnerText()), L"new");
}

}  // namespace
