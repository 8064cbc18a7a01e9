/*
 * Runs the print dialog from its opening to the job handed to the document. Run resets the state
 * and starts the modal loop, OnCreate fills the controls, and OnNotify sends each control event
 * through a table to a small action. The actions share three things: the opened printer, its
 * DEVMODE and the list of pages to preview; a preview needs the last two, so they are set up
 * before one is requested. Previews come back later through OnPreviewReady, which shows them at
 * the size the latest request computed. DoPrint checks the input again, writes the dialog's
 * choices into the DEVMODE and passes a printer DC to the document.
 */
#include "app/PrintDlg.h"

#include <objidl.h>

#include <gdiplus.h>

#include <algorithm>
#include <cwchar>

#include "ZQErrors.h"
#include "ZvTrakLog.h"
#include "app/ImageFiles.h"
#include "app/ReaderMessageBox.h"
#include "app/PaperSizes.h"
#include "ctl/BkCombobox.h"
#include "ctl/BkEdit.h"
#include "ctl/BkList.h"
#include "ctl/BkMemoryImage.h"
#include "ctl/BkRadioBox.h"
#include "ctl/BkSlider.h"
#include "ctl/BkSpinButton.h"
#include "ctl/BkWndCombobox.h"

const wchar_t kPrintRangeHint[] = L"请输入页码或页码范围, 例如:1，3，5-17";
const wchar_t kPrintRangeWarning[] = L"你输入的页码有误";
const wchar_t kPrintCopiesWarning[] = L"请输入1-999的数字";
const wchar_t kPrintInputError[] = L"输入错误";
const wchar_t kPrintNoPrinter[] = L"没有合适的打印设备";
const wchar_t kPrintFailed[] = L"打印失败";
const wchar_t kPrintForbidden[] = L"此文档不允许打印。";
const wchar_t kPrintForbiddenTitle[] = L"打印";

namespace {

CPrintDlg* g_instance = nullptr;
// Takes precedence over the maker given to the constructor. Reset reads it, so a change takes
// effect at the next opening, not in a running dialog.
CPrintDlg::DocumentMaker g_documentMaker = nullptr;

constexpr uint32_t kClicked = 514;
constexpr uint32_t kFocusIn = WM_SETFOCUS;
constexpr uint32_t kFocusOut = WM_KILLFOCUS;
constexpr int kCopiesMin = 1;
constexpr int kCopiesMax = 999;
const char kTipClass[] = "print.tip.text";
const char kWarningClass[] = "print.warning.tip.text";

// Every control the dialog listens to.
const int kNotifiedControls[] = {kPrintClose,  kPrintCancel, kPrintOk,         kPrintRangeKind,
                                 kPrintOrientation, kPrintKind, kPrintProperties, kPrintSlider,
                                 kPrintPrev,   kPrintNext,   kPrintRangeEdit,  kPrintCopies,
                                 kPrintPrinter};

struct NotifyRow {
  int control;
  uint32_t code;
  void (*run)(CPrintDlg* dialog);
};

}  // namespace

