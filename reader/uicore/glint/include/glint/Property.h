#pragma once
// Typed, named properties that a theme element fills attribute by attribute, and the sets
// every resource is made of. The properties are members of the resource; the set points to
// them.
#include <map>
#include <string>

namespace Glint {

template <class T>
struct RectT {
  T left = 0;
  T top = 0;
  T right = 0;
  T bottom = 0;
  bool operator==(const RectT& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const RectT& o) const { return !(*this == o); }
};

enum PropertyTypeId {
  kPropBool = 1,
  kPropChar = 2,
  kPropShort = 3,
  kPropInt = 4,
  kPropUChar = 5,
  kPropUShort = 6,
  kPropUInt = 7,
  kPropFloat = 8,
  kPropString = 9,
  kPropWString = 10,
  kPropEnum = 11,
  kPropRect = 12,
};

class Property {
 public:
  Property(int typeId, const char* name) : m_typeId(typeId), m_name(name) {}
  virtual ~Property() = default;
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;
  int TypeId() const { return m_typeId; }
  const std::string& Name() const { return m_name; }

 private:
  int m_typeId;
  std::string m_name;
};

template <class T, int Id>
class PropertyT : public Property {
 public:
  explicit PropertyT(const char* name, const T& value = T()) : Property(Id, name), m_value(value) {}
  virtual T Get() const { return m_value; }
  virtual void Set(const T& value) { m_value = value; }

 protected:
  T m_value;
};

typedef PropertyT<bool, kPropBool> BoolProperty;
typedef PropertyT<char, kPropChar> CharProperty;
typedef PropertyT<short, kPropShort> ShortProperty;
typedef PropertyT<int, kPropInt> IntProperty;
typedef PropertyT<unsigned char, kPropUChar> UCharProperty;
typedef PropertyT<unsigned short, kPropUShort> UShortProperty;
typedef PropertyT<unsigned int, kPropUInt> UIntProperty;
typedef PropertyT<float, kPropFloat> FloatProperty;
typedef PropertyT<std::string, kPropString> StringProperty;
typedef PropertyT<std::wstring, kPropWString> WStringProperty;
typedef PropertyT<RectT<int>, kPropRect> RectProperty;

namespace Properties {

// An unsigned value set by name; the owning resource fills the name table.
class PropertyEnum : public PropertyT<unsigned int, kPropEnum> {
 public:
  explicit PropertyEnum(const char* name, unsigned int value = 0)
      : PropertyT<unsigned int, kPropEnum>(name, value) {}
  void AddName(const char* name, unsigned int value) { m_names[name] = value; }
  // False (value unchanged) for a name not in the table.
  bool SetByName(const std::string& name);

 private:
  std::map<std::string, unsigned int> m_names;
};

}  // namespace Properties

// The text forms of property values.
std::string PropertyToText(const Property& property);
void PropertyFromText(Property& property, const std::string& text);

class PropertySet {
 public:
  PropertySet() = default;
  virtual ~PropertySet() = default;
  PropertySet(const PropertySet&) = delete;
  PropertySet& operator=(const PropertySet&) = delete;

  // Empty for a name not declared.
  virtual std::string GetProperty(const std::string& name) const;
  // A name not declared is ignored.
  virtual void SetProperty(const std::string& name, const std::string& text);
  virtual void InitProperties() {}

  Property* FindProperty(const std::string& name) const;

 protected:
  // Stores the property under its name unless the name is taken.
  bool AddProperty(Property& property);

 private:
  std::map<std::string, Property*> m_properties;
};

}  // namespace Glint
