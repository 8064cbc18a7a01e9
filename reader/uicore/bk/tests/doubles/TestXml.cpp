/*
 * Each step through the tree asks the TinyXML node for its neighbour and passes it to the
 * document's Wrap, which makes a new wrapper and keeps it. Callers therefore hold plain pointers
 * and free nothing. Those pointers last until the next LoadFile or Parse, or until the document
 * object goes.
 */
#include "TestXml.h"

#include <tinyxml.h>

namespace bktest {

const char* CTestAttribute::Value() { return m_a->Value(); }
const char* CTestAttribute::Name() { return m_a->Name(); }
Glint::IXmlAttribute* CTestAttribute::Next() { return m_doc->Wrap(m_a->Next()); }

// The wrapper may hold no node, when it stands for a missing root; its queries then answer null.
Glint::IXmlElement* CTestElement::FirstChildElement(const char* name) {
  return m_e ? m_doc->Wrap(m_e->FirstChildElement(name)) : nullptr;
}
Glint::IXmlElement* CTestElement::FirstChildElement() {
  return m_e ? m_doc->Wrap(m_e->FirstChildElement()) : nullptr;
}
Glint::IXmlElement* CTestElement::NextSiblingElement(const char* name) {
  return m_e ? m_doc->Wrap(m_e->NextSiblingElement(name)) : nullptr;
}
Glint::IXmlElement* CTestElement::NextSiblingElement() {
  return m_e ? m_doc->Wrap(m_e->NextSiblingElement()) : nullptr;
}
Glint::IXmlAttribute* CTestElement::FirstAttribute() {
  return m_e ? m_doc->Wrap(m_e->FirstAttribute()) : nullptr;
}
const char* CTestElement::Name() { return m_e ? m_e->Value() : nullptr; }
const char* CTestElement::GetText() { return m_e ? m_e->GetText() : nullptr; }
const char* CTestElement::Attribute(const char* name, double* out) {
  return m_e ? m_e->Attribute(name, out) : nullptr;
}
const char* CTestElement::Attribute(const char* name, int* out) {
  return m_e ? m_e->Attribute(name, out) : nullptr;
}
const char* CTestElement::Attribute(const char* name) {
  return m_e ? m_e->Attribute(name) : nullptr;
}

CTestXml::CTestXml() : m_doc(std::make_unique<TiXmlDocument>()) {}
CTestXml::~CTestXml() = default;

bool CTestXml::LoadFile(const std::wstring& path) {
  // Wrappers point into the old tree, so they are dropped before the document that owns it is
  // replaced.
  m_elements.clear();
  m_attributes.clear();
  m_doc = std::make_unique<TiXmlDocument>();
  std::string narrow(path.begin(), path.end());
  return m_doc->LoadFile(narrow.c_str()) && !m_doc->Error();
}

bool CTestXml::Parse(const char* text) {
  m_elements.clear();
  m_attributes.clear();
  m_doc = std::make_unique<TiXmlDocument>();
  m_doc->Parse(text);
  return !m_doc->Error();
}

Glint::IXmlElement* CTestXml::RootElement() {
  // A document that failed to parse has no element, as the base library's layer answers.
  TiXmlElement* root = m_doc->Error() ? nullptr : m_doc->RootElement();
  // A wrapper is made even for a null root, so callers do not get null here and have to test
  // Name() instead.
  m_elements.push_back(std::make_unique<CTestElement>(root, this));
  return m_elements.back().get();
}

Glint::IXmlElement* CTestXml::Wrap(TiXmlElement* e) {
  if (!e) return nullptr;
  // The vector may move its entries as it grows, but the wrappers themselves stay put, so pointers
  // handed out earlier remain valid.
  m_elements.push_back(std::make_unique<CTestElement>(e, this));
  return m_elements.back().get();
}

Glint::IXmlAttribute* CTestXml::Wrap(TiXmlAttribute* a) {
  if (!a) return nullptr;
  m_attributes.push_back(std::make_unique<CTestAttribute>(a, this));
  return m_attributes.back().get();
}

}  // namespace bktest
