// The open record handed from the reader to the frame and from the frame to a document
// factory: 36 bytes on this platform, passed by pointer and by value.
#pragma once

#include <stddef.h>

#include "ZVCom.h"

struct IZQFrameNotifier;

// content, position and pageInfo are client pointers: a record that holds one holds one
// reference, a copy adds one to each, destroying a record releases them. The notifier is a
// plain pointer without a reference. A receiver calls only through the interface pointers.
struct ZQOpenParams {
  unsigned size = sizeof(ZQOpenParams);
  CZVPtr<IZVBuffer> content;    // the whole document when the caller has it; empty: read the file
  IZQFrameNotifier* notifier = nullptr;
  HWND parent = nullptr;        // window in which the engine creates its view
  CZVPtr<IZVString> position;   // start position text; empty: the document's start
  CZVPtr<IZVString> pageInfo;   // stored page-table record of the book; empty: none
};

static_assert(sizeof(ZQOpenParams) == 36, "the open record is 36 bytes");
static_assert(offsetof(ZQOpenParams, content) == 4, "content at byte 4");
static_assert(offsetof(ZQOpenParams, notifier) == 12, "notifier at byte 12");
static_assert(offsetof(ZQOpenParams, parent) == 16, "parent at byte 16");
static_assert(offsetof(ZQOpenParams, position) == 20, "position at byte 20");
static_assert(offsetof(ZQOpenParams, pageInfo) == 28, "pageInfo at byte 28");
