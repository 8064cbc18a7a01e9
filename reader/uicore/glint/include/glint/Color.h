#pragma once
// Colours of color.xml: decimal "red", "green", "blue" and "alpha" attributes.
#include <cstdint>
#include <memory>
#include <string>

#include "glint/Property.h"

namespace Glint {

class Color : public PropertySet {
 public:
  explicit Color(const char* backEnd);
  const std::string& BackEnd() const { return m_backEnd; }
  std::string Id() const { return m_id.Get(); }
  unsigned char Alpha() const { return m_alpha.Get(); }
  unsigned char Red() const { return m_red.Get(); }
  unsigned char Green() const { return m_green.Get(); }
  unsigned char Blue() const { return m_blue.Get(); }

  void InitProperties() override;
  // Null before Create.
  virtual const void* GetNative() const = 0;
  virtual bool Create() = 0;
  virtual void Destroy() = 0;

 private:
  std::string m_backEnd;
  StringProperty m_id{"id"};
  UCharProperty m_alpha{"alpha", 255};
  UCharProperty m_red{"red", 0};
  UCharProperty m_green{"green", 0};
  UCharProperty m_blue{"blue", 0};
};

// The GDI+ colour: the native value is an ARGB word (alpha << 24 | red << 16 | green << 8 | blue).
class ColorGdi : public Color {
 public:
  ColorGdi();
  ~ColorGdi() override;
  const void* GetNative() const override { return m_native.get(); }
  bool Create() override;
  void Destroy() override;
  // The ARGB word, or null before Create.
  const uint32_t* Argb() const { return m_native.get(); }

 private:
  std::unique_ptr<uint32_t> m_native;
};

}  // namespace Glint
