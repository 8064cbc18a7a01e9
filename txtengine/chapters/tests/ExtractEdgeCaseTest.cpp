/*
 * Checks chapter extraction on small texts built in memory. TextBuilder appends lines and, for
 * those added through Heading, notes the start offset and the expected title. ExpectHeadings then
 * extracts from that text and compares both lists exactly, so a missing heading fails a test just
 * as a surplus one does. Lines added through Line, Body or Raw are therefore expected not to come
 * back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "txtchapters/ChapterExtractor.h"

namespace {

// Builds a text line by line and remembers which lines should come back as headings.
class TextBuilder {
public:
    TextBuilder& Line(const std::wstring& line) {
        m_text += line;
        m_text += m_break;
        return *this;
    }
    // A line that the detector is expected to return (title = the line without outer blanks).
    TextBuilder& Heading(const std::wstring& line, const std::wstring& title = std::wstring()) {
        // The offset must be taken before the line is appended. It marks the start of the line
        // including leading blanks, even where the expected title is trimmed.
        m_offsets.push_back(static_cast<uint32_t>(m_text.size()));
        m_titles.push_back(title.empty() ? line : title);
        return Line(line);
    }
    // Filler lines with no number and no heading word, exactly chars characters with breaks.
    TextBuilder& Body(size_t chars) {
        static const wchar_t kFiller[] = L"风吹过山门夜色渐深灯火阑珊他缓缓走来";
        const size_t breakLength = m_break.size();
        // A request shorter than one break is raised to a single empty line, which also keeps the
        // subtraction below from wrapping.
        if (chars < breakLength) chars = breakLength;
        size_t k = 0;
        while (chars > 0) {
            // A full line is taken only if at least 5 characters remain after it, enough for the
            // longest break used here, which has 4. With CR LF, 57 gives lines of 50 + 2 and 3 +
            // 2, and 120 gives 52 + 52 + 16.
            size_t take = chars > 50 + breakLength + 4 ? 50 : chars - breakLength;
            std::wstring line;
            for (size_t i = 0; i < take; ++i) line += kFiller[k++ % (sizeof kFiller / sizeof(wchar_t) - 1)];
            Line(line);
            chars -= take + breakLength;
        }
        return *this;
    }
    // Adds no break, so a text can end in the middle of a line.
    TextBuilder& Raw(const std::wstring& s) {
        m_text += s;
        return *this;
    }
    // Applies to lines added from now on; call it first to give the whole text one kind of break.
    TextBuilder& Breaks(const std::wstring& lineBreak) {
        m_break = lineBreak;
        return *this;
    }

    const std::wstring& Text() const { return m_text; }
    const std::vector<uint32_t>& Offsets() const { return m_offsets; }
    const std::vector<std::wstring>& Titles() const { return m_titles; }

private:
    std::wstring m_text;
    std::wstring m_break = L"\r\n";
    std::vector<uint32_t> m_offsets;
    std::vector<std::wstring> m_titles;
};

struct Found {
    std::vector<uint32_t> offsets;
    std::vector<std::wstring> titles;
};

// The EXPECT checks record a failure and carry on, so the result is returned even when extraction
// fails.
Found Extract(const std::wstring& text, const ChapterExtractParams& params = ChapterExtractParams()) {
    Found found;
    EXPECT_TRUE(CChapterExtractor(params).Extract(text.data(), text.size(), found.offsets, found.titles));
    EXPECT_EQ(found.offsets.size(), found.titles.size());
    return found;
}

void ExpectHeadings(const TextBuilder& b, const ChapterExtractParams& params = ChapterExtractParams()) {
    const Found found = Extract(b.Text(), params);
    EXPECT_EQ(b.Offsets(), found.offsets);
    EXPECT_EQ(b.Titles(), found.titles);
}

// Five headings of one form, each followed by `gap` characters of body text (the fourth by
// `lastGap` when given).
TextBuilder FiveHeadings(const std::vector<std::wstring>& lines, size_t gap, bool expected,
                         size_t lastGap = 0) {
    TextBuilder b;
    b.Body(120);
    for (size_t i = 0; i < lines.size(); ++i) {
        // The text is the same either way; the flag only decides whether the lines are expected
        // back. The long gap goes after the fourth heading because text behind the fifth does not
        // add to the spread.
        expected ? b.Heading(lines[i]) : b.Line(lines[i]);
        b.Body(i == 3 && lastGap ? lastGap : gap);
    }
    return b;
}

const std::vector<std::wstring> kChapters = {L"第一章", L"第二章", L"第三章", L"第四章", L"第五章"};

// Five headings need 5 * 600 = 3000 characters. With a last gap of 745 the spread is 3 * 749 + 750
// + 3 = 3000 and the chain stays; with 744 it is 2999 and the whole chain is dropped.
TEST(ExtractChapters, ChainMustSpreadSixHundredCharactersPerHeading) {
    // Heading lines of 3 characters + CR LF: from the first heading's start to the end of the
    // last there are 3 * (5 + gap) + (5 + lastGap) + 3 characters.
    ExpectHeadings(FiveHeadings(kChapters, 744, true, 745));   // 3000
    ExpectHeadings(FiveHeadings(kChapters, 744, false));       // 2999
    ExpectHeadings(FiveHeadings(kChapters, 60, false));        // packed together
}

TEST(ExtractChapters, HeadingFormsThatChainOrNot) {
    const struct {
        std::vector<std::wstring> lines;
        bool found;
    } cases[] = {
        {{L"第一章 终", L"第二章 终", L"第三章 终", L"第四章 终", L"第五章 终"}, true},
        {{L"第一章终", L"第二章终", L"第三章终", L"第四章终", L"第五章终"}, false},
        {{L"（一）", L"（二）", L"（三）", L"（四）", L"（五）"}, true},
        {{L"( 1 )", L"( 2 )", L"( 3 )", L"( 4 )", L"( 5 )"}, true},
        {{L"（第一卷完）", L"（第二卷完）", L"（第三卷完）", L"（第四卷完）", L"（第五卷完）"}, false},
        {{L"1 风起", L"2 云涌", L"3 夜雨", L"4 惊雷", L"5 归途"}, true},
        {{L"PS 1", L"PS 2", L"PS 3", L"PS 4", L"PS 5"}, false},
        {{L"注1", L"注2", L"注3", L"注4", L"注5"}, false},
        {{L"三天", L"四天", L"五天", L"六天", L"七天"}, false},
        {{L"五人", L"六人", L"七人", L"八人", L"九人"}, false},
        {{L"下一章", L"下二章", L"下三章", L"下四章", L"下五章"}, false},
        {{L"第一回", L"第二回", L"第三回", L"第四回", L"第五回"}, true},
        {{L"第一卷", L"第二卷", L"第三卷", L"第四卷", L"第五卷"}, true},
        {{L"第一话", L"第二话", L"第三话", L"第四话", L"第五话"}, false},
        {{L"第１章", L"第2章", L"第三章", L"第肆章", L"第〇五章"}, true},  // one key, many spellings
    };
    // Four gaps of 900 already exceed the 3000 characters that five headings need, so the form of
    // the lines alone decides the outcome.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.lines[0]));
        ExpectHeadings(FiveHeadings(c.lines, 900, c.found));
    }
}

// The lines are padded to exactly 100 characters (3 of heading, 1 blank, 96 of filler), then to
// 94. Chapter lines are strong, so the limit tested is the one for strong lines, 30 above the weak
// one.
TEST(ExtractChapters, LongLinesAreNeverCandidates) {
    std::vector<std::wstring> lines;
    for (const std::wstring& h : kChapters) lines.push_back(h + L" " + std::wstring(100 - h.size() - 1, L'风'));
    ExpectHeadings(FiveHeadings(lines, 900, false));
    lines.clear();
    for (const std::wstring& h : kChapters) lines.push_back(h + L" " + std::wstring(94 - h.size() - 1, L'风'));
    ExpectHeadings(FiveHeadings(lines, 900, true));
}

TEST(ExtractChapters, SpecialHeadingsAreAlwaysReturned) {
    // Two special headings are far too few for a chain, which shows that they are returned without
    // one.
    TextBuilder alone;
    alone.Heading(L"【前言】").Body(200).Heading(L"  后 记", L"后 记").Body(50);
    ExpectHeadings(alone);

    TextBuilder mixed;
    mixed.Heading(L"序").Body(300);
    for (const std::wstring& h : kChapters) mixed.Heading(h).Body(900);
    mixed.Heading(L"后记").Body(100).Heading(L"## 自序 ##", L"## 自序 ##");
    ExpectHeadings(mixed);

    // Accepted and refused forms; at most 20 characters.
    const struct {
        std::wstring line;
        bool special;
    } cases[] = {
        {L"前言", true}, {L"前 言", true}, {L"《序言》", true}, {L"【序】", true}, {L"序 *", true},
        {L"引子", true}, {L"引言", true}, {L"后序", true}, {L"自序", true}, {L"[后记]", true},
        {L"前言" + std::wstring(18, L' '), true}, {L"前言" + std::wstring(19, L' '), false},
        {L"前言：", false}, {L"序章", false}, {L"（前言）", false}, {L"前", false}, {L"后来", false},
        {L"言前", false}, {L"引", false},
    };
    // Trailing blanks count towards the 20 characters: 前言 with 18 blanks just fits, and with 19 it
    // is refused. The expected title is nevertheless cut after the last character that is not a
    // blank.
    for (const auto& c : cases) {
        TextBuilder b;
        b.Body(100);
        c.special ? b.Heading(c.line, std::wstring(c.line.c_str(), c.line.find_last_not_of(L' ') + 1)) : b.Line(c.line);
        b.Body(100);
        SCOPED_TRACE(testing::PrintToString(c.line));
        ExpectHeadings(b);
    }
}

TEST(ExtractChapters, RepeatedHeadingsCountOnce) {
    // A second 第一章 less than 600 characters after the first is dropped; from 600 on it stays.
    for (size_t gap : {300u, 700u}) {
        // The second 第一章 starts 5 + gap characters after the first, 305 or 705, which puts the two
        // cases on either side of the limit.
        TextBuilder b;
        b.Body(100).Heading(L"第一章");
        b.Body(gap);
        gap >= 600 ? b.Heading(L"第一章") : b.Line(L"第一章");
        b.Body(900);
        // Starts at 1 because 第一章 has already been written.
        for (size_t i = 1; i < kChapters.size(); ++i) b.Heading(kChapters[i]).Body(900);
        SCOPED_TRACE(gap);
        ExpectHeadings(b);
    }
    // With no distance rule left, a heading written again right below itself still counts once;
    // 10 characters further down it is a heading of its own.
    ChapterExtractParams close;
    close[ChapterExtractParams::kMinCharsPerHeading] = 0;
    for (bool adjacent : {true, false}) {
        TextBuilder b;
        b.Body(100).Heading(L"第一章 风起");
        // Twelve characters are one filler line of 10 plus CR LF. In the adjacent case the first
        // of the two lines is the one that must be kept.
        if (!adjacent) b.Body(12);
        adjacent ? b.Line(L"第一章 风起") : b.Heading(L"第一章 风起");
        b.Body(900);
        for (size_t i = 1; i < kChapters.size(); ++i) b.Heading(kChapters[i]).Body(900);
        SCOPED_TRACE(adjacent);
        ExpectHeadings(b, close);
    }
}

TEST(ExtractChapters, NeighbouringChainsMerge) {
    // 第一章 … 第八章, then 第十章 and 第十一章: alone the last two are too few for a chain;
    // merged with the first they count.
    const wchar_t* numbers[] = {L"一", L"二", L"三", L"四", L"五", L"六", L"七", L"八", L"十", L"十一"};
    for (int merge : {1, 0}) {
        TextBuilder b;
        // 第九章 is left out, so the keys jump from 8 to 10 and the numbering splits into two chains.
        for (int i = 0; i < 10; ++i) {
            const std::wstring line = std::wstring(L"第") + numbers[i] + L"章";
            (merge || i < 8) ? b.Heading(line) : b.Line(line);
            // Both outcomes satisfy the distance rule: eight headings spread over 7 * 705 + 3 =
            // 4938 characters of the 4800 needed, and ten over 9 * 705 + 4 = 6349 of 6000.
            b.Body(700);
        }
        ChapterExtractParams params;
        params[ChapterExtractParams::kMergeChains] = merge;
        SCOPED_TRACE(merge);
        ExpectHeadings(b, params);
    }
}

// 第五章 would continue the chain but has no break behind it. The four chapters before it must still
// be found without its help.
TEST(ExtractChapters, TextAfterTheLastLineBreakIsNotExamined) {
    TextBuilder b;
    for (size_t i = 0; i < 4; ++i) b.Heading(kChapters[i]).Body(900);
    b.Raw(L"第五章");
    ExpectHeadings(b);
}

TEST(ExtractChapters, AnyLineBreakEndsALine) {
    for (const wchar_t* lineBreak : {L"\n", L"\r", L"\r\n\r\n"}) {
        TextBuilder b;
        b.Breaks(lineBreak).Heading(L"前言").Body(300);
        // The ideographic spaces are trimmed from the title, but the offset still points at the
        // leading one. The double CR LF puts an empty line after every line.
        for (const std::wstring& h : kChapters) b.Heading(L"\u3000" + h + L" 风起\u3000", h + L" 风起").Body(900);
        ExpectHeadings(b);
    }
}

TEST(ExtractChapters, EmptyAndMissingTexts) {
    // The vectors start with old content to show that a call replaces it, even for an empty text.
    std::vector<uint32_t> offsets{1, 2};
    std::vector<std::wstring> titles{L"x"};
    CChapterExtractor extractor;
    EXPECT_TRUE(extractor.Extract(L"", 0, offsets, titles));
    EXPECT_TRUE(offsets.empty());
    EXPECT_TRUE(titles.empty());
    EXPECT_TRUE(extractor.Extract(nullptr, 0, offsets, titles));
    // Refilled so that the failing call is also seen to clear its output. A null pointer is
    // accepted only together with length 0.
    offsets.push_back(3);
    EXPECT_FALSE(extractor.Extract(nullptr, 5, offsets, titles));
    EXPECT_TRUE(offsets.empty());
    // Lines of nothing but line breaks, blanks and control characters.
    const wchar_t oddChars[] = L"\r\n\r\n   \r\n\t\r\n\0\0\r\n\xFFFF\xD800\r\n";
    // The length comes from the array size because the text holds null characters, at which a
    // plain string constructor would stop.
    const std::wstring odd(oddChars, sizeof oddChars / sizeof(wchar_t) - 1);
    EXPECT_TRUE(extractor.Extract(odd.data(), odd.size(), offsets, titles));
    EXPECT_TRUE(offsets.empty());

    std::vector<ChapterHeading> headings{{5, L"old"}};
    const std::wstring text = L"【前言】\r\n";
    // ASSERT ends the test here, since the checks below index the first element.
    ASSERT_TRUE(ExtractChapterHeadings(text.data(), text.size(), headings));
    ASSERT_EQ(1u, headings.size());
    EXPECT_EQ(0u, headings[0].offset);
    EXPECT_EQ(L"【前言】", headings[0].title);
}

}  // namespace
