/*
 * Builds a synthetic Chinese novel from a seed and records where its headings lie, along with
 * decoy lines that merely mention a chapter. Generate hands an empty Book to NovelBuilder, whose
 * Build splits the target size into chapters and fills each one up to an absolute byte limit. Text
 * reaches the book through Writer, which keeps the GBK and UTF-8 sizes current so that fit checks
 * need no recount. All choices come from one Random, so adding, dropping or reordering a draw
 * changes the text that follows for a given seed.
 */
#include "zvtextgen/NovelText.h"

#include <windows.h>

#include <algorithm>

namespace zvtextgen {
namespace {

// splitmix64: small, fast and the same on every platform.
class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    uint64_t Next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A range of zero answers 0 without advancing the state; otherwise one draw gives 0 to n - 1.
    uint32_t Below(uint32_t n) { return n ? static_cast<uint32_t>(Next() % n) : 0; }
    // Both ends are included: Between(2, 6) is 2 + Below(5). lo must not exceed hi, because the
    // unsigned difference would wrap.
    uint32_t Between(uint32_t lo, uint32_t hi) { return lo + Below(hi - lo + 1); }
    // Spends a draw even when p is 0 or 100. With p = 25 the values 0 to 24 answer true.
    bool Percent(uint32_t p) { return Below(100) < p; }

private:
    uint64_t m_state;
};

// Words without numerals or heading marks, so that plain body text holds no heading number.
const wchar_t* const kWords[] = {
    L"我们", L"他们", L"时候", L"知道", L"没有", L"什么", L"可是", L"但是", L"已经", L"还是", L"因为", L"所以",
    L"如果", L"虽然", L"不过", L"只是", L"就是", L"起来", L"出来", L"看着", L"说道", L"笑道", L"问道", L"心中",
    L"心里", L"身边", L"远处", L"山门", L"江湖", L"长老", L"师兄", L"师妹", L"宗门", L"剑气", L"灵力", L"修为",
    L"境界", L"丹药", L"法宝", L"阵法", L"天地", L"风雨", L"夜色", L"月光", L"阳光", L"大地", L"城池", L"街道",
    L"客栈", L"酒楼", L"掌柜", L"少年", L"少女", L"老人", L"姑娘", L"侍卫", L"将军", L"皇帝", L"朝廷", L"村庄",
    L"小镇", L"河流", L"湖泊", L"森林", L"山峰", L"悬崖", L"洞府", L"秘境", L"妖兽", L"魔族", L"神识", L"气息",
    L"脚步", L"声音", L"目光", L"脸色", L"眉头", L"嘴角", L"双手", L"身形", L"衣袖", L"长剑", L"刀光", L"战斗",
    L"对手", L"敌人", L"朋友", L"兄弟", L"父亲", L"母亲", L"家族", L"府邸", L"房间", L"窗外", L"门口", L"茶杯",
    L"书信", L"消息", L"传闻", L"秘密", L"真相", L"计划", L"机会", L"危险", L"麻烦", L"问题", L"办法", L"东西",
    L"地方", L"感觉", L"心情", L"希望", L"担心", L"害怕", L"高兴", L"愤怒", L"平静", L"沉默", L"微微", L"缓缓",
    L"轻轻", L"慢慢", L"忽然", L"突然", L"果然", L"竟然", L"似乎", L"仿佛", L"好像", L"立刻", L"渐渐", L"依旧",
    L"仍然", L"默默", L"静静", L"悄悄", L"淡淡", L"冷冷", L"深深", L"紧紧", L"狠狠", L"匆匆", L"点头", L"摇头",
    L"转身", L"抬头", L"低头", L"离开", L"站在", L"坐在", L"走到", L"来到", L"看见", L"听见", L"想到", L"明白",
    L"发现", L"觉得", L"认为", L"相信", L"等待", L"寻找", L"追赶", L"逃跑", L"保护", L"帮助", L"阻止", L"答应",
    L"拒绝", L"开口", L"沉吟", L"叹息", L"冷笑", L"苦笑", L"皱眉", L"咬牙", L"握紧", L"拿起", L"推开", L"打开",
    L"升起", L"吹过", L"照在", L"映着", L"带着", L"跟着", L"望着", L"盯着", L"想着", L"说着",
};

const wchar_t* const kTitles[] = {
    L"风起云涌", L"初入江湖", L"夜雨惊雷", L"山门试炼", L"故人来信", L"暗流涌动", L"离别之时", L"血染长街",
    L"拨云见日", L"旧梦重温", L"秋风萧瑟", L"归途", L"落幕", L"迷雾森林", L"孤城", L"破局",
    L"相逢", L"雪夜访客", L"深渊", L"惊变", L"风波再起", L"不速之客", L"山雨欲来", L"剑指苍穹",
    L"夜探府邸", L"真相大白", L"柳暗花明", L"狭路相逢", L"孤身入局", L"天机", L"长夜未央", L"星火",
    L"归来", L"惊鸿", L"余波", L"密林追踪", L"潜龙在渊",
};

// Numbers as running text uses them; none of them reads as a heading number.
const wchar_t* const kNumberPhrases[] = {
    L"三天", L"五个人", L"两人", L"十几年", L"七八个", L"一百多", L"2019年", L"300块",
    L"第三个", L"一回合", L"第一集团", L"下一章", L"上一回", L"一起", L"一直", L"万一",
};
// Paragraph openings with a number right after the indent.
const wchar_t* const kNumberOpenings[] = {
    L"三天后，", L"两人", L"十年前，", L"五个人", L"一路上，", L"七八个", L"注1：",
};
// Repeated entries act as weights: a clause ends in a comma three times out of eight and in a full
// stop twice out of eight.
const wchar_t* const kClauseEnds[] = {L"，", L"，", L"，", L"。", L"。", L"！", L"？", L"……"};

// N is deduced from the array, so a list can grow without a count to update, though a new length
// changes the picks for existing seeds.
template <size_t N>
const wchar_t* Pick(Random& random, const wchar_t* const (&list)[N]) {
    return list[random.Below(N)];
}

// Characters from 0x80 up count as two bytes, which holds for text that code page 936 can encode.
inline unsigned GbkUnits(wchar_t c) { return c < 0x80 ? 1 : 2; }
inline unsigned Utf8Units(wchar_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : 3; }

// Two full-width spaces. Paragraph, WriteFitting and Body rely on this length of 2 when they
// count, trim or strip the indent.
const wchar_t kIndent[] = L"\u3000\u3000";
const wchar_t kBreak[] = L"\r\n";

class Writer {
public:
    Writer(Book& book, SizeUnit unit) : m_book(book), m_unit(unit) {}

