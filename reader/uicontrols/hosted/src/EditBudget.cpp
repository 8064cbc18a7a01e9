/*
 * Limits text by a byte budget in which characters above 127 cost two and others one.
 */
#include "ctl/EditBudget.h"

#include <algorithm>

namespace {

int Cost(wchar_t c) { return c > 127 ? 2 : 1; }

}  // namespace

int BudgetBytes(const std::wstring& text) {
  int bytes = 0;
  for (wchar_t c : text) bytes += Cost(c);
  return bytes;
}

// Returns how many characters of insert fit once the selection is replaced. With "ab", no
// selection and a maximum of 5, 3 bytes are left, so "1234" yields 3. Text already over the budget
// yields 0.
size_t BudgetFit(const std::wstring& text, size_t selStart, size_t selEnd,
                 const std::wstring& insert, int maxBytes) {
  size_t n = text.size();
  selStart = std::min(selStart, n);
  selEnd = std::min(std::max(selEnd, selStart), n);
  int left = maxBytes - BudgetBytes(text.substr(0, selStart)) - BudgetBytes(text.substr(selEnd));
  size_t fit = 0;
  while (fit < insert.size() && Cost(insert[fit]) <= left) {
    left -= Cost(insert[fit]);
    ++fit;
  }
  // Half a surrogate pair is no character.
  if (fit > 0 && fit < insert.size() && insert[fit - 1] >= 0xD800 && insert[fit - 1] <= 0xDBFF)
    --fit;
  return fit;
}
