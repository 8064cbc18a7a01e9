#pragma once
// The process-wide registry of effects by name, filled from the theme's effect.xml. It owns
// the effects; control effect lists only point at them.
#include <windows.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "effects/EffectObject.h"

namespace Glint {
class IXml;
class IXmlElement;
}

class BkEffect {
 public:
  static BkEffect& Instance();

  // Every effect is stopped (so no effect list keeps one), released and deleted; ids restart.
  void Clear();
  // Takes the effect, gives it the next id and stores it under the name; a later effect of a
  // name replaces the earlier one in the map (the earlier one stays owned until Clear).
  CBkEffectObject* Add(const std::string& name, std::unique_ptr<CBkEffectObject> effect);
  CBkEffectObject* Find(const std::string& name) const;
  CBkEffectObject* FindById(int id) const;
  int LastId() const { return m_lastId; }
  size_t Count() const { return m_byName.size(); }
  // Stop on every effect (before the program ends).
  static void StopAll();

 private:
  BkEffect() = default;
  std::unordered_map<std::string, CBkEffectObject*> m_byName;
  std::vector<std::unique_ptr<CBkEffectObject>> m_owned;
  int m_lastId = 0;
};

// A new effect of the kind an effect.xml element name chooses, or null for another name.
std::unique_ptr<CBkEffectObject> CreateEffectForTag(const char* tag);
// Loads the effects of one "effects" root element into the emptied registry.
void LoadEffectElement(Glint::IXmlElement* root);
// Empties the registry and reads "<theme directory>\effect.xml" through `xml` (archive first,
// then folder): 1 when read, else 0 (the registry then stays empty).
int EffectXmlLoader(Glint::IXml* xml, const std::wstring& themeDirectory);
CBkEffectObject* FindEffect(const char* name);
CBkEffectObject* FindEffectById(int id);
