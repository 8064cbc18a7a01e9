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
// One creator per row, in row order, each through RegisterCreator; results are not looked at
// (a tag already registered keeps its first creator).
void RegisterControlCreators(CBkObjectPool& pool);
