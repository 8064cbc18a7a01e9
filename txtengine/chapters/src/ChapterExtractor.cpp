/*
 * Splits the decoded text into lines and draws two kinds of heading from them: lines the scorer
 * accepts as candidates, and short lines that name a preface or afterword. Candidates go with
 * their keys to LinkAndSelect, which keeps those that form plausible chains over the whole text;
 * special lines bypass that step. Both lists are gathered in text order, so a two-way merge gives
 * the final order. ExtractChapterHeadings wraps the same run and repacks its parallel lists as
 * records.
 */
#include "txtchapters/ChapterExtractor.h"

#include <cwctype>

#include "HeadingCandidates.h"
#include "HeadingChains.h"
#include "LineScorer.h"
#include "kit/Guard.h"
#include "txtchapters/ExtractData.h"

namespace {

// Lines of at most this many characters may name a preface, foreword or afterword.
const uint32_t kSpecialMaxLength = 20;

struct LineSpan {
    uint32_t start;
    uint32_t length;
};

// The reject state has no way out, so the loop may stop there early. 前 言 goes 0, 1, 1, 6 and is
// accepted, while 前言 followed by a letter ends in reject. An empty line stays in the start state,
// which does not accept.
bool IsSpecialHeading(const CExtractData& data, const wchar_t* line, uint32_t length) {
    int state = CExtractData::kSpecialStart;
    for (uint32_t i = 0; i < length && state != CExtractData::kSpecialReject; ++i) {
        state = data.SpecialNext(state, line[i]);
    }
    return CExtractData::SpecialAccepts(state);
}

// White space is cut from the title alone; the offset reported with it stays the start of the
// line.
std::wstring TrimmedLine(const wchar_t* text, uint32_t start, uint32_t length) {
    uint32_t begin = start;
    uint32_t end = start + length;
    while (begin < end && std::iswspace(text[begin])) ++begin;
    while (end > begin && std::iswspace(text[end - 1])) --end;
    return std::wstring(text + begin, text + end);
}

}  // namespace

CChapterExtractor::CChapterExtractor(const ChapterExtractParams& params) : m_params(params) {}

bool CChapterExtractor::Extract(const wchar_t* text, size_t length, std::vector<uint32_t>& offsets,
                                std::vector<std::wstring>& titles) const {
    offsets.clear();
    titles.clear();
    // The limit keeps positions, and end + 1, within 32 bits. A null text is accepted with length
    // 0.
    if (length > 0x7FFFFFFFu || (!text && length > 0)) return false;
    // Out of memory on a huge book: no headings rather than an exception at the caller.
    const bool done = kit::GuardedRun([&] {
        const CExtractData& data = CExtractData::Instance();
        CLineScorer scorer(data, m_params);
        HeadingCandidates candidates;
        std::vector<LineSpan> specials;
        LineScore score;
        const int64_t minScored = m_params[ChapterExtractParams::kMinLineLength];
        // With the defaults, lines of 1 to 64 + 30 = 94 characters are scored.
        const int64_t maxScored = int64_t(m_params[ChapterExtractParams::kMaxWeakLineLength]) + 30;

        const uint32_t total = static_cast<uint32_t>(length);
        uint32_t pos = 0;
        while (pos < total) {
            uint32_t end = pos;
            while (end < total) {
                const wchar_t c = text[end];
                if (c <= L'\r' && (c == L'\r' || c == L'\n')) break;
                ++end;
            }
            if (end == total) break;  // the text after the last line break is not examined
            const uint32_t lineLength = end - pos;
            if (lineLength > 0) {
                const wchar_t* line = text + pos;
                if (lineLength >= minScored && lineLength <= maxScored) {
                    scorer.Score(line, static_cast<int>(lineLength), score);
                    if (score.strength > 0 && scorer.IsCandidate(line, static_cast<int>(lineLength), score)) {
                        // keyBegin must be read before the keys are appended: with 5 keys in the
                        // pool and 2 in this score, the record gets begin 5 and count 2, and the
                        // pool grows to 7.
                        candidates.items.push_back(HeadingCandidate{
                            pos, lineLength, score.score, score.strength,
                            static_cast<uint32_t>(candidates.keys.size()),
                            static_cast<uint32_t>(score.keys.size())});
                        candidates.keys.insert(candidates.keys.end(), score.keys.begin(), score.keys.end());
                    }
                }
                if (lineLength <= kSpecialMaxLength && IsSpecialHeading(data, line, lineLength)) {
                    specials.push_back(LineSpan{pos, lineLength});
                }
            }
            // A CR LF pair ends the line at CR and then yields an empty line at LF, which the
            // length test skips.
            pos = end + 1;
        }

        const std::vector<uint8_t> selected = LinkAndSelect(candidates, m_params);

        // Chain headings and special headings together in text order; a line that is both
        // is written once.
        size_t c = 0;
        size_t s = 0;
        auto nextSelected = [&]() {
            while (c < candidates.size() && !selected[c]) ++c;
        };
        auto write = [&](uint32_t start, uint32_t lineLength) {
            offsets.push_back(start);
            titles.push_back(TrimmedLine(text, start, lineLength));
        };
        nextSelected();
        while (c < candidates.size() || s < specials.size()) {
            const bool takeCandidate =
                c < candidates.size() &&
                (s >= specials.size() || candidates.items[c].start <= specials[s].start);
            if (takeCandidate) {
                // A tie goes to the candidate, so the special entry of the same line is passed
                // over. If the candidate was not selected, nextSelected has skipped it and the
                // special entry is still written.
                if (s < specials.size() && specials[s].start == candidates.items[c].start) ++s;
                write(candidates.items[c].start, candidates.items[c].length);
                ++c;
                nextSelected();
            } else {
                write(specials[s].start, specials[s].length);
                ++s;
            }
        }
    });
    // The failure may come midway through writing, so partial lists are dropped.
    if (!done) {
        offsets.clear();
        titles.clear();
    }
    return done;
}

bool ExtractChapterHeadings(const wchar_t* text, size_t length,
                            std::vector<ChapterHeading>& headings,
                            const ChapterExtractParams& params) {
    headings.clear();
    std::vector<uint32_t> offsets;
    std::vector<std::wstring> titles;
    if (!CChapterExtractor(params).Extract(text, length, offsets, titles)) return false;
    const bool done = kit::GuardedRun([&] {
        headings.reserve(offsets.size());
        for (size_t i = 0; i < offsets.size(); ++i) {
            headings.push_back(ChapterHeading{offsets[i], std::move(titles[i])});
        }
    });
    if (!done) headings.clear();
    return done;
}
