/*
 * Runs a print document on a printer DC and picks the target for a job. m_open, set by a
 * successful StartDoc and cleared by EndDoc or AbortDoc, keeps a document from being ended twice.
 */
#include "print/PrintTarget.h"

#include <mutex>

namespace pdfengine {
namespace {

std::mutex s_makerLock;
PrintTargetMaker s_maker;

}  // namespace

PrinterTarget::~PrinterTarget() {
  // A document left open is given up, so the spooler drops it.
  if (m_open) AbortDoc();
}

bool PrinterTarget::StartDoc(const std::wstring& name) {
  m_name = name;
  DOCINFOW info = {};
  info.cbSize = sizeof(info);
  info.lpszDocName = m_name.c_str();
  m_open = ::StartDocW(m_dc.Get(), &info) > 0;
  // One unit is then one device pixel, as the placement rectangles expect.
  if (m_open) SetMapMode(m_dc.Get(), MM_TEXT);
  return m_open;
}

bool PrinterTarget::EndDoc() {
  if (!m_open) return false;
  m_open = false;
  return ::EndDoc(m_dc.Get()) > 0;
}

void PrinterTarget::AbortDoc() {
  if (!m_open) return;
  m_open = false;
  ::AbortDoc(m_dc.Get());
}

void SetPrintTargetMaker(PrintTargetMaker maker) {
  std::lock_guard<std::mutex> hold(s_makerLock);
  s_maker = std::move(maker);
}

std::unique_ptr<IPrintTarget> MakePrintTarget(kit::CCreatedDC printer) {
  PrintTargetMaker maker;
  {
    // The maker is copied under the lock and called after it, so it may itself call
    // SetPrintTargetMaker without deadlock.
    std::lock_guard<std::mutex> hold(s_makerLock);
    maker = s_maker;
  }
  if (maker) return maker(std::move(printer));
  return std::make_unique<PrinterTarget>(std::move(printer));
}

}  // namespace pdfengine
