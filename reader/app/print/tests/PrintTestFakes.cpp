#include "PrintTestFakes.h"

namespace printtest {

namespace {

class CFakePrinter : public IOpenedPrinter {
 public:
  CFakePrinter(CFakeSpooler* spooler, const std::wstring& name, const FakePrinterSpec& spec)
      : m_spooler(spooler), m_name(name), m_spec(spec) {}
  LONG DocumentProperties(HWND, DEVMODEW* out, const DEVMODEW* in, DWORD mode) override {
    m_spooler->calls.push_back({m_name, mode});
    // A size query is answered before the failure checks, so a printer with refusesOut still
    // reports its size and fails only when asked to fill the buffer.
    if (mode == 0) return m_spec.devModeSize;
    if (m_spec.devModeSize <= 0 || m_spec.refusesOut) return -1;
    if (!out) return -1;
    DEVMODEW dm = {};
    if ((mode & DM_IN_BUFFER) && in) {
      dm = *in;
    } else {
      dm.dmSize = sizeof(DEVMODEW);
      dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION | DM_COPIES;
      dm.dmPaperSize = m_spec.paperSize;
      dm.dmOrientation = m_spec.orientation;
      dm.dmCopies = m_spec.copies;
    }
    wcsncpy(dm.dmDeviceName, m_name.c_str(), CCHDEVICENAME - 1);
    // Applied last, so the sheet's values beat the input's: portrait with 1 copy comes back as
    // landscape with 5 under the default spec.
    if (mode & DM_IN_PROMPT) {
      dm.dmOrientation = m_spec.promptOrientation;
      dm.dmCopies = m_spec.promptCopies;
      dm.dmFields |= DM_ORIENTATION | DM_COPIES;
    }
    *out = dm;
    return IDOK;
  }

 private:
  CFakeSpooler* m_spooler;
  std::wstring m_name;
  FakePrinterSpec m_spec;
};

}  // namespace

std::unique_ptr<IOpenedPrinter> CFakeSpooler::OpenPrinter(const std::wstring& name) {
  // Logged before the spec is consulted, so failed opens count too. A name without a spec opens
  // with the defaults.
  calls.push_back({name, 0xFFFFFFFF});
  auto found = specs.find(name);
  const FakePrinterSpec spec = found != specs.end() ? found->second : FakePrinterSpec();
  if (!spec.opens) return nullptr;
  return std::unique_ptr<IOpenedPrinter>(new CFakePrinter(this, name, spec));
}

HDC CFakeSpooler::CreatePrinterDC(const std::wstring& name, const DEVMODEW* devMode) {
  // Failures record nothing, keeping dcPrinters and dcModes parallel by index.
  if (dcFails || !devMode) return nullptr;
  dcPrinters.push_back(name);
  dcModes.push_back(*devMode);
  return CreateCompatibleDC(nullptr);
}

HRESULT CFakeDocument::GetPrintPreview(int page, HDC dc, int width, int height, int kind) {
  m_state->previews.push_back({page, width, height, kind});
  return GetObjectType(dc) ? m_state->previewResult : E_HANDLE;
}

HRESULT CFakeDocument::Print(HDC printer, int kind, const ZQPageRange* ranges, int count) {
  // Liveness is sampled now, since the handle may be deleted before the job is inspected.
  PrintJob job{kind, {}, printer, GetObjectType(printer) != 0};
  for (int i = 0; i < count; ++i) job.ranges.emplace_back(ranges[i].from, ranges[i].to);
  m_state->jobs.push_back(job);
  // As the engine: the DC is the job's from here (the test checks the dialog kept its hands off).
  return m_state->printResult;
}

}  // namespace printtest
