// The crash record the reader hands to its crash reporter through named shared memory: one
// fixed little-endian layout, read by ferrow.exe in another process.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

constexpr uint32_t kCrashRecordVersion = 1;
constexpr uint32_t kCrashRecordSize = 22388;
constexpr int kCrashProductChars = 32;
constexpr int kCrashCommandLineChars = 4096;
// The product name every record carries.
constexpr wchar_t kCrashProductName[] = L"folianvesp";

// Addresses are of the crashed (32-bit) process; the reporter reads them with the process's
// memory, never dereferences them itself.
struct ZVExceptionContext {
  uint32_t version;            // kCrashRecordVersion
  uint32_t exceptionAddress;   // ExceptionRecord->ExceptionAddress
  uint32_t exceptionPointers;  // the EXCEPTION_POINTERS of the crashed process
  uint32_t exceptionCode;
  uint32_t processId;
  uint32_t threadId;           // the crashing thread
  CONTEXT context;             // the x86 CONTEXT of the exception, unchanged
  wchar_t productName[kCrashProductChars];      // zero-terminated
  wchar_t commandLine[kCrashCommandLineChars];  // zero-terminated, truncated
  uint8_t reserved[13392];                      // zero
};

static_assert(sizeof(CONTEXT) == 716, "the record holds the 716-byte x86 CONTEXT");
static_assert(sizeof(wchar_t) == 2, "the record's texts are UTF-16");
static_assert(offsetof(ZVExceptionContext, version) == 0, "record layout");
static_assert(offsetof(ZVExceptionContext, exceptionAddress) == 4, "record layout");
static_assert(offsetof(ZVExceptionContext, exceptionPointers) == 8, "record layout");
static_assert(offsetof(ZVExceptionContext, exceptionCode) == 12, "record layout");
static_assert(offsetof(ZVExceptionContext, processId) == 16, "record layout");
static_assert(offsetof(ZVExceptionContext, threadId) == 20, "record layout");
static_assert(offsetof(ZVExceptionContext, context) == 24, "record layout");
static_assert(offsetof(ZVExceptionContext, productName) == 740, "record layout");
static_assert(offsetof(ZVExceptionContext, commandLine) == 804, "record layout");
static_assert(offsetof(ZVExceptionContext, reserved) == 8996, "record layout");
static_assert(sizeof(ZVExceptionContext) == kCrashRecordSize, "record size");

// The reporter's argument that names the shared memory.
constexpr wchar_t kCrashMemoryArgument[] = L"--smname=";
