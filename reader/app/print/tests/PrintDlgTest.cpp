// The print dialog from the reader's layout over a fake spooler and a fake document: printers
// and their settings, range kinds, typed ranges, copies, previews and their box, printing and
// who keeps the printer DC; screenshots with a preview and with the warnings.
#include <gtest/gtest.h>

#include "ZQErrors.h"

#include <objidl.h>

#include <gdiplus.h>

#include <memory>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "PrintTestFakes.h"
#include "app/PrintDlg.h"
#include "ctl/BkCombobox.h"
#include "ctl/BkEdit.h"
#include "ctl/BkList.h"
#include "ctl/BkRadioBox.h"
#include "ctl/BkSlider.h"
#include "ctl/BkSpinButton.h"
#include "kit/Gdi.h"

using namespace printtest;
using namespace settingstest;

namespace {

// The document maker is a plain function pointer without arguments, so the fixture hands its state
// over through this global. It must be set before a dialog asks for a document.
CFakeDocument::State* g_state = nullptr;
// Each document made shares the fixture's state, so what it records can still be read after the
// dialog and its document are gone.
std::unique_ptr<IPrintDocument> MakeFakeDocument() {
  return std::unique_ptr<IPrintDocument>(new CFakeDocument(g_state));
}

// Puts a fake spooler and a fake document under a real dialog. Tests set up the fakes, call Open,
// drive controls through the helpers and then read what the fakes recorded. Several tests open and
// close repeatedly with the same fakes, so they clear the recordings between cases.
class PrintDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static, so that GDI+ is started once for the process even if this set-up runs again.
    static ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    if (!token) Gdiplus::GdiplusStartup(&token, &input, nullptr);
  }
  void SetUp() override {
    // The default printer is deliberately the second name: choosing it can't be confused with
    // simply taking the first row.
    spooler.names = {L"Office Laser", L"Desk Inkjet", L"Letter Printer"};
    spooler.defaultName = L"Desk Inkjet";
    spooler.specs[L"Letter Printer"].paperSize = DMPAPER_LETTER;
    OverridePrintSpooler(&spooler);
    g_state = &state;
    CPrintDlg::SetDocumentMaker(&MakeFakeDocument);
  }
  void TearDown() override {
    // The dialog has to go first, while the spooler and the document state it may still use are in
    // place. The globals are then cleared because the fixture's members die next.
    Close();
    CPrintDlg::SetDocumentMaker(nullptr);
    OverridePrintSpooler(nullptr);
    g_state = nullptr;
  }
  void Open() {
    dialog = std::make_unique<CPrintDlg>();
    dialog->Reset();
    // The window is created directly instead of through Run, so no modal loop starts and the test
    // keeps control. It also stays hidden until a test shows it.
    window = dialog->CreateFromXml(CPrintDlg::kLayout, nullptr);
    ASSERT_NE(window, nullptr) << "theme: " << ThemeDirectory();
    Pump();
  }
  void Close() {
    // The window goes before the object, and its remaining messages are pumped while the object
    // still exists. The checks let TearDown call this again after a test has already closed the
    // dialog.
    if (window && IsWindow(window)) DestroyWindow(window);
    window = nullptr;
    Pump();
    dialog.reset();
  }
  CBkWnd* C(int id) { return dialog->FindChildById(id); }
  std::wstring Text(int id) {
    CBkWnd* control = C(id);
    // A missing control and a null text both read as empty, so a wrong id shows up as a text
    // mismatch and not as a crash.
    const wchar_t* text = control ? control->GetText() : nullptr;
    return text ? text : L"";
  }
  std::wstring EditText(int id) {
    auto* edit = dynamic_cast<CBkEdit*>(C(id));
    const wchar_t* text = edit ? edit->GetEditText() : nullptr;
    return text ? text : L"";
  }
  void SetEdit(int id, const wchar_t* text) {
    CBkWnd* edit = C(id);
    ASSERT_NE(edit, nullptr) << id;
    edit->SetText(text);
  }
  void Notify(int id, uint32_t code) {
    CBkWnd* control = C(id);
    ASSERT_NE(control, nullptr) << id;
    // The record is built by hand and given straight to the dialog's handler, which skips mouse
    // and focus handling and tests only the reaction.
    BkNotifyRecord record{code, 0, 0, control, 0, 0};
    dialog->OnNotify(&record);
  }
  void ChooseRadio(int box, int index) {
    auto* radios = dynamic_cast<CBkRadioBox*>(C(box));
    ASSERT_NE(radios, nullptr) << box;
    // The check must be set before the notification, since the dialog reads the new choice while
    // it handles it.
    radios->Radiobox()->SetCheck(index);
    Notify(box, 514);
  }
  // The typed kind chosen, then the text typed and the edit left (only that preview is kept).
  void TypeRanges(const wchar_t* text) {
    ChooseRadio(kPrintRangeKind, kRangeTyped);
    SetEdit(kPrintRangeEdit, text);
    // Choosing the typed kind may ask for previews of its own; clearing here leaves just those
    // caused by the text.
    state.previews.clear();
    Notify(kPrintRangeEdit, WM_KILLFOCUS);
  }
  CBkSlider* Slider() { return dynamic_cast<CBkSlider*>(C(kPrintSlider)); }
  std::vector<int> PreviewedPages() {
    std::vector<int> pages;
    for (const PreviewRequest& r : state.previews) pages.push_back(r.page);
    return pages;
  }
  std::vector<std::wstring> Opened() {
    std::vector<std::wstring> names;
    for (const SpoolerCall& c : spooler.calls)
      if (c.mode == 0xFFFFFFFF) names.push_back(c.printer);
    return names;
  }
  void FinishJobs() {
    // Plays the end of the print jobs, which own their DCs. The list itself is kept, so clear
    // state.jobs before calling this again or the same handles would be deleted twice.
    for (const PrintJob& job : state.jobs) DeleteDC(job.dc);
  }

  // Declared before the dialog so that the fakes are destroyed after it.
  CFakeSpooler spooler;
  CFakeDocument::State state;
  std::unique_ptr<CPrintDlg> dialog;
  HWND window = nullptr;
};

