/*
 * Lets the print dialog work on a book through IPrintDocument, either one fixed at creation or the
 * one in the current tab. Each method asks Book() afresh and, when it gives none, answers with an
 * empty result: false, 0 pages, an empty path, E_FAIL or no action.
 */
#include "IZQFrame.h"
#include "app/BookBiz.h"
#include "app/BookList.h"
#include "app/PrintDlg.h"
#include "kit/Gdi.h"

namespace {

// The book of the main window's current tab, looked up at every call: the tab can close while
// the dialog runs.
class CCurrentBookDocument : public IPrintDocument {
 public:
  explicit CCurrentBookDocument(BookBiz* book) : m_fixed(book) {}

  bool Available() override { return Book() != nullptr; }
  int GetPageCount() override {
    BookBiz* book = Book();
    return book ? book->GetPageCount() : 0;
  }
  int GetCurrentPage() override {
    BookBiz* book = Book();
    return book ? book->GetCurrentPage() : 0;
  }
  std::wstring GetPath() override {
    BookBiz* book = Book();
    return book ? std::wstring(static_cast<const wchar_t*>(book->GetPath())) : std::wstring();
  }
  HRESULT GetPrintPreview(int page, HDC dc, int width, int height, int kind) override {
    BookBiz* book = Book();
    IZQFrame* frame = book ? book->GetFrame() : nullptr;
    return frame ? frame->GetPrintPreview(page, dc, width, height, kind) : E_FAIL;
  }
  void CancelPrintPreview() override {
    BookBiz* book = Book();
    if (IZQFrame* frame = book ? book->GetFrame() : nullptr) frame->CancelPrintPreview();
  }
  HRESULT Print(HDC printer, int kind, const ZQPageRange* ranges, int count) override {
    BookBiz* book = Book();
    if (!book) {
      kit::CCreatedDC owned(printer);  // the DC goes to the job or here, never nowhere
      return E_FAIL;
    }
    return book->Print(printer, kind, ranges, count);
  }
  void ShowTip(const wchar_t* text) override {
    BookBiz* book = Book();
    if (IBookView* view = book ? book->GetView() : nullptr) view->ShowTip(text);
  }

 private:
  BookBiz* Book() {
    // A fixed book wins over the current tab; it is not owned, so it has to outlive this document.
    // Without one the way leads from the list over its owner to the current book, and a null at
    // either step means no book.
    if (m_fixed) return m_fixed;
    BookList* list = BookList::Instance();
    IBookListOwner* owner = list ? list->GetOwner() : nullptr;
    return owner ? owner->CurrentBook() : nullptr;
  }

  BookBiz* m_fixed;
};

}  // namespace

std::unique_ptr<IPrintDocument> MakeCurrentBookPrintDocument(BookBiz* book) {
  return std::unique_ptr<IPrintDocument>(new CCurrentBookDocument(book));
}
