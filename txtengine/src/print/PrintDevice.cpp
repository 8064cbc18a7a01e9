/*
 * Supplies the surface a print job draws on and keeps track of its document. MakePrintDevice turns
 * a printer DC into a device through a replaceable process-wide maker or, when none is set, into
 * one that forwards to the GDI print calls. The memory device draws into a DIB instead and insists
 * on order: StartDoc, then StartPage and EndPage in pairs, then EndDoc, where a call out of turn
 * returns false. Its results gather in a shared record that can outlive it.
 */
#include "print/PrintDevice.h"

#include <algorithm>

#include "winlayer/CritSec.h"

namespace {

struct DeviceMakerSlot {
  wl::CCritSec lock;
  PrintDeviceMaker maker;
};

// A function-local static is built on first use, under the language's own guard, so a maker may be
// set even during static initialisation.
DeviceMakerSlot& MakerSlot() {
  static DeviceMakerSlot slot;
  return slot;
}

}  // namespace

void SetPrintDeviceMaker(PrintDeviceMaker maker) {
  DeviceMakerSlot& slot = MakerSlot();
  wl::CCritSecLock hold(slot.lock);
  slot.maker = std::move(maker);
}

std::unique_ptr<IPrintDevice> MakePrintDevice(kit::CCreatedDC printer) {
  if (!printer) return nullptr;
  PrintDeviceMaker maker;
  {
    // The maker is copied under the lock and run after its release, so a slow maker blocks no
    // other thread and a replacement cannot destroy it during the call.
    DeviceMakerSlot& slot = MakerSlot();
    wl::CCritSecLock hold(slot.lock);
    maker = slot.maker;
  }
  if (maker) return maker(std::move(printer));
  return std::make_unique<CPrinterDcDevice>(std::move(printer));
}

CPrinterDcDevice::~CPrinterDcDevice() {
  // A job dropped half-way still closes its document before the DC goes.
  if (m_open) ::AbortDoc(m_dc.Get());
}

bool CPrinterDcDevice::StartDoc(const CWString& name) {
  if (!m_dc) return false;
  m_name = name;
  DOCINFOW info = {};
  info.cbSize = sizeof(info);
  info.lpszDocName = m_name.GetString();
  if (!m_output.IsEmpty()) info.lpszOutput = m_output.GetString();
  if (::StartDocW(m_dc.Get(), &info) <= 0) return false;
  m_open = true;
  SetMapMode(m_dc.Get(), MM_TEXT);
  return true;
}

bool CPrinterDcDevice::EndDoc() {
  if (!m_open) return false;
  // Cleared before the call, so a failed EndDoc is not followed by an AbortDoc from the
  // destructor.
  m_open = false;
  return ::EndDoc(m_dc.Get()) > 0;
}

void CPrinterDcDevice::AbortDoc() {
  if (!m_open) return;
  m_open = false;
  ::AbortDoc(m_dc.Get());
}

CMemoryPrintDevice::CMemoryPrintDevice(const PrintDeviceCaps& caps, bool keepPages)
    : m_caps(caps), m_keepPages(keepPages) {
  if (caps.horzRes <= 0 || caps.vertRes <= 0) return;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = caps.horzRes;
  // The negative height makes the rows top-down, the order in which EndPage copies them.
  info.bmiHeader.biHeight = -caps.vertRes;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  m_bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  m_dc.Reset(CreateCompatibleDC(nullptr));
  // m_bits stays null on failure, and StartDoc then refuses every job.
  if (!m_bitmap || !m_dc) return;
  m_select.reset(new kit::CSelect(m_dc.Get(), m_bitmap.Get()));
  m_bits = static_cast<DWORD*>(bits);
}

bool CMemoryPrintDevice::StartDoc(const CWString& name) {
  if (!m_bits || m_inDoc) return false;
  m_inDoc = true;
  m_record->docsStarted++;
  m_record->name = name;
  return true;
}

bool CMemoryPrintDevice::StartPage() {
  if (!m_inDoc || m_inPage) return false;
  m_inPage = true;
  // All pages share one bitmap, so each starts by painting the last one white.
  std::fill(m_bits, m_bits + static_cast<size_t>(m_caps.horzRes) * m_caps.vertRes, 0xFFFFFFFFu);
  return true;
}

bool CMemoryPrintDevice::EndPage() {
  if (!m_inPage) return false;
  m_inPage = false;
  // GDI may batch drawing calls; they must reach the DIB before its pixels are read directly.
  GdiFlush();
  m_record->pagesEnded++;
  if (m_keepPages)
    m_record->pages.emplace_back(m_bits,
                                 m_bits + static_cast<size_t>(m_caps.horzRes) * m_caps.vertRes);
  return true;
}

bool CMemoryPrintDevice::EndDoc() {
  if (!m_inDoc || m_inPage) return false;
  m_inDoc = false;
  m_record->docsEnded++;
  return true;
}
