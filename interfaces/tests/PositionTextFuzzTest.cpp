// The position text under seeded mutation: the parser never reads past the text's end, every
// field value survives a round trip, and only the punctuation decides what is read.
#include <gtest/gtest.h>

#include <windows.h>

#include <limits.h>
#include <wchar.h>

#include <string>
#include <vector>

#include "ZQPosition.h"
#include "fuzz/GuardedBlock.h"
#include "fuzz/Mutations.h"

namespace {

// The text with its terminator as the last unit before a page that cannot be read.
const wchar_t* PlaceText(fuzz::CGuardedBlock& guard, const std::wstring& text) {
  // The cut leaves one unit for the terminator, and passing size() + 1 copies that terminator too,
  // so a text longer than the block is shortened and still ends properly.
  std::wstring terminated = text.substr(0, guard.Capacity() / sizeof(wchar_t) - 1);
  return guard.Place(terminated.c_str(), terminated.size() + 1);
}

// Return value and fields are compared as one, because a failed parse still leaves the fields it
// read before stopping and callers use them. The stream operator below lets a failed assertion
// print both sides.
struct Parsed {
  bool ok;
  ZQPosition pos;
  bool operator==(const Parsed& o) const {
    return ok == o.ok && pos.page == o.pos.page && pos.offset == o.pos.offset &&
           pos.fileindex == o.pos.fileindex && pos.currentpos == o.pos.currentpos;
  }
};
std::ostream& operator<<(std::ostream& os, const Parsed& p) {
  return os << (p.ok ? "ok " : "failed ") << p.pos.page << "," << p.pos.offset << ","
            << p.pos.fileindex << "," << p.pos.currentpos;
}

Parsed Parse(fuzz::CGuardedBlock& guard, const std::wstring& text) {
  Parsed p;
  // The sevens reveal a field the parser forgot to reset: whatever it does not read must come back
  // as 0.
  p.pos = ZQPosition{7, 7, 7, 7};
  p.ok = ZQParsePosition(PlaceText(guard, text), &p.pos);
  return p;
}

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[10];
      snprintf(hex, sizeof(hex), "\\u%04X", static_cast<unsigned>(static_cast<unsigned short>(c)));
      out += hex;
    }
  }
  return out;
}

// Mixes four kinds of value in equal shares: type boundaries, small numbers from -1000 to 999, the
// three lowest ints, and arbitrary 32-bit patterns.
int FieldValue(fuzz::CRandom& random) {
  switch (random.Below(4)) {
    case 0:
      return fuzz::BoundaryUnit<int>(random);
    case 1:
      return static_cast<int>(random.Below(2000)) - 1000;
    case 2:
      // INT_MIN has no positive counterpart in int, so these values exercise the unsigned
      // magnitude in AppendInt.
      return INT_MIN + static_cast<int>(random.Below(3));
    default:
      return static_cast<int>(random.Next());
  }
}

std::wstring Format(const ZQPosition& pos) {
  wchar_t text[ZQ_POSITION_TEXT_MAX];
  ZQFormatPosition(pos, text);
  return text;
}

}  // namespace

TEST(PositionTextFuzz, EveryFieldValueSurvivesARoundTrip) {
  fuzz::CGuardedBlock guard;
  ASSERT_TRUE(guard.Ready());
  // The constant seed repeats the same cases on each run, so the case number in a failure message
  // is enough to find the input again.
  fuzz::CRandom random(0x9051);
  for (int i = 0; i < 3000; ++i) {
    ZQPosition pos = {FieldValue(random), FieldValue(random), FieldValue(random),
                      FieldValue(random)};
    std::wstring text = Format(pos);
    // The longest text has 36 units of keys and punctuation and four numbers of 11 units such as
    // -2147483648, 80 in all. The strict comparison leaves room for the terminator.
    ASSERT_LT(text.size(), static_cast<size_t>(ZQ_POSITION_TEXT_MAX)) << i;
    Parsed back = Parse(guard, text);
    ASSERT_EQ(back, (Parsed{true, pos})) << "case " << i << ": " << Narrow(text);
  }
}

