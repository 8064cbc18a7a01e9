#include <array>
#include <memory>
#include <unordered_map>

#include "BindingTable.h"
#include "winlayer/CritSec.h"
#include "winlayer/LayerLog.h"

namespace wl {
namespace detail {
namespace {

typedef std::shared_ptr<WindowBinding> BindingPtr;
typedef std::array<BindingPtr, kBindingLevels> BindingSlots;

// Windows of every thread of this module; each thread only ever touches the bindings of
// its own windows, the lock guards the table itself.
struct Table {
  CCritSec lock;
  std::unordered_map<HWND, BindingSlots> windows;
};

// Never destroyed: windows may still receive messages while the module's statics go away.
Table& GetTable() {
  static Table* table = new Table;
  return *table;
}

BindingPtr Find(HWND hwnd, int level) {
  Table& t = GetTable();
  CCritSecLock guard(t.lock);
  auto it = t.windows.find(hwnd);
  return it == t.windows.end() ? BindingPtr() : it->second[level];
}

void Remove(const WindowBinding& b) {
  Table& t = GetTable();
  CCritSecLock guard(t.lock);
  auto it = t.windows.find(b.hwnd);
  if (it == t.windows.end() || it->second[b.level].get() != &b) return;
  it->second[b.level].reset();
  for (const BindingPtr& slot : it->second)
    if (slot) return;
  t.windows.erase(it);
}

// Enters a binding at the lowest free level whose procedure is not the window's current one.
// -1 when every level is taken.
int Insert(const BindingPtr& b) {
  WNDPROC current = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(b->hwnd, GWLP_WNDPROC));
  Table& t = GetTable();
  CCritSecLock guard(t.lock);
  BindingSlots& slots = t.windows[b->hwnd];
  for (int level = 0; level < kBindingLevels; ++level) {
    if (slots[level] || BindingTable::LevelProc(level) == current) continue;
    b->level = level;
    slots[level] = b;
    return level;
  }
  return -1;
}

template <int L>
LRESULT CALLBACK LevelWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return BindingTable::Dispatch(L, hwnd, msg, wParam, lParam);
}

const WNDPROC kLevelProcs[kBindingLevels] = {
    &LevelWindowProc<0>, &LevelWindowProc<1>, &LevelWindowProc<2>, &LevelWindowProc<3>,
    &LevelWindowProc<4>, &LevelWindowProc<5>, &LevelWindowProc<6>, &LevelWindowProc<7>,
};

// The objects whose windows this thread is creating, innermost first. Each lives on the stack
// of its Create call.
struct CreationRecord {
  CWindowObject* object;
  CWindowClass* windowClass;
  ATOM atom;
  CreationRecord* next;
  bool taken;
};
thread_local CreationRecord* t_creating = nullptr;

void Finalize(WindowBinding& b) {
  CWindowObject* object = b.object;
  if (!object) return;
  b.object = nullptr;
  BindingTable::Release(object);  // the binding is already out of the table
  GuardedReport(L"final-message hook", [&] { object->OnFinalMessage(b.hwnd); });
}

}  // namespace

WNDPROC BindingTable::LevelProc(int level) {
  return level >= 0 && level < kBindingLevels ? kLevelProcs[level] : nullptr;
}

bool BindingTable::IsLevelProc(WNDPROC proc) {
  for (WNDPROC p : kLevelProcs)
    if (p == proc) return true;
  return false;
}

LRESULT BindingTable::Dispatch(int level, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  BindingPtr b = Find(hwnd, level);
  if (!b) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  CWindowObject* object = b->object;
  if (!object) return ::CallWindowProcW(b->prevProc, hwnd, msg, wParam, lParam);

  ++b->depth;
  MSG current = {hwnd, msg, wParam, lParam, 0, {0, 0}};
  const MSG* outer = object->m_currentMsg;
  object->m_currentMsg = &current;
  LRESULT result = 0;
  BOOL handled = FALSE;
  if (!GuardedReport(L"window procedure", [&] {
        handled = object->ProcessWindowMessage(hwnd, msg, wParam, lParam, result, 0);
      })) {
    handled = FALSE;
    result = 0;
  }
  // The handler may have released or deleted the object.
  if (b->object == object) object->m_currentMsg = outer;

  if (!handled) {
    if (IsReflectedMessage(msg) && !IsLevelProc(b->prevProc))
      result = ::DefWindowProcW(hwnd, msg - kReflectBase, wParam, lParam);
    else
      result = ::CallWindowProcW(b->prevProc, hwnd, msg, wParam, lParam);
  }

  if (msg == WM_NCDESTROY && !b->destroyed) {
    b->destroyed = true;
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) == LevelProc(level))
      ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(b->prevProc));
    Remove(*b);  // the handle may be reused from now on
    if (b->object) b->object->m_hWnd = nullptr;
  }
  if (--b->depth == 0 && b->destroyed) Finalize(*b);
  return result;
}

