// The tree value object: nodes in pre-order with their depths; a node's children are the
// following entries one level deeper, up to the first entry that is not deeper than the node.
#pragma once

#include <vector>

#include "ZVValues.h"

class CZVTreeImpl : public CZVObjectRoot<IZVTree, 6> {
 public:
  HRESULT GetRoot(IZVInterface** out) override;
  int GetChildCount(IZVInterface* node) override;
  HRESULT GetFirstChild(IZVInterface* node, IZVInterface** out) override;
  HRESULT GetPrevSibling(IZVInterface* node, IZVInterface** out) override;
  HRESULT GetNextSibling(IZVInterface* node, IZVInterface** out) override;
  HRESULT GetParent(IZVInterface* node, IZVInterface** out) override;
  bool HasChildren(IZVInterface* node) override;
  bool Contains(IZVInterface* node) override;
  HRESULT Reserved1(unsigned) override;
  HRESULT AppendChild(IZVInterface* node, IZVInterface* parent) override;
  HRESULT InsertBefore(IZVInterface* node, IZVInterface* sibling) override;
  HRESULT RemoveChildren(IZVInterface* node) override;
  void Clear() override;
  void FinalRelease() override;

 private:
  struct Entry {
    IZVInterface* node;
    unsigned depth;
  };
  static const size_t npos = static_cast<size_t>(-1);

  size_t IndexOf(IZVInterface* node) const;
  // The queries read the root position as the first node.
  size_t QueryIndex(IZVInterface* node) const;
  size_t SubtreeEnd(size_t index) const;
  HRESULT Hand(size_t index, IZVInterface** out) const;
  void Insert(size_t at, IZVInterface* node, unsigned depth);

  std::vector<Entry> m_entries;
};
