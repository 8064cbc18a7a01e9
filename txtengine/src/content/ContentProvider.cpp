#include "content/ContentProvider.h"

#include "content/ReadTextFile.h"

HRESULT CLimitedMemProvider::EnsureLoaded() {
  if (m_text.IsEmpty() && m_owner) Load(m_owner->GetDocumentPath());
  return m_owner ? m_owner->StartLayout() : E_FAIL;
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
