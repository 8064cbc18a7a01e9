/*
 * Resizes a 32-bit picture in two passes, across and then down, using a table of source pixels and
 * weights for each direction. Shrinking averages the source span under a target pixel, while
 * growing blends the two nearest source pixels. Weights are whole numbers out of 4096, and the
 * rows between the passes keep eight extra bits per channel, so little is lost before the final
 * rounding.
 */
#include "PixelScaling.h"

#include <algorithm>
#include <cmath>

namespace pv::detail {

namespace {

constexpr int kBits = 12;
constexpr int kOne = 1 << kBits;

// A target pixel's sources along one direction, for every target position, packed as
// [first, count, weights...]; the weights sum to kOne.
class TapTable {
 public:
  // Equal sizes take the growing branch with f at 0, so a pixel gets the single weight 4096 and is
  // copied exactly. Both sizes must be above zero, which ScalePixels checks first.
  TapTable(int from, int to) {
    const double scale = static_cast<double>(from) / to;
    std::vector<double> w;
    for (int i = 0; i < to; ++i) {
      w.clear();
      int first = 0;
      if (scale > 1.0) {
        // Shrinking: the span [i * scale, (i + 1) * scale) of the source, each pixel by its share.
        const double begin = i * scale, end = std::min<double>(from, (i + 1) * scale);
        first = static_cast<int>(std::floor(begin));
        // From 3 pixels to 2 the scale is 1.5: target 0 takes shares 1 and 0.5 of pixels 0 and 1,
        // target 1 takes 0.5 and 1 of pixels 1 and 2.
        for (int j = first; j < end; ++j)
          w.push_back(std::min<double>(j + 1, end) - std::max<double>(j, begin));
      } else {
        // Growing: the two nearest source centres, blended by distance; the edges repeat.
        const double centre = (i + 0.5) * scale - 0.5;
        // From 2 pixels to 4, target 1 has its centre at 0.25, so pixel 0 weighs 0.75 and pixel 1
        // weighs 0.25, stored as 3072 and 1024.
        int j = static_cast<int>(std::floor(centre));
        double f = centre - j;
        if (j < 0) j = 0, f = 0;
        // With f at 0 no second weight is stored; otherwise the last pixel would be blended with
        // one past the row's end.
        if (j >= from - 1) j = from - 1, f = 0;
        first = j;
        w.push_back(1.0 - f);
        if (f > 0) w.push_back(f);
      }
      double sum = 0;
      for (double x : w) sum += x;
      m_index.push_back(static_cast<int>(m_packed.size()));
      m_packed.push_back(first);
      m_packed.push_back(static_cast<int>(w.size()));
      int given = 0;
      // The largest weight absorbs the rounding remainder, where it matters least: three equal
      // shares round to 1365 each, 4095 together, so the first becomes 1366.
      size_t largest = 0;
      for (size_t k = 0; k < w.size(); ++k) {
        const int q = static_cast<int>(std::lround(w[k] / sum * kOne));
        m_packed.push_back(q);
        given += q;
        if (w[k] > w[largest]) largest = k;
      }
      // Rounding must not brighten or darken a flat picture: the weights sum to kOne exactly.
      m_packed[m_index.back() + 2 + largest] += kOne - given;
    }
  }
  const int* At(int i) const { return m_packed.data() + m_index[i]; }

 private:
  std::vector<int> m_packed;
  std::vector<int> m_index;
};

}  // namespace

// The caller must give the target room for toWidth * toHeight pixels, as its size cannot be
// checked here. When the result is false, nothing has been written.
bool ScalePixels(const std::vector<DWORD>& from, int fromWidth, int fromHeight, DWORD* to,
                 int toWidth, int toHeight) {
  if (fromWidth <= 0 || fromHeight <= 0 || toWidth <= 0 || toHeight <= 0 || !to) return false;
  if (from.size() < static_cast<size_t>(fromWidth) * fromHeight) return false;
  const TapTable across(fromWidth, toWidth), down(fromHeight, toHeight);
  // Across first, into channels of 16 bits (the value times 256), then down.
  std::vector<uint16_t> rows(static_cast<size_t>(toWidth) * fromHeight * 4);
  for (int y = 0; y < fromHeight; ++y) {
    const DWORD* src = from.data() + static_cast<size_t>(y) * fromWidth;
    uint16_t* out = rows.data() + static_cast<size_t>(y) * toWidth * 4;
    for (int x = 0; x < toWidth; ++x, out += 4) {
      const int* t = across.At(x);
      const DWORD* s = src + t[0];
      int c0 = 0, c1 = 0, c2 = 0, c3 = 0;
      for (int k = 0; k < t[1]; ++k) {
        const DWORD p = s[k];
        const int w = t[2 + k];
        c0 += w * static_cast<int>(p & 0xFF);
        c1 += w * static_cast<int>((p >> 8) & 0xFF);
        c2 += w * static_cast<int>((p >> 16) & 0xFF);
        c3 += w * static_cast<int>(p >> 24);
      }
      // The shift is 4: a flat 255 sums to 255 * 4096 and is stored as 65280, which still fits 16
      // bits.
      constexpr int kDown = kBits - 8, kHalf = 1 << (kDown - 1);
      out[0] = static_cast<uint16_t>((c0 + kHalf) >> kDown);
      out[1] = static_cast<uint16_t>((c1 + kHalf) >> kDown);
      out[2] = static_cast<uint16_t>((c2 + kHalf) >> kDown);
      out[3] = static_cast<uint16_t>((c3 + kHalf) >> kDown);
    }
  }
  std::vector<int> sums(static_cast<size_t>(toWidth) * 4);
  for (int y = 0; y < toHeight; ++y) {
    const int* t = down.At(y);
    std::fill(sums.begin(), sums.end(), 0);
    for (int k = 0; k < t[1]; ++k) {
      const int w = t[2 + k];
      const uint16_t* row = rows.data() + static_cast<size_t>(t[0] + k) * toWidth * 4;
      for (size_t i = 0; i < sums.size(); ++i) sums[i] += w * row[i];
    }
    DWORD* out = to + static_cast<size_t>(y) * toWidth;
    // The shift of 20 removes the 12 weight bits and the 8 extra bits together: 65280 * 4096 comes
    // back as 255.
    constexpr int kShift = kBits + 8, kHalf = 1 << (kShift - 1);
    for (int x = 0; x < toWidth; ++x) {
      const int* c = sums.data() + x * 4;
      auto channel = [&](int i) { return static_cast<DWORD>(std::min(255, (c[i] + kHalf) >> kShift)); };
      out[x] = channel(0) | (channel(1) << 8) | (channel(2) << 16) | (channel(3) << 24);
    }
  }
  return true;
}

}  // namespace pv::detail
