// The open record handed from the reader to the frame and from the frame to a document
// factory: 36 bytes on this platform, passed by pointer and by value.
//
// The record itself is plain data, so every compiler of the platform passes it by value on
// the stack: an engine module built elsewhere reads the same 36 bytes. Owning pointers live
// only inside a module (CZQOpenRecord below); what crosses is this struct.
#pragma once

#include <stddef.h>

#include <type_traits>

#include "ZVCom.h"

struct IZQFrameNotifier;

// content, position and pageInfo are client pointers: a record that holds one holds one
// reference, a copy adds one to each (ZQAddOpenParamsRefs), the holder of a copy releases
// them (ZQReleaseOpenParamsRefs). The notifier is a plain pointer without a reference. The
// table words are each module's own business: a receiver never reads them.
struct ZQOpenParams {
  unsigned size;
  const void* contentTable;
  IZVBuffer* content;           // the whole document when the caller has it; null: read the file
  IZQFrameNotifier* notifier;
  HWND parent;                  // window in which the engine creates its view
  const void* positionTable;
  IZVString* position;          // start position text; null: the document's start
  const void* pageInfoTable;
  IZVString* pageInfo;          // stored page-table record of the book; null: none
};

static_assert(std::is_trivially_copyable<ZQOpenParams>::value, "the open record is plain data");
static_assert(std::is_standard_layout<ZQOpenParams>::value, "the open record is plain data");
static_assert(sizeof(ZQOpenParams) == 36, "the open record is 36 bytes");
static_assert(offsetof(ZQOpenParams, content) == 8, "content at byte 8");
static_assert(offsetof(ZQOpenParams, notifier) == 12, "notifier at byte 12");
static_assert(offsetof(ZQOpenParams, parent) == 16, "parent at byte 16");
static_assert(offsetof(ZQOpenParams, position) == 24, "position at byte 24");
static_assert(offsetof(ZQOpenParams, pageInfo) == 32, "pageInfo at byte 32");

// The references a copy of the record holds: added by whoever makes the copy, released by
// whoever holds it when it goes away.
inline void ZQAddOpenParamsRefs(const ZQOpenParams& params) {
  if (params.content) params.content->AddRef();
  if (params.position) params.position->AddRef();
  if (params.pageInfo) params.pageInfo->AddRef();
}
inline void ZQReleaseOpenParamsRefs(ZQOpenParams& params) {
  IZVInterface* held[3] = {params.content, params.position, params.pageInfo};
  params.content = nullptr;
  params.position = nullptr;
  params.pageInfo = nullptr;
  for (IZVInterface* p : held) {
    if (p) p->Release();
  }
}

// A module's own owning form of the record: the client pointers as CZVPtr, the record made on
// demand. Record() yields a copy that holds references of its own, for a by-value call whose
// callee releases them.
class CZQOpenRecord {
 public:
  CZVPtr<IZVBuffer> content;
  IZQFrameNotifier* notifier = nullptr;
  HWND parent = nullptr;
  CZVPtr<IZVString> position;
  CZVPtr<IZVString> pageInfo;

  CZQOpenRecord() = default;
  // Takes the record's members with references of its own.
  explicit CZQOpenRecord(const ZQOpenParams& params)
      : content(params.content), notifier(params.notifier), parent(params.parent),
        position(params.position), pageInfo(params.pageInfo) {}

  ZQOpenParams Record() const {
    ZQOpenParams r = {sizeof(ZQOpenParams), nullptr, content.p, notifier, parent,
                      nullptr, position.p, nullptr, pageInfo.p};
    ZQAddOpenParamsRefs(r);
    return r;
  }
};