// The dialog's reactions, one row per (control, code).
struct CPrintDlgActions {
  // Shared by the close button, the cancel button and CPrintDlg::Cancel. The engine is told to
  // stop before the dialog ends; a preview that still arrives is deleted by OnPreviewReady once
  // the window is no longer showing.
  static void Cancel(CPrintDlg* d) {
    if (IPrintDocument* doc = d->Document()) doc->CancelPrintPreview();
    d->EndWith(kPrintResultCancelled);
  }
  static void Print(CPrintDlg* d) { d->DoPrint(); }
  static void Properties(CPrintDlg* d) { d->ShowPrinterProperties(); }
  static void RangeKind(CPrintDlg* d) { d->OnRangeKind(d->RadioIndex(kPrintRangeKind)); }
  // The DEVMODE is updated first because the preview's DC is created from it; the other way round
  // the picture would be requested with the old orientation.
  static void Orientation(CPrintDlg* d) {
    d->ApplyDevMode();
    d->PreviewPage(d->SliderPos());
  }
  // The print kind is not part of the DEVMODE but an argument of the preview request, so there is
  // nothing to apply first.
  static void Kind(CPrintDlg* d) { d->PreviewPage(d->SliderPos()); }
  static void SliderMoving(CPrintDlg* d) {
    d->ShowPageCounter(d->SliderPos());
    d->PreviewPage(d->SliderPos());
  }
  static void Prev(CPrintDlg* d) { d->PreviewPrev(); }
  static void Next(CPrintDlg* d) { d->PreviewNext(); }
  static void RangeFocusIn(CPrintDlg* d) { d->SetTipText(kPrintRangeTip, kPrintRangeHint, false); }
  static void RangeFocusOut(CPrintDlg* d) { d->OnRangeEditDone(); }
  static void CopiesStep(CPrintDlg* d) {
    d->ShowCopiesTip();
    d->ApplyDevMode();
  }
  // Only raises the warning. It stays until the edit gets the focus, the spin steps or DoPrint
  // rewrites the tip. The typed number is not written to the DEVMODE here; ApplyDevMode picks it
  // up later.
  static void CopiesTyped(CPrintDlg* d) {
    if (!d->CopiesValid()) d->SetTipText(kPrintCopiesTip, kPrintCopiesWarning, true);
  }
  static void CopiesFocus(CPrintDlg* d) { d->SetTipText(kPrintCopiesTip, L"", false); }
  static void PrinterChanged(CPrintDlg* d) {
    if (d->m_filling) return;
    // The new printer is opened first: its settings must go with it, not with the old one.
    d->OpenSelectedPrinter();
    // Loading the new printer's defaults discards the orientation and copies set in the dialog, so
    // ApplyDevMode writes them back before the preview is requested.
    d->LoadDefaultDevMode();
    d->ApplyDevMode();
    d->PreviewPage(d->SliderPos());
  }
};

namespace {

// OnNotify runs the first row that matches both control and code. A control added here must also
// be in kNotifiedControls, which OnCreate walks to make the dialog its listener.
const NotifyRow kNotifyTable[] = {
    {kPrintClose, kClicked, &CPrintDlgActions::Cancel},
    {kPrintCancel, kClicked, &CPrintDlgActions::Cancel},
    {kPrintOk, kClicked, &CPrintDlgActions::Print},
    {kPrintProperties, kClicked, &CPrintDlgActions::Properties},
    {kPrintRangeKind, kClicked, &CPrintDlgActions::RangeKind},
    {kPrintOrientation, kClicked, &CPrintDlgActions::Orientation},
    {kPrintKind, kClicked, &CPrintDlgActions::Kind},
    {kPrintSlider, BKN_SLIDER_POSCHANGING, &CPrintDlgActions::SliderMoving},
    {kPrintPrev, kClicked, &CPrintDlgActions::Prev},
    {kPrintNext, kClicked, &CPrintDlgActions::Next},
    {kPrintRangeEdit, kFocusIn, &CPrintDlgActions::RangeFocusIn},
    {kPrintRangeEdit, kFocusOut, &CPrintDlgActions::RangeFocusOut},
    {kPrintCopies, BKN_SPIN_DELTA, &CPrintDlgActions::CopiesStep},
    {kPrintCopies, BKN_SPIN_EDITED, &CPrintDlgActions::CopiesTyped},
    {kPrintCopies, BKN_SPIN_EDITFOCUS, &CPrintDlgActions::CopiesFocus},
    {kPrintPrinter, BKN_COMBO_SELCHANGED, &CPrintDlgActions::PrinterChanged},
};

}  // namespace

// The first object alive becomes the instance; a further one does not replace it, and the
// destructor clears the pointer only for the object that holds it.
CPrintDlg::CPrintDlg(DocumentMaker current) : m_currentMaker(current) {
  if (!g_instance) g_instance = this;
}

CPrintDlg::~CPrintDlg() {
  if (g_instance == this) g_instance = nullptr;
}

CPrintDlg* CPrintDlg::Instance() { return g_instance; }

void CPrintDlg::SetDocumentMaker(DocumentMaker maker) { g_documentMaker = maker; }

int CPrintDlg::Run(HWND owner) {
  // A nested call returns before Reset, which would otherwise take the printer, page list and
  // document away from the dialog already running.
  if (m_running) return 0;  // one run at a time: the object is the process's one dialog
  Reset();
  m_running = true;
  const int result = RunModal(kLayout, owner);
  m_running = false;
  DropPreview();
  return result;
}

