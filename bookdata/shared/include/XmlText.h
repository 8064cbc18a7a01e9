// RapidXML over the stores' wide texts. Documents are built and printed over wchar_t, so the
// files hold exactly what RapidXML's printer writes. Parsing goes through an 8-bit form:
// RapidXML's character tables look at the low byte of a wide character only, so a unit such
// as U+4E00 or U+4E22 would end an attribute value; in the 8-bit form every unit above 0x7F
// becomes bytes of 0x80 and above, which the tables take as plain text.
#pragma once

#include <rapidxml/rapidxml.hpp>

#include <vector>

#include "WString.h"

// The text as NUL-terminated UTF-8 bytes for parsing; each unit is encoded on its own (a
// surrogate too), so FromXmlBytes gives back exactly the same units.
std::vector<char> ToXmlBytes(const CWString& text);
// UTF-8 bytes (as written by ToXmlBytes, or by RapidXML for a numeric character reference)
// back to UTF-16 units.
CWString FromXmlBytes(const char* bytes, size_t count);

// The deepest nesting of elements read from stored XML. The stored formats nest a few levels
// (the book and history files three); the parser recurses once per level, so a text nested
// thousands deep would exhaust the stack.
enum : int { kMaxXmlDepth = 64 };

// True when the elements of the 8-bit text (NUL-terminated) nest at most limit deep. Walks the
// text the way RapidXML's parser with its default flags does, with the parser's own character
// tables but without recursion; false too for a text that parser would refuse.
bool XmlNestingWithin(const char* text, int limit);

// Parses the text through its 8-bit form into doc; bytes must outlive doc (the nodes point
// into it). False when the text is not well-formed or nests deeper than kMaxXmlDepth.
bool ParseXmlText(const CWString& text, std::vector<char>& bytes,
                  rapidxml::xml_document<char>& doc);

// False when a stored file could not give the value back: a U+0000 would end the file's text
// where it stands when the file is next read, and with it every record after it. Writers
// refuse such a value; readers treat one (from a character reference) as damage.
bool XmlCanCarry(const CWString& value);

// The attribute's value as text; false when the node lacks the attribute.
bool XmlAttribute(const rapidxml::xml_node<char>* node, const char* name, CWString& value);

// RapidXML's printer with its default flags (tabs, a line break after every node).
CWString PrintXml(const rapidxml::xml_document<wchar_t>& document);
