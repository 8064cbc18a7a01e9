/*
 * Paints skin backgrounds from named parts: a style draws its sub-styles and then its renders, and
 * a render paints colours or a picture. Both kinds are read from XML into registries that own
 * them, while styles point at renders and renders at colours. Colours must therefore be loaded
 * before renders and renders before styles, because an id not found at load time is dropped.
 * Pictures are looked up at each draw instead, so images may be loaded or reloaded later.
 */
#include "glint/Render.h"

#include <gdiplus.h>

#include <cstring>

#include "glint/Color.h"
#include "glint/Image.h"
#include "glint/Resources.h"
#include "glint/TinyXml.h"
#include "XmlLoad.h"
#include "kit/Gdi.h"
#include "kit/Guard.h"

namespace Glint {

Render::Render() { Render::InitProperties(); }

void Render::InitProperties() {
  AddProperty(m_id);
  AddProperty(m_redef);
}

RenderColor::RenderColor() { RenderColor::InitProperties(); }

// The names added here are the words the XML may use; another word leaves the enum at its former
// value.
void RenderColor::InitProperties() {
  m_style.AddName("border", kBorder);
  m_style.AddName("fill", kFill);
  m_gradientMode.AddName("horz", kHorz);
  m_gradientMode.AddName("vert", kVert);
  AddProperty(m_style);
  AddProperty(m_size);
  AddProperty(m_gradientMode);
}

namespace {

// A COLORREF holds no alpha, so borders are opaque, whereas fills go through ToGdiplus and can be
// translucent.
COLORREF ToColorRef(const Color* color) { return RGB(color->Red(), color->Green(), color->Blue()); }

Gdiplus::Color ToGdiplus(const Color* color) {
  return Gdiplus::Color(color->Alpha(), color->Red(), color->Green(), color->Blue());
}

}  // namespace

void RenderColor::Draw(HDC dc, const RECT& rect) {
  // The size test also protects the gradient below, since GDI+ cannot make a gradient brush for an
  // empty area.
  if (!dc || m_colors.empty() || rect.right <= rect.left || rect.bottom <= rect.top) return;
  if (Style() == kBorder) {
    kit::CBrush brush(::CreateSolidBrush(ToColorRef(m_colors.front())));
    // Size 0 counts as 1, so a border is at least one pixel wide.
    int size = static_cast<int>(Size() ? Size() : 1);
    // Four strips inside the rectangle. For 0,0,100,50 and size 2 the top one covers rows 0 and 1,
    // the bottom one rows 48 and 49, the right one columns 98 and 99. They overlap at the corners,
    // which does not show with an opaque brush.
    RECT edges[4] = {{rect.left, rect.top, rect.right, rect.top + size},
                     {rect.left, rect.bottom - size, rect.right, rect.bottom},
                     {rect.left, rect.top, rect.left + size, rect.bottom},
                     {rect.right - size, rect.top, rect.right, rect.bottom}};
    for (const RECT& edge : edges) ::FillRect(dc, &edge, brush.Get());
    return;
  }
  Gdiplus::Graphics graphics(dc);
  Gdiplus::Rect area(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  if (m_colors.size() == 1) {
    Gdiplus::SolidBrush brush(ToGdiplus(m_colors.front()));
    graphics.FillRectangle(&brush, area);
    return;
  }
  // A gradient runs from the first colour to the last; those between are not used.
  Gdiplus::LinearGradientBrush brush(area, ToGdiplus(m_colors.front()), ToGdiplus(m_colors.back()),
                                     GradientMode() == kVert
                                         ? Gdiplus::LinearGradientModeVertical
                                         : Gdiplus::LinearGradientModeHorizontal);
  graphics.FillRectangle(&brush, area);
}

RenderImage::RenderImage() { RenderImage::InitProperties(); }

void RenderImage::InitProperties() {
  m_style.AddName("fixed", kFixed);
  m_style.AddName("stretch", kStretch);
  m_style.AddName("tile", kTile);
  m_mode.AddName("x", kX);
  m_mode.AddName("y", kY);
  m_mode.AddName("xy", kXY);
  AddProperty(m_style);
  AddProperty(m_image);
  AddProperty(m_mode);
  AddProperty(m_dim);
  AddProperty(m_alpha);
}

void RenderImage::Draw(HDC dc, const RECT& rect) {
  Image* image = FindImage(ImageId());
  if (!dc || !image || !image->GetTexture()) return;
  // GetRect comes first because it fills in a zero width or height, and GetSubBitmap makes no cut
  // of such a size.
  RectT<int> r = image->GetRect();
  Gdiplus::Bitmap* piece =
      image->GetTexture()->GetSubBitmap(r.left, r.top, r.right - r.left, r.bottom - r.top);
  if (!piece) return;
  Gdiplus::Graphics graphics(dc);
  Gdiplus::ImageAttributes attributes;
  // The identity matrix except for alpha, which is scaled by the property: 128 gives 128/255,
  // about half, and values above 255 count as 255.
  Gdiplus::ColorMatrix matrix = {
      {{1, 0, 0, 0, 0},
       {0, 1, 0, 0, 0},
       {0, 0, 1, 0, 0},
       {0, 0, 0, static_cast<Gdiplus::REAL>(Alpha() > 255 ? 255 : Alpha()) / 255, 0},
       {0, 0, 0, 0, 1}}};
  attributes.SetColorMatrix(&matrix);
  int w = static_cast<int>(piece->GetWidth());
  int h = static_cast<int>(piece->GetHeight());
  if (Style() == kFixed) {
    // Drawn at its own size from the top left corner, so a piece larger than the rectangle runs
    // past it.
    graphics.DrawImage(piece, Gdiplus::Rect(rect.left, rect.top, w, h), 0, 0, w, h,
                       Gdiplus::UnitPixel, &attributes);
  } else if (Style() == kTile) {
    Gdiplus::TextureBrush brush(piece);
    // A texture brush starts its pattern at the origin of the surface. The shift puts the first
    // tile at the rectangle's corner, so the pattern moves with what is painted.
    brush.TranslateTransform(static_cast<Gdiplus::REAL>(rect.left),
                             static_cast<Gdiplus::REAL>(rect.top));
    graphics.FillRectangle(&brush, static_cast<INT>(rect.left), static_cast<INT>(rect.top),
                           static_cast<INT>(rect.right - rect.left),
                           static_cast<INT>(rect.bottom - rect.top));
  } else {
    graphics.DrawImage(
        piece, Gdiplus::Rect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
        0, 0, w, h, Gdiplus::UnitPixel, &attributes);
  }
}

Style::Style() { Style::InitProperties(); }

void Style::InitProperties() { AddProperty(m_id); }

// Later drawing covers earlier drawing: sub-styles lie at the bottom, then the render lists in the
// order they were added.
void Style::Draw(HDC dc, const RECT& rect) {
  // Sub-styles name only earlier styles, so there is no cycle; the guard costs nothing.
  if (m_drawDepth > 0) return;
  ++m_drawDepth;
  for (Style* sub : m_subStyles) sub->Draw(dc, rect);
  for (const auto& list : m_renderLists)
    for (Render* render : list) render->Draw(dc, rect);
  --m_drawDepth;
}

RenderRegistry::RenderRegistry() { SetInstance(this); }
RenderRegistry::~RenderRegistry() { ClearInstance(this); }

Render* RenderRegistry::Find(const std::string& id) const {
  auto found = m_renders.find(id);
  return found == m_renders.end() ? nullptr : found->second.get();
}

// The first render of an id stays. A duplicate is destroyed and the result is false, so pointers
// already held by styles remain good.
bool RenderRegistry::Register(std::unique_ptr<Render> render) {
  if (!render) return false;
  std::string id = render->Id();
  if (m_renders.count(id)) return false;
  m_renders.emplace(id, std::move(render));
  return true;
}

StyleRegistry::StyleRegistry() { SetInstance(this); }
StyleRegistry::~StyleRegistry() { ClearInstance(this); }

Style* StyleRegistry::Find(const std::string& id) const {
  auto found = m_styles.find(id);
  return found == m_styles.end() ? nullptr : found->second.get();
}

bool StyleRegistry::Register(std::unique_ptr<Style> style) {
  if (!style) return false;
  // The id is copied before the style is moved into the map.
  std::string id = style->Id();
  if (m_styles.count(id)) return false;
  m_styles.emplace(id, std::move(style));
  return true;
}

// Null both for an unknown id and when no registry exists, so callers need one test.
Render* FindRender(const std::string& id) {
  RenderRegistry* registry = RenderRegistry::Instance();
  return registry ? registry->Find(id) : nullptr;
}

Style* FindStyle(const std::string& id) {
  StyleRegistry* registry = StyleRegistry::Instance();
  return registry ? registry->Find(id) : nullptr;
}

// Ids are separated by semicolons and unknown ones are skipped. "a;b" gives both when both are
// registered, "a;;b" gives only a, and "a;" gives a.
std::vector<Render*> ParseRenderList(const std::string& ids) {
  std::vector<Render*> list;
  size_t from = 0;
  while (from < ids.size()) {
    size_t end = ids.find(';', from);
    if (end == std::string::npos) end = ids.size();
    if (end == from) break;  // an empty piece ends the list
    if (Render* render = FindRender(ids.substr(from, end - from))) list.push_back(render);
    // After the last piece this lies one past the size, which ends the loop.
    from = end + 1;
  }
  return list;
}

bool LoadRenderXml(const std::wstring& path) {
  // Out of memory on a damaged or huge file is a failed load, never an exception.
  return kit::Guarded(false, [&] {
    XmlWrap wrap;
    IXmlElement* root = LoadRoot(wrap, path, "renders");
    RenderRegistry* registry = RenderRegistry::Instance();
    if (!root || !registry) return false;
    for (IXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
      const char* name = e->Name();
      std::unique_ptr<Render> render;
      if (name && std::strcmp(name, "render-color") == 0) {
        auto color = std::make_unique<RenderColor>();
        for (IXmlElement* c = e->FirstChildElement("color"); c; c = c->NextSiblingElement("color")) {
          const char* id = c->Attribute("id");
          if (!id || !*id) continue;
          // An unknown colour is left out; a render left with no colour at all draws nothing.
          if (Color* found = FindColor(ColorRegistry::Instance(), id)) color->AddColor(found);
        }
        render = std::move(color);
      } else if (name && std::strcmp(name, "render-image") == 0) {
        render = std::make_unique<RenderImage>();
      } else {
        continue;
      }
      // The id comes from the attributes, so they must be set before Register reads it.
      ApplyAttributes(e, *render);
      registry->Register(std::move(render));
    }
    return true;
  });
}

bool LoadStyleXml(const std::wstring& path) {
  // Out of memory on a damaged or huge file is a failed load, never an exception.
  return kit::Guarded(false, [&] {
    XmlWrap wrap;
    IXmlElement* root = LoadRoot(wrap, path, "styles");
    StyleRegistry* registry = StyleRegistry::Instance();
    if (!root || !registry) return false;
    for (IXmlElement* e = root->FirstChildElement("style"); e; e = e->NextSiblingElement("style")) {
      auto style = std::make_unique<Style>();
      // The order of render and sub children relative to each other does not matter, since Draw
      // puts all sub-styles first.
      for (IXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        const char* name = c->Name();
        const char* id = c->Attribute("id");
        if (!name || !id || !*id) continue;
        if (std::strcmp(name, "render") == 0) {
          style->AddRenderList(ParseRenderList(id));
        } else if (std::strcmp(name, "sub") == 0) {
          // A style is registered only after its children are read, so it can name styles that
          // stand before it but neither itself nor a later one.
          if (Style* sub = registry->Find(id)) style->AddSubStyle(sub);
        }
      }
      ApplyAttributes(e, *style);
      registry->Register(std::move(style));
    }
    return true;
  });
}

}  // namespace Glint