TEST_F(PrintDialog, OpensOnTheDefaultPrinterWithAllPagesAndPreviewsTheFirst) {
  Open();
  auto* combo = dynamic_cast<CBkCombobox*>(C(kPrintPrinter));
  ASSERT_NE(combo, nullptr);
  ASSERT_NE(combo->GetList(), nullptr);
  EXPECT_EQ(3, combo->GetList()->GetRowCount());
  EXPECT_EQ(1, combo->GetList()->GetLastSelected());
  EXPECT_EQ(L"Desk Inkjet", dialog->PrinterName());
  EXPECT_TRUE(dialog->HasPrinter());
  ASSERT_NE(dialog->DevMode(), nullptr);
  // The book is open at page 7, yet the list covers all 20 pages and the preview starts at page 1.
  EXPECT_EQ(7, dialog->CurrentPage());
  EXPECT_EQ(20u, dialog->PreviewPages().size());
  EXPECT_EQ(L"第1页(共20页)", Text(kPrintCounter));
  EXPECT_EQ(L"1-20", EditText(kPrintRangeEdit));
  EXPECT_TRUE(C(kPrintRangeEdit)->IsDisabled());
  EXPECT_EQ(L"21x29.7厘米", Text(kPrintPaperSize));
  EXPECT_EQ(1, dialog->CopiesValue());
  ASSERT_EQ(1u, state.previews.size());
  EXPECT_EQ(1, state.previews[0].page);
  EXPECT_EQ(200, state.previews[0].width);
  // A4 upright fills the width of 200, and 2970 * 200 / 2100 gives 282 once the fraction is
  // dropped.
  EXPECT_EQ(282, state.previews[0].height);
  EXPECT_EQ(1, state.previews[0].kind);
  ASSERT_NE(Slider(), nullptr);
  EXPECT_EQ(1, Slider()->m_min);
  EXPECT_EQ(20, Slider()->m_max);
  EXPECT_EQ(1, Slider()->m_position);
  // A text book offers one print kind.
  auto* kinds = dynamic_cast<CBkRadioBox*>(C(kPrintKind));
  ASSERT_NE(kinds, nullptr);
  EXPECT_FALSE(kinds->RadioAt(1)->IsVisible());
}

TEST_F(PrintDialog, ThePrintKindIsOfferedForPdfOnlyByItsExactEnding) {
  const struct {
    const wchar_t* path;
    bool offered;
  } cases[] = {{L"C:\\a\\b.pdf", true}, {L"C:\\a\\b.PDF", false}, {L"C:\\a\\b.txt", false},
               {L"C:\\a\\pdf", false}};
  for (const auto& c : cases) {
    // The path has to be set before Open, because the choice is checked right after opening; each
    // case therefore gets a fresh dialog.
    state.path = c.path;
    Open();
    auto* kinds = dynamic_cast<CBkRadioBox*>(C(kPrintKind));
    ASSERT_NE(kinds, nullptr);
    // IsVisible gives a BOOL, which is turned into a real bool before it is compared with the
    // expected one.
    EXPECT_EQ(c.offered, kinds->RadioAt(1)->IsVisible() != FALSE) << c.path;
    EXPECT_EQ(c.offered, dialog->IsCurrentBookPdf()) << c.path;
    Close();
  }
}

