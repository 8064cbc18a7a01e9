/*
 * Serves the library's reads from a small cache of file blocks. OpenFileBlocksStream opens the
 * file and puts it in a BlockFile, which the first stream, its copies and its substreams share, so
 * the file stays open until the last of them goes. A read passes from the stream's own position to
 * BlockFile::Read, which takes the lock, and on to BlockAt, which finds the block or loads it over
 * the least recently used one.
 */
#include "library/FileBlocksStream.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "Object.h"
#include "Stream.h"
#include "kit/Handles.h"

namespace pdfengine {
namespace {

constexpr Goffset kBlockBytes = 64 * 1024;
constexpr int kBlocks = 8;

class BlockFile {
 public:
  BlockFile(kit::CFileHandle file, Goffset size) : m_file(std::move(file)), m_size(size) {}
  Goffset Size() const { return m_size; }

  // Up to `count` bytes from `pos`: fewer at the end of the file, none after a failed read.
  Goffset Read(Goffset pos, char* out, Goffset count) {
    // Held through the copying too: BlockAt returns a pointer into the cache, and another thread's
    // read could refill that block.
    std::lock_guard<std::mutex> hold(m_lock);
    Goffset done = 0;
    while (done < count && pos + done < m_size) {
      const Goffset at = pos + done;
      // Rounds down to the block's start: position 70000 lies in the block at 65536, at offset
      // 4464. A read across a boundary takes another turn of the loop.
      const Block* block = BlockAt(at - at % kBlockBytes);
      if (!block) break;
      const Goffset offset = at - block->pos;
      // A block can hold less than was asked for, if the file has shrunk; stopping here avoids
      // looping without progress.
      if (offset >= block->filled) break;
      const Goffset n = std::min<Goffset>(count - done, block->filled - offset);
      std::memcpy(out + done, block->data.get() + offset, static_cast<size_t>(n));
      done += n;
    }
    return done;
  }

 private:
  struct Block {
    // No block starts at -1, so an unfilled block never matches a request.
    Goffset pos = -1;
    Goffset filled = 0;
    // The clock's value at the last use; 0 for a block not yet used, which is therefore picked
    // before the used ones.
    unsigned used = 0;
    std::unique_ptr<char[]> data;
  };

  const Block* BlockAt(Goffset pos) {
    Block* oldest = &m_blocks[0];
    for (Block& block : m_blocks) {
      if (block.pos == pos) {
        block.used = ++m_clock;
        return &block;
      }
      if (block.used < oldest->used) oldest = &block;
    }
    if (!oldest->data) oldest->data.reset(new (std::nothrow) char[kBlockBytes]);
    if (!oldest->data) return nullptr;
    // A read at its own offset: the handle's file pointer is never used.
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(pos & 0xFFFFFFFF);
    where.OffsetHigh = static_cast<DWORD>(pos >> 32);
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<Goffset>(kBlockBytes, m_size - pos));
    // Unmarked before the read, because a failed read may leave the buffer changed while the old
    // position still claimed it.
    oldest->pos = -1;
    if (!ReadFile(m_file.Get(), oldest->data.get(), want, &got, &where)) return nullptr;
    oldest->pos = pos;
    oldest->filled = got;
    oldest->used = ++m_clock;
    return oldest;
  }

  kit::CFileHandle m_file;
  const Goffset m_size;
  std::mutex m_lock;
  Block m_blocks[kBlocks];
  unsigned m_clock = 0;
};

class FileBlocksStream : public BaseSeekInputStream {
 public:
  FileBlocksStream(std::shared_ptr<BlockFile> file, Goffset startA, bool limitedA, Goffset lengthA,
                   Object&& dictA)
      : BaseSeekInputStream(startA, limitedA, lengthA, std::move(dictA)),
        m_file(std::move(file)),
        m_pos(startA) {}

  BaseStream* copy() override {
    // A copy begins at the stream's start, not at the current position.
    return new FileBlocksStream(m_file, start, limited, length, dict.copy());
  }
  Stream* makeSubStream(Goffset startA, bool limitedA, Goffset lengthA, Object&& dictA) override {
    return new FileBlocksStream(m_file, startA, limitedA, lengthA, std::move(dictA));
  }

 private:
  Goffset currentPos() const override { return m_pos; }
  void setCurrentPos(Goffset offset) override { m_pos = offset; }
  Goffset read(char* buffer, Goffset count) override {
    const Goffset n = m_pos >= 0 ? m_file->Read(m_pos, buffer, count) : 0;
    m_pos += n;
    return n;
  }

  std::shared_ptr<BlockFile> m_file;
  Goffset m_pos;
};

}  // namespace

BaseStream* OpenFileBlocksStream(const std::wstring& path) {
  kit::CFileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr));
  LARGE_INTEGER size = {};
  if (!file || !GetFileSizeEx(file.Get(), &size) || size.QuadPart <= 0) return nullptr;
  // The size is fixed here; bytes appended to the file later are not read.
  auto shared = std::make_shared<BlockFile>(std::move(file), size.QuadPart);
  return new (std::nothrow) FileBlocksStream(std::move(shared), 0, false, size.QuadPart, Object(objNull));
}

}  // namespace pdfengine
