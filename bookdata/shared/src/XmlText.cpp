#include "XmlText.h"

#include <rapidxml/rapidxml_print.hpp>

#include <iterator>
#include <string>

std::vector<char> ToXmlBytes(const CWString& text) {
  std::vector<char> bytes;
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
      bytes.push_back(static_cast<char>(0xE0 | u >> 12));
      bytes.push_back(static_cast<char>(0x80 | (u >> 6 & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  bytes.push_back(0);
  return bytes;
}

bool ParseXmlText(const CWString& text, std::vector<char>& bytes, rapidxml::xml_document<char>& doc) {
  bytes = ToXmlBytes(text);
  try {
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
      units.push_back(static_cast<wchar_t>((b & 0x0F) << 12 | (p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F)));
      i += 3;
    } else if ((b & 0xF8) == 0xF0 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
      unsigned code = (b & 0x07) << 18 | (p[i + 1] & 0x3F) << 12 | (p[i + 2] & 0x3F) << 6 | (p[i + 3] & 0x3F);
      if (code >= 0x10000 && code <= 0x10FFFF) {
        code -= 0x10000;
        units.push_back(static_cast<wchar_t>(0xD800 | code >> 10));
        units.push_back(static_cast<wchar_t>(0xDC00 | (code & 0x3FF)));
      } else {
        units.push_back(static_cast<wchar_t>(0xFFFD));
      }
      i += 4;
    } else {
      units.push_back(static_cast<wchar_t>(0xFFFD));
      i += 1;
    }
  }
  return CWString(units.data(), static_cast<int>(units.size()));
}

bool XmlAttribute(const rapidxml::xml_node<char>* node, const char* name, CWString& value) {
  const rapidxml::xml_attribute<char>* attribute = node->first_attribute(name);
  if (!attribute) return false;
  value = FromXmlBytes(attribute->value(), attribute->value_size());
  return true;
}

CWString PrintXml(const rapidxml::xml_document<wchar_t>& document) {
  std::wstring text;
  rapidxml::print(std::back_inserter(text), document, 0);
  return CWString(text.data(), static_cast<int>(text.size()));
}
