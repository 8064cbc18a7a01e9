/*
 * Builds a tree of CElement and TextNode objects from markup in one forward scan. Parser::Run cuts
 * the input into text runs and tags; StartTag and EndTag move a stack of open elements, and Text
 * and Append hang new nodes under its top. TrimBlanks then walks the finished tree, since whether
 * a trailing blank goes depends on the sibling that follows it. ParseDocument fills a body
 * supplied by the caller, while ParseFragment parses into a temporary holder and hands its
 * children over detached.
 */
#include "HtmlParser.h"

#include <cwctype>

#include "CssValues.h"
#include "Layout.h"

namespace pv::detail {

namespace {

struct Entity {
  const wchar_t* name;
  wchar_t ch;
};
// Names are matched exactly, case included, and stand without the ampersand and semicolon.
const Entity kEntities[] = {
    {L"amp", L'&'},      {L"lt", L'<'},       {L"gt", L'>'},       {L"quot", L'"'},
    {L"apos", L'\''},    {L"nbsp", 0x00A0},   {L"copy", 0x00A9},   {L"reg", 0x00AE},
    {L"mdash", 0x2014},  {L"ndash", 0x2013},  {L"hellip", 0x2026}, {L"ldquo", 0x201C},
    {L"rdquo", 0x201D},  {L"lsquo", 0x2018},  {L"rsquo", 0x2019},  {L"middot", 0x00B7},
    {L"times", 0x00D7},  {L"laquo", 0x00AB},  {L"raquo", 0x00BB},  {L"deg", 0x00B0},
    {L"emsp", 0x2003},   {L"ensp", 0x2002},   {L"thinsp", 0x2009}, {L"bull", 0x2022},
};

// Expects an upper-case name, as do the other tag tests here. A void element is never pushed on
// the stack, so no end tag is awaited for it.
bool IsVoid(const std::wstring& tag) {
  static const wchar_t* const kVoid[] = {L"BR",   L"IMG",  L"HR",    L"INPUT", L"META",
                                         L"LINK", L"AREA", L"BASE",  L"COL",   L"EMBED",
                                         L"PARAM", L"SOURCE", L"WBR", L"BASEFONT", L"FRAME"};
  for (auto t : kVoid) {
    if (tag == t) return true;
  }
  return false;
}

// Elements dropped with everything inside them.
bool IsDropped(const std::wstring& tag) {
  static const wchar_t* const kDropped[] = {L"SCRIPT", L"STYLE",  L"TITLE",    L"OBJECT",
                                            L"APPLET", L"IFRAME", L"NOSCRIPT", L"TEXTAREA",
                                            L"SELECT", L"FRAMESET", L"NOFRAMES", L"TEMPLATE",
                                            L"SVG", L"MATH"};
  for (auto t : kDropped) {
    if (tag == t) return true;
  }
  return false;
}

// Void tags that make nothing here.
bool IsIgnoredVoid(const std::wstring& tag) {
  // Of the tags in IsVoid, this leaves BR, IMG and HR to make elements.
  return tag == L"META" || tag == L"LINK" || tag == L"BASE" || tag == L"EMBED" ||
         tag == L"PARAM" || tag == L"SOURCE" || tag == L"BASEFONT" || tag == L"FRAME" ||
         tag == L"INPUT" || tag == L"AREA" || tag == L"COL" || tag == L"WBR";
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::wstring Upper(std::wstring s) {
  for (auto& c : s) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return s;
}

// The stack holds plain pointers. Each element above the root is owned by its parent's child list,
// which is why it is appended before it is pushed. Entry 0 is the caller's root and is never
// popped. The markup is held by reference and must outlive the parser.
class Parser {
 public:
  Parser(const std::wstring& html, std::shared_ptr<DocLink> link, CElement& root, bool document)
      : m_s(html), m_link(std::move(link)), m_document(document) {
    m_stack.push_back(&root);
  }

  void Run() {
    size_t i = 0;
    const size_t n = m_s.size();
    std::wstring text;
    while (i < n) {
      wchar_t c = m_s[i];
      // A '<' opens a tag only before a letter, '/', '!' or '?'. In "a < b", or at the very end of
      // the input, it stays text.
      if (c != L'<' || i + 1 >= n) {
        text += c;
        ++i;
        continue;
      }
      wchar_t d = m_s[i + 1];
      if (d == L'!' || d == L'?' || d == L'/' || iswalpha(d)) {
        // Flushed before the tag is handled, so the text lands in the element open at that point.
        // Comments flush as well: "a<!--x-->b" gives two text nodes.
        Text(text);
        text.clear();
      } else {
        text += c;
        ++i;
        continue;
      }
      // Tested before the general '!' case, because a comment may contain '>' and ends only at
      // "-->". If it is never closed, the rest of the input is skipped.
      if (m_s.compare(i, 4, L"<!--") == 0) {
        size_t e = m_s.find(L"-->", i + 4);
        i = e == std::wstring::npos ? n : e + 3;
      } else if (d == L'!' || d == L'?') {
        size_t e = m_s.find(L'>', i);
        i = e == std::wstring::npos ? n : e + 1;
      } else if (d == L'/') {
        size_t e = m_s.find(L'>', i);
        // Without a '>' the name runs to the end of the input. Anything after the first blank is
        // cut, so "</div x>" closes DIV.
        std::wstring name = Upper(Trim(m_s.substr(i + 2, (e == std::wstring::npos ? n : e) - i - 2)));
        size_t sp = name.find_first_of(L" \t\r\n");
        if (sp != std::wstring::npos) name.resize(sp);
        EndTag(name);
        i = e == std::wstring::npos ? n : e + 1;
      } else {
        i = StartTag(i);
      }
    }
    Text(text);
  }

 private:
  // Takes the position of '<' and returns where Run goes on, normally just past the '>'. Only id
  // and style are kept; other attributes are still read in full, so that a '>' inside a quoted
  // value does not end the tag.
  size_t StartTag(size_t i) {
    const size_t n = m_s.size();
    size_t p = i + 1;
    size_t b = p;
    while (p < n && (iswalnum(m_s[p]) || m_s[p] == L'-' || m_s[p] == L':')) ++p;
    std::wstring tag = Upper(m_s.substr(b, p - b));
    std::wstring id, style;
    bool hasId = false, hasStyle = false, selfClosing = false;
    // attributes
    while (p < n && m_s[p] != L'>') {
      if (iswspace(m_s[p])) {
        ++p;
        continue;
      }
      if (m_s[p] == L'/') {
        // Reached only between attributes. In <a href=/x/> the slashes belong to the unquoted
        // value, which ends at a blank or '>', so the tag does not count as self-closing.
        selfClosing = true;
        ++p;
        continue;
      }
      size_t nb = p;
      while (p < n && !iswspace(m_s[p]) && m_s[p] != L'=' && m_s[p] != L'>' && m_s[p] != L'/') ++p;
      std::wstring name = Lower(m_s.substr(nb, p - nb));
      if (p == nb) {
        // A stray '=' yields an empty name; without this step the loop would never advance.
        ++p;
        continue;
      }
      while (p < n && iswspace(m_s[p])) ++p;
      std::wstring value;
      if (p < n && m_s[p] == L'=') {
        ++p;
        while (p < n && iswspace(m_s[p])) ++p;
        if (p < n && (m_s[p] == L'"' || m_s[p] == L'\'')) {
          wchar_t q = m_s[p++];
          size_t e = m_s.find(q, p);
          // A missing closing quote makes the value take all the remaining markup.
          if (e == std::wstring::npos) e = n;
          value = m_s.substr(p, e - p);
          p = e < n ? e + 1 : n;
        } else {
          size_t vb = p;
          while (p < n && !iswspace(m_s[p]) && m_s[p] != L'>') ++p;
          value = m_s.substr(vb, p - vb);
        }
      }
      if (name == L"id") {
        // Decoded after the value has been cut out, so an encoded quote cannot end it early. If an
        // attribute is repeated, the last one wins.
        id = DecodeEntities(value);
        hasId = true;
      } else if (name == L"style") {
        style = DecodeEntities(value);
        hasStyle = true;
      }
    }
    size_t after = p < n ? p + 1 : n;
    if (tag.empty()) return after;
    if (IsDropped(tag)) {
      if (selfClosing) return after;
      std::wstring close = L"</" + Lower(tag);
      // The content is searched, not parsed, so a '<' in a script does no harm. Lower-casing lets
      // any spelling of the end tag match; the offset found is then used in m_s, which requires
      // Lower to keep the length.
      std::wstring lowerRest = Lower(m_s.substr(after));
      size_t e = lowerRest.find(close);
      if (e == std::wstring::npos) return n;
      size_t gt = m_s.find(L'>', after + e);
      return gt == std::wstring::npos ? n : gt + 1;
    }
    // These make no element, so what they contain goes to whichever element is open.
    if (tag == L"HTML" || tag == L"HEAD") return after;
    if (tag == L"BODY") {
      // Only the first body tag of a document sets the root's attributes. In a fragment, or when
      // repeated, the tag is skipped and its content kept.
      if (m_document && !m_bodySeen) {
        m_bodySeen = true;
        CElement& body = *m_stack.front();
        if (hasStyle) body.Style().SetCssText(style.c_str());
        if (hasId) body.SetId(id.c_str());
      }
      return after;
    }
    if (IsIgnoredVoid(tag)) return after;
    // The search goes outwards through inline elements only. In "<p>a<b>b<p>c" it passes B, finds
    // P and closes both, so the new P becomes a sibling. A block of another kind stops it, which
    // keeps an outer list item open around a nested list.
    if (tag == L"P" || tag == L"LI") {
      // An open paragraph (list item) ends where the next one starts.
      for (size_t k = m_stack.size(); k-- > 1;) {
        if (m_stack[k]->Tag() == tag) {
          m_stack.resize(k);
          break;
        }
        if (!IsInlineTag(m_stack[k]->Tag())) break;
      }
    }
    auto e = std::make_shared<CElement>(m_link, tag.c_str());
    if (hasId) e->SetId(id.c_str());
    if (hasStyle) e->Style().SetCssText(style.c_str());
    Append(e);
    if (!IsVoid(tag) && !selfClosing) m_stack.push_back(e.get());
    return after;
  }

  // Closes the nearest open element of that name and everything opened inside it: in "<b><i>x</b>"
  // both end. An end tag without a match is ignored, and the root cannot be closed.
  void EndTag(const std::wstring& tag) {
    for (size_t k = m_stack.size(); k-- > 1;) {
      if (m_stack[k]->Tag() == tag) {
        m_stack.resize(k);
        return;
      }
    }
  }

  bool InPre() const {
    for (auto* e : m_stack) {
      if (e->Tag() == L"PRE") return true;
    }
    return false;
  }

  void Text(const std::wstring& raw) {
    if (raw.empty()) return;
    std::wstring t;
    if (InPre()) {
      // Decoded before line ends are unified, so an encoded carriage return becomes '\n' too, and
      // "\r\n" gives one break, not two.
      t = DecodeEntities(raw);
      std::wstring norm;
      for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == L'\r') {
          norm += L'\n';
          if (i + 1 < t.size() && t[i + 1] == L'\n') ++i;
        } else {
          norm += t[i];
        }
      }
      t = norm;
    } else {
      bool space = false;
      std::wstring collapsed;
      for (wchar_t c : raw) {
        // Only these characters collapse; a no-break space does not. Decoding follows the
        // collapse, so blanks written as entities survive it.
        if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f') {
          space = true;
        } else {
          if (space) collapsed += L' ';
          space = false;
          collapsed += c;
        }
      }
      if (space) collapsed += L' ';
      t = DecodeEntities(collapsed);
      if (t == L" ") {
        // Blank between tags: kept only between inline content.
        CElement* parent = m_stack.back();
        const auto& kids = parent->Children();
        if (kids.empty()) return;
        const auto& last = kids.back();
        if (last->kind == Node::Kind::kElement) {
          const auto& le = static_cast<const CElement&>(*last);
          // A blank right after a line break or a block would show nothing, so no node is made.
          if (le.Tag() == L"BR" || !IsInlineTag(le.Tag())) return;
        }
      }
    }
    auto node = std::make_shared<TextNode>(m_link);
    node->text = t;
    Append(node);
  }

