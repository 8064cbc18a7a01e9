/*
 * Writes the split's arguments as one line of text and reads such a line back, so both directions
 * must keep the same field order. Reading skips a program name, takes six integers that each end
 * at a comma, then divides the rest at its last comma. The arguments are assigned only after these
 * checks pass, so a malformed line leaves them as they were.
 */
#include "splitcore/SplitArgs.h"

namespace splitcore {
namespace {

// A decimal int32 with an optional sign, up to the next ','; moves p past that ','.
bool ReadField(const wchar_t*& p, int& value) {
  bool negative = false;
  if (*p == L'-' || *p == L'+') negative = *p++ == L'-';
  if (*p < L'0' || *p > L'9') return false;
  long long v = 0;
  while (*p >= L'0' && *p <= L'9') {
    v = v * 10 + (*p++ - L'0');
    // The magnitude may reach 2147483648 so that -2147483648 can be read; without the minus sign
    // the same digits fail the range test below.
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > 2147483647LL || *p != L',') return false;
  ++p;
  value = static_cast<int>(v);
  return true;
}

const wchar_t* SkipProgramName(const wchar_t* p) {
  if (*p == L' ' || *p == L'\t') {
    while (*p == L' ' || *p == L'\t') ++p;
    return p;
  }
  if (*p == L'"') {
    ++p;
    while (*p && *p != L'"') ++p;
    if (*p) ++p;
  } else {
    while (*p && *p != L' ' && *p != L'\t') ++p;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  return p;
}

}  // namespace

CWString FormatSplitCommandLine(const SplitArgs& a) {
  CWString line;
  line.Format(L" %d,%d,%d,%d,%d,%d,%s,%s", a.mode, a.lineWidth, a.pageHeight, a.fontSize,
              a.baseOffset, static_cast<int>(reinterpret_cast<INT_PTR>(a.replyWindow)),
              a.path.GetString(), a.blockName.GetString());
  return line;
}

bool ParseSplitCommandLine(const wchar_t* commandLine, SplitArgs& args) {
  if (!commandLine) return false;
  const wchar_t* p = SkipProgramName(commandLine);
  int values[6];
  for (int& v : values)
    if (!ReadField(p, v)) return false;
  CWString rest(p);
  int lastComma = rest.ReverseFind(L',');
  if (lastComma < 0) return false;
  args.mode = values[0];
  args.lineWidth = values[1];
  args.pageHeight = values[2];
  args.fontSize = values[3];
  args.baseOffset = values[4];
  // The handle travels as a signed 32-bit number; the step through unsigned stops sign extension
  // where pointers are wider, so -2 becomes 0xFFFFFFFE.
  args.replyWindow =
      reinterpret_cast<HWND>(static_cast<UINT_PTR>(static_cast<unsigned>(values[5])));
  args.path = rest.Left(lastComma);
  args.blockName = rest.Mid(lastComma + 1);
  // A trailing blank or line break after the name is not part of it.
  args.blockName.TrimRight();
  return true;
}

}  // namespace splitcore
