/*
 * Owns the effects of the current theme and finds them by name or id. EffectXmlLoader empties the
 * registry, reads effect.xml and hands its root to LoadEffectElement, which creates an effect for
 * a known tag and adds it under its name. The id that Add gives out travels with the timer's frame
 * messages and leads back to the effect through FindEffectById.
 */
#include "effects/EffectRegistry.h"

#include <cstring>

#include "effects/EffectMove.h"
#include "effects/EffectScroll.h"
#include "effects/EffectSprite.h"
#include "effects/TurnPage.h"
#include "glint/Xml.h"

BkEffect& BkEffect::Instance() {
  static BkEffect registry;
  return registry;
}

void BkEffect::Clear() {
  // Out of the map first: frames served while a timer is joined find nothing.
  std::vector<std::unique_ptr<CBkEffectObject>> owned;
  owned.swap(m_owned);
  m_byName.clear();
  m_lastId = 0;
  // Stopping an effect may notify another that owns it, as a chained scroll does, so the stops
  // finish while the objects still exist; release and destruction come after.
  for (auto& e : owned) e->Stop();
  for (auto& e : owned) e->OnRelease();
  owned.clear();
}

CBkEffectObject* BkEffect::Add(const std::string& name, std::unique_ptr<CBkEffectObject> effect) {
  if (!effect) return nullptr;
  CBkEffectObject* e = effect.get();
  e->SetId(++m_lastId);
  m_owned.push_back(std::move(effect));
  // A repeated name now leads to the newer effect. The older one stays in m_owned, so pointers to
  // it remain valid until Clear, but neither lookup reaches it.
  m_byName[name] = e;
  return e;
}

CBkEffectObject* BkEffect::Find(const std::string& name) const {
  auto it = m_byName.find(name);
  return it == m_byName.end() ? nullptr : it->second;
}

CBkEffectObject* BkEffect::FindById(int id) const {
  for (const auto& entry : m_byName)
    if (entry.second->GetId() == id) return entry.second;
  return nullptr;
}

void BkEffect::StopAll() {
  // Stop can run owner callbacks, which must not add or clear effects while this vector is walked.
  for (auto& e : Instance().m_owned) e->Stop();
}

std::unique_ptr<CBkEffectObject> CreateEffectForTag(const char* tag) {
  if (!tag) return nullptr;
  if (!strcmp(tag, "effect-move")) return std::make_unique<CBkEffectMove>();
  if (!strcmp(tag, "effect-turnpage")) return std::make_unique<CBkEffectTurnPage>();
  if (!strcmp(tag, "effect-turnpage2")) return std::make_unique<CBkEffectTurnPage2>();
  if (!strcmp(tag, "effect-turnpage3")) return std::make_unique<CBkEffectTurnPage3>();
  if (!strcmp(tag, "effect-scroll")) return std::make_unique<CBkEffectScroll>();
  if (!strcmp(tag, "effect-sprite")) return std::make_unique<CBkEffectSprite>();
  return nullptr;
}

void LoadEffectElement(Glint::IXmlElement* root) {
  BkEffect& registry = BkEffect::Instance();
  registry.Clear();
  if (!root || !root->Name() || strcmp(root->Name(), "effects") != 0) return;
  for (Glint::IXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const char* name = e->Attribute("name");
    if (!name) continue;
    std::unique_ptr<CBkEffectObject> effect = CreateEffectForTag(e->Name());
    if (!effect) continue;
    effect->Load(e);
    effect->Init();
    registry.Add(name, std::move(effect));
  }
}

int EffectXmlLoader(Glint::IXml* xml, const std::wstring& themeDirectory) {
  // Emptied before the file is tried, so a theme without effect.xml does not keep the previous
  // theme's effects.
  BkEffect::Instance().Clear();
  if (!xml) return 0;
  std::wstring dir = themeDirectory;
  while (!dir.empty() && (dir.back() == L'\\' || dir.back() == L'/')) dir.pop_back();
  if (!xml->LoadFile(dir + L"\\effect.xml")) return 0;
  LoadEffectElement(xml->RootElement());
  return 1;
}

CBkEffectObject* FindEffect(const char* name) {
  return name ? BkEffect::Instance().Find(name) : nullptr;
}

CBkEffectObject* FindEffectById(int id) { return BkEffect::Instance().FindById(id); }
