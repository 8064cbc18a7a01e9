/*
 * Checks the linking of candidates into chains and the later work on those chains. The flow tests
 * make candidates from bare key lists and run Build, Solve and ExtractChains in that order. The
 * chain tests write HeadingChain values by hand and pass them to TrimChain or MergeChains, so they
 * do not depend on the flow. A chain of n members carries n - 1 labels, one per link, which hold
 * the key of the earlier member and the key step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HeadingChains.h"
#include "HeadingFlow.h"

namespace {

// A key step of 1 as it sits in a label: 5 + kStep1 describes a link from key 5 to key 6, and a
// plain 5 a link between equal keys.
const int32_t kStep1 = 1 << CHeadingFlow::kStepShift;

HeadingCandidates MakeCandidates(const std::vector<std::vector<int32_t>>& keys) {
    HeadingCandidates c;
    uint32_t start = 0;
    for (const auto& k : keys) {
        // The keys of all candidates share one flat vector, and an item stores its first index and
        // count. The size must be read before the insert below: for {1}, {101}, {2, 50}, {77, 102}
        // the first indices are 0, 1, 2 and 4.
        c.items.push_back(HeadingCandidate{start, 3, 1, 10000, static_cast<uint32_t>(c.keys.size()),
                                           static_cast<uint32_t>(k.size())});
        c.keys.insert(c.keys.end(), k.begin(), k.end());
        start += 1000;
    }
    return c;
}

// Solve works on the network that Build leaves behind, and ExtractChains reads the links that
// Solve has used.
std::vector<HeadingChain> ChainsOf(const HeadingCandidates& c, int window = 3, int step = 1) {
    CHeadingFlow flow;
    flow.Build(c, window, step);
    flow.Solve();
    return ExtractChains(flow);
}

TEST(HeadingFlow, FindsTheLongestLinkingAcrossRepeatsAndGaps) {
    // 0:5 1:5 2:6 — linking 0 straight to 2 would strand 1; the maximum flow keeps all three.
    auto chains = ChainsOf(MakeCandidates({{5}, {5}, {6}}));
    ASSERT_EQ(1u, chains.size());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), chains[0].members);
    EXPECT_EQ((std::vector<int32_t>{5, 5 + kStep1}), chains[0].labels);
}

// A link's label names the key that matched, so the extra keys 50 and 77 leave no trace. Members
// of one series are two candidates apart, inside the default window of 3.
TEST(HeadingFlow, KeepsInterleavedSeriesApartAndUsesAnyMatchingKey) {
    // Two series interleaved, the second candidate of each series known by two keys.
    auto chains = ChainsOf(MakeCandidates({{1}, {101}, {2, 50}, {77, 102}, {3}, {103}}));
    ASSERT_EQ(2u, chains.size());
    EXPECT_EQ((std::vector<int>{0, 2, 4}), chains[0].members);
    EXPECT_EQ((std::vector<int32_t>{1 + kStep1, 2 + kStep1}), chains[0].labels);
    EXPECT_EQ((std::vector<int>{1, 3, 5}), chains[1].members);
    EXPECT_EQ((std::vector<int32_t>{101 + kStep1, 102 + kStep1}), chains[1].labels);
}

TEST(HeadingFlow, LinksOnlyWithinTheWindowAndStep) {
    // 1 and 2 are four candidates apart: out of a window of 3, inside one of 4.
    const auto c = MakeCandidates({{1}, {40}, {60}, {80}, {2}});
    EXPECT_EQ(5u, ChainsOf(c, 3).size());
    auto wide = ChainsOf(c, 4);
    // Candidates 0 and 4 form one chain and the three between them stay alone, which makes four.
    ASSERT_EQ(4u, wide.size());
    EXPECT_EQ((std::vector<int>{0, 4}), wide[0].members);
    // A step of 2 needs a larger key step.
    EXPECT_EQ(2u, ChainsOf(MakeCandidates({{1}, {3}}), 3, 1).size());
    EXPECT_EQ(1u, ChainsOf(MakeCandidates({{1}, {3}}), 3, 2).size());
    // Keyless candidates and an empty list give singletons or nothing.
    EXPECT_EQ(3u, ChainsOf(MakeCandidates({{}, {}, {1}})).size());
    EXPECT_TRUE(ChainsOf(MakeCandidates({})).empty());
}

// In the first chain the labels jump from 12 to 100, so the last link goes together with the
// member it leads to. The second chain has its jump at the front and loses its first member
// instead.
TEST(HeadingChains, TrimmingCutsEndsWithLargeKeyChanges) {
    HeadingChain tail{{0, 1, 2, 3, 4}, {10, 11, 12, 100}, true};
    TrimChain(tail, 5);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), tail.members);
    EXPECT_EQ((std::vector<int32_t>{10, 11, 12}), tail.labels);

    HeadingChain head{{0, 1, 2, 3, 4}, {100 + kStep1, 10, 11, 12}, true};
    TrimChain(head, 5);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), head.members);
    EXPECT_EQ((std::vector<int32_t>{10, 11, 12}), head.labels);

    // A single member has no labels to compare and must come through unchanged.
    HeadingChain single{{7}, {}, true};
    TrimChain(single, 5);
    EXPECT_EQ((std::vector<int>{7}), single.members);

    // With only two labels the jump could be blamed on either end; the tail is the one cut.
    HeadingChain jumpy{{0, 1, 2}, {10, 50}, true};
    TrimChain(jumpy, 5);
    EXPECT_EQ((std::vector<int>{0, 1}), jumpy.members);
    EXPECT_EQ((std::vector<int32_t>{10}), jumpy.labels);
}

// Gives count members in a row and count - 1 labels with step 1. Series(0, 1, 6) has members 0 to
// 5 and label keys 1 to 5; the last member's own key, 6, appears in no label.
HeadingChain Series(int firstMember, int32_t firstKey, int count) {
    HeadingChain chain;
    for (int i = 0; i < count; ++i) chain.members.push_back(firstMember + i);
    for (int i = 0; i + 1 < count; ++i) chain.labels.push_back(firstKey + i + kStep1);
    return chain;
}

TEST(HeadingChains, MergesAChainWithOneThatContinuesItsKeys) {
    const ChapterExtractParams params;
    // The first chain has keys 1 … firstCount (its last label carries key firstCount - 1).
    struct Case {
        int firstCount;
        int32_t secondKey;
        int secondCount;
        int secondMember;
        bool merged;
    } cases[] = {
        {6, 8, 6, 10, true},   // last label 5, next first label 8: within key step + 2
        {6, 9, 6, 10, false},  // 4 apart
        {6, 4, 6, 10, false},  // going back
        {6, 8, 3, 10, false},  // 9 headings together, fewer than 10
        {7, 7, 3, 10, true},   // 10 together
        {6, 8, 6, 5, false},   // the second chain starts before the first one ends
    };
    for (const Case& c : cases) {
        std::vector<HeadingChain> chains{Series(0, 1, c.firstCount),
                                         Series(c.secondMember, c.secondKey, c.secondCount)};
        MergeChains(chains, params);
        SCOPED_TRACE(testing::Message() << c.firstCount << "/" << c.secondKey << "/" << c.secondCount);
        // A chain that was merged into an earlier one stays in the vector and is only marked as
        // not kept, so the indices remain valid.
        EXPECT_EQ(c.merged, !chains[1].kept);
        if (!c.merged) {
            EXPECT_EQ(static_cast<size_t>(c.firstCount), chains[0].members.size());
            continue;
        }
        HeadingChain expected = Series(0, 1, c.firstCount);
        const HeadingChain second = Series(c.secondMember, c.secondKey, c.secondCount);
        // The link that joins the two chains gets the mean of the labels beside it. For keys 5 and
        // 8 that is 6 + kStep1, since 13 / 2 rounds down and the two steps average to one. The sum
        // still fits in 32 bits.
        expected.labels.push_back((expected.labels.back() + second.labels.front()) / 2);
        expected.members.insert(expected.members.end(), second.members.begin(), second.members.end());
        expected.labels.insert(expected.labels.end(), second.labels.begin(), second.labels.end());
        EXPECT_EQ(expected.members, chains[0].members);
        EXPECT_EQ(expected.labels, chains[0].labels);
    }
}

TEST(HeadingChains, MergingSkipsAtMostTenCandidatesOfOtherChains) {
    const ChapterExtractParams params;
    for (int skippedSize : {10, 11}) {
        // The outer chains would merge if they were neighbours: label keys 5 and 8, 12 headings
        // together. The middle one, with keys from 500, fits neither, so its size alone decides.
        // The jump in member numbers from 5 to 200 does not prevent the merge.
        std::vector<HeadingChain> chains{Series(0, 1, 6), Series(100, 500, skippedSize),
                                         Series(200, 8, 6)};
        MergeChains(chains, params);
        EXPECT_EQ(skippedSize <= 10, !chains[2].kept) << skippedSize;
    }
}

}  // namespace
