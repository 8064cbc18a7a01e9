/*
 * Turns one line of text into a score, a strength and a list of numeric keys. Score cuts the line
 * into runs of one character class, lets ReadNumberRun judge a number by the runs around it, then
 * applies limits to the line as a whole. The runs, their counters and the key lists are members
 * reset for every line that holds a number, so ReadNumberRun and IsWrappedInBrackets work only
 * after Segment has seen the same line. IsCandidate needs just the finished LineScore and the
 * line.
 */
#include "LineScorer.h"

#include <algorithm>

namespace {

inline bool IsNumberClass(int cls) { return cls == kClassNumeral || cls == kClassDigit; }

inline bool IsAnyOf(wchar_t c, const wchar_t* set) {
    for (; *set; ++set) {
        if (*set == c) return true;
    }
    return false;
}

}  // namespace

CLineScorer::CLineScorer(const CExtractData& data, const ChapterExtractParams& params)
    : m_data(data), m_params(params) {}

// The runs cover the line without gaps and neighbours differ in class, so digits that touch
// numerals form two number runs. Weight is added once per run, whatever its length.
void CLineScorer::Segment(const wchar_t* line, int length) {
    m_runs.clear();
    m_numberRuns = m_blankRuns = m_blankChars = m_otherChars = m_weight = 0;
    int i = 0;
    while (i < length) {
        const int cls = m_data.CharClass(line[i]);
        int j = i + 1;
        while (j < length && m_data.CharClass(line[j]) == cls) ++j;
        m_runs.push_back(Run{i, j - i, cls});
        m_weight += CExtractData::RunWeight(cls);
        if (IsNumberClass(cls)) {
            ++m_numberRuns;
        } else if (cls == kClassBlank) {
            ++m_blankRuns;
            m_blankChars += j - i;
        } else if (cls == kClassOther) {
            m_otherChars += j - i;
        }
        i = j;
    }
}

// A number refused by the word checks returns before anything is changed. Once the value is read,
// largest is raised even if the number then yields no key, so it still affects the size factor in
// Score.
void CLineScorer::ReadNumberRun(const wchar_t* line, int r, int& strength, int& largest) {
    const int n = static_cast<int>(m_runs.size());
    const Run& run = m_runs[r];
    const wchar_t before = run.start > 0 ? line[run.start - 1] : 0;

    int p = r - 1;
    bool skippedBefore = false;
    while (p >= 0 && m_runs[p].cls == kClassBlank) {
        --p;
        skippedBefore = true;
    }
    const bool boundedBefore = r == 0 || skippedBefore;
    int prefix = -1;
    if (p >= 0) {
        const wchar_t first = line[m_runs[p].start];
        // 章 and 卷 also count as a prefix when they come before the number, as in 卷三.
        if (m_runs[p].cls == kClassPrefix || first == L'章' || first == L'卷') prefix = p;
    }

    int q = r + 1;
    bool skippedAfter = false;
    while (q < n && m_runs[q].cls == kClassBlank) {
        ++q;
        skippedAfter = true;
    }
    const bool boundedAfter = skippedAfter || q == n;
    int unit = q < n && m_runs[q].cls == kClassUnit ? q : -1;

    const wchar_t prefixFirst = prefix >= 0 ? line[m_runs[prefix].start] : 0;

    if (prefix >= 0 && unit >= 0) {
        const int pi = m_data.PrefixIndex(prefixFirst);
        const int ui = m_data.UnitIndex(line[m_runs[unit].start]);
        if (pi >= 0 && ui >= 0 && !m_data.Fits(pi, ui)) return;
    }
    // The character right after the unit can show that the unit belongs to a longer word. Dropping
    // the unit lets the number go on as a bare or prefixed one, while 终 refuses it outright: 第一章终
    // is out, but in 第一章 终 the next character is a blank.
    if (unit >= 0 && unit + 1 < n) {
        const wchar_t next = line[m_runs[unit + 1].start];
        const wchar_t unitLast = line[m_runs[unit].start + m_runs[unit].length - 1];
        if (next == L'团') {
            unit = -1;  // 集团 and the like are words, not units
        } else if (IsAnyOf(next, L"合事忆去") && unitLast == L'回') {
            unit = -1;  // 回合, 回事, 回忆, 回去
        } else if (next == L'终' && !boundedAfter) {
            return;
        }
    }
    // Without a prefix, 下一章 is a reference in running text, and 回 is too common a word to count as
    // a unit.
    if (unit >= 0 && prefix < 0) {
        if (IsAnyOf(before, L"上下个") || line[m_runs[unit].start] == L'回') return;
    }
    // A number that is not bounded after has a run directly behind it, so q is r + 1 and a valid
    // index here.
    if (!boundedAfter && m_data.IsMeasureWord(line[m_runs[q].start])) return;
    if (prefix < 0 && p >= 0 && line[m_runs[p].start] == L'注') return;
    if (prefix >= 0 && unit < 0) {
        if (!boundedBefore && !boundedAfter && before == L'第') return;
        if (IsAnyOf(prefixFirst, L"【（(")) return;
    }

    const int value = m_data.ReadNumber(line + run.start, static_cast<size_t>(run.length));
    if (value == 0) return;
    largest = std::max(largest, value);
    int32_t key = value;
    if (unit >= 0) key += m_data.UnitBase(line[m_runs[unit].start]);
    // The bonus keeps the two series apart: for the same unit, the keys of 第5章 and 5章 differ by
    // 2000000 and cannot be one step from each other.
    if (prefixFirst == L'第') key += kChapterPrefixBonus;

    if (prefix >= 0 && unit >= 0) {
        const int level = m_data.UnitLevel(line[m_runs[unit].start]);
        m_lists[level == CExtractData::kNoLevel ? kLevelless : level].push_back(key);
        strength += kStrong;
    } else if (prefix >= 0 || unit >= 0) {
        m_lists[kOther].push_back(key);
        strength += 1;
    } else {
        // A bare number needs a blank or the line start before it. In "1 风起" it is run 0 with a
        // blank behind, which makes it strong; in "1风起" the digits touch the text and add only 1.
        if (!boundedBefore) return;
        if (boundedAfter) {
            m_lists[kOther].push_back(key);
            strength += r <= 1 ? kStrong : 1;
        } else if (run.cls == kClassDigit && r <= 1) {
            m_lists[kOther].push_back(key);
            strength += 1;
        }
    }
}

