/*
 * Keeps one growing byte block that writes extend at m_length and reads walk through at
 * m_position, independently of each other. Integers take four bytes, low byte first; a string is
 * its byte count followed by UTF-16 units. Each write reserves room before it stores bytes, and a
 * failed reservation sets m_failed, which refuses later writes and CopyTo. A failed read sets no
 * flag.
 */
#include "ZQSerializer.h"

#include <string.h>

#include "kit/Guard.h"

namespace {
const unsigned kFirstCapacity = 50;
}

CSerializer::CSerializer()
    : m_block(static_cast<BYTE*>(malloc(kFirstCapacity))),
      m_capacity(m_block ? kFirstCapacity : 0),
      m_length(0),
      m_position(0),
      m_failed(m_block == nullptr) {}

CSerializer::CSerializer(const BYTE* data, unsigned size)
    : m_block(nullptr), m_capacity(0), m_length(0), m_position(0), m_failed(false) {
  if (!data || size == 0) return;
  m_block = static_cast<BYTE*>(malloc(size));
  if (!m_block) return;  // an empty reader: every read fails
  memcpy(m_block, data, size);
  m_capacity = m_length = size;
}

CSerializer::~CSerializer() { free(m_block); }

bool CSerializer::Reserve(unsigned extra) {
  if (m_failed) return false;
  // The length stays within the capacity, so this subtraction cannot wrap.
  if (extra <= m_capacity - m_length) return true;
  if (extra > 0xFFFFFFFFu - m_length) {
    m_failed = true;
    return false;
  }
  unsigned need = m_length + extra;
  // Computed in 64 bits so that doubling cannot wrap. With capacity 50 and length 48, 4 more bytes
  // need 52 and get 108; 100 more need 148, above 108, and get exactly 148.
  unsigned long long doubled = 2ull * m_capacity + 8;
  unsigned capacity =
      doubled > need ? (doubled > 0xFFFFFFFFull ? need : static_cast<unsigned>(doubled)) : need;
  BYTE* grown = static_cast<BYTE*>(malloc(capacity));
  if (!grown) {
    m_failed = true;
    return false;
  }
  if (m_length) memcpy(grown, m_block, m_length);
  free(m_block);
  m_block = grown;
  m_capacity = capacity;
  return true;
}

// Does no bounds check: the caller must have reserved count bytes first.
bool CSerializer::Append(const void* bytes, unsigned count) {
  if (count) memcpy(m_block + m_length, bytes, count);
  m_length += count;
  return true;
}

bool CSerializer::WriteInt(int value) {
  if (!Reserve(4)) return false;
  BYTE le[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
  return Append(le, 4);
}

bool CSerializer::WriteString(const CWString& text) {
  unsigned units = static_cast<unsigned>(text.GetLength());
  if (units > 0x7FFFFFFFu) return false;
  unsigned count = units * 2;
  // Prefix and text are reserved together, so a count is never stored without its text. "AB"
  // becomes 04 00 00 00 41 00 42 00.
  if (count > 0xFFFFFFFFu - 4 || !Reserve(4 + count)) {
    m_failed = true;
    return false;
  }
  BYTE le[4] = {static_cast<BYTE>(count), static_cast<BYTE>(count >> 8),
                static_cast<BYTE>(count >> 16), static_cast<BYTE>(count >> 24)};
  Append(le, 4);
  BYTE* at = m_block + m_length;
  const wchar_t* s = text.GetString();
  for (unsigned i = 0; i < units; ++i) {
    at[2 * i] = static_cast<BYTE>(s[i]);
    at[2 * i + 1] = static_cast<BYTE>(s[i] >> 8);
  }
  m_length += count;
  return true;
}

bool CSerializer::ReadInt(int& value) {
  if (GetRemaining() < 4) return false;
  const BYTE* p = m_block + m_position;
  value = static_cast<int>(static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8 |
                           static_cast<unsigned>(p[2]) << 16 | static_cast<unsigned>(p[3]) << 24);
  m_position += 4;
  return true;
}

bool CSerializer::ReadString(CWString& text) {
  int count = 0;
  if (!ReadInt(count)) return false;
  unsigned bytes = static_cast<unsigned>(count);
  if (bytes > GetRemaining()) return false;  // the count stays consumed
  // An odd count drops its last byte from the text but still skips it: 5 bytes give 2 units and
  // advance the position by 5.
  unsigned units = bytes / 2;
  bool taken = kit::Guarded(false, [&] {
    CWString value;
    if (units) {
      wchar_t* out = value.GetBufferSetLength(static_cast<int>(units));
      const BYTE* p = m_block + m_position;
      for (unsigned i = 0; i < units; ++i)
        out[i] = static_cast<wchar_t>(p[2 * i] | p[2 * i + 1] << 8);
      value.ReleaseBufferSetLength(static_cast<int>(units));
    }
    // Assigned only once complete, so an exception while the buffer is allocated leaves the
    // caller's text as it was.
    text = std::move(value);
    return true;
  });
  if (!taken) return false;
  m_position += bytes;
  return true;
}

// Copies everything written from the start of the block, however far reading has got.
bool CSerializer::CopyTo(IZVBuffer* out) const {
  if (!out || m_failed) return false;
  BYTE* target = out->Alloc(m_length);
  if (!target) return false;
  if (m_length) memcpy(target, m_block, m_length);
  return true;
}
