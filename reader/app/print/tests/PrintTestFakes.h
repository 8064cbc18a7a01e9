// A print spooler and a document of the tests' own: printers with scripted settings and
// failures, and a document recording the previews and jobs asked of it.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/PrintDlg.h"
#include "app/PrintSpooler.h"

namespace printtest {

struct FakePrinterSpec {
  short paperSize = DMPAPER_A4;
  short orientation = DMORIENT_PORTRAIT;
  short copies = 1;
  bool opens = true;
  LONG devModeSize = sizeof(DEVMODEW);  // 0: the driver gives none
  bool refusesOut = false;              // DM_OUT_BUFFER answers a failure
  // What the properties sheet hands back (DM_IN_PROMPT): orientation and copies.
  short promptOrientation = DMORIENT_LANDSCAPE;
  short promptCopies = 5;
};

struct SpoolerCall {
  std::wstring printer;
  DWORD mode;  // DocumentProperties' mode; 0xFFFFFFFF for an open
};

class CFakeSpooler : public IPrintSpooler {
 public:
  std::vector<std::wstring> names;
  std::wstring defaultName;
  std::map<std::wstring, FakePrinterSpec> specs;
  std::vector<SpoolerCall> calls;
  // The DEVMODE each printer DC was made with.
  std::vector<DEVMODEW> dcModes;
  std::vector<std::wstring> dcPrinters;
  bool dcFails = false;

  std::vector<std::wstring> EnumPrinterNames() override { return names; }
  bool GetDefaultPrinterName(std::wstring* name) override {
    if (defaultName.empty()) return false;
    *name = defaultName;
    return true;
  }
  std::unique_ptr<IOpenedPrinter> OpenPrinter(const std::wstring& name) override;
  HDC CreatePrinterDC(const std::wstring& name, const DEVMODEW* devMode) override;
};

struct PreviewRequest {
  int page, width, height, kind;
};
struct PrintJob {
  int kind;
  std::vector<std::pair<int, int>> ranges;
  HDC dc;
  bool dcAlive;  // the DC was a live one when the job came
};

class CFakeDocument : public IPrintDocument {
 public:
  struct State {
    bool available = true;
    int pages = 20;
    int current = 7;
    std::wstring path = L"C:\\books\\sample.txt";
    HRESULT previewResult = S_OK;
    HRESULT printResult = S_OK;
    std::vector<PreviewRequest> previews;
    std::vector<PrintJob> jobs;
    std::vector<std::wstring> tips;
    int cancels = 0;
  };
  explicit CFakeDocument(State* state) : m_state(state) {}
  bool Available() override { return m_state->available; }
  int GetPageCount() override { return m_state->pages; }
  int GetCurrentPage() override { return m_state->current; }
  std::wstring GetPath() override { return m_state->path; }
  HRESULT GetPrintPreview(int page, HDC dc, int width, int height, int kind) override;
  void CancelPrintPreview() override { ++m_state->cancels; }
  HRESULT Print(HDC printer, int kind, const ZQPageRange* ranges, int count) override;
  void ShowTip(const wchar_t* text) override { m_state->tips.push_back(text); }

 private:
  State* m_state;
};

}  // namespace printtest
