// The byte form of the records: a growable block written item by item, or a private copy of a
// blob read item by item. Items follow each other with no header or padding: an int32 is four
// bytes little-endian; a string is a uint32 byte count L (two per UTF-16 unit) followed by the
// L bytes of its UTF-16LE units, without terminator.
#pragma once

#include <windows.h>

#include "WString.h"
#include "ZVValues.h"

class CSerializer {
 public:
  // A writer with an empty 50-byte block.
  CSerializer();
  // A reader over a private copy of the bytes; no bytes (or a null pointer) give an empty
  // reader on which every read fails.
  CSerializer(const BYTE* data, unsigned size);
  virtual ~CSerializer();

  CSerializer(const CSerializer&) = delete;
  CSerializer& operator=(const CSerializer&) = delete;

  // False only when the block cannot grow; from then on every write fails.
  bool WriteInt(int value);
  bool WriteString(const CWString& text);

  // False when too few bytes remain. A string count beyond the remaining bytes is consumed
  // and fails; an odd count takes count / 2 units and skips count bytes.
  bool ReadInt(int& value);
  bool ReadString(CWString& text);

  // The writer's blob.
  const BYTE* GetData() const { return m_block; }
  unsigned GetLength() const { return m_length; }
  // Bytes the reader has not consumed yet.
  unsigned GetRemaining() const { return m_length - m_position; }

  // Replaces out's content with the blob; false when out is null or cannot hold it.
  bool CopyTo(IZVBuffer* out) const;

 private:
  bool Reserve(unsigned extra);
  bool Append(const void* bytes, unsigned count);

  BYTE* m_block;
  unsigned m_capacity;
  unsigned m_length;    // writer: bytes used; reader: total bytes
  unsigned m_position;  // reader: bytes consumed
  bool m_failed;
};
