#include "CZVBufferImpl.h"

#include <new>

CZVBufferImpl::~CZVBufferImpl() { delete[] m_data; }

BYTE* CZVBufferImpl::Alloc(unsigned size) {
  delete[] m_data;
  m_data = nullptr;
  m_size = 0;
  // Zero bytes still give a valid (empty) block.
  BYTE* block = new (std::nothrow) BYTE[size ? size : 1];
  if (!block) return nullptr;
  m_data = block;
  m_size = size;
  return m_data;
}

BYTE* CZVBufferImpl::GetData() { return m_data; }
unsigned CZVBufferImpl::GetSize() { return m_size; }
