#include "content/ContentProvider.h"

#include "content/ReadTextFile.h"

HRESULT CLimitedMemProvider::EnsureLoaded() {
  if (!m_owner) return E_FAIL;
  // A text that cannot be read again is reported, not laid out as an empty book.
  if (m_text.IsEmpty() && !Load(m_owner->GetDocumentPath())) return m_lastLoad;
  return m_owner->StartLayout();
}

bool CLimitedMemProvider::Load(const CWString& path) {
  m_inMemory = false;
  m_lastLoad = ReadTextFile(path, m_text);
  return SUCCEEDED(m_lastLoad);
}

void CLimitedMemProvider::SetDecodedText(CWString text) {
  m_text = std::move(text);
  m_inMemory = true;
}

void CLimitedMemProvider::SetFileText(CWString text) {
  m_text = std::move(text);
  m_inMemory = false;
  m_lastLoad = S_OK;
}
