/*
 * Maps a device type number to a new instance of the matching class, which the Create template
 * builds through the COM layer and hands out as its ILogOutputDevice interface.
 */
#include "DeviceBase.h"
#include "LodConsole.h"
#include "LodDebugOutput.h"
#include "LodFile.h"
#include "LodMemory.h"
#include "LodPipe.h"

namespace {

template <class T>
HRESULT Create(ILogOutputDevice** out) {
  wl::CComInstance<T>* device = nullptr;
  HRESULT hr = wl::CComInstance<T>::CreateInstance(&device);
  // On failure *out stays null, because CreateBuiltinDevice clears it before choosing the type.
  if (FAILED(hr)) return hr;
  *out = device;
  return S_OK;
}

}  // namespace

HRESULT CreateBuiltinDevice(LONG type, ILogOutputDevice** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  switch (type) {
    case ZVTRAK_DEVICE_FILE:
      return Create<CLODFile>(out);
    case ZVTRAK_DEVICE_CONSOLE:
      return Create<CLODConsole>(out);
    case ZVTRAK_DEVICE_DEBUGOUTPUT:
      return Create<CLODDebugOutput>(out);
    case ZVTRAK_DEVICE_PIPE:
      return Create<CLODPipe>(out);
    case ZVTRAK_DEVICE_MEMORY:
      return Create<CLODMemory>(out);
    default:
      return E_INVALIDARG;
  }
}
