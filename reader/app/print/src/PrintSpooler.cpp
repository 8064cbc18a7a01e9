/*
 * Reaches the Windows spooler through small interfaces, so that tests can put a fake in its place.
 * GetPrintSpooler hands out the override when one is set and otherwise one shared system object.
 * OpenPrinter yields an object that owns its handle and keeps the name, because later settings
 * calls need both. Failures come back as an empty list, false or null.
 */
#include "app/PrintSpooler.h"

#include <winspool.h>

#include "kit/Handles.h"

namespace {

class CSystemPrinter : public IOpenedPrinter {
 public:
  CSystemPrinter(HANDLE printer, const std::wstring& name) : m_name(name) {
    // From here the wrapper owns the handle and closes it through ClosePrinter.
    m_printer.Reset(printer, &::ClosePrinter);
  }
  LONG DocumentProperties(HWND window, DEVMODEW* out, const DEVMODEW* in, DWORD mode) override {
    return ::DocumentPropertiesW(window, m_printer.Get(), const_cast<wchar_t*>(m_name.c_str()), out,
                                 const_cast<DEVMODEW*>(in), mode);
  }

 private:
  kit::CClosedBy<HANDLE, BOOL> m_printer;
  std::wstring m_name;
};

class CSystemSpooler : public IPrintSpooler {
 public:
  std::vector<std::wstring> EnumPrinterNames() override {
    std::vector<std::wstring> names;
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0, returned = 0;
    ::EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &returned);
    // The call above passes no buffer and only asks for the size.
    if (!needed) return names;
    std::vector<BYTE> buffer(needed);
    if (!::EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &returned))
      return names;
    // The names point into this same buffer, so it must outlive the loop.
    const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
    for (DWORD i = 0; i < returned; ++i) {
      if (info[i].pPrinterName) names.emplace_back(info[i].pPrinterName);
    }
    return names;
  }

  bool GetDefaultPrinterName(std::wstring* name) override {
    DWORD length = 0;
    ::GetDefaultPrinterW(nullptr, &length);
    if (!length) return false;
    std::wstring text(length, L'\0');
    if (!::GetDefaultPrinterW(&text[0], &length)) return false;
    // The reported length counts the closing null: "Desk" gives 5 and is cut back to 4.
    text.resize(wcsnlen(text.c_str(), text.size()));
    if (name) *name = text;
    return !text.empty();
  }

  std::unique_ptr<IOpenedPrinter> OpenPrinter(const std::wstring& name) override {
    if (name.empty()) return nullptr;
    HANDLE printer = nullptr;
    if (!::OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &printer, nullptr) || !printer)
      return nullptr;
    return std::unique_ptr<IOpenedPrinter>(new CSystemPrinter(printer, name));
  }

  HDC CreatePrinterDC(const std::wstring& name, const DEVMODEW* devMode) override {
    if (name.empty()) return nullptr;
    return ::CreateDCW(L"WINSPOOL", name.c_str(), nullptr, devMode);
  }
};

// Not owned: put null back before the object it points to dies.
IPrintSpooler* g_override = nullptr;

}  // namespace

IPrintSpooler* GetPrintSpooler() {
  static CSystemSpooler system;
  return g_override ? g_override : &system;
}

void OverridePrintSpooler(IPrintSpooler* spooler) { g_override = spooler; }
