#pragma once

#include <cstdint>
#include <vector>

#include "txtchapters/ChapterExtractor.h"
#include "txtchapters/ExtractData.h"

// What scoring one line gives: its score, its strength and, when both are positive, its keys.
struct LineScore {
    int score = 0;
    int strength = 0;
    std::vector<int32_t> keys;
};

// Reads the heading numbers of one line at a time. Holds scratch space only, so one scorer
// serves every line of a run.
class CLineScorer {
public:
    enum { kStrong = 10000, kChapterPrefixBonus = 2000000 };

    CLineScorer(const CExtractData& data, const ChapterExtractParams& params);

    // Scores line[0, length); the line holds no line break.
    void Score(const wchar_t* line, int length, LineScore& out);

    // Whether a scored line is a candidate heading.
    bool IsCandidate(const wchar_t* line, int length, const LineScore& score) const;

private:
    struct Run {
        int start;
        int length;
        int cls;
    };
    enum KeyList { kLevel0, kLevel1, kLevel2, kLevelless, kOther, kListCount };

    void Segment(const wchar_t* line, int length);
    // Reads the number run at index r; adds its key to one of the lists when it is kept.
    void ReadNumberRun(const wchar_t* line, int r, int& strength, int& largest);
    bool IsWrappedInBrackets(const wchar_t* line) const;

    const CExtractData& m_data;
    const ChapterExtractParams& m_params;
    std::vector<Run> m_runs;
    std::vector<int32_t> m_lists[kListCount];
    int m_numberRuns = 0;
    int m_blankRuns = 0;
    int m_blankChars = 0;
    int m_otherChars = 0;
    int m_weight = 0;
};
