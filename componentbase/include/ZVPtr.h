// The client pointer: owns at most one reference to a component object through interface I.
#pragma once

#include "ZVFactory.h"

template <class I>
class CZVPtr {
 public:
  I* p;

  CZVPtr() : p(nullptr) {}
  // Takes a reference of its own to the object.
  explicit CZVPtr(I* object) : p(object) {
    if (p) p->AddRef();
  }
  CZVPtr(const CZVPtr& other) : p(other.p) {
    if (p) p->AddRef();
  }
  CZVPtr(CZVPtr&& other) noexcept : p(other.p) { other.p = nullptr; }
  virtual ~CZVPtr() { Release(); }

  // Creates an object of the class through the factory and queries I: E_FAIL when this
  // pointer already holds an object; E_NOINTERFACE when the class lacks I.
  virtual HRESULT CreateInstance(unsigned classId) {
    if (p) return E_FAIL;
    IZVFactory* factory = ZVGetFactory();
    if (!factory) return E_FAIL;
    IZVInterface* temp = nullptr;
    HRESULT hr = factory->CreateObject(classId, &temp);
    if (SUCCEEDED(hr) && temp)
      hr = temp->QueryInterface(I::kInterfaceId, reinterpret_cast<void**>(&p));
    if (temp) temp->Release();
    return hr;
  }

  virtual void Release() {
    if (p) {
      I* old = p;
      p = nullptr;
      old->Release();
    }
  }

  // Queries I from another pointer's object; empty when it is empty or lacks I.
  template <class J>
  void QueryFrom(const CZVPtr<J>& source) {
    QueryFrom(static_cast<IZVInterface*>(source.p));
  }
  void QueryFrom(IZVInterface* source) {
    I* temp = nullptr;
    if (source) source->QueryInterface(I::kInterfaceId, reinterpret_cast<void**>(&temp));
    I* old = p;
    p = temp;
    if (old) old->Release();
  }

  template <class J>
  CZVPtr& operator=(const CZVPtr<J>& source) {
    QueryFrom(source);
    return *this;
  }
  CZVPtr& operator=(const CZVPtr& other) {
    if (other.p) other.p->AddRef();
    I* old = p;
    p = other.p;
    if (old) old->Release();
    return *this;
  }
  CZVPtr& operator=(CZVPtr&& other) noexcept {
    if (this != &other) {
      I* old = p;
      p = other.p;
      other.p = nullptr;
      if (old) old->Release();
    }
    return *this;
  }

  // Stores an object whose reference the caller hands over.
  void Attach(I* object) {
    I* old = p;
    p = object;
    if (old) old->Release();
  }
  I* Detach() {
    I* r = p;
    p = nullptr;
    return r;
  }
  // Empties the pointer and gives its slot to an operation that hands out one reference.
  I** Receive() {
    Release();
    return &p;
  }
  I* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};
