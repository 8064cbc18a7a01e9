// The sample book the reader ships: its chapter list must be the twelve months it is written in.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "txtchapters/ChapterExtractor.h"

namespace {

// Gives an empty string for a missing file and for bytes that are not UTF-8, since the strict
// sizing call then returns 0; the size check in the test catches both.
std::wstring ReadUtf8File(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                              static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0)
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], n);
  return text;
}

TEST(SampleBook, ItsChapterListIsTheTwelveMonths) {
  std::wstring text = ReadUtf8File(ZV_SAMPLE_BOOK);
  ASSERT_GT(text.size(), 50000u) << "the sample book is missing or not UTF-8";
  std::vector<uint32_t> offsets;
  std::vector<std::wstring> titles;
  ASSERT_TRUE(CChapterExtractor().Extract(text.data(), text.size(), offsets, titles));
  const wchar_t* expected[] = {L"第一章", L"第二章", L"第三章", L"第四章", L"第五章", L"第六章",
                               L"第七章", L"第八章", L"第九章", L"第十章", L"第十一章",
                               L"第十二章"};
  // The loop indexes the expected array by title, so a wrong count has to stop the test here.
  ASSERT_EQ(12u, titles.size());
  for (size_t i = 0; i < titles.size(); ++i) {
    EXPECT_EQ(0u, titles[i].find(expected[i])) << i;
    // Offsets count wchar_t units of the text and must point at the heading's first character, not
    // at an indent before it.
    EXPECT_EQ(0, text.compare(offsets[i], wcslen(expected[i]), expected[i])) << i;
  }
}

}  // namespace
