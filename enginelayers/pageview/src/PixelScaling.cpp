#include "PixelScaling.h"

#include <algorithm>
#include <cmath>

namespace pv::detail {

namespace {

constexpr int kBits = 8;
constexpr int kOne = 1 << kBits;

// A target pixel's sources along one direction: for every target position the first source
// and `taps` weights from it (zeros where it takes fewer), summing to kOne.
struct TapTable {
  int taps = 1;
  std::vector<int> first;
  std::vector<uint16_t> weight;

  TapTable(int from, int to) {
    const double scale = static_cast<double>(from) / to;
    std::vector<std::vector<double>> all(to);
    for (int i = 0; i < to; ++i) {
      std::vector<double>& w = all[i];
      int start = 0;
      if (scale > 1.0) {
        const double begin = i * scale, end = std::min<double>(from, (i + 1) * scale);
        start = static_cast<int>(std::floor(begin));
        for (int j = start; j < end; ++j)
          w.push_back(std::min<double>(j + 1, end) - std::max<double>(j, begin));
      } else {
        const double centre = (i + 0.5) * scale - 0.5;
        int j = static_cast<int>(std::floor(centre));
        double f = centre - j;
        if (j < 0) j = 0, f = 0;
        if (j >= from - 1) j = from - 1, f = 0;
        start = j;
        w.push_back(1.0 - f);
        if (f > 0) w.push_back(f);
      }
      first.push_back(start);
      taps = std::max<int>(taps, static_cast<int>(w.size()));
    }
    taps = std::min(taps, from);
    weight.assign(static_cast<size_t>(to) * taps, 0);
    for (int i = 0; i < to; ++i) {
      const std::vector<double>& w = all[i];
      // Every position reads `taps` sources: one near the end starts earlier, its leading
      // weights zero.
      const int shift = std::max(0, first[i] + taps - from);
      first[i] -= shift;
      double sum = 0;
      for (double x : w) sum += x;
      int given = 0;
      size_t largest = 0;
      uint16_t* out = weight.data() + static_cast<size_t>(i) * taps + shift;
      for (size_t k = 0; k < w.size(); ++k) {
        out[k] = static_cast<uint16_t>(std::lround(w[k] / sum * kOne));
        given += out[k];
        if (w[k] > w[largest]) largest = k;
      }
      // Rounding must not brighten or darken a flat picture: the weights sum to kOne exactly.
      out[largest] = static_cast<uint16_t>(out[largest] + kOne - given);
    }
  }
};

// Two channels of 16 bits in a 32-bit word: with weights of 8 bits no channel's sum passes 16
// bits, so one multiply weighs two channels.
inline void AddWeighted(DWORD p, uint32_t w, uint32_t* low, uint32_t* high) {
  *low += ((p & 0xFF) | ((p & 0xFF00) << 8)) * w;
  *high += (((p >> 16) & 0xFF) | ((p >> 8) & 0xFF0000)) * w;
}

template <int kTaps>
void Across(const DWORD* src, const TapTable& t, int toWidth, uint32_t* out) {
  for (int x = 0; x < toWidth; ++x, out += 2) {
    const DWORD* s = src + t.first[x];
    const uint16_t* w = t.weight.data() + static_cast<size_t>(x) * kTaps;
    uint32_t low = 0, high = 0;
    for (int k = 0; k < kTaps; ++k) AddWeighted(s[k], w[k], &low, &high);
    out[0] = low;
    out[1] = high;
  }
}

void Across(const DWORD* src, const TapTable& t, int toWidth, uint32_t* out) {
  for (int x = 0; x < toWidth; ++x, out += 2) {
    const DWORD* s = src + t.first[x];
    const uint16_t* w = t.weight.data() + static_cast<size_t>(x) * t.taps;
    uint32_t low = 0, high = 0;
    for (int k = 0; k < t.taps; ++k) AddWeighted(s[k], w[k], &low, &high);
    out[0] = low;
    out[1] = high;
  }
}

}  // namespace

bool ScalePixels(const std::vector<DWORD>& from, int fromWidth, int fromHeight, DWORD* to,
                 int toWidth, int toHeight) {
  if (fromWidth <= 0 || fromHeight <= 0 || toWidth <= 0 || toHeight <= 0 || !to) return false;
  if (from.size() < static_cast<size_t>(fromWidth) * fromHeight) return false;
  const TapTable across(fromWidth, toWidth), down(fromHeight, toHeight);
  // Across first, into channels of 16 bits (the value times kOne), then down.
  std::vector<uint32_t> rows(static_cast<size_t>(toWidth) * 2 * fromHeight);
  for (int y = 0; y < fromHeight; ++y) {
    const DWORD* src = from.data() + static_cast<size_t>(y) * fromWidth;
    uint32_t* out = rows.data() + static_cast<size_t>(y) * toWidth * 2;
    switch (across.taps) {
      case 1: Across<1>(src, across, toWidth, out); break;
      case 2: Across<2>(src, across, toWidth, out); break;
      case 3: Across<3>(src, across, toWidth, out); break;
      default: Across(src, across, toWidth, out); break;
    }
  }
  const size_t channels = static_cast<size_t>(toWidth) * 4;
  std::vector<uint32_t> sums(channels);
  for (int y = 0; y < toHeight; ++y) {
    std::fill(sums.begin(), sums.end(), 0u);
    for (int k = 0; k < down.taps; ++k) {
      const uint32_t w = down.weight[static_cast<size_t>(y) * down.taps + k];
      if (!w) continue;
      const uint16_t* row =
          reinterpret_cast<const uint16_t*>(rows.data() + static_cast<size_t>(down.first[y] + k) * toWidth * 2);
      for (size_t i = 0; i < channels; ++i) sums[i] += w * row[i];
    }
    unsigned char* out = reinterpret_cast<unsigned char*>(to + static_cast<size_t>(y) * toWidth);
    constexpr int kShift = kBits + 8;
    constexpr uint32_t kHalf = 1u << (kShift - 1);
    for (size_t i = 0; i < channels; ++i) out[i] = static_cast<unsigned char>((sums[i] + kHalf) >> kShift);
  }
  return true;
}

}  // namespace pv::detail
