// The print spooler as the print dialog uses it: the printers, the default one, an opened
// printer with its DEVMODE, and printer DCs. The program uses the platform's; tests put a fake
// in its place.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

// A printer opened by name; closing is the object's going.
class IOpenedPrinter {
 public:
  virtual ~IOpenedPrinter() = default;
  // DocumentPropertiesW on this printer (window may be null, buffers as the mode asks): the
  // size of the DEVMODE for mode 0, IDOK or a failure value otherwise.
  virtual LONG DocumentProperties(HWND window, DEVMODEW* out, const DEVMODEW* in, DWORD mode) = 0;
};

class IPrintSpooler {
 public:
  virtual ~IPrintSpooler() = default;
  // The local and connected printers, in the spooler's order.
  virtual std::vector<std::wstring> EnumPrinterNames() = 0;
  // The default printer's name; false when there is none.
  virtual bool GetDefaultPrinterName(std::wstring* name) = 0;
  // Null when the printer does not open.
  virtual std::unique_ptr<IOpenedPrinter> OpenPrinter(const std::wstring& name) = 0;
  // A printer DC for the DEVMODE (the caller owns it), null on failure.
  virtual HDC CreatePrinterDC(const std::wstring& name, const DEVMODEW* devMode) = 0;
};

// The platform's spooler (process-wide), or the one a test put in its place.
IPrintSpooler* GetPrintSpooler();
// Null: the platform's again. The caller keeps the object alive while it is in use.
void OverridePrintSpooler(IPrintSpooler* spooler);
