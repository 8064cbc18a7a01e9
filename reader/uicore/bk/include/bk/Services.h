#pragma once
// What the core calls in the toolkit's controls, skins, tab order and drag and drop. The
// control layer brings the real classes; tests use doubles that honour the same contracts.
#include <ole2.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bk/BkObject.h"

class CBkWnd;
class IBkWnd;

// The factory of one control class, kept in the control registry under its layout tag. The
// slots keep this order: destructor, Create, Acquire, Recycle, DestroyAll, GetTag.
class ICreator {
 public:
  // Frees the creator's lists; the controls it made are not deleted.
  virtual ~ICreator() = default;
  // A new control when the tag equals the class tag (byte for byte), else null.
  virtual CBkWnd* Create(const char* tag) = 0;
  // A recycled object of the class when one is free, else Create.
  virtual CBkWnd* Acquire(const char* tag) = 0;
  // Resets the object (CBkWnd::Reset) and keeps it on the free list; the number kept, or 0
  // when the object was not taken (null, or of another class).
  virtual int Recycle(CBkWnd* object) = 0;
  // Deletes every object it made and empties both lists; 1.
  virtual int DestroyAll() = 0;
  virtual const char* GetTag() = 0;
};

// Skin state flags passed to Draw.
enum BkSkinState : uint32_t {
  BKSKIN_NORMAL = 0,
  BKSKIN_HOVER = 1,
  BKSKIN_PRESSED = 2,
  BKSKIN_CHECKED = 4,
  BKSKIN_DISABLED = 0x10,
};

// A skin, kept in the skin pool under its "name". The operations after the object's own keep
// this order: Draw, OnLoaded, OnRelease, GetSize, IsSingleState.
class CBkSkinBase : public CBkObject {
 public:
  // Paints into the rectangle, within the DC's current clip region. The meaning of `state`
  // depends on the kind (state flags for most, a picture index or a progress value for some).
  virtual void Draw(HDC dc, int left, int top, int right, int bottom, uint32_t state) = 0;
  // After every attribute was read.
  virtual void OnLoaded() {}
  // Called before the pool deletes the skin.
  virtual void OnRelease() {}
  // Natural size ({0, 0} for drawn skins).
  virtual void GetSize(SIZE* out) = 0;
  // 1 when the skin has no per-state pictures.
  virtual int IsSingleState() = 0;
};

// The keyboard order of one window.
class IBkTaborder {
 public:
  virtual void Add(IBkWnd* control) = 0;
  virtual void Clear() = 0;
  virtual void SetCurrent(IBkWnd* control, int focus) = 0;
  virtual void SetCurrentByOrder(int order, int focus) = 0;
  virtual IBkWnd* GetCurrent() = 0;
  virtual void Prev() = 0;
  virtual void Next() = 0;
  virtual void SetFocusColor(COLORREF color) = 0;
  virtual COLORREF GetFocusColor() = 0;
  virtual IBkWnd* GetDefault() = 0;
  // The new default; a control that does not accept is replaced by the first accept control.
  virtual IBkWnd* SetDefault(IBkWnd* control) = 0;
  // Forgets the control (a control leaves its order when it is reset or deleted).
  virtual void Remove(IBkWnd* control) = 0;
  virtual ~IBkTaborder();

 protected:
  // Every order is entered in the process-wide table of orders while it exists (KeyTable.h).
  IBkTaborder();
  IBkTaborder(const IBkTaborder& other);
  IBkTaborder& operator=(const IBkTaborder&) = default;
};

// The names of dropped files, in drop order.
typedef std::vector<std::wstring> BkFileList;

// The 44-byte drag record: eleven 32-bit values, copied whole into the data of a drag started
// in this program. Pointers are 32 bits wide in this program.
struct BkDragRecord {
  int32_t startX;        // pointer at the start of the drag, host client coordinates
  int32_t startY;
  int32_t dropX;         // drop point, host client coordinates
  int32_t dropY;
  int32_t effect;        // the drop effect the owner chooses during drag-over
  int32_t internalDrag;  // 1: the drag started in this program; 0: a list of files
  int32_t item;          // -1
  int32_t targetItem;    // -1, or the row under the pointer
  int32_t sourceId;      // id of the control that started the drag
  IBkWnd* source;        // that control
  BkFileList* files;     // the drop target's file list
};
static_assert(sizeof(BkDragRecord) == 44, "the drag record has 44 bytes");
static_assert(offsetof(BkDragRecord, effect) == 16, "effect at byte 16");
static_assert(offsetof(BkDragRecord, internalDrag) == 20, "internal-drag flag at byte 20");
static_assert(offsetof(BkDragRecord, files) == 40, "file list at byte 40");

// The drag-and-drop object of a window (also its OLE IDropTarget). It lives by its references:
// the holder releases it, never deletes it.
class IBkDropTarget {
 public:
  // Registers the target for the window (RegisterDragDrop); TRUE on success.
  virtual BOOL Register(HWND window) = 0;
  // Starts a drag of the record when the pointer moved 5 pixels from the armed point; the
  // outcome arrives as drop notifications, the answer is always E_FAIL.
  virtual HRESULT DoDrag(const BkDragRecord* record) = 0;
  // Remembers the button-down point (host client coordinates).
  virtual void Arm(int x, int y) = 0;
  virtual void Disarm() = 0;
  virtual const FORMATETC* GetFormatEtc() = 0;
  // The names of the dropped files, valid while a notification runs.
  virtual BkFileList* GetDroppedFiles() = 0;
  // The last drag or drop point in client coordinates.
  virtual void GetDropPoint(POINT* out) = 0;
  // The armed point.
  virtual void GetDragStart(POINT* out) = 0;
  virtual BkDragRecord* GetDragRecord() = 0;
  // Ends the registration and forgets the owner; called before the window goes or a new
  // target replaces this one.
  virtual void Revoke() = 0;

 protected:
  virtual ~IBkDropTarget() = default;
};

// A 32-bit bottom-up DIB section of the rectangle's size (null for an empty rectangle);
// `bits` receives its pixels when given.
HBITMAP CreateRectDib(const RECT& rect, void** bits = nullptr);