TEST_F(PrintDialog, WithoutPrintersItSaysSoAndEnds) {
  spooler.names.clear();
  Open();
  EXPECT_EQ(std::vector<std::wstring>{kPrintNoPrinter}, state.tips);
  // Opening alone is enough to end the dialog here: no button is pressed, and no preview is
  // requested.
  EXPECT_EQ(kPrintResultCancelled, dialog->EndResult());
  EXPECT_TRUE(state.previews.empty());
}

TEST_F(PrintDialog, ADefaultPrinterNotListedSelectsTheFirst) {
  spooler.defaultName = L"Desk";  // a prefix of a listed name is no match
  Open();
  EXPECT_EQ(L"Office Laser", dialog->PrinterName());
}

TEST_F(PrintDialog, APrinterChangeOpensTheNewPrinterBeforeLoadingItsSettings) {
  Open();
  // Clearing both records leaves only the traffic caused by the change of printer.
  spooler.calls.clear();
  state.previews.clear();
  auto* combo = dynamic_cast<CBkCombobox*>(C(kPrintPrinter));
  // No Notify follows, because the selection itself makes the combo box tell the dialog.
  combo->SetCurSel(2);
  EXPECT_EQ(L"Letter Printer", dialog->PrinterName());
  ASSERT_FALSE(spooler.calls.empty());
  // This mode is the one by which Opened picks out openings among the recorded calls, so the
  // printer must be opened before its settings are asked for.
  EXPECT_EQ(0xFFFFFFFFu, spooler.calls[0].mode);
  for (const SpoolerCall& call : spooler.calls) EXPECT_EQ(L"Letter Printer", call.printer);
  ASSERT_NE(dialog->DevMode(), nullptr);
  EXPECT_EQ(DMPAPER_LETTER, dialog->DevMode()->dmPaperSize);
  EXPECT_EQ(std::wstring(L"Letter Printer"), dialog->DevMode()->dmDeviceName);
  // The preview follows the new paper: Letter in portrait is 200 x 258.
  ASSERT_FALSE(state.previews.empty());
  EXPECT_EQ(200, state.previews.back().width);
  EXPECT_EQ(258, state.previews.back().height);
  EXPECT_EQ(L"21.6x27.9厘米", Text(kPrintPaperSize));
  EXPECT_EQ(L"Letter Printer", spooler.dcPrinters.back());
}

TEST_F(PrintDialog, APrinterWithoutSettingsPreviewsAndPrintsNothing) {
  // The three ways to end up without settings, one at a time: the printer does not open, its
  // settings have size 0, or the call that should fill them is refused.
  const struct {
    bool opens;
    LONG size;
    bool refusesOut;
  } cases[] = {{false, sizeof(DEVMODEW), false}, {true, 0, false}, {true, sizeof(DEVMODEW), true}};
  for (const auto& c : cases) {
    // The entry stays in the map between rounds, so all three fields are written each time and
    // nothing carries over from the last case.
    FakePrinterSpec& spec = spooler.specs[L"Desk Inkjet"];
    spec.opens = c.opens;
    spec.devModeSize = c.size;
    spec.refusesOut = c.refusesOut;
    state.previews.clear();
    state.tips.clear();
    Open();
    EXPECT_EQ(nullptr, dialog->DevMode());
    EXPECT_TRUE(state.previews.empty());
    EXPECT_FALSE(dialog->DoPrint());
    EXPECT_TRUE(state.jobs.empty());
    // Exactly one tip by now, even though both opening and printing met the problem.
    EXPECT_EQ(std::vector<std::wstring>{kPrintNoPrinter}, state.tips);
    // Unlike an empty printer list, a printer without settings leaves the dialog open, so that
    // another one can be chosen.
    EXPECT_EQ(0, dialog->EndResult());
    Close();
  }
}

TEST_F(PrintDialog, OrientationAndCopiesGoIntoTheSettings) {
  Open();
  ChooseRadio(kPrintOrientation, 1);
  ASSERT_NE(dialog->DevMode(), nullptr);
  EXPECT_EQ(DMORIENT_LANDSCAPE, dialog->DevMode()->dmOrientation);
  // The bit matters as much as the value: a driver takes notice of a DEVMODE member only when
  // dmFields names it.
  EXPECT_TRUE(dialog->DevMode()->dmFields & DM_ORIENTATION);
  EXPECT_EQ(200, state.previews.back().width);
  // 2100 * 200 / 2970 is 141.4, cut to 141.
  EXPECT_EQ(141, state.previews.back().height);  // A4 across
  EXPECT_EQ(L"29.7x21厘米", Text(kPrintPaperSize));
  auto* spin = dynamic_cast<CBkSpinButton*>(C(kPrintCopies));
  ASSERT_NE(spin, nullptr);
  spin->m_value = 3;
  // The text is brought in line with the value before the notification, so the dialog finds 3
  // whether it reads the number or the edit.
  spin->UpdateText();
  Notify(kPrintCopies, BKN_SPIN_DELTA);
  EXPECT_EQ(3, dialog->DevMode()->dmCopies);
  EXPECT_TRUE(dialog->DevMode()->dmFields & DM_COPIES);
  EXPECT_EQ(L"", dialog->TipText(kPrintCopiesTip));
}

