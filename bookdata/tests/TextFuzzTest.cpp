// File bytes to text under seeded mutation: DecodeText and IsValidUtf8 read no byte past the
// input, every input decodes, the text holds no U+0000 and never more units than bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "ZQTextUtil.h"
#include "fuzz/GuardedBlock.h"
#include "fuzz/Mutations.h"

namespace {

// The first call asks only for the byte count and the second fills a buffer of exactly that size.
// An empty text gives a count of 0 and so an empty result.
Bytes Utf8(const std::wstring& text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  Bytes bytes(n);
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                      reinterpret_cast<char*>(bytes.data()), n, nullptr, nullptr);
  return bytes;
}

// A text of letters, CJK and the odd symbol beyond the first plane, without U+0000.
std::wstring RandomText(fuzz::CRandom& random) {
  std::wstring text;
  // Up to 39 picks, but a surrogate pair adds two units, so a text can reach 78. The ranges stop
  // at U+9DFF and U+079F, so no lone surrogate arises and the conversion to UTF-8 loses nothing.
  for (size_t n = random.Below(40); n; --n) {
    switch (random.Below(4)) {
      case 0:
        text += static_cast<wchar_t>(L'a' + random.Below(26));
        break;
      case 1:
        text += static_cast<wchar_t>(0x4E00 + random.Below(0x5000));
        break;
      case 2:
        text += static_cast<wchar_t>(0xA0 + random.Below(0x700));
        break;
      default:
        text += L"\xD83D\xDE00";  // one character as a surrogate pair
        break;
    }
  }
  return text;
}

}  // namespace

TEST(TextFuzz, EveryInputDecodesWithinItsBytes) {
  fuzz::CGuardedBlock guard;
  ASSERT_TRUE(guard.Ready());
  fuzz::CRandom random(0x7E87);
  // Byte order marks, zero bytes and sequences without their end, so that mutation often changes
  // which decoding rule applies.
  const auto tokens = std::vector<Bytes>{
      {0xEF, 0xBB, 0xBF}, {0xFF, 0xFE}, {0xFE, 0xFF}, {0x00}, {0x00, 0x00}, {0xC3},
      {0xE4, 0xB8},       {0xF0, 0x9F}, {0xB5, 0xDA}, {0x80}, {0xFF}};
  for (int i = 0; i < 4000; ++i) {
    const std::wstring source = RandomText(random);
    Bytes bytes;
    switch (random.Below(4)) {
      case 0:
        bytes = Utf8(source);
        break;
      case 1:
        bytes = Concat({Bytes{0xEF, 0xBB, 0xBF}, Utf8(source)});
        break;
      case 2:
        bytes = Concat({Bytes{0xFF, 0xFE}, Utf16Le(source)});
        break;
      default: {
        Bytes le = Utf16Le(source);
        // Swapping the bytes of each unit turns the little-endian text into big-endian: 2D 4E
        // becomes 4E 2D.
        for (size_t k = 0; k + 1 < le.size(); k += 2) std::swap(le[k], le[k + 1]);
        bytes = Concat({Bytes{0xFE, 0xFF}, le});
        break;
      }
    }
    const std::string how = fuzz::Mutate(bytes, random, tokens);
    SCOPED_TRACE("case " + std::to_string(i) + ": " + how);
    const BYTE* at = guard.Place(bytes.data(), bytes.size());
    // The answer is not checked, since mutated bytes have no known one; the call is here for its
    // reads alone.
    IsValidUtf8(at, static_cast<unsigned>(bytes.size()));
    for (UINT codePage : {936u, 1252u}) {
      // The text starts non-empty so that a decode leaving its output untouched is noticed: for an
      // empty input the six old units would exceed the bound of 0.
      CWString text(L"before");
      ASSERT_TRUE(DecodeText(at, static_cast<unsigned>(bytes.size()), text, codePage));
      ASSERT_LE(static_cast<size_t>(text.GetLength()), bytes.size());
      for (int k = 0; k < text.GetLength(); ++k) ASSERT_NE(text[k], 0) << k;
    }
  }
}

// Well-formed UTF-8 is accepted and decodes to its text; cut inside its last character it is
// not UTF-8 any more.
TEST(TextFuzz, Utf8IsTakenWholeAndRefusedWhenCutInsideACharacter) {
  fuzz::CGuardedBlock guard;
  ASSERT_TRUE(guard.Ready());
  fuzz::CRandom random(0x0078);
  for (int i = 0; i < 3000; ++i) {
    const std::wstring source = RandomText(random);
    const Bytes bytes = Utf8(source);
    SCOPED_TRACE("case " + std::to_string(i));
    bool wide = false;
    // Pure ASCII and empty input are expected to answer false, so the expected value is whether
    // some byte is 0x80 or above.
    for (BYTE b : bytes) wide = wide || b >= 0x80;
    const BYTE* at = guard.Place(bytes.data(), bytes.size());
    ASSERT_EQ(IsValidUtf8(at, static_cast<unsigned>(bytes.size())), wide);
    if (wide) {
      CWString text;
      // With 1252 as the fallback, taking the bytes for ANSI would give one unit per byte and fail
      // the comparison.
      ASSERT_TRUE(DecodeText(at, static_cast<unsigned>(bytes.size()), text, 1252));
      ASSERT_TRUE(text == CWString(source.data(), static_cast<int>(source.size())));
    }
    if (!bytes.empty() && bytes.back() >= 0x80) {
      // Steps back over continuation bytes (10xxxxxx) to the last character's lead. For a final E4
      // B8 AD the cuts then keep one or two of its three bytes; a cut before the lead would leave
      // whole characters.
      size_t lead = bytes.size() - 1;
      while ((bytes[lead] & 0xC0) == 0x80) --lead;
      for (size_t cut = lead + 1; cut < bytes.size(); ++cut) {
        const BYTE* cutAt = guard.Place(bytes.data(), cut);
        ASSERT_FALSE(IsValidUtf8(cutAt, static_cast<unsigned>(cut))) << cut;
      }
    }
  }
}
