#pragma once

#include <cstddef>
#include <cstdint>

template <class T>
struct AllocWithStatic;

// Character classes of the heading detector; a run is a maximal stretch of one class.
enum ExtractCharClass : uint8_t {
    kClassNumeral = 0,
    kClassDigit = 1,
    kClassBlank = 2,
    kClassPrefix = 3,
    kClassUnit = 4,
    kClassOther = 5,
};

// The detector's read-only character tables, built once per process and shared by every run.
// Every table is indexed by UTF-16 code unit.
class CExtractData {
public:
    enum { kPrefixCount = 7, kFitRows = 8, kUnitCount = 11 };
    enum { kSpecialStart = 0, kSpecialReject = 14, kSpecialStates = 15 };
    enum { kNoLevel = -1 };

    // Builds the tables on first use (under a lock) and answers the shared instance.
    static const CExtractData& Instance();

    int CharClass(wchar_t c) const { return m_class[static_cast<uint16_t>(c)]; }
    static int RunWeight(int charClass) {
        return charClass == kClassBlank || charClass == kClassOther ? 0 : 1;
    }
    // Digit value, 10000 + digit for the digit numerals, the multiplier, 100000 + tens for the
    // tens numerals, -1 for the numerals that stop a number from being read; 0 for the rest.
    int NumericValue(wchar_t c) const { return m_value[static_cast<uint16_t>(c)]; }
    int PrefixIndex(wchar_t c) const { return m_prefix[static_cast<uint16_t>(c)]; }
    int UnitIndex(wchar_t c) const { return m_unit[static_cast<uint16_t>(c)]; }
    int UnitBase(wchar_t c) const { return m_unitBase[static_cast<uint16_t>(c)]; }
    int UnitLevel(wchar_t c) const { return m_unitLevel[static_cast<uint16_t>(c)]; }
    bool IsMeasureWord(wchar_t c) const { return m_measure[static_cast<uint16_t>(c)] != 0; }
    // Whether a prefix mark and a unit mark (given by their indices) belong together.
    bool Fits(int prefixIndex, int unitIndex) const {
        return prefixIndex >= 0 && prefixIndex < kFitRows && unitIndex >= 0 &&
               unitIndex < kUnitCount && m_fit[prefixIndex][unitIndex] != 0;
    }

    // The automaton that recognises preface and afterword lines.
    int SpecialNext(int state, wchar_t c) const {
        return m_specialNext[state][m_specialSymbol[static_cast<uint16_t>(c)]];
    }
    static bool SpecialAccepts(int state) { return state == 3 || (state >= 6 && state <= 13); }

    // Value of one number run (all digits or all numerals); 0 when it cannot be read.
    int ReadNumber(const wchar_t* run, size_t length) const;

private:
    friend struct AllocWithStatic<CExtractData>;
    CExtractData();
    CExtractData(const CExtractData&) = delete;
    CExtractData& operator=(const CExtractData&) = delete;

    enum { kSpecialSymbols = 11 };

    uint8_t m_class[65536];
    int32_t m_value[65536];
    int8_t m_prefix[65536];
    int8_t m_unit[65536];
    int32_t m_unitBase[65536];
    int8_t m_unitLevel[65536];
    uint8_t m_measure[65536];
    uint8_t m_fit[kFitRows][kUnitCount];
    uint8_t m_specialSymbol[65536];
    uint8_t m_specialNext[kSpecialStates][kSpecialSymbols];
};
