#pragma once
// The creators of the layout tags, registered once at start-up before any layout is read.
#include <cstddef>

class CBkObjectPool;
class ICreator;

struct BkCreatorRow {
  const char* tag;
  ICreator* (*make)(const char* tag);  // a new creator of the row's class under the tag
};

// The rows in registration order.
const BkCreatorRow* GetControlCreatorRows(size_t* count);
// One creator per row, in row order, each through RegisterCreator (a tag already registered
// keeps its first creator; the refused one is freed here).
void RegisterControlCreators(CBkObjectPool& pool);