  void Append(const std::shared_ptr<Node>& node) {
    CElement* parent = m_stack.back();
    node->parent = parent;
    parent->Children().push_back(node);
  }

  const std::wstring& m_s;
  std::shared_ptr<DocLink> m_link;
  bool m_document;
  bool m_bodySeen = false;
  std::vector<CElement*> m_stack;
};

// Text nodes never count as blocks.
bool IsBlockNode(const Node& n) {
  return n.kind == Node::Kind::kElement && !IsInlineTag(static_cast<const CElement&>(n).Tag());
}

bool IsBreakNode(const Node& n) {
  return n.kind == Node::Kind::kElement && static_cast<const CElement&>(n).Tag() == L"BR";
}

// Blanks at the edges of block content go, as a browser drops them.
void TrimBlanks(CElement& e) {
  auto& kids = e.Children();
  const bool block = !IsInlineTag(e.Tag());
  for (size_t i = 0; i < kids.size();) {
    auto& k = kids[i];
    if (k->kind == Node::Kind::kText) {
      auto& t = static_cast<TextNode&>(*k).text;
      // The first and last child touch an edge only if the parent is a block. In "a<b> b</b>" the
      // blank inside B stays, as it separates the words.
      bool startEdge = i == 0 ? block : (IsBlockNode(*kids[i - 1]) || IsBreakNode(*kids[i - 1]));
      bool endEdge = i + 1 == kids.size() ? block : IsBlockNode(*kids[i + 1]);
      if (startEdge && !t.empty() && t.front() == L' ') t.erase(0, 1);
      if (endEdge && !t.empty() && t.back() == L' ') t.pop_back();
      if (t.empty()) {
        kids.erase(kids.begin() + static_cast<long>(i));
        // The index stays put, because the next sibling has moved into this place.
        continue;
      }
    } else {
      TrimBlanks(static_cast<CElement&>(*k));
    }
    ++i;
  }
}

}  // namespace

