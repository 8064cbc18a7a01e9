#include "winlayer/WindowClass.h"

#include <cstdio>
#include <map>

#include "BindingTable.h"
#include "winlayer/CritSec.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace wl {
namespace {

struct Registry {
  CCritSec lock;
  std::map<ATOM, CWindowClass*> byAtom;
};

// Never destroyed: class descriptors are function statics that unregister at module exit,
// in an order that static destruction does not control.
Registry& GetRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

std::wstring GeneratedName(const void* descriptor) {
  wchar_t name[32];
  _snwprintf(name, 32, L"Wl:%p", descriptor);
  name[31] = 0;
  return name;
}

}  // namespace

HINSTANCE ThisModuleInstance() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

CWindowClass::CWindowClass(const wchar_t* name, UINT classStyle, HBRUSH background,
                           const wchar_t* cursor, HINSTANCE instance)
    : m_name(name ? name : GeneratedName(this)),
      m_style(classStyle),
      m_background(background),
      m_cursor(cursor),
      m_instance(instance ? instance : ThisModuleInstance()) {}

CWindowClass::CWindowClass(const wchar_t* name, Superclass original, HINSTANCE instance)
    : m_name(name ? name : GeneratedName(this)),
      m_original(original.original ? original.original : L""),
      m_instance(instance ? instance : ThisModuleInstance()) {}

CWindowClass::~CWindowClass() {
  if (!m_atom) return;
  {
    Registry& r = GetRegistry();
    CCritSecLock guard(r.lock);
    r.byAtom.erase(m_atom);
  }
  // Fails harmlessly while windows of the class still exist (at process exit).
  ::UnregisterClassW(MAKEINTATOM(m_atom), m_instance);
}

ATOM CWindowClass::Register() {
  Registry& r = GetRegistry();
  CCritSecLock guard(r.lock);
  if (m_atom) return m_atom;

  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  if (IsSuperclass()) {
    if (!::GetClassInfoExW(nullptr, m_original.c_str(), &wc) &&
        !::GetClassInfoExW(m_instance, m_original.c_str(), &wc))
      return 0;
    wc.cbSize = sizeof(wc);
    m_originalProc = wc.lpfnWndProc;
  } else {
    wc.style = m_style;
    wc.hbrBackground = m_background;
    wc.hCursor = m_cursor ? ::LoadCursorW(nullptr, m_cursor) : nullptr;
    wc.hIcon = m_icon;
    m_originalProc = &::DefWindowProcW;
  }
  wc.lpfnWndProc = &detail::BindingTable::StartWindowProc;
  wc.hInstance = m_instance;
  wc.lpszClassName = m_name.c_str();
  wc.lpszMenuName = nullptr;

  ATOM atom = ::RegisterClassExW(&wc);
  if (!atom && ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS) {
    // Registered before by this module's procedure (a descriptor that was destroyed while
    // windows of it lived): take it over. Someone else's class of that name is a failure.
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof(existing);
    if (::GetClassInfoExW(m_instance, m_name.c_str(), &existing) &&
        existing.lpfnWndProc == &detail::BindingTable::StartWindowProc)
      atom = static_cast<ATOM>(::GetClassInfoExW(m_instance, m_name.c_str(), &existing));
    else
      ::SetLastError(ERROR_CLASS_ALREADY_EXISTS);
  }
  if (!atom) return 0;
  m_atom = atom;
  r.byAtom[atom] = this;
  return atom;
}

CWindowClass* CWindowClass::FromAtom(ATOM atom) {
  Registry& r = GetRegistry();
  CCritSecLock guard(r.lock);
  auto it = r.byAtom.find(atom);
  return it == r.byAtom.end() ? nullptr : it->second;
}

}  // namespace wl
