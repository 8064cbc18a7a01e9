#pragma once
// The XML layer over TinyXML, and the holder loaders keep on the stack. Each node walked gets
// one wrapper, owned by its document (or clone) and handed out again at every later walk:
// templates that controls walk at every use (a tab, a list row) keep their wrappers flat.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "glint/Xml.h"

class TiXmlDocument;
class TiXmlElement;
class TiXmlAttribute;
class TiXmlNode;

namespace Glint {

class TinyXml;
class TinyElement;

class TinyAttribute : public IXmlAttribute {
 public:
  TinyAttribute(TiXmlAttribute* attribute, TinyElement* owner);
  const char* Value() override;
  const char* Name() override;
  IXmlAttribute* Next() override;
  TiXmlAttribute* Raw() const { return m_attribute; }

 private:
  TiXmlAttribute* m_attribute;
  TinyElement* m_owner;
};

class TinyElement : public IXmlElement {
 public:
  // An element of `document`, or (document null) of the cloned tree under `cloneRoot`.
  TinyElement(TiXmlElement* element, TinyXml* document, TinyElement* cloneRoot);
  ~TinyElement() override;
  TinyElement(const TinyElement&) = delete;
  TinyElement& operator=(const TinyElement&) = delete;

  IXmlElement* FirstChildElement(const char* name) override;
  IXmlElement* FirstChildElement() override;
  IXmlElement* NextSiblingElement(const char* name) override;
  IXmlElement* NextSiblingElement() override;
  IXmlAttribute* FirstAttribute() override;
  const char* Name() override;
  const char* GetText() override;
  const char* Attribute(const char* name, double* out) override;
  const char* Attribute(const char* name, int* out) override;
  const char* Attribute(const char* name) override;
  IXmlElement* Clone() override;

  void Bind(TiXmlElement* element) { m_element = element; }
  TiXmlElement* Element() const { return m_element; }
  // The wrapper of one of this element's attributes (made at its first walk).
  IXmlAttribute* AddAttribute(TiXmlAttribute* attribute);

 private:
  // The wrapper of `element` (null for none), owned by this wrapper's document or clone root,
  // made at its first walk.
  IXmlElement* Wrap(TiXmlElement* element);
  // On a clone root: its wrapper of the element, or null.
  TinyElement* Wrapped(const TiXmlElement* element) const;
  void Adopt(std::unique_ptr<TinyElement> element);

  TiXmlElement* m_element;
  std::unique_ptr<TiXmlNode> m_ownedNode;
  TinyXml* m_document;
  TinyElement* m_cloneRoot;
  bool m_ownsWrappers = false;
  std::vector<std::unique_ptr<TinyAttribute>> m_attributes;
  std::vector<std::unique_ptr<TinyElement>> m_elements;
  std::unordered_map<const TiXmlElement*, TinyElement*> m_wrapped;  // index of m_elements
  friend class TinyXml;
};

class TinyXml : public IXml {
 public:
  // Documents nested deeper than this are refused before TinyXML sees them, whose parser
  // recurses once per level.
  static const int kMaxDepth = 256;

  TinyXml();
  ~TinyXml() override;
  TinyXml(const TinyXml&) = delete;
  TinyXml& operator=(const TinyXml&) = delete;

  bool LoadFile(const std::wstring& path) override;
  bool Parse(const char* text) override;
  IXmlElement* RootElement() override;

  void Adopt(std::unique_ptr<TinyElement> element);
  // The document's wrapper of the element, or null.
  TinyElement* Wrapped(const TiXmlElement* element) const;

 private:
  bool ParseText(const char* text, size_t length);

  std::unique_ptr<TiXmlDocument> m_document;
  std::unique_ptr<TinyElement> m_root;
  std::vector<std::unique_ptr<TinyElement>> m_elements;
  std::unordered_map<const TiXmlElement*, TinyElement*> m_wrapped;  // index of m_elements
};

// True when the markup of text[0, length) nests elements no deeper than maxDepth.
bool XmlDepthWithin(const char* text, size_t length, int maxDepth);

class XmlWrap {
 public:
  XmlWrap();
  virtual ~XmlWrap();
  XmlWrap(const XmlWrap&) = delete;
  XmlWrap& operator=(const XmlWrap&) = delete;
  // Made on first call.
  IXml* GetXml();

 private:
  std::unique_ptr<TinyXml> m_xml;
};

}  // namespace Glint
