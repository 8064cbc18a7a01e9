#include "CZVBufferImpl.h"

#include <new>

CZVBufferImpl::~CZVBufferImpl() = default;

BYTE* CZVBufferImpl::Alloc(unsigned size) {
  m_data.reset();
  m_size = 0;
  // Zero bytes still give a valid (empty) block.
  m_data.reset(new (std::nothrow) BYTE[size ? size : 1]);
  if (!m_data) return nullptr;
  m_size = size;
  return m_data.get();
}

BYTE* CZVBufferImpl::GetData() { return m_data.get(); }
unsigned CZVBufferImpl::GetSize() { return m_size; }
