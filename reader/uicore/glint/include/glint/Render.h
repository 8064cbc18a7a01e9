#pragma once
// Renders (render.xml: colour borders and fills, images) and styles (style.xml: lists of
// renders and earlier styles), loaded with the theme.
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "glint/Property.h"
#include "glint/Singleton.h"

namespace Glint {

class Color;

class Render : public PropertySet {
 public:
  Render();
  void InitProperties() override;
  std::string Id() const { return m_id.Get(); }
  bool Redef() const { return m_redef.Get(); }
  virtual void Draw(HDC dc, const RECT& rect) = 0;

 private:
  StringProperty m_id{"id"};
  BoolProperty m_redef{"redef", false};
};

class RenderColor : public Render {
 public:
  enum { kBorder = 1, kFill = 2 };
  enum { kHorz = 0, kVert = 1 };
  RenderColor();
  void InitProperties() override;
  unsigned int Style() const { return m_style.Get(); }
  unsigned int Size() const { return m_size.Get(); }
  unsigned int GradientMode() const { return m_gradientMode.Get(); }
  // Entries of the colour registry, in document order.
  const std::vector<Color*>& Colors() const { return m_colors; }
  void AddColor(Color* color) { m_colors.push_back(color); }
  // A fill of one colour, a gradient of several; a border of the first colour.
  void Draw(HDC dc, const RECT& rect) override;

 private:
  Properties::PropertyEnum m_style{"style", kFill};
  UIntProperty m_size{"size", 1};
  Properties::PropertyEnum m_gradientMode{"gradient-mode", kHorz};
  std::vector<Color*> m_colors;
};

class RenderImage : public Render {
 public:
  enum { kFixed = 1, kStretch = 2, kTile = 3 };
  enum { kX = 1, kY = 2, kXY = 3 };
  RenderImage();
  void InitProperties() override;
  unsigned int Style() const { return m_style.Get(); }
  std::string ImageId() const { return m_image.Get(); }
  unsigned int Mode() const { return m_mode.Get(); }
  RectT<int> Dim() const { return m_dim.Get(); }
  unsigned int Alpha() const { return m_alpha.Get(); }
  // Draws the image at the rectangle's corner (fixed) or over it (stretch, tile).
  void Draw(HDC dc, const RECT& rect) override;

 private:
  Properties::PropertyEnum m_style{"style", kFixed};
  StringProperty m_image{"image"};
  Properties::PropertyEnum m_mode{"mode", kXY};
  RectProperty m_dim{"dim"};
  UIntProperty m_alpha{"alpha", 255};
};

class Style : public PropertySet {
 public:
  Style();
  void InitProperties() override;
  std::string Id() const { return m_id.Get(); }
  const std::vector<std::vector<Render*>>& RenderLists() const { return m_renderLists; }
  const std::vector<Style*>& SubStyles() const { return m_subStyles; }
  void AddRenderList(std::vector<Render*> list) { m_renderLists.push_back(std::move(list)); }
  void AddSubStyle(Style* style) { m_subStyles.push_back(style); }
  // The sub-styles first, then every render of every list.
  virtual void Draw(HDC dc, const RECT& rect);

 private:
  StringProperty m_id{"id"};
  std::vector<std::vector<Render*>> m_renderLists;
  std::vector<Style*> m_subStyles;
  int m_drawDepth = 0;
};

class RenderRegistry : public Singleton<RenderRegistry> {
 public:
  RenderRegistry();
  ~RenderRegistry();
  Render* Find(const std::string& id) const;
  // Unless the id is taken; false (render freed) otherwise.
  bool Register(std::unique_ptr<Render> render);
  size_t Count() const { return m_renders.size(); }

 private:
  std::map<std::string, std::unique_ptr<Render>> m_renders;
};

class StyleRegistry : public Singleton<StyleRegistry> {
 public:
  StyleRegistry();
  ~StyleRegistry();
  Style* Find(const std::string& id) const;
  bool Register(std::unique_ptr<Style> style);
  size_t Count() const { return m_styles.size(); }

 private:
  std::map<std::string, std::unique_ptr<Style>> m_styles;
};

Render* FindRender(const std::string& id);
Style* FindStyle(const std::string& id);
// Renders of the ";"-separated ids, in order; unknown ids left out, an empty piece ends the list.
std::vector<Render*> ParseRenderList(const std::string& ids);
bool LoadRenderXml(const std::wstring& path);
bool LoadStyleXml(const std::wstring& path);

}  // namespace Glint
