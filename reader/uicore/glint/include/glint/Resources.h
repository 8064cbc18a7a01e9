#pragma once
// The base library's process-wide registries, its configuration, start-up and shut-down, and
// the loaders of color.xml, font.xml and string.xml. In every registry the first resource
// registered under an id stays; later duplicates are discarded.
#include <map>
#include <memory>
#include <string>

#include "glint/Color.h"
#include "glint/Font.h"
#include "glint/Singleton.h"

namespace Glint {

// The library instance the main run makes, hands to GlintStartup and deletes after
// GlintShutdown.
class Library {
 public:
  virtual ~Library() = default;
};

class GlintConfig : public Singleton<GlintConfig> {
 public:
  GlintConfig();
  ~GlintConfig();
  // Back-end names: fonts, colours, textures, and a fourth no loader reads.
  std::string fontBackEnd;
  std::string colorBackEnd;
  std::string textureBackEnd;
  std::string fourthBackEnd;
  // UTF-8, ending in a backslash; textures load from here.
  std::string themeFolder;
};

class ColorRegistry : public Singleton<ColorRegistry> {
 public:
  ColorRegistry();
  ~ColorRegistry();
  Color* Find(const std::string& id) const;
  // Stores and creates the colour unless its id is taken; false (colour discarded) otherwise.
  bool Register(std::unique_ptr<Color> color);
  size_t Count() const { return m_colors.size(); }

 private:
  std::map<std::string, std::unique_ptr<Color>> m_colors;
};

class FontRegistry : public Singleton<FontRegistry> {
 public:
  FontRegistry();
  ~FontRegistry();
  Font* Find(const std::string& id) const;
  // Stores and creates the font unless its id is taken; false (font discarded) otherwise.
  bool Register(std::unique_ptr<Font> font);
  const std::string& DefaultId() const { return m_defaultId; }
  void SetDefaultId(const std::string& id) { m_defaultId = id; }
  size_t Count() const { return m_fonts.size(); }

 private:
  std::string m_defaultId;
  std::map<std::string, std::unique_ptr<Font>> m_fonts;
};

class GlintStringTable : public Singleton<GlintStringTable> {
 public:
  GlintStringTable();
  ~GlintStringTable();
  // Null for an unknown id.
  const std::wstring* Find(const std::string& id) const;
  void Set(const std::string& id, const std::wstring& text) { m_strings[id] = text; }
  void Clear() { m_strings.clear(); }
  size_t Count() const { return m_strings.size(); }

 private:
  std::map<std::string, std::wstring> m_strings;
};

// Creates the archive manager, the configuration and every registry; false (nothing done)
// when the library is already started.
bool GlintStartup(const char* fontBackEnd, const char* colorBackEnd, const char* textureBackEnd,
                  const char* fourthBackEnd, Library* instance);
// Destroys them all with what they own; harmless when not started.
void GlintShutdown();
bool GlintIsStarted();
Library* GlintInstance();

// Null for an unknown id; the font when valid, else the default font when that is valid.
Font* FindFont(const std::string& id);
// Null when no default id is set or it is not registered.
Font* GetDefaultFont();
Color* FindColor(const ColorRegistry* registry, const std::string& id);
// FindColor on the process-wide colour registry.
Color* FindColor(const std::string& id);
// Null for an unknown id.
const std::wstring* FindGlintString(const std::string& id);

// A resource of the configured back end ("GDI"), or null for any other name.
std::unique_ptr<Color> MakeColor();
std::unique_ptr<Font> MakeFont();
bool RegisterColor(std::unique_ptr<Color> color);
bool RegisterFont(std::unique_ptr<Font> font);

// The loaders leave their registry as it was when the file is missing, malformed or wrongly
// rooted. They answer whether the file was read.
bool LoadColorXml(const std::wstring& path);
bool LoadFontXml(const std::wstring& path);
bool LoadStringXml(const std::wstring& path);

}  // namespace Glint
