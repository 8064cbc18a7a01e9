#include "app/BookBiz.h"

#include "app/BookList.h"

namespace {
BookViewMaker s_viewMaker = nullptr;
}  // namespace

void SetBookViewMaker(BookViewMaker maker) { s_viewMaker = maker; }
BookViewMaker GetBookViewMaker() { return s_viewMaker; }

const int BookBiz::kZoomValues[8] = {75, 100, 125, 150, 175, 200, 250, 300};

BookBiz::BookBiz(BookList* list) : m_list(list) {
  ImageRoot::SetAutoDelete(false);
  NotifierRoot::SetAutoDelete(false);
}
BookBiz::~BookBiz() {}

void BookBiz::Init(HWND mainWindow) { m_mainWindow = mainWindow; }
int BookBiz::Open(const wchar_t*) { return m_openResult = ZQ_OPEN_FAILED; }
void BookBiz::Uninit() { m_mainWindow = nullptr; }
CWString BookBiz::GetTitle() const { return CWString(); }
int BookBiz::GetDocumentKind() const { return kDocumentOther; }
int BookBiz::GetPageMode() { return -1; }
int BookBiz::GetCurrentPage() { return 0; }
int BookBiz::GetPageCount() { return 0; }
bool BookBiz::CanTurn(bool) { return false; }
bool BookBiz::CanScrollFurther(bool) { return false; }
bool BookBiz::IsAtZoomLimit(bool) { return false; }
bool BookBiz::GetZoomList(std::vector<int>* out) {
  if (out) out->assign(kZoomValues, kZoomValues + 8);
  return true;
}
int BookBiz::ComputeFitZoom() { return 0; }
int BookBiz::NextZoom(int current, bool) { return current; }
int BookBiz::GetSelectionKind() { return 0; }
int BookBiz::GetReadingColour() { return 1; }
bool BookBiz::IsFullScreen() { return false; }
int BookBiz::FirstPage() { return 0; }
int BookBiz::LastPage() { return 0; }
int BookBiz::PrevPage() { return 0; }
int BookBiz::NextPage() { return 0; }
int BookBiz::ScrollLines(int) { return 0; }
int BookBiz::GotoPage(int) { return 0; }
int BookBiz::ScrollPageUp() { return 0; }
int BookBiz::ScrollPageDown() { return 0; }
int BookBiz::ScrollLeft() { return 0; }
int BookBiz::ScrollRight() { return 0; }
void BookBiz::TogglePageMode() {}
void BookBiz::SetFitType(int) {}
void BookBiz::ZoomStep(int, int, int) {}
void BookBiz::SetZoom(int) {}
void BookBiz::SetReadingColour(int) {}
void BookBiz::ApplyDocumentSettings() {}
void BookBiz::ApplyColours() {}
void BookBiz::ApplyDisplayOptions() {}
bool BookBiz::CopySelectedText() { return false; }
bool BookBiz::CopySelectedImage() { return false; }
bool BookBiz::SaveSelectedImage(const wchar_t*) { return false; }
bool BookBiz::SaveText(const wchar_t*) { return false; }
void BookBiz::ShowPrint() {}
HRESULT BookBiz::Print(HDC, int, const ZQPageRange*, int) { return E_FAIL; }
void BookBiz::ShowNavigationPage(int) {}
void BookBiz::OnChapterTimer() {}
void BookBiz::UpdateZoomControls(int, bool) {}
HRESULT BookBiz::GetBackgroundImage(int, int, RECT, HBITMAP*) { return E_FAIL; }
HRESULT BookBiz::OnExtentChanged(int, int) { return S_OK; }
HRESULT BookBiz::OnScrollPosChanged(int, int) { return S_OK; }
HRESULT BookBiz::OnPageChanged() { return S_OK; }
HRESULT BookBiz::OnChapterChanged(IZQDocumentCategory*) { return S_OK; }
HRESULT BookBiz::OnContextMenu() { return S_OK; }
HRESULT BookBiz::OnThumbnailReady(int) { return S_OK; }
HRESULT BookBiz::OnBookmarksChanged() { return S_OK; }
HRESULT BookBiz::OnPasswordRequest(IZVString*) { return E_FAIL; }
HRESULT BookBiz::OnSearchResult(int, int) { return S_OK; }
HRESULT BookBiz::OnPageShown(int) { return S_OK; }
HRESULT BookBiz::OnError(int, int, int) { return S_OK; }
HRESULT BookBiz::OnPrintPreviewReady(HBITMAP preview, int) {
  if (preview) DeleteObject(preview);
  return S_OK;
}
HRESULT BookBiz::OnOpenStatistics(int, int) { return S_OK; }