// One pass from left to right whose output is not read again: "&amp;lt;" becomes "&lt;", not "<".
// An entity that is unknown or malformed stays as written.
std::wstring DecodeEntities(const std::wstring& s) {
  if (s.find(L'&') == std::wstring::npos) return s;
  std::wstring out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != L'&') {
      out += s[i];
      continue;
    }
    size_t semi = s.find(L';', i);
    // A semicolon more than ten units away belongs to other text, so the ampersand is literal. The
    // longest code point, "&#x10FFFF;", puts it nine away.
    if (semi == std::wstring::npos || semi - i > 10) {
      out += s[i];
      continue;
    }
    std::wstring name = s.substr(i + 1, semi - i - 1);
    bool done = false;
    if (!name.empty() && name[0] == L'#') {
      unsigned long v = 0;
      wchar_t* end = nullptr;
      if (name.size() > 1 && (name[1] == L'x' || name[1] == L'X')) {
        v = wcstoul(name.c_str() + 2, &end, 16);
      } else {
        v = wcstoul(name.c_str() + 1, &end, 10);
      }
      // The number must reach the end of the name, so "&#12z;" is left alone, as are zero and
      // values beyond Unicode.
      if (end && *end == 0 && v > 0 && v <= 0x10FFFF) {
        if (v >= 0x10000) {
          // Splits the value into a surrogate pair: 0x1F600 leaves 0xF600, which gives 0xD83D and
          // 0xDE00.
          v -= 0x10000;
          out += static_cast<wchar_t>(0xD800 + (v >> 10));
          out += static_cast<wchar_t>(0xDC00 + (v & 0x3FF));
        } else {
          out += static_cast<wchar_t>(v);
        }
        done = true;
      }
    } else {
      for (const auto& en : kEntities) {
        if (name == en.name) {
          out += en.ch;
          done = true;
          break;
        }
      }
    }
    if (done) {
      i = semi;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Parsed nodes are added after any children the body already has; nothing is cleared first.
void ParseDocument(const std::wstring& html, CElement& body) {
  Parser p(html, body.link, body, true);
  p.Run();
  TrimBlanks(body);
}

std::vector<std::shared_ptr<Node>> ParseFragment(const std::wstring& html,
                                                 const std::shared_ptr<DocLink>& link) {
  CElement holder(link, L"DIV");
  Parser p(html, link, holder, false);
  p.Run();
  TrimBlanks(holder);
  std::vector<std::shared_ptr<Node>> out = holder.Children();
  holder.Children().clear();
  // The holder dies on return, so the parent pointers to it must be cleared. The caller sets them
  // when it inserts the nodes.
  for (auto& n : out) n->parent = nullptr;
  return out;
}

}  // namespace pv::detail
