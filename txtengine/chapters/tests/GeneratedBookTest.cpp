/*
 * Runs extraction over whole generated books and compares the result with the headings the
 * generator reports. Corpus prepares one set of options per numbering style or layout, and
 * Expected selects the kinds of heading that should come back. Offsets and titles must then match
 * exactly, and no decoy line may appear among them. The second test checks the generator itself:
 * repeatable output, byte sizes and the spelling of numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "txtchapters/ChapterExtractor.h"
#include "zvtextgen/NovelText.h"

namespace {

using zvtextgen::HeadingForm;
using zvtextgen::HeadingKind;
using zvtextgen::NumberStyle;

struct BookCase {
    const char* name;
    zvtextgen::Options options;
};

// The size grows with the chapter count: 40 chapters ask for 40 * 3000 + 2000 = 122000 bytes. The
// ull suffix makes the product 64 bits wide.
zvtextgen::Options Small(uint32_t chapters, uint32_t seed) {
    zvtextgen::Options o;
    o.seed = seed;
    o.chapters = chapters;
    o.targetBytes = chapters * 3000ull + 2000;
    return o;
}

std::vector<BookCase> Corpus() {
    std::vector<BookCase> books;
    auto add = [&](const char* name, zvtextgen::Options o) { books.push_back({name, o}); };

    zvtextgen::Options o = Small(40, 11);
    o.firstNumber = 195;  // 一百九十五 … 两百 … 两百零五 … 两百三十四
    o.numbers = NumberStyle::ChineseLiang;
    add("chinese numerals with 两 and 零", o);

    // Starting again from Small drops the settings of the previous book, so a case differs from
    // the defaults only in what it sets itself.
    o = Small(40, 12);
    o.firstNumber = 95;  // 九五 … 一〇〇 … 一三四
    o.numbers = NumberStyle::ZeroDigits;
    add("digit-by-digit numerals with 〇", o);

    o = Small(30, 13);
    o.numbers = NumberStyle::Capital;
    add("capital numerals", o);

    o = Small(40, 14);
    o.numbers = NumberStyle::Mixed;
    add("arabic, full-width and chinese numbers mixed", o);

    o = Small(32, 15);
    o.chaptersPerVolume = 8;
    // With 32 chapters in volumes of 8, the same chapter numbers come back in later volumes, so
    // equal keys far apart must still give separate headings.
    o.restartInVolume = true;
    add("volumes with chapters numbered from one", o);

    o = Small(40, 16);
    o.chaptersPerVolume = 10;
    o.numbers = NumberStyle::Arabic;
    add("volumes with chapters numbered through", o);

    o = Small(40, 17);
    o.form = HeadingForm::Hui;
    add("第N回", o);

    o = Small(40, 18);
    o.form = HeadingForm::Numbered;
    o.numbers = NumberStyle::Arabic;
    add("numbered lines", o);

    o = Small(40, 19);
    // Ten of the 40 chapters take the unread form, which leaves enough others for the minimum of
    // more than 20 checked below.
    o.oddFormFirst = 15;
    o.oddFormCount = 10;
    add("a run of headings in a form not read", o);

    o = zvtextgen::Options();
    o.seed = 20;
    o.targetBytes = 2 * 1024 * 1024;  // about 60 chapters at the usual density
    o.chaptersPerVolume = 20;
    add("two mebibytes in volumes", o);
    return books;
}

// Preface, chapters and afterword are found; volume lines between many chapters stand alone
// (nothing within a few candidates continues their keys), and the unread form is not found.
bool Expected(HeadingKind kind) {
    return kind == HeadingKind::Preface || kind == HeadingKind::Chapter || kind == HeadingKind::Afterword;
}

TEST(GeneratedBooks, TableOfContentsMatchesTheHeadingsWritten) {
    for (const BookCase& book : Corpus()) {
        SCOPED_TRACE(book.name);
        const zvtextgen::Book b = zvtextgen::Generate(book.options);
        // The limit is checked in the encoding that the options measure by, since one text has
        // different sizes in GBK and UTF-8.
        ASSERT_LE(book.options.sizeUnit == zvtextgen::SizeUnit::Gbk ? b.gbkBytes : b.utf8Bytes,
                  book.options.targetBytes);
        // Without decoys the last loop of this test would pass without checking anything.
        ASSERT_FALSE(b.decoyLines.empty());

        std::vector<uint32_t> expectedOffsets;
        std::vector<std::wstring> expectedTitles;
        for (const zvtextgen::Heading& h : b.headings) {
            if (!Expected(h.kind)) continue;
            expectedOffsets.push_back(h.offset);
            expectedTitles.push_back(h.title);
        }
        // Two empty lists would compare equal, so a book must bring a fair number of expected
        // headings before the comparison means anything.
        ASSERT_GT(expectedOffsets.size(), 20u);

        std::vector<uint32_t> offsets;
        std::vector<std::wstring> titles;
        ASSERT_TRUE(CChapterExtractor().Extract(b.text.data(), b.text.size(), offsets, titles));
        EXPECT_EQ(expectedOffsets, offsets);
        EXPECT_EQ(expectedTitles, titles);
        for (uint32_t decoy : b.decoyLines) {
            // binary_search needs the offsets in ascending order, which is the order of the lines
            // in the text.
            EXPECT_FALSE(std::binary_search(offsets.begin(), offsets.end(), decoy)) << decoy;
        }
    }
}

TEST(GeneratedBooks, GeneratorIsDeterministicAndKeepsToItsSize) {
    zvtextgen::Options o = Small(12, 5);
    const zvtextgen::Book a = zvtextgen::Generate(o);
    const zvtextgen::Book b = zvtextgen::Generate(o);
    EXPECT_EQ(a.text, b.text);
    o.seed = 6;
    EXPECT_NE(a.text, zvtextgen::Generate(o).text);

    EXPECT_EQ(zvtextgen::GbkSize(a.text), a.gbkBytes);
    EXPECT_EQ(zvtextgen::Utf8Size(a.text), a.utf8Bytes);
    // The target is 12 * 3000 + 2000 = 38000 bytes, so the book must reach at least 37937.
    EXPECT_GT(a.gbkBytes, o.targetBytes - 64);
    // The computed size is checked against the length of a real conversion, here and for GBK
    // below.
    EXPECT_EQ(a.utf8Bytes, zvtextgen::ToUtf8(a.text).size());
    std::string gbk;
    ASSERT_TRUE(zvtextgen::ToGbk(a.text, gbk));
    EXPECT_EQ(a.gbkBytes, gbk.size());

    // The same target now limits the UTF-8 size, and the book must again end within 64 bytes of
    // it.
    o.sizeUnit = zvtextgen::SizeUnit::Utf8;
    const zvtextgen::Book u = zvtextgen::Generate(o);
    EXPECT_LE(u.utf8Bytes, o.targetBytes);
    EXPECT_GT(u.utf8Bytes, o.targetBytes - 64);

    const struct {
        uint32_t n;
        NumberStyle style;
        const wchar_t* text;
    } numbers[] = {
        {10, NumberStyle::Chinese, L"十"},          {12, NumberStyle::Chinese, L"十二"},
        {105, NumberStyle::Chinese, L"一百零五"},   {110, NumberStyle::Chinese, L"一百一十"},
        {1010, NumberStyle::Chinese, L"一千零一十"}, {2203, NumberStyle::ChineseLiang, L"两千两百零三"},
        {105, NumberStyle::ZeroDigits, L"一〇五"},  {105, NumberStyle::Capital, L"壹佰零伍"},
        {12, NumberStyle::Capital, L"壹拾贰"},      {305, NumberStyle::Arabic, L"305"},
        {305, NumberStyle::FullWidth, L"３０５"},
    };
    // The table covers skipped places, where one 零 stands for the gap: 105 is 一百零五, while digit by
    // digit it becomes 一〇五.
    for (const auto& n : numbers) EXPECT_EQ(n.text, zvtextgen::FormatNumber(n.n, n.style));
}

}  // namespace