TEST_F(PrintDialog, PrinterPropertiesBringTheChosenSettingsBack) {
  Open();
  state.previews.clear();
  EXPECT_TRUE(dialog->ShowPrinterProperties());
  auto* orientation = dynamic_cast<CBkRadioBox*>(C(kPrintOrientation));
  // The fake's property sheet answers with landscape and 5 copies, and the controls have to follow
  // the returned settings.
  EXPECT_EQ(1, orientation->Radiobox()->GetCheck());
  EXPECT_EQ(5, dialog->CopiesValue());
  // Orientation and copies both change, yet the preview is asked for once.
  EXPECT_EQ(1u, state.previews.size());
  // The prompt started from the settings the dialog held.
  bool prompted = false;
  // DM_IN_BUFFER has to accompany the prompt, or the driver's sheet would open on its own settings
  // and lose what was chosen in the dialog.
  for (const SpoolerCall& call : spooler.calls)
    if (call.mode & DM_IN_PROMPT) prompted = (call.mode & DM_IN_BUFFER) != 0;
  EXPECT_TRUE(prompted);
}

TEST_F(PrintDialog, RangeKindsSetTheListTheEditAndTheNavigation) {
  Open();
  ChooseRadio(kPrintRangeKind, kRangeCurrent);
  EXPECT_EQ(std::vector<int>{7}, dialog->PreviewPages());
  EXPECT_EQ(L"7", EditText(kPrintRangeEdit));
  EXPECT_TRUE(C(kPrintRangeEdit)->IsDisabled());
  EXPECT_TRUE(C(kPrintPrev)->IsDisabled());
  EXPECT_TRUE(C(kPrintNext)->IsDisabled());
  // The counter and the slider count places in the preview list, not page numbers: page 7 alone is
  // shown as the first of one.
  EXPECT_EQ(L"第1页(共1页)", Text(kPrintCounter));
  EXPECT_EQ(7, state.previews.back().page);
  EXPECT_EQ(1, Slider()->m_max);

  ChooseRadio(kPrintRangeKind, kRangeAll);
  EXPECT_EQ(20u, dialog->PreviewPages().size());
  EXPECT_EQ(L"1-20", EditText(kPrintRangeEdit));
  // Going back to all pages has to undo what the single page did to the buttons, the slider and
  // the edit.
  EXPECT_FALSE(C(kPrintNext)->IsDisabled());
  EXPECT_EQ(20, Slider()->m_max);
  EXPECT_EQ(1, state.previews.back().page);

  ChooseRadio(kPrintRangeKind, kRangeTyped);
  EXPECT_FALSE(C(kPrintRangeEdit)->IsDisabled());
}

TEST_F(PrintDialog, TypedRangesMakeThePreviewListOrWarn) {
  Open();
  const struct {
    const wchar_t* text;
    size_t entries;
    int first, last;
    const wchar_t* counter;
    const wchar_t* tip;
  } cases[] = {
      {L"1,3,5-17", 15, 1, 17, L"第1页(共15页)", kPrintRangeHint},
      {L"18-", 3, 18, 20, L"第1页(共3页)", kPrintRangeHint},
      {L"21", 20, 1, 20, L"第1页(共20页)", kPrintRangeWarning},
      {L"0-5", 20, 1, 20, L"第1页(共20页)", kPrintRangeWarning},
      {L"1,3x", 20, 1, 20, L"第1页(共20页)", kPrintRangeWarning},
  };
  for (const auto& c : cases) {
    state.previews.clear();
    TypeRanges(c.text);
    // "1,3,5-17" makes 1 + 1 + 13 = 15 entries and "18-" makes 3. Refused text falls back to all
    // 20 pages, so the preview still works while the warning shows.
    ASSERT_EQ(c.entries, dialog->PreviewPages().size()) << c.text;
    EXPECT_EQ(c.first, dialog->PreviewPages().front()) << c.text;
    EXPECT_EQ(c.last, dialog->PreviewPages().back()) << c.text;
    EXPECT_EQ(c.counter, Text(kPrintCounter)) << c.text;
    EXPECT_EQ(c.tip, dialog->TipText(kPrintRangeTip)) << c.text;
    EXPECT_EQ(static_cast<int>(c.entries), Slider()->m_max) << c.text;
    // One request per text, for the first entry: a second one would mean that the page was
    // rendered twice.
    EXPECT_EQ(std::vector<int>{c.first}, PreviewedPages()) << c.text;
  }
}