// Brings every opening to the same start: no printer, no settings, no pages, result 0. The
// document is made anew each time, so it reflects what the maker finds at this opening; without a
// maker it is null and OnCreate leaves the dialog unfilled.
void CPrintDlg::Reset() {
  m_printer.reset();
  m_printerName.clear();
  m_currentPage = 1;
  DropPreview();
  m_devMode.clear();
  m_pages.clear();
  m_endResult = 0;
  DocumentMaker maker = g_documentMaker ? g_documentMaker : m_currentMaker;
  m_document = maker ? maker() : nullptr;
}

void CPrintDlg::Cancel() {
  if (!m_running || !m_hWnd) return;
  CPrintDlgActions::Cancel(this);
}

bool CPrintDlg::IsShowing() const {
  return m_hWnd && ::IsWindow(m_hWnd) && ::IsWindowVisible(m_hWnd);
}

void CPrintDlg::OnPreviewReady(HBITMAP preview) {
  kit::CBitmap owned(preview);  // ours from here on, whatever happens below
  // A null handle or a hidden or closed window ends here, and the wrapper deletes the bitmap on
  // return.
  if (!owned || !IsShowing()) return;
  std::unique_ptr<Gdiplus::Bitmap> bitmap(BitmapFromHBITMAP(owned.Get()));
  if (!bitmap) return;
  if (CBkWnd* frame = Control(kPrintFrame)) {
    // Half of the preview plus 10 pixels in each direction: a 200 x 282 preview gives 105 and 146.
    // The size is the one RequestPreview stored last, so the frame follows the paper's shape.
    const int halfWidth = (m_previewSize.cx + 10) / 2;
    const int halfHeight = (m_previewSize.cy + 10) / 2;
    BkPosRecord pos{};
    pos.count = 4;
    pos.item[0] = BkPosItem{1, 1, halfWidth};
    pos.item[1] = BkPosItem{1, 1, halfHeight};
    pos.item[2] = BkPosItem{1, 0, halfWidth};
    pos.item[3] = BkPosItem{1, 0, halfHeight};
    frame->SetPos(&pos, TRUE);
  }
  auto* image = dynamic_cast<CBkMemoryImage*>(Control(kPrintPreview));
  if (image) CBkMemoryImage::SetBitmap(bitmap.get(), image);
  // The control draws the new picture before the old one goes.
  m_previewBitmap = std::move(bitmap);
  ++m_previewsShown;
}

// The image control is given null before the bitmap is freed, so that it does not keep drawing
// from a deleted picture. Without a window only the bitmap is released.
void CPrintDlg::DropPreview() {
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    if (auto* image = dynamic_cast<CBkMemoryImage*>(Control(kPrintPreview)))
      CBkMemoryImage::SetBitmap(nullptr, image);
  }
  m_previewBitmap.reset();
}

// Doubles as the dialog's setup hook. OnCreate looks controls up by id and uses m_hWnd, so it
// needs the window and the layout to exist by this call. The base class's result is passed on
// unchanged.
int CPrintDlg::RegisterDropTarget() {
  const int registered = CBkDialog::RegisterDropTarget();
  OnCreate();
  return registered;
}

void CPrintDlg::OnAfterFinalMessage() {
  // The controls are gone: the picture they showed can go too.
  m_previewBitmap.reset();
}

int CPrintDlg::OnNotify(const BkNotifyRecord* record) {
  if (!record || !record->sender) return 0;
  const int id = record->sender->GetID();
  for (const NotifyRow& row : kNotifyTable) {
    if (row.control == id && row.code == record->code) {
      row.run(this);
      return 1;
    }
  }
  return 0;
}

IPrintDocument* CPrintDlg::Document() { return m_document.get(); }

// Gives 0 for a missing or unavailable document as well as for a negative count, so callers need a
// single test for having nothing to show.
int CPrintDlg::PageCount() {
  IPrintDocument* doc = Document();
  return doc && doc->Available() ? std::max(doc->GetPageCount(), 0) : 0;
}

