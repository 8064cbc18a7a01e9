#pragma once
// A control's style and the process-wide pool of named styles.
#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "bk/BkObject.h"

constexpr COLORREF kBkNoColor = static_cast<COLORREF>(-1);

class BkStyle : public CBkObject {
 public:
  BkStyle() = default;
  BOOL IsClass(const char* tag) override;
  const char* GetClass() override { return "style"; }
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  // Every field back to its default except the name.
  void ResetKeepName();

  COLORREF crbg = kBkNoColor;
  COLORREF crbghover = kBkNoColor;
  COLORREF crbgcheck = kBkNoColor;
  COLORREF crtext = kBkNoColor;
  COLORREF crhover = kBkNoColor;
  COLORREF crpushdown = kBkNoColor;
  COLORREF crdisabled = 0xCCCCCC;
  int alpha = 254;
  int reserved = 0;
  UINT textmode = 0x28;
  std::string font;
  std::string hoverfont;
  int xMargin = 0;
  int yMargin = 0;
  int spacing = 0;
  int linespacing = 20;
  int background = 0;
  int ownDC = 0;
  int cursor = 32512;  // IDC_ARROW
  std::string skin;
  std::string scrollV;
  std::string scrollH;
  int round = 0;
  std::string name;
};

// Six hexadecimal digits RRGGBB (either case) -> COLORREF; an unreadable or missing pair is 0.
COLORREF ParseHexColor(const char* text);
// Up to `digits` hexadecimal digits (-1: no limit) of `text`; 0 as soon as a character within
// them is not a hexadecimal digit (the end of the text included).
int HexToInt(int digits, const char* text);
// The integer rules of the platform's StrToIntA: an optional sign, then leading digits.
int BkStrToInt(const char* text);

class BkStylePool {
 public:
  static BkStylePool& Instance();
  // The style of that name, a default one added when missing.
  BkStyle& GetOrAdd(const std::string& name);
  // The style of that name, else the unnamed default one (added when missing).
  BkStyle& ForClass(const std::string& name);
  // Null when the name is missing.
  BkStyle* Find(const std::string& name);
  void RemoveAll();
  size_t Count() const { return m_styles.size(); }

 private:
  BkStylePool() = default;
  std::map<std::string, std::unique_ptr<BkStyle>> m_styles;
};

namespace Glint {
class IXmlElement;
}
// Refills the pool from the root of a style file ("style" with "class" children): the pool is
// emptied, the unnamed default style re-created, and each class stored under its "name". A
// missing or wrongly named root leaves the pool as it was; false then.
bool LoadBkStyleElement(Glint::IXmlElement* root);
namespace Glint {
class IXml;
}
// Reads the style file through the XML layer (archive first, then disk) into the pool: 1, or 0
// when the file cannot be read or parsed, which leaves the pool as it was.
int LoadBkStyleXml(Glint::IXml* xml, const std::wstring& path);
