// The PDF engine behind the frame, as the reader reaches it: the frame finds the engine by
// the file's category, and a bookmark's position brings the reader back to the same place
// after the book is closed and opened again.
#include <gtest/gtest.h>

#include <string>

#include "IZQFrame.h"
#include "PdfTestSupport.h"
#include "ZQPosition.h"
#include "ZVString.h"
#include "zvtests/ProgramModules.h"

namespace {

class PdfFrame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(RegisterProgramModules({L"ZQDataVesp.dll", L"ZQPdfVesp.dll", L"ZQFrameVesp.dll"}));
  }
  HRESULT Open(const std::wstring& path, const wchar_t* position = nullptr) {
    frame.Release();
    EXPECT_EQ(S_OK, frame.CreateInstance(1018));
    CZVString name;
    name->SetString(path.c_str());
    CZQOpenRecord record;
    record.notifier = notifier.Notifier();
    record.parent = host.Get();
    if (position) {
      record.position.CreateInstance(3);
      record.position->SetString(position);
    }
    ZQOpenParams params = record.Record();
    HRESULT hr = frame->Open(name.p, &params);
    ZQReleaseOpenParamsRefs(params);
    return hr;
  }
  void Close() {
    frame->SetFrameNotifier(nullptr);
    frame->Close();
    frame.Release();
  }

  HostWindow host;
  FakeBookBiz notifier;
  CZVPtr<IZQFrame> frame;
};

TEST_F(PdfFrame, TheFrameOpensAPdfThroughTheEngineOfItsCategory) {
  ASSERT_EQ(S_OK, Open(Fixture(L"pages.pdf")));
  int count = 0;
  frame->GetPageCount(&count);
  EXPECT_EQ(12, count);
  Close();
  // Garbage named .pdf: no engine of the category takes it.
  EXPECT_EQ(static_cast<HRESULT>(0x88000009), Open(Fixture(L"garbage.pdf")));
  frame->Close();
}

TEST_F(PdfFrame, BookmarkPositionsSurviveAReopen) {
  ASSERT_EQ(S_OK, Open(Fixture(L"pages.pdf")));
  frame->RemoveAllBookmarks();
  frame->SetZoom(100, nullptr);
  frame->GotoPosition(ZQPosition{5, 0, 0, 0});
  frame->ScrollBy(-3);
  CZVString where;
  ASSERT_EQ(S_OK, frame->GetPositionString(where.p, nullptr));
  const std::wstring saved = where->GetString();
  ASSERT_EQ(S_OK, frame->AddBookmark(0, L"five", saved.c_str()));
  frame->FirstPage();
  Close();

  ASSERT_EQ(S_OK, Open(Fixture(L"pages.pdf")));
  CZVPtr<IZVList> marks;
  ASSERT_EQ(S_OK, frame->GetBookmarkList(marks.Receive()));
  ASSERT_EQ(1u, marks->GetCount());
  CZVPtr<IZVInterface> item;
  marks->GetAt(0, item.Receive());
  CZVPtr<IZQDocumentBookmark> mark;
  mark.QueryFrom(item.p);
  ASSERT_TRUE(mark);
  frame->SetZoom(100, nullptr);
  frame->GotoPositionString(mark->GetPosition());
  ZQPosition pos = {};
  frame->GetPosition(&pos);
  EXPECT_EQ(5, pos.page);
  where->SetString(L"");
  frame->GetPositionString(where.p, nullptr);
  EXPECT_EQ(saved, std::wstring(where->GetString()));
  frame->RemoveAllBookmarks();
  Close();
}

}  // namespace
