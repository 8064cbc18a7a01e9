// The decoded text a reading view shows, splits, searches and prints.
#pragma once

#include <memory>

#include "WString.h"
#include "content/TextArrival.h"
#include "engine/TxtEngine.h"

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
  // Stops a load still running.
  ~CLimitedMemProvider() override;

  HRESULT EnsureLoaded() override;
  bool Load(const CWString& path) override;
  const CWString& Content() const override { return m_arrival ? m_arrival->Text() : m_text; }
  bool IsInMemory() const override { return m_inMemory; }

  // Reads and decodes the file of size bytes in the background: the text grows as its pieces
  // arrive, the start first, and sink hears of each step on the UI thread. False when the load
  // could not be started.
  bool Stream(const CWString& path, unsigned long long size, CTextArrival::ISink* sink);
  // Pieces are still to come (the text is what has arrived).
  bool IsArriving() const { return m_arrival && !m_arrival->IsComplete(); }
  CTextArrival* Arrival() const { return m_arrival.get(); }
  // Takes what the load posted so far at once (tests).
  void DrainArrival() {
    if (m_inlet) m_inlet->DrainNow();
  }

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
  CTxtEngine::Holder m_engine;
  std::shared_ptr<CTextArrival> m_arrival;
  std::unique_ptr<CTextArrivalInlet> m_inlet;
  int m_loadTask = 0;
  CWString m_text;
  bool m_inMemory = true;
  HRESULT m_lastLoad = S_OK;
};