TEST_F(PrintDialog, NextAndPreviousWalkTheWholeListWithRepeatedPages) {
  state.pages = 3;
  Open();
  // The list of six entries is 1, 2, 3, 1, 2, 3, so a place can't be found from its page number;
  // walking by page would get stuck in the first half.
  TypeRanges(L"1-3,1-3");
  ASSERT_EQ(6u, dialog->PreviewPages().size());
  state.previews.clear();
  for (int i = 0; i < 7; ++i) Notify(kPrintNext, 514);
  EXPECT_EQ(6, Slider()->m_position);
  // Seven clicks from place 1 make five moves. The two clicks past the end request nothing.
  EXPECT_EQ((std::vector<int>{2, 3, 1, 2, 3}), PreviewedPages());
  EXPECT_EQ(L"第6页(共6页)", Text(kPrintCounter));
  state.previews.clear();
  for (int i = 0; i < 7; ++i) Notify(kPrintPrev, 514);
  EXPECT_EQ(1, Slider()->m_position);
  // Back from place 6, the places 5 to 1 show pages 2, 1, 3, 2 and 1, and again the extra clicks
  // are ignored.
  EXPECT_EQ((std::vector<int>{2, 1, 3, 2, 1}), PreviewedPages());
}

TEST_F(PrintDialog, CopiesOutsideTheBoundsWarnAndPrintNothing) {
  // The bounds 1 and 999 are tried from both sides, together with text that is no number.
  const struct {
    const wchar_t* copies;
    bool prints;
  } cases[] = {{L"0", false}, {L"1000", false}, {L"abc", false}, {L"1", true}, {L"999", true}};
  for (const auto& c : cases) {
    state.jobs.clear();
    state.tips.clear();
    Open();
    // No notification is sent, so DoPrint itself has to read and check the edit.
    SetEdit(kPrintCopiesEdit, c.copies);
    EXPECT_EQ(c.prints, dialog->DoPrint()) << c.copies;
    EXPECT_EQ(c.prints ? 1u : 0u, state.jobs.size()) << c.copies;
    if (c.prints) {
      EXPECT_EQ(kPrintResultPrinted, dialog->EndResult());
      // The copies reach the printer through the DEVMODE given when the DC is created, so that
      // record is checked and not the dialog's own value.
      EXPECT_EQ(_wtoi(c.copies), spooler.dcModes.back().dmCopies) << c.copies;
    } else {
      EXPECT_EQ(std::vector<std::wstring>{kPrintInputError}, state.tips) << c.copies;
      EXPECT_EQ(kPrintCopiesWarning, dialog->TipText(kPrintCopiesTip)) << c.copies;
      // The ranges are fine, so their tip keeps the hint and only the copies are marked.
      EXPECT_EQ(kPrintRangeHint, dialog->TipText(kPrintRangeTip)) << c.copies;
      EXPECT_EQ(0, dialog->EndResult());
    }
    FinishJobs();
    Close();
  }
}

TEST_F(PrintDialog, PrintHandsTheRangesAndTheDcToTheDocumentOnce) {
  const struct {
    int kind;
    const wchar_t* text;
    std::vector<std::pair<int, int>> ranges;
  } cases[] = {{kRangeAll, L"", {{1, 20}}},
               {kRangeCurrent, L"", {{7, 7}}},
               {kRangeTyped, L"2, 4-6", {{2, 2}, {4, 6}}}};
  for (const auto& c : cases) {
    state.jobs.clear();
    Open();
    ChooseRadio(kPrintRangeKind, c.kind);
    // Focus never leaves the edit here: DoPrint must parse what stands in it at that moment and
    // not rely on an earlier reading.
    if (c.kind == kRangeTyped) SetEdit(kPrintRangeEdit, c.text);
    EXPECT_TRUE(dialog->DoPrint()) << c.kind;
    ASSERT_EQ(1u, state.jobs.size()) << c.kind;
    EXPECT_EQ(1, state.jobs[0].kind);
    EXPECT_EQ(c.ranges, state.jobs[0].ranges) << c.kind;
    EXPECT_TRUE(state.jobs[0].dcAlive);
    // Closed before the handle is tested, to show that the dialog does not take the DC with it.
    // GetObjectType gives 0 for a handle that has been deleted.
    Close();
    // The dialog is gone and the DC is still the job's to delete.
    EXPECT_NE(0u, GetObjectType(state.jobs[0].dc)) << c.kind;
    FinishJobs();
  }
}