    // Counted in wchar_t units, not bytes, so it indexes Book::text whatever the size unit is.
    uint32_t Offset() const { return static_cast<uint32_t>(m_book.text.size()); }
    // The size of the whole book so far in the chosen unit. The limits passed around in
    // NovelBuilder are compared with this total, not with the length of a line.
    uint64_t Size() const {
        switch (m_unit) {
        case SizeUnit::Gbk: return m_book.gbkBytes;
        case SizeUnit::Utf8: return m_book.utf8Bytes;
        default: return 2ull * m_book.text.size();
        }
    }
    uint64_t SizeOf(const wchar_t* s, size_t n) const {
        uint64_t size = 0;
        for (size_t i = 0; i < n; ++i) {
            size += m_unit == SizeUnit::Gbk ? GbkUnits(s[i]) : m_unit == SizeUnit::Utf8 ? Utf8Units(s[i]) : 2;
        }
        return size;
    }
    // What Line would add to Size, line break included: 后记 takes 4 + 2 bytes in GBK, 6 + 2 in
    // UTF-8 and 4 + 4 in UTF-16.
    uint64_t LineSize(const std::wstring& s) const { return SizeOf(s.data(), s.size()) + SizeOf(kBreak, 2); }

    void Line(const std::wstring& s) {
        Append(s.data(), s.size());
        Append(kBreak, 2);
    }

private:
    // Both byte counters grow with the text whatever the unit is. Text added to the book by
    // another way would leave Size too low.
    void Append(const wchar_t* s, size_t n) {
        m_book.text.append(s, n);
        for (size_t i = 0; i < n; ++i) {
            m_book.gbkBytes += GbkUnits(s[i]);
            m_book.utf8Bytes += Utf8Units(s[i]);
        }
    }

    Book& m_book;
    SizeUnit m_unit;
};

// Keeps references to the options and the book, so both must outlive it. Build is meant for a
// fresh book: it appends, and the random state and recent numbers carry on from call to call.
class NovelBuilder {
public:
    NovelBuilder(const Options& options, Book& book)
        : m_options(options), m_random(options.seed), m_writer(book, options.sizeUnit), m_book(book) {}

