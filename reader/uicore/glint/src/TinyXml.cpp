/*
 * Parses XML from text, the theme archive or disk, and hands out wrapper objects over TinyXML's
 * nodes. LoadFile finds the bytes, ParseText checks the nesting and parses, RootElement binds the
 * root wrapper, and navigation from there makes further wrappers on demand. Wrappers are cached by
 * raw node in the document, or in the clone root for a cloned subtree, so walking twice gives the
 * same pointer. Element wrappers cached by the document die at the next parse, while the root
 * wrapper is kept and bound anew.
 */
#include "glint/TinyXml.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>

#include "glint/ZipResMgr.h"
#include "kit/Handles.h"
#include "kit/Guard.h"

namespace Glint {

TinyAttribute::TinyAttribute(TiXmlAttribute* attribute, TinyElement* owner)
    : m_attribute(attribute), m_owner(owner) {}

const char* TinyAttribute::Value() { return m_attribute ? m_attribute->Value() : nullptr; }

const char* TinyAttribute::Name() { return m_attribute ? m_attribute->Name() : nullptr; }

IXmlAttribute* TinyAttribute::Next() {
  if (!m_attribute) return nullptr;
  TiXmlAttribute* next = m_attribute->Next();
  return next ? m_owner->AddAttribute(next) : nullptr;
}

TinyElement::TinyElement(TiXmlElement* element, TinyXml* document, TinyElement* cloneRoot)
    : m_element(element), m_document(document), m_cloneRoot(cloneRoot) {}

// The attribute wrappers and, on a clone root, the element wrappers go first, then the copy.
TinyElement::~TinyElement() {
  m_attributes.clear();
  m_wrapped.clear();
  m_elements.clear();
  m_ownedNode.reset();
}

IXmlAttribute* TinyElement::AddAttribute(TiXmlAttribute* attribute) {
  // An element has few attributes: the walk before this one made the wrapper already.
  for (const auto& wrapper : m_attributes)
    if (wrapper->Raw() == attribute) return wrapper.get();
  // Each wrapper sits on the heap, so growth of the list leaves the pointers already handed out
  // valid.
  m_attributes.push_back(std::make_unique<TinyAttribute>(attribute, this));
  return m_attributes.back().get();
}

void TinyElement::Adopt(std::unique_ptr<TinyElement> element) {
  m_wrapped[element->Element()] = element.get();
  m_elements.push_back(std::move(element));
}

TinyElement* TinyElement::Wrapped(const TiXmlElement* element) const {
  auto found = m_wrapped.find(element);
  return found == m_wrapped.end() ? nullptr : found->second;
}

// Gives a node one wrapper per owner. A clone root owns the wrappers of its subtree; elsewhere the
// document does. A wrapper made below a clone root carries that root along, so deeper steps reach
// the same owner.
IXmlElement* TinyElement::Wrap(TiXmlElement* element) {
  if (!element) return nullptr;
  TinyElement* root = m_ownsWrappers ? this : m_cloneRoot;
  TinyElement* known =
      root ? root->Wrapped(element) : (m_document ? m_document->Wrapped(element) : nullptr);
  if (known) return known;
  auto wrapper = std::make_unique<TinyElement>(element, root ? nullptr : m_document, root);
  TinyElement* made = wrapper.get();
  if (root)
    root->Adopt(std::move(wrapper));
  else if (m_document)
    m_document->Adopt(std::move(wrapper));
  else
    return nullptr;  // a wrapper with no owner makes none
  return made;
}

IXmlElement* TinyElement::FirstChildElement(const char* name) {
  if (!m_element || !name) return nullptr;
  return Wrap(m_element->FirstChildElement(name));
}

IXmlElement* TinyElement::FirstChildElement() {
  return m_element ? Wrap(m_element->FirstChildElement()) : nullptr;
}

IXmlElement* TinyElement::NextSiblingElement(const char* name) {
  if (!m_element || !name) return nullptr;
  return Wrap(m_element->NextSiblingElement(name));
}

IXmlElement* TinyElement::NextSiblingElement() {
  return m_element ? Wrap(m_element->NextSiblingElement()) : nullptr;
}

IXmlAttribute* TinyElement::FirstAttribute() {
  if (!m_element) return nullptr;
  TiXmlAttribute* first = m_element->FirstAttribute();
  return first ? AddAttribute(first) : nullptr;
}

const char* TinyElement::Name() { return m_element ? m_element->Value() : nullptr; }

// Only the first child counts: text followed by an element is returned, while an element or
// comment ahead of the text gives null.
const char* TinyElement::GetText() {
  if (!m_element) return nullptr;
  const TiXmlNode* child = m_element->FirstChild();
  if (!child) return nullptr;
  const TiXmlText* text = child->ToText();
  return text ? text->Value() : nullptr;
}

// A missing attribute sets out to 0, the same as a stored 0, so the returned pointer is what tells
// them apart.
const char* TinyElement::Attribute(const char* name, double* out) {
  const char* value = Attribute(name);
  if (out) *out = value ? std::atof(value) : 0.0;
  return value;
}

const char* TinyElement::Attribute(const char* name, int* out) {
  const char* value = Attribute(name);
  if (out) *out = value ? std::atoi(value) : 0;
  return value;
}

const char* TinyElement::Attribute(const char* name) {
  if (!m_element || !name) return nullptr;
  return m_element->Attribute(name);
}

// The copy is independent of the document and outlives its next parse. Its root owns the TinyXML
// nodes and the wrappers made below it, and release() passes that root to the caller, who must
// delete it.
IXmlElement* TinyElement::Clone() {
  if (!m_element) return nullptr;
  TiXmlNode* copy = m_element->Clone();
  if (!copy) return nullptr;
  auto root = std::make_unique<TinyElement>(copy->ToElement(), nullptr, nullptr);
  root->m_ownedNode.reset(copy);
  root->m_ownsWrappers = true;
  return root.release();
}

TinyXml::TinyXml()
    : m_document(std::make_unique<TiXmlDocument>()),
      m_root(std::make_unique<TinyElement>(nullptr, this, nullptr)) {}

TinyXml::~TinyXml() {
  m_wrapped.clear();
  m_elements.clear();
  m_root.reset();
  m_document.reset();
}

void TinyXml::Adopt(std::unique_ptr<TinyElement> element) {
  m_wrapped[element->Element()] = element.get();
  m_elements.push_back(std::move(element));
}

TinyElement* TinyXml::Wrapped(const TiXmlElement* element) const {
  auto found = m_wrapped.find(element);
  return found == m_wrapped.end() ? nullptr : found->second;
}

// Scans the raw text so that a document nested too deeply is refused before TinyXML's recursive
// parser sees it. It counts tags without matching their names. An element holding one child with
// its own closing tag reaches depth 2; if the child closes itself, the depth stays 1.
bool XmlDepthWithin(const char* text, size_t length, int maxDepth) {
  int depth = 0;
  size_t i = 0;
  auto skipPast = [&](const char* end) {
    const char* found = nullptr;
    size_t endLength = std::strlen(end);
    for (size_t j = i; j + endLength <= length; ++j) {
      if (std::memcmp(text + j, end, endLength) == 0) {
        found = text + j;
        break;
      }
    }
    i = found ? static_cast<size_t>(found - text) + endLength : length;
  };
  while (i < length) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    // Comments and CDATA are tested before the general case, which stops at the first '>' and
    // would let tags inside them be counted.
    if (length - i >= 4 && std::memcmp(text + i, "<!--", 4) == 0) {
      i += 4;
      skipPast("-->");
    } else if (length - i >= 9 && std::memcmp(text + i, "<![CDATA[", 9) == 0) {
      i += 9;
      skipPast("]]>");
    } else if (length - i >= 2 && (text[i + 1] == '?' || text[i + 1] == '!')) {
      i += 2;
      skipPast(">");
    } else if (length - i >= 2 && text[i + 1] == '/') {
      if (depth > 0) --depth;  // stray closing tags never buy depth for later openings
      i += 2;
      skipPast(">");
    } else {
      // An opening tag: quoted attribute values may hold '>'.
      size_t j = i + 1;
      char quote = 0;
      bool empty = false;
      for (; j < length; ++j) {
        char c = text[j];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          empty = j > i + 1 && text[j - 1] == '/';
          break;
        }
      }
      // A tag cut off by the end of the text still counts as an opening one, because empty stays
      // false.
      if (!empty && ++depth > maxDepth) return false;
      i = j < length ? j + 1 : length;
    }
  }
  return true;
}