void CPrintDlg::OnCreate() {
  const LONG_PTR style = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
  const LONG_PTR unwanted = WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  // The frame is redrawn through SetWindowPos because a changed style does not show until
  // SWP_FRAMECHANGED makes the window recompute its frame.
  if (style & unwanted) {
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, style & ~unwanted);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
  }
  for (int id : kNotifiedControls) {
    if (CBkWnd* control = Control(id)) control->SetNotify(this);
  }
  IPrintDocument* doc = Document();
  // Without a document the buttons still answer, since the listeners are set above, but no page,
  // printer or setting is loaded.
  if (!doc || !doc->Available()) return;
  const int count = PageCount();
  const int current = doc->GetCurrentPage();
  m_currentPage = current > 0 ? current : 1;
  if (count <= 0) return;

  // The page list comes first: the counter below reads its length for the total.
  BuildPreviewPages(true, count, nullptr);
  ShowPageCounter(1);
  if (auto* slider = dynamic_cast<CBkSlider*>(Control(kPrintSlider))) {
    slider->SetSkin("slider.print.pageselect");
    slider->m_orientation = 1;
    slider->SetNotify(this);
  }
  ResetSlider(count);

  SetRadio(kPrintRangeKind, kRangeAll);
  SetRangeEdit(true, count);
  SetRadio(kPrintOrientation, 0);
  SetRadio(kPrintKind, 0);
  if (auto* kinds = dynamic_cast<CBkRadioBox*>(Control(kPrintKind))) {
    if (CBkRadio* second = kinds->RadioAt(1)) second->SetVisible(IsCurrentBookPdf() ? TRUE : FALSE, TRUE);
  }

  const std::vector<std::wstring> names = EnumPrinterNames();
  // With no printer there is nothing the dialog could do, so it ends itself during setup with the
  // cancelled result, after a tip in the reading view.
  if (names.empty()) {
    doc->ShowTip(kPrintNoPrinter);
    EndWith(kPrintResultCancelled);
    return;
  }
  std::wstring defaultName;
  GetPrintSpooler()->GetDefaultPrinterName(&defaultName);
  if (auto* combo = dynamic_cast<CBkCombobox*>(Control(kPrintPrinter))) {
    if (CBkList* list = combo->GetList()) {
      list->DeleteAllRows();
      // Row 0 stays selected when there is no default printer or its name is not in the list.
      int selected = 0;
      for (size_t i = 0; i < names.size(); ++i) {
        const int row = list->AddRow();
        if (row >= 0) list->SetItemText(row, 0, 0, names[i].c_str());
        if (!defaultName.empty() && names[i] == defaultName && selected == 0 && row >= 0) selected = row;
      }
      // A selection notice raised by SetCurSel is ignored by PrinterChanged while the flag is set.
      // The printer is opened once instead, at the end of this method, when the copies control has
      // its bounds and value.
      m_filling = true;
      combo->SetCurSel(selected);
      m_filling = false;
    }
  }

  if (auto* spin = dynamic_cast<CBkSpinButton*>(Control(kPrintCopies))) {
    spin->m_min = kCopiesMin;
    spin->m_max = kCopiesMax;
    spin->m_value = 1;
    spin->UpdateText();
    spin->UpdateButtons();
  }

  // Each step needs the one before: the settings are read from the opened printer, and the
  // preview's DC is made from those settings.
  OpenSelectedPrinter();
  LoadDefaultDevMode();
  PreviewPage(1);
}

std::vector<std::wstring> CPrintDlg::EnumPrinterNames() { return GetPrintSpooler()->EnumPrinterNames(); }

std::wstring CPrintDlg::SelectedPrinterText() {
  auto* combo = dynamic_cast<CBkCombobox*>(Control(kPrintPrinter));
  CBkList* list = combo ? combo->GetList() : nullptr;
  if (!list) return L"";
  const int row = list->GetLastSelected();
  const wchar_t* text = row >= 0 ? list->GetItemText(row, 0, 0) : nullptr;
  return text ? text : L"";
}

// An empty selection keeps the previous name and reopens that printer. The old printer is released
// before the new one is opened, so after a failure no printer is held, even if one was open
// before.
bool CPrintDlg::OpenSelectedPrinter() {
  const std::wstring text = SelectedPrinterText();
  if (!text.empty()) m_printerName = text;
  m_printer.reset();
  if (m_printerName.empty()) return false;
  m_printer = GetPrintSpooler()->OpenPrinter(m_printerName);
  if (!m_printer) TrakLog(L"print: the printer %ls does not open", m_printerName.c_str());
  return m_printer != nullptr;
}

