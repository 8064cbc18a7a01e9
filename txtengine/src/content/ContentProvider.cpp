#include "content/ContentProvider.h"

#include "content/ReadTextFile.h"
#include "content/TextLoadTask.h"

CLimitedMemProvider::~CLimitedMemProvider() {
  // The load stops first; its posts then go nowhere and are freed with the arrival.
  if (m_loadTask) m_engine->LoadTasks().StopTask(m_loadTask, true);
  m_inlet.reset();
}

bool CLimitedMemProvider::Stream(const CWString& path, unsigned long long size,
                                 CTextArrival::ISink* sink) {
  m_inMemory = false;
  m_arrival = CTextArrival::Make();
  m_inlet.reset(new CTextArrivalInlet(m_arrival, sink));
  CTextLoadTask::Request request;
  request.path = path;
  request.size = size;
  CZQTaskMgrEx& tasks = m_engine->LoadTasks();
  const int id = tasks.AddTask(std::make_unique<CTextLoadTask>(tasks.m_hWnd, m_arrival, request));
  m_loadTask = id > 0 ? id : 0;
  return m_loadTask != 0 && m_inlet->m_hWnd != nullptr;
}

HRESULT CLimitedMemProvider::EnsureLoaded() {
  if (!m_owner) return E_FAIL;
  // A text that arrives (or has arrived) is never read again here.
  if (m_arrival) return m_owner->StartLayout();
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
