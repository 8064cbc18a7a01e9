/*
 * Turns typed properties into text and back, and finds them by name, which lets XML attributes
 * fill objects without code for each type. SetProperty looks the name up and PropertyFromText
 * converts by the property's type id; GetProperty goes the other way. A set stores only addresses,
 * so the properties must stay in place as long as the set is used.
 */
#include "glint/Property.h"

#include <cstdarg>
#include <cstdio>

#include "glint/Utils.h"

namespace Glint {

namespace Properties {

// An unknown name leaves the value as it was.
bool PropertyEnum::SetByName(const std::string& name) {
  auto found = m_names.find(name);
  if (found == m_names.end()) return false;
  Set(found->second);
  return true;
}

}  // namespace Properties

namespace {

// Reads a leading number and ignores what follows: "12px" gives 12, "px" gives 0.
int ScanInt(const std::string& text) {
  int value = 0;
  if (std::sscanf(text.c_str(), "%d", &value) != 1) return 0;
  return value;
}

unsigned int ScanUnsigned(const std::string& text) {
  unsigned int value = 0;
  if (std::sscanf(text.c_str(), "%u", &value) != 1) return 0;
  return value;
}

// Text beyond 127 characters is cut. The longest use, a rectangle of four ints, needs at most 55.
std::string Format(const char* format, ...) {
  char buffer[128];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// The cast is unchecked, so the type asked for must be the one TypeId reports; the switches below
// keep that pairing.
template <class P>
P& As(Property& property) {
  return static_cast<P&>(property);
}
template <class P>
const P& As(const Property& property) {
  return static_cast<const P&>(property);
}

}  // namespace

std::string PropertyToText(const Property& property) {
  switch (property.TypeId()) {
    case kPropBool:
      return As<BoolProperty>(property).Get() ? "true" : "false";
    case kPropChar:
      return Format("%d", As<CharProperty>(property).Get());
    case kPropShort:
      return Format("%d", As<ShortProperty>(property).Get());
    case kPropInt:
      return Format("%d", As<IntProperty>(property).Get());
    case kPropUChar:
      return Format("%u", As<UCharProperty>(property).Get());
    case kPropUShort:
      return Format("%u", As<UShortProperty>(property).Get());
    case kPropUInt:
      return Format("%u", As<UIntProperty>(property).Get());
    case kPropFloat:
      // Six significant digits are kept: 0.1234567 is written as 0.123457.
      return Format("%g", As<FloatProperty>(property).Get());
    case kPropString:
      return As<StringProperty>(property).Get();
    case kPropWString:
      return WideToUtf8(As<WStringProperty>(property).Get());
    case kPropEnum:
      return Format("%u", As<Properties::PropertyEnum>(property).Get());
    case kPropRect: {
      RectT<int> r = As<RectProperty>(property).Get();
      return Format("l:%d,t:%d,r:%d,b:%d", r.left, r.top, r.right, r.bottom);
    }
  }
  return std::string();
}

void PropertyFromText(Property& property, const std::string& text) {
  switch (property.TypeId()) {
    case kPropBool:
      // These three spellings mean true; anything else, "TRUE" included, means false.
      As<BoolProperty>(property).Set(text == "true" || text == "True" || text == "1");
      break;
    case kPropChar:
      // The text is a number, not a letter: "65" stores the code 65.
      As<CharProperty>(property).Set(static_cast<char>(ScanInt(text)));
      break;
    case kPropShort:
      As<ShortProperty>(property).Set(static_cast<short>(ScanInt(text)));
      break;
    case kPropInt:
      As<IntProperty>(property).Set(ScanInt(text));
      break;
    case kPropUChar:
      // Only the low eight bits survive the cast, so "300" is stored as 44.
      As<UCharProperty>(property).Set(static_cast<unsigned char>(ScanUnsigned(text)));
      break;
    case kPropUShort:
      As<UShortProperty>(property).Set(static_cast<unsigned short>(ScanUnsigned(text)));
      break;
    case kPropUInt:
      As<UIntProperty>(property).Set(ScanUnsigned(text));
      break;
    case kPropFloat: {
      float value = 0;
      if (std::sscanf(text.c_str(), "%g", &value) != 1) value = 0;
      As<FloatProperty>(property).Set(value);
      break;
    }
    case kPropString:
      As<StringProperty>(property).Set(text);
      break;
    case kPropWString:
      As<WStringProperty>(property).Set(Utf8ToWide(text));
      break;
    case kPropEnum:
      As<Properties::PropertyEnum>(property).SetByName(text);
      break;
    case kPropRect: {
      RectT<int> r;
      // Scanning stops at the first mismatch; the sides after it keep the values r started with.
      std::sscanf(text.c_str(), "l:%d,t:%d,r:%d,b:%d", &r.left, &r.top, &r.right, &r.bottom);
      As<RectProperty>(property).Set(r);
      break;
    }
  }
}

// An unknown name gives the same empty text as an empty string property.
std::string PropertySet::GetProperty(const std::string& name) const {
  Property* property = FindProperty(name);
  return property ? PropertyToText(*property) : std::string();
}

// Unknown names are ignored, so an element may carry attributes meant for other readers, such as
// blocksize_x on an image list.
void PropertySet::SetProperty(const std::string& name, const std::string& text) {
  if (Property* property = FindProperty(name)) PropertyFromText(*property, text);
}

Property* PropertySet::FindProperty(const std::string& name) const {
  auto found = m_properties.find(name);
  return found == m_properties.end() ? nullptr : found->second;
}

// The first property of a name stays; a second one gives false and cannot be reached by name.
bool PropertySet::AddProperty(Property& property) {
  return m_properties.emplace(property.Name(), &property).second;
}

}  // namespace Glint
