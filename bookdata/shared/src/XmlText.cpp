/*
 * Turns wide text into RapidXML documents and back. On the way in, ParseXmlText encodes the text
 * to bytes, has XmlNestingWithin walk them without recursion, and only then lets the recursive
 * parser run; XmlAttribute later decodes single values out of the parsed nodes. The nodes point
 * into the byte vector, so it has to stay alive and unchanged while they are in use. On the way
 * out, PrintXml prints a wide document directly, with no byte form in between.
 */
#include "XmlText.h"

#include <rapidxml/rapidxml_print.hpp>

#include <string.h>
#include <wchar.h>

#include <iterator>
#include <string>

namespace {

// Using the parser's own tables keeps the depth walk and the parser agreed on where names and
// blanks end.
typedef rapidxml::internal::lookup_tables<0> XmlTables;

// The cast matters: where char is signed, a byte of 0x80 or above would otherwise give a negative
// index. The terminating NUL is in none of the three classes, so loops over them stop at the end
// of the text.
bool IsSpace(char c) { return XmlTables::lookup_whitespace[static_cast<unsigned char>(c)] != 0; }
bool IsNodeNameChar(char c) {
  return XmlTables::lookup_node_name[static_cast<unsigned char>(c)] != 0;
}
bool IsAttributeNameChar(char c) {
  return XmlTables::lookup_attribute_name[static_cast<unsigned char>(c)] != 0;
}
void SkipSpace(const char*& p) {
  while (IsSpace(*p)) ++p;
}
// Moves p past the first `end` at or after p; false when the text ends first.
bool SkipPast(const char*& p, const char* end) {
  // strstr stops at the NUL, so an unterminated construct gives false and leaves p where it was.
  const char* found = strstr(p, end);
  if (!found) return false;
  p = found + strlen(end);
  return true;
}

// After "<!DOCTYPE ": up to and past the '>' outside brackets.
bool SkipDoctype(const char*& p) {
  while (*p != '>') {
    if (!*p) return false;
    // A '>' inside brackets does not end the declaration: in "x [<!ELEMENT a (b)>]>" only the last
    // one does. The inner loop counts nested brackets and leaves p just after the one that closes
    // the first.
    if (*p++ != '[') continue;
    for (int depth = 1; depth > 0; ++p) {
      if (!*p) return false;
      if (*p == '[') ++depth;
      if (*p == ']') --depth;
    }
  }
  ++p;
  return true;
}

// After '<' and the element's name: its attributes, up to and past ">" or "/>".
bool SkipElementTag(const char*& p, bool& selfClosing) {
  SkipSpace(p);
  while (IsAttributeNameChar(*p)) {
    while (IsAttributeNameChar(*p)) ++p;
    SkipSpace(p);
    // This may step over the NUL, but only on the way to false, after which no caller reads p
    // again.
    if (*p++ != '=') return false;
    SkipSpace(p);
    char quote = *p++;
    if (quote != '"' && quote != '\'') return false;
    while (*p && *p != quote) ++p;  // entities cannot reach past the quote
    // The loop above stops at the quote or at the NUL; the NUL means the value was never closed.
    if (*p++ != quote) return false;
    SkipSpace(p);
  }
  selfClosing = *p == '/';
  if (selfClosing) ++p;
  return *p++ == '>';
}

}  // namespace

bool XmlNestingWithin(const char* p, int limit) {
  // The comparisons stop at the first mismatch, so a text shorter than three bytes is not read
  // beyond its NUL.
  if (static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB &&
      static_cast<unsigned char>(p[2]) == 0xBF) {
    p += 3;
  }
  int depth = 0;
  for (;;) {
    // Outside elements only blanks and markup may stand, and the end of the text is success there,
    // even for an empty text. Inside an element, reaching the end means it was never closed.
    if (depth == 0) {
      SkipSpace(p);
      if (!*p) return true;
      if (*p != '<') return false;
    } else {
      while (*p && *p != '<') ++p;  // text inside an element
      if (!*p) return false;
    }
    ++p;
    if (*p == '/') {
      if (depth == 0) return false;
      // The closing name is skipped without comparison, as the parser does with its default flags:
      // "<a></b>" passes.
      ++p;
      while (IsNodeNameChar(*p)) ++p;
      SkipSpace(p);
      if (*p++ != '>') return false;
      --depth;
    } else if (*p == '?') {
      ++p;
      if (!SkipPast(p, "?>")) return false;  // declaration or processing instruction
    } else if (*p == '!') {
      bool skipped;
      if (p[1] == '-' && p[2] == '-') {
        p += 3;
        skipped = SkipPast(p, "-->");
      } else if (strncmp(p + 1, "[CDATA[", 7) == 0) {
        // p stands on '!', and "![CDATA[" is eight characters. Everything up to "]]>" is skipped,
        // so tags inside the section do not count as levels.
        p += 8;
        skipped = SkipPast(p, "]]>");
      } else if (strncmp(p + 1, "DOCTYPE", 7) == 0 && IsSpace(p[8])) {
        p += 9;
        skipped = SkipDoctype(p);
      } else {
        ++p;
        skipped = SkipPast(p, ">");
      }
      if (!skipped) return false;
    } else {
      const char* name = p;
      while (IsNodeNameChar(*p)) ++p;
      bool selfClosing = false;
      if (p == name || !SkipElementTag(p, selfClosing)) return false;
      // With a limit of 2, "<a><b/></a>" passes, while "<a><b><c/></b></a>" fails at c, where
      // depth is 2 and 2 + 1 exceeds the limit.
      if (depth + 1 > limit) return false;  // an empty element is a level too
      if (!selfClosing) ++depth;
    }
  }
}