    void Build();

private:
    std::wstring Paragraph(uint32_t chars, bool withNumbers);
    std::wstring DecoyLine(uint32_t number);
    bool WriteFitting(std::wstring line, uint64_t limit);
    void Heading(const std::wstring& line, HeadingKind kind, uint32_t number);
    void Body(uint64_t limit, uint32_t chapterNumber);
    uint32_t PickDecoyNumber(uint32_t chapterNumber);
    NumberStyle StyleFor();
    std::wstring ChapterLine(uint32_t number, bool oddForm);

    const Options& m_options;
    Random m_random;
    Writer m_writer;
    Book& m_book;
    // Numbers of the last lines that carry a 第N章 (or 第N回) heading phrase, headings and decoys
    // alike: a candidate links to at most the next three.
    uint32_t m_recent[3] = {0, 0, 0};
    // Shifts the newest number in at the front and drops the oldest. Zero marks an unused slot,
    // which PickDecoyNumber skips.
    void Remember(uint32_t number) {
        m_recent[2] = m_recent[1];
        m_recent[1] = m_recent[0];
        m_recent[0] = number;
    }
};

// Only Mixed spends a draw, one for each heading that asks. The bound 6 must match the length of
// kStyles.
NumberStyle NovelBuilder::StyleFor() {
    if (m_options.numbers != NumberStyle::Mixed) return m_options.numbers;
    static const NumberStyle kStyles[] = {NumberStyle::Chinese, NumberStyle::ChineseLiang,
                                          NumberStyle::ZeroDigits, NumberStyle::Capital,
                                          NumberStyle::Arabic, NumberStyle::FullWidth};
    return kStyles[m_random.Below(6)];
}

std::wstring NovelBuilder::Paragraph(uint32_t chars, bool withNumbers) {
    std::wstring p(kIndent);
    if (withNumbers && m_random.Percent(4)) p += Pick(m_random, kNumberOpenings);
    const bool dialog = m_random.Percent(25);
    if (dialog) p += L"“";
    // chars is a minimum for the text after the indent, counting an opening number and quote.
    // Whole clauses are added, so the result usually runs past it: with chars = 80 the loop stops
    // at the first clause end from 82 characters on.
    while (p.size() < chars + 2) {
        const uint32_t words = m_random.Between(2, 6);
        for (uint32_t w = 0; w < words; ++w) {
            if (withNumbers && m_random.Percent(3)) {
                p += Pick(m_random, kNumberPhrases);
            } else {
                p += Pick(m_random, kWords);
            }
        }
        p += Pick(m_random, kClauseEnds);
    }
    // A paragraph may not stop on a comma; the other clause ends can stand. This comes before the
    // closing quote, which would otherwise hide the last mark.
    if (p.back() == L'，') p.back() = L'。';
    if (dialog) p += L"”";
    return p;
}

std::wstring NovelBuilder::DecoyLine(uint32_t number) {
    std::wstring line(kIndent);
    line += Pick(m_random, kWords);
    line += Pick(m_random, kWords);
    line += L"时，他又想起第";
    // Always in plain Chinese numerals, even when the headings use another style.
    line += FormatNumber(number, NumberStyle::Chinese);
    line += m_options.form == HeadingForm::Hui ? L"回" : L"章";
    line += L"里的那句话。";
    return line;
}

// A short decoy line holds a real heading phrase; its number stays below the chapter's and
// away from the numbers of the heading phrases just before it, so that it never links with
// them into a chain.
uint32_t NovelBuilder::PickDecoyNumber(uint32_t chapterNumber) {
    // Zero means no decoy. Below 4 the upper bound chapterNumber - 3 would be zero or wrap around;
    // chapter 4 can only yield 1, chapter 20 yields 1 to 17.
    if (chapterNumber < 4) return 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const uint32_t x = m_random.Between(1, chapterNumber - 3);
        bool nearOther = false;
        for (uint32_t last : m_recent) {
            // True when x is within one of last: 7 rules out 6, 7 and 8. Adding on both sides
            // avoids an unsigned subtraction that could go below zero.
            if (last && x + 1 >= last && x <= last + 1) nearOther = true;
        }
        if (!nearOther) {
            Remember(x);
            return x;
        }
    }
    // Eight clashes in a row give up, and Body then writes an ordinary paragraph instead.
    return 0;
}

