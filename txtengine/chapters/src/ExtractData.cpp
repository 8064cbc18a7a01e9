/*
 * Fills the lookup tables that classify characters for the heading detector, and reads the value
 * of a number run from them. The constructor sets neutral defaults and then writes the character
 * lists over them, so the order of the lists decides the class of a character that is in two. It
 * also lays down the transitions of the automaton for preface and afterword lines. ReadNumber
 * relies on the value ranges in kNumeralValues to tell digits from multipliers.
 */
#include "txtchapters/ExtractData.h"

#include <cstring>

#include "Singleton.h"

namespace {

// In list order; a later list overrides an earlier one (章 and 卷 end up as unit marks).
const wchar_t kNumerals[] = L"零一二三四五六七八九十百千万亿两〇壹贰叁肆伍陆柒捌玖拾佰仟廿卅卌○";
const wchar_t kDigits[] = L"0123456789０１２３４５６７８９";
const wchar_t kBlanks[] = L" \t\u3000";
const wchar_t kPrefixMarks[] = L"第卷章.【（(";
const wchar_t kUnitMarks[] = L"章节回段讲集卷、】）)";
const wchar_t kMeasureWords[] = L"天人次更批类种粒家块方层楼代波个场片关轮区项感眼位年月日岁局";
const wchar_t kDecorations[] = L"#*=()<>《》【】[]";

struct NumeralValue {
    wchar_t ch;
    int value;
};

// Digits carry 10000 so that 零 differs from the 0 of characters without a value and 一 to 九 stay
// clear of the multipliers. 廿, 卅 and 卌 carry 100000 and are already whole tens.
const NumeralValue kNumeralValues[] = {
    {L'零', 10000}, {L'〇', 10000}, {L'○', 10000},
    {L'一', 10001}, {L'壹', 10001},
    {L'二', 10002}, {L'两', 10002}, {L'贰', 10002},
    {L'三', 10003}, {L'叁', 10003},
    {L'四', 10004}, {L'肆', 10004},
    {L'五', 10005}, {L'伍', 10005},
    {L'六', 10006}, {L'陆', 10006},
    {L'七', 10007}, {L'柒', 10007},
    {L'八', 10008}, {L'捌', 10008},
    {L'九', 10009}, {L'玖', 10009},
    {L'十', 10}, {L'拾', 10},
    {L'百', 100}, {L'佰', 100},
    {L'千', 1000}, {L'仟', 1000},
    {L'廿', 100020}, {L'卅', 100030}, {L'卌', 100040},
    {L'万', -1}, {L'亿', -1},
};

// Symbols of the special-heading automaton.
enum SpecialSymbol : uint8_t {
    kSymOther, kSymBlank, kSymDecoration,
    kSymQian, kSymHou, kSymXu, kSymYin, kSymZi, kSymYan, kSymJi, kSymZiChild,
};

// Narrows to one UTF-16 code unit, which is a valid index into the 65536-entry tables.
inline uint16_t U(wchar_t c) { return static_cast<uint16_t>(c); }

}  // namespace

const CExtractData& CExtractData::Instance() {
    return Singleton<CExtractData>::Instance();
}

