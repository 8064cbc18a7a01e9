// A file too large to be read into memory, as the library reads it: in blocks of 64 KiB, the
// last few kept. The library's own file stream reads 256 bytes a system call (several
// microseconds each under Wine): the open of a 100 MiB file spent 90 ms in them. The streams
// of one document share its file and its blocks; each keeps its own place.
#pragma once

#include <string>

class BaseStream;

namespace pdfengine {

// The whole file as a stream for a document, which owns it; null when the file cannot be
// opened or is empty.
BaseStream* OpenFileBlocksStream(const std::wstring& path);

}  // namespace pdfengine