// Writes the line whole if it fits below limit, else cuts characters off its end. Returns false,
// with nothing written, when no more than one character would remain after the indent.
bool NovelBuilder::WriteFitting(std::wstring line, uint64_t limit) {
    const uint64_t used = m_writer.Size();
    if (used + m_writer.LineSize(line) <= limit) {
        m_writer.Line(line);
        return true;
    }
    const size_t indent = 2;
    while (line.size() > indent + 1 && used + m_writer.LineSize(line) > limit) line.pop_back();
    if (line.size() <= indent + 1) return false;
    // The cut can fall in the middle of a word or clause, so the last kept character gives way to
    // a full stop.
    line.back() = L'。';
    m_writer.Line(line);
    return true;
}

void NovelBuilder::Heading(const std::wstring& line, HeadingKind kind, uint32_t number) {
    // The offset must be taken before Line moves the end of the text; it then points at the first
    // character of the heading. The type is qualified because this method's name hides it.
    m_book.headings.push_back(zvtextgen::Heading{m_writer.Offset(), line, kind, number});
    m_writer.Line(line);
}

void NovelBuilder::Body(uint64_t limit, uint32_t chapterNumber) {
    // Both decisions are made once per chapter, before any paragraph. With decoys off the short
    // circuit spends no draws.
    const bool shortDecoy = m_options.decoys && m_random.Percent(50);
    const bool longDecoy = m_options.decoys && m_random.Percent(40);
    for (uint32_t paragraph = 0;; ++paragraph) {
        // Past this check at least 24 bytes are free, enough for an indent, some text and the line
        // break in each unit: in UTF-8, seven three-byte characters and the break take 23. A
        // smaller gap is left unused.
        if (m_writer.Size() + 24 > limit) break;
        if (paragraph == 2 && shortDecoy) {
            const uint32_t x = PickDecoyNumber(chapterNumber);
            if (x) {
                std::wstring decoy = DecoyLine(x);
                // A short decoy goes in whole or not at all, since trimming could cut off its
                // heading phrase. If it does not fit, this third place gets a normal paragraph.
                if (m_writer.Size() + m_writer.LineSize(decoy) <= limit) {
                    m_book.decoyLines.push_back(m_writer.Offset());
                    m_writer.Line(decoy);
                    continue;
                }
            }
        }
        // A quarter of the paragraphs are short, 45 percent medium and 30 percent long.
        const uint32_t kind = m_random.Below(100);
        const uint32_t chars = kind < 25 ? m_random.Between(8, 30)
                               : kind < 70 ? m_random.Between(30, 120)
                                           : m_random.Between(120, 300);
        std::wstring p = Paragraph(chars, true);
        if (paragraph == 4 && longDecoy) {
            // Deep inside a long paragraph: too long a line to be a heading.
            std::wstring tail = Paragraph(140, false);
            // The number is free of the chapter's own and is not passed to Remember, as the length
            // of the line is what keeps it from being a heading.
            p += L"书里第" + FormatNumber(m_random.Between(1, 300), NumberStyle::Chinese) + L"章说，";
            // Drops the indent of the second paragraph so that the two run on as one line.
            p += tail.substr(2);
            const uint32_t offset = m_writer.Offset();
            if (!WriteFitting(p, limit)) break;
            m_book.decoyLines.push_back(offset);
            continue;
        }
        if (!WriteFitting(p, limit)) break;
    }
}

std::wstring NovelBuilder::ChapterLine(uint32_t number, bool oddForm) {
    const std::wstring title = Pick(m_random, kTitles);
    // The odd form returns before StyleFor, so it uses 话 and Chinese numerals whatever form and
    // style are set, and spends no style draw.
    if (oddForm) return L"第" + FormatNumber(number, NumberStyle::Chinese) + L"话 " + title;
    const std::wstring n = FormatNumber(number, StyleFor());
    switch (m_options.form) {
    case HeadingForm::Hui: return L"第" + n + L"回 " + title;
    case HeadingForm::Numbered: return n + L" " + title;
    default: return L"第" + n + L"章 " + title;
    }
}