// A text cut anywhere keeps the fields whose ',' is still there (the last field: the digits
// still there) and reads no further.
TEST(PositionTextFuzz, ACutTextKeepsTheFieldsBeforeTheCut) {
  fuzz::CGuardedBlock guard;
  ASSERT_TRUE(guard.Ready());
  fuzz::CRandom random(0xC07);
  for (int i = 0; i < 300; ++i) {
    ZQPosition pos = {FieldValue(random), FieldValue(random), FieldValue(random),
                      FieldValue(random)};
    const std::wstring text = Format(pos);
    // Numbers contain no comma, so a formatted text has exactly three and the last one found is
    // the third.
    const size_t commas[3] = {text.find(L','), text.find(L',', text.find(L',') + 1),
                              text.rfind(L',')};
    const size_t lastEq = text.rfind(L'=');
    // The range includes 0, the empty text, and text.size(), the uncut text.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
      const std::wstring prefix = text.substr(0, cut);
      // The parse succeeds as soon as the last '=' is inside the prefix, even with no digit after
      // it; currentpos is then 0.
      Parsed expected = {cut > lastEq, {0, 0, 0, 0}};
      if (cut > commas[0]) expected.pos.page = pos.page;
      if (cut > commas[1]) expected.pos.offset = pos.offset;
      if (cut > commas[2]) expected.pos.fileindex = pos.fileindex;
      // The last number has no ',' to vouch for it, so a cut inside it yields a shorter number:
      // -12 cut by one digit reads as -1, and a lone '-' reads as 0.
      if (cut > lastEq)
        expected.pos.currentpos =
            static_cast<int>(wcstol(prefix.c_str() + lastEq + 1, nullptr, 10));
      ASSERT_EQ(Parse(guard, prefix), expected) << "case " << i << ": " << Narrow(prefix);
    }
  }
}

// Keys are never compared and blanks before a number are skipped: a mutated text reads the
// same with every letter replaced and with blanks after each '='.
TEST(PositionTextFuzz, MutatedTextsReadOnlyWhatThePunctuationSays) {
  fuzz::CGuardedBlock guard;
  ASSERT_TRUE(guard.Ready());
  fuzz::CRandom random(0x5EED);
  // The numbers sit on and beyond the int limits: 2147483648 and the twenty nines must both read
  // as 2147483647, since ReadInt stops accumulating past the limit and then clamps.
  const auto tokens = fuzz::Tokens<wchar_t>({L"=", L",", L"-", L"+", L" ", L"\t", L"0", L"9",
                                             L"2147483647", L"-2147483648", L"2147483648",
                                             L"99999999999999999999", L"page=", L",offset="});
  // The last three starts are odd on purpose: a=1,b=2,c=3,d=4 reads as 1, 2, 3, 4; page=5 fails
  // with page still 0 for want of a ','; and =,=,=,= succeeds with four zeros.
  const std::wstring valid[] = {L"page=3,offset=1200,fileindex=0,currentpos=0",
                                L"page=-2147483648,offset=2147483647,fileindex=-1,currentpos=12",
                                L"a=1,b=2,c=3,d=4", L"page=5", L"=,=,=,="};
  for (int i = 0; i < 4000; ++i) {
    const std::wstring& start = valid[random.Below(sizeof(valid) / sizeof(valid[0]))];
    std::vector<wchar_t> units(start.begin(), start.end());
    const std::string how = fuzz::Mutate(units, random, tokens);
    std::wstring text(units.begin(), units.end());
    text = text.substr(0, text.find(L'\0'));  // a terminator inside ends the text anyway
    SCOPED_TRACE("case " + std::to_string(i) + " (" + how + "): " + Narrow(text));

    const Parsed parsed = Parse(guard, text);
    ASSERT_EQ(Parse(guard, text), parsed) << "the same text reads the same";

    std::wstring renamed = text;
    for (wchar_t& c : renamed) {
      // A letter becomes another letter, so it still ends a number where it did before, and
      // digits, signs, blanks, '=' and ',' keep their places.
      if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')) c = L'q';
    }
    ASSERT_EQ(Parse(guard, renamed), parsed) << Narrow(renamed);

    std::wstring spaced;
    for (wchar_t c : text) {
      spaced += c;
      // ReadInt skips blanks before the sign, so "=-5" and "=  -5" must give the same value.
      if (c == L'=') spaced += L"  ";
    }
    ASSERT_EQ(Parse(guard, spaced), parsed) << Narrow(spaced);
  }
}
