/*
 * Turns the candidates into flags that say which of them become headings. LinkAndSelect drives the
 * work: CHeadingFlow picks the links, ExtractChains follows them into separate chains, and these
 * are trimmed, optionally merged, filtered and finally flagged. A link's label packs the key of
 * its first heading in the low bits and the key step above them; trimming, merging and selection
 * read these labels. A dropped chain stays in the list with kept cleared, and later stages pass
 * over it.
 */
#include "HeadingChains.h"

#include <cstdlib>

namespace {

const int32_t kKeyMask = (1 << CHeadingFlow::kStepShift) - 1;

inline int64_t KeyDistance(int32_t a, int32_t b) {
    return std::llabs(static_cast<int64_t>(a & kKeyMask) - (b & kKeyMask));
}

// Shifts as unsigned so that a label with its top bit set gives no negative step. Step 0 means
// that both headings carry the same key.
inline uint32_t StepOf(int32_t label) {
    return static_cast<uint32_t>(label) >> CHeadingFlow::kStepShift;
}

// Labels are 32-bit words; differences and sums wrap as they do in 32-bit arithmetic.
inline int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

// Links run forward in the text, and a candidate has at most one used link in and one out. Going
// through the candidates in order therefore meets the start of a chain before its other members,
// and a candidate without links becomes a chain of its own.
std::vector<HeadingChain> ExtractChains(const CHeadingFlow& flow) {
    const int a = flow.CandidateCount();
    std::vector<uint8_t> inChain(a, 0);
    std::vector<HeadingChain> chains;
    for (int f = 0; f < a; ++f) {
        if (inChain[f]) continue;
        HeadingChain chain;
        int current = f;
        inChain[f] = 1;
        chain.members.push_back(f);
        int32_t label = 0;
        for (int next; (next = flow.UsedSuccessor(current, label)) >= 0 && !inChain[next];
             current = next) {
            inChain[next] = 1;
            chain.members.push_back(next);
            chain.labels.push_back(label);
        }
        chains.push_back(std::move(chain));
    }
    return chains;
}

// Works inwards from both ends until two neighbouring links are close, so a jump in the middle
// stays. With maxChange 5 and link keys 1, 2, 3, 40, the last link goes and four of five members
// remain. A chain that has links keeps at least one.
void TrimChain(HeadingChain& chain, int maxChange) {
    const int n = static_cast<int>(chain.members.size());
    const std::vector<int32_t>& L = chain.labels;
    const int last = n - 2;
    int a = last;
    while (a > 0 && KeyDistance(L[a], L[a - 1]) > maxChange) --a;
    int i = 0;
    while (i < a && KeyDistance(L[i], L[i + 1]) > maxChange) ++i;
    if (i > 0 || a < last) {
        chain.members.assign(chain.members.begin() + i, chain.members.begin() + a + 2);
        chain.labels.assign(chain.labels.begin() + i, chain.labels.begin() + a + 1);
    }
}

void MergeChains(std::vector<HeadingChain>& chains, const ChapterExtractParams& params) {
    const int count = static_cast<int>(chains.size());
    const int64_t maxSkipped = params[ChapterExtractParams::kMaxSkippedCandidates];
    const int64_t minTogether = params[ChapterExtractParams::kMinMergedHeadings];
    const int64_t maxGap = int64_t(params[ChapterExtractParams::kMaxKeyStep]) + 2;
    for (int j = 0; j < count; ++j) {
        HeadingChain& head = chains[j];
        if (!head.kept || head.labels.empty()) continue;
        int64_t skipped = 0;
        for (int v = j + 1; v < count && v <= j + 3 && skipped <= maxSkipped; ++v) {
            HeadingChain& tail = chains[v];
            const int64_t together = int64_t(head.members.size()) + tail.members.size();
            if (!tail.labels.empty() && together >= minTogether) {
                // Whole labels are compared, so with equal steps the gap is the plain key
                // difference. With kMaxKeyStep 1 it may be 0 to 3: a head ending in the link 7 to
                // 8 and a tail starting with 9 to 10 have gap 2, and the bridge becomes key 8,
                // step 1.
                const int32_t gap = WrapSub(tail.labels.front(), head.labels.back());
                // Chains can interleave in the text, so the tail must begin after the head's last
                // member to keep the members ascending.
                if (gap >= 0 && gap <= maxGap && tail.members.front() > head.members.back()) {
                    // The chains passed over on the way to the tail are dropped together with it.
                    for (int k = j + 1; k <= v; ++k) chains[k].kept = false;
                    const int32_t bridge = WrapAdd(head.labels.back(), tail.labels.front()) / 2;
                    head.members.insert(head.members.end(), tail.members.begin(), tail.members.end());
                    head.labels.push_back(bridge);
                    head.labels.insert(head.labels.end(), tail.labels.begin(), tail.labels.end());
                    break;
                }
            }
            skipped += tail.members.size();
        }
    }
}

void KeepChains(std::vector<HeadingChain>& chains, const HeadingCandidates& candidates,
                const ChapterExtractParams& params) {
    const int64_t minLength = params[ChapterExtractParams::kMinChainLength];
    const int64_t perHeading = params[ChapterExtractParams::kMinCharsPerHeading];
    for (HeadingChain& chain : chains) {
        if (!chain.kept) continue;
        const int64_t n = static_cast<int64_t>(chain.members.size());
        const int64_t span = int64_t(candidates.End(chain.members.back())) -
                             candidates.items[chain.members.front()].start;
        // With the defaults, 3 headings must span at least 3 * 600 = 1800 characters, from the
        // start of the first line to the end of the last.
        if (n < minLength || span < n * perHeading) chain.kept = false;
    }
}

std::vector<uint8_t> SelectCandidates(const std::vector<HeadingChain>& chains,
                                      const HeadingCandidates& candidates,
                                      const ChapterExtractParams& params) {
    const int64_t perHeading = params[ChapterExtractParams::kMinCharsPerHeading];
    std::vector<uint8_t> selected(candidates.size(), 0);
    for (const HeadingChain& chain : chains) {
        if (!chain.kept) continue;
        for (size_t m = 0; m < chain.members.size(); ++m) {
            const int c = chain.members[m];
            // The distance is taken from the previous member even if that one was passed over:
            // equal keys at 0, 500 and 1000 with a minimum of 600 leave just the first.
            if (m > 0 && StepOf(chain.labels[m - 1]) == 0) {
                const int p = chain.members[m - 1];
                const int64_t distance = int64_t(candidates.items[c].start) - candidates.items[p].start;
                if (distance < perHeading) continue;  // the same heading again, too close
            }
            selected[c] = 1;
        }
    }
    // A heading line written twice in a row counts once.
    for (size_t j = 1; j < candidates.size(); ++j) {
        if (!selected[j] || !selected[j - 1]) continue;
        // A line with several keys is ambiguous, so it is not treated as a repeat.
        if (candidates.KeyCount(j) != 1 || candidates.KeyCount(j - 1) != 1) continue;
        if (candidates.KeysOf(j)[0] != candidates.KeysOf(j - 1)[0]) continue;
        if (int64_t(candidates.items[j].start) < int64_t(candidates.End(j - 1)) + 10) selected[j] = 0;
    }
    return selected;
}

std::vector<uint8_t> LinkAndSelect(const HeadingCandidates& candidates,
                                   const ChapterExtractParams& params) {
    CHeadingFlow flow;
    flow.Build(candidates, params[ChapterExtractParams::kLinkWindow],
               params[ChapterExtractParams::kMaxKeyStep]);
    flow.Solve();
    std::vector<HeadingChain> chains = ExtractChains(flow);
    // Trimming precedes merging because merging compares the end labels, which a stray link would
    // spoil. Lengths are judged last: a chain of 2 is below the default minimum of 3, but joined
    // to one of 8 it can stay.
    for (HeadingChain& chain : chains) TrimChain(chain, params[ChapterExtractParams::kMaxEndKeyChange]);
    if (params[ChapterExtractParams::kMergeChains] != 0) MergeChains(chains, params);
    KeepChains(chains, candidates, params);
    return SelectCandidates(chains, candidates, params);
}