void NovelBuilder::Build() {
    const uint64_t target = m_options.targetBytes;
    uint32_t chapters = m_options.chapters;
    if (chapters == 0) {
        // With no count given, 3000 chapters per 100 MiB, rounded to the nearest and at least one.
        // For 2 MiB that is 60, about 35,000 bytes each.
        chapters = static_cast<uint32_t>(std::max<uint64_t>(1, (target * 3000 + 52428800) / 104857600));
    }

    m_writer.Line(L"《长夜行》");
    m_writer.Line(L"作者：佚名");
    m_writer.Line(L"");
    if (m_options.preface) {
        Heading(L"前言", HeadingKind::Preface, 0);
        m_writer.Line(Paragraph(80, false));
        m_writer.Line(L"");
    }

    // Written last but generated first, because its size has to be held back from the chapters. It
    // is drawn even when no afterword is wanted, so the option itself does not shift the random
    // sequence here.
    std::wstring afterword = Paragraph(60, false);
    const uint64_t reserve =
        m_options.afterword ? m_writer.LineSize(L"") + m_writer.LineSize(L"后记") + m_writer.LineSize(afterword) : 0;
    const uint64_t bodyStart = m_writer.Size();
    // If the title, preface and reserve already use up the target, the body is empty: perChapter
    // becomes 0 and the first heading check ends the loop.
    const uint64_t bodyEnd = target > bodyStart + reserve ? target - reserve : bodyStart;
    const uint64_t perChapter = (bodyEnd - bodyStart) / chapters;

    const uint32_t perVolume = m_options.chaptersPerVolume;
    for (uint32_t k = 0; k < chapters; ++k) {
        // Limits are measured from bodyStart, so space left over in one chapter does not move
        // later limits. The last chapter takes the division's remainder: 1000 bytes over three
        // chapters end at 333, 666 and 1000.
        const uint64_t chapterEnd = k + 1 == chapters ? bodyEnd : bodyStart + (k + 1) * perChapter;
        // Testing perVolume first also guards the modulo against zero. With 50 chapters per
        // volume, k = 100 opens volume 3.
        if (perVolume && k % perVolume == 0) {
            const uint32_t volume = k / perVolume + 1;
            const std::wstring line = L"第" + FormatNumber(volume, NumberStyle::Chinese) + L"卷 " + Pick(m_random, kTitles);
            if (m_writer.Size() + m_writer.LineSize(line) + 2 * m_writer.LineSize(L"") > chapterEnd) break;
            m_writer.Line(L"");
            Heading(line, HeadingKind::Volume, volume);
        }
        // With firstNumber 1 and 50 chapters per volume, k = 50 is numbered 1 if numbering
        // restarts and 51 if not.
        const uint32_t number = m_options.firstNumber + (perVolume && m_options.restartInVolume ? k % perVolume : k);
        // Selects oddFormCount chapters from the zero-based index oddFormFirst on. The first test
        // keeps the subtraction from wrapping.
        const bool oddForm = k >= m_options.oddFormFirst && k - m_options.oddFormFirst < m_options.oddFormCount;
        const std::wstring line = ChapterLine(number, oddForm);
        // A heading that does not fit ends the loop, so the book can hold fewer chapters than
        // asked for.
        if (m_writer.Size() + m_writer.LineSize(line) + 2 * m_writer.LineSize(L"") > chapterEnd) break;
        m_writer.Line(L"");
        Heading(line, oddForm ? HeadingKind::OddForm : HeadingKind::Chapter, number);
        // Must come before Body, whose decoys have to keep away from this number. Odd and numbered
        // headings carry no 章 or 回 phrase and are left out.
        if (!oddForm && m_options.form != HeadingForm::Numbered) Remember(number);
        m_writer.Line(L"");
        Body(chapterEnd, number);
    }

    // reserve covers exactly the three lines below, so the afterword is written whole or not at
    // all.
    if (m_options.afterword && m_writer.Size() + reserve <= target) {
        m_writer.Line(L"");
        Heading(L"后记", HeadingKind::Afterword, 0);
        m_writer.Line(afterword);
    }
}

// The index of a character is the value of its digit; kCapitalDigits follows the same order.
const wchar_t kChineseDigits[] = L"零一二三四五六七八九";

std::wstring Decimal(uint32_t n) {
    wchar_t buffer[16];
    int i = 16;
    // Fills the buffer from the back, lowest digit first. The loop body runs once even for 0,
    // which gives "0"; ten digits at most fit easily.
    do {
        buffer[--i] = static_cast<wchar_t>(L'0' + n % 10);
        n /= 10;
    } while (n);
    return std::wstring(buffer + i, buffer + 16);
}
const wchar_t kCapitalDigits[] = L"零壹贰叁肆伍陆柒捌玖";