LRESULT CALLBACK BindingTable::StartWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ATOM atom = static_cast<ATOM>(::GetClassWord(hwnd, GCW_ATOM));
  CreationRecord* rec = t_creating;
  if (rec && !rec->taken && rec->atom == atom) {
    rec->taken = true;
    LRESULT result = 0;
    bool dispatched = false;
    GuardedReport(L"window creation", [&] {
      BindingPtr b = std::make_shared<WindowBinding>();
      b->object = rec->object;
      b->hwnd = hwnd;
      b->prevProc = rec->windowClass->GetOriginalProc();
      int level = Insert(b);
      if (level < 0) {
        LayerLog(L"winlayer: no free binding level for window %p", hwnd);
        return;
      }
      rec->object->m_hWnd = hwnd;
      rec->object->m_binding = b.get();
      ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LevelProc(level)));
      result = Dispatch(level, hwnd, msg, wParam, lParam);
      dispatched = true;
    });
    if (dispatched) return result;
  }
  // A window of our class that no object is creating keeps the class's own behaviour.
  CWindowClass* cls = CWindowClass::FromAtom(atom);
  WNDPROC original = cls ? cls->GetOriginalProc() : nullptr;
  return original ? ::CallWindowProcW(original, hwnd, msg, wParam, lParam)
                  : ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND BindingTable::Create(CWindowObject* object, HWND parent, const RECT* rect,
                          const wchar_t* title, DWORD style, DWORD exStyle, UINT_PTR idOrMenu,
                          void* createParam) {
  if (object->m_binding || object->m_hWnd) {
    ::SetLastError(ERROR_ALREADY_INITIALIZED);
    return nullptr;
  }
  CWindowClass& cls = object->GetWindowClass();
  ATOM atom = cls.Register();
  if (!atom) return nullptr;
  RECT r = rect ? *rect : RECT{0, 0, 0, 0};
  CreationRecord rec = {object, &cls, atom, t_creating, false};
  t_creating = &rec;
  HWND hwnd = ::CreateWindowExW(exStyle, MAKEINTATOM(atom), title, style, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, parent,
                                reinterpret_cast<HMENU>(idOrMenu), cls.GetInstance(), createParam);
  DWORD error = ::GetLastError();
  // Unlink our record; inner creations have unlinked theirs already.
  for (CreationRecord** p = &t_creating; *p; p = &(*p)->next) {
    if (*p == &rec) {
      *p = rec.next;
      break;
    }
  }
  ::SetLastError(error);
  return hwnd;
}

BOOL BindingTable::Subclass(CWindowObject* object, HWND hwnd) {
  if (object->m_binding || object->m_hWnd) {
    ::SetLastError(ERROR_ALREADY_INITIALIZED);
    return FALSE;
  }
  if (!::IsWindow(hwnd)) {
    ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The table is read by the window's own thread; another thread's window cannot be bound.
  if (::GetWindowThreadProcessId(hwnd, nullptr) != ::GetCurrentThreadId()) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  BindingPtr b;
  if (!kit::GuardedRun([&] { b = std::make_shared<WindowBinding>(); })) {
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  b->object = object;
  b->hwnd = hwnd;
  b->prevProc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
  int level = -1;
  if (!kit::GuardedRun([&] { level = Insert(b); })) {
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (level < 0) {
    ::SetLastError(ERROR_OUT_OF_STRUCTURES);
    return FALSE;
  }
  ::SetLastError(0);
  LONG_PTR prev =
      ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LevelProc(level)));
  if (prev == 0 && ::GetLastError() != 0) {
    Remove(*b);
    return FALSE;
  }
  b->prevProc = reinterpret_cast<WNDPROC>(prev);
  object->m_hWnd = hwnd;
  object->m_binding = b.get();
  return TRUE;
}

HWND BindingTable::Release(CWindowObject* object) {
  WindowBinding* b = object->m_binding;
  if (!b) return nullptr;
  HWND hwnd = b->hwnd;
  BindingPtr keep = Find(hwnd, b->level);  // Remove below may drop the table's reference
  if (!b->destroyed) {
    WNDPROC current = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    if (current == LevelProc(b->level)) {
      ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(b->prevProc));
      Remove(*b);
    }
    // Otherwise a procedure installed over ours still calls it: the binding stays and only
    // passes messages on.
  }
  b->object = nullptr;
  object->m_binding = nullptr;
  object->m_hWnd = nullptr;
  object->m_currentMsg = nullptr;
  return hwnd;
}

}  // namespace detail
}  // namespace wl
