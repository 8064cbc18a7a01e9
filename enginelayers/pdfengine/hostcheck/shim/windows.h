// The few Windows types the engine's portable text code names, for the host's fault-finding
// build only (Linux, g++ with the sanitizers): nothing here is used by the real module.
#pragma once

#include <stdint.h>

typedef uint8_t BYTE;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef int32_t HRESULT;
typedef DWORD COLORREF;

#define RGB(r, g, b) \
  ((COLORREF)(((BYTE)(r) | ((uint16_t)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#define E_FAIL ((HRESULT)0x80004005)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
