// What every built-in device shares: the reference count and interface table of the COM layer
// and the IDispatch stubs (the library has no type library).
#pragma once

#include "ZvTrak.h"
#include "kit/Guard.h"
#include "kit/Handles.h"
#include "winlayer/ComObject.h"
#include "winlayer/DispatchStub.h"

typedef wl::CDispatchStub<ILogOutputDevice> CLogDeviceDispatch;

#define ZVTRAK_DEVICE_COM_MAP(theClass)                        \
  WL_BEGIN_COM_MAP(theClass)                                   \
  WL_COM_INTERFACE_IID(IID_ILogOutputDevice, ILogOutputDevice) \
  WL_COM_INTERFACE_IID(IID_IDispatch, ILogOutputDevice)        \
  WL_END_COM_MAP()

// Every device operation that can throw (out of memory) runs inside kit::GuardedHr.

// A new built-in device by its AddDevice type (0 file, 1 console, 2 debugger output, 3 pipe,
// 4 memory), holding one reference; E_INVALIDARG for another type.
HRESULT CreateBuiltinDevice(LONG type, ILogOutputDevice** out);
