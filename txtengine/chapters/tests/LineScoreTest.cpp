/*
 * Runs single lines through one CLineScorer and checks the strength, the keys and the yes or no it
 * gives for each. Both tests take the same two steps: Score fills a fresh LineScore, then
 * IsCandidate judges the same line with that score. The first test walks a table of headings and
 * near misses, the second pads two headings to find the length at which they stop passing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LineScorer.h"

namespace {

// The strength is compared for every row, the keys only for candidates. Empty keys on a rejected
// row therefore say nothing about what the scorer collected: 1.2.3.4.5 expects strength 5 and
// lists none.
struct LineCase {
    std::wstring line;
    bool candidate;
    int strength;
    std::vector<int32_t> keys;
};

// Key = value + the unit's base (章 100000 … 卷 700000, 、 800000, 】 900000, ） 1000000,
// ) 1100000) + 2000000 after 第.
const LineCase kLineCases[] = {
    {L"第一章", true, 10000, {2100001}},
    {L"  第十二章  风起云涌", true, 10000, {2100012}},
    {L"第一章终", false, 0, {}},
    {L"第一章 终", true, 10000, {2100001}},
    {L"第十二回 宴桃园", true, 10000, {2300012}},
    {L"第12节", true, 10000, {2200012}},
    {L"第一卷 第二章", true, 20000, {2100002}},      // the lowest level wins
    {L"第三卷", true, 10000, {2700003}},
    {L"卷三", true, 1, {3}},                         // 卷 leads a number as a prefix
    {L"（一）", true, 10000, {1000001}},
    {L"( 3 )", true, 10000, {1100003}},
    {L"【12】", true, 10000, {900012}},
    {L"（第一卷完）", false, 0, {}},
    {L"（一）（二）", true, 20000, {}},               // wrapped, more than a number inside
    {L"一、总论", true, 1, {800001}},
    {L"1 初入江湖", true, 10000, {1}},
    {L"\u3000\u300012 初入江湖", true, 10000, {12}},
    {L"1.2", true, 2, {1, 2}},
    {L"1.2.3.4", true, 4, {1, 2, 3, 4}},
    {L"1.2.3.4.5", false, 5, {}},                    // too many number runs for a weak line
    {L"三天", false, 0, {}},
    {L"五人", false, 0, {}},
    {L"三天后他走了", false, 0, {}},
    {L"下一章", false, 0, {}},
    {L"上一回", false, 0, {}},
    {L"一回", false, 0, {}},
    {L"这一章", true, 1, {100001}},                  // weak: a unit without prefix
    {L"注1", false, 0, {}},
    {L"注 1", false, 0, {}},
    {L"第三个", false, 0, {}},
    {L"第一回合", false, 0, {}},
    {L"第一集团军", false, 0, {}},
    {L"第十二话", false, 0, {}},
    {L"第 3 名", true, 1, {2000003}},
    {L"一万", false, 0, {}},
    {L"第一万章", false, 0, {}},
    {L"PS 1", false, 1, {}},
    {L"  ps：第1章", false, 10000, {}},
    {L"【前言】", false, 0, {}},
    // Other characters against non-blank characters plus blank runs: at most 83/100 ...
    {L"卷三风起云涌山门试炼归", true, 1, {3}},
    {L"卷三风起云涌山门试炼归途", false, 1, {}},
    // ... and at least 13/100, divided by 2 from 100 and by 3 from 1000 on.
    {L"卷三 ..x", true, 1, {3}},
    {L"卷三 ......x", false, 1, {}},
    {L"卷三百 ......x", true, 1, {300}},
};

TEST(LineScore, ReadsHeadingNumbersOfOneLine) {
    const ChapterExtractParams params;
    CLineScorer scorer(CExtractData::Instance(), params);
    for (const LineCase& c : kLineCases) {
        LineScore score;
        scorer.Score(c.line.data(), static_cast<int>(c.line.size()), score);
        // A strength of 0 rejects the line without asking IsCandidate. Strength alone does not
        // decide: the ps row scores 10000 and is still rejected.
        const bool candidate =
            score.strength > 0 && scorer.IsCandidate(c.line.data(), static_cast<int>(c.line.size()), score);
        // The checks below do not stop the loop, so the trace is what tells which row failed.
        SCOPED_TRACE(testing::PrintToString(c.line));
        EXPECT_EQ(c.candidate, candidate);
        EXPECT_EQ(c.strength, score.strength);
        if (c.candidate) {
            EXPECT_EQ(c.keys, score.keys);
        }
    }
}

TEST(LineScore, LineLengthLimitsWeakAndStrongCandidates) {
    const ChapterExtractParams params;
    CLineScorer scorer(CExtractData::Instance(), params);
    auto isCandidate = [&](const std::wstring& line) {
        LineScore score;
        scorer.Score(line.data(), static_cast<int>(line.size()), score);
        return score.strength > 0 && scorer.IsCandidate(line.data(), static_cast<int>(line.size()), score);
    };
    const std::wstring strong = L"第一章 ";
    const std::wstring weak = L"卷三";
    // The strong heading is 4 characters with its blank, so 90 x make 94, the longest that passes;
    // one more fails. The weak one is filled with blanks, because other characters would fail it
    // by their share long before 64: 10 in 12 is already over 83/100.
    EXPECT_TRUE(isCandidate(strong + std::wstring(94 - strong.size(), L'x')));
    EXPECT_FALSE(isCandidate(strong + std::wstring(95 - strong.size(), L'x')));
    EXPECT_TRUE(isCandidate(weak + std::wstring(64 - weak.size(), L' ')));
    EXPECT_FALSE(isCandidate(weak + std::wstring(65 - weak.size(), L' ')));
}

}  // namespace
