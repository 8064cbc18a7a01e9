// A typed page range of a generated book printed through the dialog, the real frame and text
// engine to the platform's PostScript printer on a port that writes a file: the preview comes
// back through the book's notifier, and the file holds exactly the pages asked for.
#include <gtest/gtest.h>

#include <objidl.h>

#include <gdiplus.h>

#include <cwctype>
#include <functional>

#include "BookTestSupport.h"
#include "DialogTestSupport.h"
#include "IZQFrame.h"
#include "ZQDocTypes.h"
#include "ZVPtr.h"
#include "app/BookBiz.h"
#include "app/BookList.h"
#include "app/PrintDlg.h"
#include "ctl/BkCombobox.h"
#include "ctl/BkList.h"
#include "ctl/BkRadioBox.h"
#include "zvtests/FilePrinter.h"
#include "zvtests/ProgramModules.h"
#include "zvtextgen/NovelText.h"

namespace {

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 20000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    settingstest::Pump();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

BookBiz* g_book = nullptr;
std::unique_ptr<IPrintDocument> MakeBookDocument() { return MakeCurrentBookPrintDocument(g_book); }

std::unique_ptr<IBookView> MakeShownView(HWND, BookBiz*, IZQFrame*) {
  g_lastView = new CTestView(900, 700);
  ShowWindow(g_lastView->ViewWindow(), SW_SHOWNOACTIVATE);
  return std::unique_ptr<IBookView>(g_lastView);
}

// The first characters of a page's text, blanks left out (as the printed glyphs read back).
std::wstring PageStart(BookBiz* book, int page) {
  book->GotoPage(page);
  CZVPtr<IZVString> position, excerpt;
  position.CreateInstance(3);
  excerpt.CreateInstance(3);
  std::wstring start;
  if (!position || !excerpt) return start;
  book->GetFrame()->GetPositionString(position.p, excerpt.p);
  for (const wchar_t* c = excerpt->GetString(); c && *c && start.size() < 12; ++c)
    if (!iswspace(*c) && *c != 0x3000) start += *c;
  return start;
}

// Whether the printed text holds the start. The glyph names read back give ideographic blanks
// (left out here) and, for a few characters, the font's compatibility ideographs (U+F900 to
// U+FAFF), which match any character.
bool Holds(const std::wstring& printed, const std::wstring& start) {
  std::wstring text;
  for (wchar_t c : printed)
    if (c != 0x3000 && !iswspace(c)) text += c;
  if (start.empty() || text.size() < start.size()) return false;
  for (size_t at = 0; at + start.size() <= text.size(); ++at) {
    size_t i = 0;
    while (i < start.size() && (text[at + i] == start[i] || (text[at + i] >= 0xF900 && text[at + i] <= 0xFAFF)))
      ++i;
    if (i == start.size()) return true;
  }
  return false;
}

BookList* g_list = nullptr;
void CALLBACK CloseFromTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (g_list) g_list->CloseWindowAction();
}

