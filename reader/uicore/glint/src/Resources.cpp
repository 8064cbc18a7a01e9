/*
 * Starts and stops the library and keeps its colours, fonts and strings in registries, each
 * reached through a shared instance. GlintStartup must run before the loaders, which return false
 * without their registry. A colour or font loader checks the root element, makes an object for
 * each child, applies the attributes as properties and registers it; only then is the native
 * object created from those properties.
 */
#include "glint/Resources.h"

#include <cstring>

#include "glint/Image.h"
#include "glint/Render.h"
#include "glint/TinyXml.h"
#include "glint/Utils.h"
#include "glint/ZipResMgr.h"
#include "XmlLoad.h"
#include "kit/Guard.h"

namespace Glint {

GlintConfig::GlintConfig() { SetInstance(this); }
GlintConfig::~GlintConfig() { ClearInstance(this); }

ColorRegistry::ColorRegistry() { SetInstance(this); }
ColorRegistry::~ColorRegistry() { ClearInstance(this); }

Color* ColorRegistry::Find(const std::string& id) const {
  auto found = m_colors.find(id);
  return found == m_colors.end() ? nullptr : found->second.get();
}

bool ColorRegistry::Register(std::unique_ptr<Color> color) {
  if (!color) return false;
  std::string id = color->Id();
  if (m_colors.count(id)) return false;
  // Stored first, then created, so a colour whose id is taken is not created at all.
  Color* stored = m_colors.emplace(id, std::move(color)).first->second.get();
  stored->Create();
  return true;
}

FontRegistry::FontRegistry() { SetInstance(this); }
FontRegistry::~FontRegistry() { ClearInstance(this); }

Font* FontRegistry::Find(const std::string& id) const {
  auto found = m_fonts.find(id);
  return found == m_fonts.end() ? nullptr : found->second.get();
}

bool FontRegistry::Register(std::unique_ptr<Font> font) {
  if (!font) return false;
  std::string id = font->Id();
  if (m_fonts.count(id)) return false;
  // Stored before the lookup below, so the default font finds itself and has its own face as
  // fallback.
  Font* stored = m_fonts.emplace(id, std::move(font)).first->second.get();
  // The default font's face is the fallback; fonts registered before it have none.
  std::wstring fallback;
  if (Font* def = GetDefaultFont()) fallback = def->FaceName();
  stored->Create(fallback);
  // True means registered, not usable: a font that could not be created stays in the registry, and
  // FindFont tests it before handing it out.
  return true;
}

GlintStringTable::GlintStringTable() { SetInstance(this); }
GlintStringTable::~GlintStringTable() { ClearInstance(this); }

// The pointer leads into the table itself, so copy the text if it must outlast LoadStringXml,
// which clears the table.
const std::wstring* GlintStringTable::Find(const std::string& id) const {
  auto found = m_strings.find(id);
  return found == m_strings.end() ? nullptr : &found->second;
}

namespace {

struct Library_ {
  Library* instance = nullptr;
  bool started = false;
  std::unique_ptr<ZipResMgr> archive;
  std::unique_ptr<GlintConfig> config;
  std::unique_ptr<FontRegistry> fonts;
  std::unique_ptr<ColorRegistry> colors;
  std::unique_ptr<ImageRegistry> images;
  std::unique_ptr<RenderRegistry> renders;
  std::unique_ptr<StyleRegistry> styles;
  std::unique_ptr<GlintStringTable> strings;
};

// Built at the first call, so it is ready whichever function comes first.
Library_& TheLibrary() {
  static Library_ library;
  return library;
}

// The XML reader may give null for a missing text, and a std::string must not be built from null.
const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

bool GlintStartup(const char* fontBackEnd, const char* colorBackEnd, const char* textureBackEnd,
                  const char* fourthBackEnd, Library* instance) {
  Library_& library = TheLibrary();
  // A second start is refused and changes nothing; other back ends need GlintShutdown first.
  if (library.started) return false;
  library.instance = instance;
  library.archive = std::make_unique<ZipResMgr>();
  library.config = std::make_unique<GlintConfig>();
  library.fonts = std::make_unique<FontRegistry>();
  library.colors = std::make_unique<ColorRegistry>();
  library.images = std::make_unique<ImageRegistry>();
  library.renders = std::make_unique<RenderRegistry>();
  library.styles = std::make_unique<StyleRegistry>();
  library.strings = std::make_unique<GlintStringTable>();
  // Back ends are only names here. They are compared when MakeColor, MakeFont or MakeTexture is
  // called, so an unknown name does not fail the start.
  library.config->fontBackEnd = OrEmpty(fontBackEnd);
  library.config->colorBackEnd = OrEmpty(colorBackEnd);
  library.config->textureBackEnd = OrEmpty(textureBackEnd);
  library.config->fourthBackEnd = OrEmpty(fourthBackEnd);
  library.started = true;
  return true;
}

// Pointers obtained from the registries end here. Calling it again, or before a start, does
// nothing, and GlintStartup may follow.
void GlintShutdown() {
  Library_& library = TheLibrary();
  // Styles and renders point at colours and images, so they go first.
  library.styles.reset();
  library.renders.reset();
  library.images.reset();
  library.colors.reset();
  library.fonts.reset();
  library.config.reset();
  library.archive.reset();
  library.strings.reset();
  library.instance = nullptr;
  library.started = false;
}

bool GlintIsStarted() { return TheLibrary().started; }

Library* GlintInstance() { return TheLibrary().instance; }

// Null while no default id is set, and also while the font it names is not registered yet.
Font* GetDefaultFont() {
  FontRegistry* registry = FontRegistry::Instance();
  if (!registry || registry->DefaultId().empty()) return nullptr;
  return registry->Find(registry->DefaultId());
}

// An unknown id gives null, not the default font; the default stands in only for a registered font
// that is not valid.
Font* FindFont(const std::string& id) {
  FontRegistry* registry = FontRegistry::Instance();
  if (!registry) return nullptr;
  Font* font = registry->Find(id);
  if (!font) return nullptr;
  if (font->IsValid()) return font;
  // A font GDI+ refused is never handed out, nor a default that it refused too.
  Font* def = GetDefaultFont();
  return def && def->IsValid() ? def : nullptr;
}

Color* FindColor(const ColorRegistry* registry, const std::string& id) {
  return registry ? registry->Find(id) : nullptr;
}

Color* FindColor(const std::string& id) { return FindColor(ColorRegistry::Instance(), id); }

const std::wstring* FindGlintString(const std::string& id) {
  GlintStringTable* table = GlintStringTable::Instance();
  return table ? table->Find(id) : nullptr;
}

// Null unless the configured back end is exactly "GDI", in which case the loader skips each colour
// but still returns true.
std::unique_ptr<Color> MakeColor() {
  GlintConfig* config = GlintConfig::Instance();
  if (config && config->colorBackEnd == "GDI") return std::make_unique<ColorGdi>();
  return nullptr;
}

std::unique_ptr<Font> MakeFont() {
  GlintConfig* config = GlintConfig::Instance();
  if (config && config->fontBackEnd == "GDI") return std::make_unique<FontGdi>();
  return nullptr;
}

bool RegisterColor(std::unique_ptr<Color> color) {
  ColorRegistry* registry = ColorRegistry::Instance();
  return registry && registry->Register(std::move(color));
}

// On false the font is already destroyed, as the registry took it over.
bool RegisterFont(std::unique_ptr<Font> font) {
  FontRegistry* registry = FontRegistry::Instance();
  return registry && registry->Register(std::move(font));
}

// Attributes are set in document order. Names the target lacks are ignored, so one element can
// fill a texture and an image in turn.
void ApplyAttributes(IXmlElement* element, PropertySet& target) {
  for (IXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
    target.SetProperty(OrEmpty(a->Name()), OrEmpty(a->Value()));
}

// The caller passes in the wrap and keeps it for as long as it walks the elements. A root of
// another name counts as failure, so a file of the wrong kind adds nothing.
IXmlElement* LoadRoot(XmlWrap& wrap, const std::wstring& path, const char* rootName) {
  IXml* xml = wrap.GetXml();
  if (!xml->LoadFile(path)) return nullptr;
  IXmlElement* root = xml->RootElement();
  const char* name = root->Name();
  if (!name || std::strcmp(name, rootName) != 0) return nullptr;
  return root;
}

bool LoadColorXml(const std::wstring& path) {
  // Out of memory on a damaged or huge file is a failed load, never an exception.
  return kit::Guarded(false, [&] {
    XmlWrap wrap;
    IXmlElement* root = LoadRoot(wrap, path, "colors");
    if (!root || !ColorRegistry::Instance()) return false;
    // Nothing is cleared first: a second file adds colours, but cannot replace an id that is
    // already registered.
    for (IXmlElement* e = root->FirstChildElement("color"); e; e = e->NextSiblingElement("color")) {
      std::unique_ptr<Color> color = MakeColor();
      if (!color) continue;
      ApplyAttributes(e, *color);
      RegisterColor(std::move(color));
    }
    return true;
  });
}

bool LoadFontXml(const std::wstring& path) {
  // Out of memory on a damaged or huge file is a failed load, never an exception.
  return kit::Guarded(false, [&] {
    XmlWrap wrap;
    IXmlElement* root = LoadRoot(wrap, path, "fonts");
    FontRegistry* registry = FontRegistry::Instance();
    if (!root || !registry) return false;
    // Set before the fonts are read, so each font after the default one gets its face as fallback.
    // The default font should therefore stand first in the file. Without the attribute an earlier
    // default stays.
    if (const char* def = root->Attribute("default")) registry->SetDefaultId(def);
    for (IXmlElement* e = root->FirstChildElement("font"); e; e = e->NextSiblingElement("font")) {
      std::unique_ptr<Font> font = MakeFont();
      if (!font) continue;
      ApplyAttributes(e, *font);
      RegisterFont(std::move(font));
    }
    return true;
  });
}

bool LoadStringXml(const std::wstring& path) {
  // Out of memory on a damaged or huge file is a failed load, never an exception.
  return kit::Guarded(false, [&] {
    XmlWrap wrap;
    IXmlElement* root = LoadRoot(wrap, path, "stringmap");
    GlintStringTable* table = GlintStringTable::Instance();
    if (!root || !table) return false;
    // Cleared only after the root is accepted, so an unreadable file leaves the former strings in
    // place.
    table->Clear();
    for (IXmlElement* e = root->FirstChildElement("string"); e; e = e->NextSiblingElement("string")) {
      const char* id = e->Attribute("id");
      if (!id || !*id) continue;
      // An element without text still gets an entry, so looking it up differs from an unknown id,
      // which gives null.
      table->Set(id, Utf8ToWide(OrEmpty(e->GetText())));
    }
    return true;
  });
}

}  // namespace Glint