TEST_F(PrintDialog, ARefusedJobOrDcIsSaidAndTheDialogStays) {
  Open();
  state.printResult = E_FAIL;
  EXPECT_FALSE(dialog->DoPrint());
  EXPECT_EQ(std::vector<std::wstring>{kPrintFailed}, state.tips);
  // A plain failure leaves the dialog open for another try, unlike the forbidden job tested
  // further down.
  EXPECT_EQ(0, dialog->EndResult());
  FinishJobs();
  // Without this the emptiness check below would see the first attempt. With no DC, the document
  // must not be asked to print at all.
  state.jobs.clear();
  state.tips.clear();
  spooler.dcFails = true;
  EXPECT_FALSE(dialog->DoPrint());
  EXPECT_TRUE(state.jobs.empty());
  EXPECT_EQ(std::vector<std::wstring>{kPrintFailed}, state.tips);
}

// The message box a job the document forbids brings up, answered OK from its modal run.
HWND s_printDialog = nullptr;
// Doubles as the proof that a box appeared and as the guard against answering twice; it is set to
// null before each use.
HWND s_reasonBox = nullptr;
// Takes the first visible window of the thread other than the dialog. The answer is posted, so the
// box handles it in its own loop after this callback has returned.
BOOL CALLBACK AnswerReasonBox(HWND w, LPARAM) {
  if (w != s_printDialog && IsWindowVisible(w) && !s_reasonBox) {
    s_reasonBox = w;
    PostMessageW(w, WM_COMMAND, IDOK, 0);
  }
  return TRUE;
}
// Runs inside the message box's modal loop, the only place where code of this thread gets a turn
// while DoPrint waits.
void CALLBACK LookForReasonBox(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), &AnswerReasonBox, 0);
}

TEST_F(PrintDialog, AJobTheDocumentForbidsIsRefusedWithItsReasonAndTheDialogEnds) {
  Open();
  state.printResult = ZQ_E_ACCESS_DENIED;
  s_printDialog = window;
  s_reasonBox = nullptr;
  // Must be started before DoPrint, which does not return until the box is answered. It repeats
  // every 200 ms, so a tick that comes before the box is visible does no harm.
  const UINT_PTR timer = SetTimer(nullptr, 0, 200, &LookForReasonBox);
  EXPECT_FALSE(dialog->DoPrint());
  KillTimer(nullptr, timer);
  EXPECT_NE(nullptr, s_reasonBox) << "the user is told why";
  EXPECT_TRUE(state.tips.empty()) << "not the failure's tip";
  // The document's refusal is final for this book, so the dialog ends instead of offering another
  // try.
  EXPECT_EQ(kPrintResultCancelled, dialog->EndResult());
  FinishJobs();
}

TEST_F(PrintDialog, WrongRangesWarnAndPrintNothing) {
  Open();
  ChooseRadio(kPrintRangeKind, kRangeTyped);
  SetEdit(kPrintRangeEdit, L"1,,3");
  EXPECT_FALSE(dialog->DoPrint());
  EXPECT_TRUE(state.jobs.empty());
  // One tip for the whole attempt, while the field at fault carries its own warning.
  EXPECT_EQ(std::vector<std::wstring>{kPrintInputError}, state.tips);
  EXPECT_EQ(kPrintRangeWarning, dialog->TipText(kPrintRangeTip));
  // The copies are valid, so their tip stays empty.
  EXPECT_EQ(L"", dialog->TipText(kPrintCopiesTip));
}

TEST_F(PrintDialog, CancelStopsThePreviewAndEnds) {
  Open();
  Notify(kPrintCancel, 514);
  // Ending the dialog also has to tell the document to stop rendering, exactly once.
  EXPECT_EQ(1, state.cancels);
  EXPECT_EQ(kPrintResultCancelled, dialog->EndResult());
}

// Runs the call on this thread's queue once the modal loop is waiting.
void (*g_call)(CPrintDlg*) = nullptr;
CPrintDlg* g_callDialog = nullptr;
void CALLBACK RunPostedCall(HWND, UINT, UINT_PTR id, DWORD) {
  // Thread timers repeat, so it is killed before the call, which could otherwise be entered again
  // if it pumps messages.
  KillTimer(nullptr, id);
  if (g_call) g_call(g_callDialog);
  g_call = nullptr;
}
// Takes a plain function pointer, so a lambda passed here can't capture; the dialog travels
// through the global instead.
void PostCall(void (*call)(CPrintDlg*), CPrintDlg* dialog) {
  g_call = call;
  g_callDialog = dialog;
  // The timer fires only when messages are dispatched, so a call set up before Run is carried out
  // inside Run's modal loop.
  SetTimer(nullptr, 0, 50, &RunPostedCall);
}

