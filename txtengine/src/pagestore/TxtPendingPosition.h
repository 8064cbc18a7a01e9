// The pending position: an offset the layout wants to go to before the split has reached it.
// Implemented by the page layouts (their pending offset and pending position); called by the
// page stores after each batch of pages and by RequestOffset.
#pragma once

class ITxtPendingPosition {
 public:
  // The character offset waiting for the split, -1 for none.
  virtual int GetPendingOffset() const = 0;
  // The pending position takes this offset.
  virtual void SetPendingPositionOffset(int offset) = 0;
  // Goes to the page of the pending offset once it is split; the offset is then none.
  virtual int ApplyPendingOffset() = 0;

 protected:
  ~ITxtPendingPosition() = default;
};
