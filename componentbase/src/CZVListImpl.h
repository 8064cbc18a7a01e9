// The list value object: a vector of object references, each non-null element holding one.
#pragma once

#include <vector>

#include "ZVValues.h"

class CZVListImpl : public CZVObjectRoot<IZVList, 5> {
 public:
  unsigned GetCount() override;
  HRESULT GetAt(unsigned index, IZVInterface** out) override;
  HRESULT SetAt(unsigned index, IZVInterface* item) override;
  unsigned Find(IZVInterface* item) override;
  HRESULT Reserved1(unsigned) override;
  int Add(IZVInterface* item) override;
  int InsertAt(unsigned index, IZVInterface* item) override;
  HRESULT RemoveAt(unsigned index) override;
  void RemoveAll() override;
  void SetCount(unsigned n) override;
  void FinalRelease() override;

 private:
  std::vector<IZVInterface*> m_items;
};