bool CPrintDlg::LoadDefaultDevMode() {
  // Whatever the old printer's settings were, they never go with another printer.
  m_devMode.clear();
  if (!m_printer) return false;
  // Mode 0 asks only for the size, which a driver may make larger than DEVMODEW to hold its
  // private data. Hence a byte buffer of the reported size, never smaller than the structure
  // itself.
  const LONG size = m_printer->DocumentProperties(nullptr, nullptr, nullptr, 0);
  // The cast keeps the comparison signed, so a failure value such as -1 counts as too small;
  // compared as unsigned it would look huge.
  if (size < static_cast<LONG>(sizeof(DEVMODEW)) - 64 || size <= 0) return false;
  std::vector<BYTE> buffer(static_cast<size_t>(std::max<LONG>(size, sizeof(DEVMODEW))), 0);
  if (m_printer->DocumentProperties(nullptr, reinterpret_cast<DEVMODEW*>(buffer.data()), nullptr,
                                    DM_OUT_BUFFER) != IDOK)
    return false;
  // Stored only after the driver has filled it. On every failure above, m_devMode stays empty and
  // DevMode returns null, which is how the preview and DoPrint know there are no settings.
  m_devMode.swap(buffer);
  return true;
}

DEVMODEW* CPrintDlg::MutableDevMode() {
  return m_devMode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(m_devMode.data());
}

const DEVMODEW* CPrintDlg::DevMode() const {
  return m_devMode.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(m_devMode.data());
}

int CPrintDlg::SpinValue() {
  auto* spin = dynamic_cast<CBkSpinButton*>(Control(kPrintCopies));
  return spin ? spin->m_value : 1;
}

// Writes the orientation radio and the copies into the DEVMODE, then lets the driver merge them in
// place, the same buffer serving as input and output. The dmFields bits are needed because a
// driver heeds only the members flagged there. When the driver refuses, the members written here
// remain changed.
bool CPrintDlg::ApplyDevMode() {
  DEVMODEW* dm = MutableDevMode();
  if (!m_printer || !dm) return false;
  dm->dmOrientation = static_cast<short>(RadioIndex(kPrintOrientation) == 1 ? DMORIENT_LANDSCAPE
                                                                            : DMORIENT_PORTRAIT);
  dm->dmFields |= DM_ORIENTATION;
  // The number the edit shows when it is a valid one: what was typed is what prints.
  const int copies = CopiesValid() ? CopiesValue() : SpinValue();
  // With 1500 in the edit CopiesValid fails and the spin's own value is taken instead. The clamp
  // to 1-999 also keeps the number within a short.
  dm->dmCopies = static_cast<short>(std::min(std::max(copies, kCopiesMin), kCopiesMax));
  dm->dmFields |= DM_COPIES;
  return m_printer->DocumentProperties(nullptr, dm, dm, DM_IN_BUFFER | DM_OUT_BUFFER) == IDOK;
}

