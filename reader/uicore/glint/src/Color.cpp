/*
 * Packs a colour's four channels into one 32-bit value, alpha in the top byte and blue in the
 * lowest, which lives on the heap from Create until Destroy or the destructor.
 */
#include "glint/Color.h"

namespace Glint {

Color::Color(const char* backEnd) : m_backEnd(backEnd) { Color::InitProperties(); }

void Color::InitProperties() {
  AddProperty(m_id);
  AddProperty(m_alpha);
  AddProperty(m_red);
  AddProperty(m_green);
  AddProperty(m_blue);
}

ColorGdi::ColorGdi() : Color("GDI") {}

ColorGdi::~ColorGdi() { Destroy(); }

bool ColorGdi::Create() {
  Destroy();
  // Alpha 255, red 16, green 32 and blue 48 give 0xFF102030.
  m_native = std::make_unique<uint32_t>(static_cast<uint32_t>(Alpha()) << 24 |
                                        static_cast<uint32_t>(Red()) << 16 |
                                        static_cast<uint32_t>(Green()) << 8 | Blue());
  return true;
}

void ColorGdi::Destroy() { m_native.reset(); }

}  // namespace Glint
