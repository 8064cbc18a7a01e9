// A picture's bytes, held either in a vector of its own or in memory another object owns (the
// library's bitmap a page was drawn into, handed over instead of copied: a large picture's copy
// is fresh memory, and under Wine its page faults cost more than the drawing's last steps).
// Reads like the vector it replaces.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <memory>
#include <vector>

namespace pdfengine {

class PagePixels {
 public:
  PagePixels() = default;
  // `size` bytes at `data`, which lives as long as `owner`.
  PagePixels(std::shared_ptr<void> owner, uint8_t* data, size_t size)
      : m_owner(std::move(owner)), m_data(data), m_size(data ? size : 0) {}

  uint8_t* data() { return m_owner ? m_data : m_own.data(); }
  const uint8_t* data() const { return m_owner ? m_data : m_own.data(); }
  size_t size() const { return m_owner ? m_size : m_own.size(); }
  bool empty() const { return size() == 0; }
  uint8_t& operator[](size_t i) { return data()[i]; }
  const uint8_t& operator[](size_t i) const { return data()[i]; }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + size(); }

  void assign(size_t n, uint8_t value) {
    Release();
    m_own.assign(n, value);
  }
  void assign(const uint8_t* first, const uint8_t* last) {
    std::vector<uint8_t> copy(first, last);  // first may point into what is released
    Release();
    m_own = std::move(copy);
  }
  void resize(size_t n) {
    if (m_owner) assign(begin(), begin() + (n < m_size ? n : m_size));
    m_own.resize(n);
  }
  void clear() {
    Release();
    m_own.clear();
  }
  void shrink_to_fit() { m_own.shrink_to_fit(); }

  bool operator==(const PagePixels& o) const {
    return size() == o.size() && (size() == 0 || memcmp(data(), o.data(), size()) == 0);
  }
  bool operator!=(const PagePixels& o) const { return !(*this == o); }

 private:
  void Release() {
    m_owner.reset();
    m_data = nullptr;
    m_size = 0;
  }

  std::vector<uint8_t> m_own;
  std::shared_ptr<void> m_owner;
  uint8_t* m_data = nullptr;
  size_t m_size = 0;
};

}  // namespace pdfengine
