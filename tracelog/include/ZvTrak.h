// Public interface of the logging library zvtrak2: the five exports, the controller and device
// interfaces with their ids, and the library's result codes.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <stdarg.h>

#ifdef ZVTRAK_BUILDING
#define ZVTRAK_API __declspec(dllexport)
#else
#define ZVTRAK_API __declspec(dllimport)
#endif

// Entry class; devices compare it numerically (every caller in the system passes 32).
typedef ULONG LogClass;

// Result codes of the library, besides the standard ones and Windows errors as HRESULTs.
#define ZVTRAK_E_NO_DEVICE        ((HRESULT)0x81090001L)  // no device of that name or library path
#define ZVTRAK_E_PLUGIN_NO_DEVICE ((HRESULT)0x81090003L)  // GetLogOutputDevice gave no device
#define ZVTRAK_E_NOT_OPEN         ((HRESULT)0x81090004L)  // the device is not open
#define ZVTRAK_E_FILE_FULL        ((HRESULT)0x81090005L)  // size limit reached, rewind not allowed
#define ZVTRAK_E_REMOVE_DEVICE    ((HRESULT)0x81090006L)  // from Write: close and remove me
#define ZVTRAK_E_ALREADY_INIT     ((HRESULT)0x81090008L)  // Init on an initialised controller
#define ZVTRAK_E_DEVICE_EXISTS    ((HRESULT)0x8109000AL)  // a device of that name already exists
#define ZVTRAK_E_NOT_INIT         ((HRESULT)0x8109000BL)  // the controller is not initialised
#define ZVTRAK_S_NO_MONITOR       ((HRESULT)0x01090002L)  // Init succeeded, monitor thread failed

// Built-in device types of ILogController::AddDevice.
enum ZvTrakDeviceType {
  ZVTRAK_DEVICE_FILE = 0,
  ZVTRAK_DEVICE_CONSOLE = 1,
  ZVTRAK_DEVICE_DEBUGOUTPUT = 2,
  ZVTRAK_DEVICE_PIPE = 3,
  ZVTRAK_DEVICE_MEMORY = 4,
};

struct ILogHistoryMgr;

// {C8CD69A6-4B55-4694-AEED-9F25AD08B65B}
inline constexpr IID IID_ILogHistoryMgr = {
    0xc8cd69a6, 0x4b55, 0x4694, {0xae, 0xed, 0x9f, 0x25, 0xad, 0x08, 0xb6, 0x5b}};
// {225A9013-3AB3-4363-9A74-F2EDC2B8C30C}
inline constexpr IID IID_ILogOutputDevice = {
    0x225a9013, 0x3ab3, 0x4363, {0x9a, 0x74, 0xf2, 0xed, 0xc2, 0xb8, 0xc3, 0x0c}};
// {F04DEBB3-4771-4772-B147-EEE9887F2FB0}
inline constexpr IID IID_ILogController = {
    0xf04debb3, 0x4771, 0x4772, {0xb1, 0x47, 0xee, 0xe9, 0x88, 0x7f, 0x2f, 0xb0}};

// Recent entries kept by the memory device; index 0 is the oldest. GetCount and GetItem do not
// lock: callers bracket them with Lock/Unlock.
struct ILogHistoryMgr : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetCount(ULONG* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetItem(ULONG index, ULONGLONG* seq, ULONGLONG* time,
                                            ULONG* msec, ULONG* tid, LogClass* cls, BSTR* tag,
                                            BSTR* text) = 0;
  virtual HRESULT STDMETHODCALLTYPE Lock() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unlock() = 0;
};

// The contract of every output device, built-in or plug-in.
struct ILogOutputDevice : public IDispatch {
  virtual HRESULT STDMETHODCALLTYPE GetName(BSTR* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE Open(BSTR config) = 0;
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;
  virtual HRESULT STDMETHODCALLTYPE Write(ULONGLONG seq, ULONGLONG time, ULONG msec, ULONG tid,
                                          LogClass cls, BSTR tag, BSTR text) = 0;
  virtual HRESULT STDMETHODCALLTYPE Flush() = 0;
  virtual HRESULT STDMETHODCALLTYPE Configure(BSTR config) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetHistoryMgr(ILogHistoryMgr* history) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryInfo(BSTR key, BSTR* value) = 0;
};

// The process-wide log controller (see GetLogController).
struct ILogController : public IDispatch {
  virtual HRESULT STDMETHODCALLTYPE Init(BSTR dir, ULONG memBufSize, BOOL monitor) = 0;
  virtual HRESULT STDMETHODCALLTYPE Uninit() = 0;
  virtual HRESULT STDMETHODCALLTYPE Log(LogClass cls, BSTR tag, BSTR text) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddIndent(LONG delta) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddDevice(BSTR name, LONG type, BSTR config) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddDeviceObject(BSTR name, ILogOutputDevice* device,
                                                    BSTR config) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDevice(BSTR nameOrPath, ILogOutputDevice** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveDevice(BSTR nameOrPath) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetDeviceConfig(BSTR name, BSTR config) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryDeviceInfo(BSTR name, BSTR key, BSTR* out) = 0;
};

#ifdef __CRT_UUID_DECL
__CRT_UUID_DECL(ILogHistoryMgr, 0xc8cd69a6, 0x4b55, 0x4694, 0xae, 0xed, 0x9f, 0x25, 0xad, 0x08,
                0xb6, 0x5b)
__CRT_UUID_DECL(ILogOutputDevice, 0x225a9013, 0x3ab3, 0x4363, 0x9a, 0x74, 0xf2, 0xed, 0xc2, 0xb8,
                0xc3, 0x0c)
__CRT_UUID_DECL(ILogController, 0xf04debb3, 0x4771, 0x4772, 0xb1, 0x47, 0xee, 0xe9, 0x88, 0x7f,
                0x2f, 0xb0)
#endif

// What a plug-in library "log_*.dll" exports: stores one referenced device in *device.
typedef HRESULT(__cdecl* PFN_GetLogOutputDevice)(ILogOutputDevice** device);

extern "C" {

// Formats fmt with args (wide printf conventions, "%s" takes a wide string) and logs the text
// under cls and tag. A null fmt does nothing; a null tag logs nothing.
ZVTRAK_API void __cdecl TrakV(LogClass cls, const wchar_t* tag, const wchar_t* fmt, va_list args);

// The process's one controller, created on the first call. No reference is added: never release.
ZVTRAK_API HRESULT __cdecl GetLogController(ILogController** out);

// Uninitialises the controller (the object stays).
ZVTRAK_API void __cdecl QuitLog();

// Adds delta to the calling thread's indent.
ZVTRAK_API void __cdecl TrakAddIndent(int delta);

// Asks in a message box whether to break into the debugger for a failed check.
ZVTRAK_API void __cdecl ZvDebugReport(const wchar_t* file, int line, const wchar_t* expr);

}  // extern "C"
