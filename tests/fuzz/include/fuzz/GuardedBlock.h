#pragma once
// Input placed so that its last byte is the last one before a page that cannot be read: a
// parser that looks one byte past its input faults at once instead of reading on quietly.
//
//   fuzz::CGuardedBlock guard;
//   const BYTE* at = guard.Place(bytes.data(), bytes.size());  // at[size] faults
#include <string.h>
#include <windows.h>

namespace fuzz {

class CGuardedBlock {
 public:
  CGuardedBlock() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    m_page = info.dwPageSize;
    m_size = 16 * m_page;
    m_base = static_cast<BYTE*>(
        VirtualAlloc(nullptr, m_size + m_page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    if (m_base && !VirtualProtect(m_base + m_size, m_page, PAGE_NOACCESS, &old)) {
      VirtualFree(m_base, 0, MEM_RELEASE);
      m_base = nullptr;
    }
  }
  ~CGuardedBlock() {
    if (m_base) VirtualFree(m_base, 0, MEM_RELEASE);
  }
  CGuardedBlock(const CGuardedBlock&) = delete;
  CGuardedBlock& operator=(const CGuardedBlock&) = delete;

  bool Ready() const { return m_base != nullptr; }
  // Room before the guard, in bytes (inputs are cut to it).
  size_t Capacity() const { return m_size; }
  // Copies the input so that it ends right before the guard; returns where it starts.
  template <class Unit>
  const Unit* Place(const Unit* data, size_t count) {
    if (count * sizeof(Unit) > m_size) count = m_size / sizeof(Unit);
    Unit* at = reinterpret_cast<Unit*>(m_base + m_size) - count;
    if (count) memcpy(at, data, count * sizeof(Unit));
    return at;
  }

 private:
  size_t m_page = 0;
  size_t m_size = 0;
  BYTE* m_base = nullptr;
};

}  // namespace fuzz
