// Value objects of the component base: they carry strings, bytes, lists and trees of objects
// between modules.
#pragma once

#include <stdarg.h>

#include "ZVObject.h"

// Answer of the list and the tree for an index or node they do not have.
#define ZV_E_NOT_FOUND ((HRESULT)0x80030012L)

// The tree's root position, passed where a node is expected.
#define ZV_TREE_ROOT (reinterpret_cast<IZVInterface*>(static_cast<UINT_PTR>(0xFFFFFFFFu)))

// Callers in other modules reach these methods by their position in the virtual table, so the
// order is part of the contract: moving, inserting or removing one breaks modules that are not
// rebuilt.
struct IZVString : IZVInterface {
  ZV_INTERFACE_ID(3);
  virtual HRESULT SetString(const wchar_t* text) = 0;
  virtual HRESULT SetStringA(const char* text) = 0;
  virtual wchar_t* GetBuffer() = 0;
  virtual wchar_t* GetBufferSetLength(int n) = 0;
  virtual int ReleaseBuffer() = 0;
  virtual int ReleaseBufferSetLength(int n) = 0;
  virtual const wchar_t* GetString() = 0;
  virtual int GetLength() = 0;
  virtual void MakeUpper() = 0;
  virtual void MakeLower() = 0;
  virtual void MakeReverse() = 0;
  virtual int ReplaceChar(wchar_t from, wchar_t to) = 0;
  virtual int Replace(const wchar_t* from, const wchar_t* to) = 0;
  // The result is exactly -1, 0 or 1; for CompareNoCase rely on the sign alone.
  virtual int Compare(const wchar_t* other) = 0;
  virtual int CompareNoCase(const wchar_t* other) = 0;
  virtual bool IsEmpty() = 0;
  virtual void Empty() = 0;
  virtual void Format(const wchar_t* format, ...) = 0;
  virtual void FormatV(const wchar_t* format, va_list args) = 0;
  virtual void Trim() = 0;
  virtual void TrimLeft() = 0;
  virtual void TrimRight() = 0;
  // Left, Right and Mid put a new string object in out, with one reference that the caller must
  // release.
  virtual void Left(int n, IZVString** out) = 0;
  virtual void Right(int n, IZVString** out) = 0;
  virtual void Mid(int start, int n, IZVString** out) = 0;
};

struct IZVBuffer : IZVInterface {
  ZV_INTERFACE_ID(4);
  // Drops the previous block first, so pointers from earlier Alloc or GetData calls become invalid
  // and the old bytes are not carried over. Returns null with size 0 when memory runs out.
  virtual BYTE* Alloc(unsigned size) = 0;
  virtual BYTE* GetData() = 0;
  virtual unsigned GetSize() = 0;
};

struct IZVList : IZVInterface {
  ZV_INTERFACE_ID(5);
  virtual unsigned GetCount() = 0;
  // A null element answers S_OK with a null out, so success alone does not mean there is an
  // object.
  virtual HRESULT GetAt(unsigned index, IZVInterface** out) = 0;
  virtual HRESULT SetAt(unsigned index, IZVInterface* item) = 0;
  virtual unsigned Find(IZVInterface* item) = 0;
  virtual HRESULT Reserved1(unsigned) = 0;
  virtual int Add(IZVInterface* item) = 0;
  // An index at or past the end appends; the return value is the position really used.
  virtual int InsertAt(unsigned index, IZVInterface* item) = 0;
  virtual HRESULT RemoveAt(unsigned index) = 0;
  virtual void RemoveAll() = 0;
  virtual void SetCount(unsigned n) = 0;
};

// ZV_TREE_ROOT is a marker number and not an object, so a node argument must be compared with it
// before anything is called through the pointer.
struct IZVTree : IZVInterface {
  ZV_INTERFACE_ID(6);
  virtual HRESULT GetRoot(IZVInterface** out) = 0;
  virtual int GetChildCount(IZVInterface* node) = 0;
  virtual HRESULT GetFirstChild(IZVInterface* node, IZVInterface** out) = 0;
  virtual HRESULT GetPrevSibling(IZVInterface* node, IZVInterface** out) = 0;
  virtual HRESULT GetNextSibling(IZVInterface* node, IZVInterface** out) = 0;
  virtual HRESULT GetParent(IZVInterface* node, IZVInterface** out) = 0;
  virtual bool HasChildren(IZVInterface* node) = 0;
  virtual bool Contains(IZVInterface* node) = 0;
  virtual HRESULT Reserved1(unsigned) = 0;
  virtual HRESULT AppendChild(IZVInterface* node, IZVInterface* parent) = 0;
  virtual HRESULT InsertBefore(IZVInterface* node, IZVInterface* sibling) = 0;
  virtual HRESULT RemoveChildren(IZVInterface* node) = 0;
  virtual void Clear() = 0;
};
