/*
 * Thin wrappers give TinyXML's elements and attributes the interface that the loading code
 * expects. Each wrapper holds a borrowed node and a pointer back to its document object, which
 * owns both the parsed tree and the wrappers it handed out. The document object must therefore
 * outlive everything reached through it.
 */
#pragma once
// A layout text parsed with TinyXML behind the base library's XML interface, for tests.
#include <memory>
#include <string>
#include <vector>

#include "glint/Xml.h"

class TiXmlDocument;
class TiXmlElement;
class TiXmlAttribute;

namespace bktest {

class CTestXml;

class CTestAttribute : public Glint::IXmlAttribute {
 public:
  CTestAttribute(TiXmlAttribute* a, CTestXml* doc) : m_a(a), m_doc(doc) {}
  const char* Value() override;
  const char* Name() override;
  Glint::IXmlAttribute* Next() override;

 private:
  TiXmlAttribute* m_a;
  CTestXml* m_doc;
};

class CTestElement : public Glint::IXmlElement {
 public:
  CTestElement(TiXmlElement* e, CTestXml* doc) : m_e(e), m_doc(doc) {}
  Glint::IXmlElement* FirstChildElement(const char* name) override;
  Glint::IXmlElement* FirstChildElement() override;
  Glint::IXmlElement* NextSiblingElement(const char* name) override;
  Glint::IXmlElement* NextSiblingElement() override;
  Glint::IXmlAttribute* FirstAttribute() override;
  const char* Name() override;
  const char* GetText() override;
  const char* Attribute(const char* name, double* out) override;
  const char* Attribute(const char* name, int* out) override;
  const char* Attribute(const char* name) override;
  Glint::IXmlElement* Clone() override { return nullptr; }

 private:
  TiXmlElement* m_e;
  CTestXml* m_doc;
};

class CTestXml : public Glint::IXml {
 public:
  CTestXml();
  // Defined in the source file, where TiXmlDocument is a complete type, as unique_ptr needs in
  // order to delete it.
  ~CTestXml() override;
  bool LoadFile(const std::wstring& path) override;
  bool Parse(const char* text) override;
  Glint::IXmlElement* RootElement() override;

  // Public because the wrappers call back here. A null node gives a null result, which ends a
  // caller's sibling loop.
  Glint::IXmlElement* Wrap(TiXmlElement* e);
  Glint::IXmlAttribute* Wrap(TiXmlAttribute* a);

 private:
  std::unique_ptr<TiXmlDocument> m_doc;
  std::vector<std::unique_ptr<CTestElement>> m_elements;
  std::vector<std::unique_ptr<CTestAttribute>> m_attributes;
};

}  // namespace bktest
