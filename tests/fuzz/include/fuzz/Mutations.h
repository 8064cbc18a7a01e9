#pragma once
// Seeded mutations of valid inputs, for bounded fuzz tests that run in CI: the same seed gives
// the same cases on every run and every machine, so a failure names its case and reproduces.
//
//   fuzz::CRandom random(0x5EED);
//   for (int i = 0; i < 3000; ++i) {
//     std::vector<char> input = valid;
//     std::string how = fuzz::Mutate(input, random, tokens);
//     ... SCOPED_TRACE(how) ... parse input, check it neither crashes nor loses what it read
//   }
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace fuzz {

// SplitMix64: tiny, fast and the same sequence everywhere for a seed.
class CRandom {
 public:
  explicit CRandom(uint64_t seed) : m_state(seed) {}
  uint64_t Next() {
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n - 1; 0 when n is 0.
  size_t Below(size_t n) { return n ? static_cast<size_t>(Next() % n) : 0; }
  bool OneIn(size_t n) { return Below(n) == 0; }

 private:
  uint64_t m_state;
};

// Values that sit on boundaries: zero, sign bits, all ones, the largest positive.
template <class Unit>
Unit BoundaryUnit(CRandom& random) {
  static const uint64_t kValues[] = {0,      1,      0x7F,       0x80,        0xFF,       0x7FFF,
                                     0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
  return static_cast<Unit>(kValues[random.Below(sizeof(kValues) / sizeof(kValues[0]))]);
}

// One mutation at a random place; returns what it did ("flip@12", "cut@40", ...). Tokens
// (markup, separators, numbers the format cares about) are inserted or written over the data
// now and then, which reaches deeper into a parser than random units alone.
template <class Unit>
std::string MutateOnce(std::vector<Unit>& data, CRandom& random,
                       const std::vector<std::vector<Unit>>& tokens = {}) {
  const size_t n = data.size();
  const size_t at = random.Below(n + 1);
  const size_t span = 1 + random.Below(n < 16 ? 16 : n / 4);
  const size_t end = at + span < n ? at + span : n;
  auto where = [&](const char* kind) { return std::string(kind) + "@" + std::to_string(at); };
  switch (random.Below(tokens.empty() ? 7 : 9)) {
    case 0:
      if (at < n)
        data[at] = static_cast<Unit>(data[at] ^ (Unit(1) << random.Below(sizeof(Unit) * 8)));
      return where("flip");
    case 1:
      if (at < n) data[at] = static_cast<Unit>(random.Next());
      return where("set");
    case 2:
      if (at < n) data[at] = BoundaryUnit<Unit>(random);
      return where("boundary");
    case 3:
      data.resize(at);
      return where("cut");
    case 4:
      data.insert(data.begin() + at, data.begin() + at, data.begin() + end);
      return where("duplicate");
    case 5:
      data.erase(data.begin() + at, data.begin() + end);
      return where("delete");
    case 6: {
      std::vector<Unit> noise(span);
      for (Unit& u : noise) u = static_cast<Unit>(random.Next());
      data.insert(data.begin() + at, noise.begin(), noise.end());
      return where("noise");
    }
    case 7: {
      const std::vector<Unit>& token = tokens[random.Below(tokens.size())];
      data.insert(data.begin() + at, token.begin(), token.end());
      return where("token");
    }
    default: {
      const std::vector<Unit>& token = tokens[random.Below(tokens.size())];
      for (size_t i = 0; i < token.size() && at + i < n; ++i) data[at + i] = token[i];
      return where("overwrite");
    }
  }
}

// One to maxSteps mutations in a row; returns them joined by blanks.
template <class Unit>
std::string Mutate(std::vector<Unit>& data, CRandom& random,
                   const std::vector<std::vector<Unit>>& tokens = {}, size_t maxSteps = 4) {
  std::string how;
  for (size_t steps = 1 + random.Below(maxSteps); steps; --steps) {
    if (!how.empty()) how += ' ';
    how += MutateOnce(data, random, tokens);
  }
  return how;
}

// Tokens from literals: Tokens<char>({"<", "/>"}) or Tokens<wchar_t>({L"=", L","}).
template <class Unit>
std::vector<std::vector<Unit>> Tokens(std::initializer_list<const Unit*> texts) {
  std::vector<std::vector<Unit>> tokens;
  for (const Unit* t : texts) {
    const Unit* e = t;
    while (*e) ++e;
    tokens.emplace_back(t, e);
  }
  return tokens;
}

}  // namespace fuzz
