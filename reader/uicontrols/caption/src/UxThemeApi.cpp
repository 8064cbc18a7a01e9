#include "ctl/UxThemeApi.h"

namespace {

template <class F>
void Take(HMODULE module, const char* name, F*& out) {
  out = reinterpret_cast<F*>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

UxThemeApi MakeTable() {
  UxThemeApi api{};
  HMODULE module = nullptr;
  // Pinning does not load anything: it only keeps a library that is already here.
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, L"uxtheme.dll", &module) || !module)
    return api;
  api.loaded = 1;
  Take(module, "OpenThemeData", api.OpenThemeData);
  Take(module, "CloseThemeData", api.CloseThemeData);
  Take(module, "DrawThemeBackground", api.DrawThemeBackground);
  Take(module, "SetWindowTheme", api.SetWindowTheme);
  return api;
}

}  // namespace

UxThemeApi* LoadUxThemeApi() {
  static UxThemeApi api = MakeTable();
  return &api;
}