// The text must end in a null character: length limits only the depth scan, while Parse stops at
// the terminator.
bool TinyXml::ParseText(const char* text, size_t length) {
  // The root wrapper outlives the nodes. It stays unbound until RootElement is called again, so a
  // caller that keeps the pointer must make that call after each load.
  m_root->Bind(nullptr);
  // The wrappers of the nodes that go with the old document go first.
  m_root->m_attributes.clear();
  m_wrapped.clear();
  m_elements.clear();
  m_document->Clear();
  m_document->ClearError();
  // The old document is gone by now, so a refusal leaves an empty one.
  if (!XmlDepthWithin(text, length, kMaxDepth)) return false;
  m_document->Parse(text, nullptr, TIXML_ENCODING_UTF8);
  if (!m_document->Error()) return true;
  // Nothing half-read stays behind a failed parse.
  m_document->Clear();
  return false;
}

bool TinyXml::Parse(const char* text) {
  // Out of memory on a damaged or huge file is a failed load, never an exception.
  return kit::Guarded(false, [&] {
    if (!text) return false;
    return ParseText(text, std::strlen(text));
  });
}

bool TinyXml::LoadFile(const std::wstring& path) {
  // Out of memory on a damaged or huge file is a failed load, never an exception.
  return kit::Guarded(false, [&] {
    std::string text;
    if (ZipResMgr* archive = ZipResMgr::Instance()) {
      if (const ZipResEntry* entry = archive->Find(path)) {
        if (entry->size == 0) return false;
        text.assign(reinterpret_cast<const char*>(entry->data.get()), entry->size);
        // strlen stops at a null byte within the data, which keeps the depth scan and the parser
        // on the same stretch of text.
        return ParseText(text.c_str(), std::strlen(text.c_str()));
      }
    }
    kit::CFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size = {};
    if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart <= 0) return false;
    // Theme and layout files are small; one bigger than the archive's entry cap is not one.
    if (size.QuadPart > static_cast<LONGLONG>(ThemeZipReader::kMaxEntrySize)) return false;
    text.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!::ReadFile(file.Get(), &text[0], static_cast<DWORD>(text.size()), &read, nullptr))
      return false;
    // After a short read the text is emptied, and TinyXML reports an empty document as an error,
    // so half a file is never parsed.
    if (read != text.size()) text.clear();
    return ParseText(text.c_str(), std::strlen(text.c_str()));
  });
}

// Never returns null: without a document element the wrapper is bound to null and its Name()
// returns null.
IXmlElement* TinyXml::RootElement() {
  m_root->Bind(m_document->RootElement());
  return m_root.get();
}

XmlWrap::XmlWrap() = default;
XmlWrap::~XmlWrap() = default;

IXml* XmlWrap::GetXml() {
  if (!m_xml) m_xml = std::make_unique<TinyXml>();
  return m_xml.get();
}

}  // namespace Glint
