#pragma once
// The registration of one window type: a class of our own (generated or fixed name, class
// styles, cursor, background brush) or a superclass of an existing class (EDIT, COMBOBOX,
// msctls_hotkey32 ...) that keeps the original class's window procedure for the messages the
// object does not handle. Registered on first use; unregistered when the descriptor goes away
// (a DLL's classes when it is unloaded).
#include <windows.h>

#include <string>

namespace wl {

class CWindowClass {
 public:
  struct Superclass {
    const wchar_t* original;  // name of the class whose procedure and settings are reused
  };

  // A class of our own. A null name gets a name generated from this descriptor's address.
  // background: a brush, or a system colour as (HBRUSH)(COLOR_xxx + 1); null paints nothing.
  // cursor: a system cursor id (IDC_ARROW ...), or null for none.
  // instance: the module the class is registered with; null is the module holding this code.
  explicit CWindowClass(const wchar_t* name = nullptr,
                        UINT classStyle = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                        HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1),
                        const wchar_t* cursor = IDC_ARROW, HINSTANCE instance = nullptr);
  // A superclass of `original`; a null name is generated.
  CWindowClass(const wchar_t* name, Superclass original, HINSTANCE instance = nullptr);
  ~CWindowClass();

  CWindowClass(const CWindowClass&) = delete;
  CWindowClass& operator=(const CWindowClass&) = delete;

  // Settings that take effect at registration (before the first window of the class).
  void SetClassStyle(UINT style) { m_style = style; }
  void SetBackground(HBRUSH brush) { m_background = brush; }
  void SetCursor(const wchar_t* systemCursorId) { m_cursor = systemCursorId; }
  void SetIcon(HICON icon) { m_icon = icon; }

  // Registers the class when it is not yet registered; 0 on failure (last error set).
  ATOM Register();

  const wchar_t* GetName() const { return m_name.c_str(); }
  HINSTANCE GetInstance() const { return m_instance; }
  bool IsSuperclass() const { return !m_original.empty(); }
  // The procedure that handles what window objects leave: the original class's procedure
  // for a superclass, DefWindowProcW otherwise. Valid after Register.
  WNDPROC GetOriginalProc() const { return m_originalProc; }

  // The descriptor that registered a class atom in this module (null when none).
  static CWindowClass* FromAtom(ATOM atom);

 private:
  std::wstring m_name;
  std::wstring m_original;
  UINT m_style = 0;
  HBRUSH m_background = nullptr;
  const wchar_t* m_cursor = nullptr;
  HICON m_icon = nullptr;
  HINSTANCE m_instance = nullptr;
  WNDPROC m_originalProc = nullptr;
  ATOM m_atom = 0;
};

// The module that holds this code (each EXE or DLL linking the layer has its own).
HINSTANCE ThisModuleInstance();

}  // namespace wl
