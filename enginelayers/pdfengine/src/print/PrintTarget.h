// What a print job draws on: the printer DC the reader hands over, or, in tests and
// benchmarks, a device of their own. The target owns its DC and deletes it once.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "kit/Gdi.h"
#include "print/PrintPlacement.h"

namespace pdfengine {

class IPrintTarget {
 public:
  virtual ~IPrintTarget() = default;
  virtual HDC Dc() const = 0;
  virtual PrinterCaps Caps() const = 0;
  virtual bool StartDoc(const std::wstring& name) = 0;
  virtual bool StartPage() = 0;
  virtual bool EndPage() = 0;
  virtual bool EndDoc() = 0;
  virtual void AbortDoc() = 0;
};

// The reader's printer DC.
class PrinterTarget : public IPrintTarget {
 public:
  explicit PrinterTarget(kit::CCreatedDC printer) : m_dc(std::move(printer)) {}
  ~PrinterTarget() override;
  HDC Dc() const override { return m_dc.Get(); }
  PrinterCaps Caps() const override { return ReadPrinterCaps(m_dc.Get()); }
  bool StartDoc(const std::wstring& name) override;
  bool StartPage() override { return ::StartPage(m_dc.Get()) > 0; }
  bool EndPage() override { return ::EndPage(m_dc.Get()) > 0; }
  bool EndDoc() override;
  void AbortDoc() override;

 private:
  kit::CCreatedDC m_dc;
  std::wstring m_name;  // DOCINFOW points at it while the document is open
  bool m_open = false;
};

// Makes the target of a job from the printer DC it was handed: the printer itself, unless a
// test or benchmark put its own maker in (null puts the printer back). Process-wide.
using PrintTargetMaker = std::function<std::unique_ptr<IPrintTarget>(kit::CCreatedDC printer)>;
void SetPrintTargetMaker(PrintTargetMaker maker);
std::unique_ptr<IPrintTarget> MakePrintTarget(kit::CCreatedDC printer);

}  // namespace pdfengine
