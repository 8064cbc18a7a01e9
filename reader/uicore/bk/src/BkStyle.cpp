#include "bk/BkStyle.h"

#include <cstring>

#include "glint/Xml.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int HexToInt(int digits, const char* text) {
  if (!text) return 0;
  unsigned value = 0;
  for (int i = 0; digits < 0 || i < digits; ++i) {
    if (digits < 0 && text[i] == '\0') break;
    int d = HexDigit(text[i]);  // the terminator is no digit: a short pair reads 0
    if (d < 0) return 0;
    value = value * 16 + static_cast<unsigned>(d);
  }
  return static_cast<int>(value);
}

COLORREF ParseHexColor(const char* text) {
  if (!text) return 0;
  size_t length = std::strlen(text);
  int parts[3] = {0, 0, 0};
  // Never read past the end of a short text: the pairs it lacks are 0.
  for (size_t i = 0; i < 3; ++i) {
    if (length >= i * 2 + 2) parts[i] = HexToInt(2, text + i * 2);
  }
  return RGB(parts[0], parts[1], parts[2]);
}

int BkStrToInt(const char* text) {
  if (!text) return 0;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  long long value = 0;
  while (*text >= '0' && *text <= '9') {
    value = value * 10 + (*text++ - '0');
    if (value > 0x7FFFFFFFLL) value = 0x80000000LL;  // saturate instead of overflowing
  }
  if (negative) value = -value;
  if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;
  return static_cast<int>(value);
}

BOOL BkStyle::IsClass(const char* tag) { return IsAttributeName("style", tag); }

void BkStyle::ResetKeepName() {
  std::string keep = name;
  *this = BkStyle();
  name = keep;
}

HRESULT BkStyle::SetAttribute(const char* n, const char* v, int loading) {
  if (CBkObject::SetAttribute(n, v, loading) >= 0) return 1;
  if (!v) v = "";
  struct ColorField {
    const char* name;
    COLORREF BkStyle::*field;
  };
  static const ColorField colors[] = {
      {"crbg", &BkStyle::crbg},
      {"crbghover", &BkStyle::crbghover},
      {"crbgcheck", &BkStyle::crbgcheck},
      {"crtext", &BkStyle::crtext},
      {"crhover", &BkStyle::crhover},
      {"crpushdown", &BkStyle::crpushdown},
      {"crdisabled", &BkStyle::crdisabled},
  };
  for (const ColorField& c : colors) {
    if (IsAttributeName(c.name, n)) {
      this->*c.field = ParseHexColor(v);
      return 1;
    }
  }
  struct IntField {
    const char* name;
    int BkStyle::*field;
  };
  static const IntField ints[] = {
      {"alpha", &BkStyle::alpha},
      {"x-margin", &BkStyle::xMargin},
      {"y-margin", &BkStyle::yMargin},
      {"spacing", &BkStyle::spacing},
      {"linespacing", &BkStyle::linespacing},
      {"background", &BkStyle::background},
      {"ownDC", &BkStyle::ownDC},
      {"round", &BkStyle::round},
  };
  for (const IntField& f : ints) {
    if (IsAttributeName(f.name, n)) {
      this->*f.field = BkStrToInt(v);
      return 1;
    }
  }
  struct TextField {
    const char* name;
    std::string BkStyle::*field;
  };
  static const TextField texts[] = {
      {"font", &BkStyle::font},        {"hoverfont", &BkStyle::hoverfont}, {"skin", &BkStyle::skin},
      {"scroll_v", &BkStyle::scrollV}, {"scroll_h", &BkStyle::scrollH},    {"name", &BkStyle::name},
  };
  for (const TextField& t : texts) {
    if (IsAttributeName(t.name, n)) {
      this->*t.field = v;
      return 1;
    }
  }
  if (IsAttributeName("margin", n)) {
    xMargin = yMargin = BkStrToInt(v);
    return 1;
  }
  if (IsAttributeName("textmode", n)) {
    textmode = static_cast<UINT>(HexToInt(-1, v));
    return 1;
  }
  if (IsAttributeName("cursor", n)) {
    static const struct {
      const char* name;
      int id;
    } cursors[] = {{"hand", 32649}, {"arrow", 32512}, {"sizewe", 32644}};
    for (const auto& c : cursors) {
      if (IsAttributeName(c.name, v)) {
        cursor = c.id;
        return 1;
      }
    }
    return E_FAIL;
  }
  return E_FAIL;
}

BkStylePool& BkStylePool::Instance() {
  static BkStylePool pool;
  return pool;
}

BkStyle& BkStylePool::GetOrAdd(const std::string& name) {
  auto it = m_styles.find(name);
  if (it != m_styles.end()) return *it->second;
  auto style = std::make_unique<BkStyle>();
  BkStyle& ref = *style;
  m_styles.emplace(name, std::move(style));
  return ref;
}

BkStyle& BkStylePool::ForClass(const std::string& name) {
  auto it = m_styles.find(name);
  if (it != m_styles.end()) return *it->second;
  return GetOrAdd(std::string());
}

BkStyle* BkStylePool::Find(const std::string& name) {
  auto it = m_styles.find(name);
  return it == m_styles.end() ? nullptr : it->second.get();
}

void BkStylePool::RemoveAll() { m_styles.clear(); }

bool LoadBkStyleElement(Glint::IXmlElement* root) {
  if (!root || !IsAttributeName("style", root->Name())) return false;
  BkStylePool& pool = BkStylePool::Instance();
  pool.RemoveAll();
  pool.GetOrAdd(std::string());
  for (Glint::IXmlElement* e = root->FirstChildElement("class"); e;
       e = e->NextSiblingElement("class")) {
    const char* name = e->Attribute("name");
    if (!name) continue;
    pool.GetOrAdd(name).Load(e);
  }
  return true;
}

int LoadBkStyleXml(Glint::IXml* xml, const std::wstring& path) {
  if (!xml || !xml->LoadFile(path)) return 0;
  return LoadBkStyleElement(xml->RootElement()) ? 1 : 0;
}
