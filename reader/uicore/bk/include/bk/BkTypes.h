#pragma once
// Records and codes shared by the windowless controls, their owners and their host window.
#include <windows.h>

#include <cstddef>
#include <cstdint>

class IBkWnd;
class CBkWnd;

// Control state flags.
enum BkState : uint32_t {
  BKS_HOVER = 1,
  BKS_PRESSED = 2,
  BKS_CHECKED = 4,  // also marks the default (accept) button
  BKS_HIDDEN = 8,
  BKS_DISABLED = 0x10,
};

// One coordinate of a position rule.
struct BkPosItem {
  int32_t center;   // measured from the middle of the parent
  int32_t farEdge;  // measured from the right (bottom) edge; "full" for a one-value size
  int32_t value;
};

// A control's position: how many coordinates were given (0-4), then left, top, right, bottom.
// With a count of 1 the first item is the width and the second the height.
struct BkPosRecord {
  int32_t count;
  BkPosItem item[4];
};
static_assert(sizeof(BkPosRecord) == 13 * 4, "the position record is 13 int32 values");

// What a control reports to its owner.
struct BkNotifyRecord {
  uint32_t code;
  int32_t x;  // or wParam
  int32_t y;  // or lParam
  IBkWnd* sender;
  intptr_t data;
  intptr_t data2;
};
static_assert(sizeof(BkNotifyRecord) == 6 * 4, "six 32-bit values");

class INotify {
 public:
  // 0: not consumed (for asking codes: read the answer back from the record).
  virtual int OnNotify(const BkNotifyRecord* record) = 0;

 protected:
  ~INotify() = default;
};

// Codes the core sends to owners.
constexpr uint32_t BKN_KEYDOWN = 256;
constexpr uint32_t BKN_KEYUP = 257;
// A wheel moved a scrolling body (list, tree, icon view); data: the new vertical offset.
constexpr uint32_t BKN_WHEELSCROLLED = 0x10000104;
constexpr uint32_t BKN_DROP = 0x20000100;
constexpr uint32_t BKN_DROP_INTERNAL = 0x20000101;
constexpr uint32_t BKN_DRAGOVER = 0x20000102;
constexpr uint32_t BKN_DRAGOVER_INTERNAL = 0x20000103;

// Requests to the host window: WM_NOTIFY with wParam = control id.
constexpr UINT BKNM_INVALIDATE = 1001;
constexpr UINT BKNM_CAPTURE = 1002;
// Posted: wParam = parent key, lParam = key of the control the host releases and deletes.
constexpr UINT MessageDeleteControl = 1004;

struct BkNmInvalidate {
  NMHDR hdr;
  int32_t key;
  RECT rect;
};

struct BkNmCapture {
  NMHDR hdr;
  int32_t key;
  int32_t set;  // 1: store `control` as the capture (null releases); 0: read it back
  CBkWnd* control;
};
