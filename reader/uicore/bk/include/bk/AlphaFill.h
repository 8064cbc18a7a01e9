#pragma once
// A solid colour with an alpha drawn over a DC (source over), within its clip region.
#include <windows.h>

// `rect` is in logical coordinates. On a 32-bit DIB section with a plain viewport (what the
// host's back buffer and the controls' caches are) the pixels are blended directly; any other
// DC goes through GDI+. Both give the same result: colour = src * a + dst * (1 - a), alpha =
// a + dst alpha * (1 - a).
void FillAlphaRect(HDC dc, const RECT& rect, BYTE alpha, COLORREF color);
// The GDI+ path alone (for DCs without a DIB, and to compare against).
void FillAlphaRectGdiplus(HDC dc, const RECT& rect, BYTE alpha, COLORREF color);
