#pragma once
// The XML layer through which every theme and layout file is read. Wrappers handed out by
// an element belong to its document (or clone root) and are never deleted by callers; the
// texts they answer are the document's own UTF-8 bytes, valid while the document lives.
#include <string>

namespace Glint {

class IXmlAttribute {
 public:
  virtual ~IXmlAttribute() = default;
  virtual const char* Value() = 0;
  virtual const char* Name() = 0;
  virtual IXmlAttribute* Next() = 0;
};

class IXmlElement {
 public:
  virtual ~IXmlElement() = default;
  virtual IXmlElement* FirstChildElement(const char* name) = 0;
  virtual IXmlElement* FirstChildElement() = 0;
  virtual IXmlElement* NextSiblingElement(const char* name) = 0;
  virtual IXmlElement* NextSiblingElement() = 0;
  virtual IXmlAttribute* FirstAttribute() = 0;
  virtual const char* Name() = 0;
  virtual const char* GetText() = 0;
  virtual const char* Attribute(const char* name, double* out) = 0;
  virtual const char* Attribute(const char* name, int* out) = 0;
  virtual const char* Attribute(const char* name) = 0;
  // A deep copy owned by the caller, who deletes it; wrappers made from it belong to it.
  virtual IXmlElement* Clone() = 0;
};

class IXml {
 public:
  virtual ~IXml() = default;
  // The theme archive is asked first, then the disk.
  virtual bool LoadFile(const std::wstring& path) = 0;
  virtual bool Parse(const char* text) = 0;
  // Never null: a document without element gives a wrapper of nothing (Name() null).
  virtual IXmlElement* RootElement() = 0;
};

}  // namespace Glint