bool CLineScorer::IsWrappedInBrackets(const wchar_t* line) const {
    const int n = static_cast<int>(m_runs.size());
    int first = 0;
    while (first < n && m_runs[first].cls == kClassBlank) ++first;
    int last = n - 1;
    while (last >= 0 && m_runs[last].cls == kClassBlank) --last;
    if (first >= n || last - first < 2) return false;

    // The first and last runs are not blank, so both scans stop at them without a bounds check. A
    // lone number in brackets, as in "( 1 )", does not count as wrapped.
    int inner = first + 1;
    while (m_runs[inner].cls == kClassBlank) ++inner;
    int innerLast = last - 1;
    while (m_runs[innerLast].cls == kClassBlank) --innerLast;
    if (inner == innerLast && IsNumberClass(m_runs[inner].cls)) return false;

    const int pi = m_data.PrefixIndex(line[m_runs[first].start]);
    const int ui = m_data.UnitIndex(line[m_runs[last].start]);
    return pi > 3 && ui > 8 && m_data.Fits(pi, ui);
}

void CLineScorer::Score(const wchar_t* line, int length, LineScore& out) {
    out.score = 0;
    out.strength = 0;
    out.keys.clear();

    // Most lines hold no number at all; they score 0 without being cut into runs.
    int i = 0;
    while (i < length && m_data.CharClass(line[i]) > kClassDigit) ++i;
    if (i == length) return;

    Segment(line, length);
    for (auto& list : m_lists) list.clear();
    int strength = 0;
    int largest = 0;
    for (int r = 0; r < static_cast<int>(m_runs.size()); ++r) {
        if (IsNumberClass(m_runs[r].cls)) ReadNumberRun(line, r, strength, largest);
    }

    int score = m_weight;
    if (IsWrappedInBrackets(line)) score = 0;

    // One strong number lifts the line past these limits. For the others, a blank run counts as
    // one character: length 7 with one run of 3 blanks measures 7 - 3 + 1 = 5.
    if (strength < kStrong) {
        // 64-bit products: the ratios come from the caller and may be large.
        const int64_t measure = static_cast<int64_t>(length) - m_blankChars + m_blankRuns;
        const int64_t other = m_otherChars;
        // Larger numbers lower the floor: 500 halves it and 1000 divides it by 3, in integer
        // division.
        const int sizeFactor = largest < 100 ? 1 : largest < 1000 ? 2 : 3;
        if (other * m_params[ChapterExtractParams::kOtherCeilingDen] >
            measure * m_params[ChapterExtractParams::kOtherCeilingNum]) {
            score = 0;
        } else if (other > 0 && other * m_params[ChapterExtractParams::kOtherFloorDen] <
                                    measure * m_params[ChapterExtractParams::kOtherFloorNum] /
                                        sizeFactor) {
            score = 0;
        }
        if (m_numberRuns > m_params[ChapterExtractParams::kMaxNumberRuns]) score = 0;
    }

    out.score = score;
    out.strength = strength;
    // The first level list that is not empty wins alone; weak keys are used only when no levelled
    // key exists. A strong line whose score was zeroed gets no keys, yet IsCandidate can still
    // accept it by strength.
    if (score > 0 && strength > 0) {
        if (!m_lists[kLevel0].empty()) {
            out.keys = m_lists[kLevel0];
        } else if (!m_lists[kLevel1].empty()) {
            out.keys = m_lists[kLevel1];
        } else if (!m_lists[kLevel2].empty()) {
            out.keys = m_lists[kLevel2];
        } else {
            out.keys = m_lists[kLevelless];
            out.keys.insert(out.keys.end(), m_lists[kOther].begin(), m_lists[kOther].end());
        }
    }
}

bool CLineScorer::IsCandidate(const wchar_t* line, int length, const LineScore& s) const {
    const int maxWeak = m_params[ChapterExtractParams::kMaxWeakLineLength];
    const bool weakFits = s.score > 0 && s.strength > 0 && length <= maxWeak;
    // Strong lines may be 30 characters longer. The sum is taken in 64 bits so that a huge limit
    // from the caller cannot overflow.
    const bool strongFits = s.strength >= kStrong && static_cast<int64_t>(length) <= int64_t(maxWeak) + 30;
    if (!weakFits && !strongFits) return false;

    // A postscript ("PS 1 ...") is never a heading.
    int i = 0;
    while (i < length && m_data.CharClass(line[i]) == kClassBlank) ++i;
    if (i + 1 < length && (line[i] == L'p' || line[i] == L'P') &&
        (line[i + 1] == L's' || line[i + 1] == L'S')) {
        return false;
    }
    return true;
}