TEST_F(PrintDialog, CancelEndsARunningDialogAndNothingElse) {
  // Open is not used: Run builds the window itself, and Cancel is first tried while there is none.
  dialog = std::make_unique<CPrintDlg>();
  dialog->Cancel();  // not running: nothing
  EXPECT_EQ(0, state.cancels);
  PostCall([](CPrintDlg* d) {
    EXPECT_TRUE(d->IsRunning());
    d->Cancel();
  }, dialog.get());
  // Blocks until the posted call cancels it. Without that call the test would never get past this
  // line.
  EXPECT_EQ(kPrintResultCancelled, dialog->Run(nullptr));
  EXPECT_FALSE(dialog->IsRunning());
  // Still one in total, so the early Cancel left nothing behind that was counted later.
  EXPECT_EQ(1, state.cancels);
  // A second run starts afresh from the same object.
  state.previews.clear();
  PostCall([](CPrintDlg* d) { d->Cancel(); }, dialog.get());
  EXPECT_EQ(kPrintResultCancelled, dialog->Run(nullptr));
  // One preview request shows that the second run sets up its own list and does not rest on what
  // the first one left.
  EXPECT_EQ(1u, state.previews.size());
}

TEST_F(PrintDialog, APreviewForAHiddenDialogIsDeleted) {
  Open();
  kit::CBitmap preview(CreateBitmap(200, 282, 1, 32, nullptr));
  // Ownership leaves the wrapper here, because OnPreviewReady takes the handle over and two owners
  // would delete it twice.
  HBITMAP handle = preview.Release();
  // The window exists but was never shown, so the bitmap has no use and must be deleted at once,
  // not kept.
  dialog->OnPreviewReady(handle);
  EXPECT_EQ(0u, GetObjectType(handle));
  EXPECT_EQ(nullptr, dialog->PreviewBitmap());
  // And with no window at all.
  Close();
  // Never opened, so the handler has to cope without a window and still get rid of the bitmap.
  CPrintDlg idle;
  HBITMAP late = CreateBitmap(10, 10, 1, 32, nullptr);
  idle.OnPreviewReady(late);
  EXPECT_EQ(0u, GetObjectType(late));
}

// Shown: the preview replaces the last one, framed 10 px larger, and the dialog's pictures.
TEST_F(PrintDialog, ShownPreviewAndWarnings) {
  Open();
  // A preview is kept only when the dialog is visible. This way of showing it leaves the focus
  // where it was.
  ShowWindow(window, SW_SHOWNOACTIVATE);
  Pump();
  const SIZE size = dialog->PreviewSize();
  ASSERT_EQ(200, size.cx);
  ASSERT_EQ(282, size.cy);
  // The second round checks that a new preview replaces one already held; its paper has another
  // shade.
  for (int round = 0; round < 2; ++round) {
    kit::CClientDC screen(nullptr);
    // Made from the screen DC on purpose: a fresh memory DC holds a 1-bit bitmap, and one
    // compatible with it would be monochrome.
    kit::CBitmap page(CreateCompatibleBitmap(screen.Get(), size.cx, size.cy));
    {
      // The inner block ends the selection before the bitmap is handed over, since GDI can't
      // delete a bitmap that is still selected into a DC.
      kit::CMemoryDC dc(screen.Get());
      kit::CSelect keep(dc.Get(), page.Get());
      RECT all{0, 0, size.cx, size.cy};
      kit::CBrush paper(CreateSolidBrush(round ? RGB(250, 250, 240) : RGB(255, 255, 255)));
      FillRect(dc.Get(), &all, paper.Get());
      kit::CBrush ink(CreateSolidBrush(RGB(40, 40, 40)));
      for (int line = 0; line < 12; ++line) {
        // Bars 8 px high stand for lines of text, one every 20 px, with widths of 168, 138 and 108
        // in turn.
        RECT bar{16, 20 + line * 20, size.cx - 16 - (line % 3) * 30, 28 + line * 20};
        FillRect(dc.Get(), &bar, ink.Get());
      }
    }
    HBITMAP handle = page.Release();
    dialog->OnPreviewReady(handle);
    // The handle is already gone while PreviewBitmap still has its picture, so the dialog keeps a
    // copy of its own.
    EXPECT_EQ(0u, GetObjectType(handle)) << round;
    ASSERT_NE(nullptr, dialog->PreviewBitmap()) << round;
    EXPECT_EQ(200u, dialog->PreviewBitmap()->GetWidth());
  }
  RECT frame{};
  C(kPrintFrame)->GetRect(&frame);
  EXPECT_EQ(210, frame.right - frame.left);
  EXPECT_EQ(292, frame.bottom - frame.top);
  Pump();
  Shot shot = Capture(window);
  ASSERT_GT(shot.width, 0);
  shot.Save(TestFolder() + L"\\print-dialog-preview.bmp");
  // The preview's lines are drawn inside the frame.
  RECT image{};
  C(kPrintPreview)->GetRect(&image);
  // The bars cover 4 * 8 * (168 + 138 + 108) = 13248 pixels of colour 40, 40, 40, which is
  // 0x282828. The limit of 1000 leaves wide room but still rules out stray dark pixels.
  int inside = 0;
  for (int y = image.top; y < image.bottom; ++y)
    for (int x = image.left; x < image.right; ++x) inside += (shot.At(x, y) & 0xFFFFFF) == 0x282828;
  EXPECT_GT(inside, 1000);

  // Both fields are wrong at once, to show that the first mistake found does not keep the second
  // from being marked. 99 lies beyond the 20 pages.
  SetEdit(kPrintCopiesEdit, L"1000");
  ChooseRadio(kPrintRangeKind, kRangeTyped);
  SetEdit(kPrintRangeEdit, L"3-99");
  EXPECT_FALSE(dialog->DoPrint());
  Pump();
  shot = Capture(window);
  shot.Save(TestFolder() + L"\\print-dialog-warnings.bmp");
  EXPECT_EQ(kPrintRangeWarning, dialog->TipText(kPrintRangeTip));
  EXPECT_EQ(kPrintCopiesWarning, dialog->TipText(kPrintCopiesTip));
  // The warnings are drawn in the alert colour.
  RECT tip{};
  C(kPrintRangeTip)->GetRect(&tip);
  bool alert = false;
  for (int y = tip.top; y < tip.bottom && !alert; ++y)
    for (int x = tip.left; x < tip.right && !alert; ++x) {
      const DWORD p = shot.At(x, y) & 0xFFFFFF;
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // Asks for strong red with weak green and blue. Grey or black text can't pass, as its three
      // parts are equal, and one such pixel is enough.
      alert = r > 150 && g < 130 && b < 130;
    }
  EXPECT_TRUE(alert);
}