// 1 to 9999 the way books write them: 十二, 一百零五, 一千零一十.
std::wstring PositionalNumber(uint32_t n, const wchar_t* digits, const wchar_t* units, bool liang,
                              bool capital) {
    if (n == 0) return std::wstring(1, digits[0]);
    // The part above 万 is formatted by itself and the rest appended. A rest below 1000 needs a
    // zero in between: 10500 gives 一万零五百, while 12000 gives 一万二千.
    if (n >= 10000) {
        std::wstring high = PositionalNumber(n / 10000, digits, units, liang, capital);
        high += L'万';
        if (n % 10000) {
            if (n % 10000 < 1000) high += digits[0];
            high += PositionalNumber(n % 10000, digits, units, liang, capital);
        }
        return high;
    }
    const uint32_t place[4] = {n / 1000, n / 100 % 10, n / 10 % 10, n % 10};
    std::wstring out;
    bool zeroPending = false;
    for (int i = 0; i < 4; ++i) {
        const uint32_t d = place[i];
        if (d == 0) {
            // A run of zeros is held back and written as one 零 only when another digit follows:
            // 1005 gives 一千零五, 100 just 一百.
            if (!out.empty()) zeroPending = true;
            continue;
        }
        if (zeroPending) {
            out += digits[0];
            zeroPending = false;
        }
        // A leading ten drops its 一: 12 is 十二 but 112 is 一百一十二. Capital numerals keep it, as in
        // 壹拾贰.
        const bool bareTen = i == 2 && out.empty() && d == 1 && !capital;
        // 两 replaces 二 only before thousands and hundreds: 2222 becomes 两千两百二十二, and 20000 stays
        // 二万.
        if (!bareTen) out += (liang && d == 2 && i <= 1) ? L'两' : digits[d];
        if (i < 3) out += units[i];
    }
    return out;
}

}  // namespace

std::wstring FormatNumber(uint32_t number, NumberStyle style) {
    switch (style) {
    case NumberStyle::ChineseLiang: return PositionalNumber(number, kChineseDigits, L"千百十", true, false);
    case NumberStyle::Capital: return PositionalNumber(number, kCapitalDigits, L"仟佰拾", false, true);
    case NumberStyle::ZeroDigits: {
        std::wstring out;
        // Digit by digit with no place units: 105 gives 一〇五.
        for (wchar_t c : Decimal(number)) out += c == L'0' ? L'〇' : kChineseDigits[c - L'0'];
        return out;
    }
    case NumberStyle::Arabic: return Decimal(number);
    case NumberStyle::FullWidth: {
        std::wstring out = Decimal(number);
        for (wchar_t& c : out) c = static_cast<wchar_t>(c - L'0' + 0xFF10);
        return out;
    }
    // Also catches Mixed, which StyleFor replaces with a concrete style before headings are
    // formatted.
    default: return PositionalNumber(number, kChineseDigits, L"千百十", false, false);
    }
}

Book Generate(const Options& options) {
    Book book;
    const uint64_t perChar = options.sizeUnit == SizeUnit::Utf8 ? 3 : 2;
    // Only saves reallocations. The extra 2 percent and 1024 leave room for one-byte characters,
    // of which more fit into the same number of bytes.
    book.text.reserve(static_cast<size_t>(options.targetBytes / perChar + options.targetBytes / 50 + 1024));
    NovelBuilder(options, book).Build();
    return book;
}

uint64_t GbkSize(const std::wstring& text) {
    uint64_t size = 0;
    for (wchar_t c : text) size += GbkUnits(c);
    return size;
}

uint64_t Utf8Size(const std::wstring& text) {
    uint64_t size = 0;
    for (wchar_t c : text) size += Utf8Units(c);
    return size;
}

std::string ToUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(static_cast<size_t>(Utf8Size(text)));
    for (wchar_t wc : text) {
        const uint32_t c = static_cast<uint16_t>(wc);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Three bytes carry 4, 6 and 6 bits: 第, U+7B2C, becomes E7 AC AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool ToGbk(const std::wstring& text, std::string& out) {
    out.clear();
    // WideCharToMultiByte treats a length of zero as an error, so empty text has to succeed here.
    if (text.empty()) return true;
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(936, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return false;
    out.resize(static_cast<size_t>(size));
    BOOL defaulted = FALSE;
    // defaulted is set when a character had no GBK form and was replaced. That counts as failure
    // and leaves out empty, so the caller can choose another encoding.
    if (WideCharToMultiByte(936, 0, text.data(), length, &out[0], size, nullptr, &defaulted) != size ||
        defaulted) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace zvtextgen
