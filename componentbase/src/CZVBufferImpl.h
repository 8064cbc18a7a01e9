// The byte-buffer value object: carries one serialized record between modules.
#pragma once

#include <memory>

#include "ZVValues.h"

class CZVBufferImpl : public CZVObjectRoot<IZVBuffer, 4> {
 public:
  ~CZVBufferImpl() override;
  BYTE* Alloc(unsigned size) override;
  BYTE* GetData() override;
  unsigned GetSize() override;

 private:
  std::unique_ptr<BYTE[]> m_data;
  unsigned m_size = 0;
};
