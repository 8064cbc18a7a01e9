#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Deterministic novel-like Chinese text for tests and benchmarks of the text engine: a title
// block, a preface, chapters (optionally grouped in volumes) of indented paragraphs with CR LF
// line breaks, and an afterword. The same options always give the same text.
namespace zvtextgen {

// How the target size is measured.
enum class SizeUnit { Gbk, Utf8, Utf16 };

// How heading numbers are written.
enum class NumberStyle {
    Chinese,       // 十二, 一百零五
    ChineseLiang,  // 两 for a leading two before 百 and 千: 两百零三
    ZeroDigits,    // digit by digit with 〇: 一〇五
    Capital,       // 壹佰零伍
    Arabic,        // 105
    FullWidth,     // １０５
    Mixed,         // each heading in one of the above, chosen at random
};

// How chapter headings are written.
enum class HeadingForm {
    Chapter,   // 第十二章 标题
    Hui,       // 第十二回 标题
    Numbered,  // 12 标题
};

struct Options {
    uint32_t seed = 20240611;
    uint64_t targetBytes = 104857600;  // the whole text, in sizeUnit; never exceeded (only
                                       //   the title block and preface are always written)
    SizeUnit sizeUnit = SizeUnit::Gbk;
    uint32_t chapters = 0;             // 0: about 3,000 per 100 MiB of target
    uint32_t firstNumber = 1;          // number of the first chapter
    HeadingForm form = HeadingForm::Chapter;
    NumberStyle numbers = NumberStyle::Chinese;
    uint32_t chaptersPerVolume = 0;    // nonzero: a 第N卷 line opens every so many chapters
    bool restartInVolume = false;      // chapter numbers start again in every volume
    uint32_t oddFormFirst = 0;         // chapters [first, first + count) (0-based) written as
    uint32_t oddFormCount = 0;         //   第N话, a form heading detectors need not read
    bool preface = true;               // a 前言 line after the title block
    bool afterword = true;             // a 后记 line at the end
    bool decoys = true;                // body lines that mention a heading (第N章) mid-line
};

enum class HeadingKind { Preface, Volume, Chapter, OddForm, Afterword };

struct Heading {
    uint32_t offset;      // first character of the heading's line
    std::wstring title;   // the line as written (no surrounding blanks)
    HeadingKind kind;
    uint32_t number;      // chapter or volume number; 0 for preface and afterword
};

struct Book {
    std::wstring text;
    std::vector<Heading> headings;    // in text order
    std::vector<uint32_t> decoyLines; // line starts of body lines that mention a heading
    uint64_t gbkBytes = 0;
    uint64_t utf8Bytes = 0;
};

Book Generate(const Options& options);

// The number as a heading writes it in the given style (Mixed is not a style of its own here:
// it gives Chinese).
std::wstring FormatNumber(uint32_t number, NumberStyle style);

// Encoded sizes and encodings of a generated text (every character it uses is in GBK).
uint64_t GbkSize(const std::wstring& text);
uint64_t Utf8Size(const std::wstring& text);
std::string ToUtf8(const std::wstring& text);
// GBK through the system's code page 936; false when the conversion is not available.
bool ToGbk(const std::wstring& text, std::string& out);

}  // namespace zvtextgen
