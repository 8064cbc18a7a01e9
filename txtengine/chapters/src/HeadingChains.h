#pragma once

#include <cstdint>
#include <vector>

#include "HeadingCandidates.h"
#include "HeadingFlow.h"
#include "txtchapters/ChapterExtractor.h"

// Candidates linked one after another with the labels of their links.
struct HeadingChain {
    std::vector<int> members;      // candidate numbers in order
    std::vector<int32_t> labels;   // one per link, members.size() - 1 of them
    bool kept = true;
};

// Follows the used links from every candidate that does not continue a chain.
std::vector<HeadingChain> ExtractChains(const CHeadingFlow& flow);

// Cuts the ends of a chain where consecutive links change key by more than maxChange.
void TrimChain(HeadingChain& chain, int maxChange);

// Joins a chain with one of the next three that continues its keys.
void MergeChains(std::vector<HeadingChain>& chains, const ChapterExtractParams& params);

// Drops the chains too short or too dense to be a book's structure.
void KeepChains(std::vector<HeadingChain>& chains, const HeadingCandidates& candidates,
                const ChapterExtractParams& params);

// Marks the candidates that become headings: the members of kept chains, without repeats.
std::vector<uint8_t> SelectCandidates(const std::vector<HeadingChain>& chains,
                                      const HeadingCandidates& candidates,
                                      const ChapterExtractParams& params);

// The whole way from candidates to the selection.
std::vector<uint8_t> LinkAndSelect(const HeadingCandidates& candidates,
                                   const ChapterExtractParams& params);
