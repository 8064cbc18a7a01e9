// The decoded text a reading view shows, splits, searches and prints.
#pragma once

#include "WString.h"

// What a content provider needs of the reading view that owns it.
class IContentProviderOwner {
 public:
  // The document's path, for loading the text again.
  virtual CWString GetDocumentPath() const = 0;
  // Starts the page layout over the provider's text (or its path).
  virtual HRESULT StartLayout() = 0;

 protected:
  ~IContentProviderOwner() = default;
};

class CContentProvider {
 public:
  virtual ~CContentProvider() = default;
  // Makes sure the text is there, then has the view start the page layout; the load's error
  // when the text had to be read again and could not be.
  virtual HRESULT EnsureLoaded() = 0;
  // Loads and decodes the file; false (the text as it was) when it cannot be read or decoded.
  virtual bool Load(const CWString& path) = 0;
  virtual const CWString& Content() const = 0;
  // True when the text came from bytes handed in, false when it can be reloaded from a path.
  virtual bool IsInMemory() const { return true; }
};

// The one provider: the whole document held once, in memory.
class CLimitedMemProvider : public CContentProvider {
 public:
  explicit CLimitedMemProvider(IContentProviderOwner* owner) : m_owner(owner) {}

  HRESULT EnsureLoaded() override;
  bool Load(const CWString& path) override;
  const CWString& Content() const override { return m_text; }
  bool IsInMemory() const override { return m_inMemory; }

  // The text decoded from bytes the opener handed in.
  void SetDecodedText(CWString text);
  // The text of the file at the document's path, decoded from a read made elsewhere (it is
  // loaded again from the path when needed, as after Load).
  void SetFileText(CWString text);
  // Drops the text (it is loaded again from the path at the next EnsureLoaded).
  void EmptyText() { m_text.Empty(); }
  // The result of the last Load.
  HRESULT LastLoadResult() const { return m_lastLoad; }

 private:
  IContentProviderOwner* m_owner;  // not owned: the view owns the provider
  CWString m_text;
  bool m_inMemory = true;
  HRESULT m_lastLoad = S_OK;
};
