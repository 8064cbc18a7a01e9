// The XML layer: navigation, attributes, texts, clones and the files it reads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestSupport.h"
#include "glint/TinyXml.h"

namespace {

using Glint::IXmlAttribute;
using Glint::IXmlElement;
using Glint::TinyXml;

// The walks below lean on this shape: loose text between two children, a div that hides button 3
// one level down, and a title of one character in three UTF-8 bytes. Changing it changes the
// orders and ids that several tests expect.
const char kLayout[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!-- a layout -->\n"
    "<dlg title=\"\xE4\xB8\xAD\" width=\"12\" ratio=\"2.5\">"
    "<button id=\"1\" a=\"x\" b=\"y\" c=\"z\"/>text<div id=\"2\"><button id=\"3\"/></div>"
    "<button id=\"4\">label</button></dlg>";

// A std::string must not be built from a null pointer; this way a missing name or value shows up
// as "(null)" in the failure message.
std::string Str(const char* text) { return text ? text : "(null)"; }

TEST(XmlLayer, NavigatesElementsByNameAndInOrder) {
  TinyXml xml;
  ASSERT_TRUE(xml.Parse(kLayout));
  IXmlElement* root = xml.RootElement();
  EXPECT_EQ("dlg", Str(root->Name()));
  EXPECT_EQ("\xE4\xB8\xAD", Str(root->Attribute("title")));  // the document's own UTF-8 bytes

  std::string order;
  // Visits the direct children only: the loose text is passed over, and button 3 inside the div
  // does not appear.
  for (IXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
    order += Str(e->Name()) + ":" + Str(e->Attribute("id")) + " ";
  EXPECT_EQ("button:1 div:2 button:4 ", order);

  IXmlElement* button = root->FirstChildElement("button");
  ASSERT_NE(nullptr, button);
  // The search by name steps over the div that lies between the two buttons.
  IXmlElement* next = button->NextSiblingElement("button");
  ASSERT_NE(nullptr, next);
  EXPECT_EQ("4", Str(next->Attribute("id")));
  EXPECT_EQ("label", Str(next->GetText()));
  EXPECT_EQ(nullptr, button->GetText());
  EXPECT_EQ(nullptr, next->NextSiblingElement("button"));
  EXPECT_EQ(nullptr, root->FirstChildElement("Button"));  // tags match exactly
  EXPECT_EQ(nullptr, root->FirstChildElement("div")->FirstChildElement("div"));
}

TEST(XmlLayer, AttributesInDocumentOrderAndNumbers) {
  TinyXml xml;
  ASSERT_TRUE(xml.Parse(kLayout));
  IXmlElement* root = xml.RootElement();
  IXmlElement* button = root->FirstChildElement("button");
  std::string pairs;
  for (IXmlAttribute* a = button->FirstAttribute(); a; a = a->Next())
    pairs += Str(a->Name()) + "=" + Str(a->Value()) + ";";
  EXPECT_EQ("id=1;a=x;b=y;c=z;", pairs);
  EXPECT_EQ(nullptr,
            root->FirstChildElement("div")->FirstChildElement("button")->FirstAttribute()->Next());

  int width = -1;
  EXPECT_EQ("12", Str(root->Attribute("width", &width)));
  EXPECT_EQ(12, width);
  // Starts at -1 to show that the call writes even when the attribute is absent: the number
  // becomes 0 and only the null answer tells "absent" from a real 0. The double below goes from 7
  // to 0 in the same way.
  int missing = -1;
  EXPECT_EQ(nullptr, root->Attribute("height", &missing));
  EXPECT_EQ(0, missing);
  double ratio = 0;
  root->Attribute("ratio", &ratio);
  EXPECT_DOUBLE_EQ(2.5, ratio);
  double none = 7;
  EXPECT_EQ(nullptr, root->Attribute("nothing", &none));
  EXPECT_EQ(0.0, none);
  EXPECT_EQ(nullptr, root->Attribute("Width"));  // names match exactly
}

TEST(XmlLayer, RootOfDocumentsWithoutElement) {
  struct Case {
    const char* text;
    bool parses;
  } cases[] = {
      {"<?xml version=\"1.0\"?>", true},
      {"<!-- only a comment -->", true},
      {"", false},
      {"<a><b></a>", false},
      {"<a x=\"1></a>", false},
  };
  for (const Case& c : cases) {
    TinyXml xml;
    EXPECT_EQ(c.parses, xml.Parse(c.text)) << c.text;
    IXmlElement* root = xml.RootElement();
    // RootElement is not null even after a failed parse, so callers can chain calls on it. The
    // null Name is what tells them that there is no element.
    ASSERT_NE(nullptr, root) << c.text;
    EXPECT_EQ(nullptr, root->Name()) << c.text;
    EXPECT_EQ(nullptr, root->FirstChildElement()) << c.text;
    EXPECT_EQ(nullptr, root->FirstAttribute()) << c.text;
    EXPECT_EQ(nullptr, root->Attribute("x")) << c.text;
    EXPECT_EQ(nullptr, root->Clone()) << c.text;
  }
}

TEST(XmlLayer, CloneOutlivesItsDocumentAndOwnsItsWrappers) {
  IXmlElement* clone = nullptr;
  {
    TinyXml xml;
    ASSERT_TRUE(xml.Parse(kLayout));
    // The document ends with this block and takes its own elements along. The clone has to be a
    // full copy, and the caller owns it and deletes it.
    clone = xml.RootElement()->FirstChildElement("div")->Clone();
  }
  ASSERT_NE(nullptr, clone);
  EXPECT_EQ("div", Str(clone->Name()));
  IXmlElement* inner = clone->FirstChildElement("button");
  ASSERT_NE(nullptr, inner);
  EXPECT_EQ("3", Str(inner->Attribute("id")));
  EXPECT_EQ("id", Str(inner->FirstAttribute()->Name()));
  // A clone of a clone stands on its own.
  IXmlElement* again = inner->Clone();
  delete clone;
  ASSERT_NE(nullptr, again);
  EXPECT_EQ("3", Str(again->Attribute("id")));
  delete again;
}

// Controls walk their templates at every use (a tab, a list row): each node walked gets one
// wrapper, handed out again, so walking a document or a clone a thousand times makes no more.
TEST(XmlLayer, WalkingAgainHandsOutTheSameWrappers) {
  TinyXml xml;
  ASSERT_TRUE(xml.Parse(kLayout));
  IXmlElement* clone = xml.RootElement()->Clone();
  ASSERT_NE(nullptr, clone);
  // The same walk is made over the document and over a clone, since each has to keep its own
  // wrappers.
  for (IXmlElement* root : {xml.RootElement(), clone}) {
    IXmlElement* button = root->FirstChildElement("button");
    IXmlAttribute* first = button->FirstAttribute();
    IXmlAttribute* second = first->Next();
    IXmlElement* inner = root->FirstChildElement("div")->FirstChildElement();
    // Each node is reached by more than one route, by name, by position and from a sibling, and
    // has to answer with the pointer of the first walk. Comparing a single route would miss a
    // wrapper made per kind of call.
    for (int i = 0; i < 1000; ++i) {
      ASSERT_EQ(button, root->FirstChildElement("button"));
      ASSERT_EQ(button, root->FirstChildElement());
      ASSERT_EQ(first, button->FirstAttribute());
      ASSERT_EQ(second, button->FirstAttribute()->Next());
      ASSERT_EQ(inner, root->FirstChildElement("div")->FirstChildElement("button"));
      ASSERT_EQ(inner, button->NextSiblingElement("div")->FirstChildElement());
    }
    EXPECT_EQ("4", Str(button->NextSiblingElement("button")->Attribute("id")));
    EXPECT_EQ("3", Str(inner->Attribute("id")));
  }
  delete clone;
  // After a new parse the walk starts afresh on the new nodes.
  ASSERT_TRUE(xml.Parse("<dlg><button id=\"9\"/></dlg>"));
  // Starts from RootElement again, as the pointers taken earlier belong to the document that the
  // new parse replaced.
  EXPECT_EQ("9", Str(xml.RootElement()->FirstChildElement("button")->Attribute("id")));
}

TEST(XmlLayer, ReparseReplacesTheDocument) {
  TinyXml xml;
  ASSERT_TRUE(xml.Parse("<first/>"));
  EXPECT_EQ("first", Str(xml.RootElement()->Name()));
  ASSERT_TRUE(xml.Parse("<second/>"));
  EXPECT_EQ("second", Str(xml.RootElement()->Name()));
  // A failed parse does not bring "second" back: the old document is gone and the root has no
  // name.
  EXPECT_FALSE(xml.Parse("<broken"));
  EXPECT_EQ(nullptr, xml.RootElement()->Name());
}

TEST(XmlLayer, NestingBeyondTheLimitIsRefused) {
  // Each level carries a ">" inside an attribute value, and the innermost holds tags in a comment
  // and in CDATA, none of which may count as nesting. The final <e/> lies one level below the last
  // d, so a depth of kMaxDepth - 1 reaches the limit exactly.
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<d a='>'>";
    text += "<!-- <x> --><![CDATA[<y>]]><e/>";
    for (int i = 0; i < depth; ++i) text += "</d>";
    return text;
  };
  TinyXml ok;
  EXPECT_TRUE(ok.Parse(nested(TinyXml::kMaxDepth - 1).c_str()));
  TinyXml deep;
  EXPECT_FALSE(deep.Parse(nested(TinyXml::kMaxDepth + 1).c_str()));
  // Stray closing tags first never make room for deeper nesting after them.
  TinyXml stray;
  // If closing tags could push the count below zero, these four would make kMaxDepth + 1 levels
  // look like kMaxDepth - 3 and let them pass.
  EXPECT_FALSE(stray.Parse(
      (std::string(1000, ' ') + "</x></x></x></x>" + nested(TinyXml::kMaxDepth + 1)).c_str()));
  // The second argument is the length of the text. With a limit of 1 the b inside a is too deep,
  // whatever the two stray tags before it did. In the next text a and b both stand at level 1, and
  // the tags in quotes and in the comment are not counted.
  EXPECT_FALSE(Glint::XmlDepthWithin("</x></x><a><b></b></a>", 22, 1));
  EXPECT_TRUE(Glint::XmlDepthWithin("<a/><b x='<c>'/><!-- <d><e> -->", 31, 1));
  // Far beyond any limit: refused quickly, never a stack overflow in the parser.
  TinyXml huge;
  EXPECT_FALSE(huge.Parse(nested(200000).c_str()));
}

TEST(XmlLayer, LoadFileFromDisk) {
  glinttest::TempFolder folder;
  std::wstring good = folder.Write(L"good.xml", kLayout);
  std::wstring empty = folder.Write(L"empty.xml", "");
  std::wstring bad = folder.Write(L"bad.xml", "<a><b>");
  TinyXml xml;
  EXPECT_TRUE(xml.LoadFile(good));
  EXPECT_EQ("dlg", Str(xml.RootElement()->Name()));
  // An empty file, one that does not parse and one that is not there all answer false, so the
  // caller cannot tell them apart by the result.
  EXPECT_FALSE(xml.LoadFile(empty));
  EXPECT_FALSE(xml.LoadFile(bad));
  EXPECT_FALSE(xml.LoadFile(folder.Path() + L"\\missing.xml"));
}

TEST(XmlLayer, XmlWrapMakesOneDocumentOnFirstCall) {
  Glint::XmlWrap wrap;
  Glint::IXml* xml = wrap.GetXml();
  ASSERT_NE(nullptr, xml);
  // A second call must give the same object, or what was parsed through the first pointer could
  // not be reached through the next.
  EXPECT_EQ(xml, wrap.GetXml());
  EXPECT_TRUE(xml->Parse("<a/>"));
}

}  // namespace
