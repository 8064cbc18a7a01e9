// The byte-buffer value object: carries one serialized record between modules.
#pragma once

#include "ZVValues.h"

class CZVBufferImpl : public CZVObjectRoot<IZVBuffer, 4> {
 public:
  ~CZVBufferImpl() override;
  BYTE* Alloc(unsigned size) override;
  BYTE* GetData() override;
  unsigned GetSize() override;

 private:
  BYTE* m_data = nullptr;
  unsigned m_size = 0;
};
