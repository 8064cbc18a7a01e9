/*
 * Turns a benchmark's printed output back into numbers and judges them. ParseFigures builds the
 * map in which Judge looks a figure up by name; a negative value means not measured, and Faster
 * and RatioTo hand that on as -1. Section reads the same kind of output but keeps lines of text.
 */
#include "zvbench/Figures.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace zvbench {

Figures ParseFigures(const std::string& output) {
  Figures figures;
  std::istringstream words(output);
  std::string word;
  while (words >> word) {
    const size_t equals = word.find('=');
    if (equals == 0 || equals == std::string::npos || equals + 1 == word.size()) continue;
    const std::string value = word.substr(equals + 1);
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    // The number must reach the end of the word: ms=12.5 is kept, ms=12.5s is dropped.
    if (end != value.c_str() + value.size()) continue;
    figures[word.substr(0, equals)] = number;
  }
  return figures;
}

Verdict Judge(const Figures& figures, const std::string& name, double limit) {
  const auto found = figures.find(name);
  if (found == figures.end() || std::isnan(found->second) || found->second < 0)
    return limit > 0 ? Verdict::NotMeasured : Verdict::NoTarget;
  if (limit <= 0) return Verdict::NoTarget;
  return found->second < limit ? Verdict::Met : Verdict::Missed;
}

double Faster(double a, double b) {
  // Negated comparisons, because NaN fails every comparison and so counts as missing too; a < 0
  // would let it through.
  if (!(a >= 0)) return b >= 0 ? b : -1;
  if (!(b >= 0)) return a;
  return a < b ? a : b;
}

double RatioTo(double figure, double floor) {
  return figure >= 0 && floor > 0 ? figure / floor : -1;
}

std::string Section(const std::string& output, const std::string& heading) {
  std::string section;
  std::istringstream lines(output);
  std::string line;
  bool in = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a Windows program's output
    if (!in) {
      in = line.compare(0, heading.size(), heading) == 0;
      if (!in) continue;
    } else if (line.find_first_not_of(" \t") == std::string::npos) {
      break;
    }
    section += line + "\n";
  }
  return section;
}

}  // namespace zvbench
