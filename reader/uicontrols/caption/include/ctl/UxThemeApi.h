#pragma once
// The visual-styles entry points, taken only from a library the process already holds: the
// toolkit never loads it itself, so a process without visual styles draws classic glyphs.
#include <windows.h>

#include <uxtheme.h>

struct UxThemeApi {
  int loaded;  // 1 when the library was found
  HTHEME(WINAPI* OpenThemeData)(HWND window, LPCWSTR classList);
  HRESULT(WINAPI* CloseThemeData)(HTHEME theme);
  HRESULT(WINAPI* DrawThemeBackground)
  (HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
  HRESULT(WINAPI* SetWindowTheme)(HWND window, LPCWSTR appName, LPCWSTR idList);
};

// The process-wide table, filled on the first call; every entry point may be null. The
// library found is pinned, so the entry points stay valid for the whole process.
UxThemeApi* LoadUxThemeApi();