CExtractData::CExtractData() {
    std::memset(m_class, kClassOther, sizeof m_class);
    std::memset(m_value, 0, sizeof m_value);
    std::memset(m_prefix, -1, sizeof m_prefix);
    std::memset(m_unit, -1, sizeof m_unit);
    std::memset(m_unitBase, 0, sizeof m_unitBase);
    std::memset(m_unitLevel, kNoLevel, sizeof m_unitLevel);
    std::memset(m_measure, 0, sizeof m_measure);
    std::memset(m_fit, 0, sizeof m_fit);
    std::memset(m_specialSymbol, kSymOther, sizeof m_specialSymbol);

    const struct {
        const wchar_t* list;
        ExtractCharClass cls;
    } classes[] = {
        {kNumerals, kClassNumeral}, {kDigits, kClassDigit}, {kBlanks, kClassBlank},
        {kPrefixMarks, kClassPrefix}, {kUnitMarks, kClassUnit},
    };
    for (const auto& entry : classes) {
        for (const wchar_t* p = entry.list; *p; ++p) m_class[U(*p)] = entry.cls;
    }

    // Relies on kDigits listing 0 to 9 first in ASCII and then in full width.
    for (int i = 0; i < 10; ++i) {
        m_value[U(kDigits[i])] = i;
        m_value[U(kDigits[10 + i])] = i;
    }
    for (const NumeralValue& n : kNumeralValues) m_value[U(n.ch)] = n.value;

    // 章 and 卷 keep a prefix index beside their unit index, because these tables are separate; the
    // override concerns their class.
    for (int i = 0; kPrefixMarks[i]; ++i) m_prefix[U(kPrefixMarks[i])] = static_cast<int8_t>(i);
    for (int i = 0; kUnitMarks[i]; ++i) {
        m_unit[U(kUnitMarks[i])] = static_cast<int8_t>(i);
        // Bases lie 100000 apart, wider than the largest ReadNumber result of 9999: 章 has 100000
        // and 卷 has 700000.
        m_unitBase[U(kUnitMarks[i])] = 100000 * (i + 1);
    }
    for (wchar_t c : {L'章', L'节', L'回', L'段', L'讲'}) m_unitLevel[U(c)] = 0;
    m_unitLevel[U(L'集')] = 1;
    m_unitLevel[U(L'卷')] = 2;

    for (const wchar_t* p = kMeasureWords; *p; ++p) m_measure[U(*p)] = 1;

    // 第 卷 章 . take the counted units up to 、; each bracket takes its own closing one.
    for (int prefix = 0; prefix <= 3; ++prefix) {
        for (int unit = 0; unit <= 7; ++unit) m_fit[prefix][unit] = 1;
    }
    m_fit[4][8] = 1;
    m_fit[5][9] = 1;
    m_fit[6][10] = 1;

    for (const wchar_t* p = kBlanks; *p; ++p) m_specialSymbol[U(*p)] = kSymBlank;
    for (const wchar_t* p = kDecorations; *p; ++p) m_specialSymbol[U(*p)] = kSymDecoration;
    m_specialSymbol[U(L'前')] = kSymQian;
    m_specialSymbol[U(L'后')] = kSymHou;
    m_specialSymbol[U(L'序')] = kSymXu;
    m_specialSymbol[U(L'引')] = kSymYin;
    m_specialSymbol[U(L'自')] = kSymZi;
    m_specialSymbol[U(L'言')] = kSymYan;
    m_specialSymbol[U(L'记')] = kSymJi;
    m_specialSymbol[U(L'子')] = kSymZiChild;

    // Pairs not listed below lead to reject. States 1 to 5 hold the first character of a word, and
    // 3 already accepts because 序 can stand alone. States 6 to 13 accept, and nothing but blanks
    // and decorations may follow them. Inside a two-character word blanks pass but decorations do
    // not: 序 言 goes 3, 3, 9.
    std::memset(m_specialNext, kSpecialReject, sizeof m_specialNext);
    auto on = [this](int from, int symbol, int to) {
        m_specialNext[from][symbol] = static_cast<uint8_t>(to);
    };
    on(0, kSymBlank, 0);
    on(0, kSymDecoration, 0);
    on(0, kSymQian, 1);
    on(0, kSymHou, 2);
    on(0, kSymXu, 3);
    on(0, kSymYin, 4);
    on(0, kSymZi, 5);
    on(1, kSymBlank, 1);
    on(1, kSymYan, 6);
    on(2, kSymBlank, 2);
    on(2, kSymXu, 7);
    on(2, kSymJi, 8);
    on(3, kSymBlank, 3);
    on(3, kSymYan, 9);
    on(3, kSymDecoration, 10);
    on(4, kSymBlank, 4);
    on(4, kSymZiChild, 12);
    on(4, kSymYan, 11);
    on(5, kSymBlank, 5);
    on(5, kSymXu, 13);
    for (int state = 6; state <= 13; ++state) {
        on(state, kSymBlank, state);
        on(state, kSymDecoration, state);
    }
}

// The class of the first character decides how the whole run is read. A result of 0 stands for an
// unreadable run as well as for a written zero.
int CExtractData::ReadNumber(const wchar_t* run, size_t length) const {
    // Every step only adds, so once a partial result reaches the limit the whole run reads as
    // 0; stopping there also keeps long runs from overflowing.
    const int kLimit = 10000;
    if (length == 0) return 0;
    if (CharClass(run[0]) == kClassDigit) {
        int value = 0;
        for (size_t i = 0; i < length; ++i) {
            value = value * 10 + NumericValue(run[i]);
            if (value >= kLimit) return 0;
        }
        return value;
    }
    int sum = 0;
    // pending collects digits, and -1 means none, so a bare 十 counts as 1 * 10. 二十三 goes pending
    // 2, sum 20, pending 3 and ends at 23; 一百零五 gives 100 and 5, so 105; 一二三 has no multiplier and
    // reads by position as 123.
    int pending = -1;
    for (size_t i = 0; i < length; ++i) {
        const int v = NumericValue(run[i]);
        if (v < 0) return 0;
        if (v >= 10000 && v <= 10009) {
            pending = (pending < 0 ? 0 : pending) * 10 + (v - 10000);
        } else if (v == 10 || v == 100 || v == 1000) {
            sum += v * (pending < 0 ? 1 : pending);
            pending = -1;
        } else if (v > 100000) {
            sum += v - 100000;
        }
        if (sum >= kLimit || pending >= kLimit) return 0;
    }
    if (pending > 0) sum += pending;
    // Both parts can be under the limit while their sum is not: 九千一二三四 has 9000 and 1234, so it
    // reads as 0.
    return sum >= kLimit ? 0 : sum;
}