// Opens the driver's own settings window on the selected printer, starting from the current
// DEVMODE if there is one. The answer goes into a separate buffer, so cancelling that window
// leaves the dialog's settings as they were.
bool CPrintDlg::ShowPrinterProperties() {
  if (!OpenSelectedPrinter() || m_printerName.empty()) return false;
  const LONG size = m_printer->DocumentProperties(nullptr, nullptr, nullptr, 0);
  if (size <= 0) return false;
  std::vector<BYTE> buffer(static_cast<size_t>(std::max<LONG>(size, sizeof(DEVMODEW))), 0);
  const DEVMODEW* current = DevMode();
  const DWORD mode = (current ? DM_IN_BUFFER : 0) | DM_IN_PROMPT | DM_OUT_BUFFER;
  if (m_printer->DocumentProperties(m_hWnd, reinterpret_cast<DEVMODEW*>(buffer.data()), current,
                                    mode) != IDOK)
    return false;
  m_devMode.swap(buffer);
  // Fetched again after the swap: current points into the old settings, which now belong to the
  // local buffer and go away with it.
  const DEVMODEW* dm = DevMode();
  const bool landscape = (dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == DMORIENT_LANDSCAPE;
  SetRadio(kPrintOrientation, landscape ? 1 : 0);
  // The driver's window may have changed orientation and copies, so both are copied back to the
  // controls. Otherwise the next ApplyDevMode would overwrite the user's choice with the old
  // values.
  int copies = (dm->dmFields & DM_COPIES) ? dm->dmCopies : 1;
  if (auto* spin = dynamic_cast<CBkSpinButton*>(Control(kPrintCopies))) {
    spin->m_value = std::min(std::max(copies, spin->m_min), spin->m_max);
    spin->UpdateText();
    spin->UpdateButtons();
  }
  PreviewPage(SliderPos());
  return true;
}

// Shows the fixed range for the first two range kinds, such as 1-12 for a book of 12 pages or just
// the current page number, and locks the edit. OnRangeKind unlocks it for typed ranges.
void CPrintDlg::SetRangeEdit(bool all, int count) {
  CBkWnd* edit = Control(kPrintRangeEdit);
  if (!edit) return;
  wchar_t text[32];
  if (all)
    swprintf(text, 32, L"1-%d", count);
  else
    swprintf(text, 32, L"%d", m_currentPage);
  edit->SetText(text);
  edit->SetDisable(TRUE);
}

void CPrintDlg::EnableNavigation(bool enable) {
  for (int id : {kPrintPrev, kPrintNext, kPrintSlider}) {
    if (CBkWnd* control = Control(id)) control->SetDisable(enable ? FALSE : TRUE);
  }
}

void CPrintDlg::OnRangeKind(int kind) {
  const int count = PageCount();
  if (count <= 0) return;
  if (kind == kRangeAll || kind == kRangeCurrent) {
    SetRangeEdit(kind == kRangeAll, count);
    SetTipText(kPrintRangeTip, kPrintRangeHint, false);
    // The current-page kind has a single entry in its list, so there is nowhere to move to.
    EnableNavigation(kind == kRangeAll);
    m_pages.clear();
    if (kind == kRangeAll) {
      BuildPreviewPages(true, count, nullptr);
    } else {
      m_pages.push_back(m_currentPage);
    }
    ShowPageCounter(1);
    ResetSlider(static_cast<int>(m_pages.size()));
    PreviewPage(1);
  } else if (kind == kRangeTyped) {
    if (CBkWnd* edit = Control(kPrintRangeEdit)) edit->SetDisable(FALSE);
    EnableNavigation(true);
    // The edit still holds the text of the previous kind, for instance 1-12, and it is read at
    // once so that preview, counter and slider agree with it before anything is typed.
    OnRangeEditDone();
  }
}

std::wstring CPrintDlg::RangeEditText() {
  auto* edit = dynamic_cast<CBkEdit*>(Control(kPrintRangeEdit));
  const wchar_t* text = edit ? edit->GetEditText() : nullptr;
  return text ? text : L"";
}

// Runs when the edit loses the focus and when typed ranges are chosen. A text that does not parse
// leaves the whole document in the list, so the preview still works beside the warning, while
// DoPrint parses again and refuses to print it. With a page count of 0 the list ends up empty and
// the slider is left alone.
void CPrintDlg::OnRangeEditDone() {
  const int count = PageCount();
  CPageRangeList ranges;
  const bool ok = ParsePageRanges(RangeEditText().c_str(), count, &ranges);
  SetTipText(kPrintRangeTip, ok ? kPrintRangeHint : kPrintRangeWarning, !ok);
  BuildPreviewPages(false, count, &ranges);
  ShowPageCounter(1);
  if (!m_pages.empty()) ResetSlider(static_cast<int>(m_pages.size()));
  PreviewPage(1);
}

// Flattens ranges into one entry per previewed page, keeping typed order and repeats: 1-3,2
// becomes 1, 2, 3, 2. The slider and counter work on positions in this list, not on page numbers.
void CPrintDlg::BuildPreviewPages(bool all, int count, const CPageRangeList* ranges) {
  m_pages.clear();
  if (all) {
    for (int page = 1; page <= count; ++page) m_pages.push_back(page);
    return;
  }
  if (!ranges) return;
  for (int i = 0; i < ranges->Count(); ++i) {
    for (int page = (*ranges)[i].from; page <= (*ranges)[i].to; ++page) m_pages.push_back(page);
  }
}

// Counts within the list: with 5-7 typed, page 5 is shown as 1 of 3. An empty list reads as 1 of
// 1, and a position past the end is shown as 1.
void CPrintDlg::ShowPageCounter(int position) {
  const int n = std::max(static_cast<int>(m_pages.size()), 1);
  if (position > n) position = 1;
  wchar_t text[64];
  swprintf(text, 64, L"第%d页(共%d页)", position, n);
  if (CBkWnd* counter = Control(kPrintCounter)) {
    counter->SetText(text);
    counter->Redraw();
  }
}

void CPrintDlg::ShowPaperSize(int width, int length, int orientation) {
  wchar_t text[64];
  FormatPaperSize(width, length, orientation, text, 64);
  if (CBkWnd* paper = Control(kPrintPaperSize)) {
    paper->SetText(text);
    paper->Redraw();
  }
}

void CPrintDlg::ResetSlider(int count) {
  auto* slider = dynamic_cast<CBkSlider*>(Control(kPrintSlider));
  if (!slider) return;
  slider->m_min = 1;
  // At least 1, so that the position set below lies within the bounds even for an empty list.
  slider->m_max = std::max(count, 1);
  slider->SetPos(1);
  slider->RecalcLayout();
  slider->Redraw();
}

int CPrintDlg::SliderPos() {
  auto* slider = dynamic_cast<CBkSlider*>(Control(kPrintSlider));
  return slider ? slider->m_position : 1;
}

void CPrintDlg::MoveSlider(int step) {
  auto* slider = dynamic_cast<CBkSlider*>(Control(kPrintSlider));
  if (!slider) return;
  const int target = slider->m_position + step;
  // A step past either end does nothing: no wrapping, and no new preview request.
  if (target < slider->m_min || target > slider->m_max) return;
  // Repeated pages make the list longer than the book: the list bounds the walk.
  if (target < 1 || target > static_cast<int>(m_pages.size())) return;
  slider->SetPos(target);
  slider->RecalcLayout();
  slider->Redraw();
  ShowPageCounter(target);
  PreviewPage(target);
}

void CPrintDlg::PreviewPrev() { MoveSlider(-1); }

void CPrintDlg::PreviewNext() { MoveSlider(+1); }

// Radio indexes start at 0 while the engine's kinds and the orientation constants start at 1,
// hence the + 1 on both.
bool CPrintDlg::PreviewPage(int position) {
  return RequestPreview(position, RadioIndex(kPrintKind) + 1, RadioIndex(kPrintOrientation) + 1);
}

// Asks the engine for one picture and returns whether the request was accepted; the bitmap itself
// arrives later in OnPreviewReady. The position counts from 1 in the page list: with 1,3,5-7
// typed, position 4 is page 6.
bool CPrintDlg::RequestPreview(int position, int kind, int orientation) {
  const DEVMODEW* dm = DevMode();
  IPrintDocument* doc = Document();
  if (!dm || !doc || m_pages.empty()) return false;
  // The wrapper deletes the DC when this method returns, as GetPrintPreview leaves it to the
  // caller.
  kit::CCreatedDC dc(GetPrintSpooler()->CreatePrinterDC(m_printerName, dm));
  if (!dc) return false;
  int width = 0, length = 0;
  PaperOfDevMode(dm, &width, &length);
  // Stored before the engine is called, because OnPreviewReady sizes the frame from it.
  m_previewSize = ComputePreviewSize(width, length, orientation);
  ShowPaperSize(width, length, orientation);
  // Positions below 1 lead to the first page and those past the end to the last, so the index
  // stays inside the list, which is known not to be empty here.
  size_t index = position >= 1 ? static_cast<size_t>(position - 1) : 0;
  if (index >= m_pages.size()) index = m_pages.size() - 1;
  const HRESULT hr = doc->GetPrintPreview(m_pages[index], dc.Get(), m_previewSize.cx,
                                          m_previewSize.cy, kind);
  return SUCCEEDED(hr);
}

bool CPrintDlg::CopiesValid() {
  const int copies = CopiesValue();
  auto* spin = dynamic_cast<CBkSpinButton*>(Control(kPrintCopies));
  const int low = spin ? spin->m_min : kCopiesMin;
  const int high = spin ? spin->m_max : kCopiesMax;
  return copies >= low && copies <= high;
}

void CPrintDlg::ShowCopiesTip() {
  if (CopiesValid())
    SetTipText(kPrintCopiesTip, L"", false);
  else
    SetTipText(kPrintCopiesTip, kPrintCopiesWarning, true);
}

// Text without leading digits, an empty edit or a missing control all give 0, which is below the
// minimum of 1 that OnCreate sets and therefore fails CopiesValid.
int CPrintDlg::CopiesValue() {
  auto* edit = dynamic_cast<CBkEdit*>(Control(kPrintCopiesEdit));
  const wchar_t* text = edit ? edit->GetEditText() : nullptr;
  return text ? _wtoi(text) : 0;
}

// Prints what the controls say now, not what the preview last showed: the range is built again
// from the radio and the edit. The dialog closes on success and when the document forbids
// printing; the other failures leave it open so the user can correct the input or try again.
bool CPrintDlg::DoPrint() {
  IPrintDocument* doc = Document();
  if (!doc) return false;
  if (!DevMode()) {
    doc->ShowTip(kPrintNoPrinter);  // nothing can print without the printer's settings
    return false;
  }
  const int kind = RadioIndex(kPrintKind) + 1;
  const int count = PageCount();
  CPageRangeList ranges;  // freed on every path
  bool rangesOk = false;
  switch (RadioIndex(kPrintRangeKind)) {
    case kRangeCurrent:
      rangesOk = ranges.Append(m_currentPage, m_currentPage);
      break;
    case kRangeTyped:
      rangesOk = ParsePageRanges(RangeEditText().c_str(), count, &ranges) && ranges.Count() > 0;
      break;
    default:
      rangesOk = count > 0 && ranges.Append(1, count);
      break;
  }
  // Checked before the range result is acted on, so that one press of the button marks both
  // mistakes.
  const bool copiesOk = CopiesValid();
  if (!rangesOk || !copiesOk) {
    doc->ShowTip(kPrintInputError);
    SetTipText(kPrintRangeTip, rangesOk ? kPrintRangeHint : kPrintRangeWarning, !rangesOk);
    SetTipText(kPrintCopiesTip, copiesOk ? L"" : kPrintCopiesWarning, !copiesOk);
    return false;
  }
  // A typed copies number may not have reached the DEVMODE yet, and the DC below is created from
  // it, so this has to come first.
  ApplyDevMode();
  // Held as a plain handle, unlike the preview's DC: a wrapper would delete it on return although
  // Print has handed it to the job.
  HDC printer = GetPrintSpooler()->CreatePrinterDC(m_printerName, DevMode());
  if (!printer) {
    TrakLog(L"print: no DC for %ls", m_printerName.c_str());
    doc->ShowTip(kPrintFailed);
    return false;
  }
  // The DC goes with the document's print job from here, on every path.
  const HRESULT hr = doc->Print(printer, kind, ranges.Data(), ranges.Count());
  if (hr == ZQ_E_ACCESS_DENIED) {
    // The document's own permissions forbid it: the user is told why, and nothing prints.
    TrakLog(L"print: the document does not allow printing");
    ReaderMessageBox box(kPrintForbidden, kPrintForbiddenTitle, 1, 0);
    box.RunModal(L"messagebox.xml", m_hWnd);
    EndWith(kPrintResultCancelled);
    return false;
  }
  if (FAILED(hr)) {
    TrakLog(L"print: the document refused the job (0x%08lx)", static_cast<unsigned long>(hr));
    doc->ShowTip(kPrintFailed);
    return false;
  }
  EndWith(kPrintResultPrinted);
  return true;
}

// Looks at the text after the last dot of the path, so a path without a dot is not a match.
// OnCreate uses the answer to show or hide the second print kind.
bool CPrintDlg::IsCurrentBookPdf() {
  IPrintDocument* doc = Document();
  if (!doc) return false;
  const std::wstring path = doc->GetPath();
  const size_t dot = path.find_last_of(L'.');
  return dot != std::wstring::npos && path.compare(dot + 1, std::wstring::npos, L"pdf") == 0;
}

// A missing control and a group with nothing checked both read as 0, so callers fall back to all
// pages, portrait and the first print kind.
int CPrintDlg::RadioIndex(int id) {
  auto* box = dynamic_cast<CBkRadioBox*>(Control(id));
  const int index = box ? box->Radiobox()->GetCheck() : 0;
  return index < 0 ? 0 : index;
}

void CPrintDlg::SetRadio(int id, int index) {
  if (auto* box = dynamic_cast<CBkRadioBox*>(Control(id))) box->Radiobox()->SetCheck(index);
}

void CPrintDlg::SetTipText(int id, const wchar_t* text, bool warning) {
  CBkWnd* tip = Control(id);
  if (!tip) return;
  tip->SetText(text);
  tip->SetClass(warning ? kWarningClass : kTipClass);
  tip->Redraw();
}

std::wstring CPrintDlg::TipText(int id) {
  CBkWnd* tip = Control(id);
  const wchar_t* text = tip ? tip->GetText() : nullptr;
  return text ? text : L"";
}

// Keeps the result in m_endResult as well as ending the modal loop with it, so it can still be
// read until the next Reset.
void CPrintDlg::EndWith(int result) {
  m_endResult = result;
  EndDialog(result);
}