std::vector<char> ToXmlBytes(const CWString& text) {
  std::vector<char> bytes;
  // A unit takes three bytes at most and the terminator one, so the vector never grows in the
  // loop.
  bytes.reserve(static_cast<size_t>(text.GetLength()) * 3 + 1);
  const wchar_t* s = text.GetString();
  for (int i = 0, n = text.GetLength(); i < n; ++i) {
    unsigned u = static_cast<unsigned short>(s[i]);
    if (u < 0x80) {
      bytes.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      bytes.push_back(static_cast<char>(0xC0 | u >> 6));
      bytes.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      // U+4E00 becomes E4 B8 80. A surrogate is treated alike: D83D becomes ED A0 BD, which strict
      // UTF-8 forbids but FromXmlBytes turns back into D83D.
      bytes.push_back(static_cast<char>(0xE0 | u >> 12));
      bytes.push_back(static_cast<char>(0x80 | (u >> 6 & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  bytes.push_back(0);
  return bytes;
}

bool ParseXmlText(const CWString& text, std::vector<char>& bytes,
                  rapidxml::xml_document<char>& doc) {
  bytes = ToXmlBytes(text);
  // This must come before the parse, since the parser's recursion is bounded by nothing else.
  if (!XmlNestingWithin(bytes.data(), kMaxXmlDepth)) return false;
  try {
    // The parser writes into the bytes, ending names and values and expanding entities in place,
    // so it needs this private copy. Only parse errors become false; running out of memory still
    // throws.
    doc.parse<0>(bytes.data());
  } catch (const rapidxml::parse_error&) {
    return false;
  }
  return true;
}

CWString FromXmlBytes(const char* bytes, size_t count) {
  std::wstring units;
  units.reserve(count);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  size_t i = 0;
  // Checks the range before reading, so a sequence cut off by the end of the bytes falls through
  // to the replacement character.
  auto continuation = [&](size_t at) { return at < count && (p[at] & 0xC0) == 0x80; };
  while (i < count) {
    unsigned b = p[i];
    if (b < 0x80) {
      units.push_back(static_cast<wchar_t>(b));
      i += 1;
    } else if ((b & 0xE0) == 0xC0 && continuation(i + 1)) {
      units.push_back(static_cast<wchar_t>((b & 0x1F) << 6 | (p[i + 1] & 0x3F)));
      i += 2;
    } else if ((b & 0xF0) == 0xE0 && continuation(i + 1) && continuation(i + 2)) {
      units.push_back(
          static_cast<wchar_t>((b & 0x0F) << 12 | (p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F)));
      i += 3;
    } else if ((b & 0xF8) == 0xF0 && continuation(i + 1) && continuation(i + 2) &&
               continuation(i + 3)) {
      // ToXmlBytes never writes four-byte forms; they come from numeric references. F0 9F 98 80
      // gives 0x1F600, less 0x10000 is 0xF600, and the pair is D83D DE00.
      unsigned code =
          (b & 0x07) << 18 | (p[i + 1] & 0x3F) << 12 | (p[i + 2] & 0x3F) << 6 | (p[i + 3] & 0x3F);
      if (code >= 0x10000 && code <= 0x10FFFF) {
        code -= 0x10000;
        units.push_back(static_cast<wchar_t>(0xD800 | code >> 10));
        units.push_back(static_cast<wchar_t>(0xDC00 | (code & 0x3FF)));
      } else {
        units.push_back(static_cast<wchar_t>(0xFFFD));
      }
      i += 4;
    } else {
      // Only one byte is consumed, so decoding picks up again at the next byte that starts a
      // sequence.
      units.push_back(static_cast<wchar_t>(0xFFFD));
      i += 1;
    }
  }
  return CWString(units.data(), static_cast<int>(units.size()));
}

bool XmlCanCarry(const CWString& value) {
  // Searches the full stored length, because a search that ends at the terminator could not see an
  // embedded U+0000.
  return wmemchr(value.GetString(), 0, static_cast<size_t>(value.GetLength())) == nullptr;
}

bool XmlAttribute(const rapidxml::xml_node<char>* node, const char* name, CWString& value) {
  const rapidxml::xml_attribute<char>* attribute = node->first_attribute(name);
  if (!attribute) return false;
  // An attribute that is present but empty gives true and an empty text; a missing one leaves
  // value untouched.
  value = FromXmlBytes(attribute->value(), attribute->value_size());
  return true;
}

CWString PrintXml(const rapidxml::xml_document<wchar_t>& document) {
  std::wstring text;
  rapidxml::print(std::back_inserter(text), document, 0);
  return CWString(text.data(), static_cast<int>(text.size()));
}
