#pragma once
// The holder of one toolkit control that is no container's child: made for a container and
// not yet added, or taken out of one. When the holder goes (or is reset) the control is
// released from its ancestors' hover and capture bookkeeping (CBkWnd::Release) and given back
// to its creator, or deleted when no creator knows its tag; Detach hands it on instead (to a
// child list, say).
#include "bk/BkWnd.h"

// Release, then the creator registered under the control's tag (delete without one).
void GiveBackControl(CBkWnd* control);

template <class T>
class CBkControlRef {
 public:
  CBkControlRef() = default;
  explicit CBkControlRef(T* control) : m_control(control) {}
  ~CBkControlRef() { Reset(); }
  CBkControlRef(const CBkControlRef&) = delete;
  CBkControlRef& operator=(const CBkControlRef&) = delete;
  CBkControlRef(CBkControlRef&& other) noexcept : m_control(other.Detach()) {}
  CBkControlRef& operator=(CBkControlRef&& other) noexcept {
    if (this != &other) Reset(other.Detach());
    return *this;
  }

  T* Get() const { return m_control; }
  T* operator->() const { return m_control; }
  explicit operator bool() const { return m_control != nullptr; }

  // The control, which the holder no longer gives back.
  T* Detach() {
    T* control = m_control;
    m_control = nullptr;
    return control;
  }
  // Gives the held control back now and holds `control` instead.
  void Reset(T* control = nullptr) {
    T* old = m_control;
    m_control = control;
    if (old) GiveBackControl(old);
  }

 private:
  T* m_control = nullptr;
};
