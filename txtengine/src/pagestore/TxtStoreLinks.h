// What a page store is connected to: the four roles its layout plays for it. A layout
// usually plays all four and passes TxtStoreLinks::Of(this); any link may be null (a store
// without a starter starts no split, without events tells nobody).
#pragma once

#include "pagestore/TxtPageStoreEvents.h"
#include "pagestore/TxtPendingPosition.h"
#include "pagestore/TxtSplitStarter.h"
#include "pagestore/TxtTextSource.h"

struct TxtStoreLinks {
  const ITxtTextSource* text = nullptr;
  ITxtSplitStarter* splitter = nullptr;
  ITxtPageStoreEvents* events = nullptr;
  ITxtPendingPosition* pending = nullptr;

  template <class Layout>
  static TxtStoreLinks Of(Layout* layout) {
    TxtStoreLinks links;
    links.text = layout;
    links.splitter = layout;
    links.events = layout;
    links.pending = layout;
    return links;
  }
};
