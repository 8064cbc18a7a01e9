// Result codes of the document engines and the frame, beside the platform's own codes.
#pragma once

#include <windows.h>

// The text file is larger than ZQ_MAX_TEXT_FILE_BYTES.
#define ZQ_E_FILE_TOO_LARGE ((HRESULT)0x88000006L)
// Access to the file is denied (an engine's answer; the text engine never gives it).
#define ZQ_E_ACCESS_DENIED ((HRESULT)0x88000007L)
// No document engine of the file's category accepted the file.
#define ZQ_E_NO_ENGINE ((HRESULT)0x88000009L)
// An outside engine's: the file is of its kind, but it cannot read it (damaged beyond repair,
// or no page); the reader says no engine takes it.
#define ZQ_E_BAD_DOCUMENT ((HRESULT)0x88000002L)
// An outside engine's: the user cancelled the password request.
#define ZQ_E_OPEN_CANCELLED ((HRESULT)0x88000005L)

// The largest text file the engines read, in bytes (the limit is stated in interfaces/README.md).
enum : unsigned { ZQ_MAX_TEXT_FILE_BYTES = 104857600u };
