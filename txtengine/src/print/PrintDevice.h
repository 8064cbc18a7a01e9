// What a print job draws on: the printer DC of the reader in the product, a memory DC of
// chosen caps in tests and benchmarks. The device owns its DC and deletes it once.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "WString.h"
#include "kit/Gdi.h"
#include "print/PrintGeometry.h"

class IPrintDevice {
 public:
  virtual ~IPrintDevice() = default;
  virtual HDC Dc() const = 0;
  virtual PrintDeviceCaps Caps() const = 0;
  virtual bool StartDoc(const CWString& name) = 0;
  virtual bool StartPage() = 0;
  virtual bool EndPage() = 0;
  virtual bool EndDoc() = 0;
  virtual void AbortDoc() = 0;
};

// The reader's printer DC, handed over with the job. With an output file the printer's
// document goes to that file instead of the printer's port.
class CPrinterDcDevice : public IPrintDevice {
 public:
  explicit CPrinterDcDevice(kit::CCreatedDC printer, CWString outputFile = CWString())
      : m_dc(std::move(printer)), m_output(std::move(outputFile)) {}
  ~CPrinterDcDevice() override;
  HDC Dc() const override { return m_dc.Get(); }
  PrintDeviceCaps Caps() const override { return printplace::ReadPrinterCaps(m_dc.Get()); }
  bool StartDoc(const CWString& name) override;
  bool StartPage() override { return ::StartPage(m_dc.Get()) > 0; }
  bool EndPage() override { return ::EndPage(m_dc.Get()) > 0; }
  bool EndDoc() override;
  void AbortDoc() override;

 private:
  kit::CCreatedDC m_dc;
  CWString m_output;
  CWString m_name;  // DOCINFOW points at it while the document is open
  bool m_open = false;
};

// A memory DC over a 32-bpp DIB of the printable area that reports the caps it was given and
// keeps each finished page's pixels (top-down BGRA rows) unless told not to (a benchmark's
// hundred pages at printer resolution would not fit).
class CMemoryPrintDevice : public IPrintDevice {
 public:
  explicit CMemoryPrintDevice(const PrintDeviceCaps& caps, bool keepPages = true);
  HDC Dc() const override { return m_dc.Get(); }
  PrintDeviceCaps Caps() const override { return m_caps; }
  bool StartDoc(const CWString& name) override;
  bool StartPage() override;
  bool EndPage() override;
  bool EndDoc() override;
  void AbortDoc() override {
    m_record->aborted = true;
    m_inDoc = m_inPage = false;
  }

  struct Record {
    int docsStarted = 0;
    int docsEnded = 0;
    int pagesEnded = 0;
    bool aborted = false;
    CWString name;
    std::vector<std::vector<DWORD>> pages;
  };
  // Filled as the job runs; shared so a test can read it after the job freed the device.
  std::shared_ptr<Record> GetRecord() const { return m_record; }
  bool IsValid() const { return m_bits != nullptr; }

 private:
  PrintDeviceCaps m_caps;
  // Freed in reverse: the bitmap is selected out before the DC and then the bitmap go.
  kit::CBitmap m_bitmap;
  kit::CMemoryDC m_dc;
  std::unique_ptr<kit::CSelect> m_select;
  DWORD* m_bits = nullptr;
  bool m_inDoc = false;
  bool m_inPage = false;
  bool m_keepPages;
  std::shared_ptr<Record> m_record = std::make_shared<Record>();
};

// Makes the device a print job draws on from the printer DC it was handed: the printer itself,
// unless a test or benchmark put its own maker in. Process-wide; called on print threads.
typedef std::function<std::unique_ptr<IPrintDevice>(kit::CCreatedDC printer)> PrintDeviceMaker;
// Null restores the printer.
void SetPrintDeviceMaker(PrintDeviceMaker maker);
std::unique_ptr<IPrintDevice> MakePrintDevice(kit::CCreatedDC printer);
