#include "app/PrintDlg.h"

#include <gdiplus.h>

const wchar_t kPrintRangeHint[] = L"请输入页码或页码范围, 例如:1，3，5-17";
const wchar_t kPrintRangeWarning[] = L"你输入的页码有误";
const wchar_t kPrintCopiesWarning[] = L"请输入1-999的数字";
const wchar_t kPrintInputError[] = L"输入错误";
const wchar_t kPrintNoPrinter[] = L"没有合适的打印设备";

namespace {
CPrintDlg* g_instance = nullptr;
CPrintDlg::DocumentMaker g_documentMaker = nullptr;
}  // namespace

CPrintDlg::CPrintDlg() {
  if (!g_instance) g_instance = this;
}
CPrintDlg::~CPrintDlg() {
  if (g_instance == this) g_instance = nullptr;
}
CPrintDlg* CPrintDlg::Instance() { return g_instance; }
void CPrintDlg::SetDocumentMaker(DocumentMaker maker) { g_documentMaker = maker; }
int CPrintDlg::Run(HWND) { return 0; }
void CPrintDlg::Reset() {}
void CPrintDlg::Cancel() {}
void CPrintDlg::OnPreviewReady(HBITMAP preview) {
  if (preview) DeleteObject(preview);
}
bool CPrintDlg::IsShowing() const { return false; }
int CPrintDlg::RegisterDropTarget() { return CBkDialog::RegisterDropTarget(); }
void CPrintDlg::OnAfterFinalMessage() {}
int CPrintDlg::OnNotify(const BkNotifyRecord*) { return 0; }
void CPrintDlg::OnCreate() {}
std::vector<std::wstring> CPrintDlg::EnumPrinterNames() { return {}; }
bool CPrintDlg::OpenSelectedPrinter() { return false; }
bool CPrintDlg::LoadDefaultDevMode() { return false; }
bool CPrintDlg::ApplyDevMode() { return false; }
bool CPrintDlg::ShowPrinterProperties() { return false; }
void CPrintDlg::OnRangeKind(int) {}
void CPrintDlg::OnRangeEditDone() {}
bool CPrintDlg::PreviewPage(int) { return false; }
bool CPrintDlg::RequestPreview(int, int, int) { return false; }
void CPrintDlg::BuildPreviewPages(bool, int, const CPageRangeList*) {}
void CPrintDlg::ShowPageCounter(int) {}
void CPrintDlg::ShowPaperSize(int, int, int) {}
void CPrintDlg::PreviewPrev() {}
void CPrintDlg::PreviewNext() {}
bool CPrintDlg::DoPrint() { return false; }
bool CPrintDlg::IsCurrentBookPdf() { return false; }
const DEVMODEW* CPrintDlg::DevMode() const { return nullptr; }
int CPrintDlg::CopiesValue() { return 0; }
int CPrintDlg::SliderPos() { return 0; }
IPrintDocument* CPrintDlg::Document() { return nullptr; }
int CPrintDlg::RadioIndex(int) { return 0; }
void CPrintDlg::SetTipText(int, const wchar_t*, bool) {}
void CPrintDlg::ResetSlider(int) {}
std::wstring CPrintDlg::RangeEditText() { return L""; }
void CPrintDlg::EndWith(int) {}
