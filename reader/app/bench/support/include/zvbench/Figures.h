// The figures a benchmark prints: each ends with a line of name=value pairs, which the program
// that gathers the reader's benchmarks reads back from their output.
#pragma once

#include <map>
#include <string>

namespace zvbench {

using Figures = std::map<std::string, double>;

// Every name=value pair of `output`: a blank-separated word with a name before its "=" and a
// value that reads to its end as a number. A later pair of a name wins over an earlier one.
Figures ParseFigures(const std::string& output);

enum class Verdict { Met, Missed, NotMeasured, NoTarget };

// A figure against its target "under `limit`" (no target when limit <= 0). A figure that is
// absent, negative (the benchmarks' mark of a step that did not finish) or not a number is
// not measured.
Verdict Judge(const Figures& figures, const std::string& name, double limit);

// The faster of two timings of the same work, a missing one (negative: not measured) left out;
// -1 when neither was measured.
double Faster(double a, double b);

// A figure over its floor; -1 when either is missing (negative) or the floor is zero.
double RatioTo(double figure, double floor);

// The block of `output` that a benchmark prints beside its figures (words, not numbers): the
// lines from the first that starts with `heading` to the first blank one after it, without
// it, each ended by "\n"; empty when no line starts with `heading`.
std::string Section(const std::string& output, const std::string& heading);

}  // namespace zvbench
