#pragma once
// What a document asks of the view that shows it.
#include <windows.h>

namespace pv {
struct CDomEvent;
namespace detail {

class DocHost {
 public:
  // The picture changed; geometry: the layout may change too.
  virtual void Changed(bool geometry) = 0;
  // Client size of the document window in device pixels.
  virtual SIZE Viewport() = 0;
  // The body's scroll position changed (onscroll follows from the message loop).
  virtual void ScrollChanged() = 0;
  // A selection is about to start; false cancels it.
  virtual bool SelectStart() = 0;

 public:
  virtual ~DocHost() = default;
};

}  // namespace detail
}  // namespace pv
