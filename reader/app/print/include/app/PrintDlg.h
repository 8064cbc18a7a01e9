// The print dialog ("printdlg.xml"): printer, copies, orientation, page ranges and a preview of
// each page to print, rendered by the document engine on request. One object lives as long as
// the list of open documents (BookList makes it); each opening starts with Reset.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ZQDocTypes.h"
#include "app/PageRanges.h"
#include "app/PrintSpooler.h"
#include "dialog/BkDialog.h"
#include "kit/Gdi.h"

namespace Gdiplus {
class Bitmap;
}

// Control ids of the layout.
enum : int {
  kPrintClose = 2001,
  kPrintProperties = 2002,
  kPrintCancel = 2004,
  kPrintOk = 2005,
  kPrintPrinter = 2011,
  kPrintCopies = 2017,
  kPrintRangeKind = 2018,
  kPrintKind = 2021,
  kPrintOrientation = 2022,
  kPrintRangeEdit = 2031,
  kPrintSlider = 2051,
  kPrintPrev = 2052,
  kPrintNext = 2053,
  kPrintFrame = 2054,
  kPrintPaperSize = 2055,
  kPrintCounter = 2056,
  kPrintRangeTip = 2057,
  kPrintCopiesTip = 2058,
  kPrintCopiesEdit = 2059,
  kPrintPreview = 2500,
};
// Range kinds (radio 2018).
enum : int { kRangeAll = 0, kRangeCurrent = 1, kRangeTyped = 2 };
// Modal results.
enum : int { kPrintResultPrinted = 1, kPrintResultCancelled = 2 };

extern const wchar_t kPrintRangeHint[];
extern const wchar_t kPrintRangeWarning[];
extern const wchar_t kPrintCopiesWarning[];
extern const wchar_t kPrintInputError[];
extern const wchar_t kPrintNoPrinter[];
extern const wchar_t kPrintFailed[];

// What the dialog asks of the document it prints. The program's is the current tab's book, which
// the list of open books gives the dialog it makes; tests put one of their own in its place.
class IPrintDocument {
 public:
  virtual ~IPrintDocument() = default;
  // False when there is no document to print.
  virtual bool Available() = 0;
  virtual int GetPageCount() = 0;
  // The page of the current position, 0 when unknown.
  virtual int GetCurrentPage() = 0;
  // The document's path (its ending decides whether the print kinds are offered).
  virtual std::wstring GetPath() = 0;
  // IZQReadController::GetPrintPreview; the caller deletes its DC after the call.
  virtual HRESULT GetPrintPreview(int page, HDC dc, int width, int height, int kind) = 0;
  virtual void CancelPrintPreview() = 0;
  // BookBiz::Print: the DC goes to the document's print job on every path.
  virtual HRESULT Print(HDC printer, int kind, const ZQPageRange* ranges, int count) = 0;
  // The reading view's transient tip.
  virtual void ShowTip(const wchar_t* text) = 0;
};
class CPrintDlg : public CBkDialog, public INotify {
 public:
  using DocumentMaker = std::unique_ptr<IPrintDocument> (*)();
  // current: the maker of the document printed when no other maker is set (none: nothing to
  // print).
  explicit CPrintDlg(DocumentMaker current = nullptr);
  ~CPrintDlg() override;

  static constexpr const wchar_t* kLayout = L"printdlg.xml";
  // The process's one dialog object while it lives, else null.
  static CPrintDlg* Instance();

  // Where the dialog's document comes from: a maker called at each opening; null is the maker
  // the dialog was made with (the current tab's book).
  static void SetDocumentMaker(DocumentMaker maker);

  // Reset then RunModal on the layout with the owner (the page panel's host window): 1 printed,
  // 2 cancelled, 0 when the layout cannot be built.
  int Run(HWND owner);
  void Reset();
  // Cancels the document's preview and ends a running dialog with 2; nothing when none runs.
  void Cancel();
  // The engine's preview arrived (UI thread): shown when the dialog is up, deleted in any case.
  void OnPreviewReady(HBITMAP preview);
  // Whether a preview would be shown now (the window exists and is visible).
  bool IsShowing() const;

  int RegisterDropTarget() override;
  void OnAfterFinalMessage() override;
  int OnNotify(const BkNotifyRecord* record) override;

  // Steps, reachable for tests.
  void OnCreate();
  std::vector<std::wstring> EnumPrinterNames();
  bool OpenSelectedPrinter();
  bool LoadDefaultDevMode();
  bool ApplyDevMode();
  bool ShowPrinterProperties();
  void OnRangeKind(int kind);
  void OnRangeEditDone();
  bool PreviewPage(int position);
  bool RequestPreview(int position, int kind, int orientation);
  void BuildPreviewPages(bool all, int count, const CPageRangeList* ranges);
  void ShowPageCounter(int position);
  void ShowPaperSize(int width, int length, int orientation);
  void PreviewPrev();
  void PreviewNext();
  bool DoPrint();
  bool IsCurrentBookPdf();

  // State, for tests.
  const std::wstring& PrinterName() const { return m_printerName; }
  bool HasPrinter() const { return m_printer != nullptr; }
  const DEVMODEW* DevMode() const;
  const std::vector<int>& PreviewPages() const { return m_pages; }
  int CurrentPage() const { return m_currentPage; }
  SIZE PreviewSize() const { return m_previewSize; }
  Gdiplus::Bitmap* PreviewBitmap() const { return m_previewBitmap.get(); }
  int EndResult() const { return m_endResult; }
  bool IsRunning() const { return m_running; }
  int PreviewsShown() const { return m_previewsShown; }
  // The copies number as the edit shows it (_wtoi), and whether it lies in the spin's bounds.
  int CopiesValue();
  bool CopiesValid();
  int SliderPos();
  std::wstring TipText(int id);

 private:
  friend struct CPrintDlgActions;

  CBkWnd* Control(int id) { return FindChildById(id); }
  IPrintDocument* Document();
  int PageCount();
  int RadioIndex(int id);
  void SetRadio(int id, int index);
  void SetTipText(int id, const wchar_t* text, bool warning);
  void ShowCopiesTip();
  void SetRangeEdit(bool all, int count);
  void EnableNavigation(bool enable);
  void ResetSlider(int count);
  void MoveSlider(int step);
  int SpinValue();
  std::wstring RangeEditText();
  std::wstring SelectedPrinterText();
  DEVMODEW* MutableDevMode();
  void DropPreview();
  void EndWith(int result);

  DocumentMaker m_currentMaker = nullptr;
  std::unique_ptr<IPrintDocument> m_document;
  std::unique_ptr<IOpenedPrinter> m_printer;
  std::wstring m_printerName;
  int m_currentPage = 1;
  std::vector<BYTE> m_devMode;  // empty when none
  std::vector<int> m_pages;
  std::unique_ptr<Gdiplus::Bitmap> m_previewBitmap;
  SIZE m_previewSize{0, 0};
  int m_endResult = 0;
  bool m_running = false;
  int m_previewsShown = 0;
  bool m_filling = false;  // the printer list is being filled: its selection is not a change
};