// Dark pixels of the arrow glyph in a button's box of the captured dialog.
int InkIn(const Shot& shot, const RECT& box) {
  int ink = 0;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) {
      const DWORD p = shot.At(x, y) & 0xFFFFFF;
      // A pixel counts when all three parts lie under their limits, so a pale background and faint
      // edges are left out.
      ink += ((p >> 16) & 0xFF) < 0xC0 && ((p >> 8) & 0xFF) < 0xC0 && (p & 0xFF) < 0xC8;
    }
  return ink;
}

// The copies box shows its two arrows in the theme's spin skin (the down one muted at the
// minimum); a click on the up arrow counts a copy more and wakes the down arrow.
TEST_F(PrintDialog, TheCopiesArrowsAreDrawnAndStepTheCopies) {
  Open();
  ShowWindow(window, SW_SHOWNOACTIVATE);
  Pump();
  auto* spin = dynamic_cast<CBkSpinButton*>(C(kPrintCopies));
  ASSERT_NE(nullptr, spin);
  ASSERT_NE(nullptr, spin->UpButton());
  ASSERT_NE(nullptr, spin->DownButton());
  const RECT up = spin->UpButton()->Rect();
  const RECT down = spin->DownButton()->Rect();
  // Guards the ink counts below: in a box squeezed to nothing they would say little about the
  // arrows.
  ASSERT_LT(8, up.right - up.left);
  ASSERT_LT(8, down.bottom - down.top);
  Shot shot = Capture(window);
  shot.Save(TestFolder() + L"\\print-dialog-copies.bmp");
  EXPECT_LT(6, InkIn(shot, up)) << "the up arrow is drawn";
  // Only measured here, as a muted arrow may still have some dark pixels; it is the base for the
  // comparison at the end.
  const int mutedDown = InkIn(shot, down);
  // A real click through the window, unlike Notify, so it also tests that the arrow is reachable
  // and wired to the value.
  ClickControl(window, spin->UpButton());
  Pump();
  EXPECT_EQ(L"2", EditText(kPrintCopiesEdit));
  shot = Capture(window);
  shot.Save(TestFolder() + L"\\print-dialog-copies-2.bmp");
  EXPECT_LT(6, InkIn(shot, down)) << "the down arrow is drawn once it can step";
  // At 2 copies a step down is possible, so the arrow must be drawn darker than it was at the
  // minimum of 1.
  EXPECT_LT(mutedDown, InkIn(shot, down));
}

}  // namespace
