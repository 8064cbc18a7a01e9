/*
 * Keeps two process-wide tables under one lock: integer keys to registered controls, and the
 * addresses of live tab orders. Holders of a key or an order can thus check it before touching the
 * object. The lock covers the lookup only, so a caller must keep the control alive while using the
 * returned pointer.
 */
#include "bk/KeyTable.h"

#include <unordered_map>
#include <unordered_set>

#include "bk/Services.h"
#include "winlayer/CritSec.h"

namespace {

struct KeyTable {
  wl::CCritSec lock;
  std::unordered_map<int, CBkWnd*> controls;
  // Starts at 1 because 0 means no control.
  int next = 1;
  std::unordered_set<const IBkTaborder*> orders;
};

// Never destroyed: controls living in other statics may leave the table at process exit.
KeyTable& Table() {
  static KeyTable* table = new KeyTable;
  return *table;
}

}  // namespace

int RegisterBkWnd(CBkWnd* control) {
  if (!control) return 0;
  KeyTable& t = Table();
  wl::CCritSecLock hold(t.lock);
  int key = t.next++;
  t.controls[key] = control;
  return key;
}

void UnregisterBkWnd(int key) {
  KeyTable& t = Table();
  wl::CCritSecLock hold(t.lock);
  t.controls.erase(key);
}

CBkWnd* FindBkWndByKey(int key) {
  if (key == 0) return nullptr;
  KeyTable& t = Table();
  wl::CCritSecLock hold(t.lock);
  auto it = t.controls.find(key);
  return it == t.controls.end() ? nullptr : it->second;
}

IBkTaborder::IBkTaborder() {
  KeyTable& t = Table();
  wl::CCritSecLock hold(t.lock);
  t.orders.insert(this);
}

// Delegates so that the copy enters its own address.
IBkTaborder::IBkTaborder(const IBkTaborder&) : IBkTaborder() {}

IBkTaborder::~IBkTaborder() {
  KeyTable& t = Table();
  wl::CCritSecLock hold(t.lock);
  t.orders.erase(this);
}

bool IsLiveTaborder(const IBkTaborder* order) {
  if (!order) return false;
  KeyTable& t = Table();
  wl::CCritSecLock hold(t.lock);
  return t.orders.count(order) != 0;
}
