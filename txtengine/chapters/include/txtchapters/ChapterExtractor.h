#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Tuning of one heading-detection run. The defaults are the ones the document object uses.
struct ChapterExtractParams {
    enum Index {
        kMinLineLength,         // shortest line that is scored
        kMaxWeakLineLength,     // longest weak candidate; 30 more for strong ones
        kOtherCeilingNum,       // weak line dropped when other characters exceed this ratio
        kOtherCeilingDen,
        kOtherFloorNum,         // weak line dropped when other characters fall below this ratio
        kOtherFloorDen,
        kMaxNumberRuns,         // most number runs in a weak line
        kLinkWindow,            // how many following candidates a candidate may link to
        kMaxKeyStep,            // largest key step of a link
        kMinChainLength,        // fewest headings in a kept chain
        kMinCharsPerHeading,    // least characters per heading in a kept chain
        kMaxEndKeyChange,       // largest key change between links at the ends of a chain
        kMergeChains,           // nonzero: merge neighbouring chains
        kMaxSkippedCandidates,  // most candidates of skipped chains between merged chains
        kMinMergedHeadings,     // fewest headings in two chains that are merged
        kCount
    };

    int values[kCount] = {1, 64, 83, 100, 13, 100, 4, 3, 1, 3, 600, 5, 1, 10, 10};

    int& operator[](int index) { return values[index]; }
    int operator[](int index) const { return values[index]; }
};

struct ChapterHeading {
    uint32_t offset;     // first character of the heading's line, in UTF-16 code units
    std::wstring title;  // the line without white space at either end
};

// One detection run over a decoded text. It keeps nothing between calls but its parameters.
class CChapterExtractor {
public:
    explicit CChapterExtractor(const ChapterExtractParams& params = ChapterExtractParams());

    // Finds the headings of text[0, length) and answers them in text order in two parallel
    // lists (both cleared first). False when the work could not be done (out of memory, a text
    // too long for 32-bit offsets); the lists are then empty.
    bool Extract(const wchar_t* text, size_t length, std::vector<uint32_t>& offsets,
                 std::vector<std::wstring>& titles) const;

    const ChapterExtractParams& Params() const { return m_params; }

private:
    ChapterExtractParams m_params;
};

// The same as one CChapterExtractor run, with the headings as records.
bool ExtractChapterHeadings(const wchar_t* text, size_t length,
                            std::vector<ChapterHeading>& headings,
                            const ChapterExtractParams& params = ChapterExtractParams());
