/*
 * Checks the shared tables behind chapter extraction: how a run of numerals reads, which class a
 * character has, and which prefixes and units go together. Each test reaches the tables through
 * CExtractData::Instance(), which has to hand out one and the same object, even when several
 * threads ask for it first.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <thread>
#include <vector>

#include "txtchapters/ExtractData.h"

namespace {

struct NumberCase {
    const wchar_t* run;
    int value;
};

// How a run of numerals or of digits reads; 0 means it does not read as a number.
const NumberCase kNumberCases[] = {
    {L"一", 1},          {L"十", 10},           {L"十二", 12},        {L"二十", 20},
    {L"二十三", 23},     {L"一百零五", 105},     {L"一百一十", 110},   {L"一千零一十", 1010},
    {L"两百零三", 203},  {L"廿一", 21},          {L"卅", 30},          {L"卌五", 45},
    {L"一二三", 123},    {L"一〇五", 105},       {L"一○一", 101},      {L"壹佰零伍", 105},
    {L"拾贰", 12},       {L"九千九百九十九", 9999}, {L"一万", 0},       {L"三亿", 0},
    {L"十万", 0},        {L"一二三四五", 0},      {L"零", 0},           {L"〇", 0},
    {L"五千五千", 0},    {L"12", 12},            {L"０７", 7},         {L"1２3", 123},
    {L"9999", 9999},     {L"10000", 0},          {L"0", 0},
    {L"123456789012345678901234567890", 0},
    {L"一二三四五六七八九一二三四五六七八九一二三四五六七八九", 0},
};

TEST(NumberReading, ReadsRunsAsBooksWriteThem) {
    const CExtractData& data = CExtractData::Instance();
    for (const NumberCase& c : kNumberCases) {
        // ReadNumber takes a length, not a terminator, so the run is measured here. One result can
        // come from two ways of writing: 一百零五 by place value and 一〇五 digit by digit both give 105.
        // Since 0 also means unreadable, the largest value in the table is 9999, and 10000 gives
        // 0.
        EXPECT_EQ(c.value, data.ReadNumber(c.run, std::wcslen(c.run))) << "run: " << testing::PrintToString(std::wstring(c.run));
    }
}

TEST(ExtractTables, FirstUseFromManyThreadsBuildsOneInstance) {
    // Each test runs in a process of its own, so this is the first use in this process.
    std::vector<const CExtractData*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        // Each thread writes only its own slot of a vector that is already full size, so no lock
        // is needed; the joins below come before the first read.
        threads.emplace_back([&seen, i] { seen[i] = &CExtractData::Instance(); });
    }
    for (std::thread& t : threads) t.join();
    for (const CExtractData* data : seen) {
        // Stops at the first differing pointer, before it is used.
        ASSERT_EQ(seen[0], data);
        EXPECT_EQ(kClassUnit, data->CharClass(L'章'));
        EXPECT_EQ(105, data->ReadNumber(L"一百零五", 4));
    }
}

TEST(ExtractTables, ClassesWithLaterListsWinning) {
    const CExtractData& data = CExtractData::Instance();
    const struct {
        wchar_t ch;
        int cls;
    } cases[] = {
        {L'零', kClassNumeral}, {L'○', kClassNumeral}, {L'卌', kClassNumeral}, {L'7', kClassDigit},
        {L'９', kClassDigit},   {L' ', kClassBlank},   {L'\t', kClassBlank},   {L'\u3000', kClassBlank},
        {L'第', kClassPrefix},  {L'.', kClassPrefix},  {L'（', kClassPrefix},  {L'章', kClassUnit},
        {L'卷', kClassUnit},    {L'、', kClassUnit},   {L')', kClassUnit},     {L'话', kClassOther},
        {L'\r', kClassOther},
    };
    // The code is printed as a number because a blank would not show in the message: U+3000
    // appears as 12288.
    for (const auto& c : cases) EXPECT_EQ(c.cls, data.CharClass(c.ch)) << static_cast<int>(c.ch);
    // 章 and 卷 stand in both lists: they stay prefixes by index while classed as units.
    EXPECT_EQ(2, data.PrefixIndex(L'章'));
    EXPECT_EQ(1, data.PrefixIndex(L'卷'));
    // A base leaves room for the number added to it: 12 with 章 gives 100012.
    EXPECT_EQ(100000, data.UnitBase(L'章'));
    EXPECT_EQ(700000, data.UnitBase(L'卷'));
    EXPECT_EQ(1100000, data.UnitBase(L')'));
    EXPECT_EQ(0, data.UnitLevel(L'讲'));
    EXPECT_EQ(1, data.UnitLevel(L'集'));
    EXPECT_EQ(2, data.UnitLevel(L'卷'));
    EXPECT_EQ(CExtractData::kNoLevel, data.UnitLevel(L'、'));
    // Fits takes the indexes of a prefix and a unit, not characters. Brackets must match in width
    // as well: （ does not fit the half-width ).
    EXPECT_TRUE(data.Fits(data.PrefixIndex(L'.'), data.UnitIndex(L'、')));
    EXPECT_FALSE(data.Fits(data.PrefixIndex(L'第'), data.UnitIndex(L'】')));
    EXPECT_FALSE(data.Fits(data.PrefixIndex(L'【'), data.UnitIndex(L'章')));
    EXPECT_FALSE(data.Fits(data.PrefixIndex(L'（'), data.UnitIndex(L')')));
    EXPECT_TRUE(data.IsMeasureWord(L'局'));
    EXPECT_FALSE(data.IsMeasureWord(L'步'));
    EXPECT_EQ(&CExtractData::Instance(), &data);
}

}  // namespace