TEST(PrintEndToEnd, ATypedRangePrintsThosePagesIntoTheFile) {
  ASSERT_TRUE(RegisterProgramModules({L"ZQDataVesp.dll", L"ZQTxtVesp.dll", L"ZQFrameVesp.dll"}));
  const std::wstring printed = TestFolder() + L"\\print-e2e.ps";
  DeleteFileW(printed.c_str());
  {
    // Defines the port printer and points its port at the file.
    HDC probe = CreatePortPrinterDC(printed);
    ASSERT_NE(nullptr, probe) << "no file printer here";
    DeleteDC(probe);
  }
  CTestSettingBiz settings;
  SetBookViewMaker(MakeShownView);
  zvtextgen::Options o;
  o.seed = 11;
  o.chapters = 6;
  o.targetBytes = 60000;
  o.sizeUnit = zvtextgen::SizeUnit::Utf8;
  const std::wstring text = zvtextgen::Generate(o).text;
  const std::wstring path = WriteTestFile(L"print-e2e.txt", "\xEF\xBB\xBF" + zvtextgen::ToUtf8(text));
  BookList list;
  ASSERT_NE(nullptr, CPrintDlg::Instance());
  int result = 0;
  BookBiz* book = list.OpenBook(path.c_str(), &result);
  ASSERT_NE(nullptr, book);
  RECT client = {};
  GetClientRect(g_lastView->ViewWindow(), &client);
  book->GetFrame()->SetViewRect(client);
  ASSERT_TRUE(PumpUntil([&] { return g_lastView->statisticsMs >= 0; }));
  // Only the single-page view prints.
  book->TogglePageMode();
  ASSERT_TRUE(PumpUntil([&] { return book->GetPageCount() > 6 && book->GetCurrentPage() > 0; }));
  const std::wstring starts[] = {PageStart(book, 2), PageStart(book, 3), PageStart(book, 4),
                                 PageStart(book, 5)};
  for (const std::wstring& s : starts) ASSERT_FALSE(s.empty());
  book->GotoPage(1);

  g_book = book;
  CPrintDlg::SetDocumentMaker(&MakeBookDocument);
  CPrintDlg* dialog = CPrintDlg::Instance();
  dialog->Reset();
  HWND window = dialog->CreateFromXml(CPrintDlg::kLayout, nullptr);
  ASSERT_NE(nullptr, window);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  auto* combo = dynamic_cast<CBkCombobox*>(dialog->FindChildById(kPrintPrinter));
  ASSERT_NE(nullptr, combo);
  CBkList* printers = combo->GetList();
  int row = -1;
  for (int i = 0; i < printers->GetRowCount(); ++i) {
    const wchar_t* name = printers->GetItemText(i, 0, 0);
    if (name && PortPrinterName() == name) row = i;
  }
  ASSERT_GE(row, 0);
  combo->SetCurSel(row);
  EXPECT_EQ(PortPrinterName(), dialog->PrinterName());
  // The engine's preview comes back on this thread through the book's notifier.
  ASSERT_TRUE(PumpUntil([&] { return dialog->PreviewBitmap() != nullptr; }));
  EXPECT_EQ(200u, dialog->PreviewBitmap()->GetWidth());
  settingstest::Capture(window).Save(settingstest::TestFolder() + L"\\print-dialog-book.bmp");

  auto* kinds = dynamic_cast<CBkRadioBox*>(dialog->FindChildById(kPrintRangeKind));
  kinds->Radiobox()->SetCheck(kRangeTyped);
  dialog->OnRangeKind(kRangeTyped);
  dialog->FindChildById(kPrintRangeEdit)->SetText(L"2,4-5");
  ASSERT_TRUE(dialog->DoPrint());
  EXPECT_EQ(kPrintResultPrinted, dialog->EndResult());
  DestroyWindow(window);

  PostScriptSummary ps;
  EXPECT_TRUE(PumpUntil([&] { return (ps = ReadPostScript(printed)).pages == 3; }));
  ASSERT_EQ(3, ps.pages);
  EXPECT_TRUE(ps.isPostScript);
  EXPECT_TRUE(Holds(ps.pageText[0], starts[0]));
  EXPECT_TRUE(Holds(ps.pageText[1], starts[2]));
  EXPECT_TRUE(Holds(ps.pageText[2], starts[3]));
  for (const std::wstring& page : ps.pageText) EXPECT_FALSE(Holds(page, starts[1]));

  // Through the main window's close while the dialog runs on the current tab's book: the
  // dialog ends as cancelled, then the close-button action runs.
  struct Owner : IBookListOwner {
    BookBiz* book = nullptr;
    int closes = 0;
    BookBiz* CurrentBook() override { return book; }
    void RunCloseButtonAction() override { ++closes; }
  } owner;
  owner.book = book;
  list.SetOwner(&owner);
  CPrintDlg::SetDocumentMaker(nullptr);
  g_list = &list;
  SetTimer(nullptr, 0, 300, &CloseFromTimer);
  EXPECT_EQ(kPrintResultCancelled, dialog->Run(nullptr));
  EXPECT_EQ(1, owner.closes);
  EXPECT_FALSE(dialog->IsRunning());
  list.SetOwner(nullptr);
  g_list = nullptr;

  g_book = nullptr;
  list.CloseAll();
  SetBookViewMaker(nullptr);
  DeleteFileW(path.c_str());
}

}  // namespace
